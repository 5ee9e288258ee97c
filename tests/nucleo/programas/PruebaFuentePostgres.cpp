/*
 * Checks FuentePostgres and the table resolution under it on a real PostgreSQL server: how names
 * become quoted tables with a key, how rows, sums, shifts and columns are read, and which tables
 * are refused. initTestCase creates tables that most slots share, and some slots add to them or
 * alter them, so the order in which Qt Test runs the slots, that of their declaration, matters.
 * Tests that need a base without shifts or with a department's types make a database of their own.
 * Many checks start the error text as "sin tocar" to prove that a read without failure does not
 * write to it.
 */
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "ConexionBd.h"
#include "FuentePostgres.h"
#include "TallerHostil.h"
#include "guardasSql.h"

#include <QSqlDatabase>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Tables whose names and shapes make the resolution and the quoting work: a
// dot and a double quote inside names, a space in a column, a view, tables
// without a key or with a composite one, and a department's table with row
// security that the engine must refuse.
const QString kTablas = uR"(
    CREATE TABLE public.sin_punto (id int PRIMARY KEY, nombre text);
    INSERT INTO public.sin_punto VALUES (1, 'uno'), (2, 'dos');
    CREATE SCHEMA p;
    CREATE TABLE p."a.b" (id int PRIMARY KEY, "va""lor con espacio" text);
    INSERT INTO p."a.b" VALUES (10, 'diez'), (3, 'tres');
    CREATE TABLE p."Ra""ra" (clave text PRIMARY KEY, dato int);
    INSERT INTO p."Ra""ra" VALUES ('x', 1);
    CREATE VIEW p.vista AS SELECT * FROM public.sin_punto;
    CREATE TABLE p.sin_llave (id int, nombre text);
    CREATE TABLE p.compuesta (a int, b int, v numeric, PRIMARY KEY (a, b));
    INSERT INTO p.compuesta VALUES (2, 1, 7.5), (1, 9, 2);
    CREATE TABLE p.medida (id int PRIMARY KEY, cantidad numeric, ts timestamptz, turno text,
                           dia date, foto bytea, etiquetas text[]);
    INSERT INTO p.medida (id, cantidad, ts, turno) VALUES
        (1, 1,   '2026-03-02 06:00:00+00', 'Mañana'),
        (2, 10,  '2026-03-02 09:30:00+00', 'Mañana'),
        (3, 100, '2026-03-02 14:00:00+00', 'Tarde'),
        (4, 1000, '2026-03-02 05:59:59.999+00', '5');
    CREATE SCHEMA dep AUTHORIZATION %1;
    SET ROLE %1;
    CREATE TABLE dep.vigilada (id int PRIMARY KEY, nombre text);
    ALTER TABLE dep.vigilada ENABLE ROW LEVEL SECURITY;
    RESET ROLE;
)"_s;

// A key of each kind over 3000 rows, enough that the server reads one row
// through the key's index rather than the whole table; the row with key 7
// is called "n7" in each.
const QString kLlaves = uR"(
    CREATE SCHEMA k;
    CREATE TABLE k.entero (id integer PRIMARY KEY, nombre text);
    CREATE TABLE k.grande (id bigint PRIMARY KEY, nombre text);
    CREATE TABLE k.texto (id text PRIMARY KEY, nombre text);
    CREATE TABLE k.varios (id varchar(20) PRIMARY KEY, nombre text);
    CREATE TABLE k.uuid (id uuid PRIMARY KEY, nombre text);
    CREATE TABLE k.decimal (id numeric PRIMARY KEY, nombre text);
    CREATE TABLE k.compuesta (a int, b int, nombre text, PRIMARY KEY (a, b));
    CREATE TABLE k.incluye (id int, nombre text, PRIMARY KEY (id) INCLUDE (nombre));
    INSERT INTO k.entero SELECT i, 'n' || i FROM generate_series(1, 3000) i;
    INSERT INTO k.grande SELECT i, 'n' || i FROM generate_series(1, 3000) i;
    INSERT INTO k.texto SELECT 'k' || i, 'n' || i FROM generate_series(1, 3000) i;
    INSERT INTO k.varios SELECT 'k' || i, 'n' || i FROM generate_series(1, 3000) i;
    INSERT INTO k.uuid SELECT ('00000000-0000-0000-0000-' || lpad(i::text, 12, '0'))::uuid, 'n' || i
        FROM generate_series(1, 3000) i;
    INSERT INTO k.decimal SELECT i / 2.0, 'n' || i FROM generate_series(1, 3000) i;
    INSERT INTO k.compuesta SELECT i, i % 3, 'n' || i FROM generate_series(1, 3000) i;
    INSERT INTO k.incluye SELECT i, 'n' || i FROM generate_series(1, 3000) i;
    ANALYZE k.entero, k.grande, k.texto, k.varios, k.uuid, k.decimal, k.compuesta, k.incluye;
)"_s;

