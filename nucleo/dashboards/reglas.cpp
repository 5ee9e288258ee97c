/*
 * Answers what the blocks and cables of a document allow: which charts belong to a page, whether a
 * cable may join two pins, and which part of a draft is published. revisarConexion rests on
 * tipoDePin and tiposCompatibles; documentoPublicable first checks the frames with nodosEnMarco
 * and graficasAMedias, then follows the cables back from the charts. The document passed in is
 * only read, and publishing builds a new one.
 */
#include "reglas.h"

#include "catalogo.h"
#include "piezasBloque.h"

#include <QHash>
#include <QList>
#include <QSet>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

const QString kFaltaMarco = u"Falta un marco: es la página que se publica."_s;

bool esGrafica(const Nodo &n)
{
    const DefBloque *def = buscarBloque(n.tipo);
    // A frame is visual too, so it is excluded by name; a node whose kind is not found is no
    // chart.
    return def && def->visual && !def->esMarco;
}

// Strictly: rectangles that only touch do not overlap.
bool seTraslapan(const Nodo &n, const Nodo &m)
{
    return n.x < m.x + m.w && m.x < n.x + n.w && n.y < m.y + m.h && m.y < n.y + n.h;
}

} // namespace

QStringList nodosEnMarco(const Documento &documento, const QString &marco)
{
    const Nodo *m = documento.nodo(marco);
    if (!m || !esMarco(*m))
        return {};
    QStringList ids;
    for (const Nodo &n : documento.nodos) {
        // Compares node addresses, not ids, so both must come from this same document.
        if (esGrafica(n) && documento.marcoDe(n) == m)
            ids.append(n.id);
    }
    return ids;
}

QStringList graficasAMedias(const Documento &documento)
{
    QList<const Nodo *> marcos;
    for (const Nodo &n : documento.nodos) {
        if (esMarco(n))
            marcos.append(&n);
    }
    QStringList ids;
    for (const Nodo &n : documento.nodos) {
        // A chart that marcoDe places in a frame is done with, even if it also overlaps another
        // frame.
        if (!esGrafica(n) || documento.marcoDe(n))
            continue;
        for (const Nodo *m : std::as_const(marcos)) {
            if (seTraslapan(n, *m)) {
                ids.append(n.id);
                // One overlap is enough; going on would list the chart once per frame it touches.
                break;
            }
        }
    }
    return ids;
}

QString tipoDePin(const Documento &documento, const QString &nodo, const QString &pin, bool salida)
{
    if (!salida) {
        const PinDef *p = entradaDeNodo(documento, nodo, pin);
        return p ? p->tipo : QString();
    }
    const Nodo *n = documento.nodo(nodo);
    const DefBloque *def = n ? buscarBloque(n->tipo) : nullptr;
    if (!def || !def->salidas)
        return {};
    // Outputs can depend on the node's parameters and schema, so they are worked out anew. The
    // list needs a name because buscarPin returns a pointer into it.
    const QList<PinDef> salidas = def->salidas(n->params, n->esquema);
    const PinDef *p = buscarPin(salidas, pin);
    return p ? p->tipo : QString();
}

bool tiposCompatibles(const QString &salida, const QString &entrada)
{
    if (salida == entrada)
        return true;
    // Works one way only: a column can feed a number pin, but a number cannot feed a column pin.
    return entrada == u"numero"_s && (salida == u"columna"_s || salida == u"valor"_s);
}

