// Start-up, typed logins, the company connection and the password change,
// against a real company base with real accounts.
#include "EntornoSesion.h"

#include "AlmacenClaves.h"
#include "AyudasSesion.h"
#include "CandadoPrueba.h"
#include "ConsultasPrueba.h"
#include "HiloSuelto.h"
#include "ProxyDetenible.h"
#include "Contrasenas.h"
#include "VigiaClave.h"
#include "guardasSql.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kSinLlavero = u"No hay llavero en esta PC: se pedirá la contraseña al abrir"_s;

QStringList s_avisosLog;
QtMessageHandler s_anterior = nullptr;

void capturar(QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto)
{
    s_avisosLog.append(texto);
    if (s_anterior)
        s_anterior(tipo, contexto, texto);
}

// A server nobody listens on.
ConexionBd sinServidor()
{
    ConexionBd bd;
    bd.host = u"127.0.0.1"_s;
    bd.puerto = 1;
    bd.base = u"zelmora"_s;
    return bd;
}

// Where scripts/pg.sh lets the fixture's server write its log.
QString rutaRegistroServidor()
{
    const QString dir = QFileInfo(qEnvironmentVariable("ULMAVERA_PRUEBA_PG")).absolutePath();
    if (::getuid() != 0)
        return dir + u"/servidor/servidor.log"_s;
    const QByteArray huella = QCryptographicHash::hash(dir.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return u"/var/lib/ulmavera-pg/"_s + QString::fromLatin1(huella) + u"/servidor.log"_s;
}

}  // namespace

class PruebaSesionEntrada : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void primerArranque_data();
    void primerArranque();
    void creadaPeroNoEntra();
    void sinLlavero();
    void baseSinUsuario();
    void empresaSinServidor();
    void reintentarAvisaDeLaBase_data();
    void reintentarAvisaDeLaBase();
    void necesitaActualizar_data();
    void necesitaActualizar();
    void arranqueConLaBaseOcupada();
    void arranqueConEnlaceDetenido();
    void conectarConLaBaseOcupada();
    void superusuarioNoEsCapitan();
    void lecturaDeCuentaFallida_data();
    void lecturaDeCuentaFallida();
    void entrar_data();
    void entrar();
    void capitanNoTocaLaBaseLocal();
    void entrarSoloLocalNoCambiaElUsuarioGuardado();
    void conectarFallidoConservaLaSesion();
    void conectarSinLlavero();
    void conectarSinGuardarConexion_data();
    void conectarSinGuardarConexion();
    void reglasDeContrasena_data();
    void reglasDeContrasena();
    void cambioProvisional();
    void cambioFallidoNoDejaSecretos();
    void avisosUnaVezPorCambio();
    void claveSeVaConLaSesion();

private:
    ConexionBd empresa() const { return m_base.conexion(); }
    QString clave() const { return m_base.claveRoles(); }
    void arrancarConEmpresa(EntornoSesion &e, const QString &cuenta);

    BaseDePrueba m_base{u"sesion_entrada"_s};
    QString m_admin, m_depto, m_capitan, m_provisional;
};

void PruebaSesionEntrada::initTestCase()
{
    REQUIERE_BASE(m_base);
    BaseEmpresa empresa(m_base);
    QString error;
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    m_admin = empresa.crearCuenta(u"adm"_s, {u"ulmavera_administrador"_s});
    m_depto = empresa.crearCuenta(u"dep"_s, {u"depto_produccion"_s});
    m_capitan = empresa.crearCuenta(u"cap"_s, {u"ulmavera_capitan"_s});
    m_provisional = empresa.crearCuenta(u"pro"_s, {u"depto_produccion"_s});
    QVERIFY(!m_admin.isEmpty() && !m_depto.isEmpty() && !m_capitan.isEmpty() && !m_provisional.isEmpty());
    QVERIFY(m_base.ejecutar(u"INSERT INTO ulmavera.cuenta_provisional (usuario) VALUES ('%1')"_s.arg(m_provisional)));
}

void PruebaSesionEntrada::arrancarConEmpresa(EntornoSesion &e, const QString &cuenta)
{
    ConexionBd bd = empresa();
    bd.usuario = cuenta;
    e.guardarEmpresa(empresa(), cuenta, true);
    QVERIFY(e.almacen->guardar(claveEmpresa(bd), clave(), nullptr));
    e.sesion->arrancar();
}

void PruebaSesionEntrada::primerArranque_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("cuenta");
    QTest::addRow("mayúsculas, acento y blanco") << QString() << u"José Pérez"_s << u"jos__p_rez"_s;
    QTest::addRow("USER antes que USERNAME") << u"Ana_2"_s << u"otro"_s << u"ana_2"_s;
    QTest::addRow("sin nombre") << QString() << QString() << u"ulmavera"_s;
}

