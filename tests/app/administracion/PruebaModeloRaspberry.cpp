// The collector stations model on a real company base, signed in as a real
// administrator: the station-name rule against the database's, creating a Pi
// and changing its key with every way the credential store can fail, the
// columns, the list and its refresh, and the key kept out of every text.
#include "AlmacenMemoria.h"
#include "BaseEmpresa.h"
#include "CandadoPrueba.h"
#include "ConsultasPrueba.h"
#include "Contrasenas.h"
#include "VigiaClave.h"
#include "administracion/ModeloRaspberry.h"
#include "administracion/nombrepi.h"
#include "guardasSql.h"
#include "oficina/HistorialAvisos.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// Drives ModeloRaspberry against a real base, with a store kept in memory whose failures each test
// sets beforehand. Apart from nombres, a test builds its own Escena, acts on the model, and
// compares the message, the error flag, the listed entries, what the store holds and, where it
// matters, whether the Pi's role can still log in. The model reads its list asynchronously, so a
// test waits with leido or releer before looking at it. The rows of nombres share one base, made
// in initTestCase, since they only call functions on it.
class PruebaModeloRaspberry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void nombres_data();
    void nombres();
    void crearYVer();
    void crearRechazado_data();
    void crearRechazado();
    void otraBase();
    void cambiarClave();
    void cambiarClaveFalla_data();
    void cambiarClaveFalla();
    void verClave_data();
    void verClave();
    void verClaveSinBase();
    void agregarColumna_data();
    void agregarColumna();
    void listado();
    void refresco();
    void sinAdministrador();
    void sinConexion();
    void claveNoSeFiltra();
    void registroDelServidor();
    void claveBorrada_data();
    void claveBorrada();
    void servidorCorta_data();
    void servidorCorta();
    void lecturaFallidaSeRetira();
    void esperaAparte_data();
    void esperaAparte();

private:
    // Built in initTestCase and let go in cleanupTestCase, so the rows of nombres pay for one base
    // among them.
    std::unique_ptr<BaseDePrueba> m_nombres;
};

namespace {

// The store of this PC as a test needs it: in memory, counting its reads,
// keeping every value it was asked to keep, and failing when told to.
class AlmacenPrueba final : public AlmacenClaves
{
public:
    bool disponible() const override { return hayLlavero; }
    bool guardar(const QString &clave, const QString &valor, QString *error) override
    {
        // A real keychain keeps its own bytes, not the caller's characters.
        const QString guardado = copiar ? QString(valor.constData(), valor.size()) : valor;
        // Noted before the limit is looked at, so a refused save counts too: with
        // guardarPermitidos at 0 the list still grows by one. Tests use this to find a key the
        // model made even when the store did not take it.
        guardados.append(guardado);
        if (guardarPermitidos == 0) {
            if (error)
                *error = u"el llavero no deja escribir"_s;
            return false;
        }
        // Only a positive count goes down, so -1 stays without limit. With 1, the first save
        // passes and leaves 0, and the second is refused: enough to let a new key in and keep the
        // old one from being put back.
        if (guardarPermitidos > 0)
            --guardarPermitidos;
        return memoria.guardar(clave, guardado, error);
    }
    std::optional<QString> leer(const QString &clave, QString *error) override
    {
        // Counted before the failure below, so a read that fails is a read as well.
        ++lecturas;
        // The answer is nullopt, as for a key that was never kept; the text in error marks a
        // failed read. The rows of verClave expect a different message for each.
        if (!errorLeer.isEmpty()) {
            if (error)
                *error = errorLeer;
            return std::nullopt;
        }
        return memoria.leer(clave, error);
    }
    bool borrar(const QString &clave, QString *error) override
    {
        // A refused delete leaves the key where it was, which is how a new key the server did not
        // accept can stay in the store.
        if (!borrarFunciona) {
            if (error)
                *error = u"el llavero no deja borrar"_s;
            return false;
        }
        return memoria.borrar(clave, error);
    }

    // Changes only what disponible answers; guardar and leer go on working. A model that skipped
    // the question would therefore succeed where verClave expects a refusal.
    bool hayLlavero = true;
    int guardarPermitidos = -1;  // below 0: no limit
    bool borrarFunciona = true;
    // QString shares its buffer between copies. When this is on, guardar takes the characters into
    // a buffer of its own, so claveBorrada can expect the model's buffers to become zeros while
    // the kept key still opens the Pi's session.
    bool copiar = false;
    QString errorLeer;
    int lecturas = 0;
    // In the order they were asked for, with refused saves and old keys put back among them. The
    // size before an operation is thus the index of the first key that operation tries to keep.
    QStringList guardados;
    // Tests that look into the store go straight here, past the counters and the failures above.
    AlmacenMemoria memoria;
};

// Declared ahead because Escena::modelo waits with it.
bool leido(const ModeloRaspberry &m);

// What a made key may consist of; crearYVer holds each of its 24 characters against it.
const QString alfabeto = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"_s;

// A company base with an administrator and a member of Producción. Station
// names carry the test's suffix, since their roles are cluster-wide.
struct Escena
{
    BaseDePrueba base;
    // Takes base, so it must be declared after it: members are built in the order they are
    // declared and destroyed in the reverse one.
    BaseEmpresa empresa{base};
    QString admin;
    QString oficina;
    AlmacenPrueba almacen;

    // Stops at the first step that fails and leaves its text in error. It has to run before
    // conexion or modelo are used with admin or oficina, which are empty until then.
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
        // An empty account name is how a failed crearCuenta is noticed here.
        if (admin.isEmpty() || oficina.isEmpty()) {
            *error = u"No se pudieron crear las cuentas"_s;
            return false;
        }
        return true;
    }

    // Returns the id already in the form the model gives back, hence the upper case on the suffix:
    // prefix ATL with a suffix x1 gives ATL-X1. Left in lower case, it would not match the ids in
    // messages and in the list. The role is handed to the base at once, whether or not the test
    // goes on to make it.
    QString estacion(const QString &prefijo)
    {
        const QString id = prefijo + u'-' + base.sufijo().toUpper();
        base.apuntarRol(rolDePi(id));
        return id;
    }
    // Drops the three characters of the prefix pi_, so the table is called like the role without
    // it. nombres checks the same relation against the database's own function.
    static QString tabla(const QString &id) { return rolDePi(id).mid(3); }

    // The base's connection under another account. clavePi takes it together with the station id,
    // so a test that looks up a key must pass the same account the model signed in with.
    ConexionBd conexion(const QString &cuenta) const
    {
        ConexionBd bd = base.conexion();
        bd.usuario = cuenta;
        return bd;
    }
    // Once its first read has come.
    std::unique_ptr<ModeloRaspberry> modelo(const QString &cuenta, AlmacenClaves *conAlmacen)
    {
        // Copied into the function handed to the model, which calls it again for later reads. A
        // reference to this local would dangle once modelo returns.
        const QString clave = base.claveRoles();
        auto m = std::make_unique<ModeloRaspberry>(conexion(cuenta), [clave] { return clave; }, conAlmacen);
        // The constructor has already started a read. A wait that runs out only warns, and the
        // model is returned all the same, so the failure shows in the caller's own checks.
        if (!leido(*m))
            qWarning("la primera lectura no llegó");
        return m;
    }
    std::unique_ptr<ModeloRaspberry> modelo() { return modelo(admin, &almacen); }

