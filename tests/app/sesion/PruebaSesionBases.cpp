// The base of each section, the icons of the frame, the plant clock and the
// theme, on a real company base.
#include "EntornoSesion.h"

#include "Apariencia.h"
#include "AyudasSesion.h"

#include <QSettings>
#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

QStringList ids(const QVariantList &iconos) { return valoresDe(iconos, u"id"_s); }

}  // namespace

// All tests share the one company base in m_base and the accounts made in initTestCase(), while
// each builds its own EntornoSesion with fresh settings. Whatever a test changes in the shared
// base has to be put back, by the test itself or by cleanup().
class PruebaSesionBases : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void iconos_data();
    void iconos();
    void laboratorioSinBaseLocal();
    void bases_data();
    void bases();
    void eleccionGuardada();
    void relojConHoraPlanta();
    void relojSinHoraPlanta();
    void lecturasAparte_data();
    void lecturasAparte();
    void tema_data();
    void tema();
    void origenDelReloj();

private:
    void entrarCon(EntornoSesion &e, const QString &cuenta, bool local);
    QString departamento(const QString &nombre, const QStringList &iconos);

    BaseDePrueba m_base{u"sesion_bases"_s};
    QString m_admin, m_depto, m_capitan, m_suelto, m_dosIconos, m_sinIconos;
};

// Makes a department: a role without login, its right to connect, its row in departamento and one
// icono_rol row for each icon. An empty icon list leaves a department that exists but shows
// nothing. Returns the role, to be granted to an account.
QString PruebaSesionBases::departamento(const QString &nombre, const QStringList &iconos)
{
    // Roles belong to the whole server, not to one database, so the end of the base's name keeps
    // them apart. Lower case matters because CREATE ROLE folds an unquoted name, while the INSERT
    // below stores it as literal text; the two must match.
    const QString rol = u"depto_"_s + nombre + u'_' + m_base.nombre().right(12).toLower();
    m_base.ejecutar(u"CREATE ROLE %1 NOLOGIN"_s.arg(rol));
    m_base.ejecutar(u"GRANT CONNECT ON DATABASE %1 TO %2"_s.arg(m_base.nombre(), rol));
    m_base.ejecutar(u"INSERT INTO ulmavera.departamento (nombre, rol) VALUES ('%1', '%2')"_s.arg(nombre, rol));
    for (const QString &icono : iconos)
        m_base.ejecutar(u"INSERT INTO ulmavera.icono_rol VALUES ('%1', '%2')"_s.arg(nombre, icono));
    return rol;
}

void PruebaSesionBases::initTestCase()
{
    REQUIERE_BASE(m_base);
    BaseEmpresa empresa(m_base);
    QString error;
    // The base is prepared before departamento() runs, since that writes to the ulmavera tables.
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    m_admin = empresa.crearCuenta(u"adm"_s, {u"ulmavera_administrador"_s});
    m_depto = empresa.crearCuenta(u"dep"_s, {u"depto_produccion"_s});
    m_capitan = empresa.crearCuenta(u"cap"_s, {u"ulmavera_capitan"_s, u"depto_produccion"_s});
    m_suelto = empresa.crearCuenta(u"sue"_s);
    m_dosIconos = empresa.crearCuenta(u"dos"_s, {departamento(u"dos"_s, {u"tablero"_s, u"estructura"_s})});
    m_sinIconos = empresa.crearCuenta(u"nin"_s, {departamento(u"nin"_s, {})});
    // This account is in no department, so it gets the right to connect directly instead of
    // through a department's role.
    m_base.ejecutar(u"GRANT CONNECT ON DATABASE %1 TO %2"_s.arg(m_base.nombre(), m_suelto));
}

void PruebaSesionBases::cleanup()
{
    // Runs after every data row, also a failed one. bases() and eleccionGuardada() set the version
    // to 2 or 3, which would otherwise leak into the next test.
    m_base.ejecutar(u"UPDATE ulmavera.version SET version = 1 WHERE capa = 'base'"_s);
}

// Stores the company connection for the account and logs in. With `local`, the local base also
// takes the account under the same password, so one login can open both. Whether that base exists
// is decided apart, by the table given to EntornoSesion.
void PruebaSesionBases::entrarCon(EntornoSesion &e, const QString &cuenta, bool local)
{
    e.guardarEmpresa(m_base.conexion(), cuenta);
    if (local)
        e.proveedor->aceptar(cuenta, m_base.claveRoles());
    QVERIFY(e.sesion->entrar(cuenta, m_base.claveRoles()));
}