void PruebaSesionEntrada::primerArranque()
{
    QFETCH(QString, user);
    QFETCH(QString, username);
    QFETCH(QString, cuenta);
    qputenv("USER", user.toUtf8());
    qputenv("USERNAME", username.toUtf8());
    EntornoSesion e;
    e.sesion->arrancar();
    QVERIFY(e.sesion->hayLocal());
    QCOMPARE(e.sesion->usuario(), cuenta);
    QCOMPARE(usuarioLocalGuardado(e.ini()), cuenta);
    QCOMPARE(e.sesion->baseE(), u"local"_s);
    const std::optional<QString> guardada = e.almacen->leer(claveLocal(), nullptr);
    QVERIFY(guardada && guardada->size() == 32);
    // The next start enters the base with what the first one kept.
    e.sesion->arrancar();
    QVERIFY(e.sesion->hayLocal());
    QVERIFY(!e.sesion->pideCuentaLocal());
}

// The base was made but refused its first login: the next start must still
// know whose base it is.
void PruebaSesionEntrada::creadaPeroNoEntra()
{
    qputenv("USER", "maria");
    ProveedorLocalPrueba::Tabla tabla;
    tabla.entraBien = false;
    tabla.errorEntrar = u"El servidor local no arrancó"_s;
    EntornoSesion e(tabla);
    e.sesion->arrancar();
    QVERIFY(!e.sesion->hayLocal());
    QCOMPARE(e.sesion->avisoEntrada(), u"El servidor local no arrancó"_s);
    QCOMPARE(usuarioLocalGuardado(e.ini()), u"maria"_s);
    const std::optional<QString> guardada = e.almacen->leer(claveLocal(), nullptr);
    QVERIFY(guardada);
    e.proveedor->aceptar(u"maria"_s, *guardada);
    e.sesion->arrancar();
    QVERIFY(e.sesion->hayLocal());
}

void PruebaSesionEntrada::sinLlavero()
{
    EntornoSesion e({}, false);
    e.sesion->arrancar();
    QVERIFY(!e.proveedor->existe());
    QVERIFY(!e.proveedor->llamadas.contains(u"crear:"_s + e.sesion->usuario()));
    QCOMPARE(e.sesion->avisoLlavero(), kSinLlavero);
    QVERIFY(!e.sesion->hayLocal());
    QVERIFY(e.sesion->autenticado());
}

void PruebaSesionEntrada::baseSinUsuario()
{
    ProveedorLocalPrueba::Tabla tabla;
    tabla.existe = true;
    EntornoSesion e(tabla);
    QSignalSpy error(e.sesion.get(), &Sesion::errorEntradaChanged);
    e.sesion->arrancar();
    QVERIFY(e.sesion->pideCuentaLocal());
    QVERIFY(e.sesion->errorEntrada().isEmpty());
    QCOMPARE(error.size(), 0);
    // Named once without a store: it works, and nothing is written down.
    EntornoSesion sin(tabla, false);
    sin.proveedor->aceptar(u"luis"_s, u"clave-luis"_s);
    sin.sesion->arrancar();
    QVERIFY(sin.sesion->fijarCuentaLocal(u" luis "_s, u"clave-luis"_s));
    QVERIFY(sin.sesion->hayLocal());
    QCOMPARE(sin.sesion->avisoLlavero(), kSinLlavero);
    QVERIFY(usuarioLocalGuardado(sin.ini()).isEmpty());
}

void PruebaSesionEntrada::empresaSinServidor()
{
    qputenv("USER", "pepe");
    EntornoSesion e;
    ConexionBd bd = sinServidor();
    bd.usuario = m_depto;
    e.guardarEmpresa(bd, m_depto, true);
    QVERIFY(e.almacen->guardar(claveEmpresa(bd), clave(), nullptr));
    e.sesion->arrancar();
    QCOMPARE(e.sesion->avisoEntrada(), u"Sin conexión con el servidor de la empresa"_s);
    QCOMPARE(e.sesion->baseE(), u"local"_s);
    QCOMPARE(e.sesion->conexionEmpresa(), int(Sesion::SinServidor));
    QVERIFY(!e.sesion->hayProduccion());
    QVERIFY(e.sesion->usuarioProduccion().isEmpty());
    // The kept password stays in the store for the retry.
    QVERIFY(e.almacen->leer(claveEmpresa(bd), nullptr).has_value());
}

// The server answers again: the structure moves to the company base, and the
// screens bound to it hear so; a server still down changes nothing.
void PruebaSesionEntrada::reintentarAvisaDeLaBase_data()
{
    QTest::addColumn<bool>("vuelve");
    QTest::addColumn<QString>("baseE");
    QTest::addColumn<int>("avisos");
    QTest::addRow("vuelve el servidor") << true << u"produccion"_s << 1;
    QTest::addRow("sigue caído") << false << u"local"_s << 0;
}

