// The dashboards model's editing of the open document: blocks, wires,
// parameters and selections, and what the editor's panels read of it.
#include "ModeloTablero.h"

#include "catalogosPractica.h"
#include "dashboards/ParamDef.h"
#include "dashboards/catalogo.h"
#include "dashboards/reglas.h"
#include "filasTablero.h"

#include <QJSValue>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// mover clamps both coordinates to this distance on either side of zero, so an x of 2500000 is
// stored as 1000000.
constexpr double kLimitePosicionTablero = 1000000;
constexpr double kLimiteTamanoTablero = 100000;

}  // namespace

// ---------------------------------------------------------------------------
// Editing

void ModeloTablero::propagarEsquemas()
{
    // Callers change m_cablesDocumento first, then run this, and only then refrescarCables, which
    // reads the recalculated rows.
    m_nodos->recalcular(m_cablesDocumento);
}

void ModeloTablero::refrescarCables()
{
    // The list is rebuilt from rows and wires on each call, but it is stored and announced only
    // when it differs, so an edit that leaves the wires alone causes no signal.
    QVariantList cables = listaCables(m_nodos->filas(), m_cablesDocumento);
    if (cables != m_cables) {
        m_cables = std::move(cables);
        Q_EMIT cablesChanged();
    }
}

void ModeloTablero::refrescarPaginas()
{
    // Pages are derived from the whole document. That is why adding, moving, resizing, renaming
    // and deleting a block all end up here, while edits to wires and parameters do not.
    QVariantList paginas = listaPaginas(documentoActual());
    if (paginas != m_paginas) {
        m_paginas = std::move(paginas);
        Q_EMIT paginasChanged();
    }
}

// Returns the new block's id, or an empty string when nothing was added: view mode, no open
// dashboard, a coordinate that is not finite, or a type the catalogue does not know.
QString ModeloTablero::agregar(const QString &tipo, double x, double y)
{
    if (m_vista || m_abiertoId == 0 || !std::isfinite(x) || !std::isfinite(y))
        return {};
    const tablero::DefBloque *def = tablero::buscarBloque(tipo);
    if (!def)
        return {};
    // One counter for every kind; an id the opened document already holds is skipped.
    QString id;
    // With tipo "kanban" and the counter at 4, the first try is kanban_5; if the document holds
    // that id, the next is kanban_6. The counter is not wound back, so a deleted block's number is
    // not handed out again by it.
    do {
        ++m_contadorNodos;
        id = u"%1_%2"_s.arg(tipo, QString::number(m_contadorNodos));
    } while (m_nodos->filaDe(id) >= 0);
    FilaNodo fila;
    fila.id = id;
    fila.tipo = tipo;
    fila.titulo = def->nombre;
    fila.x = x;
    fila.y = y;
    fila.w = def->ancho;
    fila.h = def->alto;
    // A parameter without a default stays absent from params instead of being stored as null.
    for (const tablero::ParamDef &p : def->params) {
        if (p.porDefecto.isValid())
            fila.params.insert(p.id, QJsonValue::fromVariant(p.porDefecto));
    }
    fila.entradas = mapasPines(def->entradas);
    // The outputs may depend on the parameters, so the defaults above must already be in place.
    if (def->salidas)
        fila.salidas = mapasPines(def->salidas(fila.params, fila.esquema));
    ajustarFila(fila, def);
    m_nodos->agregar(fila);
    refrescarPaginas();
    marcarCambio();
    enviarDocumento();
    return id;
}

void ModeloTablero::mover(const QString &id, double x, double y)
{
    // Values that are not finite are turned away before the clamp, because std::clamp returns NaN
    // unchanged.
    const int i = m_nodos->filaDe(id);
    if (m_vista || i < 0 || !std::isfinite(x) || !std::isfinite(y))
        return;
    FilaNodo fila = m_nodos->filas().at(i);
    x = std::clamp(x, -kLimitePosicionTablero, kLimitePosicionTablero);
    y = std::clamp(y, -kLimitePosicionTablero, kLimitePosicionTablero);
    // Compared after the clamp, so dragging a block further past the edge does not mark the
    // document as changed.
    if (fila.x == x && fila.y == y)
        return;
    fila.x = x;
    fila.y = y;
    m_nodos->cambiar(i, fila);
    // Where a block lies never changes what it shows: the worker's copy waits
    // for the next edit that matters.
    refrescarPaginas();
    marcarCambio();
}

