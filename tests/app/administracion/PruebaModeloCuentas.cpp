// The people and accounts model on a real company base, as a real
// administrator and as a real member of Producción: the directory it reads,
// the texts of the account column, the user-name rule, the five operations and
// what reaches the screen, the notice history and the logs of a provisional
// password.
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "CandadoPrueba.h"
#include "ConsultasPrueba.h"
#include "MensajeServidor.h"
#include "VigiaClave.h"
#include "oficina/HistorialAvisos.h"
#include "administracion/TextoErrorAd.h"
#include "administracion/ModeloCuentas.h"
#include "guardasSql.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlError>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// People in the states the model tells apart:
//   1 Ana      no account
//   3 Tere     login made from a terminal, maintenance granted there
//   4 Adela    the administrator who signs in
//   6 Fausto   an account still waiting for its first password
//   7 Oto      a member of Producción, no administrator
struct Escena
{
    // The order of these two members matters: empresa is built from base, so base has to be
    // constructed first and, as members go in reverse order, is destroyed last.
    BaseDePrueba base{u"cuentas"_s};
    BaseEmpresa empresa{base};
    QString admin;
    QString oficina;
    QString terminal;
    QString fausto;

    // Roles belong to the whole server, not to one base, so each name carries this base's suffix:
    // prefix "term" with suffix "ab12" gives "term_ab12". The name is noted with the base before
    // any statement creates the role.
    QString rol(const QString &prefijo)
    {
        const QString nombre = prefijo + u'_' + base.sufijo();
        base.apuntarRol(nombre);
        return nombre;
    }

    // Fills the scene in a fixed order: the clean base first, then the two accounts that can log
    // in, then the bare roles and the directory rows that name all four. On false, *error holds
    // the reason and the scene must not be used.
    bool preparar(QString *error)
    {
        if (!base.valida()) {
            *error = base.error();
            return false;
        }
        if (!empresa.prepararBaseLimpia(error))
            return false;
        admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
        oficina = empresa.crearCuenta(u"oficina"_s, {u"depto_produccion"_s});
        terminal = rol(u"term"_s);
        fausto = rol(u"fausto"_s);
        // The && stops before the SQL when either account could not be made, so no person is
        // stored with an empty login name. The four-argument arg() replaces all the markers in one
        // pass: %1 is the terminal role, %2 Fausto's, %3 the administrator's and %4 the one of
        // Producción. Only Fausto gets a row in cuenta_provisional, and only the terminal role is
        // granted maintenance.
        const bool bien =
            !admin.isEmpty() && !oficina.isEmpty()
            && base.ejecutar(u"CREATE ROLE %1 LOGIN IN ROLE depto_produccion; "
                             "GRANT ulmavera_mantenimiento TO %1; "
                             "CREATE ROLE %2 LOGIN IN ROLE depto_produccion; "
                             "INSERT INTO scada.trabajador (id, nombre, usuario, departamento) VALUES "
                             "(1, 'Ana', NULL, 'Producción'), (3, 'Tere', '%1', 'Producción'), "
                             "(4, 'Adela', '%3', 'Sistemas'), (6, 'Fausto', '%2', 'Producción'), "
                             "(7, 'Oto', '%4', 'Producción'); "
                             "INSERT INTO ulmavera.cuenta_provisional (usuario) VALUES ('%2')"_s.arg(
                                 terminal, fausto, admin, oficina));
        if (!bien)
            *error = u"No se pudo preparar la escena"_s;
        return bien;
    }

    // Works on a copy, so the base's own connection data keeps its user. The password is not set
    // here: modelo() hands it over separately, as a function.
    ConexionBd conexion(const QString &cuenta) const
    {
        ConexionBd bd = base.conexion();
        bd.usuario = cuenta;
        return bd;
    }

    // Once its first read has come.
    std::unique_ptr<ModeloCuentas> modelo(const QString &cuenta) const
    {
        // The password is copied into the lambda, so the model can ask for it without holding a
        // reference to the scene.
        const QString clave = base.claveRoles();
        auto m = std::make_unique<ModeloCuentas>(conexion(cuenta), [clave] { return clave; });
        // qWaitFor keeps the event loop turning while it waits. Running out of time only logs a
        // warning and still returns the model, so the test that called fails later, at its own
        // checks.
        if (!QTest::qWaitFor([&] { return !m->leyendo(); }, 3 * kEsperaSentenciaMs))
            qWarning("la primera lectura no llegó");
        return m;
    }
};

// Reads again and waits for the answer.
bool releer(ModeloCuentas &m)
{
    // actualizar() only starts the read. True means that the read ended in time, not that it went
    // well: lecturaQueSeCansa gets true from a read that gave up at a lock.
    m.actualizar();
    return QTest::qWaitFor([&] { return !m.leyendo(); }, 3 * kEsperaSentenciaMs);
}

// The connections of the model's reads on other threads still open.
QStringList conexionesAparte(const ModeloCuentas &m)
{
    // connectionNames() lists the connections of the whole process, so only those that start with
    // this model's name plus "_aparte" are kept.
    QStringList abiertas = QSqlDatabase::connectionNames();
    abiertas.removeIf([&](const QString &n) { return !n.startsWith(m.nombreConexion() + u"_aparte"_s); });
    return abiertas;
}

// A server nobody listens on: every connection fails at once.
ConexionBd inalcanzable()
{
    ConexionBd bd;
    bd.host = u"127.0.0.1"_s;
    bd.puerto = 1;
    return bd;
}