void PruebaSesionEntrada::reintentarAvisaDeLaBase()
{
    QFETCH(bool, vuelve);
    QFETCH(QString, baseE);
    QFETCH(int, avisos);
    qputenv("USER", "pepe");
    EntornoSesion e;
    ConexionBd caido = sinServidor();
    caido.usuario = m_depto;
    e.guardarEmpresa(caido, m_depto, true);
    QVERIFY(e.almacen->guardar(claveEmpresa(caido), clave(), nullptr));
    e.sesion->arrancar();
    QCOMPARE(e.sesion->conexionEmpresa(), int(Sesion::SinServidor));
    QCOMPARE(e.sesion->baseE(), u"local"_s);
    QVERIFY(e.sesion->puedeCambiarEstructura());
    if (vuelve) {
        ConexionBd vivo = empresa();
        vivo.usuario = m_depto;
        e.guardarEmpresa(vivo, m_depto, true);
        QVERIFY(e.almacen->guardar(claveEmpresa(vivo), clave(), nullptr));
    }
    QSignalSpy cambio(e.sesion.get(), &Sesion::baseEChanged);
    e.sesion->reintentarEmpresa();
    QCOMPARE(e.sesion->baseE(), baseE);
    QCOMPARE(cambio.size(), avisos);
    // A department account may not change the company's structure.
    QCOMPARE(e.sesion->puedeCambiarEstructura(), !vuelve);
}

void PruebaSesionEntrada::necesitaActualizar_data()
{
    QTest::addColumn<bool>("administrador");
    QTest::addColumn<QString>("aviso");
    QTest::addRow("departamento") << false << u"La base necesita actualizarse; avisa al administrador"_s;
    QTest::addRow("administrador") << true << u"La base necesita actualizarse"_s;
}

void PruebaSesionEntrada::necesitaActualizar()
{
    QFETCH(bool, administrador);
    QFETCH(QString, aviso);
    EntornoSesion e;
    e.proveedor->aceptar(u"x"_s, u"y"_s);
    arrancarConEmpresa(e, administrador ? m_admin : m_depto);
    QVERIFY(e.sesion->hayProduccion());
    QCOMPARE(e.sesion->estadoBase(), u"atrasada"_s);
    QVERIFY(e.sesion->avisoEntrada().endsWith(aviso));
    QCOMPARE(e.sesion->puedeActualizarBase(), administrador);
    QCOMPARE(e.sesion->baseE(), u"produccion"_s);
    QCOMPARE(e.sesion->conexionEmpresa(), int(Sesion::Conectada));
}

// Another session holds the version table whole (a migration, a VACUUM
// FULL): the start-up gives up within the shared bound and says why in the
// shared words, and the window's thread turned its loop all along.
void PruebaSesionEntrada::arranqueConLaBaseOcupada()
{
    EntornoSesion e;
    e.proveedor->aceptar(u"x"_s, u"y"_s);
    // The statement must end by its own bound, never by this lock's cancel.
    CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), u"ulmavera.version"_s,
                          3 * kEsperaSentenciaMs);
    QCOMPARE(candado.error(), QString());
    int vueltas = 0;
    QTimer reloj;
    connect(&reloj, &QTimer::timeout, this, [&vueltas] { ++vueltas; });
    reloj.start(20);
    arrancarConEmpresa(e, m_depto);
    reloj.stop();
    QVERIFY2(vueltas > 0, qPrintable(u"%1 vueltas"_s.arg(vueltas)));
    QVERIFY(!e.sesion->hayProduccion());
    const QString aviso = e.sesion->avisoEntrada();
    QVERIFY2(aviso.contains(textoEspera(u"55P03"_s)) || aviso.contains(textoEspera(u"57014"_s)), qPrintable(aviso));
    QVERIFY(!candado.cancelo());
}

// The link to the company stops forwarding in the middle of the start's
// sign-in with the kept password (its statement was waiting for a table held
// elsewhere, whose answer never comes back): the start gives the company up
// within its bound, says so, and the window's loop turned all along. Before,
// the start waited for the sign-in's thread for ever.
void PruebaSesionEntrada::arranqueConEnlaceDetenido()
{
    ProxyDetenible enlace(empresa().host, quint16(empresa().puerto));
    QVERIFY(enlace.puerto() != 0);
    EntornoSesion e;
    e.proveedor->aceptar(u"x"_s, u"y"_s);
    ConexionBd bd = enlace.por(empresa());
    bd.usuario = m_depto;
    e.guardarEmpresa(enlace.por(empresa()), m_depto, true);
    QVERIFY(e.almacen->guardar(claveEmpresa(bd), clave(), nullptr));
    auto candado = std::make_unique<CandadoPrueba>(m_base.conexion(), m_base.claveSuperusuario(),
                                                   u"ulmavera.version"_s, 6 * kEsperaSentenciaMs);
    QCOMPARE(candado->error(), QString());
    // On the window's thread while the start waits: once the sign-in's
    // statement waits for the table, the link stops and the table goes.
    QSqlDatabase super = m_base.superusuario();
    QTimer reloj;
    connect(&reloj, &QTimer::timeout, this, [&] {
        if (candado && sesionesDe(super, m_depto, true) > 0) {
            enlace.detener();
            candado.reset();
        }
    });
    reloj.start(20);
    // A start that never returns ends this program with the reason.
    std::mutex cerrojo;
    std::condition_variable vuelta;
    bool volvio = false;
    std::thread vigia([&] {
        std::unique_lock lock(cerrojo);
        if (!vuelta.wait_for(lock, std::chrono::milliseconds(12 * kEsperaSentenciaMs), [&] { return volvio; }))
            qFatal("el arranque no volvió con el enlace detenido");
    });
    e.sesion->arrancar();
    {
        const std::lock_guard lock(cerrojo);
        volvio = true;
    }
    vuelta.notify_one();
    vigia.join();
    reloj.stop();
    QVERIFY(!candado);
    QVERIFY(!e.sesion->hayProduccion());
    QVERIFY2(e.sesion->avisoEntrada().contains(u"Sin conexión con el servidor de la empresa"_s),
             qPrintable(e.sesion->avisoEntrada()));
    // The link resets: the sign-in let go ends, and goes.
    enlace.cortar();
    QVERIFY(esperarHilosSueltos(QDeadlineTimer(30000)));
}

