#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>

// Automatic layout of a directed graph in columns, left to right, with the
// order inside each column chosen to cross fewer edges. Used for the blocks
// of the planning canvas and the tables of the structure diagram.

struct NodoAcomodo
{
    QString clave;
    double ancho = 0;
    double alto = 0;
};

using AristaAcomodo = QPair<QString, QString>;

// The graph by node index, with the edges that would close a cycle dropped.
struct GrafoCapas
{
    QStringList claves;
    QHash<QString, int> indice;
    QList<QList<int>> sucesores;
    QList<QList<int>> predecesores;
};

// Top-left corner of every node: the first column at x = 0, the first node
// of every column at y = 0.
QHash<QString, QPointF> acomodoPorCapas(const QList<NodoAcomodo> &nodos, const QList<AristaAcomodo> &aristas,
                                        double separacionCapas, double separacionNodos);

GrafoCapas grafoDeCapas(const QList<NodoAcomodo> &nodos, const QList<AristaAcomodo> &aristas);
// Crossings between the edges of `capa` into `siguiente`.
int contarCruces(const QList<int> &capa, const QList<int> &siguiente, const GrafoCapas &grafo);
// Reorders `capa` by the mean position of each node's neighbours in
// `adyacente`; equal values keep their order.
void ordenarPorBaricentro(QList<int> &capa, const QList<int> &adyacente, const QList<QList<int>> &vecinos);
