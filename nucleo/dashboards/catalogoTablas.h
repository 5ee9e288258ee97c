#pragma once

#include "TablaDisponible.h"
#include "TipoColumna.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The kind of a column by the name of its base type (pg_type.typname);
// whatever is not a number, a yes/no or a time is shown as text.
tablero::TipoColumna tipoDeColumna(const QString &tipo);

// The tables the user may read, sorted by name without regard to case; never
// the program's own schema, nor a view that carries department rules. An empty
// list and the driver's text when the catalogue cannot be read.
QList<TablaDisponible> catalogoTablas(QSqlDatabase db, QString *error);