// The table's sequential and index scans so far, as the server counts them
// once this connection's own counts are sent.
QPair<qint64, qint64> barridos(QSqlDatabase db, const QString &tabla)
{
    QSqlQuery q(db);
    // Each statement runs by itself because the server sends its counts when a transaction ends.
    // The first call makes that happen without the usual delay, and the second drops any copy of
    // the statistics already read, so that the third sees current numbers.
    if (!q.exec(u"SELECT pg_catalog.pg_stat_force_next_flush()"_s) || !q.exec(u"SELECT pg_stat_clear_snapshot()"_s)
        || !q.exec(u"SELECT seq_scan, coalesce(idx_scan, 0) FROM pg_stat_user_tables WHERE relid = '%1'::regclass"_s
                       .arg(tabla))
        || !q.next())
        return {-1, -1};
    // The pair is sequential scans first, index scans second. A failure gives -1 in both, a value
    // no real count has, and the caller checks for it.
    return {q.value(0).toLongLong(), q.value(1).toLongLong()};
}

// Fixed to UTC because the rows of p.medida are written with +00; local time would move the limits
// of each window with the machine's zone.
QDateTime utc(int h, int m, int s = 0, int ms = 0)
{
    return QDateTime(QDate(2026, 3, 2), QTime(h, m, s, ms), Qt::UTC);
}

// The list keeps the order of the rows, so comparing it checks the order as well as the contents.
QStringList claves(const QList<Renglon> &renglones)
{
    QStringList lista;
    for (const Renglon &r : renglones)
        lista.append(r.clave.toString() + u'=' + r.texto);
    return lista;
}

}  // namespace

class PruebaFuentePostgres : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BaseDePrueba> m_base;
    QString m_conexion;

    // Each call makes a new source over the same named connection, so whatever one object holds is
    // not passed on to the next.
    FuentePostgres fuente() const { return FuentePostgres(m_conexion); }

