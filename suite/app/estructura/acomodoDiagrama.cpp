/*
 * Places the diagram's table cards. acomodoDiagrama takes the layers from acomodoPorCapas,
 * regroups them into columns and tries several heights at which to fold them, measuring each try
 * with plegar and escalaAjuste before placing the best one. acomodoEntrePuestas lays out the
 * tables without a place by the same route, then shifts them as one block to a free spot.
 * apartarEncimadas works apart from both and only pushes cards down. They share the two gap
 * constants and keep no state between calls.
 */
#include "acomodoDiagrama.h"

#include <QMap>
#include <QRectF>
#include <QSet>
#include <QSizeF>

#include <algorithm>

namespace {

constexpr double kEntreColumnasDiagrama = 80;
constexpr double kEntreTablasDiagrama = 24;
// What the fit leaves around the diagram, 24 on each side.
constexpr double kMargenAjusteDiagrama = 48;

// The position is not kept: plegar works it out again from the order and the height.
struct TablaPlegable
{
    QString clave;
    double alto = 0;
};

struct ColumnaPlegable
{
    // Width of the widest table; when the column folds, every part of it takes this same width.
    double ancho = 0;
    QList<TablaPlegable> tablas;  // from the top
};

QList<ColumnaPlegable> columnasPlegables(const QHash<QString, QPointF> &puestos, const QList<NodoAcomodo> &nodos)
{
    QHash<QString, NodoAcomodo> medidas;
    for (const NodoAcomodo &n : nodos)
        medidas.insert(n.clave, n);
    // Sorting by x and then by y gives the columns from left to right and their tables from the
    // top. Tables share a column only if their x is exactly equal, and two at the same x and y
    // would leave one entry, so the layers must give each table its own place.
    QMap<double, QMap<double, QString>> porX;
    for (auto it = puestos.cbegin(); it != puestos.cend(); ++it)
        porX[it->x()].insert(it->y(), it.key());
    QList<ColumnaPlegable> columnas;
    for (const QMap<double, QString> &porY : std::as_const(porX)) {
        ColumnaPlegable columna;
        for (const QString &clave : porY) {
            const NodoAcomodo &m = medidas[clave];
            columna.ancho = std::max(columna.ancho, m.ancho);
            columna.tablas.append({clave, m.alto});
        }
        columnas.append(columna);
    }
    return columnas;
}

// Where each table goes when a column goes on beside itself wherever a table
// would end below `tope`; every new column holds at least one table.
template<typename Poner>
QSizeF plegar(const QList<ColumnaPlegable> &columnas, double tope, Poner poner)
{
    double x = 0;
    double alto = 0;
    for (const ColumnaPlegable &columna : columnas) {
        double y = 0;
        for (const TablaPlegable &t : columna.tablas) {
            // The y > 0 test lets a table taller than the limit stand at the top of a column
            // instead of leaving an empty one. With tope 100 and heights 60 and 50, the second
            // would start at 84 and end at 134, so it goes to y = 0 one column further right.
            if (y > 0 && y + t.alto > tope) {
                x += columna.ancho + kEntreColumnasDiagrama;
                y = 0;
            }
            poner(t.clave, QPointF(x, y));
            alto = std::max(alto, y + t.alto);
            y += t.alto + kEntreTablasDiagrama;
        }
        x += columna.ancho + kEntreColumnasDiagrama;
    }
    // x has run one gap past the last column, which is taken off; without columns the max keeps
    // the width at 0.
    return {std::max(0.0, x - kEntreColumnasDiagrama), alto};
}

double escalaAjuste(const QSizeF &caja, double anchoVista, double altoVista)
{
    // The tighter side decides and 1 is the ceiling, so a small diagram is not enlarged: a box of
    // 952 by 552 in a view of 500 by 600 gives min(1, 500/1000, 600/600) = 0.5.
    return std::min({1.0, anchoVista / (caja.width() + kMargenAjusteDiagrama), altoVista / (caja.height() + kMargenAjusteDiagrama)});
}

}  // namespace