// An id that is not listed gives an empty map. Its values are invalid QVariants, which differ from
// QVariant(false), so a check of a flag fails for a missing person instead of passing by accident.
QVariantMap persona(const ModeloCuentas &m, int id)
{
    for (const QVariant &v : m.personas()) {
        if (v.toMap().value(u"id"_s).toInt() == id)
            return v.toMap();
    }
    return {};
}

// Compared whole with the model's message, so a change of wording there has to be made here too.
const QString kReglaUsuario =
    u"El usuario va en minúsculas, empieza con letra y solo lleva a-z, 0-9, _ y . (sin guion ni espacios)"_s;

// The shape of a provisional password: wherever it shows, it has leaked.
const QRegularExpression &formaProvisional()
{
    // Three groups of four characters from a set without i, l, o, 0 and 1, the ones easily
    // confused when dictated: "abcd-2345-wxyz" matches and "abcl-2345-wxyz" does not. The pattern
    // has no anchors, so that it finds a password in the middle of a longer text; darCuentaEntra
    // uses an anchored one to check the exact value.
    static const QRegularExpression forma(u"[a-hj-km-np-z2-9]{4}-[a-hj-km-np-z2-9]{4}-[a-hj-km-np-z2-9]{4}"_s);
    return forma;
}

// Everything the Qt warning log receives while it lives.
class RegistroAvisos
{
public:
    // Qt takes a plain function pointer as handler, so the lines have to be static, and two of
    // these objects must not overlap. The list is emptied before the handler goes in, which keeps
    // the lines of an earlier test out of this one.
    RegistroAvisos()
    {
        s_lineas.clear();
        m_previo = qInstallMessageHandler(&RegistroAvisos::tomar);
    }
    ~RegistroAvisos() { qInstallMessageHandler(m_previo); }
    QString texto() const { return s_lineas.join(u'\n'); }

private:
    // Takes messages of every severity and does not pass them on to the previous handler, so they
    // are not printed while the object lives.
    static void tomar(QtMsgType, const QMessageLogContext &, const QString &mensaje) { s_lineas.append(mensaje); }
    static inline QStringList s_lineas;
    QtMessageHandler m_previo = nullptr;
};

// The server's log from a point on (the fixture writes it beside the data
// directory).
QString registroDesde(QSqlDatabase su, qint64 desde)
{
    // pg_read_file takes a byte offset and a maximum length, so this reads from desde to the end,
    // up to 100,000,000 bytes. The file lies outside the data directory, which is why the
    // superuser's connection is needed.
    const auto r = BaseEmpresa::consultar(
        su, u"SELECT pg_read_file(current_setting('data_directory') || '/../servidor.log', ?, 100000000)"_s,
        {desde});
    return r.valor.toString();
}

// The size in bytes is the offset registroDesde() expects. Taken just before an operation, it
// leaves out everything logged earlier.
qint64 largoRegistro(QSqlDatabase su)
{
    const auto r = BaseEmpresa::consultar(
        su, u"SELECT (pg_stat_file(current_setting('data_directory') || '/../servidor.log')).size"_s);
    return r.valor.toLongLong();
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data gives
// the rows for the one it is named after. A test that needs the server builds its own Escena, so
// none relies on what another left behind; those about texts and refusals made without a base use
// inalcanzable().
class PruebaModeloCuentas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nombreConexion();
    void personas();
    void sinConexion();
    void textoCuenta_data();
    void textoCuenta();
    void usuarioRechazado_data();
    void usuarioRechazado();
    void usuarioLargoPasa();
    void limpiarError_data();
    void limpiarError();
    void rechazosDelServidor_data();
    void rechazosDelServidor();
    void darCuentaEntra();
    void nuevaProvisionalEntra();
    void quitarYCambiar();
    void mantenimientoFallidoRelee();
    void renombrado();
    void departamentos();
    void provisionalSinRastro();
    void rechazoSinVerificador();
    void lecturaQueSeCansa_data();
    void lecturaQueSeCansa();
    void esperaAparte_data();
    void esperaAparte();
};

void PruebaModeloCuentas::nombreConexion()
{
    const ConexionBd nadie = inalcanzable();
    // The number is compared with the previous one and not with a fixed value, since other models
    // of the process may have used up some: if the first is cuentas_4, the second has to be
    // cuentas_5.
    ModeloCuentas uno(nadie, {});
    ModeloCuentas dos(nadie, {});
    const int n = uno.nombreConexion().mid(u"cuentas_"_s.size()).toInt();
    QVERIFY(uno.nombreConexion().startsWith(u"cuentas_"_s));
    QCOMPARE(dos.nombreConexion(), u"cuentas_%1"_s.arg(n + 1));
}

