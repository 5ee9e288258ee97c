#pragma once

// quitarSeguridadFilas, tablaConReglas and their texts live with the other SQL
// guards of the engines, which read the company tables too.
#include "guardasSql.h"

#include <QSqlDatabase>
#include <QString>

// What a department may do with the company tables, decided the same way by
// every section that reads or changes them on the user's behalf.

QString mensajePermiso(const QString &error, const QString &accion, const QString &codigo);

// Inside the caller's transaction: row security off and, unless `soloSeguridad`,
// a shared lock on the table and the refusal of tables with department rules.
bool reservarLectura(QSqlDatabase db, const QString &tabla, bool soloSeguridad, QString *error);
