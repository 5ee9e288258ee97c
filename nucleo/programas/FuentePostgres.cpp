#include "FuentePostgres.h"

#include "guardasSql.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

void fallar(QString *error, const QString &texto)
{
    if (error)
        *error = texto;
}

// Only the text of a failed statement; the caller decides what an empty one means.
bool ejecutar(QSqlQuery &q, QString *error)
{
    if (q.exec())
        return true;
    fallar(error, q.lastError().text());
    return false;
}

QPair<QString, QString> partirNombre(const QString &tabla)
{
    const qsizetype punto = tabla.indexOf(u'.');
    if (punto <= 0)
        return {u"public"_s, tabla};
    return {tabla.left(punto), tabla.mid(punto + 1)};
}

// Each read is a transaction of its own, read-only and always rolled back,
// with row security off: a policy makes the statement fail rather than hand
// back a silently shorter table. The caller's query is made before it begins,
// so that its prepared statement is freed after the rollback even when the
// statement failed.
bool empezarLectura(QSqlDatabase db, QString *error)
{
    if (!db.transaction()) {
        fallar(error, db.lastError().text());
        return false;
    }
    QSqlQuery q(db);
    if (q.exec(u"SET TRANSACTION READ ONLY"_s) && quitarSeguridadFilas(db, true))
        return true;
    const QString causa = q.lastError().isValid() ? q.lastError().text() : db.lastError().text();
    fallar(error, causa.isEmpty() ? u"No se pudo preparar la lectura"_s : causa);
    db.rollback();
    return false;
}

// The table stays locked from here to the end of the read, so the check after
// the lock judges the columns the read then uses: no type can change under it.
// The lock comes from a scan of no rows, which runs nothing of the table's and
// needs no more than the columns an account may read (LOCK TABLE asks for the
// whole table, which a captain does not have on the workers' table).
bool bloquearYRevisar(QSqlDatabase db, const QString &tabla, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(u"SELECT FROM %1 WHERE false"_s.arg(tabla))) {
        fallar(error, q.lastError().text());
        return false;
    }
    const QString reglas = tablaConReglas(db, tabla, false);
    if (reglas.isEmpty())
        return true;
    fallar(error, reglas);
    return false;
}

Renglon renglonDe(const QSqlQuery &q, const QString &tabla)
{
    return {tabla, q.value(0), q.value(1), q.value(1).toString()};
}

struct Lectura
{
    TablaResuelta tabla;
    QString columna;
};

// The table and its value column, both confirmed; an empty `columna` stands
// for the key column itself when `llaveSiVacia`.
std::optional<Lectura> prepararLectura(QSqlDatabase db, const QString &tabla, const QString &columna,
                                       bool llaveSiVacia, QString *error)
{
    const std::optional<TablaResuelta> resuelta = resolverTablaConLlave(db, tabla, error);
    if (!resuelta || !bloquearYRevisar(db, resuelta->tabla, error))
        return std::nullopt;
    const QString nombre = columna.isEmpty() && llaveSiVacia ? resuelta->llave : columna;
    const QString citada = comprobarColumna(db, *resuelta, tabla, nombre, error);
    if (citada.isEmpty())
        return std::nullopt;
    return Lectura{*resuelta, citada};
}

const QString kResolver =
    u"SELECT c.oid, (SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
    "AND a.attnum = i.indkey[0] WHERE i.indrelid = c.oid AND i.indisprimary) "
    "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
    "WHERE n.nspname = ? AND c.relname = ? AND c.relkind IN ('r','p')"_s;

}  // namespace

QString tipoColumna(const QString &typname)
{
    static const QHash<QString, QString> tipos{
        {u"text"_s, u"texto"_s},       {u"varchar"_s, u"texto"_s},       {u"bpchar"_s, u"texto"_s},
        {u"int2"_s, u"entero"_s},      {u"int4"_s, u"entero"_s},         {u"int8"_s, u"entero"_s},
        {u"float4"_s, u"flotante"_s},  {u"float8"_s, u"flotante"_s},     {u"numeric"_s, u"flotante"_s},
        {u"bool"_s, u"sino"_s},        {u"timestamptz"_s, u"fechahora"_s}, {u"timestamp"_s, u"fechahora"_s},
        {u"time"_s, u"hora"_s},        {u"timetz"_s, u"hora"_s},         {u"bytea"_s, u"imagen"_s},
        {u"json"_s, u"json"_s},        {u"jsonb"_s, u"json"_s}};
    return tipos.value(typname, u"otro"_s);
}

