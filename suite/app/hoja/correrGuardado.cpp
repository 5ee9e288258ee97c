#include "correrGuardado.h"

#include "CancelacionSentencia.h"
#include "citasSql.h"
#include "ConexionBd.h"
#include "ConexionPg.h"
#include "MensajeServidor.h"
#include "ModeloHoja.h"
#include "Permisos.h"
#include "guardasSql.h"
#include "turnos.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <list>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kFilaBorrada = u"Esta fila ya no existe: alguien la borró."_s;

struct Error
{
    QString codigo, texto;
};

// The shifts as the table holds them with this save's work in: also the rows
// the sheet did not load (a filter, a page not read) and those someone else
// saved meanwhile.
std::optional<QString> revisarTurnos(QSqlDatabase db, const QString &tablaCitada, std::list<QSqlQuery> &consultas)
{
    QSqlQuery &seguridad = consultas.emplace_back(db);
    if (!seguridad.exec(kSinSeguridadFilas))
        return ModeloHoja::textoError(seguridad.lastError(), db);
    QSqlQuery &q = consultas.emplace_back(db);
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT nombre::text, inicio::time, fin::time FROM "_s + tablaCitada + u" ORDER BY inicio, nombre"_s))
        return ModeloHoja::textoError(q.lastError(), db);
    QList<Turno> lista;
    while (q.next())
        lista.append({q.value(0).toString(), q.value(1).toTime(), q.value(2).toTime()});
    const QString problema = validarTurnos(lista);
    if (problema.isEmpty())
        return std::nullopt;
    return problema;
}

// The table and every table below it, as the catalogue holds them now.
const QString kFamilia = uR"(WITH RECURSIVE familia (oid) AS (
    SELECT ?::pg_catalog.regclass::pg_catalog.oid
  UNION
    SELECT i.inhrelid FROM pg_catalog.pg_inherits i JOIN familia f ON i.inhparent OPERATOR(pg_catalog.=) f.oid
)
)"_s;
const QString kMiembros =
    kFamilia + u"SELECT pg_catalog.string_agg(oid::pg_catalog.text, ',' ORDER BY oid) FROM familia"_s;
// What LOCK TABLE asks for any mode above ROW EXCLUSIVE.
const QString kBloqueaMas =
    u"SELECT pg_catalog.has_table_privilege(?::pg_catalog.regclass, "_s + privilegiosDeBloqueo() + u")"_s;

// Passes of the lock before the save gives up on a family that keeps growing.
constexpr int kVueltasBloqueo = 20;

// A question about the table that got no answer: a connection that went or a
// wait given up say so; anything else keeps the guard's refusal.
Error sinRespuesta(QSqlDatabase db, const std::list<QSqlQuery> &consultas)
{
    const QSqlError e = consultas.empty() ? QSqlError() : consultas.back().lastError();
    if (esConexionPerdida(e, db) || !textoEspera(e.nativeErrorCode()).isEmpty())
        return Error{e.nativeErrorCode(), mensajeDelServidor(e, db)};
    return Error{{}, textoSinRevisar()};
}

std::optional<QVariant> preguntar(QSqlDatabase db, const QString &sql, const QVariantList &valores,
                                  std::list<QSqlQuery> &consultas)
{
    QSqlQuery &q = consultas.emplace_back(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return std::nullopt;
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec() || !q.next() || q.value(0).isNull())
        return std::nullopt;
    return q.value(0);
}

// LOCK TABLE reads a table's children before it locks them: a table joined
// meanwhile below a child not yet locked stays free, and could take children
// of its own while the save writes. Once the family read after a pass is the
// one read after the pass before, every member is held, and a held table
// neither leaves nor gains a child.
std::optional<Error> bloquearFamilia(QSqlDatabase db, const QString &tablaCitada, const QString &modo,
                                     std::list<QSqlQuery> &consultas)
{
    std::optional<QVariant> antes;
    for (int vuelta = 0; vuelta < kVueltasBloqueo; ++vuelta) {
        QSqlQuery &bloqueo = consultas.emplace_back(db);
        if (!bloqueo.exec(u"LOCK TABLE "_s + tablaCitada + u" IN "_s + modo + u" MODE"_s))
            return Error{bloqueo.lastError().nativeErrorCode(), ModeloHoja::textoError(bloqueo.lastError(), db)};
        const std::optional<QVariant> ahora = preguntar(db, kMiembros, {tablaCitada}, consultas);
        if (!ahora)
            return sinRespuesta(db, consultas);
        if (antes && *antes == *ahora)
            return std::nullopt;
        antes = ahora;
    }
    return Error{{}, textoSinRevisar()};
}