void PruebaModeloCuentas::personas()
{
    Escena e;
    PREPARAR(e);
    const auto m = e.modelo(e.admin);
    QCOMPARE(m->mensaje(), QString());
    QCOMPARE(m->mensajeEsError(), false);

    QStringList nombres;
    for (const QVariant &v : m->personas())
        nombres.append(v.toMap().value(u"nombre"_s).toString());
    // The people come sorted by name, not by id: the ids behind this list are 4, 1, 6, 7 and 3.
    QCOMPARE(nombres, (QStringList{u"Adela"_s, u"Ana"_s, u"Fausto"_s, u"Oto"_s, u"Tere"_s}));

    const QVariantMap ana = persona(*m, 1);
    // A QVariantMap keeps its keys sorted, so the expected list is alphabetical and says nothing
    // about the order of the query's columns.
    QCOMPARE(ana.keys(), (QStringList{u"departamento"_s, u"id"_s, u"mantenimiento"_s, u"nombre"_s, u"provisional"_s,
                                      u"usuario"_s}));
    QCOMPARE(ana.value(u"id"_s).typeId(), int(QMetaType::Int));
    // Ana's user is NULL in the base and reaches the screen as an empty string, so the key is
    // present for people without an account too.
    QCOMPARE(ana.value(u"usuario"_s), QVariant(QString()));
    QCOMPARE(ana.value(u"provisional"_s), QVariant(false));
    QCOMPARE(ana.value(u"mantenimiento"_s), QVariant(false));
    QCOMPARE(ana.value(u"departamento"_s).toString(), u"Producción"_s);
    QCOMPARE(m->textoCuenta(ana), u"sin cuenta"_s);

    const QVariantMap fausto = persona(*m, 6);
    QCOMPARE(fausto.value(u"usuario"_s).toString(), e.fausto);
    QCOMPARE(fausto.value(u"provisional"_s), QVariant(true));
    // A pending first password takes the place of both the login name and the department, which
    // this account has as well.
    QCOMPARE(m->textoCuenta(fausto), u"por estrenar"_s);

    // Maintenance counts only as a direct membership.
    const QVariantMap tere = persona(*m, 3);
    QCOMPARE(tere.value(u"mantenimiento"_s), QVariant(true));
    QCOMPARE(tere.value(u"provisional"_s), QVariant(false));
    QCOMPARE(m->textoCuenta(tere), e.terminal + u" · Producción"_s);
    // Fausto now has maintenance through a role in between. The server counts him as a member, but
    // the model has to go on showing false, as a direct grant is what it looks for.
    QVERIFY(e.base.ejecutar(u"CREATE ROLE %1 NOLOGIN IN ROLE ulmavera_mantenimiento; GRANT %1 TO %2"_s.arg(
        e.rol(u"intermedio"_s), e.fausto)));
    QVERIFY(releer(*m));
    QCOMPARE(persona(*m, 6).value(u"mantenimiento"_s), QVariant(false));

    QCOMPARE(m->departamentos(), (QStringList{u"Producción"_s, u"Sistemas"_s}));
}

void PruebaModeloCuentas::sinConexion()
{
    ModeloCuentas m(inalcanzable(), {});
    // The constructor has already started the first read, so its failure has to arrive before the
    // message can be checked.
    QTRY_VERIFY(!m.leyendo());
    QCOMPARE(m.mensaje(), u"Sin conexión a la base"_s);
    QCOMPARE(m.mensajeEsError(), true);
    QVERIFY(m.personas().isEmpty());
    // The spy comes after the first read has ended, so the two signals counted below are those of
    // the two failed operations. Each one signals even though the message stays the same. Failure
    // shows as an empty string where a password is returned and as false elsewhere.
    QSignalSpy cambios(&m, &ModeloCuentas::cambio);
    QCOMPARE(m.nuevaProvisional(1), QString());
    QCOMPARE(m.quitarCuenta(1), false);
    QCOMPARE(m.mensaje(), u"Sin conexión a la base"_s);
    QCOMPARE(cambios.size(), 2);
}

void PruebaModeloCuentas::textoCuenta_data()
{
    QTest::addColumn<QVariantMap>("persona");
    QTest::addColumn<QString>("texto");
    // The user is looked at before the provisional mark: without a user the text is "sin cuenta"
    // even when provisional is true.
    QTest::addRow("sin la clave usuario") << QVariantMap{{u"provisional"_s, true}} << u"sin cuenta"_s;
    QTest::addRow("usuario vacío") << QVariantMap{{u"usuario"_s, QString()}, {u"provisional"_s, true}}
                                   << u"sin cuenta"_s;
    QTest::addRow("provisional") << QVariantMap{{u"usuario"_s, u"ana"_s}, {u"provisional"_s, true},
                                                {u"departamento"_s, u"Calidad"_s}}
                                 << u"por estrenar"_s;
    QTest::addRow("al día") << QVariantMap{{u"usuario"_s, u"ana"_s}, {u"provisional"_s, false},
                                           {u"departamento"_s, u"Calidad"_s}}
                            << u"ana · Calidad"_s;
    // A missing provisional key counts as false, and a missing department leaves the separator
    // with nothing after it.
    QTest::addRow("sin la clave provisional") << QVariantMap{{u"usuario"_s, u"ana.r"_s}} << u"ana.r · "_s;
}

void PruebaModeloCuentas::textoCuenta()
{
    QFETCH(QVariantMap, persona);
    QFETCH(QString, texto);
    // textoCuenta() works on the map it is given, so a model with no server behind it is enough.
    ModeloCuentas m(inalcanzable(), {});
    QCOMPARE(m.textoCuenta(persona), texto);
}

void PruebaModeloCuentas::usuarioRechazado_data()
{
    QTest::addColumn<QString>("usuario");
    // One more than the 63 characters that usuarioLargoPasa gets accepted, so the two tests hold
    // the limit from both sides.
    QTest::addRow("64 caracteres") << QString(64, u'a');
    QTest::addRow("mayúscula") << u"Ana"_s;
    QTest::addRow("empieza con cifra") << u"9ana"_s;
    QTest::addRow("guion") << u"ana-r"_s;
    QTest::addRow("blanco") << u"ana r"_s;
    QTest::addRow("blanco al final") << u"ana "_s;
    // In a regular expression, $ also matches just before a final line break, so a rule that ended
    // in a plain $ would let this name through.
    QTest::addRow("salto de línea al final") << u"ana\n"_s;
    QTest::addRow("vacío") << QString();
    // A lowercase letter outside a-z: a check that only asked whether each letter is lowercase
    // would accept it.
    QTest::addRow("acento") << u"josé"_s;
}

