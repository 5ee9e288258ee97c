#include "correrExportacion.h"

#include "CancelacionExportacion.h"
#include "ConexionPg.h"
#include "EscritorTabla.h"
#include "Permisos.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

#include <vector>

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
    for (const QVariant &v : valores)
        q.addBindValue(v);
    return q.exec();
}

// The driver's positional marks as the server's numbered ones, skipping
// quoted names and literals, as the Qt driver itself rewrites them.
QByteArray conMarcasNumeradas(const QString &sql)
{
    QString resultado;
    resultado.reserve(sql.size() + 16);
    QChar cierre;
    int n = 0;
    for (const QChar c : sql) {
        if (!cierre.isNull()) {
            if (c == cierre)
                cierre = QChar();
        } else if (c == u'?') {
            resultado += u'$' + QString::number(++n);
            continue;
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            cierre = c;
        }
        resultado += c;
    }
    return resultado.toUtf8();
}

// A bound value as the text the server reads for an untyped parameter.
QByteArray textoParametro(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? "true" : "false";
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs).toLatin1();
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QTime:
        return v.toTime().toString(Qt::ISODateWithMs).toLatin1();
    default:
        return v.toString().toUtf8();
    }
}

// The error of a statement in the words the Qt driver gives it, so that a
// failed export reads the same whichever way its rows travelled.
QString errorPg(PGconn *pg, const PGresult *res)
{
    QString texto = QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(pg));
    if (res)
        texto += u"(%1)"_s.arg(QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE)));
    return texto + u" QPSQL: Unable to create query"_s;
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

    bool correr(const QString &sql, const QVariantList &valores, qsizetype columnas)
    {
        if (!m_pg) {
            m_error = u"Sin conexión a la base"_s;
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
        PGresult *preparado = PQprepare(m_pg, "", conMarcasNumeradas(sql).constData(), int(parametros.size()), nullptr);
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
        m_celdas.resize(size_t(columnas));
        m_tipos.assign(size_t(columnas), 0);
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
                for (qsizetype i = 0; i < m_columnas && i < PQnfields(m_fila); ++i)
                    m_tipos[size_t(i)] = PQftype(m_fila, int(i));
                m_conTipos = true;
            }
            const int campos = PQnfields(m_fila);
            for (qsizetype i = 0; i < m_columnas; ++i) {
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
    const QString &error() const { return m_error; }

    // Leaves the connection ready for the next statement; rows still on their
    // way are cancelled rather than read to the end.
    void terminar()
    {
        if (m_enCurso) {
            if (PGcancel *cancelar = PQgetCancel(m_pg)) {
                char nada[256];
                PQcancel(cancelar, nada, int(sizeof nada));
                PQfreeCancel(cancelar);
            }
        }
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
    std::vector<CeldaPg> m_celdas;
    std::vector<unsigned> m_tipos;
    QString m_error;
};

// The count and the rows come from one snapshot, and the table is held from
// before it. An account that may not hold the table itself reaches the lock
// through the company base, which a snapshot would precede: it reads in READ
// COMMITTED instead, its count taken just before its rows.
bool reservar(QSqlDatabase db, const ConsultaExportar &consulta, const std::optional<PlanReserva> &plan,
              QString *error, bool *reintentar)
{
    const bool unaFoto = consulta.local || (plan && plan->directo);
    QSqlQuery q(db);
    if (!q.exec(unaFoto ? u"SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"_s
                        : u"SET TRANSACTION READ ONLY"_s)) {
        *error = q.lastError().text();
        return false;
    }
    if (consulta.local || !unaFoto)
        return reservarLectura(db, consulta.tabla, consulta.local, error);
    const EstadoReserva estado = reservarLecturaUnaFoto(db, consulta.tabla, *plan, error);
    *reintentar = estado == EstadoReserva::Reintentar;
    if (*reintentar)
        *error = textoSinRevisar();
    return estado == EstadoReserva::Hecha;
}

// Passes before an export gives up on a table whose family keeps growing.
constexpr int kVueltasReserva = 5;

// The steps inside the transaction; the caller rolls it back whatever happens.
void correrEnTransaccion(QSqlDatabase db, const ConsultaExportar &consulta, const std::optional<PlanReserva> &plan,
                         bool *reintentar, const QString &ruta, const QString &formato, qint64 limiteExcel,
                         const CancelacionExportacion &cancelacion, const std::function<void(double)> &avance,
                         std::unique_ptr<EscritorTabla> &escritor, ResultadoExportacion &r)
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
    QString error;
    if (!reservar(db, consulta, plan, &error, reintentar))
        return fallar(error);

    if (!consulta.local) {
        if (!q.exec(u"SELECT pg_catalog.to_regprocedure('ulmavera.puedo_exportar(regclass)') IS NOT NULL"_s)
            || !q.next())
            return fallar(q.lastError().text());
        if (q.value(0).toBool()) {
            if (!prepararYCorrer(q, u"SELECT ulmavera.puedo_exportar(pg_catalog.to_regclass(?))"_s, {consulta.tabla})
                || !q.next())
                return fallar(q.lastError().text());
            if (!q.value(0).toBool()) {
                r.estado = Fallo;
                r.mensaje = u"No tienes permiso para exportar esta tabla"_s;
                return;
            }
        }
    }

    if (cancelacion.pedida()) {
        r.estado = Cancelada;
        return;
    }
    if (!prepararYCorrer(q, consulta.sqlConteo, consulta.valores) || !q.next())
        return fallar(q.lastError().text());
    r.total = q.value(0).toLongLong();
    q.finish();
    if (formato == u"xlsx" && r.total > limiteExcel) {
        r.estado = Demasiados;
        return;
    }

    escritor = crearEscritor(formato);
    if (!escritor)
        return falloExportacion(r, u"falta dónde guardar el archivo"_s);
    if (!escritor->abrir(ruta, consulta.columnas, &error))
        return fallar(error);

    LecturaPg filas(conexionPg(db));
    if (!filas.correr(consulta.sql, consulta.valores, consulta.columnas.size())) {
        escritor->descartar();
        return fallar(filas.error());
    }
    while (filas.siguiente()) {
        if (cancelacion.pedida()) {
            filas.terminar();
            escritor->descartar();
            r.estado = Cancelada;
            return;
        }
        if (!escritor->escribirPg(filas.fila(), &error)) {
            filas.terminar();
            escritor->descartar();
            return fallar(error);
        }
        ++r.escritos;
        if (r.escritos % 1000 == 0 && r.total > 0 && avance)
            avance(double(r.escritos) / double(r.total));
    }
    if (!filas.error().trimmed().isEmpty()) {
        escritor->descartar();
        return fallar(filas.error());
    }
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
    for (int vuelta = 0; vuelta < kVueltasReserva; ++vuelta) {
        r = {};
        QString error;
        std::optional<PlanReserva> plan;
        if (!consulta.local) {
            plan = planearLectura(db, consulta.tabla, &error);
            if (!plan) {
                falloExportacion(r, error);
                return r;
            }
        }
        if (!db.transaction()) {
            falloExportacion(r, db.lastError().text());
            return r;
        }
        cancelacion.vigilar(conexionPg(db));
        std::unique_ptr<EscritorTabla> escritor;
        bool reintentar = false;
        correrEnTransaccion(db, consulta, plan, &reintentar, ruta, formato, limiteExcel, cancelacion, avance,
                            escritor, r);
        cancelacion.soltar();
        db.rollback();
        escritor.reset();
        if (!reintentar)
            return r;
    }
    return r;
}
