#pragma once

#include <QSqlDatabase>

#include <memory>

struct pg_conn;
struct pg_result;

// A result of libpq's own calls, cleared when it goes.
struct LiberarResultadoPg
{
    void operator()(pg_result *resultado) const;
};
using ResultadoLibpq = std::unique_ptr<pg_result, LiberarResultadoPg>;

// The libpq connection under an open Qt connection of driver "QPSQL", for the
// few things the Qt driver cannot do; null when there is none. Only the
// thread that owns the Qt connection may use it.
pg_conn *conexionPg(const QSqlDatabase &db);

// True when the connection is open and inside no transaction block, so that a
// session setting changed now would outlive the statement that changed it.
bool fueraDeTransaccion(const QSqlDatabase &db);

// True when the connection is not open, or libpq found its link broken (the
// server went away, or ended the session, under a statement).
bool conexionRota(const QSqlDatabase &db);