    QString claveGuardada(const QString &id)
    {
        // Reads past errorLeer and without adding to lecturas, so checking the store neither fails
        // with it nor disturbs the counts of refresco. A key that is not there comes back as an
        // empty string.
        return almacen.memoria.leer(clavePi(conexion(admin), id), nullptr).value_or(QString());
    }
    QVariant valor(const QString &sql, const QVariantList &valores = {})
    {
        // Asked as superuser, so the answer does not depend on what the account under test may
        // see. A statement that fails is only warned about; the caller has to check the value.
        const auto r = BaseEmpresa::consultar(base.superusuario(), sql, valores);
        if (!r.ok)
            qWarning().noquote() << sql << "falló:" << r.mensaje;
        return r.valor;
    }
    // The test of which key the server really holds: the session opens only if the key matches the
    // role's.
    bool entraLaPi(const QString &id, const QString &clave) { return empresa.abrirComo(rolDePi(id), clave).isOpen(); }
};

// Whether the read on its way came back.
bool leido(const ModeloRaspberry &m)
{
    // qWaitFor runs the event loop while it waits, so an answer queued to this thread can arrive.
    // False means that three statement waits went by with the read still on its way.
    return QTest::qWaitFor([&] { return !m.lecturaEnCamino(); }, 3 * kEsperaSentenciaMs);
}

// Reads again and waits for the answer.
bool releer(ModeloRaspberry &m)
{
    // actualizar returns before the answer comes; looking at pis() without the wait would show the
    // old list.
    m.actualizar();
    return leido(m);
}

// A station that is not listed gives an empty map, and value(...).toBool() on it is false, just as
// for a listed one whose flag is off. Tests that expect false therefore prove in another way that
// the entry is there.
QVariantMap entrada(const ModeloRaspberry &m, const QString &id)
{
    for (const QVariant &v : m.pis()) {
        const QVariantMap datos = v.toMap();
        if (datos.value(u"estacion"_s).toString() == id)
            return datos;
    }
    return {};
}

// The message quotes the name as it was after trimming and upper-casing, not as typed: "atl 28" is
// reported as 'ATL 28'.
QString regla(const QString &id)
{
    return u"El nombre de estación '%1' no sirve: usa solo letras A-Z, números y guion, empieza con letra y hasta 40 "
           u"(sin espacios, acentos ni ñ)"_s.arg(id);
}

}  // namespace

void PruebaModeloRaspberry::initTestCase()
{
    m_nombres = std::make_unique<BaseDePrueba>();
    REQUIERE_BASE(*m_nombres);
    // Needed only to prepare the base: what it sets up stays there after this object goes, and
    // nombres works through m_nombres alone.
    BaseEmpresa empresa(*m_nombres);
    QString error;
    QVERIFY2(empresa.prepararBaseLimpia(&error), qPrintable(error));
}

void PruebaModeloRaspberry::cleanupTestCase() { m_nombres.reset(); }

// One table through both rules, so that the Suite and the database cannot
// come to disagree on a name.
void PruebaModeloRaspberry::nombres_data()
{
    // In each row exactly one of id and motivo is filled: a name is either accepted without a
    // reason or refused with one.
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("id");      // empty: refused
    QTest::addColumn<QString>("motivo");  // when refused

    const QString falta = u"Falta el nombre de la estación"_s;
    QTest::addRow("dos espacios a cada lado") << u"  atl-28  "_s << u"ATL-28"_s << QString();
    QTest::addRow("ya guardado") << u"ATL-28"_s << u"ATL-28"_s << QString();
    QTest::addRow("una letra") << u"a"_s << u"A"_s << QString();
    QTest::addRow("solo espacios") << u"   "_s << QString() << falta;
    QTest::addRow("vacío") << QString() << QString() << falta;
    QTest::addRow("espacio dentro") << u"atl 28"_s << QString() << regla(u"ATL 28"_s);
    // Only plain spaces are trimmed. A tab or a line break at the ends stays in the name, breaks
    // the rule and appears in the message as it is.
    QTest::addRow("tabulador alrededor") << u"\tatl-28"_s << QString() << regla(u"\tATL-28"_s);
    QTest::addRow("salto al final") << u"atl-28\n"_s << QString() << regla(u"ATL-28\n"_s);
    QTest::addRow("Ñ") << u"ÑANDU"_s << QString() << regla(u"ÑANDU"_s);
    QTest::addRow("ñ") << u"caña"_s << QString() << regla(u"CAñA"_s);
    QTest::addRow("acento") << u"estación"_s << QString() << regla(u"ESTACIóN"_s);
    QTest::addRow("i sin punto") << u"pıso"_s << QString() << regla(u"PıSO"_s);
    QTest::addRow("s larga") << u"ſala"_s << QString() << regla(u"ſALA"_s);
    QTest::addRow("cifra delante") << u"1atl"_s << QString() << regla(u"1ATL"_s);
    QTest::addRow("guion delante") << u"-atl"_s << QString() << regla(u"-ATL"_s);
    QTest::addRow("guion bajo") << u"atl_28"_s << QString() << regla(u"ATL_28"_s);
    // One a and 39 b make 40 characters, the longest name allowed; the row below adds a c for 41
    // and must be refused.
    const QString cuarenta = u"a"_s + QString(39, u'b');
    QTest::addRow("40 letras") << cuarenta << cuarenta.toUpper() << QString();
    QTest::addRow("41 letras") << cuarenta + u'c' << QString() << regla(cuarenta.toUpper() + u'C');
}