// The same lock met by the settings' connection: it gives up within the
// bound with the shared words, and the session stays as it was.
void PruebaSesionEntrada::conectarConLaBaseOcupada()
{
    EntornoSesion e;
    e.proveedor->aceptar(u"x"_s, u"y"_s);
    arrancarConEmpresa(e, m_depto);
    QVERIFY(e.sesion->hayProduccion());
    // The statement must end by its own bound, never by this lock's cancel.
    CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), u"ulmavera.version"_s,
                          3 * kEsperaSentenciaMs);
    QCOMPARE(candado.error(), QString());
    const ConexionBd bd = empresa();
    QVERIFY(!e.sesion->conectarEmpresa(bd.host, bd.puerto, bd.base, m_admin, clave(), u"preferir"_s));
    const QString error = e.sesion->errorEmpresa();
    QVERIFY2(error.contains(textoEspera(u"55P03"_s)) || error.contains(textoEspera(u"57014"_s)), qPrintable(error));
    QVERIFY(e.sesion->hayProduccion());
    QVERIFY(!e.sesion->esAdministrador());
    QVERIFY(!candado.cancelo());
}

// A superuser is a member of every role for pg_has_role: the session must not
// take it for a captain, nor for an administrator.
void PruebaSesionEntrada::superusuarioNoEsCapitan()
{
    EntornoSesion e;
    e.guardarEmpresa(empresa(), u"postgres"_s);
    const ConexionBd bd = empresa();
    QVERIFY(e.sesion->entrar(u"postgres"_s, m_base.claveSuperusuario()));
    QVERIFY(e.sesion->hayProduccion());
    QVERIFY(!e.sesion->esCapitan());
    QVERIFY(!e.sesion->esAdministrador());
    QVERIFY(e.sesion->conectarEmpresa(bd.host, bd.puerto, bd.base, u"postgres"_s, m_base.claveSuperusuario(),
                                      u"preferir"_s));
    QVERIFY(!e.sesion->esCapitan());
    QVERIFY(e.sesion->iconos().size() > 1);
}

void PruebaSesionEntrada::lecturaDeCuentaFallida_data()
{
    QTest::addColumn<QString>("camino");   // arrancar, entrar or conectar
    QTest::addColumn<QString>("cuenta");   // adm, dep, cap or pro
    QTest::addColumn<QString>("retirado"); // the one right taken from PUBLIC for this login
    const QString miembros = u"SELECT ON pg_catalog.pg_auth_members"_s;
    const QString crear = u"EXECUTE ON FUNCTION ulmavera.puedo_crear_tablas()"_s;
    const QString iconos = u"EXECUTE ON FUNCTION ulmavera.mis_iconos()"_s;
    const QString cambio = u"EXECUTE ON FUNCTION ulmavera.debo_cambiar_contrasena()"_s;
    for (const QString &camino : {u"arrancar"_s, u"entrar"_s, u"conectar"_s}) {
        // Both roles are asked through the same catalogue: the captain's
        // question fails first, and the account tells which role was lost.
        QTest::addRow("%s: capitán", qPrintable(camino)) << camino << u"cap"_s << miembros;
        QTest::addRow("%s: administrador", qPrintable(camino)) << camino << u"adm"_s << miembros;
        QTest::addRow("%s: crear tablas", qPrintable(camino)) << camino << u"dep"_s << crear;
        QTest::addRow("%s: íconos", qPrintable(camino)) << camino << u"dep"_s << iconos;
        // A typed login does not ask it.
        if (camino != u"entrar")
            QTest::addRow("%s: contraseña provisional", qPrintable(camino)) << camino << u"pro"_s << cambio;
    }
}

