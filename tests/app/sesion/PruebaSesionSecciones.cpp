// The section models the session makes, moves and releases; the TV board
// folders; the example shifts; the password hooks of Estructura and
// Administración.
#include "EntornoSesion.h"

#include "CandadoPrueba.h"
#include "CarpetasDePrueba.h"
#include "CopiaLocal.h"
#include "HiloSuelto.h"
#include "ProxyDetenible.h"
#include "guardasSql.h"
#include "dashboards/ModeloTablero.h"
#include "estructura/ModeloEstructura.h"
#include "laboratorio/ControlPractica.h"
#include "manuales/ModeloManuales.h"
#include "tablero/FotoProvider.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSettings>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

QStringList claves(const QVariantList &carpetas) { return valoresDe(carpetas, u"clave"_s); }

void borrarPendientes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

class PruebaSesionSecciones : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void ciclo();
    void claveBorradaConModeloVivo();
    void antesDeEntrarNada();
    void capitanSoloTablero();
    void carpetas();
    void carpetasSinConexion();
    void carpetasConCatalogoFallido();
    void copiaConLaHoraDeLectura();
    void copiaPorServidorYCuenta_data();
    void copiaPorServidorYCuenta();
    void revisarTurnos_data();
    void revisarTurnos();
    void ganchos_data();
    void ganchos();
    void carpetaOtra();
    void lectorConErrorDeConsulta();
    void cerrarCarpetaCancelaLectura();
    void salidaConLecturaAtascada();
    void redLocalPideReconectar();
    void textosDeDashboards_data();
    void textosDeDashboards();

private:
    void entrarCon(EntornoSesion &e, const QString &cuenta, bool local);
    // The captain's board open, its folders read twice (the second after a
    // copy was kept): what it shows then.
    void tableroDelCapitan(EntornoSesion &e, QVariantList *carpetas);

    BaseDePrueba m_base{u"sesion_secciones"_s};
    QString m_admin, m_depto, m_capitan;
    qint64 m_idOtra = 0;
};

void PruebaSesionSecciones::initTestCase()
{
    REQUIERE_BASE(m_base);
    BaseEmpresa empresa(m_base);
    QString error;
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    m_admin = empresa.crearCuenta(u"adm"_s, {u"ulmavera_administrador"_s});
    m_depto = empresa.crearCuenta(u"dep"_s, {u"depto_produccion"_s});
    m_capitan = empresa.crearCuenta(u"cap"_s, {u"ulmavera_capitan"_s});
    m_idOtra = sembrarCarpetas(m_base);
    QVERIFY(m_idOtra > 0);
}

void PruebaSesionSecciones::tableroDelCapitan(EntornoSesion &e, QVariantList *carpetas)
{
    entrarCon(e, m_capitan, false);
    e.sesion->abrir(u"tablero.tarjetas"_s);
    QTRY_COMPARE(e.sesion->carpetasTablero().size(), 4);
    refrescarCarpetas(*e.sesion);
    *carpetas = e.sesion->carpetasTablero();
}

void PruebaSesionSecciones::entrarCon(EntornoSesion &e, const QString &cuenta, bool local)
{
    e.guardarEmpresa(m_base.conexion(), cuenta);
    if (local)
        e.proveedor->aceptar(cuenta, m_base.claveRoles());
    QVERIFY(e.sesion->entrar(cuenta, m_base.claveRoles()));
}

