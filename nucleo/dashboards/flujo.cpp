#include "flujo.h"

#include "cuello.h"
#include "lineaTiempo.h"
#include "piezasBloque.h"
#include "valores.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

constexpr int kPasosArriba = 10000;
constexpr int kProfundidadAbajo = 64;

const QString kFlujo = u"flujo"_s;

// The flujo cables of one document, looked up by node.
struct Red
{
    QHash<QString, const Nodo *> indice;
    // The node each node's first flujo cable comes from.
    QHash<QString, QString> arriba;
    // Every node each node's flujo cables go to, in cable order.
    QHash<QString, QStringList> abajo;
};

Red armarRed(const Documento &documento)
{
    Red red;
    red.indice.reserve(documento.nodos.size());
    for (const Nodo &n : documento.nodos) {
        if (!red.indice.contains(n.id))
            red.indice.insert(n.id, &n);
    }
    for (const Cable &c : documento.cables) {
        if (c.pinDe != kFlujo || c.pinA != kFlujo || !red.indice.contains(c.de) || !red.indice.contains(c.a))
            continue;
        if (!red.arriba.contains(c.a))
            red.arriba.insert(c.a, c.de);
        red.abajo[c.de].append(c.a);
    }
    return red;
}

QString tipoDe(const Red &red, const QString &id)
{
    const Nodo *n = red.indice.value(id);
    return n ? n->tipo : QString();
}

// Going up, transports are passed over; anything else ends the walk.
QString procesoArriba(const Red &red, const QString &id)
{
    QString actual = red.arriba.value(id);
    // A circle of transports would only go round until the step limit and
    // end without a process: stopping where the walk has been already gives
    // the same answer sooner.
    QSet<QString> vistos;
    for (int pasos = 0; pasos < kPasosArriba && tipoDe(red, actual) == u"transporte"; ++pasos) {
        if (vistos.contains(actual))
            return {};
        vistos.insert(actual);
        actual = red.arriba.value(actual);
    }
    return tipoDe(red, actual) == u"proceso" ? actual : QString();
}

// Going down, depth first in cable order through transports, to a depth of
// 64. What a transport leads to at a given depth depends only on the cables,
// so it is remembered: doubled cables around a circle of transports would
// otherwise be searched along every one of their 2^64 paths.
class BusquedaAbajo
{
public:
    explicit BusquedaAbajo(const Red &red)
        : m_red(red)
    {
    }

    QString proceso(const QString &id) { return buscar(id, 0); }

private:
    QString buscar(const QString &id, int profundidad)
    {
        const auto lista = m_red.abajo.constFind(id);
        if (lista == m_red.abajo.cend())
            return {};
        for (const QString &siguiente : *lista) {
            const QString tipo = tipoDe(m_red, siguiente);
            if (tipo == u"proceso")
                return siguiente;
            if (tipo != u"transporte" || profundidad >= kProfundidadAbajo)
                continue;
            const QString hallado = recordado(siguiente, profundidad + 1);
            if (!hallado.isEmpty())
                return hallado;
        }
        return {};
    }

    QString recordado(const QString &transporte, int profundidad)
    {
        auto lugar = m_hallados.find(transporte);
        if (lugar == m_hallados.end())
            lugar = m_hallados.insert(transporte, QList<std::optional<QString>>(kProfundidadAbajo + 1));
        if (const std::optional<QString> &ya = lugar->at(profundidad))
            return *ya;
        // Depth grows along every path, so this entry cannot be asked for
        // again while it is being found; the hash may grow meanwhile.
        const QString hallado = buscar(transporte, profundidad);
        m_hallados[transporte][profundidad] = hallado;
        return hallado;
    }

    const Red &m_red;
    QHash<QString, QList<std::optional<QString>>> m_hallados;
};

// Only the record and the error: this pass runs after the evaluation, whose
// outputs are the block's and stay as it left them.
void fallarInventario(Resultado &inventario, const QString &texto)
{
    Resultado fallido = vistaDeError(u"inventario"_s, texto);
    fallido.salidas = std::move(inventario.salidas);
    inventario = std::move(fallido);
}

// "ESPERA" wins: one full inventory is enough to stop the process before it.
void fijarSenal(QHash<QString, QString> &senales, const QString &proceso, bool lleno)
{
    QString &senal = senales[proceso];
    if (lleno)
        senal = u"ESPERA"_s;
    else if (senal != u"ESPERA")
        senal = u"PRODUCE"_s;
}

