// A server that goes without a word (stopped, crashed, a link reset) and one
// that refuses the opening read the same Spanish text on every road: the
// sheet's save and opening, Administración's permissions save, Estructura's
// catalogue read; and the session says the company does not answer while it
// does not, and reads its screens again when it does. The server is reached
// through a relay the test can cut or close.
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "CandadoPrueba.h"
#include "MensajeServidor.h"
#include "ProxyDetenible.h"
#include "abrirYEsperar.h"
#include "administracion/ModeloCuentas.h"
#include "administracion/ModeloPermisos.h"
#include "estructura/EditorEstructura.h"
#include "estructura/LectorEstructura.h"
#include "guardasSql.h"
#include "hoja/ModeloHoja.h"
#include "oficina/RelojPlanta.h"
#include "../sesion/EntornoSesion.h"

#include <QSignalSpy>
#include <QtTest>

#include <thread>

#include <memory>

using namespace Qt::StringLiterals;

class PruebaConexionCaida : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void guardadoDeHojaCortado();
    void aperturaRechazada_data();
    void aperturaRechazada();
    void permisosCortados();
    void catalogoCortado();
    void estadoEmpresaLaSigue();
    void renombrarCortado();
    void guardasDetenidasYCortadas_data();
    void guardasDetenidasYCortadas();
    void avisoDeTablaOcupadaSeVa();

private:
    // The test's base as reached through the relay.
    ConexionBd porProxy(const QString &usuario) const;
    int esperandoCandado();

    BaseDePrueba m_base{u"caida"_s};
    BaseEmpresa m_empresa{m_base};
    std::unique_ptr<ProxyDetenible> m_proxy;
    QString m_admin;
};

void PruebaConexionCaida::initTestCase()
{
    REQUIERE_BASE(m_base);
    QString error;
    QVERIFY2(m_empresa.prepararHasta(2, &error), qPrintable(error));
    QVERIFY2(m_empresa.correrScript(u":/pruebas/planta.sql"_s, &error), qPrintable(error));
    m_admin = m_empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    QVERIFY(!m_admin.isEmpty());
    QVERIFY(m_base.ejecutar(u"CREATE SCHEMA caida; CREATE TABLE caida.t (id int PRIMARY KEY, nombre text); "
                            "INSERT INTO caida.t VALUES (1, 'uno')"_s));
}

void PruebaConexionCaida::init()
{
    m_proxy = std::make_unique<ProxyDetenible>(m_base.conexion().host, quint16(m_base.conexion().puerto));
    QVERIFY(m_proxy->puerto() != 0);
}

ConexionBd PruebaConexionCaida::porProxy(const QString &usuario) const
{
    ConexionBd bd = m_base.conexion();
    bd.host = u"127.0.0.1"_s;
    bd.puerto = m_proxy->puerto();
    bd.usuario = usuario;
    return bd;
}

