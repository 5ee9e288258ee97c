#pragma once

#include <QSqlDatabase>
#include <QString>

// How long a statement a person waits on may wait for a lock or run before
// it gives up: a department's open transaction, a VACUUM FULL or another
// Suite reader of the same table never hangs a screen.
constexpr int kEsperaSentenciaMs = 5000;

// A lock's wait gives up a fifth of the bound before the statement's own
// timer would: a table held elsewhere then reads as such (55P03), not as a
// statement that ran too long (57014), and a read that waits on its lock and
// then plans and reads still ends within the one bound.
constexpr int esperaBloqueoMs(int esperaMs) { return esperaMs > 1 ? esperaMs - esperaMs / 5 : esperaMs; }

// Bounds the lock waits and the run of the statements that follow, for the
// open transaction (`local`) or the whole connection. false when the server
// refused. Only SET statements, which take no snapshot: a REPEATABLE READ
// transaction bounds its waits and still takes its snapshot after its lock.
bool acotarEspera(QSqlDatabase db, int esperaMs, bool local);

// The bounds every connection to a base starts with, as libpq's `options`:
// a statement whose road set no bound of its own still gives up. Two values,
// so that a lock not granted says so before the statement's own time runs out.
QString opcionesEsperaConexion(int bloqueoMs = kEsperaSentenciaMs, int sentenciaMs = kEsperaSentenciaMs);

// Lifts the run's bound, for the open transaction (`local`) or the connection,
// for a job whose length is the point (a schema step, an export's rows); the
// lock wait keeps its bound. volverADuracion gives the connection back the
// bound it was opened with.
bool soltarDuracion(QSqlDatabase db, bool local);
void volverADuracion(QSqlDatabase db);
