#include "ModeloTablero.h"

#include "filasTablero.h"

#include <QDeadlineTimer>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {
std::atomic_int s_contadorVista{0};
std::atomic_int s_contadorEditor{0};
}

ModeloTablero::ModeloTablero(const ConexionBd &conexion, const QString &contrasena, bool local, bool vista,
                             const QString &nombreBase, QObject *parent)
    : QObject(parent)
    , m_conexion(conexion)
    , m_contrasena(contrasena)
    , m_local(local)
    , m_vista(vista)
    , m_nombreBase(nombreBase)
    , m_nombreConexion(vista ? u"tablero_vista_%1"_s.arg(++s_contadorVista)
                             : u"tablero_editor_%1"_s.arg(++s_contadorEditor))
    , m_nodos(new ModeloNodosTablero(this))
{
    m_hilo.setObjectName(m_nombreConexion);
}

ModeloTablero::~ModeloTablero()
{
    detener();
    m_contrasena.fill(QChar(0));
    m_contrasena.clear();
}

void ModeloTablero::iniciar()
{
    if (m_iniciado || m_detenido)
        return;
    m_iniciado = true;
    m_hilo.start();
    refrescarLista();
}

void ModeloTablero::detener()
{
    if (m_detenido)
        return;
    m_detenido = true;
    if (m_hilo.isRunning()) {
        m_hilo.quit();
        m_hilo.wait(QDeadlineTimer(QDeadlineTimer::Forever));
    }
}

void ModeloTablero::refrescarLista()
{
    if (!m_iniciado || m_detenido)
        return;
}

QVariantList ModeloTablero::catalogo() const
{
    return listaCatalogo();
}

QVariantMap ModeloTablero::nodo(const QString &id) const
{
    return mapaNodo(m_nodos->filas(), m_cablesDocumento, id);
}

tablero::Documento ModeloTablero::documentoActual() const
{
    tablero::Documento documento;
    documento.nodos.reserve(m_nodos->filas().size());
    for (const FilaNodo &f : m_nodos->filas())
        documento.nodos.append(f.nodo());
    documento.cables = m_cablesDocumento;
    return documento;
}

void ModeloTablero::reconstruirListas()
{
    QVariantList cables = listaCables(m_nodos->filas(), m_cablesDocumento);
    if (cables != m_cables) {
        m_cables = std::move(cables);
        Q_EMIT cablesChanged();
    }
    QVariantList paginas = listaPaginas(documentoActual());
    if (paginas != m_paginas) {
        m_paginas = std::move(paginas);
        Q_EMIT paginasChanged();
    }
}
