#include "EntornoProgramacion.h"

#include "../sesion/ProveedorLocalPrueba.h"
#include "AlmacenClaves.h"
#include "AlmacenMemoria.h"
#include "Arranque.h"
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "Configuracion.h"
#include "ModeloTableroPrueba.h"
#include "Sesion.h"
#include "guardasSql.h"
#include "dashboards/ModeloTablero.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlNetworkAccessManagerFactory>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// A page holding a card, and a table block beside it.
QString documentoGuardadoPrueba()
{
    const QJsonArray nodos{
        QJsonObject{{u"id"_s, u"marco_1"_s}, {u"tipo"_s, u"marco"_s}, {u"titulo"_s, u"Resumen"_s},
                    {u"x"_s, 0}, {u"y"_s, 0}, {u"w"_s, 900}, {u"h"_s, 500}},
        QJsonObject{{u"id"_s, u"tarjeta_1"_s}, {u"tipo"_s, u"tarjeta"_s}, {u"titulo"_s, u"Piezas"_s},
                    {u"x"_s, 60}, {u"y"_s, 120}, {u"w"_s, 300}, {u"h"_s, 200}},
        QJsonObject{{u"id"_s, u"tabla_1"_s}, {u"tipo"_s, u"tabla"_s}, {u"titulo"_s, u"Lecturas"_s},
                    {u"x"_s, -400}, {u"y"_s, 120}},
    };
    const QJsonObject doc{{u"formato"_s, 1}, {u"nodos"_s, nodos}, {u"cables"_s, QJsonArray()}};
    return QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Compact));
}

// Pictures may be asked for from the engine's loader threads.
std::atomic<int> g_pedidosRedProgramacion{0};

// The answer to every request: refused at once, nothing read.
class RespuestaNegadaProgramacion : public QNetworkReply
{
public:
    RespuestaNegadaProgramacion(const QNetworkRequest &pedido, QNetworkAccessManager::Operation operacion,
                                QObject *padre)
        : QNetworkReply(padre)
    {
        setRequest(pedido);
        setUrl(pedido.url());
        setOperation(operacion);
        setError(QNetworkReply::ContentAccessDenied, u"Red cerrada en las pruebas del editor"_s);
        setFinished(true);
        open(QIODevice::ReadOnly);
        QMetaObject::invokeMethod(
            this,
            [this] {
                Q_EMIT errorOccurred(QNetworkReply::ContentAccessDenied);
                Q_EMIT finished();
            },
            Qt::QueuedConnection);
    }

    void abort() override {}

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

class RedNegadaProgramacion : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation operacion, const QNetworkRequest &pedido, QIODevice *) override
    {
        ++g_pedidosRedProgramacion;
        return new RespuestaNegadaProgramacion(pedido, operacion, this);
    }
};

class FabricaRedNegadaProgramacion : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *padre) override { return new RedNegadaProgramacion(padre); }
};

FabricaRedNegadaProgramacion g_fabricaRedProgramacion;

}  // namespace

EntornoProgramacion::EntornoProgramacion() = default;

EntornoProgramacion::~EntornoProgramacion() = default;

void EntornoProgramacion::qmlEngineAvailable(QQmlEngine *motor)
{
    EntornoQml::qmlEngineAvailable(motor);
    cargarLetras();
    qmlRegisterType<ModeloTableroPrueba>("PruebasProgramacion", 1, 0, "ModeloTableroPrueba");
    qmlRegisterUncreatableType<NodosTableroPrueba>("PruebasProgramacion", 1, 0, "NodosTableroPrueba",
                                                   u"Lo crea el doble del modelo"_s);
    m_dir = std::make_unique<QTemporaryDir>();
    const QString ini = m_dir->filePath(u"zelmora.ini"_s);
    m_configuracion = std::make_unique<Configuracion>(ini);
    m_sesion = std::make_unique<Sesion>(m_configuracion.get(), ini, nullptr);
    ProveedorLocalPrueba::Tabla tabla;
    tabla.existe = true;
    m_sesion->fijarProveedorLocal(new ProveedorLocalPrueba(tabla));
    m_sesion->fijarAlmacen(new AlmacenMemoria);
    Sesion::setInstancia(m_sesion.get());
    m_sesionEntro = false;
    motor->rootContext()->setContextProperty(u"entorno"_s, this);
    motor->setNetworkAccessManagerFactory(&g_fabricaRedProgramacion);
}