// Every section made once, released with deleteLater, and nothing left of the
// passwords after the logout.
void PruebaSesionSecciones::ciclo()
{
    ProveedorLocalPrueba::Tabla tabla;
    tabla.existe = true;
    EntornoSesion e(tabla);
    e.proveedor->aceptar(u"ana"_s, u"clave-ana"_s);
    QVERIFY(e.sesion->entrar(u"ana"_s, u"clave-ana"_s));
    QVERIFY(e.sesion->hayLocal());
    QSignalSpy abiertos(e.sesion.get(), &Sesion::abiertosChanged);
    for (const QString &id : {u"tablero"_s, u"logistica"_s, u"manuales"_s, u"laboratorio"_s, u"estructura"_s,
                              u"administracion"_s})
        e.sesion->abrir(id);
    e.sesion->abrirHoja(u"scada.trabajador"_s);
    QList<QPointer<QObject>> hechos = {e.sesion->vistaTablero(), e.sesion->editorTablero(), e.sesion->manuales(),
                                       e.sesion->simulacion(),   e.sesion->practica(),      e.sesion->estructura(),
                                       e.sesion->editor(),       e.sesion->cuentas(),       e.sesion->permisos(),
                                       e.sesion->raspberry(),    e.sesion->personas(),      e.sesion->hoja()};
    for (const QPointer<QObject> &o : hechos)
        QVERIFY(o);
    QVERIFY(e.sesion->editorTableroLocal());
    QCOMPARE(e.sesion->baseManuales(), u"local"_s);
    // A second time: the same objects.
    e.sesion->abrir(u"logistica"_s);
    e.sesion->abrir(u"laboratorio"_s);
    e.sesion->abrir(u"administracion"_s);
    QCOMPARE(e.sesion->editorTablero(), hechos.at(1).data());
    QCOMPARE(e.sesion->simulacion(), hechos.at(3).data());
    QCOMPARE(e.sesion->cuentas(), hechos.at(7).data());

    abiertos.clear();
    e.sesion->salir();
    QCOMPARE(abiertos.size(), 1);
    QVERIFY(!e.sesion->vistaTablero() && !e.sesion->editorTablero() && !e.sesion->manuales());
    QVERIFY(!e.sesion->simulacion() && !e.sesion->practica() && !e.sesion->estructura() && !e.sesion->editor());
    QVERIFY(!e.sesion->cuentas() && !e.sesion->permisos() && !e.sesion->raspberry() && !e.sesion->personas());
    QVERIFY(!e.sesion->hoja());
    QVERIFY(e.sesion->contrasenasVacias());
    QVERIFY(e.sesion->avisos().isEmpty());
    QVERIFY(e.proveedor->llamadas.contains(u"apagar"_s));
    for (const QPointer<QObject> &o : hechos)
        QVERIFY(o);  // deleted later, after the screens saw the null properties
    borrarPendientes();
    for (const QPointer<QObject> &o : hechos)
        QVERIFY(!o);
    QSignalSpy autenticado(e.sesion.get(), &Sesion::autenticadoChanged);
    e.sesion->salir();
    QCOMPARE(autenticado.size(), 0);
}

// A model let go holds the company password it was handed (a read's
// connection keeps it until the model is deleted, turns later): the logout
// wipes those very characters, not only the session's own copy.
void PruebaSesionSecciones::claveBorradaConModeloVivo()
{
    EntornoSesion e;
    entrarCon(e, m_depto, false);
    QCOMPARE(e.sesion->conexionEmpresa(), 1);
    e.sesion->abrir(u"estructura"_s);
    QPointer<ModeloEstructura> estructura = e.sesion->estructura();
    QVERIFY(estructura && estructura->proveedorContrasena);
    const QString compartida = estructura->proveedorContrasena();
    QCOMPARE(compartida, m_base.claveRoles());
    e.sesion->salir();
    QVERIFY(estructura);
    QCOMPARE(compartida, QString(m_base.claveRoles().size(), QChar(0)));
    borrarPendientes();
}

void PruebaSesionSecciones::antesDeEntrarNada()
{
    EntornoSesion e;
    QSignalSpy abiertos(e.sesion.get(), &Sesion::abiertosChanged);
    for (const QString &id : {u"tablero"_s, u"tablero.tarjetas"_s, u"estructura"_s, u"laboratorio"_s})
        e.sesion->abrir(id);
    e.sesion->abrirHoja(u"scada.turno"_s);
    QCOMPARE(abiertos.size(), 0);
    QVERIFY(!e.sesion->proveedorFotos());
}

void PruebaSesionSecciones::capitanSoloTablero()
{
    EntornoSesion e;
    entrarCon(e, m_capitan, false);
    QVERIFY(e.sesion->esCapitan());
    e.sesion->abrir(u"logistica.asignaciones"_s);
    e.sesion->abrir(u"estructura"_s);
    e.sesion->abrirHoja(u"scada.turno"_s);
    QVERIFY(!e.sesion->lienzo() && !e.sesion->estructura() && !e.sesion->hoja());
    e.sesion->abrir(u"tablero"_s);
    QVERIFY(e.sesion->proveedorFotos());
    QVERIFY(!e.sesion->vistaTablero());
    QVERIFY(e.sesion->capitan());
    FotoProvider *fotos = e.sesion->proveedorFotos();
    e.sesion->abrir(u"tablero.tarjetas"_s);
    QCOMPARE(e.sesion->proveedorFotos(), fotos);
}

