/*
 * Runs one export, from the query to the finished file, inside a single transaction.
 * correrExportacion opens it, hands the connection to the cancellation, lets correrEnTransaccion
 * do the steps, then releases the connection and rolls back whatever the outcome. The steps check
 * permission, count, compare the count with the Excel limit and stream the rows into the writer,
 * leaving the outcome in the shared result. Once the writer is open, every exit before closing
 * discards its file first.
 */
#include "correrExportacion.h"

#include "CancelacionExportacion.h"
#include "ConexionPg.h"
#include "EscritorTabla.h"
#include "Permisos.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

void falloExportacion(ResultadoExportacion &r, const QString &texto)
{
    r.estado = Fallo;
    r.mensaje = u"No se pudo exportar: %1"_s.arg(texto);
}

bool prepararYCorrer(QSqlQuery &q, const QString &sql, const QVariantList &valores)
{
    if (!q.prepare(sql))
        return false;
    // Values go to the placeholders by position, so their order must be that of the SQL.
    for (const QVariant &v : valores)
        q.addBindValue(v);
    return q.exec();
}

// The steps inside the transaction; the caller rolls it back whatever happens.
void correrEnTransaccion(QSqlDatabase db, const ConsultaExportar &consulta, const QString &ruta, const QString &formato,
                         qint64 limiteExcel, const CancelacionExportacion &cancelacion,
                         const std::function<void(double)> &avance, std::unique_ptr<EscritorTabla> &escritor,
                         ResultadoExportacion &r)
{
    // A statement cut short by a cancel fails like any other: it is the
    // user's cancel, not a fault.
    const auto fallar = [&](const QString &texto) {
        if (cancelacion.pedida()) {
            r.estado = Cancelada;
            r.mensaje.clear();
        } else {
            falloExportacion(r, texto);
        }
    };

    QSqlQuery q(db);
    // PostgreSQL accepts the isolation level only before the transaction's first query. Repeatable
    // read gives the count and the rows the same snapshot, so the total holds for the rows that
    // follow.
    if (!q.exec(u"SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"_s))
        return fallar(q.lastError().text());
    QString error;
    if (!reservarLectura(db, consulta.tabla, consulta.local, &error))
        return fallar(error);

    if (!consulta.local) {
        // to_regprocedure answers null for a function that does not exist, where calling it would
        // fail and abort the transaction. Without the function the question is not asked.
        if (!q.exec(u"SELECT to_regprocedure('ulmavera.puedo_exportar(regclass)') IS NOT NULL"_s) || !q.next())
            return fallar(q.lastError().text());
        if (q.value(0).toBool()) {
            if (!prepararYCorrer(q, u"SELECT ulmavera.puedo_exportar(to_regclass(?))"_s, {consulta.tabla}) || !q.next())
                return fallar(q.lastError().text());
            // A null answer reads as false and refuses too.
            if (!q.value(0).toBool()) {
                r.estado = Fallo;
                r.mensaje = u"No tienes permiso para exportar esta tabla"_s;
                return;
            }
        }
    }

    // A cancel that arrives between two statements has nothing to stop at the server, so the flag
    // is read before the count starts.
    if (cancelacion.pedida()) {
        r.estado = Cancelada;
        return;
    }
    if (!prepararYCorrer(q, consulta.sqlConteo, consulta.valores) || !q.next())
        return fallar(q.lastError().text());
    r.total = q.value(0).toLongLong();
    q.finish();
    // Tested before the writer exists, so no file is begun; a total equal to the limit passes.
    if (formato == u"xlsx" && r.total > limiteExcel) {
        r.estado = Demasiados;
        return;
    }

    escritor = crearEscritor(formato);
    if (!escritor)
        return falloExportacion(r, u"falta dónde guardar el archivo"_s);
    if (!escritor->abrir(ruta, consulta.columnas, &error))
        return fallar(error);

    QSqlQuery filas(db);
    // Forward only spares the driver from keeping the rows already passed.
    filas.setForwardOnly(true);
    if (!prepararYCorrer(filas, consulta.sql, consulta.valores)) {
        escritor->descartar();
        return fallar(filas.lastError().text());
    }
    const qsizetype n = consulta.columnas.size();
    QVariantList fila;
    fila.reserve(n);
    while (filas.next()) {
        if (cancelacion.pedida()) {
            escritor->descartar();
            r.estado = Cancelada;
            return;
        }
        fila.clear();
        // Values are taken by position, so the query must select its columns in the order of
        // consulta.columnas.
        for (qsizetype i = 0; i < n; ++i)
            fila.append(filas.value(int(i)));
        if (!escritor->escribir(fila, &error)) {
            escritor->descartar();
            return fallar(error);
        }
        ++r.escritos;
        // Reports every 1000 rows, so 2000 of 8000 gives 0.25; the test on the total guards the
        // division, and avance may be empty.
        if (r.escritos % 1000 == 0 && r.total > 0 && avance)
            avance(double(r.escritos) / double(r.total));
    }
    // next() returns false both at the end and on a failure halfway; the error tells them apart.
    const QSqlError ultimo = filas.lastError();
    if (ultimo.isValid() && !ultimo.text().trimmed().isEmpty()) {
        escritor->descartar();
        return fallar(ultimo.text());
    }
    // A cancel raised after the last row still discards the file; from here on only closing it
    // decides the outcome.
    if (cancelacion.pedida()) {
        escritor->descartar();
        r.estado = Cancelada;
        return;
    }
    if (escritor->cerrar(&error))
        r.estado = Listo;
    else
        falloExportacion(r, error);
}

}  // namespace

ResultadoExportacion correrExportacion(QSqlDatabase db, const ConsultaExportar &consulta, const QString &ruta,
                                       const QString &formato, qint64 limiteExcel, CancelacionExportacion &cancelacion,
                                       const std::function<void(double)> &avance)
{
    ResultadoExportacion r;
    if (!db.transaction()) {
        falloExportacion(r, db.lastError().text());
        return r;
    }
    cancelacion.vigilar(conexionPg(db));
    // Owned here so that the writer outlives the steps and is destroyed after the rollback.
    std::unique_ptr<EscritorTabla> escritor;
    correrEnTransaccion(db, consulta, ruta, formato, limiteExcel, cancelacion, avance, escritor, r);
    // Done before the rollback, so that a cancel raised from now on finds no handle to use against
    // it.
    cancelacion.soltar();
    db.rollback();
    escritor.reset();
    return r;
}