QString EntornoProgramacion::prepararEmpresa()
{
    if (m_base) {
        if (!m_base->valida() || m_dashboardId <= 0)
            return u"La base ya falló"_s;
        // Each test file has its own engine, and with it a new session.
        if (!m_sesionEntro)
            entrarComo(m_cuenta);
        return QString();
    }
    m_base = std::make_unique<BaseDePrueba>(u"programacion"_s);
    if (!m_base->valida())
        return m_base->error();
    BaseEmpresa empresa(*m_base);
    QString error;
    if (!empresa.prepararHasta(3, &error))
        return error;
    const QString admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    if (admin.isEmpty())
        return u"No se pudo crear la cuenta del administrador"_s;
    QSqlDatabase adminDb = empresa.abrirComo(admin);
    // A department whose icon is Programación may edit dashboards.
    const QString departamento = u"Dashboards "_s + m_base->sufijo();
    m_base->apuntarRol(u"depto_dashboards_"_s + m_base->sufijo());
    auto r = BaseEmpresa::consultar(adminDb, u"SELECT ulmavera.crear_departamento(?)"_s, {departamento});
    if (r.ok)
        r = BaseEmpresa::consultar(adminDb, u"SELECT ulmavera.fijar_iconos(?, ARRAY[?])"_s,
                                   {departamento, u"logistica"_s});
    if (!r.ok)
        return r.mensaje;
    const QString cuenta = empresa.crearCuenta(u"edita"_s, {u"depto_dashboards_"_s + m_base->sufijo()});
    if (cuenta.isEmpty())
        return u"No se pudo crear la cuenta que edita"_s;
    // A table the department may read, which the properties panel offers to a Tabla block.
    const QString lectoresPrueba = u"depto_dashboards_"_s + m_base->sufijo();
    if (!m_base->ejecutar(u"CREATE SCHEMA planta_prueba"_s)
        || !m_base->ejecutar(u"CREATE TABLE planta_prueba.lecturas (hora timestamptz, estacion text, piezas int)"_s)
        || !m_base->ejecutar(u"GRANT USAGE ON SCHEMA planta_prueba TO \"%1\""_s.arg(lectoresPrueba))
        || !m_base->ejecutar(u"GRANT SELECT ON planta_prueba.lecturas TO \"%1\""_s.arg(lectoresPrueba)))
        return u"No se pudo crear la tabla de lecturas"_s;
    r = BaseEmpresa::consultar(empresa.abrirComo(cuenta), u"SELECT ulmavera.dashboard_crear(?, ?::jsonb)"_s,
                               {u"Turno de prueba"_s, documentoGuardadoPrueba()});
    if (!r.ok)
        return r.mensaje;
    m_dashboardId = r.valor.toLongLong();
    m_cuenta = cuenta;
    entrarComo(cuenta);
    return m_dashboardId > 0 ? QString() : u"No se guardó el dashboard"_s;
}

void EntornoProgramacion::entrarComo(const QString &cuenta)
{
    const QString ini = m_dir->filePath(u"zelmora.ini"_s);
    ConexionBd bd = m_base->conexion();
    bd.usuario = cuenta;
    bd.tls = u"preferir"_s;
    guardarProduccion(ini, bd);
    guardarConectada(ini, true);
    m_sesion->almacen()->guardar(claveEmpresa(bd), m_base->claveRoles(), nullptr);
    m_sesion->arrancar();
    m_sesionEntro = true;
}