// One read of what the account may do fails on the company's connection (the
// right to run it taken away): the login neither takes the failure for "not
// a captain", "not an administrator", "cannot create tables", "every icon" or
// "no password to replace", nor goes on with the company half read. It says
// why in the Suite's words, and the session is as it would be without the
// company. Before, each of these logins went on with the flag guessed.
void PruebaSesionEntrada::lecturaDeCuentaFallida()
{
    QFETCH(QString, camino);
    QFETCH(QString, cuenta);
    QFETCH(QString, retirado);
    const QHash<QString, QString> cuentas{
        {u"adm"_s, m_admin}, {u"dep"_s, m_depto}, {u"cap"_s, m_capitan}, {u"pro"_s, m_provisional}};
    const QString usuario = cuentas.value(cuenta);
    const QString esperado =
        u"No se pudo leer qué puede hacer tu cuenta en la empresa: la base respondió con el código 42501; avisa al "
        u"administrador"_s;
    EntornoSesion e;
    if (camino == u"conectar")
        e.sesion->arrancar();
    QVERIFY(m_base.ejecutar(u"REVOKE %1 FROM PUBLIC"_s.arg(retirado)));
    const auto devolver = qScopeGuard([&] { m_base.ejecutar(u"GRANT %1 TO PUBLIC"_s.arg(retirado)); });
    if (camino == u"arrancar") {
        arrancarConEmpresa(e, usuario);
        QCOMPARE(e.sesion->avisoEntrada(), esperado);
        QCOMPARE(e.sesion->conexionEmpresa(), 3);
    } else if (camino == u"entrar") {
        e.guardarEmpresa(empresa(), usuario);
        QVERIFY(!e.sesion->entrar(usuario, clave()));
        QCOMPARE(e.sesion->errorEntrada(), esperado);
        QVERIFY(!e.sesion->autenticado());
    } else {
        const ConexionBd bd = empresa();
        QVERIFY(!e.sesion->conectarEmpresa(bd.host, bd.puerto, bd.base, usuario, clave(), u"preferir"_s));
        QCOMPARE(e.sesion->errorEmpresa(), esperado);
        QCOMPARE(e.sesion->conexionEmpresa(), 0);
    }
    QVERIFY(!e.sesion->hayProduccion());
    QVERIFY(!e.sesion->esCapitan());
    QVERIFY(!e.sesion->esAdministrador());
    QVERIFY(!e.sesion->debeCambiarContrasena());
}

void PruebaSesionEntrada::entrar_data()
{
    QTest::addColumn<bool>("conHost");
    QTest::addColumn<bool>("claveEmpresaBien");
    QTest::addColumn<bool>("hayBaseLocal");
    QTest::addColumn<bool>("claveLocalBien");
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<QString>("baseE");
    QTest::addRow("las dos bien") << true << true << true << true << true
                                  << u"La base necesita actualizarse; avisa al administrador"_s << u"produccion"_s;
    QTest::addRow("empresa bien, local mal")
        << true << true << true << false << true
        << u"La base del Laboratorio pidió otra contraseña\nLa base necesita actualizarse; avisa al administrador"_s
        << u"produccion"_s;
    QTest::addRow("local bien, empresa mal")
        << true << false << true << true << true
        << u"La base de producción pidió otra contraseña: entraste solo al Laboratorio"_s << u"local"_s;
    QTest::addRow("sin servidor, local bien")
        << false << false << true << true << true << QString() << u"local"_s;
    QTest::addRow("sin servidor ni base local")
        << false << false << false << false << false << u"No hay conexión con la base de producción"_s << QString();
    QTest::addRow("las dos mal") << true << false << true << false << false << u"Contraseña incorrecta"_s << QString();
}

void PruebaSesionEntrada::entrar()
{
    QFETCH(bool, conHost);
    QFETCH(bool, claveEmpresaBien);
    QFETCH(bool, hayBaseLocal);
    QFETCH(bool, claveLocalBien);
    QFETCH(bool, resultado);
    QFETCH(QString, aviso);
    QFETCH(QString, baseE);
    ProveedorLocalPrueba::Tabla tabla;
    tabla.existe = hayBaseLocal;
    EntornoSesion e(tabla);
    if (conHost)
        e.guardarEmpresa(empresa(), m_depto);
    const QString escrita = claveEmpresaBien ? clave() : u"otra-clave"_s;
    e.proveedor->aceptar(m_depto, claveLocalBien ? escrita : u"distinta"_s);

    QCOMPARE(e.sesion->entrar(m_depto, escrita), resultado);
    if (!resultado) {
        QCOMPARE(e.sesion->errorEntrada(), aviso);
        QVERIFY(!e.sesion->autenticado());
        return;
    }
    QCOMPARE(e.sesion->avisoEntrada(), aviso);
    QCOMPARE(e.sesion->baseE(), baseE);
    QCOMPARE(e.sesion->hayLocal(), hayBaseLocal && claveLocalBien);
    QCOMPARE(e.sesion->hayProduccion(), conHost && claveEmpresaBien);
    QCOMPARE(e.sesion->conexionEmpresa(), conHost && claveEmpresaBien ? 1 : 0);
    QVERIFY(e.sesion->errorEntrada().isEmpty());
}

