#include "preparadaInterno.h"

#include "juicioInterno.h"
#include "viajeSqlInterno.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace guardas::detalle {

namespace {

QMutex candadoPreparadas;
QSet<SesionPg> preparadas;

QString textoPreparacion(UsoTablas uso)
{
    return u"PREPARE %1 (pg_catalog.text, boolean) AS %2"_s.arg(nombreAlcance(uso), consultaAlcance(uso));
}

// Sessions whose statement of that name was found not ours: it is dropped
// before ours is prepared again.
QSet<SesionPg> ajenas;

}  // namespace

// Planning the catalogue query costs more than running it (about 10 ms
// against 2, while the tables are held), so each session keeps it prepared
// and runs it on one plan. The names go as one JSON text, unpacked where the
// planner cannot count them, so that one plan, sized for a few relations,
// serves any names. Left to choose, the server weighs that plan against
// plans made for each run's values and, with some catalogues, keeps making
// those: each run asks for the one plan (plan_cache_mode, for that statement
// alone). The plan only says how the catalogue is read; each run reads it
// anew.
QString nombreAlcance(UsoTablas uso)
{
    switch (uso) {
    case UsoTablas::Guardar: return u"ulmavera_alcance_guardar"_s;
    case UsoTablas::Cambiar: return u"ulmavera_alcance_cambiar"_s;
    case UsoTablas::Leer: break;
    }
    return u"ulmavera_alcance_leer"_s;
}

std::optional<SesionPg> sesionDe(QSqlDatabase db, UsoTablas uso)
{
    PGconn *pg = manijaPg(db);
    if (!pg)
        return std::nullopt;
    return SesionPg{reinterpret_cast<quintptr>(pg), PQbackendPID(pg), static_cast<int>(uso)};
}

// Code that ran once on a connection (a department's, through a road not
// yet closed) may DEALLOCATE the judgement and PREPARE one of the same name
// that answers "clean": a named statement is the session's, not ours. So
// every run is preceded, in the same trip, by this look at the statement
// the name holds now: when its text is not the one this program prepared,
// the division fails, the server skips the rest of the trip (the EXECUTE
// never runs) and the caller refuses. Nothing runs in between: the server
// runs the statements of one trip in turn and neither statement runs a
// function of anyone's but the catalogue's. Every name in it is qualified,
// so a temporary relation or an operator of a schema in the path answers
// for nothing. A plain statement, planned each time: it is small.
QString sentenciaCotejo(UsoTablas uso)
{
    const auto huella = [](UsoTablas u) {
        return QString::fromLatin1(
            QCryptographicHash::hash(textoPreparacion(u).toUtf8(), QCryptographicHash::Md5).toHex());
    };
    static const QString huellas[3] = {huella(UsoTablas::Leer), huella(UsoTablas::Guardar),
                                       huella(UsoTablas::Cambiar)};
    return u"SELECT 1 OPERATOR(pg_catalog./) pg_catalog.int4(pg_catalog.md5(p.statement) OPERATOR(pg_catalog.=) '%1') "
           u"FROM pg_catalog.pg_prepared_statements p WHERE p.name OPERATOR(pg_catalog.=) '%2'"_s.arg(
               huellas[static_cast<int>(uso)], nombreAlcance(uso));
}

// Prepared once per session. A statement the session lost (a later session
// with the same memory and process number) makes the run fail, never pass:
// the caller refuses, and the next run prepares it again. One already there
// is taken as it is: every run looks at its text first.
bool prepararAlcance(QSqlDatabase db, const SesionPg &sesion, UsoTablas uso, QString *codigo)
{
    bool ajena = false;
    {
        const QMutexLocker candado(&candadoPreparadas);
        if (preparadas.contains(sesion))
            return true;
        ajena = ajenas.remove(sesion);
    }
    QSqlQuery q(db);
    if (ajena && !q.exec(u"DEALLOCATE "_s + nombreAlcance(uso))) {
        *codigo = q.lastError().nativeErrorCode();
        return false;
    }
    const bool hecha = q.exec(textoPreparacion(uso));
    if (!hecha)
        *codigo = q.lastError().nativeErrorCode();
    // One already there (its record lost) serves the next run.
    if (hecha || *codigo == u"42P05"_s) {
        const QMutexLocker candado(&candadoPreparadas);
        preparadas.insert(sesion);
    }
    return hecha;
}

void olvidarAlcance(const SesionPg &sesion, bool ajena)
{
    const QMutexLocker candado(&candadoPreparadas);
    preparadas.remove(sesion);
    if (ajena)
        ajenas.insert(sesion);
}

}  // namespace guardas::detalle
