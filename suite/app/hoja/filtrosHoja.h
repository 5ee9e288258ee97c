#pragma once

#include "ColumnaHoja.h"
#include "FiltroHoja.h"

#include <QString>
#include <QVariantList>

// The column kinds of a sheet and the SQL of its filters. Names reach the text
// only through citarIdentificador; every value the user typed is bound.

// The sheet's kind of a PostgreSQL type name (pg_type.typname), "otro" for
// every type the sheet has no editor for, is the engine's tipoColumna: one
// table of kinds for the sheet and the canvas's option lists.
QString tipoColumna(const QString &typname);

// The plant's time zone as SQL: its setting in scada.ajuste when the plant has
// that table, else the server's.
QString zonaPlanta(bool hayAjuste);

// The condition of one filter on one column, its values appended to `valores`
// in the order of their marks; empty, with `error` set and `valores` as it
// was, when the filter does not fit the column or lacks values. `zona` is
// zonaPlanta()'s text.
QString sqlFiltro(const ColumnaHoja &columna, const FiltroHoja &filtro, const QString &zona, QVariantList *valores,
                  QString *error);
