#include "FuentePostgres.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

void fallar(QString *error, const QString &texto)
{
    if (error)
        *error = texto;
}

// A connection gone in the programs' own words; anything else as the
// classifier reads it, never the driver's English.
QString textoDeFallo(const QSqlError &e)
{
    if (e.type() == QSqlError::ConnectionError || esCodigoSinConexion(e.nativeErrorCode()))
        return u"Sin conexión con la base."_s;
    return textoFalloSql(e);
}

QPair<QString, QString> partirNombre(const QString &tabla)
{
    const qsizetype punto = tabla.indexOf(u'.');
    if (punto <= 0)
        return {u"public"_s, tabla};
    return {tabla.left(punto), tabla.mid(punto + 1)};
}

QString nombreCitado(const QString &tabla)
{
    const auto [esquema, nombre] = partirNombre(tabla);
    return citarIdentificador(esquema) + u'.' + citarIdentificador(nombre);
}

// The table, its key, its columns and the key's type in one look at the
// catalogue. The key is the first column of the primary key (indkey[0]: a
// key's own columns come before those it INCLUDEs, so a composite key or
// one with INCLUDE columns is keyed by its first column, whose index serves
// a look-up by it alone). The type is named only when it is the
// catalogue's: a type of another schema has no equality this reader may
// trust, whatever its name.
const QString kResolver =
    u"SELECT c.oid, k.attname, "
    "(SELECT pg_catalog.json_agg(a.attname) FROM pg_catalog.pg_attribute a "
    "WHERE a.attrelid OPERATOR(pg_catalog.=) c.oid AND a.attnum OPERATOR(pg_catalog.>) 0 "
    "AND NOT a.attisdropped)::pg_catalog.text, k.tipo "
    "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace "
    "LEFT JOIN LATERAL (SELECT a.attname, CASE WHEN t.typnamespace OPERATOR(pg_catalog.=) "
    "'pg_catalog'::pg_catalog.regnamespace THEN t.typname::pg_catalog.text END AS tipo "
    "FROM pg_catalog.pg_index i JOIN pg_catalog.pg_attribute a "
    "ON a.attrelid OPERATOR(pg_catalog.=) i.indrelid AND a.attnum OPERATOR(pg_catalog.=) i.indkey[0] "
    "JOIN pg_catalog.pg_type t ON t.oid OPERATOR(pg_catalog.=) a.atttypid "
    "WHERE i.indrelid OPERATOR(pg_catalog.=) c.oid AND i.indisprimary) k ON true "
    "WHERE n.nspname OPERATOR(pg_catalog.=) %1 AND c.relname OPERATOR(pg_catalog.=) %2 "
    "AND c.relkind OPERATOR(pg_catalog.=) ANY ('{r,p}'::pg_catalog.\"char\"[])"_s;

struct Catalogada
{
    TablaResuelta tabla;
    QStringList columnas;
};

// `q` is the caller's, so that a failed look is freed after the caller's rollback.
std::optional<Catalogada> catalogar(QSqlDatabase db, QSqlQuery &q, const QString &tabla, QString *error)
{
    const auto [esquema, nombre] = partirNombre(tabla);
    q.setForwardOnly(true);
    if (!q.exec(kResolver.arg(literalSql(db, esquema), literalSql(db, nombre)))) {
        fallar(error, textoDeFallo(q.lastError()));
        return std::nullopt;
    }
    if (!q.next()) {
        fallar(error, u"No existe la tabla %1"_s.arg(tabla));
        return std::nullopt;
    }
    const QString llave = q.value(1).toString();
    if (llave.isEmpty()) {
        fallar(error, u"La tabla %1 no tiene llave primaria"_s.arg(tabla));
        return std::nullopt;
    }
    QStringList columnas;
    for (const QJsonValue &v : QJsonDocument::fromJson(q.value(2).toString().toUtf8()).array())
        columnas.append(v.toString());
    return Catalogada{{nombreCitado(tabla), q.value(0).toUInt(), llave, q.value(3).toString()}, columnas};
}

// The quoted column when the table has it; `tabla` is the caller's name, for
// the message.
QString columnaCitada(const QStringList &columnas, const QString &tabla, const QString &columna, QString *error)
{
    if (columnas.contains(columna))
        return citarIdentificador(columna);
    fallar(error, u"No existe la columna %1 en %2"_s.arg(columna, tabla));
    return {};
}