private Q_SLOTS:
    void initTestCase()
    {
        m_base = std::make_unique<BaseDePrueba>(u"fuente"_s);
        REQUIERE_BASE(*m_base);
        QString error;
        QVERIFY2(BaseEmpresa(*m_base).prepararPlanta(&error), qPrintable(error));
        // The role has to exist before kTablas runs, because the script makes it the owner of
        // schema dep and creates the table with row security while acting as that role.
        const QString dep = m_base->crearRol(u"dep"_s);
        QVERIFY(!dep.isEmpty());
        // arg() replaces every %1 in the script, so the same role goes into both AUTHORIZATION and
        // SET ROLE.
        QVERIFY(m_base->ejecutar(kTablas.arg(dep)));
        QVERIFY(m_base->ejecutar(kLlaves));
        m_conexion = m_base->superusuario().connectionName();
    }

    void resolver_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("citada");
        QTest::addColumn<QString>("llave");
        QTest::addColumn<QString>("error");
        QTest::addRow("sin punto va a public") << u"sin_punto"_s << u"\"public\".\"sin_punto\""_s << u"id"_s << QString();
        // Only a name with no dot at all goes to public. A leading dot is not read as an empty
        // schema that stands for it.
        QTest::addRow("punto al principio") << u".sin_punto"_s << QString() << QString()
                                            << u"No existe la tabla .sin_punto"_s;
        // The split is at the first dot, so "p.a.b" is table "a.b" in schema p. A table name may
        // hold dots, but a schema name with one could not be written this way.
        QTest::addRow("dos puntos parte en el primero")
            << u"p.a.b"_s << u"\"p\".\"a.b\""_s << u"id"_s << QString();
        QTest::addRow("comilla doble en el nombre")
            << u"p.Ra\"ra"_s << u"\"p\".\"Ra\"\"ra\""_s << u"clave"_s << QString();
        // The name is taken letter by letter, not as SQL: the quotes count as part of it, and no
        // table is called "a.b" with its quotes.
        QTest::addRow("nombre ya entre comillas") << u"p.\"a.b\""_s << QString() << QString()
                                                  << u"No existe la tabla p.\"a.b\""_s;
        QTest::addRow("vista") << u"p.vista"_s << QString() << QString() << u"No existe la tabla p.vista"_s;
        QTest::addRow("sin llave primaria") << u"p.sin_llave"_s << QString() << QString()
                                            << u"La tabla p.sin_llave no tiene llave primaria"_s;
        // Of a key (a, b) only the first column, a, is used, so several rows may share the same
        // key value.
        QTest::addRow("llave compuesta usa la primera") << u"p.compuesta"_s << u"\"p\".\"compuesta\""_s << u"a"_s
                                                         << QString();
        // Case is not folded as the server would do with an unquoted name.
        QTest::addRow("mayúsculas no son la tabla") << u"P.COMPUESTA"_s << QString() << QString()
                                                     << u"No existe la tabla P.COMPUESTA"_s;
        // Everything after the first dot is looked up as one table name. It matches none, and the
        // text never becomes part of a statement that runs.
        QTest::addRow("inyección") << u"p.medida; DROP TABLE p.medida"_s << QString() << QString()
                                   << u"No existe la tabla p.medida; DROP TABLE p.medida"_s;
        QTest::addRow("reglas del departamento")
            << u"dep.vigilada"_s << QString() << QString()
            << u"Esta tabla tiene reglas que puso su departamento. Por seguridad, aquí no se abre con tu cuenta"_s;
    }

    void resolver()
    {
        QFETCH(QString, tabla);
        QFETCH(QString, citada);
        QFETCH(QString, llave);
        QFETCH(QString, error);
        // A value that no real message has: if it is still there after a success, the function
        // left the caller's text alone.
        QString obtenido = u"sin tocar"_s;
        // The false argument keeps QSqlDatabase from opening the connection on its own; it must
        // already be open.
        const std::optional<TablaResuelta> r = resolverTablaConLlave(QSqlDatabase::database(m_conexion, false), tabla, &obtenido);
        QCOMPARE(r.has_value(), error.isEmpty());
        QCOMPARE(obtenido, error.isEmpty() ? u"sin tocar"_s : error);
        if (r) {
            QCOMPARE(r->tabla, citada);
            QCOMPARE(r->llave, llave);
            QVERIFY(r->oid > 0);
        }
    }

    void filas_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<QString>("error");
        // The rows were inserted as 10, then 3, and text order would also put "10" before "3", so
        // this result can only come from ordering the key as a number.
        QTest::addRow("en orden de llave numérica")
            << u"p.a.b"_s << u"va\"lor con espacio"_s << QString() << QVariant()
            << QStringList{u"3=tres"_s, u"10=diez"_s} << QString();
        QTest::addRow("filtro por texto") << u"p.medida"_s << u"cantidad"_s << u"turno"_s << QVariant(u"Mañana"_s)
                                          << QStringList{u"1=1"_s, u"2=10"_s} << QString();
        // The column is text and the filter is the number 5. They match as texts, which finds row
        // 4, whose turno is '5'.
        QTest::addRow("filtro con número") << u"p.medida"_s << u"cantidad"_s << u"turno"_s << QVariant(5)
                                           << QStringList{u"4=1000"_s} << QString();
        QTest::addRow("filtro que no casa") << u"p.medida"_s << u"cantidad"_s << u"turno"_s << QVariant(u"Noche"_s)
                                            << QStringList{} << QString();
        // Rows come in order of the first key column although (2, 1) was inserted before (1, 9).
        QTest::addRow("llave compuesta") << u"p.compuesta"_s << u"v"_s << QString() << QVariant()
                                         << QStringList{u"1=2"_s, u"2=7.5"_s} << QString();
        // filas needs a column to show and rejects an empty one, while fila takes it to mean the
        // key itself. The message has two spaces because the missing name is empty.
        QTest::addRow("columna vacía") << u"p.medida"_s << QString() << QString() << QVariant() << QStringList{}
                                       << u"No existe la columna  en p.medida"_s;
        QTest::addRow("columna con comillas inventada")
            << u"p.medida"_s << u"cantidad\" FROM p.medida --"_s << QString() << QVariant() << QStringList{}
            << u"No existe la columna cantidad\" FROM p.medida -- en p.medida"_s;
        // Column names must match exactly: "Turno" is not "turno".
        QTest::addRow("columna de filtro que no está")
            << u"p.medida"_s << u"cantidad"_s << u"Turno"_s << QVariant(u"x"_s) << QStringList{}
            << u"No existe la columna Turno en p.medida"_s;
        QTest::addRow("tabla con reglas") << u"dep.vigilada"_s << u"nombre"_s << QString() << QVariant()
                                          << QStringList{} << textoReglasAbrir();
    }

    void filas()
    {
        QFETCH(QString, tabla);
        QFETCH(QString, columna);
        QFETCH(QString, filtro);
        QFETCH(QVariant, valor);
        QFETCH(QStringList, esperado);
        QFETCH(QString, error);
        QString obtenido;
        const QList<Renglon> renglones = fuente().filas(tabla, columna, filtro, valor, &obtenido);
        QCOMPARE(obtenido, error);
        QCOMPARE(claves(renglones), esperado);
        // Each row carries the table's name as the caller wrote it, not the quoted form used in
        // SQL.
        for (const Renglon &r : renglones)
            QCOMPARE(r.tabla, tabla);
    }

    void fila_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QVariant>("clave");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("error");
        QTest::addRow("por llave numérica") << u"p.a.b"_s << u"va\"lor con espacio"_s << QVariant(10) << u"diez"_s
                                            << QString();
        // The key of this table is an int, and the text "2" finds the same row as the number
        // would.
        QTest::addRow("llave dada como texto") << u"sin_punto"_s << u"nombre"_s << QVariant(u"2"_s) << u"dos"_s
                                               << QString();
        QTest::addRow("columna vacía muestra la llave") << u"p.Ra\"ra"_s << QString() << QVariant(u"x"_s) << u"x"_s
                                                         << QString();
        // A key with no row is not an error: the result is empty and the text stays untouched.
        // Writing "sin tocar" here or leaving the column empty means the same, since fila() turns
        // an empty expectation into that text.
        QTest::addRow("llave que no está") << u"sin_punto"_s << u"nombre"_s << QVariant(99) << QString()
                                           << u"sin tocar"_s;
        QTest::addRow("tabla que no está") << u"p.nada"_s << u"nombre"_s << QVariant(1) << QString()
                                           << u"No existe la tabla p.nada"_s;
    }

    void fila()
    {
        QFETCH(QString, tabla);
        QFETCH(QString, columna);
        QFETCH(QVariant, clave);
        QFETCH(QString, texto);
        QFETCH(QString, error);
        QString obtenido = u"sin tocar"_s;
        const std::optional<Renglon> r = fuente().fila(tabla, columna, clave, &obtenido);
        QCOMPARE(obtenido, error.isEmpty() ? u"sin tocar"_s : error);
        // An empty expected text stands for "no row", so a row whose text is really empty cannot
        // be described in this table.
        QCOMPARE(r.has_value(), !texto.isEmpty());
        if (r) {
            QCOMPARE(r->texto, texto);
            QCOMPARE(r->clave.toString(), clave.toString());
            QCOMPARE(r->tabla, tabla);
        }
    }

    // A key is read by its own type, so that its index serves: the table is
    // never read whole, and a text that is no value of that type finds no
    // row and no error.
    void llaveDeSuTipo_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QVariant>("clave");
        QTest::addColumn<QString>("texto");
        QTest::addRow("integer") << u"k.entero"_s << QVariant(7) << u"n7"_s;
        QTest::addRow("integer dado como texto") << u"k.entero"_s << QVariant(u"7"_s) << u"n7"_s;
        QTest::addRow("integer que no está") << u"k.entero"_s << QVariant(9999) << QString();
        QTest::addRow("integer con letras") << u"k.entero"_s << QVariant(u"siete"_s) << QString();
        // 99999999999 is above 2147483647, the largest integer. Such a key cannot be in the table,
        // so it gives no row, where a plain cast on the server would fail.
        QTest::addRow("integer fuera de rango") << u"k.entero"_s << QVariant(u"99999999999"_s) << QString();
        QTest::addRow("integer con comilla") << u"k.entero"_s << QVariant(u"7' OR true --"_s) << QString();
        QTest::addRow("bigint") << u"k.grande"_s << QVariant(qint64(7)) << u"n7"_s;
        // The value must not be rounded to fit: 7.5 as a bigint would otherwise find row 7 or row
        // 8.
        QTest::addRow("bigint con decimales") << u"k.grande"_s << QVariant(u"7.5"_s) << QString();
        QTest::addRow("text") << u"k.texto"_s << QVariant(u"k7"_s) << u"n7"_s;
        QTest::addRow("text que no está") << u"k.texto"_s << QVariant(7) << QString();
        QTest::addRow("varchar") << u"k.varios"_s << QVariant(u"k7"_s) << u"n7"_s;
        // Forty letters for a varchar(20) column, which can hold no such key. It counts as not
        // found, without an error about its length.
        QTest::addRow("varchar más largo que la columna")
            << u"k.varios"_s << QVariant(QString(40, u'k')) << QString();
        QTest::addRow("uuid") << u"k.uuid"_s << QVariant(u"00000000-0000-0000-0000-000000000007"_s) << u"n7"_s;
        // The server reads a uuid with or without hyphens as the same value, so this finds the
        // same row as the one above.
        QTest::addRow("uuid en mayúsculas sin guiones")
            << u"k.uuid"_s << QVariant(u"00000000000000000000000000000007"_s) << u"n7"_s;
        QTest::addRow("uuid que no es uuid") << u"k.uuid"_s << QVariant(7) << QString();
        // Row i has the key i / 2.0, so n7 has 3.5. The text "3.50" is equal to it as a number,
        // though not as text.
        QTest::addRow("numeric por su valor") << u"k.decimal"_s << QVariant(u"3.50"_s) << u"n7"_s;
        QTest::addRow("numeric con letras") << u"k.decimal"_s << QVariant(u"tres"_s) << QString();
        // Row 7 has a = 7 and b = 7 % 3 = 1. The first column alone is enough because a does not
        // repeat in this table.
        QTest::addRow("llave compuesta por su primera columna") << u"k.compuesta"_s << QVariant(7) << u"n7"_s;
        // INCLUDE stores nombre in the index without making it part of the key, so the key is
        // still id alone.
        QTest::addRow("llave con columnas incluidas") << u"k.incluye"_s << QVariant(7) << u"n7"_s;
    }

    void llaveDeSuTipo()
    {
        QFETCH(QString, tabla);
        QFETCH(QVariant, clave);
        QFETCH(QString, texto);
        QSqlDatabase db = QSqlDatabase::database(m_conexion, false);
        // The counts are taken on the connection that fuente() uses, because a forced flush only
        // sends the counts of its own session.
        const QPair<qint64, qint64> antes = barridos(db, tabla);
        QVERIFY(antes.first >= 0);
        QString error = u"sin tocar"_s;
        const std::optional<Renglon> r = fuente().fila(tabla, u"nombre"_s, clave, &error);
        // This holds for every row of the table: neither a missing key nor a text of the wrong
        // kind may produce an error.
        QCOMPARE(error, u"sin tocar"_s);
        QCOMPARE(r.has_value(), !texto.isEmpty());
        if (r)
            QCOMPARE(r->texto, texto);
        const QPair<qint64, qint64> despues = barridos(db, tabla);
        // The sequential count may not move at all. With 3000 analysed rows, a comparison that
        // kept the index from being used would read the whole table and add one here.
        QCOMPARE(despues.first, antes.first);
        // A text that is no value of the type looks nothing up at all.
        if (r)
            QCOMPARE(despues.second, antes.second + 1);
    }

    // What the source remembers of a table is checked by each read: a key
    // moved to a column of another type, a column added, the table made
    // anew under its name, each read as the catalogue says now.
    void catalogoQueCambia()
    {
        QVERIFY(m_base->ejecutar(u"CREATE TABLE k.cambia (id int PRIMARY KEY, otra text UNIQUE, nombre text); "
                                 "INSERT INTO k.cambia VALUES (7, 'k7', 'n7'), (8, 'k8', 'n8')"_s));
        QString error;
        // The first read meets the table with its integer key; the steps after it then change, one
        // at a time, things that this read has already looked up.
        std::optional<Renglon> r = fuente().fila(u"k.cambia"_s, u"nombre"_s, 7, &error);
        QVERIFY2(r && r->texto == u"n7"_s, qPrintable(error));
        // The key moves from the int column id to the text column otra, so the next key, "k8", is
        // valid only if the new key column and its type are used.
        QVERIFY(m_base->ejecutar(u"ALTER TABLE k.cambia DROP CONSTRAINT cambia_pkey, ADD PRIMARY KEY (otra)"_s));
        r = fuente().fila(u"k.cambia"_s, u"nombre"_s, u"k8"_s, &error);
        QVERIFY2(r && r->texto == u"n8"_s && r->clave.toString() == u"k8"_s, qPrintable(error));
        // The new column was not there in the earlier reads. Its default also fills the rows that
        // already exist, so k7 shows 5.
        QVERIFY(m_base->ejecutar(u"ALTER TABLE k.cambia ADD COLUMN nueva int DEFAULT 5"_s));
        r = fuente().fila(u"k.cambia"_s, u"nueva"_s, u"k7"_s, &error);
        QVERIFY2(r && r->texto == u"5"_s, qPrintable(error));
        // Same name, but another table for the server, with another oid and a uuid key.
        QVERIFY(m_base->ejecutar(u"DROP TABLE k.cambia; CREATE TABLE k.cambia (id uuid PRIMARY KEY, nombre text); "
                                 "INSERT INTO k.cambia VALUES ('00000000-0000-0000-0000-000000000007', 'u7')"_s));
        error = u"sin tocar"_s;
        // 7 was a good key for the first table. Now it is no uuid, so it must give neither a row
        // nor an error, as in llaveDeSuTipo.
        QVERIFY(!fuente().fila(u"k.cambia"_s, u"nombre"_s, 7, &error));
        QCOMPARE(error, u"sin tocar"_s);
        r = fuente().fila(u"k.cambia"_s, u"nombre"_s, u"00000000-0000-0000-0000-000000000007"_s, &error);
        QVERIFY2(r && r->texto == u"u7"_s, qPrintable(error));
        // Reading the whole list must see the new table too, not only the read by key.
        QCOMPARE(claves(fuente().filas(u"k.cambia"_s, u"nombre"_s, &error)),
                 QStringList{u"00000000-0000-0000-0000-000000000007=u7"_s});
    }

    void suma_data()
    {
        QTest::addColumn<QDateTime>("desde");
        QTest::addColumn<QDateTime>("hasta");
        QTest::addColumn<double>("total");
        // The rows are 1 at 06:00, 10 at 09:30, 100 at 14:00 and 1000 just before 06:00. The
        // window includes its start and excludes its end, so the total is 1 + 10 = 11.
        QTest::addRow("desde cuenta, hasta no") << utc(6, 0) << utc(14, 0) << 11.0;
        // The limits must reach the server with their milliseconds: this window is one millisecond
        // long and holds only the reading of 05:59:59.999.
        QTest::addRow("un milisegundo antes") << utc(5, 59, 59, 999) << utc(6, 0) << 1000.0;
        // One millisecond past 14:00 brings in the 100, for a total of 111.
        QTest::addRow("hasta incluido al pasarlo") << utc(6, 0) << utc(14, 0, 0, 1) << 111.0;
        // SQL gives null for the sum of no rows; the caller gets 0 instead, so an empty result is
        // kept for failures.
        QTest::addRow("ventana vacía da cero") << utc(20, 0) << utc(21, 0) << 0.0;
        // 07:00 one hour ahead of UTC is 06:00 UTC, and 09:30 is excluded, so only the first
        // reading counts. Ignoring the zone would give 0.
        QTest::addRow("otra zona horaria")
            << QDateTime(QDate(2026, 3, 2), QTime(7, 0), QTimeZone(3600)) << utc(9, 30) << 1.0;
    }

    void suma()
    {
        QFETCH(QDateTime, desde);
        QFETCH(QDateTime, hasta);
        QFETCH(double, total);
        QString error;
        const std::optional<double> r = fuente().suma(u"p.medida"_s, u"cantidad"_s, u"ts"_s, desde, hasta, &error);
        QVERIFY2(r.has_value(), qPrintable(error));
        QCOMPARE(*r, total);
    }

    void sumaFalla_data()
    {
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("tiempo");
        QTest::addColumn<QString>("error");
        QTest::addRow("columna de tiempo inventada") << u"cantidad"_s << u"cuando"_s
                                                     << u"No existe la columna cuando en p.medida"_s;
        // Both columns are wrong, and the message names the one to be summed, which is therefore
        // checked first.
        QTest::addRow("primero la columna") << u"nada"_s << u"cuando"_s << u"No existe la columna nada en p.medida"_s;
    }

    void sumaFalla()
    {
        QFETCH(QString, columna);
        QFETCH(QString, tiempo);
        QFETCH(QString, error);
        QString obtenido;
        QVERIFY(!fuente().suma(u"p.medida"_s, columna, tiempo, utc(0, 0), utc(23, 0), &obtenido));
        QCOMPARE(obtenido, error);
    }

    void sumaDeTexto()
    {
        QString error;
        QVERIFY(!fuente().suma(u"p.medida"_s, u"turno"_s, u"ts"_s, utc(0, 0), utc(23, 0), &error));
        // Only the presence of a message is checked, since no exact wording is fixed for a column
        // that exists but cannot be added up.
        QVERIFY(!error.isEmpty());
    }

    void turnos()
    {
        // Noche goes in first but is expected second, so the list does not simply follow the order
        // of insertion. The count of 2 below relies on the base having no shifts before this
        // point.
        QVERIFY(m_base->ejecutar(u"INSERT INTO scada.turno VALUES ('Noche', '22:00', '06:00'), "
                                 "('Mañana', '06:00', '14:00')"_s));
        QString error = u"sin tocar"_s;
        const QList<Turno> lista = fuente().turnos(&error);
        QCOMPARE(error, u"sin tocar"_s);
        QCOMPARE(lista.size(), 2);
        QCOMPARE(lista.at(0).nombre, u"Mañana"_s);
        QCOMPARE(lista.at(0).inicio, QTime(6, 0));
        // The end of a night shift comes back as plain 06:00, earlier than its start. The source
        // does not adjust it.
        QCOMPARE(lista.at(1).fin, QTime(6, 0));
    }

    void turnosSinTabla()
    {
        // This base never goes through prepararPlanta, so it has no shifts' table. That counts as
        // having no shifts, with no error.
        BaseDePrueba vacia(u"sin_turnos"_s);
        REQUIERE_BASE(vacia);
        QString error = u"sin tocar"_s;
        QVERIFY(FuentePostgres(vacia.superusuario().connectionName()).turnos(&error).isEmpty());
        QCOMPARE(error, u"sin tocar"_s);
    }

    // A question whether the shifts' table is there that gets no answer is
    // no base without shifts: the caller is told, as for a failed read.
    void turnosSinRespuesta()
    {
        const QString lector = m_base->crearRol(u"lector"_s);
        QVERIFY(!lector.isEmpty());
        // The role may connect but receives nothing else here, so it depends on PUBLIC for the
        // function that is taken away below.
        QVERIFY(m_base->ejecutar(u"GRANT CONNECT ON DATABASE %1 TO %2"_s.arg(citarIdentificador(m_base->nombre()),
                                                                             citarIdentificador(lector))));
        ConexionBd datos = m_base->conexion();
        datos.usuario = lector;
        const QString nombre = u"turnos_sin_respuesta"_s;
        QString error;
        QVERIFY2(datos.abrir(nombre, &error, m_base->claveRoles()), qPrintable(error));
        const QString funcion = u"FUNCTION pg_catalog.to_regclass(text)"_s;
        // Without this function the question about the table fails by itself, which is different
        // from the answer "there is none" in turnosSinTabla.
        QVERIFY(m_base->ejecutar(u"REVOKE EXECUTE ON %1 FROM PUBLIC"_s.arg(funcion)));
        // The guard also runs when a check below returns early. The right must come back because
        // the base is shared with the slots that follow, and the connection must be closed because
        // its name stays registered otherwise.
        const auto devolver = qScopeGuard([&] {
            m_base->ejecutar(u"GRANT EXECUTE ON %1 TO PUBLIC"_s.arg(funcion));
            cerrarConexion(nombre);
        });
        error = u"sin tocar"_s;
        QVERIFY(FuentePostgres(nombre).turnos(&error).isEmpty());
        QVERIFY(error != u"sin tocar"_s && !error.trimmed().isEmpty());
    }

    void conexionCerrada()
    {
        // No connection has this name. Making the source is still allowed, and the failure appears
        // with the first read.
        FuentePostgres cerrada(u"no_existe_esta_conexion"_s);
        QString error = u"sin tocar"_s;
        QVERIFY(cerrada.turnos(&error).isEmpty());
        QCOMPARE(error, u"Sin conexión con la base."_s);
        error = u"sin tocar"_s;
        QVERIFY(cerrada.filas(u"sin_punto"_s, u"nombre"_s, &error).isEmpty());
        // For filas the wording is left open; what counts is that an empty list can be told from a
        // table without rows.
        QVERIFY(error != u"sin tocar"_s);
    }

    void columnas()
    {
        QString error;
        const QList<ColumnaTabla> lista = fuente().columnasDeTabla(u"p.medida"_s, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList vistas;
        for (const ColumnaTabla &c : lista)
            vistas.append(c.nombre + u':' + c.tipo + (c.esLlave ? u"*"_s : QString()));
        // The star marks the key column. Dates and arrays have no kind of their own and come out
        // as "otro", and bytea is treated as an image.
        QCOMPARE(vistas, (QStringList{u"id:entero*"_s, u"cantidad:flotante"_s, u"ts:fechahora"_s, u"turno:texto"_s,
                                      u"dia:otro"_s, u"foto:imagen"_s, u"etiquetas:otro"_s}));
        // PostgreSQL keeps a dropped column in its catalogue, marked as dropped, so the count of 6
        // shows that such entries are skipped. The column is gone for the slots after this one
        // too.
        QVERIFY(m_base->ejecutar(u"ALTER TABLE p.medida DROP COLUMN dia"_s));
        QCOMPARE(fuente().columnasDeTabla(u"p.medida"_s, &error).size(), 6);
        QVERIFY(fuente().columnasDeTabla(u"p.sin_llave"_s, &error).isEmpty());
        QCOMPARE(error, u"La tabla p.sin_llave no tiene llave primaria"_s);
        QVERIFY(fuente().columnasDeTabla(u"dep.vigilada"_s, &error).isEmpty());
        QCOMPARE(error, textoReglasAbrir());
    }

    void tablas()
    {
        QString error;
        FuentePostgres f = fuente();
        const QStringList lista = tablasLegibles(f, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Listed whether or not they resolve: the option lists show the refusal later.
        for (const QString &t : {u"p.a.b"_s, u"p.sin_llave"_s, u"dep.vigilada"_s, u"scada.trabajador"_s})
            QVERIFY2(lista.contains(t), qPrintable(t));
        // Views are left out, in line with resolver, which says that p.vista does not exist.
        QVERIFY(!lista.contains(u"p.vista"_s));
        // The order is that of QString's own comparison, by character code, so a list sorted under
        // a database collation could fail here.
        QVERIFY(std::is_sorted(lista.cbegin(), lista.cend()));
    }

    void tipos_data()
    {
        QTest::addColumn<QString>("typname");
        QTest::addColumn<QString>("tipo");
        QTest::addRow("bpchar") << u"bpchar"_s << u"texto"_s;
        QTest::addRow("numeric") << u"numeric"_s << u"flotante"_s;
        QTest::addRow("timestamp") << u"timestamp"_s << u"fechahora"_s;
        QTest::addRow("timetz") << u"timetz"_s << u"hora"_s;
        QTest::addRow("jsonb") << u"jsonb"_s << u"json"_s;
        // The names are the server's internal ones. A date is not taken for a "fechahora", and
        // "_int4", the server's name for an array of integers, is not taken for a number.
        QTest::addRow("date") << u"date"_s << u"otro"_s;
        QTest::addRow("mayúsculas") << u"TEXT"_s << u"otro"_s;
        QTest::addRow("arreglo") << u"_int4"_s << u"otro"_s;
    }

    void tipos()
    {
        QFETCH(QString, typname);
        QFETCH(QString, tipo);
        QCOMPARE(tipoColumna(typname), tipo);
    }

    // A department's types whose casts grant it the salaries: the filter
    // compares text forms, the sum adds numbers; as the administrator (whose
    // rights may grant) and as a captain, in the autocommit the engine's
    // owners use, the table is refused and nothing of the department runs.
    void tiposDeUnDepartamento_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("lectura");
        // Two roles by three kinds of read make six rows, each of them with a database of its own.
        for (const bool admin : {true, false}) {
            for (const QString &lectura : {u"filtro"_s, u"suma"_s, u"fila"_s}) {
                QTest::addRow("%s, %s", admin ? "administrador" : "capitán", qPrintable(lectura))
                    << admin << lectura;
            }
        }
    }

    void tiposDeUnDepartamento()
    {
        QFETCH(bool, admin);
        QFETCH(QString, lectura);
        BaseDePrueba base(u"fuente_ajena"_s);
        REQUIERE_BASE(base);
        TallerHostil taller(base);
        QString error;
        QVERIFY2(taller.preparar(&error), qPrintable(error));
        QSqlDatabase db = taller.abrirComo(admin ? taller.administrador() : taller.capitan());
        QVERIFY(db.isOpen());
        FuentePostgres fuente(db.connectionName());
        // Cleared because preparar may have used it, and the comparison below must see only what
        // the read wrote.
        error.clear();
        bool leyo = false;
        // The three reads use different columns: the filter compares color, the sum adds cantidad
        // over hora, and the single row shows color. Each has to be refused on its own path.
        if (lectura == u"filtro")
            leyo = !fuente.filas(u"taller.pieza"_s, u"id"_s, u"color"_s, u"rojo"_s, &error).isEmpty();
        else if (lectura == u"suma")
            leyo = fuente.suma(u"taller.pieza"_s, u"cantidad"_s, u"hora"_s, utc(0, 0), utc(23, 0), &error).has_value();
        else
            leyo = fuente.fila(u"taller.pieza"_s, u"color"_s, 1, &error).has_value();
        // Checked before the result: a read that ended in a refusal would still be wrong if
        // something of the department had run on the way.
        QCOMPARE(taller.huellas(), QString());
        QVERIFY(!leyo);
        // The three reads must give the same text, so the user sees one explanation whichever
        // block asked.
        QCOMPARE(error, textoTiposAbrir());
        // Nothing of the read stays open on the connection.
        QVERIFY(db.transaction());
        db.rollback();
    }

    // The option lists classify a column by its type's schema too.
    void tiposParecidos()
    {
        BaseDePrueba base(u"fuente_ajena"_s);
        REQUIERE_BASE(base);
        TallerHostil taller(base);
        QString error;
        QVERIFY2(taller.preparar(&error), qPrintable(error));
        // The plant's own look-alikes, so that the table may be read at all.
        QVERIFY(taller.crearParecidasDeLaPlanta());
        FuentePostgres fuente(base.superusuario().connectionName());
        QStringList tipos;
        for (const ColumnaTabla &c : fuente.columnasDeTabla(u"scada.parecida"_s, &error))
            tipos.append(c.nombre + u'=' + c.tipo);
        // The columns n and t come out as "otro", while id, r and s get ordinary kinds: a type's
        // name alone does not decide how the column is offered.
        QCOMPARE(tipos, (QStringList{u"id=entero"_s, u"n=otro"_s, u"t=otro"_s, u"r=flotante"_s, u"s=fechahora"_s}));
    }
};

QTEST_GUILESS_MAIN(PruebaFuentePostgres)
#include "PruebaFuentePostgres.moc"