QString revisarConexion(const Documento &documento, const Cable &cable)
{
    const QString tipoSalida = tipoDePin(documento, cable.de, cable.pinDe, true);
    const PinDef *entrada = entradaDeNodo(documento, cable.a, cable.pinA);
    const QString tipoEntrada = entrada ? entrada->tipo : QString();
    // An empty type means the node or pin was not found. Past this test entrada is not null, which
    // the column check relies on.
    if (tipoSalida.isEmpty() || tipoEntrada.isEmpty() || !tiposCompatibles(tipoSalida, tipoEntrada))
        return u"Ese punto no acepta este tipo de dato."_s;
    // Also for a cable into an "info" pin: the editor keeps even the arrows
    // of a map free of loops.
    if (documento.hayCamino(cable.a, cable.de))
        return u"Esa conexión formaría un círculo sin fin."_s;
    if (tipoEntrada == u"columna"_s) {
        // A block's columns must come from one table, or their rows would not
        // line up.
        for (const Cable &c : documento.cables) {
            if (c.a != cable.a || c.de == cable.de)
                continue;
            // A pin that takes a single cable is not compared with the one it already has, so it
            // can be moved to another block's column.
            if (c.pinA == cable.pinA && !entrada->varias)
                continue;
            const PinDef *otra = entradaDeNodo(documento, c.a, c.pinA);
            if (otra && otra->tipo == u"columna"_s)
                return u"Estas columnas vienen de bloques distintos. Primero únelas, por ejemplo con Combinar."_s;
        }
    }
    return {};
}

std::optional<Documento> documentoPublicable(const Documento &borrador, QString *error)
{
    const auto rechazar = [error](const QString &mensaje) -> std::optional<Documento> {
        if (error)
            *error = mensaje;
        return std::nullopt;
    };

    bool hayMarco = false;
    QSet<QString> guardados;
    QStringList pendientes;
    for (const Nodo &n : borrador.nodos) {
        if (!esMarco(n))
            continue;
        hayMarco = true;
        const QStringList graficas = nodosEnMarco(borrador, n.id);
        // A frame without charts is not kept, so it is absent from the published copy; if no frame
        // has any, the draft is refused below.
        if (!graficas.isEmpty()) {
            guardados.insert(n.id);
            pendientes.append(graficas);
        }
    }
    if (!hayMarco)
        return rechazar(kFaltaMarco);
    if (!graficasAMedias(borrador).isEmpty())
        return rechazar(u"Hay una gráfica a medias en un marco. Métela completa o sácala."_s);
    if (guardados.isEmpty())
        return rechazar(kFaltaMarco);

    QHash<QString, QList<qsizetype>> entran;
    QHash<QString, QList<qsizetype>> salen;
    // Indexes cables by their two ends, so the walk need not scan them all for each node.
    for (qsizetype i = 0; i < borrador.cables.size(); ++i) {
        entran[borrador.cables.at(i).a].append(i);
        salen[borrador.cables.at(i).de].append(i);
    }
    QSet<QString> ids;
    for (const Nodo &n : borrador.nodos)
        ids.insert(n.id);

    // Everything that feeds a page, and the value-stream blocks joined to it
    // by flow and information arrows, which are drawn on the same page.
    while (!pendientes.isEmpty()) {
        const QString id = pendientes.takeLast();
        // Skipping kept nodes ends the walk even on a loop, and the second test drops ends of
        // cables whose node does not exist.
        if (guardados.contains(id) || !ids.contains(id))
            continue;
        guardados.insert(id);
        for (qsizetype i : entran.value(id))
            pendientes.append(borrador.cables.at(i).de);
        // Forward, only flow and information pins are followed: a block outside the frames that
        // merely reads a kept table stays out.
        for (qsizetype i : salen.value(id)) {
            const Cable &c = borrador.cables.at(i);
            const PinDef *p = entradaDeNodo(borrador, c.a, c.pinA);
            if (p && (p->tipo == u"flujo"_s || p->tipo == u"info"_s))
                pendientes.append(c.a);
        }
    }

    Documento copia;
    copia.formato = borrador.formato;
    // Goes through the draft and not the set, which has no order, so nodes keep their sequence.
    for (const Nodo &n : borrador.nodos) {
        if (guardados.contains(n.id))
            copia.nodos.append(n);
    }
    for (const Cable &c : borrador.cables) {
        // Both ends must be kept, or the copy would hold a cable to a node it lacks.
        if (guardados.contains(c.de) && guardados.contains(c.a))
            copia.cables.append(c);
    }
    return copia;
}

QString textoSinPareja(int cuantos)
{
    if (cuantos == 1)
        return u"1 renglón no tiene pareja en el catálogo."_s;
    return u"%1 renglones no tienen pareja en el catálogo."_s.arg(cuantos);
}

} // namespace tablero