// What the save's own statements need on top of the reservation, which
// already holds a department's family in SHARE UPDATE EXCLUSIVE until the
// commit: an UPDATE or DELETE reaches the children, so the family is held
// in that mode where the account may, while ROW EXCLUSIVE writers
// (collectors, other people) go on. The shift check reads the whole table:
// a second save may not slip its shifts in between, so that table is held
// against writers too. Nothing when the lock is in place.
std::optional<Error> bloquear(QSqlDatabase db, const PlanGuardado &plan, std::list<QSqlQuery> &consultas)
{
    const QString &tabla = plan.tablaCitada;
    if (plan.turnos)
        return bloquearFamilia(db, tabla, u"SHARE ROW EXCLUSIVE"_s, consultas);
    const auto agrega = [](const SentenciaGuardado &s) { return s.agrega; };
    const bool soloAgrega = std::all_of(plan.sentencias.cbegin(), plan.sentencias.cend(), agrega);
    if (!soloAgrega) {
        const std::optional<QVariant> bloqueaMas = preguntar(db, kBloqueaMas, {tabla}, consultas);
        if (!bloqueaMas)
            return sinRespuesta(db, consultas);
        if (bloqueaMas->toBool())
            return bloquearFamilia(db, tabla, u"SHARE UPDATE EXCLUSIVE"_s, consultas);
    }
    QSqlQuery &bloqueo = consultas.emplace_back(db);
    if (!bloqueo.exec(u"LOCK TABLE "_s + tabla + u" IN ROW EXCLUSIVE MODE"_s))
        return Error{bloqueo.lastError().nativeErrorCode(), ModeloHoja::textoError(bloqueo.lastError(), db)};
    return std::nullopt;
}

// Inside the open transaction: the lock, the statements in order and the
// shift check. Nothing when all of it went in.
std::optional<ResultadoGuardado> escribirCambios(QSqlDatabase db, const PlanGuardado &plan,
                                                 std::list<QSqlQuery> &consultas)
{
    const auto fallo = [](const QString &mensaje, int fila = -1) {
        ResultadoGuardado r;
        r.mensaje = mensaje;
        r.fila = fila;
        return r;
    };
    const auto deSentencia = [](const Error &e, bool borrando, const QVariant &valor, int fila) {
        ResultadoGuardado r;
        r.deSentencia = true;
        r.codigo = e.codigo;
        r.texto = e.texto;
        r.borrando = borrando;
        r.valor = valor;
        r.fila = fila;
        return r;
    };
    // Row security off again before each statement: a statement that ran with
    // it on would silently skip the rows a policy hides.
    const auto ejecutar = [&](const QString &sql, const QVariantList &valores,
                              QSqlQuery **hecha) -> std::optional<Error> {
        QSqlQuery &seguridad = consultas.emplace_back(db);
        if (!seguridad.exec(kSinSeguridadFilas)) {
            const QString texto = ModeloHoja::textoError(seguridad.lastError(), db);
            return Error{seguridad.lastError().nativeErrorCode(),
                         texto.isEmpty() ? u"No se pudo apagar la seguridad de renglones"_s : texto};
        }
        QSqlQuery &q = consultas.emplace_back(db);
        bool bien = q.prepare(sql);
        for (const QVariant &v : valores)
            q.addBindValue(v);
        bien = bien && q.exec();
        if (!bien)
            return Error{q.lastError().nativeErrorCode(), ModeloHoja::textoError(q.lastError(), db)};
        if (hecha)
            *hecha = &q;
        return std::nullopt;
    };

    {
        QSqlQuery &seguridad = consultas.emplace_back(db);
        if (!seguridad.exec(kSinSeguridadFilas))
            return fallo(ModeloHoja::textoError(seguridad.lastError(), db));
    }
    if (!plan.enLocal) {
        // A department's family is held before anything plans or writes it;
        // then the save takes what its own statements need.
        const Reserva reserva = reservarTablas(db, {plan.tablaCitada}, UsoTablas::Guardar, plan.trasBloquear);
        if (!reserva.valida())
            return fallo(reserva.error);
        if (const auto error = bloquear(db, plan, consultas))
            return error->codigo.isEmpty() ? fallo(error->texto) : deSentencia(*error, false, {}, -1);
        if (plan.trasRevisar)
            plan.trasRevisar(db);
    }

    for (const SentenciaGuardado &s : plan.sentencias) {
        QSqlQuery *hecha = nullptr;
        if (const auto error = ejecutar(s.sql, s.valores, &hecha))
            return deSentencia(*error, s.borrando, s.valor, s.fila);
        // An update that matched nothing would lose the edit without a word:
        // the row was removed after the sheet read it.
        if (s.unaFila && hecha->numRowsAffected() != 1)
            return fallo(kFilaBorrada, s.fila);
    }

    if (plan.turnos) {
        if (plan.revisarTurnos) {
            if (const auto problema = revisarTurnos(db, plan.tablaCitada, consultas))
                return fallo(*problema);
        }
        if (const auto error =
                ejecutar(u"UPDATE scada.ajuste SET valor = 'true' WHERE clave = 'turnos_revisados'"_s, {}, nullptr))
            return deSentencia(*error, false, {}, -1);
    }
    return std::nullopt;
}