void resolverInventario(const QString &antes, const QString &despues, const QHash<QString, Resultado> &resultados,
                        Resultado &inventario, QHash<QString, QString> &senales)
{
    // A node without a result counts as an empty one, which is not blocked.
    const Resultado previo = resultados.value(antes);
    const Resultado siguiente = resultados.value(despues);
    if (resultadoBloqueado(previo) || resultadoBloqueado(siguiente)) {
        fallarInventario(inventario, u"Falta un dato de un bloque anterior."_s);
        return;
    }
    // A cut window only counts what was made inside it: the stock needs the
    // whole history or a fixed range on both sides.
    if (!previo.vista.value(u"_periodoFijo"_s).toBool() || !siguiente.vista.value(u"_periodoFijo"_s).toBool()) {
        fallarInventario(inventario, u"El inventario necesita la tabla completa o un rango fijo."_s);
        return;
    }
    std::optional<double> inicial;
    const QString columna = inventario.vista.value(u"_columnaInicial"_s).toString();
    if (columna.isEmpty()) {
        inicial = numeroDe(inventario.vista.value(u"_inicial"_s));
    } else {
        const QVariantMap fila = siguiente.vista.value(u"_inicialCatalogo"_s).toMap();
        if (fila.isEmpty()) {
            fallarInventario(inventario, u"Conecta el catálogo de máquinas al proceso siguiente."_s);
            return;
        }
        const auto celda = fila.constFind(columna);
        if (celda == fila.cend()) {
            fallarInventario(inventario, textoSinColumna(columna));
            return;
        }
        inicial = numeroDe(*celda);
    }

    std::optional<double> piezas;
    if (inicial) {
        const double stock = (previo.vista.value(u"buenas"_s).toDouble() + *inicial)
                             - (siguiente.vista.value(u"malas"_s).toDouble()
                                + siguiente.vista.value(u"buenas"_s).toDouble());
        if (stock >= 0)
            piezas = stock;
    }
    const std::optional<double> maximo = numeroDe(inventario.vista.value(u"maximo"_s));
    const bool lleno = piezas && maximo && *piezas >= *maximo;
    inventario.vista.insert(u"piezas"_s, piezas ? QVariant(*piezas) : QVariant::fromValue(nullptr));
    inventario.vista.insert(u"aviso"_s, piezas ? QString() : u"Revisa el inventario inicial"_s);
    inventario.vista.insert(u"lleno"_s, lleno);
    if (piezas && maximo)
        fijarSenal(senales, antes, lleno);
}

} // namespace

bool resultadoBloqueado(const Resultado &resultado)
{
    return !resultado.error.isEmpty() || resultado.vista.contains(u"falta"_s);
}

void resolverFlujo(const Documento &documento, Evaluacion &evaluacion)
{
    const Red red = armarRed(documento);
    BusquedaAbajo abajo(red);
    QHash<QString, QString> senales;

    for (const Nodo &n : documento.nodos) {
        if (n.tipo != u"inventario" || red.indice.value(n.id) != &n)
            continue;
        const auto lugar = std::as_const(evaluacion.resultados).constFind(n.id);
        if (lugar == evaluacion.resultados.cend() || !lugar->error.isEmpty())
            continue;
        // Worked on a copy: the processes' results live in the same hash.
        Resultado inventario = *lugar;
        const QString antes = procesoArriba(red, n.id);
        const QString despues = abajo.proceso(n.id);
        if (antes.isEmpty() || despues.isEmpty())
            inventario.vista.insert(u"falta"_s, u"Conecta el flujo entre dos procesos"_s);
        else
            resolverInventario(antes, despues, evaluacion.resultados, inventario, senales);
        evaluacion.resultados.insert(n.id, std::move(inventario));
    }

    for (auto it = senales.cbegin(); it != senales.cend(); ++it) {
        const auto proceso = evaluacion.resultados.find(it.key());
        if (proceso != evaluacion.resultados.end())
            proceso->vista.insert(u"senal"_s, it.value());
    }

    marcarCuello(documento, red.indice, evaluacion);
    completarLineasDeTiempo(documento, red.indice, red.arriba, evaluacion);

    const auto privada = [](const QString &clave) { return clave.startsWith(u'_'); };
    for (Resultado &r : evaluacion.resultados) {
        if (std::none_of(r.vista.keyBegin(), r.vista.keyEnd(), privada))
            continue;
        for (auto it = r.vista.begin(); it != r.vista.end();) {
            if (privada(it.key()))
                it = r.vista.erase(it);
            else
                ++it;
        }
    }
}

} // namespace tablero