std::optional<TablaResuelta> resolverTablaConLlave(QSqlDatabase db, const QString &tabla, QString *error)
{
    const auto [esquema, nombre] = partirNombre(tabla);
    QSqlQuery q(db);
    q.prepare(kResolver);
    q.addBindValue(esquema);
    q.addBindValue(nombre);
    if (!ejecutar(q, error))
        return std::nullopt;
    if (!q.next()) {
        fallar(error, u"No existe la tabla %1"_s.arg(tabla));
        return std::nullopt;
    }
    const QString llave = q.value(1).toString();
    if (llave.isEmpty()) {
        fallar(error, u"La tabla %1 no tiene llave primaria"_s.arg(tabla));
        return std::nullopt;
    }
    const TablaResuelta resuelta{citarIdentificador(esquema) + u'.' + citarIdentificador(nombre),
                                 q.value(0).toUInt(), llave};
    const QString reglas = tablaConReglas(db, resuelta.tabla, false);
    if (!reglas.isEmpty()) {
        fallar(error, reglas);
        return std::nullopt;
    }
    return resuelta;
}

QString comprobarColumna(QSqlDatabase db, const TablaResuelta &tabla, const QString &nombreTabla,
                         const QString &columna, QString *error)
{
    QSqlQuery q(db);
    q.prepare(u"SELECT 1 FROM pg_attribute WHERE attrelid = ? AND attname = ? AND attnum > 0 "
              "AND NOT attisdropped"_s);
    q.addBindValue(tabla.oid);
    q.addBindValue(columna);
    if (q.exec() && q.next())
        return citarIdentificador(columna);
    fallar(error, u"No existe la columna %1 en %2"_s.arg(columna, nombreTabla));
    return {};
}

QSqlDatabase FuentePostgres::conexion() const
{
    return QSqlDatabase::database(m_nombreConexion, false);
}

QList<Turno> FuentePostgres::turnos(QString *error)
{
    QSqlDatabase db = conexion();
    // A base without the plant's shift table simply has no shifts.
    if (!existeTabla(db, u"scada.turno"_s))
        return {};
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT nombre, inicio, fin FROM scada.turno ORDER BY inicio"_s)) {
        fallar(error, q.lastError().text());
        return {};
    }
    QList<Turno> lista;
    while (q.next())
        lista.append({q.value(0).toString(), q.value(1).toTime(), q.value(2).toTime()});
    return lista;
}

namespace {

QList<Renglon> leerFilasFuente(QSqlDatabase db, QSqlQuery &q, const QString &tabla, const QString &columna,
                               const QString &columnaFiltro, const QVariant &valorFiltro, QString *error)
{
    const std::optional<Lectura> lectura = prepararLectura(db, tabla, columna, false, error);
    if (!lectura)
        return {};
    QString clausula;
    if (!columnaFiltro.isEmpty()) {
        const QString filtro = comprobarColumna(db, lectura->tabla, tabla, columnaFiltro, error);
        if (filtro.isEmpty())
            return {};
        // Text forms, so a number 5 finds a key stored as 5 of any numeric type.
        clausula = u" WHERE %1::text = ?"_s.arg(filtro);
    }
    const QString llave = citarIdentificador(lectura->tabla.llave);
    q.setForwardOnly(true);
    q.prepare(u"SELECT %1, %2 FROM %3%4 ORDER BY %1"_s.arg(llave, lectura->columna, lectura->tabla.tabla, clausula));
    if (!clausula.isEmpty())
        q.addBindValue(valorFiltro.toString());
    if (!ejecutar(q, error))
        return {};
    QList<Renglon> lista;
    while (q.next())
        lista.append(renglonDe(q, tabla));
    return lista;
}

std::optional<double> leerSumaFuente(QSqlDatabase db, QSqlQuery &q, const QString &tabla, const QString &columna,
                                     const QString &columnaTiempo, const QDateTime &desde, const QDateTime &hasta,
                                     QString *error)
{
    const std::optional<Lectura> lectura = prepararLectura(db, tabla, columna, false, error);
    if (!lectura)
        return std::nullopt;
    const QString tiempo = comprobarColumna(db, lectura->tabla, tabla, columnaTiempo, error);
    if (tiempo.isEmpty())
        return std::nullopt;
    q.setForwardOnly(true);
    q.prepare(u"SELECT COALESCE(SUM(%1), 0)::float8 FROM %3 WHERE %2 >= ? AND %2 < ?"_s.arg(
        lectura->columna, tiempo, lectura->tabla.tabla));
    q.addBindValue(desde);
    q.addBindValue(hasta);
    if (!ejecutar(q, error))
        return std::nullopt;
    bool ok = false;
    const double total = q.next() ? q.value(0).toDouble(&ok) : 0;
    if (!ok) {
        fallar(error, q.lastError().text());
        return std::nullopt;
    }
    return total;
}

}  // namespace

