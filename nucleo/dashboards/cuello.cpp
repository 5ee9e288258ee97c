#include "cuello.h"

#include "flujo.h"

#include <QStringList>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

// Root of a line in the union-find. Paths are shortened on the way back, so
// a long chain cabled in any order is walked about once, with the same roots.
QString raiz(QHash<QString, QString> &padres, const QString &id)
{
    QString actual = id;
    for (auto it = padres.constFind(actual); it != padres.cend() && *it != actual; it = padres.constFind(actual))
        actual = *it;
    QString paso = id;
    while (paso != actual) {
        QString &padre = padres[paso];
        paso = std::exchange(padre, actual);
    }
    return actual;
}

} // namespace

void marcarCuello(const Documento &documento, const QHash<QString, const Nodo *> &indice, Evaluacion &evaluacion)
{
    QHash<QString, QString> padres;
    for (const Cable &c : documento.cables) {
        if (c.pinDe != u"flujo" || c.pinA != u"flujo" || !indice.contains(c.de) || !indice.contains(c.a))
            continue;
        if (!padres.contains(c.de))
            padres.insert(c.de, c.de);
        if (!padres.contains(c.a))
            padres.insert(c.a, c.a);
        const QString raizA = raiz(padres, c.a);
        const QString raizDe = raiz(padres, c.de);
        padres[raizDe] = raizA;
    }

    // Each line's processes, in document order.
    QHash<QString, QStringList> lineas;
    for (const Nodo &n : documento.nodos) {
        if (n.tipo != u"proceso" || indice.value(n.id) != &n || !padres.contains(n.id))
            continue;
        lineas[raiz(padres, n.id)].append(n.id);
    }

    for (const QStringList &procesos : std::as_const(lineas)) {
        // One process alone is no bottleneck of anything.
        if (procesos.size() < 2)
            continue;
        QList<double> ciclos;
        ciclos.reserve(procesos.size());
        for (const QString &id : procesos) {
            const auto r = std::as_const(evaluacion.resultados).constFind(id);
            if (r == evaluacion.resultados.cend() || resultadoBloqueado(*r))
                break;
            const QVariant ciclo = r->vista.value(u"cicloSeg"_s);
            if (!ciclo.isValid() || ciclo.isNull())
                break;
            ciclos.append(ciclo.toDouble());
        }
        // A process without a cycle could be the slowest one: no mark at all.
        if (ciclos.size() != procesos.size())
            continue;
        const double mayor = *std::max_element(ciclos.cbegin(), ciclos.cend());
        for (qsizetype i = 0; i < procesos.size(); ++i) {
            if (ciclos.at(i) == mayor)
                evaluacion.resultados[procesos.at(i)].vista.insert(u"cuello"_s, true);
        }
    }
}

} // namespace tablero