// How long a transaction whose link broke may still read as in progress
// while its old server process ends, before that process is ended.
constexpr int kEsperaConfirmacionMs = kEsperaSentenciaMs;

// How long a save whose COMMIT lost its answer waits for the server to
// answer again (started again after a stop, a link back) to ask it.
constexpr int kEsperaVueltaMs = 30000;

// The transaction `xid` of the server process `pid`, asked on a new
// connection after its COMMIT lost its answer. A process that has not yet
// seen its link go still shows it in progress: it is waited for, within the
// bound, and then ended (it is this save's own, and ending it rolls back
// whatever it had not committed), so that the answer is one of the two.
// Nothing when the server gave no answer at all.
std::optional<Confirmacion> preguntarConfirmacion(const PlanGuardado &plan, const QString &xid, int pid)
{
    const QString nombre = plan.nombreConexion + u"_confirmar"_s;
    std::optional<Confirmacion> confirmacion;
    if (plan.conexion.abrir(nombre, nullptr, plan.contrasena.texto())) {
        const QSqlDatabase db = QSqlDatabase::database(nombre, false);
        QElapsedTimer reloj;
        reloj.start();
        bool terminado = false;
        for (;;) {
            QSqlQuery q(db);
            q.prepare(u"SELECT pg_catalog.pg_xact_status(?::pg_catalog.xid8)"_s);
            q.addBindValue(xid);
            if (!q.exec() || !q.next()) {
                if (!esConexionPerdida(q.lastError(), db))
                    confirmacion = Confirmacion::Incierta;
                break;
            }
            const QString estado = q.value(0).toString();
            if (estado == u"committed") {
                confirmacion = Confirmacion::Hecha;
                break;
            }
            if (estado == u"aborted") {
                confirmacion = Confirmacion::NoHecha;
                break;
            }
            // Too old to be known (NULL), or something else: nobody can tell.
            if (estado != u"in progress" || (terminado && reloj.elapsed() > kEsperaConfirmacionMs)) {
                confirmacion = Confirmacion::Incierta;
                break;
            }
            if (!terminado && reloj.elapsed() > kEsperaConfirmacionMs) {
                QSqlQuery fin(db);
                fin.prepare(u"SELECT pg_catalog.pg_terminate_backend(pid) FROM pg_catalog.pg_stat_activity "
                            u"WHERE pid OPERATOR(pg_catalog.=) ? "
                            u"AND backend_xid OPERATOR(pg_catalog.=) pg_catalog.xid(?::pg_catalog.xid8)"_s);
                fin.addBindValue(pid);
                fin.addBindValue(xid);
                fin.exec();
                terminado = true;
                reloj.restart();
            }
            QThread::msleep(50);
        }
    }
    cerrarConexion(nombre);
    return confirmacion;
}

