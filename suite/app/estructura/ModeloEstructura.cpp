#include "ModeloEstructura.h"

#include <QTimer>

ModeloEstructura::ModeloEstructura(const QString *rutaIni, int intervaloMs, QObject *parent)
    : QObject(parent)
    , m_rutaIni(rutaIni)
    , m_temporizador(new QTimer(this))
{
    m_temporizador->setSingleShot(true);
    m_temporizador->setInterval(intervaloMs);
    connect(m_temporizador, &QTimer::timeout, this, &ModeloEstructura::actualizar);
}

ModeloEstructura::~ModeloEstructura() = default;

void ModeloEstructura::actualizar()
{
}