void PruebaSesionSecciones::carpetas()
{
    EntornoSesion e;
    entrarCon(e, m_capitan, false);
    e.sesion->abrir(u"tablero.tarjetas"_s);
    const QStringList esperadas = {u"actual"_s, u"turno:A"_s, u"turno:B"_s, u"otra:%1"_s.arg(m_idOtra)};
    QTRY_COMPARE(claves(e.sesion->carpetasTablero()), esperadas);
    QVERIFY(e.sesion->carpetasAviso().isEmpty());
    const QVariantMap turnoB = e.sesion->carpetasTablero().at(2).toMap();
    QCOMPARE(turnoB.value(u"nombre"_s).toString(), u"Turno B"_s);
    QCOMPARE(turnoB.value(u"programacion"_s).toString(), u"Plan B"_s);
    QSignalSpy cambio(e.sesion.get(), &Sesion::carpetasTableroChanged);
    refrescarCarpetas(*e.sesion);
    QCOMPARE(cambio.size(), 0);

    // Opening a shift folder starts its reader; closing waits a bounded time.
    e.sesion->abrirCarpetaTablero(u"turno:A"_s);
    QVERIFY(e.sesion->tablero());
    QVERIFY(e.sesion->trabajadorTablero());
    QCOMPARE(e.sesion->carpetaTablero(), u"turno:A"_s);
    QCOMPARE(e.sesion->tablero()->carpeta(), u"Turno A"_s);
    e.sesion->abrirCarpetaTablero(u"no-existe"_s);
    QCOMPARE(e.sesion->carpetaTablero(), u"turno:A"_s);
    e.sesion->cerrarCarpetaTablero();
    QVERIFY(!e.sesion->tablero() && !e.sesion->trabajadorTablero());
    QSignalSpy carpeta(e.sesion.get(), &Sesion::carpetaTableroChanged);
    e.sesion->cerrarCarpetaTablero();
    QCOMPARE(carpeta.size(), 0);
}

void PruebaSesionSecciones::carpetaOtra()
{
    EntornoSesion e;
    entrarCon(e, m_capitan, false);
    e.sesion->abrir(u"tablero.tarjetas"_s);
    QTRY_COMPARE(e.sesion->carpetasTablero().size(), 4);
    e.sesion->abrirCarpetaTablero(u"otra:%1"_s.arg(m_idOtra));
    QVERIFY(e.sesion->otra());
    QCOMPARE(e.sesion->otra()->carpeta(), u"Pizarra"_s);
    QVERIFY(!e.sesion->tablero());
}

namespace {

// A plant of its own whose current shift comes from `turnoActual`, the body
// of an SQL function, and a captain's account on it.
struct PlantaPropia
{
    BaseDePrueba base{u"sesion_lector"_s};
    QString capitan;

    bool preparar(const QString &turnoActual)
    {
        BaseEmpresa empresa(base);
        if (!base.valida() || !empresa.prepararPlanta())
            return false;
        capitan = empresa.crearCuenta(u"cap"_s, {u"ulmavera_capitan"_s});
        return !capitan.isEmpty()
            && base.ejecutar(u"INSERT INTO scada.turno VALUES ('A', '06:00', '14:00');"
                             "INSERT INTO scada.planeacion (nombre, tipo, turno, en_produccion) "
                             "VALUES ('Plan A', 'turno', 'A', true);"
                             "CREATE OR REPLACE FUNCTION scada.turno_actual() RETURNS text "
                             "LANGUAGE plpgsql STABLE AS $f$ BEGIN %1; END $f$"_s.arg(turnoActual));
    }
};

}  // namespace