// Refused before any statement: a model that cannot reach a server would
// otherwise report the lost connection.
void PruebaModeloCuentas::usuarioRechazado()
{
    QFETCH(QString, usuario);
    ModeloCuentas m(inalcanzable(), {});
    QSignalSpy cambios(&m, &ModeloCuentas::cambio);
    QCOMPARE(m.darCuenta(1, usuario), QString());
    QCOMPARE(m.mensaje(), kReglaUsuario);
    QCOMPARE(m.mensajeEsError(), true);
    QCOMPARE(cambios.size(), 1);
}

void PruebaModeloCuentas::usuarioLargoPasa()
{
    Escena e;
    PREPARAR(e);
    // One letter, the suffix and the padding add up to 63 whatever the suffix's length s, as 1 + s
    // + (62 - s) = 63; with s = 10 there are 52 x's. PostgreSQL by default cuts names longer than
    // 63 bytes, so this is the longest one it keeps whole.
    const QString largo = u"l"_s + e.base.sufijo() + QString(62 - e.base.sufijo().size(), u'x');
    QCOMPARE(largo.size(), 63);
    // The name is noted by hand because rol() would add the suffix again and go past the length.
    e.base.apuntarRol(largo);
    const auto m = e.modelo(e.admin);
    QVERIFY(!m->darCuenta(1, largo).isEmpty());
    QCOMPARE(persona(*m, 1).value(u"usuario"_s).toString(), largo);
}

void PruebaModeloCuentas::limpiarError_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("limpio");
    // Two things are removed: the leading severity word with its colon and blanks, and everything
    // from the first line break on, here the CONTEXT line.
    QTest::addRow("palabra de gravedad") << u"ERROR:  Esa persona ya tiene cuenta: ana\nCONTEXT:  PL/pgSQL"_s
                                         << u"Esa persona ya tiene cuenta: ana"_s;
    QTest::addRow("solo una palabra") << u"ERROR:  FATAL:  algo"_s << u"FATAL:  algo"_s;
    // The severity word is translated with the server's language, so capitals beyond A-Z have to
    // count as part of it.
    QTest::addRow("eñe") << u"AÑO:  texto"_s << u"texto"_s;
    QTest::addRow("sin palabra") << u"  La tabla no existe  \nmás"_s << u"La tabla no existe"_s;
    // Without a blank after the colon the word is taken as part of the message and the text stays
    // as it came.
    QTest::addRow("sin blanco tras los dos puntos") << u"ERROR:x"_s << u"ERROR:x"_s;
    // With no text to show, the SQLSTATE goes into a general sentence, so that the user still has
    // something to report.
    QTest::addRow("vacío") << QString() << u"La base no pudo hacerlo (código P0001)"_s;
    QTest::addRow("permission denied")
        << u"ERROR:  Permission DENIED for function dar_cuenta"_s << u"Solo el administrador puede hacer esto"_s;
    QTest::addRow("permiso denegado")
        << u"ERROR:  permiso denegado a la función dar_cuenta"_s << u"Solo el administrador puede hacer esto"_s;
    // The denial is looked for in the whole text, before it is cut to its first line. Cut first,
    // this one would come out as "algo".
    QTest::addRow("negado en otra línea")
        << u"ERROR:  algo\nDETAIL: permission denied"_s << u"Solo el administrador puede hacer esto"_s;
}

void PruebaModeloCuentas::limpiarError()
{
    QFETCH(QString, texto);
    QFETCH(QString, limpio);
    // As the server answers: always with a SQLSTATE.
    QCOMPARE(textoErrorAd(texto, u"P0001"_s), limpio);
    // The same text inside a QSqlError has to give the same result: the driver's own "Unable to
    // create query" must not get into the message.
    QCOMPARE(textoErrorAd(QSqlError(u"QPSQL: Unable to create query"_s, texto, QSqlError::StatementError,
                                    u"P0001"_s)),
             limpio);
    // A text with none is the driver's own: the connection went.
    QCOMPARE(textoErrorAd(QSqlError(texto, QString())), textoConexionPerdida());
}

void PruebaModeloCuentas::rechazosDelServidor_data()
{
    QTest::addColumn<bool>("comoAdmin");
    QTest::addColumn<int>("operacion");
    QTest::addColumn<QString>("mensaje");
    // {term} stands for the terminal role's name, which does not exist until the scene is
    // prepared; the test puts it in afterwards.
    QTest::addRow("ya tiene cuenta") << true << 0 << u"Esa persona ya tiene cuenta: {term}"_s;
    // A refusal of the function's own with SQLSTATE 42501 keeps its text.
    QTest::addRow("hecha por terminal") << true << 1
                                        << u"Esta cuenta se creó por terminal: cámbiale la contraseña desde la terminal"_s;
    QTest::addRow("persona sin cuenta") << true << 2 << u"Esa persona no tiene cuenta"_s;
    QTest::addRow("departamento que no existe") << true << 3 << u"No existe el departamento Nadie"_s;
    // The same operation on the same person as in the terminal row. Only the caller changes, and
    // so does the reason given.
    QTest::addRow("no es administrador") << false << 1 << u"Solo el administrador puede hacer esto"_s;
}