void PruebaModeloRaspberry::nombres()
{
    QFETCH(QString, entrada);
    QFETCH(QString, id);
    QFETCH(QString, motivo);
    // Asked again because the lines below dereference the pointer.
    QVERIFY(m_nombres && m_nombres->valida());

    QString motivoSuite;
    const std::optional<QString> suite = normalizarEstacion(entrada, &motivoSuite);
    // A refusal becomes an empty string here, which is how the table writes it. The next
    // comparison also makes sure that an accepted name leaves the reason empty.
    QCOMPARE(suite.value_or(QString()), id);
    QCOMPARE(motivoSuite, motivo);

    // The server's whole message, lines and all, as the function raised it.
    QSqlDatabase su = m_nombres->superusuario();
    // The wrapper turns the raised error into a returned text, so it can be compared without
    // anything the driver adds. It lives in pg_temp, which belongs to one session, and each row
    // replaces it. An error of another kind is not caught, so the query itself fails.
    QVERIFY(m_nombres->ejecutar(u"CREATE OR REPLACE FUNCTION pg_temp.regla(t text) RETURNS text LANGUAGE plpgsql AS "
                                "$$BEGIN RETURN 'ok:' || ulmavera.normalizar_estacion(t) || ':pi_' || "
                                "ulmavera.tabla_de_estacion(t); "
                                "EXCEPTION WHEN raise_exception THEN RETURN 'error:' || SQLERRM; END$$"_s));
    // A null QString is sent as a typed variant without a value, which binds as SQL NULL. The row
    // "vacío" thus shows that the database answers NULL with the same text as a name of nothing
    // but spaces.
    const auto base = BaseEmpresa::consultar(su, u"SELECT pg_temp.regla(?)"_s,
                                             {entrada.isNull() ? QVariant(QMetaType::fromType<QString>()) : entrada});
    QVERIFY2(base.ok, qPrintable(base.mensaje));
    // For an accepted name the database's table with pi_ in front must equal rolDePi(id), so this
    // ties the role and the table names together as well as the id.
    QCOMPARE(base.valor.toString(),
             id.isEmpty() ? u"error:"_s + motivo : u"ok:%1:%2"_s.arg(id, rolDePi(id)));
}

void PruebaModeloRaspberry::crearYVer()
{
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    auto m = e.modelo();
    QVERIFY(m->pis().isEmpty());
    // Typed with spaces and in lower case, while the message and the entry must show the
    // normalised id.
    QVERIFY(m->crearPi(u"  "_s + id.toLower() + u"  "_s));
    QCOMPARE(m->mensaje(), u"Pi de %1 lista. Su clave quedó en el llavero de esta PC: «Ver clave» la muestra"_s.arg(id));
    QVERIFY(!m->mensajeEsError());

    const QVariantMap pi = entrada(*m, id);
    QCOMPARE(pi.value(u"tabla"_s).toString(), Escena::tabla(id));
    QCOMPARE(pi.value(u"columnas"_s).toList(), QVariantList());
    // contains is asked first because the value of a key that is absent would be null too: the
    // entry has to carry the field, empty until the first heartbeat.
    QVERIFY(pi.contains(u"ultimoLatido"_s) && pi.value(u"ultimoLatido"_s).isNull());
    QCOMPARE(pi.value(u"conectada"_s).toBool(), false);
    QCOMPARE(pi.value(u"claveEnLlavero"_s).toBool(), true);

    const QString clave = m->verClave(id.toLower());
    QCOMPARE(clave.size(), 24);
    for (QChar c : clave)
        QVERIFY2(alfabeto.contains(c), qPrintable(clave));
    QCOMPARE(clave, e.claveGuardada(id));
    QVERIFY(m->mensaje().isEmpty() && !m->mensajeEsError());
    // The store and the server agree: the key shown is the one the role accepts.
    QVERIFY(e.entraLaPi(id, clave));

    // A station that already has its Pi: refused before any key is made.
    const qsizetype guardados = e.almacen.guardados.size();
    QVERIFY(!m->crearPi(id));
    QCOMPARE(m->mensaje(), u"%1 ya tiene Pi. Usa «Cambiar clave» si perdiste su clave"_s.arg(id));
    QVERIFY(m->mensajeEsError());
    // An unchanged count means that nothing was even offered to the store. Saving before the check
    // would have overwritten the only copy of the key the Pi uses.
    QCOMPARE(e.almacen.guardados.size(), guardados);
    QCOMPARE(e.claveGuardada(id), clave);
}

void PruebaModeloRaspberry::crearRechazado_data()
{
    QTest::addColumn<QString>("antes");  // run as superuser; {rol} and {tabla} of the station
    QTest::addColumn<bool>("conAlmacen");
    QTest::addColumn<int>("guardarPermitidos");
    QTest::addColumn<QString>("nombre");  // empty: the test's station
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("guardados");  // keys the model tried to keep

    QTest::addRow("nombre que no sirve") << QString() << true << -1 << u"atl 28"_s << regla(u"ATL 28"_s) << 0;
    // The role exists but this base has no row for the station, so the model speaks of another
    // base, and it does so before offering any key to the store.
    QTest::addRow("rol tomado en el servidor")
        << u"CREATE ROLE {rol} LOGIN"_s << true << -1 << QString()
        << u"Ya existe una Pi con ese nombre en el servidor (otra base)"_s << 0;
    QTest::addRow("sin llavero") << QString() << false << -1 << QString()
                                 << u"No se pudo guardar la clave en el llavero: no hay llavero"_s << 0;
    // One save is expected although it failed, since the store notes a key before it refuses it.
    QTest::addRow("el llavero no guarda") << QString() << true << 0 << QString()
                                          << u"No se pudo guardar la clave en el llavero: el llavero no deja escribir"_s
                                          << 1;
    // An unmarked table with the station's name is found only when the server runs the creation,
    // after the key went into the store. Hence one save here, and the check further down that the
    // key was taken out again.
    QTest::addRow("la base la rechaza") << u"CREATE TABLE pi.{tabla} (x int)"_s << true << -1 << QString()
                                        << u"La tabla pi.{tabla} ya existe y no es de la estación {id} (sin marca)"_s
                                        << 1;
}

void PruebaModeloRaspberry::crearRechazado()
{
    QFETCH(QString, antes);
    QFETCH(bool, conAlmacen);
    QFETCH(int, guardarPermitidos);
    QFETCH(QString, nombre);
    QFETCH(QString, mensaje);
    QFETCH(int, guardados);
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    // Fills the placeholders both in the statement run beforehand and in the expected message, as
    // both depend on the suffix of this run.
    auto poner = [&](QString t) {
        return t.replace(u"{rol}"_s, rolDePi(id)).replace(u"{tabla}"_s, Escena::tabla(id)).replace(u"{id}"_s, id);
    };
    if (!antes.isEmpty())
        QVERIFY(e.base.ejecutar(poner(antes)));
    e.almacen.guardarPermitidos = guardarPermitidos;
    auto m = e.modelo(e.admin, conAlmacen ? &e.almacen : nullptr);
    QSignalSpy cambio(m.get(), &ModeloRaspberry::cambio);

    QVERIFY(!m->crearPi(nombre.isEmpty() ? id : nombre));
    QCOMPARE(m->mensaje(), poner(mensaje));
    QVERIFY(m->mensajeEsError());
    QVERIFY(cambio.count() >= 1);
    QCOMPARE(e.almacen.guardados.size(), guardados);
    // Whatever the failure, no key may stay behind for a Pi that does not exist, and no station
    // row either.
    QVERIFY(e.almacen.memoria.leer(clavePi(e.conexion(e.admin), id), nullptr) == std::nullopt);
    QCOMPARE(e.valor(u"SELECT count(*) FROM ulmavera.estacion"_s).toInt(), 0);
    QVERIFY(m->pis().isEmpty());
}

