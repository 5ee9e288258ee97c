#include "correrExportacion.h"

#include "CancelacionSentencia.h"
#include "citasSql.h"
#include "ConexionPg.h"
#include "guardasSql.h"
#include "EscritorTabla.h"
#include "MensajeServidor.h"
#include "NombresSql.h"
#include "Permisos.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <libpq-fe.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

bool prepararYCorrer(QSqlQuery &q, const QString &sql, const QVariantList &valores)
{
    if (!q.prepare(sql))
        return false;
    for (const QVariant &v : valores)
        q.addBindValue(v);
    return q.exec();
}

// The failure of a statement sent through libpq, in the Suite's words: the
// server's text in its own language never reaches the person.
QString errorPg(PGconn *pg, const PGresult *res)
{
    if (!pg || PQstatus(pg) != CONNECTION_OK)
        return textoConexionPerdida();
    const char *codigo = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    return mensajeDeLectura(QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(pg)),
                            QString::fromLatin1(codigo ? codigo : ""));
}

// The same for a statement sent through the Qt driver.
QString errorQt(const QSqlError &error, const QSqlDatabase &db)
{
    return mensajeDeLectura(error, db);
}

// The rows of one statement read through libpq in single-row mode: the Qt
// driver makes a QVariant and, for a date, a QDateTime of every cell, which
// cost an export several times the server's own time. One row is held at a
// time, borrowed from libpq until the next.
class LecturaPg
{
public:
    explicit LecturaPg(PGconn *pg) : m_pg(pg) {}
    ~LecturaPg() { terminar(); }
    LecturaPg(const LecturaPg &) = delete;
    LecturaPg &operator=(const LecturaPg &) = delete;

    // `extras`: items the statement reads after `columnas`, which the
    // writer does not see (celda gives them).
    bool correr(const QString &sql, const QVariantList &valores, qsizetype columnas, qsizetype extras = 0)
    {
        if (!m_pg) {
            m_error = textoConexionPerdida();
            return false;
        }
        std::vector<QByteArray> textos;
        std::vector<const char *> parametros;
        textos.reserve(size_t(valores.size()));
        for (const QVariant &v : valores) {
            textos.push_back(v.isNull() ? QByteArray() : textoParametro(v));
            parametros.push_back(v.isNull() ? nullptr : textos.back().constData());
        }
        // Prepared apart, as the driver did, so that a statement that does
        // not parse fails before any row is asked for.
        PGresult *preparado = PQprepare(m_pg, "", conMarcasNumeradas(sql).toUtf8().constData(), int(parametros.size()), nullptr);
        const bool bien = PQresultStatus(preparado) == PGRES_COMMAND_OK;
        if (!bien)
            m_error = errorPg(m_pg, preparado);
        PQclear(preparado);
        if (!bien)
            return false;
        if (!PQsendQueryPrepared(m_pg, "", int(parametros.size()), parametros.data(), nullptr, nullptr, 0)
            || !PQsetSingleRowMode(m_pg)) {
            m_error = errorPg(m_pg, nullptr);
            terminar();
            return false;
        }
        m_enCurso = true;
        m_columnas = columnas;
        m_todas = columnas + extras;
        m_celdas.resize(size_t(m_todas));
        m_tipos.assign(size_t(m_todas), 0);
        return true;
    }

    // The next row, or false at the end or on an error (then `error` is set).
    bool siguiente()
    {
        soltarFila();
        if (!m_enCurso)
            return false;
        m_fila = PQgetResult(m_pg);
        const ExecStatusType estado = m_fila ? PQresultStatus(m_fila) : PGRES_COMMAND_OK;
        if (estado == PGRES_SINGLE_TUPLE) {
            if (!m_conTipos) {
                for (qsizetype i = 0; i < m_todas && i < PQnfields(m_fila); ++i)
                    m_tipos[size_t(i)] = PQftype(m_fila, int(i));
                m_conTipos = true;
            }
            const int campos = PQnfields(m_fila);
            for (qsizetype i = 0; i < m_todas; ++i) {
                CeldaPg &c = m_celdas[size_t(i)];
                c.nula = i >= campos || PQgetisnull(m_fila, 0, int(i));
                c.texto = c.nula ? "" : PQgetvalue(m_fila, 0, int(i));
                c.largo = c.nula ? 0 : PQgetlength(m_fila, 0, int(i));
            }
            return true;
        }
        if (estado != PGRES_TUPLES_OK && estado != PGRES_COMMAND_OK)
            m_error = errorPg(m_pg, m_fila);
        vaciar();
        return false;
    }

    FilaPg fila() const { return {m_tipos.data(), m_celdas.data(), m_columnas}; }
    const CeldaPg &celda(qsizetype i) const { return m_celdas[size_t(i)]; }
    const QString &error() const { return m_error; }

