/*
 * Holds the basic state of an editable sheet, its table, message and pending changes, and signals
 * a change only when the value differs.
 */
#include "ModeloHoja.h"

#include <atomic>

using namespace Qt::StringLiterals;

namespace {
std::atomic_int s_contador{0};
}

ModeloHoja::ModeloHoja(const ConexionBd &conexion, const QString &contrasena, QObject *parent)
    : QObject(parent)
    , m_conexion(conexion)
    , m_contrasena(contrasena)
    , m_nombreConexion(u"hoja_%1"_s.arg(++s_contador))
{
}

ModeloHoja::~ModeloHoja()
{
    m_contrasena.fill(QChar(0));
    m_contrasena.clear();
}

bool ModeloHoja::abrir(const QString &tabla)
{
    // Reopening the same table also clears the flag, though tablaChanged is not sent.
    fijarHayCambios(false);
    if (tabla != m_tabla) {
        m_tabla = tabla;
        Q_EMIT tablaChanged();
    }
    return true;
}

void ModeloHoja::fijarMensaje(const QString &texto)
{
    if (texto == m_mensaje)
        return;
    m_mensaje = texto;
    Q_EMIT mensajeChanged();
}

void ModeloHoja::fijarHayCambios(bool hay)
{
    if (hay == m_hayCambios)
        return;
    m_hayCambios = hay;
    Q_EMIT hayCambiosChanged();
}

bool ModeloHoja::avisarBloqueo()
{
    // An empty text means writing is allowed; otherwise it becomes the message.
    if (bloqueoEscritura.isEmpty())
        return false;
    fijarMensaje(bloqueoEscritura);
    return true;
}