void PruebaModeloCuentas::rechazosDelServidor()
{
    QFETCH(bool, comoAdmin);
    QFETCH(int, operacion);
    QFETCH(QString, mensaje);
    Escena e;
    PREPARAR(e);
    mensaje.replace(u"{term}"_s, e.terminal);
    const auto m = e.modelo(comoAdmin ? e.admin : e.oficina);
    const QVariantList antes = m->personas();
    QSignalSpy cambios(m.get(), &ModeloCuentas::cambio);
    // Brings the two ways of failing, an empty password and false, down to one flag. It starts as
    // false, so a row with an operation number that has no case makes the test fail instead of
    // passing without having tried anything.
    bool fallo = false;
    switch (operacion) {
    // The new name is valid and free, so the account Tere already has is the only ground for
    // refusing.
    case 0: fallo = m->darCuenta(3, e.rol(u"otra"_s)).isEmpty(); break;
    case 1: fallo = m->nuevaProvisional(3).isEmpty(); break;
    case 2: fallo = !m->quitarCuenta(1); break;
    case 3: fallo = !m->cambiarDepartamento(1, u"Nadie"_s); break;
    }
    QVERIFY(fallo);
    QCOMPARE(m->mensaje(), mensaje);
    QCOMPARE(m->mensajeEsError(), true);
    // A refusal signals once, for its message, and the list of people stays equal to the one read
    // before the call.
    QCOMPARE(cambios.size(), 1);
    QCOMPARE(m->personas(), antes);
}

void PruebaModeloCuentas::darCuentaEntra()
{
    Escena e;
    PREPARAR(e);
    const auto m = e.modelo(e.admin);
    const QString ana = e.rol(u"ana"_s);
    QSignalSpy cambios(m.get(), &ModeloCuentas::cambio);
    const QString clave = m->darCuenta(1, ana);
    QVERIFY2(QRegularExpression(u"^[a-hj-km-np-z2-9]{4}-[a-hj-km-np-z2-9]{4}-[a-hj-km-np-z2-9]{4}$"_s)
                 .match(clave)
                 .hasMatch(),
             qPrintable(clave));
    QCOMPARE(m->mensaje(), u"Cuenta creada. Dicta la contraseña provisional: se muestra una sola vez"_s);
    QCOMPARE(m->mensajeEsError(), false);
    // A single signal covers both the message and the new list. The checks below find the account
    // without calling releer(), so darCuenta() brings the list up to date before it returns.
    QCOMPARE(cambios.size(), 1);
    QCOMPARE(persona(*m, 1).value(u"usuario"_s).toString(), ana);
    QCOMPARE(persona(*m, 1).value(u"provisional"_s), QVariant(true));
    QCOMPARE(m->textoCuenta(persona(*m, 1)), u"por estrenar"_s);

    QString error;
    QSqlDatabase db = e.empresa.abrirComo(ana, clave, &error);
    QVERIFY2(db.isOpen(), qPrintable(error));
    QCOMPARE(BaseEmpresa::consultar(db, u"SELECT session_user::text"_s).valor.toString(), ana);
    // The wrong password has to be refused as well. If the server let anyone in without checking,
    // the login above would prove nothing about the password.
    QVERIFY(!e.empresa.abrirComo(ana, clave + u'x').isOpen());
}

void PruebaModeloCuentas::nuevaProvisionalEntra()
{
    Escena e;
    PREPARAR(e);
    const auto m = e.modelo(e.admin);
    const QString ana = e.rol(u"ana"_s);
    const QString primera = m->darCuenta(1, ana);
    QVERIFY(!primera.isEmpty());
    // Removes the mark directly in the base, so the account stops being a provisional one. There
    // is no WHERE, so Fausto's row goes too. The model knows nothing of it until releer().
    QVERIFY(e.base.ejecutar(u"DELETE FROM ulmavera.cuenta_provisional"_s));
    QVERIFY(releer(*m));
    QCOMPARE(m->textoCuenta(persona(*m, 1)), ana + u" · Producción"_s);

    const QString segunda = m->nuevaProvisional(1);
    QVERIFY(!segunda.isEmpty());
    QVERIFY(segunda != primera);
    QCOMPARE(m->mensaje(), u"Contraseña nueva. Díctala: se muestra una sola vez"_s);
    QCOMPARE(m->textoCuenta(persona(*m, 1)), u"por estrenar"_s);
    QVERIFY(e.empresa.abrirComo(ana, segunda).isOpen());
    // The second password replaces the first instead of being added to it.
    QVERIFY(!e.empresa.abrirComo(ana, primera).isOpen());
}

void PruebaModeloCuentas::quitarYCambiar()
{
    Escena e;
    PREPARAR(e);
    const auto m = e.modelo(e.admin);
    const QString ana = e.rol(u"ana"_s);
    // The account comes first because maintenance is refused to a person without one, as
    // mantenimientoFallidoRelee shows.
    QVERIFY(!m->darCuenta(1, ana).isEmpty());

    QVERIFY(m->cambiarDepartamento(1, u"Sistemas"_s));
    QCOMPARE(m->mensaje(), u"Departamento cambiado"_s);
    QCOMPARE(persona(*m, 1).value(u"departamento"_s).toString(), u"Sistemas"_s);

    QVERIFY(m->fijarMantenimiento(1, true));
    QCOMPARE(m->mensaje(), u"Ahora es de mantenimiento"_s);
    QCOMPARE(persona(*m, 1).value(u"mantenimiento"_s), QVariant(true));
    QVERIFY(m->fijarMantenimiento(1, false));
    QCOMPARE(m->mensaje(), u"Ya no es de mantenimiento"_s);
    QCOMPARE(persona(*m, 1).value(u"mantenimiento"_s), QVariant(false));

    // Removing the account goes last, since the steps before it need it. Ana's row stays in the
    // directory and only her account text goes back to "sin cuenta".
    QVERIFY(m->quitarCuenta(1));
    QCOMPARE(m->mensaje(), u"Cuenta quitada. La persona sigue en el directorio"_s);
    QCOMPARE(m->mensajeEsError(), false);
    QCOMPARE(m->textoCuenta(persona(*m, 1)), u"sin cuenta"_s);
}

