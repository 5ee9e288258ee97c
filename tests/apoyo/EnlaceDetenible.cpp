#include "EnlaceDetenible.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace {

// Moves what one side sent to the other, unless the link is stopped.
void relevar(QTcpSocket *desde, QTcpSocket *hacia, const std::atomic<bool> &detenido)
{
    if (detenido.load() || !hacia->isOpen())
        return;
    const QByteArray datos = desde->readAll();
    if (!datos.isEmpty())
        hacia->write(datos);
}

}  // namespace

EnlaceDetenible::EnlaceDetenible(const QString &host, int puerto)
{
    m_hilo.setObjectName(u"enlaceDetenible"_s);
    m_hilo.start();
    m_contexto = new QObject;
    m_contexto->moveToThread(&m_hilo);
    QMetaObject::invokeMethod(
        m_contexto,
        [this, host, puerto] {
            auto *servidor = new QTcpServer(m_contexto);
            QObject::connect(servidor, &QTcpServer::newConnection, servidor, [this, servidor, host, puerto] {
                while (QTcpSocket *cliente = servidor->nextPendingConnection()) {
                    cliente->setParent(m_contexto);
                    auto *destino = new QTcpSocket(cliente);
                    QObject::connect(cliente, &QTcpSocket::readyRead, destino,
                                     [this, cliente, destino] { relevar(cliente, destino, m_detenido); });
                    QObject::connect(destino, &QTcpSocket::readyRead, cliente,
                                     [this, cliente, destino] { relevar(destino, cliente, m_detenido); });
                    QObject::connect(destino, &QTcpSocket::connected, cliente,
                                     [this, cliente, destino] { relevar(cliente, destino, m_detenido); });
                    QObject::connect(cliente, &QTcpSocket::disconnected, cliente, [cliente] {
                        cliente->deleteLater();
                    });
                    QObject::connect(destino, &QTcpSocket::disconnected, cliente, [cliente] {
                        cliente->disconnectFromHost();
                    });
                    destino->connectToHost(host, quint16(puerto));
                }
            });
            if (servidor->listen(QHostAddress::LocalHost))
                m_puerto = servidor->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

EnlaceDetenible::~EnlaceDetenible()
{
    QMetaObject::invokeMethod(m_contexto, [this] { delete m_contexto; }, Qt::BlockingQueuedConnection);
    m_hilo.quit();
    m_hilo.wait();
}

ConexionBd EnlaceDetenible::por(ConexionBd bd) const
{
    bd.host = u"127.0.0.1"_s;
    bd.puerto = m_puerto;
    return bd;
}

void EnlaceDetenible::detener() { m_detenido.store(true); }

void EnlaceDetenible::reanudar()
{
    m_detenido.store(false);
    relevarTodo();
}

void EnlaceDetenible::relevarTodo()
{
    QMetaObject::invokeMethod(
        m_contexto,
        [this] {
            for (QTcpSocket *cliente : m_contexto->findChildren<QTcpSocket *>(QString(), Qt::FindDirectChildrenOnly)) {
                auto *destino = cliente->findChild<QTcpSocket *>(QString(), Qt::FindDirectChildrenOnly);
                if (!destino)
                    continue;
                relevar(cliente, destino, m_detenido);
                relevar(destino, cliente, m_detenido);
            }
        },
        Qt::QueuedConnection);
}