    // Leaves the connection ready for the next statement; rows still on their
    // way are cancelled rather than read to the end. The cancel goes from a
    // thread of its own: on a stalled link its answer never comes, while what
    // is left of the rows ends with the connection's own bounds.
    void terminar()
    {
        if (m_enCurso)
            cancelarSinEsperar(m_pg);
        vaciar();
    }

private:
    // Nothing else may be sent on the connection before its last result is read.
    void vaciar()
    {
        soltarFila();
        if (!m_enCurso)
            return;
        while (PGresult *resto = PQgetResult(m_pg))
            PQclear(resto);
        m_enCurso = false;
    }

    void soltarFila()
    {
        PQclear(m_fila);
        m_fila = nullptr;
    }

    PGconn *m_pg = nullptr;
    PGresult *m_fila = nullptr;
    bool m_enCurso = false;
    bool m_conTipos = false;
    qsizetype m_columnas = 0;
    qsizetype m_todas = 0;
    std::vector<CeldaPg> m_celdas;
    std::vector<unsigned> m_tipos;
    QString m_error;
};

// Plans an export makes of a table whose family keeps changing under them
// (planCaduco), or passes of slices it starts again after a change of the
// table's structure, before it gives up.
constexpr int kVueltasExportacion = 5;

// A department's table that the Suite holds against its own code is read in
// slices, each a short transaction that holds, judges and plans the table
// again. The hold (SHARE UPDATE EXCLUSIVE, which every other reader waits
// for) is taken on a second connection and lasts only until the slice's
// statement is declared; its rows come with ACCESS SHARE alone, which only a
// change of the table's structure waits for. Without a second connection the
// slice holds the table itself until its rows are read, and the other
// readers wait for that: no longer than a board card would (800 ms). A
// slice is sized by how long the last one kept the table, its wait for the
// lock aside, to keep it about kTramoMs; it grows at most fourfold from one
// to the next, so that one slower stretch of rows cannot take it past that
// wait, and a change of the structure waits no longer for it.
constexpr qint64 kPrimerTramo = 10000;
constexpr qint64 kTramoMinimo = 1000;
constexpr qint64 kTramoMaximo = 200000;
constexpr qint64 kTramoMs = 100;
// A slice does not queue for the table behind another reader's hold: a board
// card that came meanwhile would queue behind the slice, and wait for that
// hold and then for the whole slice, past its own wait. The slice asks for
// the table without waiting and, while another reader holds it, asks again
// a moment later. Readers that never leave the table free for kCedidaMs
// (each of their holds is far shorter) get the slice in their queue again,
// so that the export still has its turn; it gives up once it has waited as
// long as kVueltasExportacion waits of a statement's lock.
constexpr int kPausaTramoMs = 10;
constexpr qint64 kCedidaMs = 2000;
constexpr qint64 kEsperaTramoMs = qint64(kVueltasExportacion) * esperaBloqueoMs(kEsperaSentenciaMs);
// A table without a key goes in ranges of its blocks, sized the same way:
// the first about kPrimerTramo rows of a narrow table.
constexpr qint64 kPrimerTramoBloques = 100;
constexpr qint64 kTramoMaximoBloques = 20000;

QString tramo(qint64 renglones) { return u" LIMIT %1"_s.arg(renglones); }

qint64 siguienteTramo(qint64 renglones, qint64 retenidaMs)
{
    const qint64 porRitmo = renglones * kTramoMs / std::max<qint64>(retenidaMs, 1);
    return std::clamp(std::min(porRitmo, renglones * 4), kTramoMinimo, kTramoMaximo);
}

qint64 siguienteTramoBloques(qint64 bloques, qint64 retenidaMs)
{
    const qint64 porRitmo = bloques * kTramoMs / std::max<qint64>(retenidaMs, 1);
    return std::clamp<qint64>(std::min(porRitmo, bloques * 4), 1, kTramoMaximoBloques);
}

// The address of a block's first row, as the server writes a row's ctid.
QString direccionBloque(qint64 bloque) { return u"(%1,0)"_s.arg(bloque); }

bool ejecutarEnExportacion(QSqlDatabase db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    *error = errorQt(q.lastError(), db);
    return false;
}

// What one export works with, from its first transaction to its end.
struct Exportacion
{
    QSqlDatabase db;
    const ConsultaExportar &consulta;
    const QString &ruta;
    const QString &formato;
    qint64 limiteExcel;
    CancelacionSentencia &cancelacion;
    const std::function<void(double)> &avance;
    ResultadoExportacion &r;

    std::unique_ptr<EscritorTabla> escritor;
    QVariantList ultimaClave;  // the order items of the last row written, as the server wrote them
    std::vector<QByteArray> claveLeida;  // their text as each row is read; made values once per slice
    qint64 enTramo = 0;        // rows the current statement gave
    qint64 tramo = kPrimerTramo;  // rows the current statement asks for
    // Whether the base has ulmavera.puedo_exportar: asked once, so that each
    // slice asks the permission in one trip.
    std::optional<bool> conPermisos;
    // The slice's count declared with its rows while the table was held
    // apart: counted again, should more rows come than a sheet holds, with
    // no statement planned after the hold.
    QString recuento;