void PruebaSesionEntrada::capitanNoTocaLaBaseLocal()
{
    ProveedorLocalPrueba::Tabla tabla;
    tabla.existe = true;
    EntornoSesion e(tabla);
    e.guardarEmpresa(empresa(), m_capitan);
    e.proveedor->aceptar(m_capitan, clave());
    QVERIFY(e.sesion->entrar(m_capitan, clave()));
    QVERIFY(e.sesion->esCapitan());
    QVERIFY(!e.sesion->hayLocal());
    QVERIFY(!e.proveedor->llamadas.contains(u"entrar:"_s + m_capitan));
    QVERIFY(!e.sesion->puedeCrearLocal());
}

// One mistyped company user at a login that only reached the local base must
// not replace the stored account that works.
void PruebaSesionEntrada::entrarSoloLocalNoCambiaElUsuarioGuardado()
{
    ProveedorLocalPrueba::Tabla tabla;
    tabla.existe = true;
    EntornoSesion e(tabla);
    e.guardarEmpresa(empresa(), m_depto);
    e.proveedor->aceptar(u"ana"_s, u"clave-ana"_s);
    QVERIFY(e.sesion->entrar(u"ana"_s, u"clave-ana"_s, u"andrea_typo"_s));
    QVERIFY(!e.sesion->hayProduccion());
    QCOMPARE(produccionGuardada(e.ini()).usuario, m_depto);
    // A login that reaches the company stores the user who entered.
    e.proveedor->aceptar(m_admin, clave());
    QVERIFY(e.sesion->entrar(m_admin, clave()));
    QVERIFY(e.sesion->hayProduccion());
    QCOMPARE(produccionGuardada(e.ini()).usuario, m_admin);
}

void PruebaSesionEntrada::conectarFallidoConservaLaSesion()
{
    EntornoSesion e;
    arrancarConEmpresa(e, m_admin);
    QVERIFY(e.sesion->hayProduccion());
    const ConexionBd bd = empresa();
    QSignalSpy cambios(e.sesion.get(), &Sesion::autenticadoChanged);
    QVERIFY(!e.sesion->conectarEmpresa(bd.host, bd.puerto, bd.base, m_depto, u"mal"_s, u"preferir"_s));
    QCOMPARE(e.sesion->errorEmpresa(), u"Usuario o contraseña incorrectos"_s);
    QVERIFY(e.sesion->hayProduccion());
    QCOMPARE(e.sesion->usuarioProduccion(), m_admin);
    QVERIFY(e.sesion->esAdministrador());
    QCOMPARE(produccionGuardada(e.ini()).usuario, m_admin);
    QCOMPARE(cambios.size(), 1);

    QVERIFY(!e.sesion->conectarEmpresa(u"   "_s, bd.puerto, bd.base, m_depto, QString(), u"preferir"_s));
    QCOMPARE(e.sesion->errorEmpresa(), u"Escribe servidor, base y usuario"_s);
    QVERIFY(!e.sesion->conectarEmpresa(bd.host, bd.puerto, bd.base, m_depto, QString()));
    QCOMPARE(e.sesion->errorEmpresa(), u"Escribe tu contraseña"_s);
    QVERIFY(!e.sesion->conectarEmpresa(u"127.0.0.1"_s, 1, bd.base, m_depto, u"x"_s));
    QCOMPARE(e.sesion->errorEmpresa(), u"No hay conexión con el servidor"_s);
    QVERIFY(e.sesion->hayProduccion());
}

void PruebaSesionEntrada::conectarSinLlavero()
{
    EntornoSesion e({}, true);
    e.almacen->rechazaGuardar = true;
    e.sesion->arrancar();
    const ConexionBd bd = empresa();
    QVERIFY(e.sesion->conectarEmpresa(bd.host, bd.puerto, bd.base, u" %1 "_s.arg(m_depto), clave()));
    QCOMPARE(produccionGuardada(e.ini()).tls, u"preferir"_s);
    QCOMPARE(e.sesion->avisoLlavero(), kSinLlavero);
    QVERIFY(!conectadaGuardada(e.ini()));
    QCOMPARE(produccionGuardada(e.ini()).usuario, m_depto);
    e.sesion->desconectarEmpresa();
    QCOMPARE(e.sesion->conexionEmpresa(), 0);
    QCOMPARE(e.sesion->datosEmpresa().value(u"usuario"_s).toString(), m_depto);
    QCOMPARE(e.sesion->logisticaAviso(), u"Conéctate a la empresa en Ajustes"_s);
}

