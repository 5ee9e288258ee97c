#pragma once

#include "dashboards/FilaNodo.h"
#include "dashboards/Cable.h"
#include "dashboards/DefBloque.h"
#include "dashboards/Documento.h"
#include "dashboards/PinDef.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// What the dashboards model derives from its rows for the screens: the
// normalised geometry, the pins, the columns that flow along the cables from
// block to block, and the plain lists and maps QML reads. Pure functions over
// the rows and cables they are given.

// Geometry within bounds a screen can draw; the kind's size where none is
// given. Frames and charts always end with a height, data blocks may keep 0
// (their screen sizes them by their pins).
void ajustarFila(FilaNodo &fila);
void ajustarFila(FilaNodo &fila, const tablero::DefBloque *definicion);

// Brings every row's esquema and pins up to date with the cables, in place.
// A block may come before the block that feeds it, so the pass repeats while
// something changed, at most rows + 1 times. Returns, by row index, the roles
// that changed (in the order first seen, each once); an esquema change names
// no role of its own.
QMap<int, QList<int>> recalcularFilas(QList<FilaNodo> &filas, const QList<tablero::Cable> &cables);

// Whether the kind's outputs follow the columns that reach its table input;
// a block that names its own table keeps that table's columns instead.
bool salidasSegunEsquema(const tablero::DefBloque &definicion, const QJsonObject &params);
// The columns that reach the row's "tabla" inputs, once per name, from the
// column pins of the blocks cabled into them.
QJsonArray esquemaDeEntrada(const FilaNodo &fila, const QList<FilaNodo> &filas, const QList<tablero::Cable> &cables);
QString tipoEnEsquema(const QJsonArray &esquema, const QString &nombre);
// The columns of a readable table from the model's list of tables, as an esquema.
QJsonArray esquemaDeTabla(const QVariantList &tablas, const QString &nombre);
// The kind's defaults with the node's own values over them: what the
// properties panel and the screens show. The stored params stay as they are.
QVariantMap paramsConDefectos(const FilaNodo &fila);

QVariantList mapasPines(const QList<tablero::PinDef> &pines);
// {de, pinDe, a, pinA, tipo}; `tipo` is that of the output pin, "" when it is gone.
QVariantList listaCables(const QList<FilaNodo> &filas, const QList<tablero::Cable> &cables);
// One page per frame: {marcoId, titulo, x, y, w, h, nodos}.
QVariantList listaPaginas(const tablero::Documento &documento);
// Every kind of the registry: {id, nombre, categoria, esMarco}.
QVariantList listaCatalogo();
QVariantList mapasParametros(const tablero::DefBloque *definicion);
// Everything the properties panel needs of one block; empty when no row has the id.
QVariantMap mapaNodo(const QList<FilaNodo> &filas, const QList<tablero::Cable> &cables, const QString &id);