    void fallar(const QString &texto)
    {
        if (cancelacion.pedida()) {
            // A statement cut short by a cancel fails like any other: it is
            // the person's cancel, not a fault.
            r.estado = Cancelada;
            r.mensaje.clear();
        } else {
            r.estado = Fallo;
            r.mensaje = u"No se pudo exportar: %1"_s.arg(texto.isEmpty() ? textoSinRevisar() : texto);
        }
    }
};

// The export permission, asked in every transaction, on `db`: it holds for
// each slice as it is read.
bool permitida(QSqlDatabase db, Exportacion &e)
{
    if (e.consulta.local)
        return true;
    QSqlQuery q(db);
    if (!e.conPermisos) {
        if (!q.exec(u"SELECT pg_catalog.to_regprocedure('ulmavera.puedo_exportar(regclass)') IS NOT NULL"_s)
            || !q.next()) {
            e.fallar(errorQt(q.lastError(), db));
            return false;
        }
        e.conPermisos = q.value(0).toBool();
    }
    if (!*e.conPermisos)
        return true;
    if (!prepararYCorrer(q, u"SELECT ulmavera.puedo_exportar(pg_catalog.to_regclass(?))"_s, {e.consulta.tabla})
        || !q.next()) {
        e.fallar(errorQt(q.lastError(), db));
        return false;
    }
    if (q.value(0).toBool())
        return true;
    e.r.estado = Fallo;
    e.r.mensaje = u"No tienes permiso para exportar esta tabla"_s;
    return false;
}

// The count, the XLSX limit and the file opened, in the transaction that
// reads the first rows or just before it, from the same snapshot.
bool contarYAbrir(Exportacion &e, const QString &sql, const QVariantList &valores)
{
    if (e.cancelacion.pedida()) {
        e.r.estado = Cancelada;
        return false;
    }
    QSqlQuery q(e.db);
    // A cursor's FETCH, which no PREPARE takes, goes as it is.
    if (!(valores.isEmpty() ? q.exec(sql) : prepararYCorrer(q, sql, valores)) || !q.next()) {
        e.fallar(errorQt(q.lastError(), e.db));
        return false;
    }
    e.r.total = q.value(0).toLongLong();
    q.finish();
    if (e.formato == u"xlsx" && e.r.total > e.limiteExcel) {
        e.r.estado = Demasiados;
        return false;
    }
    e.escritor = crearEscritor(e.formato);
    if (!e.escritor) {
        e.fallar(u"falta dónde guardar el archivo"_s);
        return false;
    }
    QString error;
    if (!e.escritor->abrir(e.ruta, e.consulta.columnas, &error)) {
        e.fallar(error);
        return false;
    }
    return true;
}

// More rows than one XLSX sheet holds came although the count said they
// fit (a filter on the day's date, say, read in a later transaction): the
// number shown is the rows that match now, counted again, so that it is a
// count of the table and never of what happened to be written.
void demasiadosAlLeer(Exportacion &e)
{
    e.r.estado = Demasiados;
    qint64 cuenta = e.r.escritos + 1;
    QSqlQuery q(e.db);
    const bool bien = e.recuento.isEmpty() ? prepararYCorrer(q, e.consulta.sqlConteo, e.consulta.valores)
                                           : q.exec(u"FETCH ALL FROM "_s + e.recuento);
    if (bien && q.next())
        cuenta = std::max(cuenta, q.value(0).toLongLong());
    e.r.total = cuenta;
}

// Every row of `sql` to the writer. False when the export ends here, with
// `r` saying how.
bool pasarFilas(Exportacion &e, const QString &sql, const QVariantList &valores, qsizetype extras)
{
    QString error;
    e.enTramo = 0;
    const bool excel = e.formato == u"xlsx";
    const qsizetype columnas = e.consulta.columnas.size();
    const qsizetype enOrden = e.consulta.clave.size() + extras;
    e.claveLeida.resize(size_t(enOrden));
    LecturaPg filas(conexionPg(e.db));
    if (!filas.correr(sql, valores, columnas, extras)) {
        e.fallar(filas.error());
        return false;
    }
    while (filas.siguiente()) {
        if (e.cancelacion.pedida()) {
            filas.terminar();
            e.r.estado = Cancelada;
            return false;
        }
        if (excel && e.r.escritos >= e.limiteExcel) {
            filas.terminar();
            demasiadosAlLeer(e);
            return false;
        }
        if (!e.escritor->escribirPg(filas.fila(), &error)) {
            filas.terminar();
            e.fallar(error);
            return false;
        }
        ++e.enTramo;
        ++e.r.escritos;
        if (e.r.escritos % 1000 == 0 && e.r.total > 0 && e.avance)
            e.avance(std::min(1.0, double(e.r.escritos) / double(e.r.total)));
        for (qsizetype k = 0; k < enOrden; ++k) {
            const CeldaPg &c = filas.celda(k < e.consulta.clave.size() ? e.consulta.clave.at(k)
                                                                       : columnas + k - e.consulta.clave.size());
            QByteArray &texto = e.claveLeida[size_t(k)];
            texto.resize(c.largo);  // keeps its room: no allocation per row
            std::memcpy(texto.data(), c.texto, size_t(c.largo));
        }
    }
    if (!filas.error().isEmpty()) {
        e.fallar(filas.error());
        return false;
    }
    if (e.enTramo > 0 && enOrden > 0) {
        e.ultimaClave.clear();
        for (const QByteArray &texto : e.claveLeida)
            e.ultimaClave.append(QString::fromUtf8(texto));
    }
    return true;
}

