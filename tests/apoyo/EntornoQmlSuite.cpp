#include "EntornoQmlSuite.h"

#include "../app/sesion/ProveedorLocalPrueba.h"
#include "AlmacenClaves.h"
#include "AlmacenMemoria.h"
#include "Arranque.h"
#include "BaseDePrueba.h"
#include "Configuracion.h"
#include "Sesion.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// Pictures may be asked for from the engine's loader threads.
std::atomic<int> g_pedidos{0};

// The answer to every request: refused at once, nothing read.
class RespuestaNegada : public QNetworkReply
{
public:
    RespuestaNegada(const QNetworkRequest &pedido, QNetworkAccessManager::Operation operacion, QObject *padre)
        : QNetworkReply(padre)
    {
        setRequest(pedido);
        setUrl(pedido.url());
        setOperation(operacion);
        setError(QNetworkReply::ContentAccessDenied, u"Red cerrada en las pruebas"_s);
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

// Every request is counted and then refused: the target of a fetched <img>
// is never contacted, whatever it names.
class RedNegada : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation operacion, const QNetworkRequest &pedido, QIODevice *datos) override
    {
        // A picture written inside the record reaches Qt's own decoder of
        // "data:" addresses, which touches neither the network nor a file.
        if (pedido.url().scheme() == u"data"_s)
            return QNetworkAccessManager::createRequest(operacion, pedido, datos);
        ++g_pedidos;
        return new RespuestaNegada(pedido, operacion, this);
    }
};

class FabricaRedNegada : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *padre) override { return new RedNegada(padre); }
};

FabricaRedNegada g_fabricaRed;

}  // namespace

EntornoQmlSuite::EntornoQmlSuite() = default;

EntornoQmlSuite::~EntornoQmlSuite() = default;

int EntornoQmlSuite::pedidos() { return g_pedidos.load(); }

void EntornoQmlSuite::qmlEngineAvailable(QQmlEngine *motor)
{
    EntornoQml::qmlEngineAvailable(motor);
    motor->rootContext()->setContextProperty(u"entorno"_s, this);
    prepararMotor(motor);
}

void EntornoQmlSuite::prepararMotor(QQmlEngine *) {}

void EntornoQmlSuite::terminar() {}

void EntornoQmlSuite::cleanupTestCase()
{
    terminar();
    cerrarSesion();
    m_base.reset();
}

bool EntornoQmlSuite::crearBase(const QString &prefijo)
{
    m_base = std::make_unique<BaseDePrueba>(prefijo);
    if (m_base->valida())
        return true;
    m_error = m_base->error();
    return false;
}

bool EntornoQmlSuite::ejecutar(const QString &sql) { return m_base && m_base->ejecutar(sql); }

QString EntornoQmlSuite::consultar(const QString &sql)
{
    if (!m_base)
        return {};
    QSqlQuery q(m_base->superusuario());
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0).toString();
}

Sesion *EntornoQmlSuite::nuevaSesion(int partes, const QVariantMap &ajustes)
{
    // The old session still points at its settings: it goes before them.
    cerrarSesion();
    m_dir = std::make_unique<QTemporaryDir>();
    m_ini = m_dir->filePath(u"zelmora.ini"_s);
    if (!ajustes.isEmpty()) {
        QSettings ini(m_ini, QSettings::IniFormat);
        for (auto it = ajustes.cbegin(); it != ajustes.cend(); ++it)
            ini.setValue(it.key(), it.value());
    }
    m_configuracion = std::make_unique<Configuracion>(m_ini);
    m_sesion = std::make_unique<Sesion>(m_configuracion.get(), m_ini, nullptr);
    m_local = nullptr;
    if (partes & ConBaseLocal) {
        ProveedorLocalPrueba::Tabla tabla;
        tabla.existe = true;
        m_local = new ProveedorLocalPrueba(tabla);
        m_sesion->fijarProveedorLocal(m_local);
    }
    if (partes & ConAlmacen)
        m_sesion->fijarAlmacen(new AlmacenMemoria);
    Sesion::setInstancia(m_sesion.get());
    return m_sesion.get();
}

void EntornoQmlSuite::cerrarSesion()
{
    if (!m_sesion)
        return;
    m_sesion->salir();
    Sesion::setInstancia(nullptr);
    m_sesion.reset();
    m_local = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString EntornoQmlSuite::archivoDeSesion(const QString &nombre) const { return m_dir->filePath(nombre); }

void EntornoQmlSuite::arrancarConEmpresa(const ConexionBd &bd, const QString &contrasena)
{
    guardarProduccion(m_ini, bd);
    guardarConectada(m_ini, true);
    if (!contrasena.isEmpty())
        m_sesion->almacen()->guardar(claveEmpresa(bd), contrasena, nullptr);
    m_sesion->arrancar();
}

void EntornoQmlSuite::arrancarComo(const QString &cuenta)
{
    ConexionBd bd = m_base->conexion();
    bd.usuario = cuenta;
    bd.tls = u"preferir"_s;
    arrancarConEmpresa(bd, m_base->claveRoles());
}

void EntornoQmlSuite::cargarLetrasDelPrograma()
{
    if (m_letras == 0)
        m_letras = cargarLetras();
}

void EntornoQmlSuite::cerrarRed(QQmlEngine *motor) { motor->setNetworkAccessManagerFactory(&g_fabricaRed); }

void EntornoQmlSuite::dobleClic(QQuickItem *item, qreal x, qreal y)
{
    if (!item || !item->window())
        return;
    QTest::mouseDClick(item->window(), Qt::LeftButton, {}, item->mapToScene(QPointF(x, y)).toPoint());
}

void EntornoQmlSuite::retenerRed() { baseLocal()->retenerRed(); }
void EntornoQmlSuite::soltarRed() { baseLocal()->soltarRed(); }
bool EntornoQmlSuite::redFueraDeLaVentana() const { return baseLocal()->redFueraDelLlamador(); }

bool EntornoQmlSuite::preparado() const
{
    if (m_error.isEmpty())
        return true;
    qInfo("%s", qPrintable(m_error));
    return false;
}
