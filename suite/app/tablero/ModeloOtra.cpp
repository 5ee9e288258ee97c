#include "ModeloOtra.h"

#include <QTimer>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {
std::atomic_int s_contador{0};
}

ModeloOtra::ModeloOtra(const ConexionBd &conexion, ProveedorContrasena contrasena, qint64 idPlaneacion,
                       const QString &carpeta, int intervaloMs, QObject *parent)
    : QObject(parent)
    , m_conexion(conexion)
    , m_contrasena(std::move(contrasena))
    , m_idPlaneacion(idPlaneacion)
    , m_carpeta(carpeta)
    , m_nombreConexion(u"otra_%1"_s.arg(++s_contador))
    , m_temporizador(new QTimer(this))
{
    m_temporizador->setInterval(intervaloMs);
    connect(m_temporizador, &QTimer::timeout, this, &ModeloOtra::actualizar);
    m_temporizador->start();
}

ModeloOtra::~ModeloOtra() = default;

void ModeloOtra::actualizar()
{
}
