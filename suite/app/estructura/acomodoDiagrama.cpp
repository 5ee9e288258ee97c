#include "acomodoDiagrama.h"

#include <QMap>
#include <QSizeF>

#include <algorithm>

namespace {

constexpr double kEntreColumnasDiagrama = 80;
constexpr double kEntreTablasDiagrama = 24;
// What the fit leaves around the diagram, 24 on each side.
constexpr double kMargenAjusteDiagrama = 48;

struct TablaPlegable
{
    QString clave;
    double alto = 0;
};

struct ColumnaPlegable
{
    double ancho = 0;
    QList<TablaPlegable> tablas;  // from the top
};

QList<ColumnaPlegable> columnasPlegables(const QHash<QString, QPointF> &puestos, const QList<NodoAcomodo> &nodos)
{
    QHash<QString, NodoAcomodo> medidas;
    for (const NodoAcomodo &n : nodos)
        medidas.insert(n.clave, n);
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
    return {std::max(0.0, x - kEntreColumnasDiagrama), alto};
}

double escalaAjuste(const QSizeF &caja, double anchoVista, double altoVista)
{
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
    topes.erase(std::unique(topes.begin(), topes.end()), topes.end());
    const auto nada = [](const QString &, const QPointF &) {};
    double mejorTope = topes.constFirst();
    double mejor = escalaAjuste(plegar(columnas, mejorTope, nada), anchoVista, altoVista);
    // From the fewest folds down: a fold is kept only when it shows more.
    for (double tope : std::as_const(topes)) {
        const double escala = escalaAjuste(plegar(columnas, tope, nada), anchoVista, altoVista);
        if (escala > mejor * (1 + 1e-9)) {
            mejor = escala;
            mejorTope = tope;
        }
    }
    QHash<QString, QPointF> puestos;
    puestos.reserve(capas.size());
    plegar(columnas, mejorTope, [&puestos](const QString &clave, const QPointF &p) { puestos.insert(clave, p); });
    return puestos;
}