// The same station name on another base of the same server: its role is
// there already, and taking it would lock out the other base's Pi.
void PruebaModeloRaspberry::otraBase()
{
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    Escena otra;
    PREPARAR(otra);
    QVERIFY(otra.modelo()->crearPi(id));
    // Each Escena has its own store, so the other base's key is read from the other one's.
    const QString claveOtra = otra.claveGuardada(id);

    auto m = e.modelo();
    QVERIFY(!m->crearPi(id));
    QCOMPARE(m->mensaje(), u"Ya existe una Pi con ese nombre en el servidor (otra base)"_s);
    QVERIFY(e.almacen.guardados.isEmpty());
    // The refused creation must leave the role's password alone: the Pi of the other base still
    // gets in with its key.
    QVERIFY(otra.entraLaPi(id, claveOtra));
}

void PruebaModeloRaspberry::cambiarClave()
{
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    auto m = e.modelo();
    QVERIFY(m->crearPi(id));
    const QString vieja = m->verClave(id);

    QVERIFY(m->cambiarClave(id.toLower()));
    QCOMPARE(m->mensaje(),
             u"Clave nueva de %1 en el llavero. La Pi no entra hasta que le pongas la nueva («Ver clave» la muestra)"_s
                 .arg(id));
    QVERIFY(!m->mensajeEsError());
    const QString nueva = m->verClave(id);
    QCOMPARE(nueva.size(), 24);
    QVERIFY(nueva != vieja);
    QVERIFY(e.entraLaPi(id, nueva));
    // The change takes effect at once on the server: the new key opens a session and the old one
    // no longer does. Checking the store alone would not show that.
    QVERIFY(!e.entraLaPi(id, vieja));
    QCOMPARE(entrada(*m, id).value(u"claveEnLlavero"_s).toBool(), true);
}

// The server refuses the new key (the role was put in a department from a
// terminal); what the store holds afterwards, and what the person is told.
void PruebaModeloRaspberry::cambiarClaveFalla_data()
{
    QTest::addColumn<bool>("conVieja");          // the store held the Pi's key
    QTest::addColumn<int>("guardarPermitidos");  // after the Pi is made
    QTest::addColumn<bool>("borrarFunciona");
    QTest::addColumn<QString>("queda");  // "vieja", "nueva" or "nada"
    QTest::addColumn<bool>("enLlavero");
    QTest::addColumn<bool>("quedoMal");  // the message tells the store holds a wrong key

    QTest::addRow("vuelve la vieja") << true << -1 << true << u"vieja"_s << true << false;
    // With no old key to put back, the new one is deleted: it is better for the store to hold
    // nothing than a key the Pi does not use.
    QTest::addRow("sin vieja, se borra la nueva") << false << -1 << true << u"nada"_s << false << false;
    // The single save allowed goes to the new key, so putting the old one back fails. A key is
    // then in the store but not the Pi's, which is why claveEnLlavero is expected false and the
    // message gets its second sentence.
    QTest::addRow("la vieja no vuelve") << true << 1 << true << u"nueva"_s << false << true;
    QTest::addRow("sin vieja, la nueva no se borra") << false << -1 << false << u"nueva"_s << false << true;
}

void PruebaModeloRaspberry::cambiarClaveFalla()
{
    QFETCH(bool, conVieja);
    QFETCH(int, guardarPermitidos);
    QFETCH(bool, borrarFunciona);
    QFETCH(QString, queda);
    QFETCH(bool, enLlavero);
    QFETCH(bool, quedoMal);
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    auto m = e.modelo();
    QVERIFY(m->crearPi(id));
    const QString vieja = e.claveGuardada(id);
    if (!conVieja)
        e.almacen.memoria.borrar(clavePi(e.conexion(e.admin), id), nullptr);
    // Membership of a department makes the server refuse the role as a Pi's, so the change fails
    // after the new key was saved. The login itself keeps working, which the last check relies on.
    QVERIFY(e.base.ejecutar(u"GRANT depto_produccion TO %1"_s.arg(rolDePi(id))));
    // Set only now, so the save made by crearPi does not use up the limit.
    e.almacen.guardarPermitidos = guardarPermitidos;
    e.almacen.borrarFunciona = borrarFunciona;
    const qsizetype antes = e.almacen.guardados.size();

    QVERIFY(!m->cambiarClave(id));
    QVERIFY(m->mensajeEsError());
    QString esperado =
        u"El rol %1 ya existe y no es de una Pi de Ulmavera: arréglalo desde la terminal"_s.arg(rolDePi(id));
    if (quedoMal)
        esperado += u". El llavero quedó con una clave que no es la de la Pi: vuelve a usar «Cambiar clave»"_s;
    QCOMPARE(m->mensaje(), esperado);
    QVERIFY(e.almacen.guardados.size() > antes);
    // The first save of the change is the new key; an old key put back would come after it. It is
    // found here even if the store no longer holds it.
    const QString nueva = e.almacen.guardados.at(antes);
    const QString guardada = e.claveGuardada(id);
    QCOMPARE(guardada, queda == u"vieja" ? vieja : queda == u"nueva" ? nueva : QString());
    QCOMPARE(entrada(*m, id).value(u"claveEnLlavero"_s).toBool(), enLlavero);
    // Whatever the store was left with, the server still has the old key.
    QVERIFY(e.entraLaPi(id, vieja));
}

// What verClave and cambiarClave say before anything reaches the database.
void PruebaModeloRaspberry::verClave_data()
{
    QTest::addColumn<bool>("conAlmacen");
    QTest::addColumn<bool>("hayLlavero");
    QTest::addColumn<bool>("sinClave");
    QTest::addColumn<QString>("errorLeer");
    QTest::addColumn<QString>("nombre");  // empty: the test's station
    QTest::addColumn<QString>("verDice");
    QTest::addColumn<QString>("cambiarDice");
    QTest::addColumn<bool>("enLlavero");  // claveEnLlavero afterwards

    const QString guardar = u"No se pudo guardar la clave en el llavero: No hay llavero en esta PC"_s;
    // Without a usable store the list could not tell either.
    QTest::addRow("sin llavero") << false << true << false << QString() << QString() << u"No hay llavero en esta PC"_s
                                 << guardar << false;
    QTest::addRow("llavero no disponible") << true << false << false << QString() << QString()
                                           << u"No hay llavero en esta PC"_s << guardar << false;
    // cambiarClave refuses as well, and keeps nothing: the old key it reads first is the one it
    // would need to put back if the server said no.
    QTest::addRow("llavero ilegible") << true << true << false << u"bloqueado"_s << QString()
                                      << u"No se pudo leer el llavero: bloqueado"_s
                                      << u"No se pudo leer el llavero: bloqueado"_s << false;
    // cambiarDice is empty because a change can go ahead without the old key; the test then leaves
    // that part out.
    QTest::addRow("sin la clave") << true << true << true << QString() << QString()
                                  << u"La clave de {id} no está en el llavero de esta PC. Usa «Cambiar clave»"_s
                                  << QString() << false;
    // enLlavero speaks of the test's own station, not of the name asked for, so it stays true here
    // and in the next row.
    QTest::addRow("nombre que no sirve") << true << true << false << QString() << u"atl_28"_s << regla(u"ATL_28"_s)
                                         << regla(u"ATL_28"_s) << true;
    QTest::addRow("estación sin Pi") << true << true << false << QString() << u"SIN-PI"_s
                                     << u"La clave de SIN-PI no está en el llavero de esta PC. Usa «Cambiar clave»"_s
                                     << u"SIN-PI no tiene Pi en esta base"_s << true;
}