// The first statements of a transaction of one snapshot: read-only, row
// security off, and the table held before the first SELECT takes the
// snapshot. A local base's table is held only against a rewrite; a company
// table as the plan says, a plant's too. An account that must hold a
// department's table through the company base reads it in READ COMMITTED.
EstadoReserva reservarUnaFoto(Exportacion &e, const std::optional<PlanRecordado> &plan, QString *error)
{
    const bool unaFoto = e.consulta.local || plan->plan.bloquear.isEmpty() || plan->plan.directo;
    if (!ejecutarEnExportacion(e.db,
                               unaFoto ? u"SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"_s
                                       : u"SET TRANSACTION READ ONLY"_s,
                               error))
        return EstadoReserva::Fallo;
    if (e.consulta.local) {
        const bool bien =
            ejecutarEnExportacion(e.db, kSinSeguridadFilas, error)
            && ejecutarEnExportacion(e.db, u"LOCK TABLE "_s + e.consulta.tabla + u" IN ACCESS SHARE MODE"_s, error);
        return bien ? EstadoReserva::Hecha : EstadoReserva::Fallo;
    }
    if (!unaFoto)
        return reservarLectura(e.db, e.consulta.tabla, false, error) ? EstadoReserva::Hecha : EstadoReserva::Fallo;
    return reservarLecturaUnaFoto(e.db, e.consulta.tabla, plan->plan, error);
}

// The export's one plan of its table, made before any transaction: the
// name as the server quotes it and how it is held.
std::optional<PlanRecordado> planearExportacion(QSqlDatabase db, const QString &tabla, QString *error)
{
    QString citada;
    std::optional<PlanReserva> plan = planearLectura(db, tabla, error, &citada);
    if (!plan)
        return std::nullopt;
    return PlanRecordado{{citada}, std::move(*plan)};
}

// Every row in one read-only transaction, one snapshot taken once the table
// is held: what the base held at one moment. For the tables the Suite reads
// without holding them against a department's code (a plant's, the
// reader's own department's, the local base's), and for a statement that
// names no way to read it in slices.
bool exportarDeUnaVez(Exportacion &e, std::optional<PlanRecordado> plan)
{
    for (int vuelta = 0; vuelta < kVueltasExportacion; ++vuelta) {
        QString error;
        if (!e.consulta.local && !plan) {
            plan = planearExportacion(e.db, e.consulta.tabla, &error);
            if (!plan) {
                e.fallar(error);
                return false;
            }
        }
        // Begun in READ COMMITTED; reservar names the one snapshot's level
        // before any query.
        if (QSqlError fallo; !empezarTransaccion(e.db, Aislamiento::LeidoConfirmado, Acceso::SoloLeer, &fallo)) {
            e.fallar(errorQt(fallo, e.db));
            return false;
        }
        e.cancelacion.vigilar(conexionPg(e.db));
        const EstadoReserva estado = reservarUnaFoto(e, plan, &error);
        bool seguir = false;
        if (estado != EstadoReserva::Hecha) {
            // A stale plan tells no failure of its own: what the last pass
            // says, should every plan go stale.
            const QString motivo = estado == EstadoReserva::Reintentar ? textoSinRevisar() : error;
            e.fallar(conexionRota(e.db) ? textoConexionPerdida() : motivo);
        } else if (permitida(e.db, e)) {
            // Counting and reading are the export's work, cancellable by the
            // person; the table is held, so only the waits above needed the
            // connection's bound.
            if (!soltarDuracion(e.db, true))
                e.fallar(textoConexionPerdida());
            else
                seguir = contarYAbrir(e, e.consulta.sqlConteo, e.consulta.valores)
                        && pasarFilas(e, e.consulta.sql, e.consulta.valores, 0);
        }
        e.cancelacion.soltar();
        e.db.rollback();
        if (estado != EstadoReserva::Reintentar || e.cancelacion.pedida())
            return seguir;
        e.r.estado = Fallo;
        e.r.mensaje.clear();
        plan.reset();
    }
    return false;
}

