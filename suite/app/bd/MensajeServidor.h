#pragma once

#include <QString>

class QSqlDatabase;
class QSqlError;

// What a screen shows of a server's failure: the first line of what libpq
// reports, without the severity word in front ("ERROR:  Esa persona ya tiene
// cuenta: ana\nCONTEXT: …" gives "Esa persona ya tiene cuenta: ana"). Empty
// when nothing is left; each caller says what stands in then.
QString mensajeDelServidor(const QString &texto);

// The same, judged first by the failure's SQLSTATE: a connection that is gone
// and a statement that gave up waiting read in the Suite's own words, whatever
// the server's language.
QString mensajeDelServidor(const QString &texto, const QString &codigo);
QString mensajeDelServidor(const QSqlError &error);
// With the connection the statement ran on: also a connection the server
// dropped without a word (stopped, crashed, a link reset) reads as lost.
QString mensajeDelServidor(const QSqlError &error, const QSqlDatabase &db);

// Whether the connection is gone: the driver's own connection error, a broken
// link (SQLSTATE class 08), or a server that ended it (class 57P: restarted or
// stopped, an administrator's command, a crash of another of its processes).
// A cancelled statement (57014) leaves the connection as it was.
bool esConexionPerdida(const QSqlError &error);
bool esCodigoDeConexionPerdida(const QString &codigo);
// With the connection the statement ran on: also a failure without SQLSTATE
// after which that connection is found broken, as when the server went away
// without a word.
bool esConexionPerdida(const QSqlError &error, const QSqlDatabase &db);
bool esConexionPerdida(const QString &codigo, const QSqlDatabase &db);

QString textoConexionPerdida();

// A read of a table's rows that failed, in the Suite's words whatever the
// server's language: a lost connection and a wait as above, a table that
// changed under the read (a column or the table itself gone, a type
// changed), a right taken away, and any other failure by its SQLSTATE.
// Never empty, never the server's own text, except a plant's own RAISE
// (class P0), which is written in its words.
QString mensajeDeLectura(const QString &texto, const QString &codigo);
// The same for a statement sent through the Qt driver on `db`, whose broken
// connection reads as lost even without a SQLSTATE.
QString mensajeDeLectura(const QSqlError &error, const QSqlDatabase &db);

// A connection that did not open, in the Suite's words: an account refused
// and a failed TLS check keep the opener's text, which says what to mend;
// any other cause (a server stopped, refusing, out of reach) reads the same.
QString textoAperturaFallida(const QString &errorApertura);
QString textoSinServidor();
// A read apart with no answer within its bound: no error will come while it
// waits, so what was on the screen stays.
QString textoSinRespuesta();