int PruebaConexionCaida::esperandoCandado()
{
    return BaseEmpresa::consultar(m_base.superusuario(),
                                  u"SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                  "AND wait_event_type = 'Lock'"_s)
        .valor.toInt();
}

// The save's connection is reset while it waits for a held table.
void PruebaConexionCaida::guardadoDeHojaCortado()
{
    ModeloHoja hoja(porProxy(u"postgres"_s), QString());
    const QString clave = m_base.claveSuperusuario();
    hoja.contrasenaLocal = [clave] { return clave; };
    hoja.enLocal = true;
    QVERIFY2(abrirYEsperar(&hoja, u"caida.t"_s), qPrintable(hoja.mensaje()));
    QVERIFY(hoja.fijar(0, 1, u"otro"_s));
    CandadoPrueba candado(m_base.conexion(), clave, u"caida.t"_s, 60000);
    QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
    QSignalSpy fin(&hoja, &ModeloHoja::guardarTerminado);
    QVERIFY(hoja.guardar());
    QTRY_COMPARE_WITH_TIMEOUT(esperandoCandado(), 1, 20000);
    m_proxy->cortar();
    QVERIFY(fin.wait(30000));
    QCOMPARE(fin.constFirst().at(0).toBool(), false);
    QCOMPARE(hoja.mensaje(), textoConexionPerdida());
    QVERIFY(hoja.hayCambios());
}

void PruebaConexionCaida::aperturaRechazada_data()
{
    QTest::addColumn<QString>("camino");
    QTest::addRow("hoja") << u"hoja"_s;
    QTest::addRow("estructura") << u"estructura"_s;
}

// Nothing listens where the server was: the opening says so in Spanish, not
// with the driver's "Connection refused".
void PruebaConexionCaida::aperturaRechazada()
{
    QFETCH(QString, camino);
    m_proxy->rechazar(true);
    const QString clave = m_base.claveSuperusuario();
    QString mensaje;
    if (camino == u"hoja"_s) {
        ModeloHoja hoja(porProxy(u"postgres"_s), QString());
        hoja.contrasenaLocal = [clave] { return clave; };
        hoja.enLocal = true;
        QVERIFY(!abrirYEsperar(&hoja, u"caida.t"_s));
        mensaje = hoja.mensaje();
    } else {
        LectorEstructura lector(u"estructura_caida"_s);
        QSignalSpy fallo(&lector, &LectorEstructura::fallo);
        lector.leer(porProxy(u"postgres"_s), clave);
        QCOMPARE(fallo.size(), 1);
        mensaje = fallo.constFirst().at(0).toString();
        QCOMPARE(fallo.constFirst().at(1).toBool(), false);
    }
    QCOMPARE(mensaje, textoSinServidor());
}

// The permissions model's kept connection is reset between two saves.
void PruebaConexionCaida::permisosCortados()
{
    const QString clave = m_base.claveRoles();
    ModeloPermisos permisos(porProxy(m_admin), [clave] { return clave; });
    QTRY_VERIFY_WITH_TIMEOUT(!permisos.leyendoAparte(), 20000);
    // A save that writes opens the model's kept connection; the reads are
    // apart and never open it.
    const bool creaTablas = permisos.creaTablas(u"Producción"_s);
    permisos.fijarCreaTablas(u"Producción"_s, !creaTablas);
    QVERIFY2(permisos.guardar(), qPrintable(permisos.mensaje()));
    QCOMPARE(permisos.mensaje(), u"Guardado"_s);
    // The read after the save, apart, is back before the link is cut.
    QTRY_VERIFY_WITH_TIMEOUT(!permisos.leyendo(), 20000);
    permisos.fijarCreaTablas(u"Producción"_s, creaTablas);
    m_proxy->cortar();
    QVERIFY2(!permisos.guardar(), qPrintable(permisos.mensaje()));
    QVERIFY2(permisos.mensaje().endsWith(textoConexionPerdida()), qPrintable(permisos.mensaje()));
    QVERIFY(permisos.hayCambios());
}

// Estructura's catalogue read is reset while it waits for a catalogue held
// whole elsewhere: it says the connection went, in Spanish.
void PruebaConexionCaida::catalogoCortado()
{
    const QString clave = m_base.claveSuperusuario();
    CandadoPrueba candado(m_base.conexion(), clave, u"pg_catalog.pg_attrdef"_s, 60000);
    QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
    LectorEstructura lector(u"estructura_cortada"_s);
    QSignalSpy fallo(&lector, &LectorEstructura::fallo);
    std::thread hilo([&] { lector.leer(porProxy(u"postgres"_s), clave); });
    QTRY_COMPARE_WITH_TIMEOUT(esperandoCandado(), 1, 20000);
    m_proxy->cortar();
    hilo.join();
    QCOMPARE(fallo.size(), 1);
    QCOMPARE(fallo.constFirst().at(0).toString(), textoConexionPerdida());
}

// The company stops answering under a session: its state says so, and once
// the company is back it is connected again and the people's panel is read
// again instead of keeping "Sin conexión a la base".
void PruebaConexionCaida::estadoEmpresaLaSigue()
{
    EntornoSesion e;
    e.guardarEmpresa(porProxy(m_admin), m_admin);
    QVERIFY(e.sesion->entrar(m_admin, m_base.claveRoles()));
    QCOMPARE(e.sesion->conexionEmpresa(), 1);
    QVERIFY(e.sesion->estadoEmpresa().startsWith(u"Conectada a la base de la empresa"_s));
    // The plant's hour, from the company.
    e.sesion->sincronizarHora();
    QTRY_VERIFY_WITH_TIMEOUT(!e.sesion->reloj()->sinBase(), 20000);

    m_proxy->rechazar(true);
    m_proxy->cortar();
    e.sesion->abrir(u"administracion"_s);
    QVERIFY(e.sesion->cuentas());
    QTRY_COMPARE_WITH_TIMEOUT(e.sesion->estadoEmpresa(), u"Sin conexión con el servidor de la empresa"_s, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(e.sesion->cuentas()->mensaje(), u"Sin conexión a la base"_s, 20000);
    // Ajustes colours the state by the state: a warning, not the success of
    // a session that once connected.
    QVERIFY(e.sesion->hayProduccion());
    QVERIFY(!e.sesion->empresaConectada());
    QVERIFY(e.sesion->avisoEmpresa());
    // The clock's turn comes while the company is away: the plant's hour is
    // the PC's, and the top band says so.
    e.sesion->sincronizarHora();
    QTRY_VERIFY_WITH_TIMEOUT(e.sesion->reloj()->sinBase(), 20000);

    m_proxy->rechazar(false);
    QTRY_VERIFY_WITH_TIMEOUT(e.sesion->estadoEmpresa().startsWith(u"Conectada a la base de la empresa"_s), 30000);
    QVERIFY(e.sesion->empresaConectada());
    QVERIFY(!e.sesion->avisoEmpresa());
    QTRY_VERIFY_WITH_TIMEOUT(e.sesion->cuentas()->mensaje() != u"Sin conexión a la base"_s, 20000);
    // The company answers again: its hour with it, not at the clock's next
    // turn minutes later.
    QTRY_VERIFY_WITH_TIMEOUT(!e.sesion->reloj()->sinBase(), 20000);
}

// Estructura's rename waits for a held table when its link is reset: it says
// the connection went, in Spanish, never libpq's "server closed the
// connection unexpectedly".
void PruebaConexionCaida::renombrarCortado()
{
    const QString clave = m_base.claveSuperusuario();
    EditorEstructura editor(porProxy(u"postgres"_s));
    editor.contrasenaLocal = [clave] { return clave; };
    CandadoPrueba candado(m_base.conexion(), clave, u"caida.t"_s, 60000);
    QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
    bool hecho = true;
    std::thread hilo([&] { hecho = editor.renombrarColumna(u"caida.t"_s, u"nombre"_s, u"otro_nombre"_s, true); });
    QTRY_COMPARE_WITH_TIMEOUT(esperandoCandado(), 1, 20000);
    m_proxy->cortar();
    hilo.join();
    QVERIFY(!hecho);
    QCOMPARE(editor.mensaje(), textoConexionPerdida());
}

void PruebaConexionCaida::guardasDetenidasYCortadas_data()
{
    QTest::addColumn<bool>("guardar");
    QTest::addRow("lectura") << false;
    QTest::addRow("guardado") << true;
}

// The guards ask about a table over a link that stalls and is then cut: the
// person reads that the connection went, not "No se pudo revisar la tabla".
void PruebaConexionCaida::guardasDetenidasYCortadas()
{
    QFETCH(bool, guardar);
    const QString clave = m_base.claveSuperusuario();
    std::atomic<bool> lista{false};
    Reserva reserva;
    std::thread hilo([&] {
        const QString nombre = u"guardas_cortadas"_s;
        {
            QString error;
            QVERIFY2(porProxy(u"postgres"_s).abrir(nombre, &error, clave), qPrintable(error));
            QSqlDatabase db = QSqlDatabase::database(nombre, false);
            QSqlError fallo;
            QVERIFY(empezarTransaccion(db, Aislamiento::LeidoConfirmado,
                                       guardar ? Acceso::Escribir : Acceso::SoloLeer, &fallo));
            m_proxy->detener();
            lista = true;
            reserva = reservarTablas(db, {u"caida.t"_s}, guardar ? UsoTablas::Guardar : UsoTablas::Leer);
            db.close();
        }
        QSqlDatabase::removeDatabase(nombre);
    });
    QTRY_VERIFY_WITH_TIMEOUT(lista.load(), 20000);
    // Whether the question is on its way or not yet sent, the link is gone.
    QTest::qWait(300);
    m_proxy->cortar();
    hilo.join();
    QCOMPARE(reserva.error, textoConexionPerdida());
}

// A sheet's read that gave up on a table held elsewhere says so; once the
// table is let go the sheet reads again by itself and the message goes,
// without "Actualizar".
void PruebaConexionCaida::avisoDeTablaOcupadaSeVa()
{
    ModeloHoja hoja(porProxy(u"postgres"_s), QString());
    const QString clave = m_base.claveSuperusuario();
    hoja.contrasenaLocal = [clave] { return clave; };
    hoja.enLocal = true;
    QVERIFY2(abrirYEsperar(&hoja, u"caida.t"_s), qPrintable(hoja.mensaje()));
    {
        CandadoPrueba candado(m_base.conexion(), clave, u"caida.t"_s, 120000);
        QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
        QVERIFY(hoja.recargar());
        QTRY_VERIFY_WITH_TIMEOUT(hoja.mensajeEsError() && !hoja.mensaje().isEmpty(), 60000);
        QCOMPARE(hoja.mensaje(), textoEspera(u"55P03"_s));
    }
    QTRY_COMPARE_WITH_TIMEOUT(hoja.mensaje(), QString(), 60000);
    QCOMPARE(hoja.rowCount(), 1);
}

QTEST_MAIN(PruebaConexionCaida)
#include "PruebaConexionCaida.moc"