// The relations of a plan, as the text of an oid[] literal's elements.
QString listaOids(const PlanReserva &plan)
{
    QStringList oids;
    for (qint64 oid : plan.oids)
        oids.append(QString::number(oid));
    return oids.join(u',');
}

// The connection that keeps the export's one snapshot for its slices: its
// READ COMMITTED transaction holds the table in ACCESS SHARE, which no
// reader waits for but every rewrite, TRUNCATE and DROP does, so that no
// change can empty the snapshot's rows; exports that snapshot once held;
// and, each statement seeing the newest catalogue, judges the table and
// asks the export permission once each slice holds it.
class Foto
{
public:
    explicit Foto(const QSqlDatabase &lectora)
        : m_nombre(lectora.connectionName() + u"_foto"_s)
    {
    }
    ~Foto()
    {
        if (QSqlDatabase::contains(m_nombre)) {
            {
                QSqlDatabase db = QSqlDatabase::database(m_nombre, false);
                if (db.isOpen())
                    db.rollback();
                db.close();
            }
            QSqlDatabase::removeDatabase(m_nombre);
        }
    }
    Foto(const Foto &) = delete;
    Foto &operator=(const Foto &) = delete;

    bool abrir(const ConsultaExportar &consulta, const QString &tabla, QString *error)
    {
        QString apertura;
        if (!consulta.conexion.abrir(m_nombre, &apertura, consulta.contrasena.texto())) {
            *error = textoAperturaFallida(apertura);
            return false;
        }
        QSqlDatabase db = bd();
        db.setPassword(QString());
        // READ COMMITTED: the snapshot it exports is taken after its lock.
        if (QSqlError fallo; !empezarTransaccion(db, Aislamiento::LeidoConfirmado, Acceso::SoloLeer, &fallo)) {
            *error = errorQt(fallo, db);
            return false;
        }
        QSqlQuery bloqueo(db);
        if (!bloqueo.exec(u"LOCK TABLE "_s + tabla + u" IN ACCESS SHARE MODE"_s)) {
            // A table dropped while the plan was made: gone once held.
            m_sinTabla = bloqueo.lastError().nativeErrorCode() == u"42P01"_s;
            *error = errorQt(bloqueo.lastError(), db);
            return false;
        }
        QSqlQuery q(db);
        if (!q.exec(u"SELECT pg_catalog.pg_export_snapshot()"_s) || !q.next()) {
            *error = errorQt(q.lastError(), db);
            return false;
        }
        m_foto = q.value(0).toString();
        // The server's own identifier: hexadecimal digits and dashes.
        static const QRegularExpression forma(u"^[0-9A-Fa-f-]+$"_s);
        if (!forma.match(m_foto).hasMatch()) {
            *error = textoSinRevisar();
            return false;
        }
        return true;
    }

    QSqlDatabase bd() const { return QSqlDatabase::database(m_nombre, false); }
    bool sinTabla() const { return m_sinTabla; }

    // How many blocks the largest of the table and the tables under it has,
    // read after the snapshot: held, a table only grows, and no row of the
    // snapshot lies in what grew after it.
    std::optional<qint64> bloques(const PlanReserva &plan, QString *error) const
    {
        const QString oids = listaOids(plan);
        QSqlQuery q(bd());
        if (!q.exec(u"WITH RECURSIVE abajo (oid) AS (SELECT pg_catalog.unnest('{%1}'::pg_catalog.oid[]) "
                    "UNION SELECT i.inhrelid FROM pg_catalog.pg_inherits i "
                    "JOIN abajo a ON i.inhparent OPERATOR(pg_catalog.=) a.oid) "
                    "SELECT COALESCE(pg_catalog.max(pg_catalog.pg_relation_size(oid::pg_catalog.regclass)), 0) "
                    "OPERATOR(pg_catalog./) pg_catalog.current_setting('block_size')::pg_catalog.int8 FROM abajo"_s
                        .arg(oids))
            || !q.next()) {
            *error = errorQt(q.lastError(), bd());
            return std::nullopt;
        }
        return q.value(0).toLongLong();
    }
    const QString &foto() const { return m_foto; }