void PruebaModeloRaspberry::verClave()
{
    QFETCH(bool, conAlmacen);
    QFETCH(bool, hayLlavero);
    QFETCH(bool, sinClave);
    QFETCH(QString, errorLeer);
    QFETCH(QString, nombre);
    QFETCH(QString, verDice);
    QFETCH(QString, cambiarDice);
    QFETCH(bool, enLlavero);
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    // A first model makes the Pi while the store works. The faults are set after that, so the
    // second model meets them from its first read.
    auto conLlavero = e.modelo();
    QVERIFY(conLlavero->crearPi(id));
    const QString clave = e.claveGuardada(id);
    if (sinClave)
        e.almacen.memoria.borrar(clavePi(e.conexion(e.admin), id), nullptr);
    e.almacen.hayLlavero = hayLlavero;
    e.almacen.errorLeer = errorLeer;
    auto m = e.modelo(e.admin, conAlmacen ? &e.almacen : nullptr);
    const QString estacion = nombre.isEmpty() ? id : nombre;
    const QVariantList antes = m->pis();
    const qsizetype guardados = e.almacen.guardados.size();

    QCOMPARE(m->verClave(estacion), QString());
    QCOMPARE(m->mensaje(), QString(verDice).replace(u"{id}"_s, id));
    QVERIFY(m->mensajeEsError());
    QCOMPARE(entrada(*m, id).value(u"claveEnLlavero"_s).toBool(), enLlavero);
    // Nothing else of the list moves.
    auto sinMarca = [](QVariantList lista) {
        // The list comes in by value, so this edits a copy. The mark is left out because it has
        // just been compared on its own.
        for (QVariant &v : lista) {
            QVariantMap datos = v.toMap();
            datos.remove(u"claveEnLlavero"_s);
            v = datos;
        }
        return lista;
    };
    QCOMPARE(sinMarca(m->pis()), sinMarca(antes));
    QCOMPARE(m->pis().size(), 1);

    if (!cambiarDice.isEmpty()) {
        QVERIFY(!m->cambiarClave(estacion));
        QCOMPARE(m->mensaje(), cambiarDice);
        // The refusal comes before a key is offered to the store, and the Pi still enters with the
        // one it had.
        QCOMPARE(e.almacen.guardados.size(), guardados);
        QVERIFY(e.entraLaPi(id, clave));
    }
}

// The key is shown from this PC's store alone, with the base out of reach.
void PruebaModeloRaspberry::verClaveSinBase()
{
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    QVERIFY(e.modelo()->crearPi(id));
    ConexionBd perdida = e.conexion(e.admin);
    // A wrong password for the account is enough to leave the model without a connection, and the
    // store is the same one that holds the key.
    ModeloRaspberry m(perdida, [] { return u"no-es-la-clave"_s; }, &e.almacen);
    QVERIFY(leido(m));
    QCOMPARE(m.mensaje(), u"Sin conexión a la base"_s);
    QCOMPARE(m.verClave(id), e.claveGuardada(id));
    // Showing the key also takes back the connection error the first read left; the list stays
    // empty, as nothing new was read.
    QVERIFY(m.mensaje().isEmpty() && !m.mensajeEsError());
    QVERIFY(m.pis().isEmpty());
}

void PruebaModeloRaspberry::agregarColumna_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("mensaje");  // {id} the station
    QTest::addColumn<bool>("bien");

    const QString minusculas = u"Usa minúsculas, números y _"_s;
    QTest::addRow("entero") << u"piezas"_s << u"entero"_s << u"Columna piezas agregada a {id}"_s << true;
    QTest::addRow("decimal") << u"temp"_s << u"decimal"_s << u"Columna temp agregada a {id}"_s << true;
    QTest::addRow("booleano") << u"en_marcha"_s << u"booleano"_s << u"Columna en_marcha agregada a {id}"_s << true;
    // The limit for a column is 41 characters: v and 40 x pass, and one more x is refused in the
    // next row.
    QTest::addRow("41 letras") << u"v"_s + QString(40, u'x') << u"entero"_s
                               << u"Columna v%1 agregada a {id}"_s.arg(QString(40, u'x')) << true;
    QTest::addRow("42 letras") << u"v"_s + QString(41, u'x') << u"entero"_s << minusculas << false;
    QTest::addRow("mayúscula") << u"Temp"_s << u"entero"_s << minusculas << false;
    QTest::addRow("espacio dentro") << u"la temp"_s << u"entero"_s << minusculas << false;
    QTest::addRow("cifra delante") << u"1temp"_s << u"entero"_s << minusculas << false;
    QTest::addRow("salto al final") << u"temp\n"_s << u"entero"_s << minusculas << false;
    QTest::addRow("vacío") << QString() << u"entero"_s << minusculas << false;
    // Only the three type names of the Suite are taken, although a text column made from a
    // terminal is listed without trouble.
    QTest::addRow("tipo texto") << u"nota"_s << u"texto"_s << u"El tipo debe ser entero, decimal o booleano"_s << false;
    QTest::addRow("reservado") << u"id"_s << u"entero"_s << u"El nombre id está reservado"_s << false;
    // The test adds nota as text before calling the model, so this row asks for an existing name
    // with another type.
    QTest::addRow("con otro tipo") << u"nota"_s << u"entero"_s << u"La columna nota ya existe con otro tipo (text)"_s
                                   << false;
}

void PruebaModeloRaspberry::agregarColumna()
{
    QFETCH(QString, nombre);
    QFETCH(QString, tipo);
    QFETCH(QString, mensaje);
    QFETCH(bool, bien);
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    auto m = e.modelo();
    QVERIFY(m->crearPi(id));
    // A column added from a terminal shows with the server's type name.
    QVERIFY(e.base.ejecutar(u"ALTER TABLE pi.%1 ADD COLUMN nota text"_s.arg(Escena::tabla(id))));
    // The column was added behind the model's back, so it appears only after a new read.
    QVERIFY(releer(*m));
    const QVariantList columnasAntes = entrada(*m, id).value(u"columnas"_s).toList();
    QCOMPARE(columnasAntes, (QVariantList{QVariantMap{{u"nombre"_s, u"nota"_s}, {u"tipo"_s, u"text"_s}}}));

    QCOMPARE(m->agregarColumna(id, nombre, tipo), bien);
    QCOMPARE(m->mensaje(), QString(mensaje).replace(u"{id}"_s, id));
    QCOMPARE(m->mensajeEsError(), !bien);
    QVariantList esperadas = columnasAntes;
    // The new column comes last and carries the Suite's type name, while nota keeps the server's.
    // No read is asked for here: agregarColumna must have brought the list up to date itself.
    if (bien)
        esperadas.append(QVariantMap{{u"nombre"_s, nombre}, {u"tipo"_s, tipo}});
    QCOMPARE(entrada(*m, id).value(u"columnas"_s).toList(), esperadas);
}