// The key compared by its own type, so that its index serves the read (a
// cast of the column to text would make the server read every row). The
// text is taken as that type only where it is one: otherwise the
// look-up finds nothing and the read gives no row, never an error. The
// cast sits in a subquery kept apart from the read (OFFSET 0) and runs
// only for a text that passed, so the planner never computes it from the
// constant. A key of a type not the catalogue's is compared as text.
QString condicionLlave(QSqlDatabase db, const TablaResuelta &tabla, const QVariant &clave)
{
    const QString llave = citarIdentificador(tabla.llave);
    const QString texto = literalSql(db, clave.toString());
    if (tabla.tipoLlave.isEmpty())
        return u"%1::pg_catalog.text OPERATOR(pg_catalog.=) %2"_s.arg(llave, texto);
    const QString tipo = citarIdentificador(u"pg_catalog"_s) + u'.' + citarIdentificador(tabla.tipoLlave);
    return u"%1 OPERATOR(pg_catalog.=) (SELECT c.v::%3 FROM (SELECT %2::pg_catalog.text AS v OFFSET 0) c "
           "WHERE pg_catalog.pg_input_is_valid(c.v, %4))"_s.arg(llave, texto, tipo, literalSql(db, tipo));
}

// The catalogue as the last read of each table found it, for each base and
// account: a read that finds it here saves its trip to the catalogue under
// the lock and checks it in its own statement instead (guardia).
constexpr qsizetype kCatalogosRecordados = 256;
QMutex candadoCatalogos;
QHash<QString, Catalogada> catalogos;

QString claveCatalogo(QSqlDatabase db, const QString &tabla)
{
    return QStringList{db.connectionName(), db.hostName(), QString::number(db.port()), db.databaseName(),
                       db.userName(), tabla}
        .join(u'\n');
}

std::optional<Catalogada> catalogoRecordado(QSqlDatabase db, const QString &tabla)
{
    const QMutexLocker candado(&candadoCatalogos);
    const auto hallado = catalogos.constFind(claveCatalogo(db, tabla));
    if (hallado == catalogos.cend())
        return std::nullopt;
    return *hallado;
}

void recordarCatalogo(QSqlDatabase db, const QString &tabla, const Catalogada &catalogada)
{
    const QMutexLocker candado(&candadoCatalogos);
    if (catalogos.size() >= kCatalogosRecordados)
        catalogos.clear();
    catalogos.insert(claveCatalogo(db, tabla), catalogada);
}

void olvidarCatalogo(QSqlDatabase db, const QString &tabla)
{
    const QMutexLocker candado(&candadoCatalogos);
    catalogos.remove(claveCatalogo(db, tabla));
}

// A condition of a read made from a remembered catalogue: the server finds
// the same table (by oid: a name given to another table since finds none),
// the same first key column and the same key type, or the statement fails
// (22012) before it reads a row; a column gone fails it as it is planned.
// Planned only after the table is held and judged, like the read.
QString guardiaCatalogo(QSqlDatabase db, const TablaResuelta &t)
{
    return u"(1 OPERATOR(pg_catalog./) (SELECT pg_catalog.count(*)::pg_catalog.int4 FROM pg_catalog.pg_index i "
           "JOIN pg_catalog.pg_attribute a ON a.attrelid OPERATOR(pg_catalog.=) i.indrelid "
           "AND a.attnum OPERATOR(pg_catalog.=) i.indkey[0] "
           "JOIN pg_catalog.pg_type y ON y.oid OPERATOR(pg_catalog.=) a.atttypid "
           "WHERE i.indrelid OPERATOR(pg_catalog.=) %1::pg_catalog.oid AND i.indisprimary "
           "AND a.attname OPERATOR(pg_catalog.=) %2 AND CASE WHEN y.typnamespace OPERATOR(pg_catalog.=) "
           "'pg_catalog'::pg_catalog.regnamespace THEN y.typname::pg_catalog.text ELSE '' END "
           "OPERATOR(pg_catalog.=) %3) OPERATOR(pg_catalog.=) 1)"_s.arg(QString::number(t.oid),
                                                                      literalSql(db, t.llave),
                                                                      literalSql(db, t.tipoLlave));
}

// `condiciones` joined into a WHERE clause; empty when there are none.
QString donde(QStringList condiciones)
{
    condiciones.removeAll(QString());
    return condiciones.isEmpty() ? QString() : u" WHERE "_s + condiciones.join(u" AND "_s);
}