// --config names a path that cannot take the settings: connecting says so,
// and the session stays as it was instead of running without a server to
// reach.
void PruebaSesionEntrada::conectarSinGuardarConexion_data()
{
    QTest::addColumn<QString>("ruta");  // under a folder of the test's own
    QTest::addRow("una carpeta") << u"config"_s;
    QTest::addRow("dentro de un archivo") << u"archivo.ini/zelmora.ini"_s;
}

void PruebaSesionEntrada::conectarSinGuardarConexion()
{
    QFETCH(QString, ruta);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(u"config"_s));
    QFile archivo(dir.filePath(u"archivo.ini"_s));
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.close();
    EntornoSesion e;
    e.usarIni(dir.filePath(ruta));
    e.sesion->arrancar();
    const ConexionBd bd = empresa();
    QSignalSpy cambios(e.sesion.get(), &Sesion::autenticadoChanged);
    QVERIFY(!e.sesion->conectarEmpresa(bd.host, bd.puerto, bd.base, m_depto, clave()));
    QCOMPARE(e.sesion->errorEmpresa(), textoSinGuardarConexion(dir.filePath(ruta)));
    QCOMPARE(cambios.size(), 1);
    QVERIFY(!e.sesion->hayProduccion());
    QCOMPARE(e.sesion->conexionEmpresa(), 0);
    QCOMPARE(e.sesion->estadoEmpresa(), u"Sin conectar: trabajas con tu base local"_s);
}

void PruebaSesionEntrada::reglasDeContrasena_data()
{
    QTest::addColumn<QString>("nueva");
    QTest::addColumn<QString>("repetida");
    QTest::addColumn<QString>("error");
    QTest::addRow("distintas y cortas") << u"abc"_s << u"abd"_s << u"Las dos contraseñas no son iguales"_s;
    QTest::addRow("siete") << u"1234567"_s << u"1234567"_s << u"Usa al menos 8 caracteres"_s;
    QTest::addRow("la provisional") << QString() << QString() << u"Usa una contraseña distinta de la provisional"_s;
}

void PruebaSesionEntrada::reglasDeContrasena()
{
    QFETCH(QString, nueva);
    QFETCH(QString, repetida);
    QFETCH(QString, error);
    if (nueva.isEmpty())
        nueva = repetida = clave();
    EntornoSesion e;
    arrancarConEmpresa(e, m_depto);
    QVERIFY(!e.sesion->cambiarContrasena(nueva, repetida));
    QCOMPARE(e.sesion->errorCambio(), error);
    EntornoSesion sinEmpresa;
    sinEmpresa.sesion->arrancar();
    QVERIFY(!sinEmpresa.sesion->cambiarContrasena(u"12345678"_s, u"12345678"_s));
    QCOMPARE(sinEmpresa.sesion->errorCambio(), u"No se pudo cambiar: no hay conexión con la empresa"_s);
}

void PruebaSesionEntrada::cambioProvisional()
{
    EntornoSesion e;
    arrancarConEmpresa(e, m_provisional);
    QVERIFY(e.sesion->debeCambiarContrasena());
    const QString nueva = u"Ocho-caracteres-ñ"_s;
    VigiaClave vigia;
    QVERIFY2(e.sesion->cambiarContrasena(nueva, nueva), qPrintable(e.sesion->errorCambio()));
    vigia.soltar();
    // The verifier is zeros once it has been sent.
    QVERIFY(vigia.borroCeros(verificadorScram(nueva, {}, 4096).size()));
    for (const QString &b : vigia.borradas())
        QCOMPARE(b, QString(b.size(), QChar(0)));
    QVERIFY(!e.sesion->debeCambiarContrasena());
    ConexionBd bd = empresa();
    bd.usuario = m_provisional;
    QCOMPARE(e.almacen->leer(claveEmpresa(bd), nullptr).value_or(QString()), nueva);
    // The server takes the new password, and no longer asks for a change.
    BaseEmpresa empresaPrueba(m_base);
    QString error;
    QSqlDatabase db = empresaPrueba.abrirComo(m_provisional, nueva, &error);
    QVERIFY2(db.isOpen(), qPrintable(error));
    QCOMPARE(BaseEmpresa::consultar(db, u"SELECT ulmavera.debo_cambiar_contrasena()"_s).valor.toBool(), false);
    const QString nombre = db.connectionName();
    db = {};
    QSqlDatabase::removeDatabase(nombre);
    QVERIFY(m_base.ponerClave(m_provisional, clave()));
}