void PruebaSesionBases::iconos_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QStringList>("esperados");
    const QStringList ocho = {u"tablero"_s, u"planta"_s, u"turno"_s, u"captura"_s,
                              u"logistica"_s, u"laboratorio"_s, u"estructura"_s, u"manuales"_s};
    QStringList nueve = ocho;
    // Index 6 lies between "laboratorio" (5) and "estructura". The lists are compared in order, so
    // the place counts as much as the name.
    nueve.insert(6, u"administracion"_s);
    QTest::addRow("administrador") << u"adm"_s << nueve;
    QTest::addRow("solo base local") << u"local"_s << nueve;
    QTest::addRow("departamento con dos") << u"dos"_s << QStringList{u"tablero"_s, u"estructura"_s};
    // An empty department shows no icons, while the next row, an account with no department at
    // all, gets the usual eight.
    QTest::addRow("departamento sin íconos") << u"nin"_s << QStringList();
    QTest::addRow("sin departamento") << u"sue"_s << ocho;
    // The captain's role wins over depto_produccion: only the dashboard icon remains.
    QTest::addRow("capitán en un departamento") << u"cap"_s << QStringList{u"tablero"_s};
}

void PruebaSesionBases::iconos()
{
    QFETCH(QString, cuenta);
    QFETCH(QStringList, esperados);
    ProveedorLocalPrueba::Tabla tabla;
    // With a local base there, the laboratory is available, so "Próximamente" is the one reason
    // left for an icon to be off, as the loop below demands.
    tabla.existe = true;
    EntornoSesion e(tabla);
    // No company connection is stored in this case, so the login rests on the local base alone and
    // hayProduccion() must be false.
    if (cuenta == u"local") {
        e.proveedor->aceptar(u"ana"_s, u"x"_s);
        QVERIFY(e.sesion->entrar(u"ana"_s, u"x"_s));
    } else {
        // The rows use short keys; the real account names are those crearCuenta() returned.
        const QHash<QString, QString> cuentas = {{u"adm"_s, m_admin},     {u"dos"_s, m_dosIconos},
                                                 {u"nin"_s, m_sinIconos}, {u"sue"_s, m_suelto},
                                                 {u"cap"_s, m_capitan}};
        entrarCon(e, cuentas.value(cuenta), true);
    }
    QCOMPARE(e.sesion->hayProduccion(), cuenta != u"local");
    const QVariantList iconos = e.sesion->iconos();
    QCOMPARE(ids(iconos), esperados);
    for (const QVariant &i : iconos) {
        const QVariantMap m = i.toMap();
        QCOMPARE(m.value(u"candado"_s).toBool(), false);
        const bool proximo = m.value(u"nombre"_s).toString().endsWith(u" — Próximamente"_s);
        QCOMPARE(m.value(u"disponible"_s).toBool(), !proximo);
    }
}

void PruebaSesionBases::laboratorioSinBaseLocal()
{
    EntornoSesion e;
    entrarCon(e, m_suelto, false);
    QVERIFY(e.sesion->hayProduccion());
    const QVariantList iconos = e.sesion->iconos();
    const qsizetype i = ids(iconos).indexOf(u"laboratorio"_s);
    // Checked before at(), which must not be given the -1 of a missing icon.
    QVERIFY(i >= 0);
    QCOMPARE(iconos.at(i).toMap().value(u"nombre"_s).toString(), u"Laboratorio — sin base local"_s);
    QVERIFY(!iconos.at(i).toMap().value(u"disponible"_s).toBool());
}

