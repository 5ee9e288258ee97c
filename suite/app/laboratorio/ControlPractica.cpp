#include "ControlPractica.h"

#include <QDeadlineTimer>
#include <QThread>

using namespace Qt::StringLiterals;

ControlPractica::ControlPractica(const ConexionBd &conexion, const QString &contrasena, QObject *parent,
                                 int intervaloMs)
    : QObject(parent)
    , m_conexion(conexion)
    , m_contrasena(contrasena)
    , m_intervaloMs(intervaloMs)
    , m_hilo(new QThread(this))
{
    m_hilo->setObjectName(u"lineaPractica"_s);
}

ControlPractica::~ControlPractica()
{
    detener();
    m_contrasena.fill(QChar(0));
    m_contrasena.clear();
}

void ControlPractica::iniciarHilo()
{
    if (m_hiloIniciado)
        return;
    m_hiloIniciado = true;
    m_hilo->start();
}

void ControlPractica::detener()
{
    if (m_hilo->isRunning()) {
        m_hilo->quit();
        m_hilo->wait(QDeadlineTimer(QDeadlineTimer::Forever));
    }
    m_ordenPendiente = false;
    if (m_lista) {
        m_lista = false;
        Q_EMIT listaChanged();
    }
    if (m_corriendo) {
        m_corriendo = false;
        Q_EMIT corriendoChanged();
    }
    if (m_reiniciando) {
        m_reiniciando = false;
        Q_EMIT reiniciandoChanged();
    }
}
