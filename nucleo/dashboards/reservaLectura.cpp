#include "reservaLectura.h"

#include "guardasSql.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

// Plans a read makes of tables whose family keeps changing between the plan
// and the lock (planCaduco); after that each table is held on its own.
constexpr int kPlanesPorLectura = 3;
const QString kPuntoReserva = u"ulmavera_reserva"_s;

// Which of the requested names the read could read at all, spelled as the
// server quotes them. Only the catalogue is read.
const QString kConsultaLegibles =
    u"SELECT pg_catalog.format('%I.%I', n.nspname, c.relname) "
    u"FROM pg_catalog.json_array_elements(?::pg_catalog.json) WITH ORDINALITY AS e (par, i) "
    u"JOIN pg_catalog.pg_namespace n ON n.nspname OPERATOR(pg_catalog.=) (e.par OPERATOR(pg_catalog.->>) 0) "
    u"JOIN pg_catalog.pg_class c ON c.relnamespace OPERATOR(pg_catalog.=) n.oid "
    u"AND c.relname OPERATOR(pg_catalog.=) (e.par OPERATOR(pg_catalog.->>) 1) WHERE "_s
    + filtroRelaciones()
    + u" AND pg_catalog.has_schema_privilege(n.oid, 'USAGE') AND pg_catalog.has_table_privilege(c.oid, 'SELECT') "
      u"ORDER BY e.i"_s;

bool legibles(QSqlDatabase &db, const QStringList &nombres, QStringList *citadas, QString *error)
{
    QJsonArray pares;
    for (const QString &nombre : nombres) {
        const qsizetype punto = nombre.indexOf(u'.');
        if (punto > 0 && punto < nombre.size() - 1)
            pares.append(QJsonArray{nombre.left(punto), nombre.mid(punto + 1)});
    }
    if (pares.isEmpty())
        return true;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (q.prepare(kConsultaLegibles)) {
        q.addBindValue(QString::fromUtf8(QJsonDocument(pares).toJson(QJsonDocument::Compact)));
        q.addBindValue(u"ulmavera"_s);
        if (q.exec()) {
            while (q.next())
                citadas->append(q.value(0).toString());
            if (!q.lastError().isValid())
                return true;
        }
    }
    *error = textoFalloSql(q.lastError());
    return false;
}

// The work between a savepoint and its release; what it held stays held
// only when it answers true.
bool conservarSi(QSqlDatabase &db, const std::function<bool()> &trabajo, QString *error)
{
    if (!ejecutar(db, u"SAVEPOINT "_s + kPuntoReserva, error))
        return false;
    if (!trabajo() && !ejecutar(db, u"ROLLBACK TO SAVEPOINT "_s + kPuntoReserva, error))
        return false;
    return ejecutar(db, u"RELEASE SAVEPOINT "_s + kPuntoReserva, error);
}

void abrirTransaccion(QSqlDatabase &db, bool repetible, LecturaReservada *l)
{
    l->repetible = repetible;
    l->abierta = empezarLectura(db, repetible, &l->error);
}

void rechazarTodas(const QStringList &citadas, const QString &texto, LecturaReservada *l)
{
    for (const QString &c : citadas)
        l->rechazos.insert(c, texto);
}

// After a refusal or a wait that gave up: each table planned, held and
// judged on its own, so that one table's verdict is not every table's. Every
// table is held before the first judgement, which takes the snapshot.
//
// The locks' waits share what is left of the read's one bound: a table held
// elsewhere made the joint lock give up already, and waiting for it again
// would double the read's wait. With nothing left, a busy table gives up at
// once and the free ones are still read.
void reservarUnaAUna(QSqlDatabase &db, const QStringList &citadas, const QDeadlineTimer &plazo, LecturaReservada *l)
{
    QList<std::pair<QString, PlanReserva>> planes;
    for (const QString &c : citadas) {
        PlanReserva plan = planearReserva(db, {c});
        if (!plan.error.isEmpty()) {
            l->rechazos.insert(c, plan.error);
            continue;
        }
        if (!plan.directo) {
            abrirTransaccion(db, false, l);
            return;
        }
        planes.append({c, std::move(plan)});
    }
    abrirTransaccion(db, true, l);
    if (!l->abierta)
        return;
    // SET takes no snapshot: the tables are still held before it is taken.
    const qint64 queda = std::max<qint64>(1, plazo.remainingTime());
    if (!ejecutar(db, textoEsperas(soloBloqueo(static_cast<int>(queda)), AlcanceEspera::Transaccion), &l->error)) {
        db.rollback();
        l->abierta = false;
        return;
    }
    auto paso = [&](const QString &c, const std::function<Reserva()> &accion) {
        return conservarSi(
            db,
            [&] {
                const Reserva r = accion();
                if (!r.valida())
                    l->rechazos.insert(c, r.error);
                return r.valida();
            },
            &l->error);
    };
    for (const auto &[c, plan] : std::as_const(planes)) {
        if ((!plan.bloquear.isEmpty() || !plan.foto.isEmpty()) && !paso(c, [&] { return bloquearPlan(db, plan); }))
            break;
    }
    for (const auto &[c, plan] : std::as_const(planes)) {
        if (!l->error.isEmpty())
            break;
        if (l->rechazos.contains(c))
            continue;
        if (paso(c, [&] { return juzgarReserva(db, {c}, UsoTablas::Leer, plan); }) && !l->rechazos.contains(c))
            l->reservadas.insert(c);
    }
    if (!l->error.isEmpty()) {
        db.rollback();
        l->abierta = false;
    }
}

} // namespace