// The switch on the screen must fall back to what the base holds, even when
// that changed behind the model's back.
void PruebaModeloCuentas::mantenimientoFallidoRelee()
{
    Escena e;
    PREPARAR(e);
    const auto m = e.modelo(e.admin);
    QCOMPARE(persona(*m, 6).value(u"mantenimiento"_s), QVariant(false));
    // The change is on Fausto while the call that fails is about Ana. His new value can therefore
    // only appear if the failure made the model read the whole list again.
    QVERIFY(e.base.ejecutar(u"GRANT ulmavera_mantenimiento TO %1"_s.arg(e.fausto)));

    QStringList mensajes;
    // Keeps the message as it was at each signal, which a count alone would not tell: the first
    // signal has to carry the reason for the failure already.
    connect(m.get(), &ModeloCuentas::cambio, m.get(), [&] { mensajes.append(m->mensaje()); });
    QCOMPARE(m->fijarMantenimiento(1, true), false);
    QCOMPARE(m->mensaje(), u"Esa persona no tiene cuenta: dale una en Personas antes"_s);
    QCOMPARE(m->mensajeEsError(), true);
    // Nothing waits between the call and this count, so both signals, and the fresh list checked
    // below, come before fijarMantenimiento() returns.
    QCOMPARE(mensajes.size(), 2);
    QCOMPARE(mensajes.first(), m->mensaje());
    QCOMPARE(persona(*m, 6).value(u"mantenimiento"_s), QVariant(true));
    QCOMPARE(persona(*m, 1).value(u"mantenimiento"_s), QVariant(false));

    // A successful re-read leaves the failure on screen.
    QVERIFY(releer(*m));
    QCOMPARE(m->mensaje(), u"Esa persona no tiene cuenta: dale una en Personas antes"_s);
    QCOMPARE(m->mensajeEsError(), true);
}

void PruebaModeloCuentas::renombrado()
{
    Escena e;
    PREPARAR(e);
    const auto m = e.modelo(e.admin);
    QSignalSpy cambios(m.get(), &ModeloCuentas::cambio);
    // The list in memory is changed without the base: nothing here renames the department on the
    // server, and no read is waited for.
    m->departamentoRenombrado(u"Producción"_s, u"Planta"_s);
    QCOMPARE(cambios.size(), 1);
    int enPlanta = 0;
    for (const QVariant &v : m->personas()) {
        const QString depto = v.toMap().value(u"departamento"_s).toString();
        QVERIFY(depto != u"Producción"_s);
        enPlanta += depto == u"Planta"_s;
    }
    // Ana, Tere, Fausto and Oto; Adela belongs to Sistemas and has to stay there.
    QCOMPARE(enPlanta, 4);
    QCOMPARE(persona(*m, 4).value(u"departamento"_s).toString(), u"Sistemas"_s);

    // Names are compared exactly.
    m->departamentoRenombrado(u"planta"_s, u"Otra"_s);
    m->departamentoRenombrado(u"Nadie"_s, u"Otra"_s);
    // Neither call finds anyone, "planta" because of its small letter and "Nadie" because nobody
    // is in it, and a rename that changes nothing sends no signal.
    QCOMPARE(cambios.size(), 1);
}

void PruebaModeloCuentas::departamentos()
{
    Escena e;
    PREPARAR(e);
    const auto m = e.modelo(e.admin);
    QSignalSpy lista(m.get(), &ModeloCuentas::departamentosChanged);
    // This is the list already read, so nothing is signalled. The same holds for the re-read that
    // follows, which brings equal names.
    m->fijarDepartamentos({u"Producción"_s, u"Sistemas"_s});
    QCOMPARE(lista.size(), 0);
    QVERIFY(releer(*m));
    QCOMPARE(lista.size(), 0);
    // A list set from outside lasts only until the next read, which puts back what the base holds
    // and so signals a second time.
    m->fijarDepartamentos({u"Calidad"_s, u"Producción"_s, u"Sistemas"_s});
    QCOMPARE(lista.size(), 1);
    QCOMPARE(m->departamentos().size(), 3);
    // Read again from the base, the list changes back.
    QVERIFY(releer(*m));
    QCOMPARE(lista.size(), 2);
    QCOMPARE(m->departamentos(), (QStringList{u"Producción"_s, u"Sistemas"_s}));
}