// A statement of the board that fails with a text about authentication, but
// not with an authentication SQLSTATE, is a failed read: the company stays.
void PruebaSesionSecciones::lectorConErrorDeConsulta()
{
    PlantaPropia planta;
    QVERIFY(planta.preparar(u"RAISE EXCEPTION 'password authentication failed for user \"x\" (28P01)'"_s));
    EntornoSesion e;
    e.guardarEmpresa(planta.base.conexion(), planta.capitan);
    QVERIFY(e.sesion->entrar(planta.capitan, planta.base.claveRoles()));
    e.sesion->abrir(u"tablero.tarjetas"_s);
    e.sesion->abrirCarpetaTablero(u"actual"_s);
    QVERIFY(e.sesion->tablero());
    QTRY_VERIFY(!e.sesion->tablero()->baseConectada());
    QCoreApplication::processEvents();
    QVERIFY(e.sesion->hayProduccion());
    QVERIFY(e.sesion->tablero());
    e.sesion->cerrarCarpetaTablero();
}

// Closing a folder while its reader waits on a long statement cancels the
// statement and waits for the thread, which never outlives the photos.
void PruebaSesionSecciones::cerrarCarpetaCancelaLectura()
{
    PlantaPropia planta;
    // The shift is slow only once the folder list has been read.
    QVERIFY(planta.preparar(u"IF EXISTS (SELECT 1 FROM scada.ajuste WHERE clave = 'lento') THEN "
                            "PERFORM pg_sleep(20); END IF; RETURN 'A'"_s));
    EntornoSesion e;
    e.guardarEmpresa(planta.base.conexion(), planta.capitan);
    QVERIFY(e.sesion->entrar(planta.capitan, planta.base.claveRoles()));
    e.sesion->abrir(u"tablero.tarjetas"_s);
    QVERIFY(planta.base.ejecutar(u"INSERT INTO scada.ajuste VALUES ('lento', 'si')"_s));
    e.sesion->abrirCarpetaTablero(u"actual"_s);
    QVERIFY(e.sesion->trabajadorTablero());
    const QString durmiendo = u"SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                              "AND wait_event = 'PgSleep'"_s;
    QTRY_VERIFY_WITH_TIMEOUT(BaseEmpresa::consultar(planta.base.superusuario(), durmiendo).valor.toInt() > 0, 30000);
    QElapsedTimer reloj;
    reloj.start();
    e.sesion->cerrarCarpetaTablero();
    QVERIFY2(reloj.elapsed() < 5000, qPrintable(QString::number(reloj.elapsed())));
    QVERIFY(!e.sesion->trabajadorTablero());
    QVERIFY(planta.base.ejecutar(u"DELETE FROM scada.ajuste WHERE clave = 'lento'"_s));
    QTRY_COMPARE(BaseEmpresa::consultar(planta.base.superusuario(), durmiendo).valor.toInt(), 0);
}

// The shift board's reader waits on a link that stopped forwarding (no
// error of the server ever comes): the logout returns all the same, and
// leaves the thread to end when the link does. Before, it waited for the
// reader's thread without a deadline.
void PruebaSesionSecciones::salidaConLecturaAtascada()
{
    BaseDePrueba base{u"sesion_atascada"_s};
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    // The demo plant: the board's reads find what they read, and its reader
    // keeps its connection between them.
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    QVERIFY2(empresa.cargarDemo(&error), qPrintable(error));
    const QString cuenta = empresa.crearAdministrador(u"adm"_s);
    QVERIFY(!cuenta.isEmpty());
    const ConexionBd servidor = base.conexion();
    ProxyDetenible enlace(servidor.host, servidor.puerto);
    QVERIFY(enlace.puerto() > 0);
    EntornoSesion e;
    {
        // The board reads every half second.
        QSettings ajustes(e.ini(), QSettings::IniFormat);
        ajustes.setValue(u"tablero/lectura_ms"_s, 500);
    }
    e.guardarEmpresa(enlace.por(servidor), cuenta);
    QVERIFY(e.sesion->entrar(cuenta, base.claveRoles()));
    e.sesion->abrir(u"tablero.tarjetas"_s);
    QTRY_VERIFY(!e.sesion->carpetasTablero().isEmpty());
    e.sesion->abrirCarpetaTablero(u"actual"_s);
    QVERIFY(e.sesion->trabajadorTablero());
    // The board's reader has read once, on its own connection.
    QTRY_VERIFY_WITH_TIMEOUT(BaseEmpresa::consultar(base.superusuario(),
                                                    u"SELECT count(*) FROM pg_stat_activity WHERE usename = ? "
                                                    "AND application_name ~ '^tablero_[0-9]+$' AND query <> ''"_s,
                                                    {cuenta})
                                     .valor.toInt()
                                 > 0,
                             120000);
    enlace.detener();
    // The next reads wait in the relay for answers that never come.
    QTRY_VERIFY_WITH_TIMEOUT(enlace.retenidos() > 0, 30000);

    // A logout that does not return ends this program with the reason
    // instead of hanging it.
    std::mutex candado;
    std::condition_variable vuelta;
    bool volvio = false;
    std::thread vigia([&] {
        std::unique_lock lock(candado);
        if (!vuelta.wait_for(lock, std::chrono::milliseconds(kEsperaSentenciaMs), [&] { return volvio; }))
            qFatal("la salida de la sesión no volvió con una lectura atascada");
    });
    e.sesion->salir();
    {
        const std::lock_guard lock(candado);
        volvio = true;
    }
    vuelta.notify_one();
    vigia.join();
    QVERIFY(!e.sesion->autenticado());
    QVERIFY(!e.sesion->trabajadorTablero());
    QVERIFY(enlace.retenidos() > 0);
    // The link resets: the thread let go ends, and goes.
    enlace.cortar();
    QVERIFY(esperarHilosSueltos(QDeadlineTimer(30000)));
}