LecturaReservada abrirLecturaReservada(QSqlDatabase &db, const QStringList &nombres, bool local,
                                       PlanRecordado *recordado)
{
    // One bound for every lock wait of the read, however it comes to hold
    // its tables.
    const QDeadlineTimer plazo(esperaBloqueoMs(kEsperaSentenciaMs));
    LecturaReservada l;
    l.libre = local;
    if (!db.isOpen()) {
        l.error = textoFalloSql(db.lastError());
        return l;
    }
    QStringList citadas;
    if (local || !legibles(db, nombres, &citadas, &l.error) || citadas.isEmpty()) {
        if (l.error.isEmpty())
            abrirTransaccion(db, true, &l);
        return l;
    }
    // Before the transaction: its snapshot must not be older than the locks.
    // The last read's plan over the same tables is held again; the judgement
    // under its locks tells when a family has grown since.
    const bool conocido = recordado && recordado->citadas == citadas;
    PlanReserva plan = conocido ? recordado->plan : planearReserva(db, citadas);
    if (recordado)
        *recordado = {};
    // Held apart, the tables are let go as soon as the read's statements
    // are declared, not when their rows are in. The joint lock's half of
    // the bound, as below.
    {
        PlanReserva aparte = plan;
        std::unique_ptr<SostenAparte> sosten =
            reservarAparte(db, citadas, &aparte, static_cast<int>(std::max<qint64>(1, plazo.remainingTime() / 2)),
                           Aislamiento::LecturaRepetible, ajustesLectura());
        if (sosten) {
            l.repetible = true;
            l.abierta = true;
            l.reservadas = QSet<QString>(citadas.cbegin(), citadas.cend());
            l.aparte = std::move(sosten);
            if (recordado)
                *recordado = {citadas, aparte};
            return l;
        }
        plan = std::move(aparte);
    }
    for (int intento = 0; plan.error.isEmpty() && plan.directo && intento < kPlanesPorLectura; ++intento) {
        abrirTransaccion(db, true, &l);
        if (!l.abierta)
            return l;
        // With several tables, the joint lock waits half of what is left:
        // should one of them be held elsewhere, the others still get their
        // turn, each on its own, within the same bound.
        const Esperas mitad = soloBloqueo(static_cast<int>(std::max<qint64>(1, plazo.remainingTime() / 2)));
        if (citadas.size() > 1 && !ejecutar(db, textoEsperas(mitad, AlcanceEspera::Transaccion), &l.error)) {
            db.rollback();
            l.abierta = false;
            return l;
        }
        Reserva r = bloquearPlan(db, plan);
        if (r.valida())
            r = juzgarReserva(db, citadas, UsoTablas::Leer, plan);
        if (r.valida()) {
            l.reservadas = QSet<QString>(citadas.cbegin(), citadas.cend());
            if (recordado)
                *recordado = {citadas, plan};
            return l;
        }
        db.rollback();
        l.abierta = false;
        if (!planCaduco(r))
            break;
        plan = planearReserva(db, citadas);
    }
    if (!plan.error.isEmpty()) {
        rechazarTodas(citadas, plan.error, &l);
        abrirTransaccion(db, true, &l);
    } else if (!plan.directo) {
        abrirTransaccion(db, false, &l);
    } else {
        reservarUnaAUna(db, citadas, plazo, &l);
    }
    return l;
}

QString guardiaDeTabla(QSqlDatabase &db, const LecturaReservada &lectura, const QString &nombreSql)
{
    if (lectura.libre)
        return {};
    if (const auto it = lectura.rechazos.constFind(nombreSql); it != lectura.rechazos.cend())
        return it.value();
    if (!lectura.repetible) {
        const Reserva r = reservarTablas(db, {nombreSql}, UsoTablas::Leer);
        return r.valida() ? QString() : r.error;
    }
    // Not planned before the snapshot: it came into being since.
    return lectura.reservadas.contains(nombreSql) ? QString() : textoSinRevisar();
}

} // namespace tablero