QHash<QString, QPointF> acomodoDiagrama(const QList<NodoAcomodo> &nodos, const QList<AristaAcomodo> &aristas,
                                        double anchoVista, double altoVista)
{
    const QHash<QString, QPointF> capas = acomodoPorCapas(nodos, aristas, kEntreColumnasDiagrama, kEntreTablasDiagrama);
    if (anchoVista <= 0 || altoVista <= 0 || capas.isEmpty())
        return capas;
    const QList<ColumnaPlegable> columnas = columnasPlegables(capas, nodos);
    // Every height at which a column could end is a fold worth trying; the
    // tallest column's own height folds nothing.
    QList<double> topes;
    for (const ColumnaPlegable &columna : columnas) {
        double y = 0;
        for (const TablaPlegable &t : columna.tablas) {
            topes.append(y + t.alto);
            y += t.alto + kEntreTablasDiagrama;
        }
    }
    std::sort(topes.begin(), topes.end(), std::greater<double>());
    // unique drops only equal neighbours, so it relies on the sort just above.
    topes.erase(std::unique(topes.begin(), topes.end()), topes.end());
    const auto nada = [](const QString &, const QPointF &) {};
    // capas is not empty, so there is at least one height. The first is the tallest, which makes
    // the starting scale that of the unfolded layout.
    double mejorTope = topes.constFirst();
    double mejor = escalaAjuste(plegar(columnas, mejorTope, nada), anchoVista, altoVista);
    // From the fewest folds down: a fold is kept only when it shows more.
    for (double tope : std::as_const(topes)) {
        const double escala = escalaAjuste(plegar(columnas, tope, nada), anchoVista, altoVista);
        // The tiny margin keeps rounding noise from passing for a gain, so on a tie the taller
        // limit, tried earlier, stays.
        if (escala > mejor * (1 + 1e-9)) {
            mejor = escala;
            mejorTope = tope;
        }
    }
    QHash<QString, QPointF> puestos;
    puestos.reserve(capas.size());
    // The same walk as in the trials, now storing the places, so the result is the one that was
    // measured.
    plegar(columnas, mejorTope, [&puestos](const QString &clave, const QPointF &p) { puestos.insert(clave, p); });
    return puestos;
}

namespace {

// Whether a block at `lugar` keeps the layout's gaps to every placed table.
bool libreDiagrama(const QPointF &lugar, const QSizeF &bloque, const QList<QRectF> &ocupadas)
{
    const QRectF conHolgura(lugar.x() - kEntreColumnasDiagrama, lugar.y() - kEntreTablasDiagrama,
                            bloque.width() + 2 * kEntreColumnasDiagrama, bloque.height() + 2 * kEntreTablasDiagrama);
    // intersects does not count shared edges, so a block exactly one gap away is free.
    return std::none_of(ocupadas.cbegin(), ocupadas.cend(), [&](const QRectF &r) { return r.intersects(conHolgura); });
}

}  // namespace

