#include "EditorEstructura.h"

#include <atomic>

using namespace Qt::StringLiterals;

namespace {
std::atomic_int s_contador{0};
}

EditorEstructura::EditorEstructura(const ConexionBd &conexion, QObject *parent)
    : QObject(parent)
    , m_conexion(conexion)
    , m_nombreConexion(u"editor_estructura_%1"_s.arg(++s_contador))
{
}

EditorEstructura::~EditorEstructura() = default;
