/*
 * Words permission refusals for the user, marks out the Suite's own tables and readies a table for
 * reading. A read takes one of two roads: reservarLectura resolves and reserves inside the
 * caller's transaction, while planearLectura plans first and reservarLecturaUnaFoto then locks
 * that plan and judges it. On both, resolverTabla turns the caller's text into a name before it is
 * planned or reserved.
 */
#include "Permisos.h"

#include "citasSql.h"
#include "MensajeServidor.h"
#include "NombresSql.h"
#include "guardasSql.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

bool ejecutarPermisos(QSqlDatabase db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = mensajeDelServidor(q.lastError(), db);
    return false;
}

}  // namespace

QString mensajePermiso(const QString &error, const QString &accion, const QString &codigo)
{
    // Either the code or the text is enough, so a refusal that arrives with an empty `codigo` is
    // still recognised. With "42501" and the action "borrar" the result is "Tu departamento no
    // puede borrar"; other errors come back unchanged.
    const bool sinPermiso = codigo == u"42501" || error.contains(u"42501")
                            || error.contains(u"permission denied", Qt::CaseInsensitive)
                            || error.contains(u"permiso denegado", Qt::CaseInsensitive)
                            || error.contains(textoSinPermisoSql());
    return sinPermiso ? u"Tu departamento no puede "_s + accion : error;
}

QString condicionTablaDeLaSuite()
{
    // Without coalesce, a table with no comment would make this null instead of false, and a NOT
    // around it would drop the row. The pg_catalog qualifiers keep the search_path from changing
    // which operator or function runs.
    return u"(n.nspname OPERATOR(pg_catalog.=) 'ulmavera' "
           "OR coalesce(pg_catalog.obj_description(c.oid, 'pg_class'), '') OPERATOR(pg_catalog.=) 'ulmavera:interna' "
           "OR coalesce(pg_catalog.obj_description(n.oid, 'pg_namespace'), '') "
           "OPERATOR(pg_catalog.=) 'ulmavera:interna')"_s;
}

QString textoTablaDeLaSuite(const QString &tabla)
{
    return u"%1 es una tabla de la propia Suite: aquí solo se lee"_s.arg(tabla);
}

bool reservarLectura(QSqlDatabase db, const QString &tabla, bool soloSeguridad, QString *error)
{
    if (!ejecutarPermisos(db, kSinSeguridadFilas, error))
        return false;
    if (soloSeguridad)
        return true;
    // The text may come from QML or a document: only the server's own
    // canonical name of one real table is ever placed in the statement. The
    // name is read from the catalogue, which plans nothing of the table.
    const std::optional<QString> nombre = resolverTabla(db, tabla, error);
    if (!nombre)
        return false;
    const Reserva reserva = reservarTablas(db, {*nombre}, UsoTablas::Leer);
    if (reserva.valida())
        return true;
    if (error)
        *error = reserva.error;
    return false;
}

std::optional<PlanReserva> planearLectura(QSqlDatabase db, const QString &tabla, QString *error, QString *nombre)
{
    const std::optional<QString> citada = resolverTabla(db, tabla, error);
    if (!citada)
        return std::nullopt;
    // Set before planning, so the caller may find it filled even when no plan is returned.
    if (nombre)
        *nombre = *citada;
    PlanReserva plan = planearReserva(db, {*citada});
    if (plan.error.isEmpty())
        return plan;
    if (error)
        *error = plan.error;
    return std::nullopt;
}

EstadoReserva reservarLecturaUnaFoto(QSqlDatabase db, const QString &tabla, const PlanReserva &plan, QString *error)
{
    // `true` stops before the name is resolved, whose SELECT would take the snapshot ahead of the
    // lock.
    if (!reservarLectura(db, tabla, true, error))
        return EstadoReserva::Fallo;
    // The name is read again only once held: its SELECT takes the snapshot.
    Reserva reserva = bloquearPlan(db, plan);
    if (reserva.valida()) {
        const std::optional<QString> nombre = resolverTabla(db, tabla, error);
        if (!nombre)
            return EstadoReserva::Fallo;
        reserva = juzgarReserva(db, {*nombre}, UsoTablas::Leer, plan);
    }
    if (reserva.valida())
        return EstadoReserva::Hecha;
    // Tested before `error` is filled from the reservation: a stale plan is a retry, not a failure
    // to show.
    if (planCaduco(reserva))
        return EstadoReserva::Reintentar;
    if (error)
        *error = reserva.error;
    return EstadoReserva::Fallo;
}