// A company that cannot be reached shows the last copy; with no copy, the
// current shift alone and why.
void PruebaSesionSecciones::carpetasSinConexion()
{
    EntornoSesion e;
    entrarCon(e, m_capitan, false);
    e.sesion->abrir(u"tablero.tarjetas"_s);
    QTRY_COMPARE(e.sesion->carpetasTablero().size(), 4);
    // The same server, now unreachable.
    ConexionBd muerta = m_base.conexion();
    const ConexionBd viva = muerta;
    muerta.puerto = 1;
    e.guardarEmpresa(muerta, m_capitan);
    const QString copia = claveCopia(u"tablero"_s, viva.host, viva.puerto, viva.base);
    QVERIFY(QFile::copy(rutaCopia(copia), rutaCopia(claveCopia(u"tablero"_s, muerta.host, 1, muerta.base))));
    refrescarCarpetas(*e.sesion);
    QTRY_COMPARE(e.sesion->carpetasTablero().size(), 4);
    EntornoSesion otra;
    otra.guardarEmpresa(muerta, m_capitan);
    QFile::remove(rutaCopia(claveCopia(u"tablero"_s, muerta.host, 1, muerta.base)));
    otra.proveedor->aceptar(u"ana"_s, u"x"_s);
    ProveedorLocalPrueba::Tabla tabla;
    tabla.existe = true;
    otra.rehacer(tabla);
    otra.proveedor->aceptar(u"ana"_s, u"x"_s);
    QVERIFY(otra.sesion->entrar(u"ana"_s, u"x"_s));
    otra.sesion->abrir(u"tablero.tarjetas"_s);
    QCOMPARE(claves(otra.sesion->carpetasTablero()), QStringList{u"actual"_s});
    QCOMPARE(otra.sesion->carpetasAviso(), u"Conéctate a la empresa en Ajustes"_s);
    // With a copy of the unreachable server, its folders and the copy's time.
    QVERIFY(QFile::copy(rutaCopia(copia), rutaCopia(claveCopia(u"tablero"_s, muerta.host, 1, muerta.base))));
    refrescarCarpetas(*otra.sesion);
    QCOMPARE(otra.sesion->carpetasTablero().size(), 4);
    QVERIFY(otra.sesion->carpetasAviso().startsWith(u"Sin conexión a la base · última copia de las "_s));
}

// The question whether the plans are there fails (here the captain may no
// longer call to_regclass): that is no base without plans. The board keeps
// its folders and says it shows the last copy, instead of the current shift
// alone, after the refusal's own cause: the base is there.
void PruebaSesionSecciones::carpetasConCatalogoFallido()
{
    EntornoSesion e;
    QVariantList antes;
    tableroDelCapitan(e, &antes);
    if (QTest::currentTestFailed())
        return;
    const QString funcion = u"FUNCTION pg_catalog.to_regclass(text)"_s;
    QVERIFY(m_base.ejecutar(u"REVOKE EXECUTE ON %1 FROM PUBLIC"_s.arg(funcion)));
    const auto devolver = qScopeGuard([&] { m_base.ejecutar(u"GRANT EXECUTE ON %1 TO PUBLIC"_s.arg(funcion)); });
    refrescarCarpetas(*e.sesion);
    QVERIFY2(e.sesion->carpetasAviso().startsWith(textoSinDerechoLeer() + u" · última copia de las "_s),
             qPrintable(e.sesion->carpetasAviso()));
    QCOMPARE(e.sesion->carpetasTablero(), antes);
}

