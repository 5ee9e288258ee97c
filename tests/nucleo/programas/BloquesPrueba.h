#pragma once

#include "DefBloque.h"
#include "simulacion.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

// Simulation block kinds that only the runner's tests know, found before the
// catalogue's by `buscarBloquePrueba`:
// - "pruebaAgenda": at start schedules one event per entry of its param
//   "eventos" ({"s": seconds after desde, "marca": text}); each event appends
//   its mark to the state's "corridos".
// - "pruebaEmisor": at start schedules, per entry of "piezas" ({"s",
//   "estacion", "rechazo"}), the emission of that piece on "piezas"; with the
//   param "alIniciar" true it emits them at once instead.
// - "pruebaRegistro": keeps every arriving piece under "piezas" ({"hora" in ms,
//   "estacion", "rechazo", "id", "entrada"}) and whether its params were
//   already written ("conParams").
// - "pruebaPasa": hands every piece on along "piezas", as a table view does.
// - "pruebaEntradas": at start copies the inputs ("_ent_…") under "entradas".
// - "pruebaFallaInicio", "pruebaFallaLlegada": write "_error" "falla" at start
//   or at the first arrival.
const DefBloque *buscarBloquePrueba(const QString &tipo);

// A program written the way the canvas stores it.
struct GrafoPrueba
{
    QJsonArray nodos;
    QJsonArray cables;

    GrafoPrueba &nodo(const QString &id, const QString &tipo, const QVariantMap &params = {});
    GrafoPrueba &cable(const QString &desde, const QString &salida, const QString &hacia, const QString &entrada);
    // Pieces from output "piezas" into input "piezas".
    GrafoPrueba &piezas(const QString &desde, const QString &hacia);
    QJsonObject objeto() const;
};

// A piece of "pruebaEmisor", `s` seconds after desde.
QVariantMap piezaPrueba(int s, const QString &estacion, bool rechazo = false);
