#pragma once

#include <QSqlDatabase>
#include <QString>

// What a department may do with the company tables, decided the same way by
// every section that reads or changes them on the user's behalf.

QString mensajePermiso(const QString &error, const QString &accion, const QString &codigo);

// With row security off the server refuses what a policy would filter, so a
// reader gets every row or an error, never a silently shorter table.
bool quitarSeguridadFilas(QSqlDatabase db, bool local);

// Inside the caller's transaction: row security off and, unless `soloSeguridad`,
// a shared lock on the table and the refusal of tables with department rules.
bool reservarLectura(QSqlDatabase db, const QString &tabla, bool soloSeguridad, QString *error);

// Empty when the table may be opened (or saved, with `guardar`) with the
// user's own account; otherwise the refusal to show.
QString tablaConReglas(QSqlDatabase db, const QString &tabla, bool guardar);

QString textoReglasAbrir();
QString textoReglasGuardar();
QString textoSinRevisar();
