#pragma once

#include "EntornoQmlSuite.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The viewer screens under Qt Quick Test. The stand-in models are written
// in QML, but their rows are the real list model of the dashboard's blocks,
// filled and changed from here, so that a new datum reaches the screens as it
// does in the program: one dataChanged naming the role.
class EntornoDashboards : public EntornoQmlSuite
{
    Q_OBJECT

public:
    // A row list from maps {nodoId, tipo, titulo, x, y, w, h, vista, error}.
    Q_INVOKABLE QObject *nodos(const QVariantList &filas);
    Q_INVOKABLE void reiniciar(QObject *nodos, const QVariantList &filas);
    // The last evaluation, by node id: only what changed is signalled.
    Q_INVOKABLE void resultados(QObject *nodos, const QVariantMap &vistas, const QVariantMap &errores);
    // What the dashboards model's `nodo` gives of a row: {nodoId, tipo, x, y, w, h, vista}.
    Q_INVOKABLE QVariantMap nodo(QObject *nodos, const QString &id) const;
    // The value-stream map the "Nuevo VSM" wizard makes, with the classic
    // symbols, for stations {tabla, titulo, colBuenas, colMalas, colEstado}:
    // {nodos, cables, paginas} as the dashboards model hands them to the screens.
    Q_INVOKABLE QVariantMap mapaDelAsistente(const QString &nombre, const QVariantList &estaciones);
};