Renglon renglonDe(const QSqlQuery &q, const QString &tabla)
{
    return {tabla, q.value(0), q.value(1), q.value(1).toString()};
}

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
    QSqlQuery q(db);
    const std::optional<Catalogada> catalogada = catalogar(db, q, tabla, error);
    if (!catalogada)
        return std::nullopt;
    const QString reglas = tablaConReglas(db, catalogada->tabla.tabla, false);
    if (!reglas.isEmpty()) {
        fallar(error, reglas);
        return std::nullopt;
    }
    return catalogada->tabla;
}

FuentePostgres::~FuentePostgres()
{
    terminarLecturas();
}

QSqlDatabase FuentePostgres::conexion() const
{
    return QSqlDatabase::database(m_nombreConexion, false);
}

// Read-only and always rolled back, with row security off (a policy makes a
// statement fail rather than hand back a silently shorter table), and every
// lock wait and statement bounded, since a person waits on these reads.
bool FuentePostgres::empezar(QSqlDatabase db, QString *error)
{
    QSqlError fallo;
    if (!empezarLecturaAcotada(db, m_esperaMs, &fallo)) {
        const QString causa = textoDeFallo(fallo);
        fallar(error, causa.isEmpty() ? u"No se pudo preparar la lectura"_s : causa);
        return false;
    }
    m_abierta = true;
    return true;
}

// Ends the transaction and forgets what it held; the refusals stay.
void FuentePostgres::soltar()
{
    m_apartadas.clear();
    m_reservadas.clear();
    if (!m_abierta)
        return;
    m_abierta = false;
    conexion().rollback();
}

void FuentePostgres::terminarLecturas()
{
    m_anunciadas.clear();
    m_rechazos.clear();
    soltar();
}

// Held and judged before anything plans it, once per batch. The catalogue is
// read after the lock, so the key and the columns are those the read meets.
// A refusal ends the transaction at once: no lock stays on a table nobody
// reads.
std::optional<FuentePostgres::Reservada> FuentePostgres::reservar(QSqlDatabase db, const QString &tabla,
                                                                  QString *error)
{
    if (const auto rechazo = m_rechazos.constFind(tabla); rechazo != m_rechazos.cend()) {
        fallar(error, *rechazo);
        return std::nullopt;
    }
    if (const auto hecha = m_reservadas.constFind(tabla); hecha != m_reservadas.cend())
        return *hecha;
    if (!m_abierta && !empezar(db, error))
        return std::nullopt;
    const Reserva reserva = apartar(db, tabla);
    QString texto;
    QSqlQuery q(db);
    std::optional<Catalogada> catalogada;
    bool recordada = false;
    if (reserva.valida()) {
        catalogada = catalogoRecordado(db, tabla);
        recordada = catalogada.has_value();
        if (!recordada) {
            catalogada = catalogar(db, q, tabla, &texto);
            if (catalogada)
                recordarCatalogo(db, tabla, *catalogada);
        }
    } else {
        // A failed statement left the transaction unusable: the catalogue is
        // read after it ends. A name that is no table of this kind says so
        // before any verdict.
        soltar();
        if (catalogar(db, q, tabla, &texto))
            texto = reserva.error;
    }
    if (!catalogada) {
        soltar();
        m_rechazos.insert(tabla, texto);
        fallar(error, texto);
        return std::nullopt;
    }
    const Reservada reservada{catalogada->tabla, catalogada->columnas, recordada};
    m_reservadas.insert(tabla, reservada);
    return reservada;
}

// The announced tables go together, at the cost of one reservation; when
// that is refused, each is held on its own, so that a refusal falls on its
// own table only.
Reserva FuentePostgres::apartar(QSqlDatabase db, const QString &tabla)
{
    if (m_apartadas.contains(tabla))
        return {};
    QStringList juntas{tabla};
    if (m_anunciadas.contains(tabla)) {
        for (const QString &otra : std::as_const(m_anunciadas)) {
            if (otra != tabla && !m_reservadas.contains(otra) && !m_rechazos.contains(otra))
                juntas.append(otra);
        }
    }
    QStringList citadas;
    for (const QString &t : std::as_const(juntas))
        citadas.append(nombreCitado(t));
    // The last read's plan of these tables on this session saves a trip to
    // the catalogue before the lock; one gone stale (a table dropped or
    // renamed since) makes its lock fail and spoils the transaction, and the
    // reservation is made afresh once, from the catalogue. A verdict, or a
    // wait that gave up, stands.
    PlanRecordado recordado = planRecordado(db, citadas);
    Reserva reserva = reservarTablasRecordadas(db, UsoTablas::Leer, &recordado, m_ganchos.despuesDeBloquear);
    if (planCaduco(reserva)) {
        soltar();
        QString error;
        if (!empezar(db, &error))
            return {error, {}};
        reserva = reservarTablasRecordadas(db, UsoTablas::Leer, &recordado, m_ganchos.despuesDeBloquear);
    }
    recordarPlan(db, recordado);
    if (reserva.valida()) {
        for (const QString &t : std::as_const(juntas))
            m_apartadas.insert(t);
        return reserva;
    }
    if (juntas.size() == 1)
        return reserva;
    m_anunciadas.clear();
    soltar();
    QString error;
    if (!empezar(db, &error))
        return {error, {}};
    return apartar(db, tabla);
}

