/*
 * Lays a graph out in columns. Keys become indices, edges that cannot be used or would close a
 * cycle are dropped, and each node goes to the column of its longest incoming path. Sweeps then
 * reorder the columns, and the order with the fewest crossings found is turned into coordinates
 * from the node sizes. The steps share one GrafoCapas, whose successor and predecessor lists must
 * mirror each other and hold no cycle, or the layering would leave nodes unprocessed.
 */
#include "acomodo.h"

#include <QSet>

#include <algorithm>
#include <queue>
#include <vector>

namespace {

using Capas = QList<QList<int>>;

// Upper limit on sweeps; reducirCruces stops sooner once no crossing is left.
constexpr int kPasadas = 8;

// Candidate out-lists in edge order, without unknown ends, loops or repeats.
QList<QList<int>> candidatas(const GrafoCapas &g, const QList<AristaAcomodo> &aristas)
{
    QList<QList<int>> salida(g.claves.size());
    QSet<QPair<int, int>> vistas;
    for (const AristaAcomodo &a : aristas) {
        const auto desde = g.indice.constFind(a.first);
        const auto hacia = g.indice.constFind(a.second);
        if (desde == g.indice.cend() || hacia == g.indice.cend() || *desde == *hacia)
            continue;
        // Direction counts: A to B and B to A are different pairs and both pass, leaving
        // romperCiclos to drop one.
        if (vistas.contains({*desde, *hacia}))
            continue;
        vistas.insert({*desde, *hacia});
        salida[*desde].append(*hacia);
    }
    return salida;
}

// EnPila marks the nodes on the path being walked, Terminado those whose edges have all been
// handled. An edge to a finished node is kept, as when two branches meet again; only one to a node
// in EnPila closes a cycle.
enum Estado { SinVisitar, EnPila, Terminado };

// Depth-first with an explicit stack, since stored graphs may be deep: an edge
// back to a node still on the stack would close a cycle and is dropped.
void romperCiclos(GrafoCapas &g, const QList<QList<int>> &candidatas)
{
    std::vector<Estado> estado(size_t(g.claves.size()), SinVisitar);
    std::vector<std::pair<int, int>> pila;
    // Every node is tried as a start, so separate pieces and cycles without an entry point are
    // covered. The order of the nodes decides which edge of a cycle goes: with A to B and B to A,
    // starting at A drops B to A.
    for (int inicio = 0; inicio < g.claves.size(); ++inicio) {
        if (estado[size_t(inicio)] != SinVisitar)
            continue;
        estado[size_t(inicio)] = EnPila;
        pila.push_back({inicio, 0});
        while (!pila.empty()) {
            // Copied out, because the push_back below may move the stack's storage.
            const int nodo = pila.back().first;
            const int pos = pila.back().second;
            if (pos >= candidatas.at(nodo).size()) {
                estado[size_t(nodo)] = Terminado;
                pila.pop_back();
                continue;
            }
            // Advanced before going down, so the node resumes at its next edge once the child is
            // popped.
            ++pila.back().second;
            const int destino = candidatas.at(nodo).at(pos);
            if (estado[size_t(destino)] == EnPila)
                continue;
            // Both lists grow together: the layering and the sweeps read the same edge from either
            // end.
            g.sucesores[nodo].append(destino);
            g.predecesores[destino].append(nodo);
            if (estado[size_t(destino)] == SinVisitar) {
                estado[size_t(destino)] = EnPila;
                pila.push_back({destino, 0});
            }
        }
    }
}

// Each node's layer is the longest path that reaches it.
Capas capasPorCamino(const GrafoCapas &g)
{
    // A node is queued only after its last predecessor has been handled, so its layer is final
    // when it is passed on. With A to B, B to C and A to C, C first gets 1 from A and then 2 from
    // B.
    const qsizetype n = g.claves.size();
    QList<int> capa(n, 0);
    QList<int> entrantes(n);
    std::queue<int> cola;
    for (int i = 0; i < n; ++i) {
        entrantes[i] = int(g.predecesores.at(i).size());
        if (entrantes.at(i) == 0)
            cola.push(i);
    }
    while (!cola.empty()) {
        const int i = cola.front();
        cola.pop();
        for (int s : g.sucesores.at(i)) {
            capa[s] = std::max(capa.at(s), capa.at(i) + 1);
            if (--entrantes[s] == 0)
                cola.push(s);
        }
    }
    Capas capas;
    for (int i = 0; i < n; ++i) {
        if (capa.at(i) >= capas.size())
            capas.resize(capa.at(i) + 1);
        // Nodes enter a layer in index order, which is the starting order for the sweeps. No layer
        // is left empty, since a node in layer k has a predecessor in layer k - 1.
        capas[capa.at(i)].append(i);
    }
    return capas;
}

QHash<int, int> posiciones(const QList<int> &capa)
{
    QHash<int, int> pos;
    pos.reserve(capa.size());
    for (int i = 0; i < capa.size(); ++i)
        pos.insert(capa.at(i), i);
    return pos;
}

// Only neighbouring layers are compared, so an edge that skips a layer adds nothing to the count.
int crucesTotales(const Capas &capas, const GrafoCapas &g)
{
    int total = 0;
    for (qsizetype l = 0; l + 1 < capas.size(); ++l)
        total += contarCruces(capas.at(l), capas.at(l + 1), g);
    return total;
}

// Goes right ordering by predecessors, then left by successors, so each layer is sorted against a
// neighbour already reordered in that direction. With fewer than two layers neither loop runs, as
// the signed index of the second starts below zero.
void barrer(Capas &capas, const GrafoCapas &g)
{
    for (qsizetype l = 1; l < capas.size(); ++l)
        ordenarPorBaricentro(capas[l], capas.at(l - 1), g.predecesores);
    for (qsizetype l = capas.size() - 2; l >= 0; --l)
        ordenarPorBaricentro(capas[l], capas.at(l + 1), g.sucesores);
}

Capas reducirCruces(Capas capas, const GrafoCapas &g)
{
    // The starting order is the first best, so the result cannot have more crossings than it; a
    // tie keeps the earlier order.
    Capas mejor = capas;
    int cruces = crucesTotales(capas, g);
    for (int pasada = 0; pasada < kPasadas && cruces > 0; ++pasada) {
        barrer(capas, g);
        const int ahora = crucesTotales(capas, g);
        // A pass that does not improve still seeds the next one.
        if (ahora < cruces) {
            mejor = capas;
            cruces = ahora;
        }
    }
    return mejor;
}

}  // namespace

