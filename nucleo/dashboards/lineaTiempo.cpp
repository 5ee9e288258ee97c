/*
 * Fills in the timeline blocks after the other blocks have been evaluated, because it reads their
 * finished records from the shared `evaluacion`. For each timeline it climbs the upstream map to
 * collect processes and inventories, then turns them into steps with a value, a unit and two
 * running totals. The new view overwrites the timeline's own record. A timeline with no line, no
 * usable demand or a blocked block upstream gets a message in place of the steps.
 */
#include "lineaTiempo.h"

#include "flujo.h"
#include "valores.h"

#include <QStringList>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

// Cap on the climb, so that cables forming a loop cannot keep lineaDe running forever.
constexpr int kPasos = 10000;

// The processes and inventories above the timeline, most upstream first; the
// walk passes transports and ends at any other symbol.
QStringList lineaDe(const QString &id, const QHash<QString, const Nodo *> &indice,
                    const QHash<QString, QString> &arriba)
{
    QStringList linea;
    // Starts at the node above the timeline, so the timeline itself is never part of the line. A
    // node with nothing above it gives an empty id, which ends the walk.
    QString actual = arriba.value(id);
    for (int pasos = 0; pasos < kPasos && !actual.isEmpty(); ++pasos) {
        const Nodo *n = indice.value(actual);
        if (!n)
            break;
        if (n->tipo == u"proceso" || n->tipo == u"inventario")
            linea.append(actual);
        else if (n->tipo != u"transporte")
            break;
        actual = arriba.value(actual);
    }
    // The walk collects from the timeline upwards, so the list is turned round to read in the
    // direction of the flow.
    std::reverse(linea.begin(), linea.end());
    return linea;
}

} // namespace

void completarLineasDeTiempo(const Documento &documento, const QHash<QString, const Nodo *> &indice,
                             const QHash<QString, QString> &arriba, Evaluacion &evaluacion)
{
    const QHash<QString, Resultado> &resultados = evaluacion.resultados;
    for (const Nodo &n : documento.nodos) {
        // Results are keyed by id, so when two nodes share one, only the node the index points to
        // may write the record.
        if (n.tipo != u"linea_tiempo" || indice.value(n.id) != &n)
            continue;
        const auto propio = resultados.constFind(n.id);
        // Left as its block wrote it, "Conecta el flujo de la línea" included.
        if (propio == resultados.cend() || resultadoBloqueado(*propio))
            continue;

        const QStringList linea = lineaDe(n.id, indice, arriba);
        const std::optional<double> demanda = numeroDe(propio->vista.value(u"_demanda"_s));
        QVariantMap vista{{u"tipo"_s, u"lineaTiempo"_s}, {u"etiquetaEspera"_s, u"Espera entre procesos"_s}};
        QString error;
        if (linea.isEmpty()) {
            vista.insert(u"falta"_s, u"Conecta el flujo de la línea"_s);
        } else if (!demanda || *demanda <= 0) {
            vista.insert(u"falta"_s, u"Falta la demanda"_s);
        } else if (std::any_of(linea.cbegin(), linea.cend(),
                               [&](const QString &id) { return resultadoBloqueado(resultados.value(id)); })) {
            error = u"Falta un dato de un bloque anterior."_s;
            vista.insert(u"error"_s, error);
        } else {
            QVariantList tramos;
            tramos.reserve(linea.size());
            std::optional<double> espera = 0.0;
            std::optional<double> proceso = 0.0;
            for (const QString &id : linea) {
                // Not null here: lineaDe appends an id only after finding its node in this same
                // index.
                const Nodo *nodo = indice.value(id);
                const auto r = resultados.constFind(id);
                const QVariantMap registro = r != resultados.cend() ? r->vista : QVariantMap();
                const bool esProceso = nodo->tipo == u"proceso";
                std::optional<double> valor;
                QString titulo = nodo->titulo;
                if (esProceso) {
                    valor = numeroDe(registro.value(u"cicloSeg"_s));
                    if (titulo.isEmpty())
                        titulo = registro.value(u"estacion"_s).toString();
                } else if (const auto piezas = numeroDe(registro.value(u"piezas"_s))) {
                    // The hours the stock lasts at the customer's pace.
                    valor = *piezas / *demanda;
                }
                std::optional<double> &total = esProceso ? proceso : espera;
                // One step without a value empties its total for good, so a partial sum is never
                // shown as the whole. Waits of 4 h, unknown and 2 h give a null, not 6.
                total = total && valor ? std::optional<double>(*total + *valor) : std::nullopt;
                tramos.append(QVariantMap{{u"clase"_s, esProceso ? u"proceso"_s : u"espera"_s},
                                          {u"titulo"_s, titulo},
                                          {u"valor"_s, numeroONulo(valor)},
                                          {u"unidad"_s, esProceso ? u"s"_s : u"h"_s}});
            }
            vista.insert(u"tramos"_s, tramos);
            vista.insert(u"totalEspera"_s, numeroONulo(espera));
            vista.insert(u"totalProceso"_s, numeroONulo(proceso));
        }
        // Replaces the whole view, `_demanda` included, so the demand has to be read before this
        // point.
        Resultado &timeline = evaluacion.resultados[n.id];
        timeline.vista = vista;
        if (!error.isEmpty())
            timeline.error = error;
    }
}

} // namespace tablero
