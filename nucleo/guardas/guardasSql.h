#pragma once

#include <QSqlDatabase>
#include <QString>

// The few checks that stand between a name that came from outside (a stored
// program, a document, a screen) and the SQL text. Every engine and every
// section uses these same functions, so there is one place to get them right.

// The one way a name reaches SQL text: wrapped in double quotes, every double
// quote inside doubled. Never QSqlDriver::escapeIdentifier, which leaves a name
// that already starts and ends with a quote as it is.
QString citarIdentificador(const QString &nombre);

// Whether a relation of that name is there; false on a closed connection.
bool existeTabla(QSqlDatabase db, const QString &tabla);

// With row security off the server refuses what a policy would filter, so a
// reader gets every row or an error, never a silently shorter table.
bool quitarSeguridadFilas(QSqlDatabase db, bool local);

// Empty when the table (quoted, schema-qualified) may be opened (or saved, with
// `guardar`) with the user's own account; otherwise the refusal to show. Its
// inheritance children and partitions are judged with it, and so are the types
// of its columns, down to the types they are made of. Whoever reads after it
// holds the table's lock from before this check until the read is done, so
// that no column changes its type in between.
QString tablaConReglas(QSqlDatabase db, const QString &tabla, bool guardar);

// How long a statement a person waits on may wait for a lock or run before
// it gives up: a department's open transaction, a VACUUM FULL or another
// Suite reader of the same table never hangs a screen.
constexpr int kEsperaSentenciaMs = 5000;

// Bounds the lock waits and the run of the statements that follow, for the
// open transaction (`local`) or the whole connection. false when the server
// refused.
bool acotarEspera(QSqlDatabase db, int esperaMs, bool local);

// What a person reads when a statement gave up: a lock not granted in time
// (55P03), a statement cancelled or over its time (57014), a deadlock
// (40P01). Empty for any other code.
QString textoEspera(const QString &codigo);

QString textoReglasAbrir();
QString textoReglasGuardar();
QString textoSinRevisar();
QString textoTiposAbrir();
QString textoTiposGuardar();
