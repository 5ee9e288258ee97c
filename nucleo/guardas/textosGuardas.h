#pragma once

#include <QString>

class QSqlError;

// What a person reads when a statement gave up: a lock not granted in time
// (55P03), a statement cancelled or over its time (57014), a deadlock
// (40P01). Empty for any other code.
QString textoEspera(const QString &codigo);

// Whether a failure's SQLSTATE says the connection is gone: none at all (the
// server answers every failure with one, so a text without it is libpq's or
// the driver's own: "server closed the connection unexpectedly"), a broken
// link (class 08) or a server that ended it (class 57P).
bool esCodigoSinConexion(const QString &codigo);
QString textoSinConexion();
// Any failed statement as a person reads it: a connection gone and a wait
// given up in the Suite's words, anything else by the first line of the
// server's own message, without its severity word, or by its code when there
// is none. Never libpq's or the driver's text, never empty.
QString textoFalloSql(const QString &texto, const QString &codigo);
QString textoFalloSql(const QSqlError &error);
// What textoFalloSql says of the server's own refusal for lack of a right.
QString textoSinPermisoSql();

QString textoReglasAbrir();
QString textoReglasGuardar();
QString textoReglasCambiar();
QString textoSinRevisar();
// A table whose right was taken from the account while it read.
QString textoSinDerechoLeer();
QString textoSinDerechoGuardar();
QString textoSinDerechoCambiar();
QString textoSinApartarAbrir();
QString textoSinApartarGuardar();
QString textoSinApartarCambiar();
QString textoTiposAbrir();
QString textoTiposGuardar();
QString textoTiposCambiar();