// Only stations with both their row and their tagged table are listed, in
// the order of their ids, with the heartbeat as the server judges it.
void PruebaModeloRaspberry::listado()
{
    Escena e;
    PREPARAR(e);
    const QString viva = e.estacion(u"B"_s);
    const QString vieja = e.estacion(u"C"_s);
    const QString muda = e.estacion(u"A"_s);
    const QString sinTabla = e.estacion(u"D"_s);
    const QString ajena = e.estacion(u"E"_s);
    auto m = e.modelo();
    // Made in the order B, C, A, so that the expected order A, B, C cannot come from the order of
    // creation.
    for (const QString &id : {viva, vieja, muda})
        QVERIFY(m->crearPi(id));
    // D gets a row and no table. E gets a row and a table, but its mark names B, so the table does
    // not count as E's. C gets a heartbeat 30 seconds old.
    QVERIFY(e.base.ejecutar(
        u"INSERT INTO ulmavera.estacion (id) VALUES ('%1'), ('%2'); "
        "CREATE TABLE pi.%3 (n bigint); COMMENT ON TABLE pi.%3 IS 'ulmavera:collector:estacion=%4'; "
        "UPDATE ulmavera.estacion SET ultimo_latido = now() - interval '30 seconds' WHERE id = '%5'"_s
            .arg(sinTabla, ajena, Escena::tabla(ajena), viva, vieja)));
    {
        // The heartbeat is sent by the Pi's own role with its own key, as the statement takes no
        // station name.
        QSqlDatabase pi = e.empresa.abrirComo(rolDePi(viva), e.claveGuardada(viva));
        QVERIFY(BaseEmpresa::consultar(pi, u"SELECT ulmavera.latido_pi()"_s).ok);
    }
    QVERIFY(releer(*m));

    QStringList ids;
    for (const QVariant &v : m->pis())
        ids.append(v.toMap().value(u"estacion"_s).toString());
    QCOMPARE(ids, (QStringList{muda, viva, vieja}));
    QCOMPARE(entrada(*m, viva).value(u"conectada"_s).toBool(), true);
    QCOMPARE(entrada(*m, viva).value(u"ultimoLatido"_s).typeId(), QMetaType::QDateTime);
    // The absolute difference allows for either clock being ahead; a minute leaves room for a slow
    // run.
    QVERIFY(qAbs(entrada(*m, viva).value(u"ultimoLatido"_s).toDateTime().secsTo(QDateTime::currentDateTime())) < 60);
    QCOMPARE(entrada(*m, vieja).value(u"conectada"_s).toBool(), false);
    // Thirty seconds is already too old to count as connected, yet the time is still given. A
    // station that never reported has no time at all, as the lines for A check.
    QVERIFY(!entrada(*m, vieja).value(u"ultimoLatido"_s).isNull());
    QCOMPARE(entrada(*m, muda).value(u"conectada"_s).toBool(), false);
    QVERIFY(entrada(*m, muda).value(u"ultimoLatido"_s).isNull());
}

// The tab refreshes every few seconds: a refresh that finds nothing new says
// nothing, and the store is asked about a station only once.
void PruebaModeloRaspberry::refresco()
{
    Escena e;
    PREPARAR(e);
    const QString uno = e.estacion(u"UNO"_s);
    const QString dos = e.estacion(u"DOS"_s);
    QVERIFY(e.modelo()->crearPi(uno));

    auto m = e.modelo();
    // This one read is the second model's. The first had just kept the key itself and made the Pi
    // without asking the store.
    QCOMPARE(e.almacen.lecturas, 1);
    QCOMPARE(entrada(*m, uno).value(u"claveEnLlavero"_s).toBool(), true);
    // Watches from after the first read, so only the refreshes are counted.
    QSignalSpy cambio(m.get(), &ModeloRaspberry::cambio);
    QVERIFY(releer(*m));
    QVERIFY(releer(*m));
    QCOMPARE(cambio.count(), 0);
    QCOMPARE(e.almacen.lecturas, 1);

    // A station made elsewhere, without its key on this PC: one read for it.
    QVERIFY(BaseEmpresa::consultarSecreto(e.empresa.abrirComo(e.admin), u"SELECT ulmavera.crear_pi($1, $2)"_s,
                                          {dos, verificadorScram(u"clave de otra PC"_s, {}, 4096)})
                .ok);
    QVERIFY(releer(*m));
    // One signal for the new station, and one more store read for it alone: uno is not asked about
    // again.
    QCOMPARE(cambio.count(), 1);
    QCOMPARE(e.almacen.lecturas, 2);
    QCOMPARE(entrada(*m, dos).value(u"claveEnLlavero"_s).toBool(), false);

    {
        QSqlDatabase pi = e.empresa.abrirComo(rolDePi(uno), e.claveGuardada(uno));
        QVERIFY(BaseEmpresa::consultar(pi, u"SELECT ulmavera.latido_pi()"_s).ok);
    }
    QVERIFY(releer(*m));
    // The new heartbeat changes uno's entry, so the count goes from 1 to 2; the refresh after it
    // finds the same data and leaves it at 2.
    QCOMPARE(cambio.count(), 2);
    QVERIFY(releer(*m));
    QCOMPARE(cambio.count(), 2);
    QCOMPARE(e.almacen.lecturas, 2);
    QVERIFY(m->mensaje().isEmpty());
}

// Without the administrator's role the server refuses every read and change.
void PruebaModeloRaspberry::sinAdministrador()
{
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    QVERIFY(e.modelo()->crearPi(id));
    const QString solo = u"Solo el administrador puede hacer esto"_s;

    // The account signs in without trouble, so the refusal comes from its lack of the role and not
    // from the connection.
    auto m = e.modelo(e.oficina, &e.almacen);
    QCOMPARE(m->mensaje(), solo);
    QVERIFY(m->mensajeEsError());
    QVERIFY(m->pis().isEmpty());
    QVERIFY(!m->crearPi(e.estacion(u"OTRA"_s)));
    QCOMPARE(m->mensaje(), solo);
    QVERIFY(!m->cambiarClave(id));
    QCOMPARE(m->mensaje(), solo);
    QVERIFY(!m->agregarColumna(id, u"temp"_s, u"decimal"_s));
    QCOMPARE(m->mensaje(), solo);
    // Still the one station the administrator made. It is counted as superuser, since this account
    // may not read the list.
    QCOMPARE(e.valor(u"SELECT count(*) FROM ulmavera.estacion"_s).toInt(), 1);
}

