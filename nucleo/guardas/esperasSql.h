#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <optional>

// How long a statement a person waits on may wait for a lock or run before
// it gives up: a department's open transaction, a VACUUM FULL or another
// Suite reader of the same table never hangs a screen.
constexpr int kEsperaSentenciaMs = 5000;

// A lock's wait gives up a fifth of the bound before the statement's own
// timer would: a table held elsewhere then reads as such (55P03), not as a
// statement that ran too long (57014), and a read that waits on its lock and
// then plans and reads still ends within the one bound.
constexpr int esperaBloqueoMs(int esperaMs) { return esperaMs > 1 ? esperaMs - esperaMs / 5 : esperaMs; }

// One bound: a number of milliseconds (0 lifts it; the server refuses a
// negative one), or kEsperaDeLaConexion, the one the connection was opened
// with.
struct Espera
{
    constexpr Espera(int milisegundos, bool conexion = false) : ms(milisegundos), deLaConexion(conexion) {}
    int ms;
    bool deLaConexion;
};
inline constexpr Espera kEsperaDeLaConexion{0, true};

// The two bounds a road may set: how long a lock is waited for
// (lock_timeout) and how long a statement may run (statement_timeout); an
// empty one is left as it is. The two travel apart, so that a lock may give
// up before a statement would.
struct Esperas
{
    std::optional<Espera> bloqueo;
    std::optional<Espera> sentencia;
};

// Both bounds from one: the lock's a fifth below the statement's.
constexpr Esperas esperasAcotadas(int esperaMs) { return {Espera(esperaBloqueoMs(esperaMs)), Espera(esperaMs)}; }
// One bound alone, the other left as it is.
constexpr Esperas soloBloqueo(Espera espera) { return {espera, std::nullopt}; }
constexpr Esperas soloSentencia(Espera espera) { return {std::nullopt, espera}; }

// For the open transaction (SET LOCAL, which its end undoes) or for the
// whole connection (SET, RESET).
enum class AlcanceEspera { Transaccion, Conexion };

// The one way a bound is set: SET statements, never a set_config query. A
// SELECT takes a REPEATABLE READ transaction's snapshot, and a transaction
// that bounds its waits before its LOCK TABLE would then judge the catalogue,
// and read the rows, as they were before the lock; a utility statement (SET,
// RESET, LOCK, SAVEPOINT) takes none. The statements, lock first, so that a
// road may send them in one trip with its own; textoEsperas joins them.
QStringList sentenciasEspera(const Esperas &esperas, AlcanceEspera alcance);
QString textoEsperas(const Esperas &esperas, AlcanceEspera alcance);

// Sends them, in one trip when the connection is free. false (with `error`)
// when the server refused.
bool fijarEsperas(QSqlDatabase db, const Esperas &esperas, AlcanceEspera alcance, QSqlError *error = nullptr);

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
