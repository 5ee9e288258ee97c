#pragma once

#include "Contexto.h"
#include "EstadoCatalogo.h"
#include "ParamDef.h"
#include "PinDef.h"
#include "Resultado.h"
#include "Tabla.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// "proceso": one machine of a value-stream map, read from its history table
// (time, cumulative good and bad counters, state, station) and, when they are
// cabled, a state catalogue and a machine catalogue. The flow pass completes
// its record afterwards (signal, bottleneck, timeline).
namespace tablero {

// "piezasCiclo" and then the machine columns, built once.
const QList<ParamDef> &paramsProceso();
// The nine columns of a machine's table and catalogues, shared with the OEE.
const QList<ParamDef> &paramsMaquina();
// The one "flujo" output of the process and the inventory.
QList<PinDef> salidasFlujo(const QJsonObject &params, const QJsonArray &esquema);

Resultado evaluarProceso(const Contexto &contexto);

// A text parameter: a JSON string as it is (so "" stays empty), any other
// JSON value as ""; an absent one takes the default of `defectos`.
QString textoParam(const Contexto &contexto, const QList<ParamDef> &defectos, const QString &id);
// The default of `id`, invalid when the list lacks it.
QVariant defectoParam(const QList<ParamDef> &defectos, const QString &id);
// The column of each id in `tabla`, in the order of `ids`; -1 for an id of
// `vacias` left empty. A name set but missing fails even for those.
bool revisarColumnasProceso(const Contexto &contexto, const Tabla &tabla, const QStringList &ids,
                            QList<int> *indices, QString *error, const QStringList &vacias);
// The counter in the last earlier row that has a number there.
std::optional<double> ultimoNumeroAnterior(const Tabla &tabla, int columna);
// Good plus bad pieces each row made, never below 0. Without an earlier
// reading the first row made none: nothing dates its pieces.
QList<double> piezasPorRenglon(const QList<double> &buenas, std::optional<double> buenaAnterior,
                               const QList<double> &malas, std::optional<double> malaAnterior);
// Seconds per piece over the last `piezasCiclo` pieces or a few more, up to the
// last row that made pieces; operating time only when a catalogue is given.
std::optional<double> cicloReciente(const Tabla &datos, int columnaHora, int columnaEstado,
                                    const QList<double> &piezas, bool sinAnterior, int piezasCiclo,
                                    const QHash<QString, EstadoCatalogo> *catalogo, const QString &claseOperacion);

} // namespace tablero