QHash<QString, QPointF> acomodoEntrePuestas(const QList<NodoAcomodo> &nodos, const QList<AristaAcomodo> &aristas,
                                            const QHash<QString, QPointF> &puestas, double anchoVista,
                                            double altoVista)
{
    QList<NodoAcomodo> sueltas;
    QList<QRectF> ocupadas;
    QSet<QString> clavesSueltas;
    for (const NodoAcomodo &n : nodos) {
        const auto p = puestas.constFind(n.clave);
        if (p == puestas.cend()) {
            sueltas.append(n);
            clavesSueltas.insert(n.clave);
        } else {
            ocupadas.append(QRectF(*p, QSizeF(n.ancho, n.alto)));
        }
    }
    if (ocupadas.isEmpty())
        return acomodoDiagrama(nodos, aristas, anchoVista, altoVista);
    if (sueltas.isEmpty())
        return {};
    // Edges that lead to a placed table are left out, since the block's own layout knows only the
    // loose ones.
    QList<AristaAcomodo> entreSueltas;
    for (const AristaAcomodo &a : aristas) {
        if (clavesSueltas.contains(a.first) && clavesSueltas.contains(a.second))
            entreSueltas.append(a);
    }
    const QHash<QString, QPointF> bloque = acomodoDiagrama(sueltas, entreSueltas);
    // The block starts at the origin, so its size is the furthest right and bottom edge of its
    // tables.
    QSizeF medida;
    for (const NodoAcomodo &n : std::as_const(sueltas)) {
        const QPointF p = bloque.value(n.clave);
        medida = medida.expandedTo(QSizeF(p.x() + n.ancho, p.y() + n.alto));
    }
    // A free place touches the origin or a placed table: right of one, level
    // with its top, or under one, level with its left edge. Right of them all
    // is always free.
    QList<QPointF> candidatos{QPointF(0, 0)};
    double derecha = 0;
    for (const QRectF &r : std::as_const(ocupadas)) {
        candidatos.append(QPointF(r.right() + kEntreColumnasDiagrama, std::max(0.0, r.top())));
        candidatos.append(QPointF(std::max(0.0, r.left()), r.bottom() + kEntreTablasDiagrama));
        derecha = std::max(derecha, r.right() + kEntreColumnasDiagrama);
    }
    // The fallback, replaced only by a free candidate with a smaller x + y, or an equal one with a
    // smaller y. With one table of 200 by 100 at the origin it starts as (280, 0); (0, 0) is
    // taken, and (0, 124) wins with 124 against 280.
    QPointF mejor(derecha, 0);
    for (const QPointF &c : std::as_const(candidatos)) {
        const bool masCerca = c.x() + c.y() < mejor.x() + mejor.y()
                              || (c.x() + c.y() == mejor.x() + mejor.y() && c.y() < mejor.y());
        if (masCerca && libreDiagrama(c, medida, ocupadas))
            mejor = c;
    }
    QHash<QString, QPointF> resultado;
    for (auto it = bloque.cbegin(); it != bloque.cend(); ++it)
        resultado.insert(it.key(), *it + mejor);
    return resultado;
}

QHash<QString, QPointF> apartarEncimadas(const QList<NodoAcomodo> &nodos, const QHash<QString, QPointF> &puestas)
{
    struct Tarjeta
    {
        QString clave;
        QRectF caja;
    };
    QList<Tarjeta> tarjetas;
    tarjetas.reserve(nodos.size());
    for (const NodoAcomodo &n : nodos) {
        const auto p = puestas.constFind(n.clave);
        if (p != puestas.cend())
            tarjetas.append({n.clave, QRectF(*p, QSizeF(n.ancho, n.alto))});
    }
    // From the top down, each card clear of those already settled above it:
    // a card that grew pushes the ones under it down, and they push theirs.
    std::stable_sort(tarjetas.begin(), tarjetas.end(), [](const Tarjeta &a, const Tarjeta &b) {
        return a.caja.top() < b.caja.top() || (a.caja.top() == b.caja.top() && a.caja.left() < b.caja.left());
    });
    QList<QRectF> asentadas;
    asentadas.reserve(tarjetas.size());
    QHash<QString, QPointF> movidas;
    for (const Tarjeta &t : std::as_const(tarjetas)) {
        QRectF caja = t.caja;
        // A push can land the card on one already checked, so the pass repeats until nothing moves
        // it. It ends because each push goes strictly down and leaves the card clear of the one
        // that caused it.
        for (bool otra = true; otra;) {
            otra = false;
            for (const QRectF &r : std::as_const(asentadas)) {
                const bool enSuColumna = caja.left() < r.right() && r.left() < caja.right();
                const bool pegadaDebajo = r.top() <= caja.top() && caja.top() < r.bottom() + kEntreTablasDiagrama;
                // Also catches a settled card that starts lower than this one, as happens once it
                // has been pushed down itself.
                const bool encimada = caja.top() < r.bottom() && r.top() < caja.bottom();
                if (enSuColumna && (pegadaDebajo || encimada)) {
                    // With cards 100 high at 0, 124 and 248, if the first grows to 150 the second
                    // goes to 174 and ends at 274, and the third goes to 298.
                    caja.moveTop(r.bottom() + kEntreTablasDiagrama);
                    otra = true;
                }
            }
        }
        if (caja.topLeft() != t.caja.topLeft())
            movidas.insert(t.clave, caja.topLeft());
        // Kept at its final place, moved or not, so that later cards are measured against where it
        // really ends.
        asentadas.append(caja);
    }
    return movidas;
}
