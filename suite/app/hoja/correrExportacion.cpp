#include "correrExportacion.h"

#include "CancelacionExportacion.h"
#include "ConexionPg.h"
#include "guardasSql.h"
#include "EscritorTabla.h"
#include "MensajeServidor.h"
#include "Permisos.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

#include <algorithm>
#include <cstring>
#include <memory>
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

// A transaction's reads come from one snapshot, and the table is held from
// before it. An account that may not hold the table itself reaches the lock
// through the company base, which a snapshot would precede: it reads in READ
// COMMITTED instead.
bool reservar(QSqlDatabase db, const ConsultaExportar &consulta, const std::optional<PlanReserva> &plan,
              QString *error, bool *reintentar)
{
    const bool unaFoto = consulta.local || (plan && plan->directo);
    QSqlQuery q(db);
    if (!q.exec(unaFoto ? u"SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"_s
                        : u"SET TRANSACTION READ ONLY"_s)) {
        *error = mensajeDelServidor(q.lastError(), db);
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

// A table with a key is read in slices, each in a transaction of its own: a
// department's table is held, against its own DDL, VACUUM and ANALYZE and
// the other Suite readers of it, while one slice is read and written, never
// for the whole export. A slice is sized by the last one's pace to take
// about kTramoMs, so that an XLSX export, whose writer is slower, holds the
// table no longer than a CSV one, and a fast one pays for few transactions.
constexpr qint64 kPrimerTramo = 20000;
constexpr qint64 kTramoMinimo = 1000;
constexpr qint64 kTramoMaximo = 200000;
constexpr qint64 kTramoMs = 100;

QString tramo(qint64 renglones) { return u" LIMIT %1"_s.arg(renglones); }

qint64 siguienteTramo(qint64 renglones, qint64 ms)
{
    return std::clamp(renglones * kTramoMs / std::max<qint64>(ms, 1), kTramoMinimo, kTramoMaximo);
}

bool esEspera(const QString &texto)
{
    return texto == textoEspera(u"55P03"_s) || texto == textoEspera(u"57014"_s) || texto == textoEspera(u"40P01"_s);
}

// A statement cut short by a cancel fails like any other: it is the user's
// cancel, not a fault.
void fallarSalvoCancelada(ResultadoExportacion &r, const CancelacionExportacion &cancelacion, const QString &texto)
{
    if (cancelacion.pedida()) {
        r.estado = Cancelada;
        r.mensaje.clear();
    } else {
        falloExportacion(r, texto);
    }
}

// The export permission, asked in every transaction: it holds for each slice
// as it is read.
bool permitida(QSqlDatabase db, const ConsultaExportar &consulta, const CancelacionExportacion &cancelacion,
               ResultadoExportacion &r)
{
    if (consulta.local)
        return true;
    QSqlQuery q(db);
    if (!q.exec(u"SELECT pg_catalog.to_regprocedure('ulmavera.puedo_exportar(regclass)') IS NOT NULL"_s) || !q.next()) {
        fallarSalvoCancelada(r, cancelacion, mensajeDelServidor(q.lastError(), db));
        return false;
    }
    if (!q.value(0).toBool())
        return true;
    if (!prepararYCorrer(q, u"SELECT ulmavera.puedo_exportar(pg_catalog.to_regclass(?))"_s, {consulta.tabla}) || !q.next()) {
        fallarSalvoCancelada(r, cancelacion, mensajeDelServidor(q.lastError(), db));
        return false;
    }
    if (q.value(0).toBool())
        return true;
    r.estado = Fallo;
    r.mensaje = u"No tienes permiso para exportar esta tabla"_s;
    return false;
}

// One short read-only transaction, always rolled back: the table held and
// judged, the permission asked, then `trabajo`. What to hold is planned once
// and kept from one transaction to the next while the table's family stays
// the same. False when the export ends here, with `r` saying how.
bool enTransaccion(QSqlDatabase db, const ConsultaExportar &consulta, std::optional<PlanReserva> &plan,
                   CancelacionExportacion &cancelacion, ResultadoExportacion &r, const std::function<bool()> &trabajo)
{
    for (int vuelta = 0; vuelta < kVueltasReserva; ++vuelta) {
        QString error;
        const bool planAnterior = plan.has_value();
        if (!consulta.local && !plan) {
            plan = planearLectura(db, consulta.tabla, &error);
            if (!plan) {
                fallarSalvoCancelada(r, cancelacion, error);
                return false;
            }
        }
        // Begun in READ COMMITTED; reservar names the one snapshot's level
        // before any query.
        if (QSqlError fallo; !empezarTransaccion(db, Aislamiento::LeidoConfirmado, Acceso::SoloLeer, &fallo)) {
            falloExportacion(r, mensajeDelServidor(fallo, db));
            return false;
        }
        cancelacion.vigilar(conexionPg(db));
        bool reintentar = false;
        bool seguir = false;
        if (!reservar(db, consulta, plan, &error, &reintentar)) {
            // A plan of an earlier slice may name a table dropped since: it
            // is made again, once, unless the table was only busy.
            reintentar = reintentar || (planAnterior && vuelta == 0 && !esEspera(error) && !cancelacion.pedida());
            fallarSalvoCancelada(r, cancelacion, error);
        } else if (permitida(db, consulta, cancelacion, r)) {
            // Counting and reading are the export's work, cancellable by the
            // person; the table is held, so only the waits above needed the
            // connection's bound (a filter that matches little scans a whole
            // table for one slice).
            if (soltarDuracion(db, true))
                seguir = trabajo();
            else
                fallarSalvoCancelada(r, cancelacion, u"Sin conexión a la base"_s);
        }
        cancelacion.soltar();
        db.rollback();
        if (!reintentar)
            return seguir;
        r.estado = Fallo;
        r.mensaje.clear();
        plan.reset();
    }
    return false;
}

// Where an export stands between its transactions.
struct Marcha
{
    std::unique_ptr<EscritorTabla> escritor;
    QVariantList ultimaClave;  // the key of the last row written, as the server wrote it
    std::vector<QByteArray> claveLeida;  // its text as each row is read; made a value once per slice
    qint64 enTramo = 0;        // rows the current statement gave
    qint64 tramo = kPrimerTramo;  // rows the current statement asks for
    // Since the last slice began, its count aside: the next slice is sized
    // by the rows' pace, and a count of a large table would make it small.
    QElapsedTimer reloj;
};

// Every row of `sql` to the writer. False when the export ends here, with
// `r` saying how; a writer that will not be finished is discarded.
bool pasarFilas(QSqlDatabase db, const QString &sql, const QVariantList &valores, const ConsultaExportar &consulta,
                const QString &formato, qint64 limiteExcel, const CancelacionExportacion &cancelacion,
                const std::function<void(double)> &avance, Marcha &m, ResultadoExportacion &r)
{
    QString error;
    m.enTramo = 0;
    const bool excel = formato == u"xlsx";
    m.claveLeida.resize(size_t(consulta.clave.size()));
    LecturaPg filas(conexionPg(db));
    if (!filas.correr(sql, valores, consulta.columnas.size())) {
        m.escritor->descartar();
        fallarSalvoCancelada(r, cancelacion, filas.error());
        return false;
    }
    while (filas.siguiente()) {
        if (cancelacion.pedida()) {
            filas.terminar();
            m.escritor->descartar();
            r.estado = Cancelada;
            return false;
        }
        // Rows added since the count can take an XLSX export past its sheet.
        if (excel && r.escritos >= limiteExcel) {
            filas.terminar();
            m.escritor->descartar();
            r.estado = Demasiados;
            r.total = r.escritos + 1;
            return false;
        }
        if (!m.escritor->escribirPg(filas.fila(), &error)) {
            filas.terminar();
            m.escritor->descartar();
            fallarSalvoCancelada(r, cancelacion, error);
            return false;
        }
        ++m.enTramo;
        ++r.escritos;
        if (r.escritos % 1000 == 0 && r.total > 0 && avance)
            avance(std::min(1.0, double(r.escritos) / double(r.total)));
        const FilaPg fila = filas.fila();
        for (qsizetype k = 0; k < consulta.clave.size(); ++k) {
            const CeldaPg &c = fila.celdas[consulta.clave.at(k)];
            QByteArray &texto = m.claveLeida[size_t(k)];
            texto.resize(c.largo);  // keeps its room: no allocation per row
            std::memcpy(texto.data(), c.texto, size_t(c.largo));
        }
    }
    if (!filas.error().trimmed().isEmpty()) {
        m.escritor->descartar();
        fallarSalvoCancelada(r, cancelacion, filas.error());
        return false;
    }
    if (m.enTramo > 0 && !consulta.clave.isEmpty()) {
        m.ultimaClave.clear();
        for (const QByteArray &texto : m.claveLeida)
            m.ultimaClave.append(QString::fromUtf8(texto));
    }
    return true;
}

// The first transaction: the count, the XLSX limit, the file opened, and the
// rows of the first slice (of all of them, for a table without a key).
bool empezar(QSqlDatabase db, const ConsultaExportar &consulta, const QString &ruta, const QString &formato,
             qint64 limiteExcel, const CancelacionExportacion &cancelacion, const std::function<void(double)> &avance,
             Marcha &m, ResultadoExportacion &r)
{
    if (cancelacion.pedida()) {
        r.estado = Cancelada;
        return false;
    }
    QSqlQuery q(db);
    if (!prepararYCorrer(q, consulta.sqlConteo, consulta.valores) || !q.next()) {
        fallarSalvoCancelada(r, cancelacion, mensajeDelServidor(q.lastError(), db));
        return false;
    }
    r.total = q.value(0).toLongLong();
    q.finish();
    m.reloj.start();
    if (formato == u"xlsx" && r.total > limiteExcel) {
        r.estado = Demasiados;
        return false;
    }
    m.escritor = crearEscritor(formato);
    if (!m.escritor) {
        falloExportacion(r, u"falta dónde guardar el archivo"_s);
        return false;
    }
    QString error;
    if (!m.escritor->abrir(ruta, consulta.columnas, &error)) {
        fallarSalvoCancelada(r, cancelacion, error);
        return false;
    }
    const QString sql = consulta.clave.isEmpty() ? consulta.sql : consulta.sql + tramo(m.tramo);
    return pasarFilas(db, sql, consulta.valores, consulta, formato, limiteExcel, cancelacion, avance, m, r);
}

}  // namespace

// A table with a primary key is read in slices by its key, each slice in a
// transaction of its own, so that no lock outlives the reading of one slice.
// So the export is no longer one snapshot of the table: each row is written
// once, in key order, as it stood when its slice was read; a row added or
// removed during the export, or whose key changed, may be in the file or
// not, and the count shown before may differ from the rows written. A table
// without a key has no order that stays put between transactions (a row
// updated or a VACUUM FULL moves it), so it is still read in one
// transaction, one snapshot.
ResultadoExportacion correrExportacion(QSqlDatabase db, const ConsultaExportar &consulta, const QString &ruta,
                                       const QString &formato, qint64 limiteExcel, CancelacionExportacion &cancelacion,
                                       const std::function<void(double)> &avance)
{
    ResultadoExportacion r;
    std::optional<PlanReserva> plan;
    Marcha m;
    const auto primero = [&] {
        return empezar(db, consulta, ruta, formato, limiteExcel, cancelacion, avance, m, r);
    };
    const auto siguiente = [&] {
        if (cancelacion.pedida()) {
            r.estado = Cancelada;
            return false;
        }
        return pasarFilas(db, consulta.sqlTramo + tramo(m.tramo), consulta.valores + m.ultimaClave, consulta, formato,
                          limiteExcel, cancelacion, avance, m, r);
    };
    m.reloj.start();
    bool bien = enTransaccion(db, consulta, plan, cancelacion, r, primero);
    while (bien && !consulta.clave.isEmpty() && m.enTramo == m.tramo) {
        m.tramo = siguienteTramo(m.tramo, m.reloj.restart());
        bien = enTransaccion(db, consulta, plan, cancelacion, r, siguiente);
    }
    if (bien && cancelacion.pedida()) {
        r.estado = Cancelada;
        bien = false;
    }
    if (!bien) {
        // Whatever ended it, the file is not written.
        if (m.escritor)
            m.escritor->descartar();
        return r;
    }
    QString error;
    if (m.escritor->cerrar(&error))
        r.estado = Listo;
    else
        falloExportacion(r, error);
    return r;
}
