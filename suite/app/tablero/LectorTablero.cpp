#include "LectorTablero.h"

#include <QTimer>

LectorTablero::LectorTablero(const ConexionBd &conexion, const QString &nombreConexion, FotoProvider *fotos,
                             const QString &turnoCarpeta, int intervaloMs, QObject *parent)
    : QObject(parent)
    , m_conexion(conexion)
    , m_nombreConexion(nombreConexion)
    , m_fotos(fotos)
    , m_intervaloMs(intervaloMs)
    , m_turnoCarpeta(turnoCarpeta.trimmed())
{
    registrarTiposTablero();
}

LectorTablero::~LectorTablero()
{
    contrasena.fill(QChar(0));
    contrasena.clear();
}

void LectorTablero::iniciar()
{
    leerAhora();
    if (m_detenido || m_temporizador)
        return;
    m_temporizador = new QTimer(this);
    m_temporizador->setInterval(m_intervaloMs);
    connect(m_temporizador, &QTimer::timeout, this, &LectorTablero::leerAhora);
    m_temporizador->start();
}

void LectorTablero::leerAhora()
{
    if (m_detenido)
        return;
}