// A read that finds the same folders does not rewrite the copy but moves its
// time: the offline notice then tells the last read, not the last change.
void PruebaSesionSecciones::copiaConLaHoraDeLectura()
{
    EntornoSesion e;
    entrarCon(e, m_capitan, false);
    e.sesion->abrir(u"tablero.tarjetas"_s);
    QTRY_COMPARE(e.sesion->carpetasTablero().size(), 4);
    const ConexionBd bd = m_base.conexion();
    const QString nombre = claveCopia(u"tablero"_s, bd.host, bd.puerto, bd.base);
    // The same content in another layout than the program writes: a rewrite would show.
    const QJsonObject copia = leerCopia(nombre, nullptr);
    QCOMPARE(copia.value(u"carpetas"_s).toArray().size(), 4);
    const QByteArray sangrada = QJsonDocument(copia).toJson(QJsonDocument::Indented);
    {
        QFile f(rutaCopia(nombre));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(sangrada);
        QVERIFY(f.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5)), QFileDevice::FileModificationTime));
    }
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-2);
    refrescarCarpetas(*e.sesion);
    QFile f(rutaCopia(nombre));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), sangrada);
    QDateTime hora;
    leerCopia(nombre, &hora);
    QVERIFY2(hora >= antes, qPrintable(hora.toString(Qt::ISODate)));
}

// Another server or another account writes its copy afresh, even when its
// folders equal the last ones written: an older copy of that server must not
// pass for a fresh read.
void PruebaSesionSecciones::copiaPorServidorYCuenta_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("otraCuenta");
    QTest::addRow("otro servidor") << u"localhost"_s << false;
    QTest::addRow("otra cuenta") << m_base.conexion().host << true;
}

void PruebaSesionSecciones::copiaPorServidorYCuenta()
{
    QFETCH(QString, host);
    QFETCH(bool, otraCuenta);
    EntornoSesion e;
    entrarCon(e, m_capitan, false);
    e.sesion->abrir(u"tablero.tarjetas"_s);
    QTRY_COMPARE(e.sesion->carpetasTablero().size(), 4);
    const ConexionBd bd = m_base.conexion();
    const QString nombre = claveCopia(u"tablero"_s, host, bd.puerto, bd.base);
    QVERIFY(guardarCopia(nombre, QJsonObject{{u"carpetas"_s, QJsonArray()}}));
    const QString cuenta = otraCuenta ? m_admin : m_capitan;
    QVERIFY2(e.sesion->conectarEmpresa(host, bd.puerto, bd.base, cuenta, m_base.claveRoles(), u"preferir"_s),
             qPrintable(e.sesion->errorEmpresa()));
    QTRY_COMPARE(e.sesion->carpetasTablero().size(), 4);
    QTRY_COMPARE(leerCopia(nombre, nullptr).value(u"carpetas"_s).toArray().size(), 4);
}

void PruebaSesionSecciones::revisarTurnos_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("ejemplo");
    QTest::addRow("revisados") << u"true"_s << false;
    QTest::addRow("TRUE no cuenta") << u"TRUE"_s << true;
    QTest::addRow("1 no cuenta") << u"1"_s << true;
    QTest::addRow("sin fila") << QString() << false;
}