QList<Renglon> FuentePostgres::filas(const QString &tabla, const QString &columna, const QString &columnaFiltro,
                                     const QVariant &valorFiltro, QString *error)
{
    QSqlDatabase db = conexion();
    QSqlQuery q(db);
    if (!empezarLectura(db, error))
        return {};
    QList<Renglon> lista = leerFilasFuente(db, q, tabla, columna, columnaFiltro, valorFiltro, error);
    db.rollback();
    return lista;
}

std::optional<Renglon> FuentePostgres::fila(const QString &tabla, const QString &columna, const QVariant &clave,
                                            QString *error)
{
    QSqlDatabase db = conexion();
    QSqlQuery q(db);
    if (!empezarLectura(db, error))
        return std::nullopt;
    std::optional<Renglon> renglon;
    if (const std::optional<Lectura> lectura = prepararLectura(db, tabla, columna, true, error)) {
        const QString llave = citarIdentificador(lectura->tabla.llave);
        q.setForwardOnly(true);
        q.prepare(u"SELECT %1, %2 FROM %3 WHERE %1::text = ?"_s.arg(llave, lectura->columna, lectura->tabla.tabla));
        q.addBindValue(clave.toString());
        if (ejecutar(q, error) && q.next())
            renglon = renglonDe(q, tabla);
    }
    db.rollback();
    return renglon;
}

std::optional<double> FuentePostgres::suma(const QString &tabla, const QString &columna, const QString &columnaTiempo,
                                           const QDateTime &desde, const QDateTime &hasta, QString *error)
{
    QSqlDatabase db = conexion();
    QSqlQuery q(db);
    if (!empezarLectura(db, error))
        return std::nullopt;
    const std::optional<double> total = leerSumaFuente(db, q, tabla, columna, columnaTiempo, desde, hasta, error);
    db.rollback();
    return total;
}

QStringList FuentePostgres::tablasLegibles(QString *error)
{
    QSqlQuery q(conexion());
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT n.nspname || '.' || c.relname FROM pg_class c JOIN pg_namespace n "
                "ON n.oid = c.relnamespace WHERE n.nspname NOT IN ('pg_catalog','information_schema') "
                "AND n.nspname NOT LIKE 'pg_toast%' AND n.nspname NOT LIKE 'pg_temp%' "
                "AND c.relkind IN ('r','p') ORDER BY 1"_s)) {
        fallar(error, q.lastError().text());
        return {};
    }
    QStringList lista;
    while (q.next())
        lista.append(q.value(0).toString());
    return lista;
}

QList<ColumnaTabla> FuentePostgres::columnasDeTabla(const QString &tabla, QString *error)
{
    QSqlDatabase db = conexion();
    const std::optional<TablaResuelta> resuelta = resolverTablaConLlave(db, tabla, error);
    if (!resuelta)
        return {};
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A type of another schema is no kind the engine knows, whatever its name:
    // one called numeric or timestamptz may be a department's, with its casts.
    q.prepare(u"SELECT a.attname, CASE WHEN ty.typnamespace = 'pg_catalog'::regnamespace THEN ty.typname::text END "
              "FROM pg_attribute a JOIN pg_type ty ON ty.oid = a.atttypid "
              "WHERE a.attrelid = ? AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"_s);
    q.addBindValue(resuelta->oid);
    if (!ejecutar(q, error))
        return {};
    QList<ColumnaTabla> lista;
    while (q.next()) {
        const QString nombre = q.value(0).toString();
        lista.append({nombre, tipoColumna(q.value(1).toString()), nombre == resuelta->llave});
    }
    return lista;
}

QStringList tablasLegibles(FuentePostgres &fuente, QString *error)
{
    return fuente.tablasLegibles(error);
}

QList<ColumnaTabla> columnasDeTabla(FuentePostgres &fuente, const QString &tabla, QString *error)
{
    return fuente.columnasDeTabla(tabla, error);
}