// The provisional password goes to the caller and nowhere else: not to the
// message, not to the notice history, not to the warning log.
void PruebaModeloCuentas::provisionalSinRastro()
{
    Escena e;
    PREPARAR(e);
    // Installed before the model is made, so that what is logged during its first read is looked
    // at too. The history is also declared before the model, which is destroyed first and so
    // cannot signal into a history that is gone.
    RegistroAvisos avisos;
    HistorialAvisos historial;
    const auto m = e.modelo(e.admin);
    connect(m.get(), &ModeloCuentas::cambio, &historial,
            [&] { historial.registrarSiCambia(m.get(), u"Cuentas"_s, m->mensaje()); });

    const QString primera = m->darCuenta(1, e.rol(u"ana"_s));
    const QString segunda = m->nuevaProvisional(1);
    QVERIFY(!primera.isEmpty() && !segunda.isEmpty());
    // Two notices, one for each success text. The count also shows that the history was really
    // receiving them; an empty one would pass the checks below without proving anything.
    QCOMPARE(historial.avisos().size(), 2);
    for (const QString &texto : {m->mensaje(), historial.avisos().join(u'\n'), avisos.texto()}) {
        QVERIFY(!texto.contains(primera));
        QVERIFY(!texto.contains(segunda));
        // Looks for the shape as well as for the two known values, so any other text formed like a
        // provisional password is found too.
        QVERIFY(!formaProvisional().match(texto).hasMatch());
    }
}

// A refused call must not leave the verifier of the new password in the
// server's log, which records the text of every failing statement.
void PruebaModeloCuentas::rechazoSinVerificador()
{
    Escena e;
    PREPARAR(e);
    RegistroAvisos avisos;
    HistorialAvisos historial;
    const auto m = e.modelo(e.admin);
    connect(m.get(), &ModeloCuentas::cambio, &historial,
            [&] { historial.registrarSiCambia(m.get(), u"Cuentas"_s, m->mensaje()); });
    QSqlDatabase su = e.base.superusuario();
    const qint64 desde = largoRegistro(su);
    // A size of zero would mean that the log is not being written where it is looked for.
    QVERIFY(desde > 0);

    // The name is taken: the administrator's own login.
    QCOMPARE(m->darCuenta(1, e.admin), QString());
    QCOMPARE(m->mensaje(), u"Ya existe una cuenta %1"_s.arg(e.admin));
    QCOMPARE(m->nuevaProvisional(3), QString());

    const QString registro = registroDesde(su, desde);
    // This check has to come before the next one: it proves that the refusal was logged and read
    // back. With an empty text, the absence of a verifier would mean nothing.
    QVERIFY2(registro.contains(u"Ya existe una cuenta %1"_s.arg(e.admin)), "el rechazo no llegó al registro");
    // PostgreSQL's SCRAM verifiers begin with this word, so finding it would mean that a statement
    // was logged with the verifier inside.
    QVERIFY2(!registro.contains(u"SCRAM-SHA-256"_s), qPrintable(registro));
    for (const QString &texto : {m->mensaje(), historial.avisos().join(u'\n'), avisos.texto()}) {
        QVERIFY(!texto.contains(u"SCRAM-SHA-256"_s));
        QVERIFY(!formaProvisional().match(texto).hasMatch());
    }
    // The refused call left nothing half done: Ana still has no user.
    QCOMPARE(persona(*m, 1).value(u"usuario"_s), QVariant(QString()));
}

// A re-read that meets another session's lock gives up within the shared
// bound, says so in the shared words, and leaves the lists as they were read
// before.
void PruebaModeloCuentas::lecturaQueSeCansa_data()
{
    // Each row blocks one of the two queries of a read, the people's or the departments', since
    // what is left on screen differs.
    QTest::addColumn<QString>("tabla");
    QTest::addRow("personas") << u"scada.trabajador"_s;
    QTest::addRow("departamentos") << u"ulmavera.departamento"_s;
}

void PruebaModeloCuentas::lecturaQueSeCansa()
{
    QFETCH(QString, tabla);
    Escena e;
    PREPARAR(e);
    const auto m = e.modelo(e.admin);
    const QVariantList personas = m->personas();
    QCOMPARE(personas.size(), 5);
    QSignalSpy departamentos(m.get(), &ModeloCuentas::departamentosChanged);
    // A change the people query would show, had it read.
    QVERIFY(e.base.ejecutar(u"DELETE FROM ulmavera.cuenta_provisional"_s));
    // The lock is asked for three times the statement bound, so that the read gives up while the
    // table is still held and not because it was let go.
    CandadoPrueba ocupada(e.base.conexion(), e.base.claveSuperusuario(), tabla, 3 * kEsperaSentenciaMs);
    QCOMPARE(ocupada.error(), QString());
    QVERIFY(releer(*m));
    QVERIFY(!ocupada.cancelo());
    // The lock's bound and the statement's are the same: either may end it.
    QVERIFY2((QStringList{textoEspera(u"55P03"_s), textoEspera(u"57014"_s)}.contains(m->mensaje())),
             qPrintable(m->mensaje()));
    QCOMPARE(m->mensajeEsError(), true);
    QCOMPARE(departamentos.size(), 0);
    QCOMPARE(m->departamentos(), (QStringList{u"Producción"_s, u"Sistemas"_s}));
    // With the people's table held, the list stays as it was, the deleted mark included. With only
    // the departments held, the people have been read by then and their new values are kept, so
    // Fausto is no longer provisional although the read as a whole reports an error.
    if (tabla == u"scada.trabajador")
        QCOMPARE(m->personas(), personas);
    else
        QCOMPARE(persona(*m, 6).value(u"provisional"_s), QVariant(false));
}

// While another session holds the departments, the read waits on its own
// thread: this one goes on with the model saying it reads and the old lists
// shown. Let go, the answer comes; dropped meanwhile, the model cancels the
// statement on the server instead of waiting for it, and the read's
// connection and its copy of the password go with it.
void PruebaModeloCuentas::esperaAparte_data()
{
    QTest::addColumn<bool>("soltarModelo");
    QTest::addRow("el candado se suelta") << false;
    QTest::addRow("el modelo se va") << true;
}