GrafoCapas grafoDeCapas(const QList<NodoAcomodo> &nodos, const QList<AristaAcomodo> &aristas)
{
    GrafoCapas g;
    for (const NodoAcomodo &n : nodos) {
        if (g.indice.contains(n.clave))
            continue;
        // The size is read before the append, which makes it the node's own position in `claves`.
        g.indice.insert(n.clave, int(g.claves.size()));
        g.claves.append(n.clave);
    }
    // romperCiclos writes to these lists by index, so they need one entry per node beforehand.
    g.sucesores.resize(g.claves.size());
    g.predecesores.resize(g.claves.size());
    romperCiclos(g, candidatas(g, aristas));
    return g;
}

int contarCruces(const QList<int> &capa, const QList<int> &siguiente, const GrafoCapas &grafo)
{
    const QHash<int, int> enSiguiente = posiciones(siguiente);
    std::vector<std::pair<int, int>> pares;
    for (int i = 0; i < capa.size(); ++i) {
        for (int s : grafo.sucesores.at(capa.at(i))) {
            const auto p = enSiguiente.constFind(s);
            if (p != enSiguiente.cend())
                pares.push_back({i, *p});
        }
    }
    // Two edges cross when their ends are in strictly opposite order: after
    // sorting by both ends, that is an inversion of the second end, counted
    // with a Fenwick tree instead of comparing every pair.
    std::sort(pares.begin(), pares.end());
    // One extra place, because the tree counts positions from 1.
    std::vector<int> arbol(size_t(siguiente.size()) + 1, 0);
    qint64 cruces = 0;
    for (size_t k = 0; k < pares.size(); ++k) {
        // `hasta` counts the earlier edges ending at or before this one; the rest of the k earlier
        // ones end later and cross it. For ends (0,1) and (1,0), the second edge has k = 1 and
        // hasta = 0, giving one crossing. Edges with a common end do not count.
        int hasta = 0;
        for (int j = pares[k].second + 1; j > 0; j -= j & -j)
            hasta += arbol[size_t(j)];
        cruces += qint64(k) - hasta;
        for (int j = pares[k].second + 1; j <= siguiente.size(); j += j & -j)
            ++arbol[size_t(j)];
    }
    return int(cruces);
}

void ordenarPorBaricentro(QList<int> &capa, const QList<int> &adyacente, const QList<QList<int>> &vecinos)
{
    const QHash<int, int> enAdyacente = posiciones(adyacente);
    std::vector<std::pair<double, int>> valores;
    valores.reserve(size_t(capa.size()));
    for (int i = 0; i < capa.size(); ++i) {
        double suma = 0;
        int cuantos = 0;
        for (int v : vecinos.at(capa.at(i))) {
            const auto p = enAdyacente.constFind(v);
            if (p != enAdyacente.cend()) {
                suma += *p;
                ++cuantos;
            }
        }
        // Neighbours at 0 and 3 give 1.5. A node without neighbours in that layer uses its own
        // position as its value, which tends to hold it near its place and avoids a division by
        // zero.
        valores.push_back({cuantos > 0 ? suma / cuantos : double(i), capa.at(i)});
    }
    std::stable_sort(valores.begin(), valores.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (int i = 0; i < capa.size(); ++i)
        capa[i] = valores[size_t(i)].second;
}

QHash<QString, QPointF> acomodoPorCapas(const QList<NodoAcomodo> &nodos, const QList<AristaAcomodo> &aristas,
                                        double separacionCapas, double separacionNodos)
{
    // A repeated key keeps its first place but the sizes of its last appearance.
    QHash<QString, NodoAcomodo> medidas;
    for (const NodoAcomodo &n : nodos)
        medidas.insert(n.clave, n);
    const GrafoCapas g = grafoDeCapas(nodos, aristas);
    const Capas capas = reducirCruces(capasPorCamino(g), g);
    QHash<QString, QPointF> posicion;
    double x = 0;
    for (const QList<int> &capa : capas) {
        double y = 0;
        double ancho = 0;
        for (int i : capa) {
            const NodoAcomodo &m = medidas[g.claves.at(i)];
            posicion.insert(m.clave, QPointF(x, y));
            // Heights add up within the column: after a node 40 high with a separation of 20, the
            // next starts at y = 60.
            y += m.alto + separacionNodos;
            ancho = std::max(ancho, m.ancho);
        }
        // The widest node sets the column's width: with widths 100 and 160 and a separation of 50,
        // the next column starts 210 further right.
        x += ancho + separacionCapas;
    }
    return posicion;
}