    // Whether a change of the table's structure waits for this hold: a
    // rewrite, TRUNCATE or DROP for its lock; an index built or rebuilt
    // CONCURRENTLY (or a partition detached so) for the snapshot this
    // connection keeps, while it holds the table against the slices. The
    // export then gives way at once, rather than have it, and every reader
    // queued behind it, wait for the rest; the index and the slices would
    // otherwise wait for each other until one gave up. A session that holds
    // nothing of the table and waits for the snapshot (an index built on
    // another table) waits as it always did. SinSaber when the look itself
    // failed; `error` then says why.
    enum class Cambio { Ninguno, Esperando, SinSaber };
    Cambio cambioEsperando(const PlanReserva &plan, QString *error) const
    {
        const QString oids = listaOids(plan);
        QSqlQuery q(bd());
        if (!q.exec(u"WITH base AS (SELECT oid FROM pg_catalog.pg_database "
                    "WHERE datname OPERATOR(pg_catalog.=) pg_catalog.current_database()) "
                    "SELECT EXISTS (SELECT FROM pg_catalog.pg_locks WHERE NOT granted "
                    "AND locktype OPERATOR(pg_catalog.=) 'relation' "
                    "AND mode OPERATOR(pg_catalog.=) 'AccessExclusiveLock' "
                    "AND database OPERATOR(pg_catalog.=) (SELECT oid FROM base) "
                    "AND relation OPERATOR(pg_catalog.=) ANY ('{%1}'::pg_catalog.oid[])) "
                    "OR EXISTS (SELECT FROM pg_catalog.pg_locks w WHERE NOT w.granted "
                    "AND w.locktype OPERATOR(pg_catalog.=) 'virtualxid' "
                    "AND w.virtualxid OPERATOR(pg_catalog.=) (SELECT m.virtualtransaction "
                    "FROM pg_catalog.pg_locks m WHERE m.pid OPERATOR(pg_catalog.=) pg_catalog.pg_backend_pid() "
                    "LIMIT 1) "
                    "AND EXISTS (SELECT FROM pg_catalog.pg_locks h WHERE h.pid OPERATOR(pg_catalog.=) w.pid "
                    "AND h.granted AND h.locktype OPERATOR(pg_catalog.=) 'relation' "
                    "AND h.database OPERATOR(pg_catalog.=) (SELECT oid FROM base) "
                    "AND h.relation OPERATOR(pg_catalog.=) ANY ('{%1}'::pg_catalog.oid[])))"_s.arg(oids))
            || !q.next()) {
            *error = errorQt(q.lastError(), bd());
            return Cambio::SinSaber;
        }
        return q.value(0).toBool() ? Cambio::Esperando : Cambio::Ninguno;
    }

private:
    QString m_nombre;
    QString m_foto;
    bool m_sinTabla = false;
};

QString textoCambioDuranteExportacion()
{
    return u"Otro trabajo cambia la estructura de la tabla una y otra vez; la exportación se detuvo para no "
           u"retenerlo. Vuelve a exportar cuando termine"_s;
}

// How a pass of slices ended: DeNuevo when a change of the table's
// structure, or of its family, came meanwhile: the pass let it go first and
// the export starts again, from a snapshot after it.
enum class Tramos { Bien, Mal, DeNuevo };