void PruebaModeloRaspberry::sinConexion()
{
    Escena e;
    PREPARAR(e);
    // Built by hand because Escena::modelo always gives the right password.
    ModeloRaspberry m(e.conexion(e.admin), [] { return u"no-es-la-clave"_s; }, &e.almacen);
    QVERIFY(leido(m));
    QCOMPARE(m.mensaje(), u"Sin conexión a la base"_s);
    QVERIFY(m.mensajeEsError());
    QVERIFY(m.pis().isEmpty());
    QVERIFY(!m.crearPi(e.estacion(u"ATL"_s)));
    QCOMPARE(m.mensaje(), u"Sin conexión a la base"_s);
    // Without a connection no key is offered to the store.
    QVERIFY(e.almacen.guardados.isEmpty());
}

// Keys go only to the store and to whoever asks for them with verClave: never
// into a message, the notice history or the warning log, whatever fails.
void PruebaModeloRaspberry::claveNoSeFiltra()
{
    // Static because a message handler is a plain function pointer, so the lambda cannot capture.
    // It outlives the test, hence the clear.
    static QStringList registro;
    registro.clear();
    const QtMessageHandler previo = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &t) {
        registro.append(t);
    });
    // A failed QVERIFY returns from the middle of the test; the guard puts the previous handler
    // back on that path too.
    const auto restaurar = qScopeGuard([previo] { qInstallMessageHandler(previo); });

    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    const QString rechazada = e.estacion(u"RECHAZADA"_s);
    // An unmarked table makes this station's creation fail after its key was saved, so the refused
    // path is covered with a key in play.
    QVERIFY(e.base.ejecutar(u"CREATE TABLE pi.%1 (x int)"_s.arg(Escena::tabla(rechazada))));
    HistorialAvisos historial;
    auto m = e.modelo();
    QStringList mensajes;
    connect(m.get(), &ModeloRaspberry::cambio, &historial, [&] {
        mensajes.append(m->mensaje());
        historial.registrarSiCambia(m.get(), u"Raspberry"_s, m->mensaje());
    });

    QVERIFY(m->crearPi(id));
    QVERIFY(!m->crearPi(rechazada));
    QVERIFY(!m->verClave(id).isEmpty());
    QVERIFY(m->cambiarClave(id));
    QVERIFY(!m->verClave(id).isEmpty());
    QVERIFY(e.base.ejecutar(u"GRANT depto_produccion TO %1"_s.arg(rolDePi(id))));
    QVERIFY(!m->cambiarClave(id));
    // The new key takes the one save and the old one cannot go back, which brings out the longer
    // message about the wrong key in the store.
    e.almacen.guardarPermitidos = 1;
    QVERIFY(!m->cambiarClave(id));
    e.almacen.errorLeer = u"bloqueado"_s;
    QVERIFY(m->verClave(id).isEmpty());
    QVERIFY(!m->cambiarClave(id));

    // These minimums keep the loops below from passing on empty lists. The run asks for seven
    // saves: one for each creation, one for the good change, and two for each refused change, the
    // new key and the old one.
    QVERIFY(e.almacen.guardados.size() >= 5);
    QVERIFY(mensajes.size() >= 8);
    const QStringList textos = mensajes + historial.avisos() + registro;
    for (const QString &clave : std::as_const(e.almacen.guardados))
        for (const QString &texto : textos)
            QVERIFY2(!texto.contains(clave), qPrintable(texto));
    // A PostgreSQL verifier begins with this name, so finding it would mean the verifier had got
    // into a text even though the key had not.
    for (const QString &texto : textos)
        QVERIFY2(!texto.contains(u"SCRAM-SHA-256"_s), qPrintable(texto));
}

// A creation the server refuses: the statement reaches the server's log, the
// verifier it carried does not.
void PruebaModeloRaspberry::registroDelServidor()
{
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    QVERIFY(e.base.ejecutar(u"CREATE TABLE pi.%1 (x int)"_s.arg(Escena::tabla(id))));
    const QString ruta = u"SELECT current_setting('data_directory') || '/../servidor.log'"_s;
    // The size before the operation, so that only what is written from here on is read.
    const qint64 desde = e.valor(u"SELECT (pg_stat_file((%1))).size"_s.arg(ruta)).toLongLong();

    auto m = e.modelo();
    QVERIFY(!m->crearPi(id));
    const QString mensaje =
        u"La tabla pi.%1 ya existe y no es de la estación %2 (sin marca)"_s.arg(Escena::tabla(id), id);
    QCOMPARE(m->mensaje(), mensaje);

    // Offset and length: with 1000 bytes before and 1400 now, it reads 400 from byte 1000. The
    // path goes in as a subquery, so the server works it out from its own data directory.
    const QString texto =
        e.valor(u"SELECT pg_read_file((%1), ?, (pg_stat_file((%1))).size - ?)"_s.arg(ruta), {desde, desde}).toString();
    // Proves that the refusal was logged; without it the loop below would pass on an empty text.
    QVERIFY2(texto.contains(mensaje), "el error no llegó al registro del servidor");
    const QStringList lineas = texto.split(u'\n');
    for (const QString &linea : lineas) {
        // The log belongs to the whole server, so lines that do not name this station are passed
        // over.
        if (linea.contains(id))
            QVERIFY2(!linea.contains(u"SCRAM-SHA-256"_s), qPrintable(linea));
    }
}

// Every copy of a Pi's key the model makes (the new key, the old one kept to
// be put back, their SCRAM verifiers) is zeros once the change is done.
void PruebaModeloRaspberry::claveBorrada_data()
{
    QTest::addColumn<bool>("cambiar");
    QTest::addRow("crear") << false;
    QTest::addRow("cambiar") << true;
}

void PruebaModeloRaspberry::claveBorrada()
{
    QFETCH(bool, cambiar);
    Escena e;
    PREPARAR(e);
    e.almacen.copiar = true;
    const QString id = e.estacion(u"CLV"_s);
    auto m = e.modelo();
    if (cambiar)
        QVERIFY(m->crearPi(id));
    // Begins after the Pi was made, so the wipes of its creation do not count towards those of the
    // change.
    VigiaClave vigia;
    QVERIFY(cambiar ? m->cambiarClave(id) : m->crearPi(id));
    vigia.soltar();
    const QStringList borradas = vigia.borradas();
    // The new key and its verifier, and for a change the old key too.
    QCOMPARE(borradas.size(), cambiar ? 3 : 2);
    // A key has 24 characters, so 24 zeros are a wiped key: the new one, and for a change the old
    // one as well. The one left over in either case is the verifier, whose length differs.
    QCOMPARE(borradas.count(QString(24, QChar(0))), cambiar ? 2 : 1);
    for (const QString &b : borradas)
        QCOMPARE(b, QString(b.size(), QChar(0)));
    // The wiping reached only the model's copies: the store still gives a key that works.
    QVERIFY(e.entraLaPi(id, m->verClave(id)));
}