QString EntornoProgramacion::guardarComoOtraCuenta(qlonglong id)
{
    if (!m_base || !m_base->valida())
        return u"Sin base"_s;
    BaseEmpresa empresa(*m_base);
    const QString otra = empresa.crearCuenta(u"otra"_s, {u"depto_dashboards_"_s + m_base->sufijo()});
    if (otra.isEmpty())
        return u"No se pudo crear la otra cuenta"_s;
    const auto r = BaseEmpresa::consultar(empresa.abrirComo(otra),
                                          u"SELECT ulmavera.dashboard_guardar(?, b.documento, b.version) "
                                          u"FROM ulmavera.dashboard_borrador(?) b"_s,
                                          {id, id});
    return r.ok ? QString() : r.mensaje;
}

void EntornoProgramacion::desactivarVentana(QQuickItem *item)
{
    if (!item || !item->window())
        return;
    QEvent fuera(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(item->window(), &fuera);
    QEvent dentro(QEvent::WindowActivate);
    QCoreApplication::sendEvent(item->window(), &dentro);
}

int EntornoProgramacion::pedidosRed()
{
    return g_pedidosRedProgramacion.load();
}

QObject *EntornoProgramacion::modeloDeCuenta(const QString &cual)
{
    if (ModeloTablero *hecho = m_modelosCuenta.value(cual))
        return hecho;
    if (!prepararEmpresa().isEmpty() || (cual != u"lista"_s && cual != u"mira"_s))
        return nullptr;
    BaseEmpresa empresa(*m_base);
    const QString sufijo = m_base->sufijo();
    QString cuenta;
    if (cual == u"lista"_s) {
        cuenta = empresa.crearCuenta(u"lista"_s, {u"depto_dashboards_"_s + sufijo});
        const QString quien = citarIdentificador(cuenta);
        // Two stations' collector tables: one with the usual columns, one
        // whose column names a person typed.
        if (cuenta.isEmpty()
            || !m_base->ejecutar(
                u"CREATE TABLE pi.prueba_prensa (hora timestamptz DEFAULT now(), piezas_buenas int, "
                "piezas_malas int, estado_plc text); "
                "COMMENT ON TABLE pi.prueba_prensa IS 'ulmavera:collector:estacion=Prensa'; "
                "CREATE TABLE pi.prueba_horno (hora timestamptz DEFAULT now(), \"<b>x</b>\" int, "
                "\"(ninguna)\" int, modo text); "
                "COMMENT ON TABLE pi.prueba_horno IS 'ulmavera:collector:estacion=Horno'; "
                "GRANT USAGE ON SCHEMA pi TO %1; GRANT SELECT ON pi.prueba_prensa, pi.prueba_horno TO %1"_s.arg(quien)))
            return nullptr;
    } else {
        const QString admin = empresa.crearCuenta(u"admin_mira"_s, {u"ulmavera_administrador"_s});
        if (admin.isEmpty())
            return nullptr;
        QSqlDatabase adminDb = empresa.abrirComo(admin);
        // A department whose icon is the plant board may only view them.
        const QString departamento = u"Mira "_s + sufijo;
        m_base->apuntarRol(u"depto_mira_"_s + sufijo);
        auto r = BaseEmpresa::consultar(adminDb, u"SELECT ulmavera.crear_departamento(?)"_s, {departamento});
        if (r.ok)
            r = BaseEmpresa::consultar(adminDb, u"SELECT ulmavera.fijar_iconos(?, ARRAY[?])"_s,
                                       {departamento, u"tablero"_s});
        if (!r.ok)
            return nullptr;
        cuenta = empresa.crearCuenta(u"mira"_s, {u"depto_mira_"_s + sufijo});
        if (cuenta.isEmpty())
            return nullptr;
    }
    ConexionBd bd = m_base->conexion();
    bd.usuario = cuenta;
    auto *modelo = new ModeloTablero(bd, m_base->claveRoles(), false, false, u"Producción · servidor"_s, this);
    QQmlEngine::setObjectOwnership(modelo, QQmlEngine::CppOwnership);
    modelo->iniciar();
    m_modelosCuenta.insert(cual, modelo);
    return modelo;
}

void EntornoProgramacion::cleanupTestCase()
{
    for (ModeloTablero *modelo : std::as_const(m_modelosCuenta)) {
        modelo->detener();
        delete modelo;
    }
    m_modelosCuenta.clear();
    if (m_sesion)
        m_sesion->salir();
    m_sesion.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_base.reset();
}