// A department's table held by the Suite against its code: in slices,
// every one of the same snapshot, which one connection exported and keeps
// (Foto). Each slice imports it, holds the table as the plan says, has it
// judged on the keeping connection (whose catalogue is the newest, as the
// planner's is) and reads the rows after the last one written; without a
// key, the rows of the next range of blocks, where no row of the snapshot
// moves while the keeping connection holds the table. So the file is what
// the base held at one moment, each row once, however the rows change
// meanwhile; a change of the table's structure waits for the keeping
// connection's hold: the export gives way to it, and starts again.
Tramos exportarEnTramos(Exportacion &e, const PlanRecordado &recordado)
{
    const PlanReserva &plan = recordado.plan;
    const QString &nombre = recordado.citadas.constFirst();
    Foto foto(e.db);
    QString error;
    if (!foto.abrir(e.consulta, nombre, &error)) {
        // Planned again, the table's absence reads as such.
        if (foto.sinTabla())
            return Tramos::DeNuevo;
        e.fallar(error);
        return Tramos::Mal;
    }
    const QString inicio = u"SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY; "
                           u"SET TRANSACTION SNAPSHOT '%1'; "_s.arg(foto.foto()) + kSinSeguridadFilas + u"; "_s
                           + textoEsperas(soloSentencia(0), AlcanceEspera::Transaccion);
    const QString primero =
        e.consulta.sqlTramoPrimero.isEmpty() ? e.consulta.sql : e.consulta.sqlTramoPrimero;
    const bool porBloques = e.consulta.clave.isEmpty();
    std::optional<qint64> bloques;
    if (porBloques && !(bloques = foto.bloques(plan, &error))) {
        e.fallar(conexionRota(foto.bd()) ? textoConexionPerdida() : error);
        return Tramos::Mal;
    }
    qint64 bloque = 0;  // the first block the next slice reads
    qint64 tramoBloques = kPrimerTramoBloques;
    bool contado = false;
    bool empezada = false;  // a slice of rows was read
    // Since when another reader's hold keeps the slice from the table: it
    // asks again until the export's wait is spent, rather than lose the rows
    // written.
    QElapsedTimer esperando;
    for (;;) {
        if (e.cancelacion.pedida()) {
            e.r.estado = Cancelada;
            return Tramos::Mal;
        }
        switch (foto.cambioEsperando(plan, &error)) {
        case Foto::Cambio::SinSaber:
            e.fallar(error);
            return Tramos::Mal;
        case Foto::Cambio::Esperando:
            return Tramos::DeNuevo;
        case Foto::Cambio::Ninguno:
            break;
        }
        bool seguir = false;
        bool filas = false;
        QElapsedTimer retenida;
        Reserva reserva;
        const bool cede = !esperando.isValid() || esperando.elapsed() < kCedidaMs;
        // The slice's hold on the second connection, only until its statement
        // is planned; its transaction begins once the table is held.
        bool abierta = false;
        std::unique_ptr<SostenAparte> sosten;
        {
            PlanReserva aparte = plan;
            Reserva rechazo;
            sosten = reservarAparte(e.db, {nombre}, &aparte, cede ? 1 : esperaBloqueoMs(kEsperaSentenciaMs),
                                    Aislamiento::LecturaRepetible, {inicio}, &rechazo);
            if (sosten) {
                abierta = true;
                retenida.start();
                // Planned again on a family that changed under the export's
                // plan: the snapshot came before that change, and the export
                // starts again after it, as a slice held here would.
                if (aparte.bloquear != plan.bloquear || aparte.foto != plan.foto) {
                    sosten.reset();
                    reserva = {textoSinRevisar(), kReintentarReserva};
                }
            } else if (!rechazo.valida()) {
                reserva = rechazo;
            }
        }
        if (!abierta && reserva.valida()) {
            // No second connection, or the reading one's NOWAIT refused: the
            // slice holds the table itself, to its end, as it always did.
            if (QSqlError fallo;
                !empezarTransaccion(e.db, Aislamiento::LecturaRepetible, Acceso::SoloLeer, &fallo)) {
                e.fallar(errorQt(fallo, e.db));
                return Tramos::Mal;
            }
            abierta = true;
            const QString cedida = inicio + u"; "_s + textoEsperas(soloBloqueo(1), AlcanceEspera::Transaccion);
            if (!ejecutarEnExportacion(e.db, cede ? cedida : inicio, &error)) {
                reserva.error = conexionRota(foto.bd()) ? textoConexionPerdida() : error;
            } else {
                reserva = plan.directo ? bloquearPlan(e.db, plan) : reservarTablas(e.db, {nombre}, UsoTablas::Leer);
                // Held from here: the wait for the lock is not the table's hold.
                retenida.start();
                // Once held, the slice's statements wait as the connection's do.
                if (cede && reserva.valida()
                    && !ejecutarEnExportacion(
                        e.db, textoEsperas(soloBloqueo(kEsperaDeLaConexion), AlcanceEspera::Transaccion), &error))
                    reserva = {conexionRota(e.db) ? textoConexionPerdida() : error, {}};
                if (reserva.valida())
                    reserva = juzgarReserva(foto.bd(), {nombre}, UsoTablas::Leer, plan);
            }
        }
        if (abierta)
            e.cancelacion.vigilar(conexionPg(e.db));
        // A change that came between the look and the lock queues ahead of
        // the slice's lock, and waits for the keeping connection: the slice
        // does not get the table, and the export gives way.
        QString nada;
        const bool deNuevo =
            planCaduco(reserva)
            || (reserva.codigo == u"55P03"_s && foto.cambioEsperando(plan, &nada) == Foto::Cambio::Esperando);
        if (!deNuevo && reserva.codigo == u"55P03"_s && !esperando.isValid())
            esperando.start();
        const bool otraVez = !deNuevo && reserva.codigo == u"55P03"_s && esperando.elapsed() < kEsperaTramoMs;
        // The slice's statement, with its values and the items read after
        // the columns; the count alone comes first: on a large table it is
        // a hold of its own.
        QString sql;
        QVariantList valores;
        qsizetype extras = 0;
        if (!contado) {
            sql = e.consulta.sqlConteo;
            valores = e.consulta.valores;
        } else if (porBloques) {
            const qint64 hasta = std::min(bloque + tramoBloques, *bloques);
            sql = e.consulta.sqlBloques;
            valores = e.consulta.valores + QVariantList{direccionBloque(bloque), direccionBloque(hasta)};
        } else {
            sql = (empezada ? e.consulta.sqlTramo : primero) + tramo(e.tramo);
            valores = empezada ? e.consulta.valores + e.ultimaClave : e.consulta.valores;
            extras = e.consulta.extrasTramo;
        }
        if (deNuevo || otraVez) {
            // Nothing read: rolled back below, and the export starts again
            // or the slice waits again.
        } else if (!reserva.valida()) {
            e.fallar(conexionRota(e.db) ? textoConexionPerdida() : reserva.error);
        } else if (permitida(foto.bd(), e)) {
            bool declarada = true;
            e.recuento.clear();
            if (sosten) {
                // Planned while held (the count too, should more rows come
                // than an XLSX sheet takes), then the table is let go and
                // the rows come from the cursor.
                QSqlError fallo;
                declarada = declararCursor(e.db, u"ulmavera_tramo"_s, conMarcasNumeradas(sql), valores, &fallo);
                if (declarada && contado && e.formato == u"xlsx") {
                    declarada = declararCursor(e.db, u"ulmavera_recuento"_s, conMarcasNumeradas(e.consulta.sqlConteo),
                                               e.consulta.valores, &fallo);
                    e.recuento = u"ulmavera_recuento"_s;
                }
                sosten->soltar();
                if (!declarada)
                    e.fallar(errorQt(fallo, e.db));
                sql = u"FETCH ALL FROM ulmavera_tramo"_s;
                valores.clear();
            }
            if (declarada && !contado) {
                seguir = contarYAbrir(e, sql, valores);
                contado = true;
            } else if (declarada) {
                filas = true;
                seguir = pasarFilas(e, sql, valores, extras);
                empezada = true;
            }
            e.recuento.clear();
        }
        const qint64 ms = retenida.isValid() ? retenida.elapsed() : 0;
        e.cancelacion.soltar();
        sosten.reset();
        if (abierta)
            e.db.rollback();
        if (deNuevo)
            return Tramos::DeNuevo;
        if (otraVez) {
            if (cede)
                QThread::msleep(kPausaTramoMs);
            continue;
        }
        esperando.invalidate();
        if (!seguir)
            return Tramos::Mal;
        if (filas && porBloques) {
            bloque = std::min(bloque + tramoBloques, *bloques);
            if (bloque >= *bloques)
                return Tramos::Bien;
            tramoBloques = siguienteTramoBloques(tramoBloques, ms);
            continue;
        }
        if (filas && e.enTramo < e.tramo)
            return Tramos::Bien;
        if (filas)
            e.tramo = siguienteTramo(e.tramo, ms);
    }
}

}  // namespace

