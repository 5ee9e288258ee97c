#include "EntornoGraficas.h"

#include "Arranque.h"
#include "TeclasRepetidas.h"
#include "dashboards/Documento.h"
#include "dashboards/evaluar.h"
#include "dashboards/flujo.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// Pictures may be asked for from the engine's loader threads.
std::atomic<int> g_pedidosGraficas{0};

// The answer to every request: refused at once, nothing read.
class RespuestaNegadaGraficas : public QNetworkReply
{
public:
    RespuestaNegadaGraficas(const QNetworkRequest &pedido, QNetworkAccessManager::Operation operacion, QObject *padre)
        : QNetworkReply(padre)
    {
        setRequest(pedido);
        setUrl(pedido.url());
        setOperation(operacion);
        setError(QNetworkReply::ContentAccessDenied, u"Red cerrada en las pruebas de gráficas"_s);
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
class RedNegadaGraficas : public QNetworkAccessManager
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
        ++g_pedidosGraficas;
        return new RespuestaNegadaGraficas(pedido, operacion, this);
    }
};

class FabricaRedNegadaGraficas : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *padre) override { return new RedNegadaGraficas(padre); }
};

FabricaRedNegadaGraficas g_fabricaRedGraficas;

tablero::Nodo nodoLineaVsm(const QString &id, const QString &tipo)
{
    tablero::Nodo nodo;
    nodo.id = id;
    nodo.tipo = tipo;
    return nodo;
}

tablero::Resultado resultadoLineaVsm(QVariantMap vista, const QString &tipo)
{
    vista.insert(u"tipo"_s, tipo);
    tablero::Resultado resultado;
    resultado.vista = vista;
    return resultado;
}

}  // namespace

EntornoGraficas::EntornoGraficas() = default;

EntornoGraficas::~EntornoGraficas() = default;

int EntornoGraficas::pedidos() { return g_pedidosGraficas.load(); }

QVariantMap EntornoGraficas::vistaDeBloque(const QString &tipo, const QVariantMap &params) const
{
    tablero::Documento documento;
    tablero::Nodo nodo;
    nodo.id = u"bloque"_s;
    nodo.tipo = tipo;
    nodo.params = QJsonObject::fromVariantMap(params);
    documento.nodos.append(nodo);
    const tablero::Evaluacion evaluacion = tablero::evaluar(documento, nullptr, {});
    return evaluacion.resultados.value(nodo.id).vista;
}

QVariantMap EntornoGraficas::lineaVsm(const QVariantMap &antes, const QVariantMap &inventario, const QVariant &inicial,
                                     const QVariantMap &despues) const
{
    tablero::Documento documento;
    documento.nodos = {nodoLineaVsm(u"antes"_s, u"proceso"_s), nodoLineaVsm(u"inventario"_s, u"inventario"_s),
                       nodoLineaVsm(u"despues"_s, u"proceso"_s)};
    documento.cables = {{u"antes"_s, u"flujo"_s, u"inventario"_s, u"flujo"_s},
                        {u"inventario"_s, u"flujo"_s, u"despues"_s, u"flujo"_s}};

    QVariantMap procesoAntes = antes;
    procesoAntes.insert(u"_periodoFijo"_s, true);
    QVariantMap procesoDespues = despues;
    procesoDespues.insert(u"_periodoFijo"_s, true);
    QVariantMap deposito = inventario;
    deposito.insert(u"_inicial"_s, inicial);

    tablero::Evaluacion evaluacion;
    evaluacion.resultados.insert(u"antes"_s, resultadoLineaVsm(procesoAntes, u"proceso"_s));
    evaluacion.resultados.insert(u"inventario"_s, resultadoLineaVsm(deposito, u"inventario"_s));
    evaluacion.resultados.insert(u"despues"_s, resultadoLineaVsm(procesoDespues, u"proceso"_s));
    tablero::resolverFlujo(documento, evaluacion);

    QVariantMap vistas;
    for (auto it = evaluacion.resultados.cbegin(); it != evaluacion.resultados.cend(); ++it)
        vistas.insert(it.key(), it->vista);
    return vistas;
}

void EntornoGraficas::qmlEngineAvailable(QQmlEngine *motor)
{
    EntornoQml::qmlEngineAvailable(motor);
    // The application exists only from here on.
    if (m_letras == 0)
        m_letras = cargarLetras();
    motor->setNetworkAccessManagerFactory(&g_fabricaRedGraficas);
    motor->rootContext()->setContextProperty(u"entorno"_s, this);
    TeclasRepetidas::registrar();
}