// The verifier travels as a real parameter: a statement that fails leaves
// neither the password nor the verifier in our log or in the server's.
void PruebaSesionEntrada::cambioFallidoNoDejaSecretos()
{
    EntornoSesion e;
    arrancarConEmpresa(e, m_depto);
    QVERIFY(m_base.ejecutar(u"REVOKE EXECUTE ON FUNCTION ulmavera.cambiar_mi_contrasena(text) FROM PUBLIC"_s));
    QFile registro(rutaRegistroServidor());
    QVERIFY2(registro.open(QIODevice::ReadOnly), qPrintable(registro.fileName()));
    registro.seek(registro.size());
    s_avisosLog.clear();
    s_anterior = qInstallMessageHandler(capturar);
    const QString nueva = u"Secreto-que-no-se-ve-9"_s;
    const bool cambio = e.sesion->cambiarContrasena(nueva, nueva);
    qInstallMessageHandler(s_anterior);
    QVERIFY(m_base.ejecutar(u"GRANT EXECUTE ON FUNCTION ulmavera.cambiar_mi_contrasena(text) TO PUBLIC"_s));
    QVERIFY(!cambio);
    QVERIFY(e.sesion->errorCambio().startsWith(u"No se pudo cambiar: "_s));
    QTest::qWait(200);
    const QString servidor = QString::fromUtf8(registro.readAll());
    QVERIFY2(servidor.contains(u"cambiar_mi_contrasena"_s), "the failure reached the server log");
    for (const QString &texto : {servidor, s_avisosLog.join(u'\n'), e.sesion->errorCambio()}) {
        QVERIFY(!texto.contains(nueva));
        QVERIFY(!texto.contains(u"SCRAM-SHA-256$"_s));
    }
}

void PruebaSesionEntrada::avisosUnaVezPorCambio()
{
    EntornoSesion e({}, false);
    e.sesion->arrancar();
    const qsizetype lineas = e.sesion->avisos().size();
    Q_EMIT e.sesion->autenticadoChanged();
    Q_EMIT e.sesion->autenticadoChanged();
    QCOMPARE(e.sesion->avisos().size(), lineas);
    QVERIFY(e.sesion->avisos().first().endsWith(kSinLlavero));
}


namespace {

// The server's connections of one account, as the server lists them.
int conexionesDe(BaseDePrueba &base, const QString &cuenta)
{
    QSqlQuery q(base.superusuario());
    if (!q.exec(u"SELECT count(*) FROM pg_stat_activity WHERE usename = '%1'"_s.arg(cuenta)) || !q.next())
        return -1;
    return q.value(0).toInt();
}

}  // namespace

// After a logout no whole copy of the password is left in this process's
// memory, in UTF-8 or in UTF-16, whatever the driver and libpq made of it to
// connect the login and the sections it opened.
void PruebaSesionEntrada::claveSeVaConLaSesion()
{
    // A password made here, in one buffer only: its account gets the server's
    // verifier, never the password itself.
    static constexpr char kLetras[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString clave(28, Qt::Uninitialized);
    for (QChar &c : clave)
        c = QChar::fromLatin1(kLetras[QRandomGenerator::system()->bounded(int(sizeof kLetras) - 1)]);
    const HuellaClave huella(clave);
    BaseEmpresa empresaPrueba(m_base);
    const QString cuenta = empresaPrueba.crearCuenta(u"mem"_s, {u"depto_produccion"_s});
    QVERIFY(!cuenta.isEmpty());
    QVERIFY(m_base.ponerClave(cuenta, verificadorScram(clave, {}, 4096)));
    {
        EntornoSesion e(ProveedorLocalPrueba::Tabla{}, false);
        e.guardarEmpresa(empresa(), cuenta);
        QVERIFY(e.sesion->entrar(cuenta, clave));
        // The login screen's field is emptied as the session starts.
        std::fill(const_cast<QChar *>(clave.constData()), const_cast<QChar *>(clave.constData()) + clave.size(),
                  QChar(0));
        QVERIFY(e.sesion->hayProduccion());
        for (const QString &seccion : {u"tablero"_s, u"logistica"_s, u"estructura"_s, u"manuales"_s})
            e.sesion->abrir(seccion);
        // The session's reads apart (the hour, the shifts, the catalogue)
        // open and close connections of their own meanwhile, so the count
        // rises and falls: the most seen at once shows the sections connected.
        int alMismoTiempo = 0;
        QTRY_VERIFY_WITH_TIMEOUT((alMismoTiempo = std::max(alMismoTiempo, conexionesDe(m_base, cuenta))) >= 2, 30000);
        e.sesion->salir();
        // The logout lets its sections' models go in a later turn, and their
        // threads and its reads apart end on their own, closing their
        // connections and wiping their copies of the password; one may still
        // be connecting when salir returns. Once all of them have ended,
        // nothing of the session may connect again: only backends still
        // exiting are left to wait for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(esperarHilosSueltos(QDeadlineTimer(30000)));
        QTRY_COMPARE_WITH_TIMEOUT(conexionesDe(m_base, cuenta), 0, 30000);
    }
    // What the session let go as it went, too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(esperarHilosSueltos(QDeadlineTimer(30000)));
    const HuellaClave::Copias copias = huella.contar();
    QVERIFY2(copias.utf8 == 0 && copias.utf16 == 0,
             qPrintable(u"%1 copias en UTF-8 y %2 en UTF-16"_s.arg(copias.utf8).arg(copias.utf16)));
}

QTEST_MAIN(PruebaSesionEntrada)
#include "PruebaSesionEntrada.moc"