void ModeloTablero::cambiarTamano(const QString &id, double w, double h)
{
    // Zero stands for a refused size. For example, -5 and NaN give 0, 0.3 gives 1, and 250000
    // gives 100000.
    const auto medida = [](double v) {
        return (!std::isfinite(v) || v <= 0) ? 0.0 : std::clamp(v, 1.0, kLimiteTamanoTablero);
    };
    const int i = m_nodos->filaDe(id);
    w = medida(w);
    h = medida(h);
    if (m_vista || i < 0 || w == 0 || h == 0)
        return;
    FilaNodo fila = m_nodos->filas().at(i);
    if (fila.w == w && fila.h == h)
        return;
    fila.w = w;
    fila.h = h;
    // As with mover, the new size is stored and marked but not sent to the worker.
    m_nodos->cambiar(i, fila);
    refrescarPaginas();
    marcarCambio();
}

void ModeloTablero::borrar(const QString &id)
{
    const int i = m_nodos->filaDe(id);
    if (m_vista || i < 0)
        return;
    m_nodos->quitar(i);
    // Wires at either end of the block go with it. This has to come before propagarEsquemas, so
    // that the remaining blocks are recalculated without them.
    m_cablesDocumento.removeIf([&id](const tablero::Cable &c) { return c.de == id || c.a == id; });
    propagarEsquemas();
    refrescarCables();
    refrescarPaginas();
    marcarCambio();
    enviarDocumento();
}

void ModeloTablero::renombrar(const QString &id, const QString &titulo)
{
    const int i = m_nodos->filaDe(id);
    // The index is tested before the title is read; an unchanged title ends here without marking a
    // change.
    if (m_vista || i < 0 || m_nodos->filas().at(i).titulo == titulo)
        return;
    FilaNodo fila = m_nodos->filas().at(i);
    fila.titulo = titulo;
    m_nodos->cambiar(i, fila);
    refrescarPaginas();
    marcarCambio();
    enviarDocumento();
}

void ModeloTablero::fijarParam(const QString &id, const QString &clave, const QVariant &valor)
{
    const int i = m_nodos->filaDe(id);
    if (m_vista || i < 0)
        return;
    // This refers to the model's own row, so the parameters are copied below and the change goes
    // in through cambiarParams.
    const FilaNodo &fila = m_nodos->filas().at(i);
    const tablero::DefBloque *def = tablero::buscarBloque(fila.tipo);
    if (!def)
        return;
    const auto param = std::find_if(def->params.cbegin(), def->params.cend(),
                                     [&clave](const tablero::ParamDef &p) { return p.id == clave; });
    if (param == def->params.cend())
        return;
    // QML hands arrays and objects over as a QJSValue; the value keeps the
    // JSON type it comes with, whatever the parameter's class.
    QVariant convertido = valor;
    if (convertido.metaType() == QMetaType::fromType<QJSValue>())
        convertido = convertido.value<QJSValue>().toVariant();
    const QJsonValue nuevo = QJsonValue::fromVariant(convertido);
    // Only a stored, equal value ends the edit. A key that is not there yet is written even if its
    // value looks like nothing.
    if (fila.params.contains(clave) && fila.params.value(clave) == nuevo)
        return;
    QJsonObject params = fila.params;
    params.insert(clave, nuevo);
    // Stays empty unless the parameter is of class tabla; only choosing a table brings a schema of
    // its own, looked up by name in m_tablas.
    std::optional<QJsonArray> esquema;
    if (param->clase == u"tabla")
        esquema = esquemaDeTabla(m_tablas, nuevo.toVariant().toString());
    // There is no propagarEsquemas call here, since cambiarParams is given the wires itself. The
    // wire list is refreshed afterwards because it depends on the rows.
    m_nodos->cambiarParams(i, params, esquema, m_cablesDocumento);
    refrescarCables();
    marcarCambio();
    enviarDocumento();
}