// A failed statement has spoilt the transaction: it ends while `q` still
// lives, so that its prepared statement is freed outside it. A wait that gave
// up stands for the rest of the batch, so that one busy table costs one wait.
bool FuentePostgres::leer(QSqlQuery &q, const QString &tabla, const QString &sql, QString *error)
{
    if (m_ganchos.antesDeLeer)
        m_ganchos.antesDeLeer(conexion());
    q.setForwardOnly(true);
    if (q.exec(sql))
        return true;
    const QString texto = textoDeFallo(q.lastError());
    if (!textoEspera(q.lastError().nativeErrorCode()).isEmpty())
        m_rechazos.insert(tabla, texto);
    soltar();
    fallar(error, texto);
    return false;
}

QList<Turno> FuentePostgres::turnos(QString *error)
{
    QSqlDatabase db = conexion();
    // A base without the plant's shift table simply has no shifts; a question
    // that did not answer is no such base, and says why.
    QSqlError fallo;
    const std::optional<bool> hayTurnos = existeTablaSabido(db, u"scada.turno"_s, &fallo);
    if (!hayTurnos) {
        const QString causa = textoDeFallo(fallo);
        fallar(error, causa.trimmed().isEmpty() ? u"Sin conexión con la base."_s : causa);
        return {};
    }
    if (!*hayTurnos)
        return {};
    if (!m_abierta && !empezar(db, error))
        return {};
    QSqlQuery q(db);
    if (!leer(q, u"scada.turno"_s, u"SELECT nombre, inicio, fin FROM scada.turno ORDER BY inicio"_s, error))
        return {};
    QList<Turno> lista;
    while (q.next())
        lista.append({q.value(0).toString(), q.value(1).toTime(), q.value(2).toTime()});
    return lista;
}

bool FuentePostgres::leerReservada(QSqlDatabase db, QSqlQuery &q, const QString &tabla, const Sentencia &sentencia,
                                   QString *error)
{
    for (int vez = 0; vez < 2; ++vez) {
        const std::optional<Reservada> r = reservar(db, tabla, error);
        if (!r)
            return false;
        QString fallo;
        const QString sql = sentencia(*r, r->recordada ? guardiaCatalogo(db, r->tabla) : QString(), &fallo);
        if (sql.isEmpty() && r->recordada) {
            // A column added since: the catalogue read again, under the lock
            // the table already has.
            olvidarCatalogo(db, tabla);
            m_reservadas.remove(tabla);
            continue;
        }
        if (sql.isEmpty()) {
            fallar(error, fallo);
            return false;
        }
        if (leer(q, tabla, sql, &fallo))
            return true;
        // The remembered catalogue went stale (or the statement failed for
        // another cause, which the next try meets again): the read made
        // afresh. A wait that gave up stands.
        if (!r->recordada || !textoEspera(q.lastError().nativeErrorCode()).isEmpty()) {
            fallar(error, fallo);
            return false;
        }
        olvidarCatalogo(db, tabla);
    }
    return false;
}

QList<Renglon> FuentePostgres::filas(const QString &tabla, const QString &columna, const QString &columnaFiltro,
                                     const QVariant &valorFiltro, QString *error)
{
    QSqlDatabase db = conexion();
    QSqlQuery q(db);
    const bool leida = leerReservada(
        db, q, tabla,
        [&](const Reservada &r, const QString &guardia, QString *fallo) {
            const QString valor = columnaCitada(r.columnas, tabla, columna, fallo);
            if (valor.isEmpty())
                return QString();
            QString filtro;
            if (!columnaFiltro.isEmpty()) {
                const QString citada = columnaCitada(r.columnas, tabla, columnaFiltro, fallo);
                if (citada.isEmpty())
                    return QString();
                // Text forms, so a number 5 finds a key stored as 5 of any
                // numeric type. Values are written in as the driver writes
                // bound ones: one trip a read.
                filtro = u"%1::pg_catalog.text OPERATOR(pg_catalog.=) %2"_s.arg(
                    citada, literalSql(db, valorFiltro.toString()));
            }
            const QString llave = citarIdentificador(r.tabla.llave);
            return u"SELECT %1, %2 FROM %3%4 ORDER BY %1"_s.arg(llave, valor, r.tabla.tabla,
                                                               donde({filtro, guardia}));
        },
        error);
    if (!leida)
        return {};
    QList<Renglon> lista;
    while (q.next())
        lista.append(renglonDe(q, tabla));
    return lista;
}

