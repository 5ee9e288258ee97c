#include "correrGuardado.h"

#include "ModeloHoja.h"
#include "Permisos.h"
#include "turnos.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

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
    if (!seguridad.exec(u"SET LOCAL row_security = off"_s))
        return ModeloHoja::textoError(seguridad.lastError());
    QSqlQuery &q = consultas.emplace_back(db);
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT nombre::text, inicio::time, fin::time FROM "_s + tablaCitada + u" ORDER BY inicio, nombre"_s))
        return ModeloHoja::textoError(q.lastError());
    QList<Turno> lista;
    while (q.next())
        lista.append({q.value(0).toString(), q.value(1).toTime(), q.value(2).toTime()});
    const QString problema = validarTurnos(lista);
    if (problema.isEmpty())
        return std::nullopt;
    return problema;
}

// Inside the open transaction: the lock, the statements in order and the
// shift check. Nothing when all of it went in.
std::optional<ResultadoGuardado> escribir(QSqlDatabase db, const PlanGuardado &plan, std::list<QSqlQuery> &consultas)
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
        if (!seguridad.exec(u"SET LOCAL row_security = off"_s)) {
            const QString texto = ModeloHoja::textoError(seguridad.lastError());
            return Error{seguridad.lastError().nativeErrorCode(),
                         texto.isEmpty() ? u"No se pudo apagar la seguridad de renglones"_s : texto};
        }
        QSqlQuery &q = consultas.emplace_back(db);
        bool bien = q.prepare(sql);
        for (const QVariant &v : valores)
            q.addBindValue(v);
        bien = bien && q.exec();
        if (!bien)
            return Error{q.lastError().nativeErrorCode(), ModeloHoja::textoError(q.lastError())};
        if (hecha)
            *hecha = &q;
        return std::nullopt;
    };

    {
        QSqlQuery &seguridad = consultas.emplace_back(db);
        if (!seguridad.exec(u"SET LOCAL row_security = off"_s))
            return fallo(ModeloHoja::textoError(seguridad.lastError()));
    }
    if (!plan.enLocal) {
        // The shift check below reads the whole table: a second save may not
        // slip its shifts in between, so that table is held against other
        // writers too.
        const QString modo = plan.turnos ? u"SHARE ROW EXCLUSIVE"_s : u"ROW EXCLUSIVE"_s;
        QSqlQuery &bloqueo = consultas.emplace_back(db);
        if (!bloqueo.exec(u"LOCK TABLE "_s + plan.tablaCitada + u" IN "_s + modo + u" MODE"_s)) {
            return deSentencia({bloqueo.lastError().nativeErrorCode(), ModeloHoja::textoError(bloqueo.lastError())},
                               false, {}, -1);
        }
        const QString reglas = tablaConReglas(db, plan.tablaCitada, true);
        if (!reglas.isEmpty())
            return fallo(reglas);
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

ResultadoGuardado enTransaccion(QSqlDatabase db, const PlanGuardado &plan)
{
    // The statements outlive the end of the transaction, so that their
    // prepared statements are released outside it, even after a failure.
    std::list<QSqlQuery> consultas;
    if (!db.transaction()) {
        ResultadoGuardado r;
        r.mensaje = ModeloHoja::textoError(db.lastError());
        return r;
    }
    std::optional<ResultadoGuardado> fallo = escribir(db, plan, consultas);
    if (!fallo && !db.commit()) {
        fallo = ResultadoGuardado{};
        fallo->mensaje = ModeloHoja::textoError(db.lastError());
    }
    if (fallo) {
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

ResultadoGuardado correrGuardado(const PlanGuardado &plan)
{
    ResultadoGuardado r;
    QString error;
    if (!plan.conexion.abrir(plan.nombreConexion, &error, plan.contrasena.texto())) {
        r.mensaje = u"Sin conexión a la base: %1"_s.arg(error);
    } else {
        QSqlDatabase db = QSqlDatabase::database(plan.nombreConexion, false);
        r = enTransaccion(db, plan);
        db.close();
    }
    QSqlDatabase::removeDatabase(plan.nombreConexion);
    return r;
}