// `ofrecidas` lists each base as id and availability, so "empresa:no" is offered but cannot be
// used. At version 2 the company base is in that state, yet it is still the section's base when
// there is no local one. With both usable and no choice made, dashboards take "empresa" and
// programming takes "local". A captain gets neither, whatever was chosen.
void PruebaSesionBases::bases_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("eleccion");
    QTest::addColumn<QString>("dashboards");
    QTest::addColumn<QString>("programacion");
    QTest::addColumn<QStringList>("ofrecidas");
    QTest::addRow("capitán") << u"cap"_s << 3 << true << u"local"_s << QString() << QString() << QStringList();
    QTest::addRow("versión 2 sin base local")
        << u"dep"_s << 2 << false << QString() << u"empresa"_s << u"empresa"_s << QStringList{u"empresa:no"_s};
    QTest::addRow("elige local sin tenerla")
        << u"dep"_s << 3 << false << u"local"_s << u"empresa"_s << u"empresa"_s << QStringList{u"empresa:sí"_s};
    QTest::addRow("las dos sin elección") << u"dep"_s << 3 << true << QString() << u"empresa"_s << u"local"_s
                                          << QStringList{u"local:sí"_s, u"empresa:sí"_s};
    QTest::addRow("versión 2 con local") << u"dep"_s << 2 << true << u"empresa"_s << u"local"_s << u"local"_s
                                         << QStringList{u"local:sí"_s, u"empresa:no"_s};
}

void PruebaSesionBases::bases()
{
    QFETCH(QString, cuenta);
    QFETCH(int, version);
    QFETCH(bool, local);
    QFETCH(QString, eleccion);
    QFETCH(QString, dashboards);
    QFETCH(QString, programacion);
    QFETCH(QStringList, ofrecidas);
    QVERIFY(m_base.ejecutar(u"UPDATE ulmavera.version SET version = %1 WHERE capa = 'base'"_s.arg(version)));
    ProveedorLocalPrueba::Tabla tabla;
    tabla.existe = local;
    EntornoSesion f(tabla);
    // The choice is written to the file first and the session is then made anew, so it meets the
    // choice as a start of the program would.
    guardarEleccionBase(archivoApariencia(f.ini()), u"dashboards"_s, eleccion);
    guardarEleccionBase(archivoApariencia(f.ini()), u"programacion"_s, eleccion);
    f.rehacer(tabla);
    // The local account is registered in every row, but tabla.existe still says whether there is a
    // local base to enter.
    entrarCon(f, cuenta == u"cap" ? m_capitan : m_depto, true);
    QCOMPARE(f.sesion->baseDashboards(), dashboards);
    QCOMPARE(f.sesion->baseProgramacion(), programacion);
    QStringList vistas;
    for (const QVariant &b : f.sesion->basesDisponibles()) {
        const QVariantMap m = b.toMap();
        vistas.append(m.value(u"id"_s).toString() + (m.value(u"disponible"_s).toBool() ? u":sí"_s : u":no"_s));
        QCOMPARE(m.value(u"motivo"_s).toString(),
                 m.value(u"disponible"_s).toBool() ? QString() : u"Falta actualizar la base"_s);
    }
    QCOMPARE(vistas, ofrecidas);
}

// A choice is written when it changes; the same choice still realigns the
// models and tells the screens, but writes nothing.
void PruebaSesionBases::eleccionGuardada()
{
    QVERIFY(m_base.ejecutar(u"UPDATE ulmavera.version SET version = 3 WHERE capa = 'base'"_s));
    ProveedorLocalPrueba::Tabla tabla;
    tabla.existe = true;
    EntornoSesion e(tabla);
    entrarCon(e, m_depto, true);
    QSignalSpy bases(e.sesion.get(), &Sesion::basesChanged);
    e.sesion->elegirBaseDashboards(u"local"_s);
    QCOMPARE(leerEleccionBase(archivoApariencia(e.ini()), u"dashboards"_s), u"local"_s);
    QCOMPARE(e.sesion->baseDashboards(), u"local"_s);
    // With the file gone, any write would bring it back, so its absence after the repeated choice
    // shows that only the signal was sent.
    QFile::remove(archivoApariencia(e.ini()));
    bases.clear();
    e.sesion->elegirBaseDashboards(u"local"_s);
    QCOMPARE(bases.size(), 1);
    QVERIFY(!QFile::exists(archivoApariencia(e.ini())));
    QVERIFY(m_base.ejecutar(u"UPDATE ulmavera.version SET version = 2 WHERE capa = 'base'"_s));
    EntornoSesion v2(tabla);
    entrarCon(v2, m_depto, true);
    bases.clear();
    // At version 2 the company base cannot be used, so choosing it leaves no stored choice.
    v2.sesion->elegirBaseDashboards(u"empresa"_s);
    QVERIFY(leerEleccionBase(archivoApariencia(v2.ini()), u"dashboards"_s).isEmpty());
    // "servidor" is no choice.
    guardarEleccionBase(archivoApariencia(v2.ini()), u"dashboards"_s, u"servidor"_s);
    QVERIFY(leerEleccionBase(archivoApariencia(v2.ini()), u"dashboards"_s).isEmpty());
}