void PruebaModeloCuentas::esperaAparte()
{
    QFETCH(bool, soltarModelo);
    Escena e;
    PREPARAR(e);
    // Not const, unlike in the other tests, because one of the rows drops the model halfway.
    auto m = e.modelo(e.admin);
    QVERIFY(!m->leyendo());
    QCOMPARE(m->departamentos(), (QStringList{u"Producción"_s, u"Sistemas"_s}));
    // Both changes are made before the lock is taken, since this table is the one about to be
    // held. Nobody belongs to Calidad, so when it shows up later it comes from the departments'
    // own table and not from the people.
    QVERIFY(e.base.ejecutar(u"INSERT INTO ulmavera.departamento (nombre, rol) VALUES ('Calidad', 'depto_calidad')"_s));
    QVERIFY(e.base.ejecutar(u"DELETE FROM ulmavera.cuenta_provisional"_s));
    QSqlDatabase su = e.base.superusuario();
    const qint64 desde = largoRegistro(su);
    CandadoPrueba ocupada(e.base.conexion(), e.base.claveSuperusuario(), u"ulmavera.departamento"_s,
                          3 * kEsperaSentenciaMs);
    QCOMPARE(ocupada.error(), QString());
    VigiaClave vigia;
    QSignalSpy cambios(m.get(), &ModeloCuentas::cambio);

    m->actualizar();
    // Back here while the server holds the read at the lock.
    QTRY_COMPARE_WITH_TIMEOUT(sesionesDe(su, e.admin, true), 1, 2 * kEsperaSentenciaMs);
    QVERIFY(m->leyendo());
    // The one signal so far is that of the read starting.
    QCOMPARE(cambios.size(), 1);
    QCOMPARE(m->mensaje(), QString());
    // The mark was deleted before the read began, yet the old value is still shown: nothing of a
    // read appears until it ends.
    QCOMPARE(persona(*m, 6).value(u"provisional"_s), QVariant(true));
    QCOMPARE(conexionesAparte(*m).size(), 1);

    if (!soltarModelo) {
        ocupada.soltar();
        QTRY_VERIFY_WITH_TIMEOUT(!m->leyendo(), 2 * kEsperaSentenciaMs);
        QCOMPARE(m->mensaje(), QString());
        QCOMPARE(m->departamentos(), (QStringList{u"Calidad"_s, u"Producción"_s, u"Sistemas"_s}));
        QCOMPARE(persona(*m, 6).value(u"provisional"_s), QVariant(false));
        // The read's connection is already closed and removed when the model stops saying that it
        // reads.
        QVERIFY(conexionesAparte(*m).isEmpty());
        QVERIFY(vigia.borroCeros(e.base.claveRoles().size()));
        return;
    }

    // Kept now because the model is gone when its connections are looked for at the end.
    const QString nombre = m->nombreConexion();
    // The server's log is shared by every test that runs meanwhile: only the
    // lines of this read's session speak of it.
    const QVariant pid = valor(su, u"SELECT pid FROM pg_stat_activity WHERE usename = ? AND wait_event_type = 'Lock' "
                                    "AND datname = current_database()"_s,
                               {e.admin});
    // The session has to be identified before reset(), which ends it. Asking for one that waits on
    // a lock tells the read apart from other sessions of the same administrator in this base.
    QVERIFY(pid.isValid());
    m.reset();
    // Gone while the lock still holds: cancelled, not waited for until its
    // bound ended it.
    QTRY_COMPARE_WITH_TIMEOUT(sesionesDe(su, e.admin, false), 0, 2 * kEsperaSentenciaMs);
    QVERIFY(!ocupada.cancelo());
    QString registro;
    // The brackets make the match exact: process 432 is looked for as "[432]", which does not
    // appear in "[4321]".
    const QString marca = u"[%1]"_s.arg(pid.toString());
    for (const QString &linea : registroDesde(su, desde).split(u'\n')) {
        if (linea.contains(marca))
            registro += linea + u'\n';
    }
    // PostgreSQL words a cancel request differently from its own time limits, so this line and the
    // next tell a read that was cancelled from one that ran out of time.
    QVERIFY2(registro.contains(u"canceling statement due to user request"_s), qPrintable(registro));
    QVERIFY2(!registro.contains(u"lock timeout"_s) && !registro.contains(u"statement timeout"_s),
             qPrintable(registro));
    // Polled instead of checked once, because the thread that held the copy may finish a little
    // after reset() has returned.
    QTRY_VERIFY_WITH_TIMEOUT(vigia.borroCeros(e.base.claveRoles().size()), 2 * kEsperaSentenciaMs);
    // Looks for the bare name this time, so it covers the model's own connection as well as those
    // of its reads.
    QStringList abiertas = QSqlDatabase::connectionNames();
    abiertas.removeIf([&](const QString &n) { return !n.startsWith(nombre); });
    QVERIFY2(abiertas.isEmpty(), qPrintable(abiertas.join(u' ')));
    // Let go only after every check: released earlier, the read could have ended by itself and the
    // cancelling would not have been tested.
    ocupada.soltar();
}

// No window is needed, but an application object is: the waits above depend on its event loop to
// bring the answers from the reading threads. The .moc is included below because a class with
// Q_OBJECT is defined in this .cpp.
QTEST_GUILESS_MAIN(PruebaModeloCuentas)
#include "PruebaModeloCuentas.moc"