std::optional<Renglon> FuentePostgres::fila(const QString &tabla, const QString &columna, const QVariant &clave,
                                            QString *error)
{
    QSqlDatabase db = conexion();
    QSqlQuery q(db);
    const bool leida = leerReservada(
        db, q, tabla,
        [&](const Reservada &r, const QString &guardia, QString *fallo) {
            const QString valor =
                columnaCitada(r.columnas, tabla, columna.isEmpty() ? r.tabla.llave : columna, fallo);
            if (valor.isEmpty())
                return QString();
            return u"SELECT %1, %2 FROM %3%4"_s.arg(citarIdentificador(r.tabla.llave), valor, r.tabla.tabla,
                                                    donde({condicionLlave(db, r.tabla, clave), guardia}));
        },
        error);
    if (!leida || !q.next())
        return std::nullopt;
    return renglonDe(q, tabla);
}

std::optional<double> FuentePostgres::suma(const QString &tabla, const QString &columna, const QString &columnaTiempo,
                                           const QDateTime &desde, const QDateTime &hasta, QString *error)
{
    QSqlDatabase db = conexion();
    QSqlQuery q(db);
    const bool leida = leerReservada(
        db, q, tabla,
        [&](const Reservada &r, const QString &guardia, QString *fallo) {
            const QString valor = columnaCitada(r.columnas, tabla, columna, fallo);
            if (valor.isEmpty())
                return QString();
            const QString tiempo = columnaCitada(r.columnas, tabla, columnaTiempo, fallo);
            if (tiempo.isEmpty())
                return QString();
            return u"SELECT COALESCE(pg_catalog.sum(%1), 0)::pg_catalog.float8 FROM %2%3"_s.arg(
                valor, r.tabla.tabla,
                donde({u"%1 OPERATOR(pg_catalog.>=) %2 AND %1 OPERATOR(pg_catalog.<) %3"_s.arg(
                           tiempo, literalSql(db, desde), literalSql(db, hasta)),
                       guardia}));
        },
        error);
    if (!leida)
        return std::nullopt;
    bool ok = false;
    const double total = q.next() ? q.value(0).toDouble(&ok) : 0;
    if (!ok) {
        fallar(error, textoDeFallo(q.lastError()));
        return std::nullopt;
    }
    return total;
}

QStringList FuentePostgres::tablasLegibles(QString *error)
{
    QSqlQuery q(conexion());
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT n.nspname::pg_catalog.text OPERATOR(pg_catalog.||) '.' "
                "OPERATOR(pg_catalog.||) c.relname::pg_catalog.text "
                "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
                "ON n.oid OPERATOR(pg_catalog.=) c.relnamespace "
                "WHERE n.nspname OPERATOR(pg_catalog.<>) ALL ('{pg_catalog,information_schema}'::pg_catalog.name[]) "
                "AND NOT n.nspname OPERATOR(pg_catalog.~~) 'pg_toast%' "
                "AND NOT n.nspname OPERATOR(pg_catalog.~~) 'pg_temp%' "
                "AND c.relkind OPERATOR(pg_catalog.=) ANY ('{r,p}'::pg_catalog.\"char\"[]) ORDER BY 1"_s)) {
        fallar(error, textoDeFallo(q.lastError()));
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
    q.prepare(u"SELECT a.attname, CASE WHEN ty.typnamespace OPERATOR(pg_catalog.=) "
              "'pg_catalog'::pg_catalog.regnamespace THEN ty.typname::pg_catalog.text END "
              "FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_type ty ON ty.oid OPERATOR(pg_catalog.=) a.atttypid "
              "WHERE a.attrelid OPERATOR(pg_catalog.=) ? AND a.attnum OPERATOR(pg_catalog.>) 0 "
              "AND NOT a.attisdropped ORDER BY a.attnum"_s);
    q.addBindValue(resuelta->oid);
    if (!q.exec()) {
        fallar(error, textoDeFallo(q.lastError()));
        return {};
    }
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