void PruebaSesionBases::relojConHoraPlanta()
{
    // Written before the login so that the session finds it. The upsert also works if the key is
    // already there.
    QVERIFY(m_base.ejecutar(u"INSERT INTO scada.ajuste VALUES ('hora_fija', '2031-05-06 07:08:09') "
                            "ON CONFLICT (clave) DO UPDATE SET valor = EXCLUDED.valor"_s));
    EntornoSesion e;
    entrarCon(e, m_depto, false);
    // The hour is read on another thread, so its arrival is waited for. Only then may the row be
    // deleted, which keeps it out of later tests.
    QTRY_VERIFY(!e.sesion->reloj()->sinBase());
    m_base.ejecutar(u"DELETE FROM scada.ajuste WHERE clave = 'hora_fija'"_s);
    const QDateTime ahora = e.sesion->reloj()->ahora();
    // The clock may have run on since the reading, hence a margin of a minute instead of equality.
    QVERIFY(qAbs(ahora.secsTo(QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9)))) < 60);
    e.sesion->salir();
    QVERIFY(e.sesion->reloj()->sinBase());
}

void PruebaSesionBases::relojSinHoraPlanta()
{
    // A base of its own, prepared without the plant that m_base has: the login succeeds and
    // hayProduccion() is true, but the clock has no plant hour and follows the PC's.
    BaseDePrueba limpia(u"sesion_reloj"_s);
    REQUIERE_BASE(limpia);
    BaseEmpresa empresa(limpia);
    QString error;
    QVERIFY2(empresa.prepararBaseLimpia(&error), qPrintable(error));
    const QString cuenta = empresa.crearCuenta(u"dep"_s, {u"depto_produccion"_s});
    EntornoSesion e;
    e.guardarEmpresa(limpia.conexion(), cuenta);
    QVERIFY(e.sesion->entrar(cuenta, limpia.claveRoles()));
    QVERIFY(e.sesion->hayProduccion());
    QVERIFY(e.sesion->reloj()->sinBase());
    QVERIFY(qAbs(e.sesion->reloj()->ahora().secsTo(QDateTime::currentDateTime())) < 5);
}

// The plant's hour and the shifts' check are read on threads of their own: a
// company base slow to answer (here its settings table held by another
// session) never holds the window's thread, and the answer arrives once the
// server gives it.
void PruebaSesionBases::lecturasAparte_data()
{
    QTest::addColumn<QString>("lectura");
    QTest::addRow("hora de la planta") << u"hora"_s;
    QTest::addRow("turnos revisados") << u"turnos"_s;
}