// Every row that the sheet's filters let through, into the file. See the
// README for what the file holds while the table changes: one snapshot,
// whichever way it is read.
ResultadoExportacion correrExportacion(QSqlDatabase db, const ConsultaExportar &consulta, const QString &ruta,
                                       const QString &formato, qint64 limiteExcel, CancelacionSentencia &cancelacion,
                                       const std::function<void(double)> &avance)
{
    ResultadoExportacion r;
    Exportacion e{db, consulta, ruta, formato, limiteExcel, cancelacion, avance, r, {}, {}, {}, 0, kPrimerTramo, {}, {}};
    // The slices' holds apart, on a connection of their own, opened when the
    // first one needs it and closed with the export.
    const QString nombre = db.connectionName();
    if (!consulta.local && !consulta.contrasena.isEmpty()) {
        fijarAbridorAparte(nombre, [&consulta](const QString &otro, QString *motivo) {
            return consulta.conexion.abrir(otro, motivo, consulta.contrasena.texto());
        });
    }
    const auto cerrar = qScopeGuard([&nombre] { cerrarAparte(nombre); });
    bool bien = false;
    if (consulta.local) {
        bien = exportarDeUnaVez(e, std::nullopt);
    } else {
        // Planned before any transaction: the plan says whether the Suite
        // must hold the table against a department's code.
        for (int vuelta = 0;; ++vuelta) {
            QString error;
            const std::optional<PlanRecordado> plan = planearExportacion(db, consulta.tabla, &error);
            if (!plan) {
                // A table dropped while it was planned reads as missing,
                // whichever look-up found it gone; after a change the export
                // gave way to, a family member dropped under the plan's
                // look-up is planned again.
                const bool rota = conexionRota(db);
                const bool esta = !rota && resolverTabla(db, consulta.tabla, &error).has_value();
                if (esta && vuelta > 0 && vuelta + 1 < kVueltasExportacion)
                    continue;
                e.fallar(rota ? textoConexionPerdida() : error);
                break;
            }
            if (plan->plan.bloquear.isEmpty() || (consulta.clave.isEmpty() && consulta.sqlBloques.isEmpty())) {
                bien = exportarDeUnaVez(e, plan);
                break;
            }
            const Tramos tramos = exportarEnTramos(e, *plan);
            if (tramos != Tramos::DeNuevo) {
                bien = tramos == Tramos::Bien;
                break;
            }
            // What was written came from a snapshot the change has left
            // behind: the file starts again.
            if (e.escritor)
                e.escritor->descartar();
            e.escritor.reset();
            e.ultimaClave.clear();
            e.tramo = kPrimerTramo;
            r = {};
            if (vuelta + 1 >= kVueltasExportacion) {
                e.fallar(textoCambioDuranteExportacion());
                break;
            }
        }
    }
    if (bien && cancelacion.pedida()) {
        r.estado = Cancelada;
        bien = false;
    }
    if (!bien) {
        // Whatever ended it, the file is not written.
        if (e.escritor)
            e.escritor->descartar();
        if (r.estado == Fallo && r.mensaje.isEmpty())
            e.fallar({});
        return r;
    }
    QString error;
    if (e.escritor && e.escritor->cerrar(&error))
        r.estado = Listo;
    else
        e.fallar(error);
    return r;
}
