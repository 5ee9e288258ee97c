#include "EntornoLaboratorio.h"

#include "Arranque.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// Pictures may be asked for from the engine's loader threads.
std::atomic<int> g_pedidosLaboratorio{0};

// The answer to every request: refused at once, nothing read.
class RespuestaNegadaLaboratorio : public QNetworkReply
{
public:
    RespuestaNegadaLaboratorio(const QNetworkRequest &pedido, QNetworkAccessManager::Operation operacion, QObject *padre)
        : QNetworkReply(padre)
    {
        setRequest(pedido);
        setUrl(pedido.url());
        setOperation(operacion);
        setError(QNetworkReply::ContentAccessDenied, u"Red cerrada en las pruebas del Laboratorio"_s);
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
class RedNegadaLaboratorio : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation operacion, const QNetworkRequest &pedido, QIODevice *) override
    {
        ++g_pedidosLaboratorio;
        return new RespuestaNegadaLaboratorio(pedido, operacion, this);
    }
};

class FabricaRedNegadaLaboratorio : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *padre) override { return new RedNegadaLaboratorio(padre); }
};

FabricaRedNegadaLaboratorio g_fabricaRedLaboratorio;

}  // namespace

EntornoLaboratorio::EntornoLaboratorio() = default;

EntornoLaboratorio::~EntornoLaboratorio() = default;

int EntornoLaboratorio::pedidos() { return g_pedidosLaboratorio.load(); }

void EntornoLaboratorio::qmlEngineAvailable(QQmlEngine *motor)
{
    EntornoQml::qmlEngineAvailable(motor);
    // The application exists only from here on.
    if (m_letras == 0)
        m_letras = cargarLetras();
    motor->setNetworkAccessManagerFactory(&g_fabricaRedLaboratorio);
    motor->rootContext()->setContextProperty(u"entorno"_s, this);
}