void PruebaSesionSecciones::revisarTurnos()
{
    QFETCH(QString, valor);
    QFETCH(bool, ejemplo);
    m_base.ejecutar(u"DELETE FROM scada.ajuste WHERE clave = 'turnos_revisados'"_s);
    if (!valor.isEmpty())
        QVERIFY(m_base.ejecutar(u"INSERT INTO scada.ajuste VALUES ('turnos_revisados', '%1')"_s.arg(valor)));
    EntornoSesion e;
    entrarCon(e, m_capitan, false);
    QSignalSpy cambio(e.sesion.get(), &Sesion::turnosDeEjemploChanged);
    e.sesion->revisarTurnos();
    QTRY_COMPARE(e.sesion->turnosDeEjemplo(), ejemplo);
    QCOMPARE(cambio.size(), ejemplo ? 1 : 0);
    // Held elsewhere, then the question itself refused: the warning stays as
    // it was, unread is not reviewed.
    QSignalSpy leida(e.sesion.get(), &Sesion::turnosLeidos);
    {
        CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), u"scada.ajuste"_s, 3 * kEsperaSentenciaMs);
        QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
        e.sesion->revisarTurnos();
        QVERIFY(leida.wait(3 * kEsperaSentenciaMs));
        QVERIFY(!candado.cancelo());
    }
    QCOMPARE(e.sesion->turnosDeEjemplo(), ejemplo);
    const QString funcion = u"FUNCTION pg_catalog.to_regclass(text)"_s;
    QVERIFY(m_base.ejecutar(u"REVOKE EXECUTE ON %1 FROM PUBLIC"_s.arg(funcion)));
    const auto devolver = qScopeGuard([&] { m_base.ejecutar(u"GRANT EXECUTE ON %1 TO PUBLIC"_s.arg(funcion)); });
    e.sesion->revisarTurnos();
    QVERIFY(leida.wait(3 * kEsperaSentenciaMs));
    QCOMPARE(e.sesion->turnosDeEjemplo(), ejemplo);
    QCOMPARE(cambio.size(), ejemplo ? 1 : 0);
}

// Which password hook each model of Estructura and Administración receives.
void PruebaSesionSecciones::ganchos_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("baseE");
    QTest::addColumn<QString>("editor");   // the one hook set: local, admin, depto
    QTest::addColumn<bool>("hojaLocal");
    QTest::addColumn<bool>("cambiaEstructura");
    QTest::addColumn<bool>("hayAd");
    QTest::addRow("local, departamento conectado") << u"dep"_s << u"local"_s << u"local"_s << true << true << false;
    QTest::addRow("administrador") << u"adm"_s << u"produccion"_s << u"admin"_s << false << true << true;
    QTest::addRow("departamento") << u"dep"_s << u"produccion"_s << u"depto"_s << false << false << false;
}

void PruebaSesionSecciones::ganchos()
{
    QFETCH(QString, cuenta);
    QFETCH(QString, baseE);
    QFETCH(QString, editor);
    QFETCH(bool, hojaLocal);
    QFETCH(bool, cambiaEstructura);
    QFETCH(bool, hayAd);
    ProveedorLocalPrueba::Tabla tabla;
    tabla.existe = true;
    EntornoSesion e(tabla);
    entrarCon(e, cuenta == u"adm" ? m_admin : m_depto, true);
    e.sesion->elegirBaseE(baseE);
    QCOMPARE(e.sesion->baseE(), baseE);
    e.sesion->abrir(u"estructura"_s);
    e.sesion->abrir(u"administracion"_s);
    e.sesion->abrirHoja(u"scada.turno"_s);
    EditorEstructura *ed = e.sesion->editor();
    QVERIFY(ed);
    QCOMPARE(bool(ed->contrasenaLocal), editor == u"local");
    QCOMPARE(bool(ed->contrasenaAdmin), editor == u"admin");
    QCOMPARE(bool(ed->contrasenaDepartamento), editor == u"depto");
    QCOMPARE(e.sesion->estructura()->fija, hojaLocal);
    ModeloHoja *hoja = e.sesion->hoja();
    QVERIFY(hoja);
    QCOMPARE(hoja->enLocal, hojaLocal);
    QVERIFY(hoja->contrasenaLocal);
    QCOMPARE(hoja->contrasenaLocal(), m_base.claveRoles());
    QCOMPARE(e.sesion->puedeCambiarEstructura(), cambiaEstructura);
    QCOMPARE(bool(e.sesion->cuentas()), hayAd);
    if (hayAd)
        QCOMPARE(e.sesion->personas()->enLocal, baseE == u"local");
}