bool ModeloTablero::puedeConectar(const QString &de, const QString &pinDe, const QString &a,
                                  const QString &pinA) const
{
    if (m_vista)
        return false;
    // revisarConexion answers with the reason for a refusal, so empty text means the wire is
    // allowed. conectar relies on the same check.
    return tablero::revisarConexion(documentoActual(), tablero::Cable{de, pinDe, a, pinA}).isEmpty();
}

// Returns the reason for a refusal. Empty text covers the other outcomes: the wire was added, it
// was already there, or the model is in view mode.
QString ModeloTablero::conectar(const QString &de, const QString &pinDe, const QString &a, const QString &pinA)
{
    if (m_vista)
        return {};
    const tablero::Cable cable{de, pinDe, a, pinA};
    const QString rechazo = tablero::revisarConexion(documentoActual(), cable);
    if (!rechazo.isEmpty())
        return rechazo;
    // Drawing an existing wire again leaves here, before the replacement step, and marks no
    // change.
    if (m_cablesDocumento.contains(cable))
        return {};
    const int i = m_nodos->filaDe(a);
    const tablero::DefBloque *def = i >= 0 ? tablero::buscarBloque(m_nodos->filas().at(i).tipo) : nullptr;
    if (def) {
        const auto entrada = std::find_if(def->entradas.cbegin(), def->entradas.cend(),
                                          [&pinA](const tablero::PinDef &p) { return p.id == pinA; });
        // A single input takes the new cable in place of the old one.
        if (entrada != def->entradas.cend() && !entrada->varias)
            m_cablesDocumento.removeIf([&](const tablero::Cable &c) { return c.a == a && c.pinA == pinA; });
    }
    m_cablesDocumento.append(cable);
    propagarEsquemas();
    refrescarCables();
    marcarCambio();
    enviarDocumento();
    return {};
}

void ModeloTablero::desconectar(const QString &a, const QString &pinA)
{
    if (m_vista)
        return;
    // The wires are found by their target end alone, so an input that accepts several loses all of
    // them at once.
    const qsizetype quitados =
        m_cablesDocumento.removeIf([&](const tablero::Cable &c) { return c.a == a && c.pinA == pinA; });
    if (quitados == 0)
        return;
    propagarEsquemas();
    refrescarCables();
    marcarCambio();
    enviarDocumento();
}

// Works in view mode too: a selection is not part of the document, so neither marcarCambio nor
// enviarDocumento is called.
void ModeloTablero::elegir(const QString &nodoId, const QVariant &llave)
{
    const QString texto = llave.toString();
    if (m_abiertoId == 0 || texto.isEmpty() || m_nodos->filaDe(nodoId) < 0)
        return;
    QVariantList elegidas = m_selecciones.value(nodoId);
    // Choosing the current option again is no toggle.
    if (!elegidas.isEmpty() && elegidas.constFirst().toString() == texto)
        return;
    // Options are compared by their text, and the latest choice goes to the front. From A, B, C,
    // choosing C gives C, A, B.
    elegidas.removeIf([&texto](const QVariant &v) { return v.toString() == texto; });
    elegidas.prepend(llave);
    m_selecciones.insert(nodoId, elegidas);
    // The whole list is sent, because the worker replaces what it held for this block. The lambda
    // captures copies, so it does not depend on this call's locals.
    alTrabajador(u"fijarSeleccion"_s, {nodoId, elegidas},
                 [nodoId, elegidas](TrabajadorTablero *t) { t->fijarSeleccion(nodoId, elegidas); });
}

QVariantList ModeloTablero::seleccionDe(const QString &nodoId) const
{
    return m_selecciones.value(nodoId);
}

// ---------------------------------------------------------------------------
// What the screens read

QString ModeloTablero::plantillaPractica() const
{
    return plantillaLinea().titulo;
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
    // Built anew on each call: the rows are the source for the blocks and m_cablesDocumento for
    // the wires.
    tablero::Documento documento;
    documento.nodos.reserve(m_nodos->filas().size());
    for (const FilaNodo &f : m_nodos->filas())
        documento.nodos.append(f.nodo());
    documento.cables = m_cablesDocumento;
    return documento;
}