// The server ends the model's connection, as a restart of the local base or an
// administrator's command does. A refresh then reads again on a new
// connection and says nothing; a change says so in Spanish, and the next one
// finds a new connection.
void PruebaModeloRaspberry::servidorCorta_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addRow("refresco") << u"actualizar"_s;
    QTest::addRow("crear una Pi") << u"crearPi"_s;
    QTest::addRow("agregar una columna") << u"agregarColumna"_s;
}

void PruebaModeloRaspberry::servidorCorta()
{
    QFETCH(QString, operacion);
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    const QString otra = e.estacion(u"OTRA"_s);
    auto m = e.modelo();
    QVERIFY(m->crearPi(id));
    const QVariantList antes = m->pis();
    const QString dicho = m->mensaje();
    // Ends the administrator's sessions and waits up to five seconds for each to be gone, so the
    // next call surely meets a dead connection. A count above zero shows that the model had one
    // open.
    QVERIFY(e.valor(u"SELECT count(pg_terminate_backend(pid, 5000)) FROM pg_stat_activity WHERE usename = ?"_s,
                    {e.admin})
                .toInt()
            > 0);

    QSignalSpy cambio(m.get(), &ModeloRaspberry::cambio);
    if (operacion == u"actualizar") {
        QVERIFY(releer(*m));
        QCOMPARE(m->mensaje(), dicho);
        QVERIFY(!m->mensajeEsError());
        QCOMPARE(m->pis(), antes);
        QCOMPARE(cambio.count(), 0);
        return;
    }
    // The first change after the cut fails and is not repeated by the model. The same call made
    // again by the person has to succeed on a new connection.
    const bool hecho = operacion == u"crearPi" ? m->crearPi(otra) : m->agregarColumna(id, u"temp"_s, u"decimal"_s);
    QVERIFY(!hecho);
    QCOMPARE(m->mensaje(), u"Se perdió la conexión con la base. Vuelve a intentarlo."_s);
    QVERIFY(m->mensajeEsError());
    QVERIFY(operacion == u"crearPi" ? m->crearPi(otra) : m->agregarColumna(id, u"temp"_s, u"decimal"_s));
}

// A refresh that cannot read says so, and the next refresh that reads takes
// that back; what an operation said stays through the refreshes.
void PruebaModeloRaspberry::lecturaFallidaSeRetira()
{
    Escena e;
    PREPARAR(e);
    const QString buena = e.base.claveRoles();
    QString clave = u"no-es-la-clave"_s;
    // Captured by reference, so that changing clave gives the living model the right password for
    // its next read. The string is declared before the model and so outlives it.
    ModeloRaspberry m(e.conexion(e.admin), [&clave] { return clave; }, &e.almacen);
    QVERIFY(leido(m));
    QCOMPARE(m.mensaje(), u"Sin conexión a la base"_s);
    QVERIFY(m.mensajeEsError());
    clave = buena;
    QVERIFY(releer(m));
    QCOMPARE(m.mensaje(), QString());
    QVERIFY(!m.mensajeEsError());

    QVERIFY(!m.crearPi(u"  "_s));
    // The read succeeds, but the message came from crearPi and not from a read, so it has to stay,
    // error flag included.
    QVERIFY(releer(m));
    QCOMPARE(m.mensaje(), u"Falta el nombre de la estación"_s);
    QVERIFY(m.mensajeEsError());
}

// While another session holds the stations, the list is read on its own
// thread: this one goes on, the model saying it reads. Let go, the answer
// comes; dropped meanwhile, the model cancels the statement on the server
// instead of waiting for it, and the read's connection and its copy of the
// password go with it.
void PruebaModeloRaspberry::esperaAparte_data()
{
    QTest::addColumn<bool>("soltarModelo");
    QTest::addRow("el candado se suelta") << false;
    QTest::addRow("el modelo se va") << true;
}

void PruebaModeloRaspberry::esperaAparte()
{
    QFETCH(bool, soltarModelo);
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    // Made before the lock is taken, by a model that is gone at the end of the statement; with the
    // stations held this would wait.
    QVERIFY(e.modelo()->crearPi(id));
    QSqlDatabase su = e.base.superusuario();
    // The limit is longer than the two statement waits each check below allows, so the lock does
    // not run out during the first of them.
    CandadoPrueba ocupada(e.base.conexion(), e.base.claveSuperusuario(), u"ulmavera.estacion"_s,
                          3 * kEsperaSentenciaMs);
    QCOMPARE(ocupada.error(), QString());
    VigiaClave vigia;
    const QString clave = e.base.claveRoles();
    // Built by hand because Escena::modelo waits for the first read, which cannot finish while the
    // lock is held.
    auto m = std::make_unique<ModeloRaspberry>(e.conexion(e.admin), [clave] { return clave; }, &e.almacen);

    // Back here while the server holds the read at the lock.
    QTRY_COMPARE_WITH_TIMEOUT(sesionesDe(su, e.admin, true), 1, 2 * kEsperaSentenciaMs);
    QCOMPARE(m->property("leyendo"), QVariant(true));
    QVERIFY(m->pis().isEmpty());
    QCOMPARE(m->mensaje(), QString());

    if (!soltarModelo) {
        QSignalSpy cambio(m.get(), &ModeloRaspberry::cambio);
        ocupada.soltar();
        QTRY_VERIFY_WITH_TIMEOUT(!m->lecturaEnCamino(), 2 * kEsperaSentenciaMs);
        QCOMPARE(m->property("leyendo"), QVariant(false));
        // The arrival of the list and the end of the reading state are told in a single signal.
        QCOMPARE(cambio.count(), 1);
        QCOMPARE(m->mensaje(), QString());
        QCOMPARE(entrada(*m, id).value(u"claveEnLlavero"_s).toBool(), true);
        // The read used a connection of its own, which must close once the answer is in; only then
        // is the password copy looked for among the wiped ones.
        QTRY_COMPARE_WITH_TIMEOUT(sesionesDe(su, e.admin, false), 0, 2 * kEsperaSentenciaMs);
        QVERIFY(vigia.borroCeros(clave.size()));
        return;
    }

    // The lock is let go only at the very end, so the session that disappears below cannot have
    // finished its read in the ordinary way.
    m.reset();
    // Gone while the lock still holds: cancelled, not waited for until its
    // bound ended it.
    QTRY_COMPARE_WITH_TIMEOUT(sesionesDe(su, e.admin, false), 0, 2 * kEsperaSentenciaMs);
    QVERIFY(!ocupada.cancelo());
    // Polled, since the wipe need not be done by the time reset returns.
    QTRY_VERIFY_WITH_TIMEOUT(vigia.borroCeros(clave.size()), 2 * kEsperaSentenciaMs);
    ocupada.soltar();
}

// A core application without a GUI is enough: the tests need an event loop for their waits, but no
// window. The moc file is included because the class with Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(PruebaModeloRaspberry)
#include "PruebaModeloRaspberry.moc"
