#pragma once

#include "acomodo.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>

// The diagram's automatic layout: the tables in columns along their foreign
// keys (80 between columns, 24 between tables, the first column at x = 0 and
// every column from y = 0). Given the size of the view it will be shown in, a
// column too tall for the view's shape goes on in a new column beside it, as
// far as that lets the whole be seen larger; without a view nothing folds.
QHash<QString, QPointF> acomodoDiagrama(const QList<NodoAcomodo> &nodos, const QList<AristaAcomodo> &aristas,
                                        double anchoVista = 0, double altoVista = 0);

// The tables of `nodos` that `puestas` does not place, laid out among
// themselves as above and put as one block in the free place nearest the top
// left corner, clear of every placed table by the layout's gaps: a table
// created in a diagram the person arranged must not land under another card.
// Only those tables are returned; with nothing placed it is the layout above.
QHash<QString, QPointF> acomodoEntrePuestas(const QList<NodoAcomodo> &nodos, const QList<AristaAcomodo> &aristas,
                                            const QHash<QString, QPointF> &puestas, double anchoVista = 0,
                                            double altoVista = 0);

// Where the placed tables of `puestas` must move so that none covers another
// nor stands closer than the layout's gap under one in its column, however
// their cards grew since they were placed (a column added from a sheet, the
// structure editor or a terminal): each goes straight down, below the one
// over it, and pushes those under it. Only the tables that move come back.
QHash<QString, QPointF> apartarEncimadas(const QList<NodoAcomodo> &nodos, const QHash<QString, QPointF> &puestas);