// Asked again while the server does not answer, within its bound: a server
// stopped under the COMMIT and started again knows the transaction ended
// without committing, and the person need not guess whether to save again.
Confirmacion averiguarConfirmacion(const PlanGuardado &plan, const QString &xid, int pid,
                                   const CancelacionSentencia *cancelacion)
{
    QElapsedTimer vuelta;
    vuelta.start();
    for (;;) {
        if (const std::optional<Confirmacion> confirmacion = preguntarConfirmacion(plan, xid, pid))
            return *confirmacion;
        if (vuelta.elapsed() > kEsperaVueltaMs || (cancelacion && cancelacion->pedida()))
            return Confirmacion::Incierta;
        QThread::msleep(250);
    }
}

ResultadoGuardado enTransaccion(QSqlDatabase db, const PlanGuardado &plan, const CancelacionSentencia *cancelacion)
{
    // The statements outlive the end of the transaction, so that their
    // prepared statements are released outside it, even after a failure.
    std::list<QSqlQuery> consultas;
    if (QSqlError fallo; !empezarTransaccion(db, Aislamiento::LeidoConfirmado, Acceso::Escribir, &fallo)) {
        ResultadoGuardado r;
        r.mensaje = ModeloHoja::textoError(fallo, db);
        return r;
    }
    // A lock someone keeps (a department's open transaction) or a statement
    // that does not end: the save gives up, with the edits kept for another try.
    std::optional<ResultadoGuardado> fallo;
    if (!acotarEspera(db, kEsperaSentenciaMs, true)) {
        fallo = ResultadoGuardado{};
        fallo->mensaje = u"No se pudo acotar la espera del guardado"_s;
    }
    if (!fallo)
        fallo = escribirCambios(db, plan, consultas);
    // The transaction's number and its server process, asked before the
    // COMMIT: should its answer be lost, they tell afterwards whether it
    // went in.
    QString xid;
    int pid = 0;
    if (!fallo) {
        QSqlQuery &q = consultas.emplace_back(db);
        if (q.exec(u"SELECT pg_catalog.pg_current_xact_id()::pg_catalog.text, pg_catalog.pg_backend_pid()"_s)
            && q.next()) {
            xid = q.value(0).toString();
            pid = q.value(1).toInt();
        } else {
            fallo = ResultadoGuardado{};
            fallo->mensaje = ModeloHoja::textoError(q.lastError(), db);
        }
    }
    QSqlError error;
    if (!fallo && !confirmarTransaccion(db, &error)) {
        if (esConexionPerdida(error, db)) {
            consultas.clear();
            ResultadoGuardado r;
            r.enTransaccion = true;
            r.confirmacion = averiguarConfirmacion(plan, xid, pid, cancelacion);
            r.bien = r.confirmacion == Confirmacion::Hecha;
            return r;
        }
        fallo = ResultadoGuardado{};
        fallo->mensaje = ModeloHoja::textoError(error, db);
    }
    if (fallo) {
        // A server gone without a word leaves the statement's error without
        // SQLSTATE: the connection's state tells it.
        if (fallo->deSentencia && esConexionPerdida(fallo->codigo, db)) {
            fallo->deSentencia = false;
            fallo->mensaje = textoConexionPerdida();
        }
        db.rollback();
        consultas.clear();
        fallo->enTransaccion = true;
        return *fallo;
    }
    consultas.clear();
    ResultadoGuardado r;
    r.bien = true;
    r.enTransaccion = true;
    return r;
}

}  // namespace

ResultadoGuardado correrGuardado(const PlanGuardado &plan, CancelacionSentencia *cancelacion)
{
    ResultadoGuardado r;
    QString error;
    if (!plan.conexion.abrir(plan.nombreConexion, &error, plan.contrasena.texto())) {
        r.mensaje = textoAperturaFallida(error);
    } else {
        QSqlDatabase db = QSqlDatabase::database(plan.nombreConexion, false);
        if (cancelacion)
            cancelacion->vigilar(conexionPg(db));
        r = enTransaccion(db, plan, cancelacion);
        if (cancelacion)
            cancelacion->soltar();
        db.close();
    }
    QSqlDatabase::removeDatabase(plan.nombreConexion);
    return r;
}