void PruebaSesionBases::lecturasAparte()
{
    QFETCH(QString, lectura);
    const bool hora = lectura == u"hora";
    QVERIFY(m_base.ejecutar(u"INSERT INTO scada.ajuste VALUES ('hora_fija', '2031-05-06 07:08:09'), "
                            "('turnos_revisados', 'true') ON CONFLICT (clave) DO UPDATE SET valor = EXCLUDED.valor"_s));
    EntornoSesion e;
    // The plant's settings table is for the captains to read.
    entrarCon(e, hora ? m_depto : m_capitan, false);
    QTRY_VERIFY(!e.sesion->reloj()->sinBase());
    QVERIFY(!e.sesion->turnosDeEjemplo());
    // Both values change after the first reading and before the lock, so 2032 or the example
    // shifts can only show up through a new reading.
    QVERIFY(m_base.ejecutar(u"UPDATE scada.ajuste SET valor = '2032-01-02 03:04:05' WHERE clave = 'hora_fija'; "
                            "UPDATE scada.ajuste SET valor = 'false' WHERE clave = 'turnos_revisados'"_s));

    // `tomada` says the lock is held, `soltar` asks for its release, and `soltada` says the other
    // thread is done, also when it never got the lock. They are declared before the jthread, so
    // they outlive it on an early return.
    std::atomic<bool> tomada = false, soltar = false, soltada = false;
    const ConexionBd datos = m_base.conexion();
    const QString clave = m_base.claveSuperusuario();
    std::jthread otra([&] {
        {
            QString error;
            // A Qt SQL connection may only be used in the thread that made it, so this thread
            // opens its own. The inner block ends its use before `soltada` is set.
            const ConexionPasajera conexion(u"lectura_otra"_s);
            if (datos.abrir(conexion.nombre(), &error, clave)) {
                QSqlQuery q(QSqlDatabase::database(conexion.nombre(), false));
                // ACCESS EXCLUSIVE makes even a plain SELECT wait. The lock lasts as long as its
                // transaction, hence the BEGIN.
                tomada = q.exec(u"BEGIN"_s) && q.exec(u"LOCK TABLE scada.ajuste IN ACCESS EXCLUSIVE MODE"_s);
                // If the call under test held the main thread, `soltar` would never be set. After
                // 5 seconds the lock goes anyway, the call returns and finds `soltada` true, so
                // the test fails instead of hanging.
                const QDeadlineTimer plazo(5000);
                while (tomada && !soltar && !plazo.hasExpired())
                    QThread::msleep(5);
                q.exec(u"ROLLBACK"_s);
            }
        }
        soltada = true;
    });
    QTRY_VERIFY(tomada || soltada);
    QVERIFY(tomada);
    if (hora)
        e.sesion->sincronizarHora();
    else
        e.sesion->revisarTurnos();
    // Taken before asking for the release: false means the call came back while the table was
    // still locked. Read after `soltar`, it would prove nothing.
    const bool soltadaAlVolver = soltada;
    soltar = true;
    otra.join();
    QVERIFY(!soltadaAlVolver);
    if (hora)
        QTRY_VERIFY(qAbs(e.sesion->reloj()->ahora().secsTo(QDateTime(QDate(2032, 1, 2), QTime(3, 4, 5)))) < 60);
    else
        QTRY_VERIFY(e.sesion->turnosDeEjemplo());
    // Removes both keys so that no later session on this base reads a fixed hour.
    QVERIFY(m_base.ejecutar(u"DELETE FROM scada.ajuste WHERE clave IN ('hora_fija', 'turnos_revisados')"_s));
}

void PruebaSesionBases::tema_data()
{
    QTest::addColumn<QString>("tema");
    QTest::addColumn<QString>("queda");
    QTest::addRow("gris") << u"gris"_s << u"gris"_s;
    QTest::addRow("vainilla") << u"vainilla"_s << u"vainilla"_s;
    // Theme names are matched exactly: "claro" is unknown and "Gris" differs in case, so both
    // leave the default "negro".
    QTest::addRow("claro no es un nombre") << u"claro"_s << u"negro"_s;
    QTest::addRow("mayúscula") << u"Gris"_s << u"negro"_s;
}

void PruebaSesionBases::tema()
{
    QFETCH(QString, tema);
    QFETCH(QString, queda);
    EntornoSesion e;
    QCOMPARE(e.sesion->tema(), u"negro"_s);
    QSignalSpy cambio(e.sesion.get(), &Sesion::temaChanged);
    e.sesion->setTema(tema);
    QCOMPARE(e.sesion->tema(), queda);
    // A refused name changes nothing and sends no signal; an accepted one sends exactly one.
    QCOMPARE(cambio.size(), queda == u"negro" ? 0 : 1);
    QCOMPARE(leerTema(archivoApariencia(e.ini())), queda);
    // The next session starts with it.
    Sesion otra(nullptr, e.ini(), nullptr);
    QCOMPARE(otra.tema(), queda);
}

void PruebaSesionBases::origenDelReloj()
{
    EntornoSesion e;
    // Upper case is not accepted, so the stored origin stays at "base". The exact "pc" is both
    // saved and taken up by the running clock.
    e.sesion->configurarHora(u"PC"_s);
    QCOMPARE(horaGuardada(e.ini()), u"base"_s);
    e.sesion->configurarHora(u"pc"_s);
    QCOMPARE(horaGuardada(e.ini()), u"pc"_s);
    QCOMPARE(e.sesion->reloj()->origen(), u"pc"_s);
}

QTEST_MAIN(PruebaSesionBases)
#include "PruebaSesionBases.moc"