// Opening the local base to the network restarts its server: every model whose
// worker holds a connection to it is asked to reconnect on its own thread.
void PruebaSesionSecciones::redLocalPideReconectar()
{
    ProveedorLocalPrueba::Tabla tabla;
    tabla.existe = true;
    EntornoSesion e(tabla);
    e.proveedor->aceptar(u"ana"_s, u"clave-ana"_s);
    QVERIFY(e.sesion->entrar(u"ana"_s, u"clave-ana"_s));
    for (const QString &id : {u"tablero"_s, u"logistica"_s, u"manuales"_s, u"laboratorio"_s, u"estructura"_s})
        e.sesion->abrir(id);
    QVERIFY(e.sesion->editorTableroLocal());
    QCOMPARE(e.sesion->baseE(), u"local"_s);
    QSignalSpy editor(e.sesion->editorTablero(), &ModeloTablero::reconexionPedida);
    QSignalSpy manuales(e.sesion->manuales(), &ModeloManuales::reconexionPedida);
    QSignalSpy practica(e.sesion->practica(), &ControlPractica::reconexionPedida);
    QSignalSpy estructura(e.sesion->estructura(), &ModeloEstructura::reconexionPedida);

    e.sesion->fijarPiPuedeConectarse(true);
    QCOMPARE(e.sesion->avisoRed(), u"Abierta a la red"_s);
    QCOMPARE(editor.size(), 1);
    QCOMPARE(manuales.size(), 1);
    QCOMPARE(practica.size(), 1);
    QVERIFY(e.sesion->estructura()->fija);
    QCOMPARE(estructura.size(), 1);
}

// What the published dashboards' viewer says with none to show: who cannot
// publish is not sent to Programación, and who publishes there on the other
// base is told where to look.
void PruebaSesionSecciones::textosDeDashboards_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("sinDashboards");
    QTest::addColumn<QString>("aviso");
    const QString conProgramacion = u"Todavía no hay dashboards publicados. Publica uno desde Programación."_s;
    QTest::addRow("sin Programación") << u"vis"_s << false << u"Todavía no hay dashboards publicados."_s << QString();
    QTest::addRow("una sola base") << u"adm"_s << false << conProgramacion << QString();
    QTest::addRow("Programación en la local")
        << u"adm"_s << true << conProgramacion
        << u"Programación publica en «Laboratorio · local» y aquí se ven los de «Producción · servidor»: elige "
           "«Laboratorio · local» arriba para ver lo que publicaste."_s;
}

void PruebaSesionSecciones::textosDeDashboards()
{
    QFETCH(QString, cuenta);
    QFETCH(bool, local);
    QFETCH(QString, sinDashboards);
    QFETCH(QString, aviso);
    // A base of today's version, where the dashboards may be on either base.
    BaseDePrueba base{u"sesion_dashboards"_s};
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararPlantaAlDia(&error), qPrintable(error));
    const QString admin = empresa.crearAdministrador(u"adm"_s);
    QString entra = admin;
    if (cuenta == u"vis") {
        // A department that sees the dashboards and has no Programación.
        QString rol;
        QVERIFY2(empresa.crearDepartamento(empresa.abrirComo(admin), u"vista"_s, {u"tablero"_s}, &rol, &error),
                 qPrintable(error));
        entra = empresa.crearCuenta(u"vis"_s, {rol});
    }
    ProveedorLocalPrueba::Tabla tabla;
    tabla.existe = local;
    EntornoSesion e(tabla);
    e.guardarEmpresa(base.conexion(), entra);
    if (local)
        e.proveedor->aceptar(entra, base.claveRoles());
    QVERIFY(e.sesion->entrar(entra, base.claveRoles()));
    QCOMPARE(e.sesion->hayLocal(), local);
    // The viewer on the company's base, the editor where it opens.
    e.sesion->elegirBaseDashboards(u"empresa"_s);
    QCOMPARE(e.sesion->baseDashboards(), u"empresa"_s);
    QCOMPARE(e.sesion->baseProgramacion(), local ? u"local"_s : u"empresa"_s);
    QCOMPARE(e.sesion->textoSinDashboards(), sinDashboards);
    QCOMPARE(e.sesion->avisoBasesDashboards(), aviso);
    e.sesion->salir();
    borrarPendientes();
}

QTEST_MAIN(PruebaSesionSecciones)
#include "PruebaSesionSecciones.moc"
