// The sheet of one table on a real company base: names, kinds and read-only
// rules, option lists, pages by key, every filter, the order, reloading and
// a table whose names try to take over the statements.
#include "BaseEmpresa.h"
#include "CandadoPrueba.h"
#include "MensajeServidor.h"
#include "ProxyDetenible.h"
#include "abrirYEsperar.h"
#include "hoja/ModeloHoja.h"
#include "hoja/filtrosHoja.h"
#include "guardasSql.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What the plant sets up once: tables of every sort in schema hoja, the
// plant's shifts and a time zone far from the server's, and a clock pinned
// to a known day.
const QString kTablas = uR"(
CREATE SCHEMA hoja;
GRANT USAGE ON SCHEMA hoja, pi TO PUBLIC;
GRANT SELECT ON scada.ajuste, scada.turno TO PUBLIC;
UPDATE scada.ajuste SET valor = 'Asia/Tokyo' WHERE clave = 'zona_horaria';
INSERT INTO scada.ajuste VALUES ('hora_fija', '2025-02-10 12:00');
INSERT INTO scada.turno VALUES ('Mañana', '06:00', '14:00'), ('Tarde', '14:00', '22:00'), ('Noche', '22:00', '06:00');

CREATE TABLE hoja.tipos (id int GENERATED ALWAYS AS IDENTITY PRIMARY KEY, c_text text, c_varchar varchar(5),
    c_bpchar char(3), c_int2 int2, c_int4 int4, c_int8 int8, c_float4 float4, c_float8 float8, c_numeric numeric,
    c_bool bool, c_timestamptz timestamptz, c_timestamp timestamp, c_time time, c_timetz timetz, c_bytea bytea,
    c_json json, c_jsonb jsonb, c_date date, c_uuid uuid, c_arr int[], c_gen int GENERATED ALWAYS AS (c_int4 * 2) STORED);

CREATE TABLE hoja.editable (id int PRIMARY KEY, nombre text, usuario text);
COMMENT ON COLUMN hoja.editable.usuario IS 'ulmavera:solo-ad';
INSERT INTO hoja.editable VALUES (1, 'uno', 'u1'), (2, 'dos', NULL), (3, 'tres', NULL);
CREATE TABLE hoja.sin_insert (id int PRIMARY KEY);
CREATE TABLE hoja.interna (id int PRIMARY KEY);
COMMENT ON TABLE hoja.interna IS 'ulmavera:interna';
CREATE TABLE hoja.interna_mas (id int PRIMARY KEY);
COMMENT ON TABLE hoja.interna_mas IS 'ulmavera:interna; y más';
CREATE TABLE hoja.sin_clave (id int);
CREATE SCHEMA hoja_suite;
COMMENT ON SCHEMA hoja_suite IS 'ulmavera:interna';
CREATE TABLE hoja_suite.registro (id int PRIMARY KEY);
GRANT USAGE ON SCHEMA hoja_suite, ulmavera TO PUBLIC;
GRANT SELECT, INSERT ON hoja_suite.registro, ulmavera.version TO PUBLIC;
CREATE TABLE hoja.clave_doble (a int, b int, PRIMARY KEY (a, b));
CREATE TABLE hoja."a.b" (id int PRIMARY KEY);
CREATE TABLE public.solo (id int PRIMARY KEY);
CREATE TABLE public.".punto" (id int PRIMARY KEY);
CREATE TABLE public.pi (id int PRIMARY KEY);
CREATE TABLE pi.estacion_x (id int PRIMARY KEY, v int);
CREATE VIEW hoja.vista AS SELECT id FROM hoja.editable;

CREATE TABLE hoja.mil (id int PRIMARY KEY, grupo int, v text);
INSERT INTO hoja.mil SELECT i, CASE WHEN i <= 1200 THEN 1 WHEN i <= 1700 THEN 2 ELSE 3 END, 'v' || i
    FROM generate_series(1, 2500) i;

-- Composite keys, a partitioned table and a table without a key: their
-- physical order is not their key order.
CREATE TABLE hoja.compuesta (a int, b text, v int, PRIMARY KEY (a, b));
INSERT INTO hoja.compuesta SELECT (i * 7919) % 13, lpad(((i * 104729) % 1200)::text, 4, '0'), i
    FROM generate_series(1, 1200) i;
CREATE TABLE hoja.particionada (zona int, id int, v int, PRIMARY KEY (zona, id)) PARTITION BY LIST (zona);
CREATE TABLE hoja.particionada_1 PARTITION OF hoja.particionada FOR VALUES IN (1);
CREATE TABLE hoja.particionada_2 PARTITION OF hoja.particionada FOR VALUES IN (2);
INSERT INTO hoja.particionada SELECT 1 + i % 2, i, 1 FROM generate_series(1, 1200) i;
CREATE TABLE hoja.montón (v int);
INSERT INTO hoja.montón SELECT i FROM generate_series(1, 1200) i;

CREATE TABLE hoja.medidas (id int PRIMARY KEY, n int, x float8, m numeric, b bool, t text, ts timestamptz,
    tsl timestamp, h time, j jsonb, img bytea, d date, reciente timestamptz);
INSERT INTO hoja.medidas VALUES
    (1, 1, 0.5, 1.25, true, 'Alfa', '2025-01-05 01:00+00', '2025-01-05 03:00', '08:15', '{"k": "uno"}',
     '\x89504e47', '2025-01-05', now() - interval '1 day'),
    (2, 2, 1.5, 2.50, false, 'beta 50%', '2025-01-05 13:00+00', '2025-01-05 12:00', '13:30', '{"k": "dos"}',
     NULL, '2025-01-06', now() - interval '10 days'),
    (3, 3, 2.5, 3.75, NULL, '', '2025-01-20 15:00+00', '2025-01-20 23:00', NULL, NULL, NULL, NULL, NULL),
    (4, NULL, NULL, NULL, true, NULL, NULL, NULL, '22:00', NULL, NULL, NULL, NULL),
    (5, -1, -0.5, 0, false, 'o''brien', '2025-02-03 05:00+00', '2025-02-03 08:00', '06:00', '[]', NULL,
     '2025-02-03', NULL);

CREATE TABLE hoja.orden (id int PRIMARY KEY, grupo int, nombre text);
INSERT INTO hoja.orden VALUES (1, 2, 'a'), (2, 1, 'b'), (3, 2, 'c'), (4, 1, 'd');

CREATE TABLE hoja.fotos (id int PRIMARY KEY, foto bytea);

-- Option lists: 600 values (only 500 are offered), and a table that carries a
-- department's rules (a policy, even without row security on).
CREATE TABLE hoja.ref (codigo text PRIMARY KEY);
INSERT INTO hoja.ref SELECT 'r' || lpad(i::text, 4, '0') FROM generate_series(600, 1, -1) i;
CREATE TABLE hoja.regla (id int PRIMARY KEY);
INSERT INTO hoja.regla VALUES (7), (3);
ALTER TABLE hoja.regla OWNER TO %1;
CREATE POLICY p ON hoja.regla USING (true);
CREATE TABLE hoja.usa (id int PRIMARY KEY, ref text REFERENCES hoja.ref, otro int REFERENCES hoja.regla);
-- A table its department keeps to itself with row security.
CREATE TABLE hoja.con_reglas (id int PRIMARY KEY, a int, b int, c int);
ALTER TABLE hoja.con_reglas OWNER TO %1;
ALTER TABLE hoja.con_reglas ENABLE ROW LEVEL SECURITY;

GRANT SELECT, INSERT ON ALL TABLES IN SCHEMA hoja, public, pi TO PUBLIC;
REVOKE INSERT ON hoja.sin_insert FROM PUBLIC;
)"_s;

// A schema, a table and columns named to break out of a statement. The
// schema has no full stop: "esquema.tabla" is split at the first one.
const QString kEsquemaHostil = u"es\"quema; DROP"_s;
// The name carries a double quote to end a quoted identifier, a single quote to end a string
// literal and a comment mark to swallow what follows. It also has a full stop of its own, which
// must stay in the table's name because the path is split at an earlier one.
const QString kTablaHostil = u"ta\"bla. x'; DROP TABLE hoja.victima; --"_s;
// Positions matter here: the first column becomes the integer key, index 2 holds the foreign key
// and the last one is an integer, and nombresHostiles addresses columns by these indexes. The
// question mark would pass for a bound value and %1 for a QString::arg marker if a name were ever
// treated as statement text.
const QStringList kColumnasHostiles = {u"a\"b"_s, u"c.d"_s, u"e f"_s, u"1); DELETE FROM hoja.victima; --"_s,
                                       u"g?h"_s, u"it's"_s, u"%1"_s};

// Reads RolValor, the raw value, and not the display text, and keeps the order of the rows, so the
// same list checks both which rows are shown and how they are sorted. A null cell comes out as 0.
QList<int> ids(const ModeloHoja &hoja, int columna = 0)
{
    QList<int> lista;
    for (int i = 0; i < hoja.rowCount(); ++i)
        lista.append(hoja.index(i, columna).data(ModeloHoja::RolValor).toInt());
    return lista;
}

// Gives the column's position in the sheet, which is what the filter calls expect. An unknown name
// gives -1; soloLectura relies on that to skip tables without a usuario column.
int indiceDe(const ModeloHoja &hoja, const QString &nombre)
{
    for (int i = 0; i < hoja.columnasHoja().size(); ++i) {
        if (hoja.columnasHoja().at(i).nombre == nombre)
            return i;
    }
    return -1;
}

// Both ends are included: rango(501, 2500) has 2000 numbers. An end below the start gives an empty
// list.
QList<int> rango(int desde, int hasta)
{
    QList<int> lista;
    for (int i = desde; i <= hasta; ++i)
        lista.append(i);
    return lista;
}

}  // namespace

// Every test shares one database, prepared once in initTestCase, but builds its own sheet with
// hoja(). Qt Test runs the slots in the order declared here, and what one of them leaves in a
// table is seen by those after it, so a test that changes shared rows or rights has to put back
// what later ones count on.
class PruebaModeloHoja : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void nombres_data();
    void nombres();
    void tipos();
    void soloLectura_data();
    void soloLectura();
    void opciones();
    void enVivo_data();
    void enVivo();
    void ultimos2000();
    void paginas_data();
    void paginas();
    void paginasConCambios();
    void filtros_data();
    void filtros();
    void quitarFiltro();
    void orden();
    void recargar();
    void falloDePrimeraLectura();
    void preguntaSinRespuesta_data();
    void preguntaSinRespuesta();
    void nombresHostiles();
    void celdas();
    void consultaExportar();
    void turnos();
    void aperturaSinEsperar_data();
    void aperturaSinEsperar();
    void soltarDuranteApertura();
    void lecturasRetenidas_data();
    void lecturasRetenidas();
    void filtroConEnlaceDetenido();
    void paginaRetenida();
    void paginaConEnlaceDetenido();

private:
    // Which password the sheet is given, and with it which kind of session it stands for: a
    // department's, an administrator's, or one on the local base. Exporting is expected only of
    // the administrator's, and the local one skips the checks on a table's rules.
    enum class Gancho { Departamento, Admin, Local };
    std::unique_ptr<ModeloHoja> hoja(Gancho gancho = Gancho::Departamento, const ProxyDetenible *enlace = nullptr);
    int contar(const QString &sql);

    BaseDePrueba m_base{u"modelo_hoja"_s};
    // The reader's account, filled by initTestCase. hoja() connects with it, and
    // soltarDuranteApertura counts the server's sessions under this name.
    QString m_cuenta;
};

// The order of the steps is needed: the plant's own schemas come first because kTablas alters
// them, the department's role comes before the tables it will own, and the account comes before
// the sheets that log in with it. A failure here leaves the other tests without a base to run on.
void PruebaModeloHoja::initTestCase()
{
    REQUIERE_BASE(m_base);
    BaseEmpresa empresa(m_base);
    QString error;
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    const QString depto = m_base.crearRol(u"depto"_s);
    QVERIFY(!depto.isEmpty());
    m_cuenta = empresa.crearCuenta(u"lector"_s, {u"depto_produccion"_s});
    QVERIFY(!m_cuenta.isEmpty());
    // arg puts the quoted role in both places where kTablas says %1. The modulo signs in that text
    // are followed by a space, so arg does not take them for markers; writing one tight against a
    // digit would break the script.
    QVERIFY(m_base.ejecutar(kTablas.arg(citarIdentificador(depto))));
    // As the company base makes a department: scada_owner holds its role, so
    // it can hold its tables for a reader.
    QVERIFY(m_base.ejecutar(u"GRANT %1 TO scada_owner WITH INHERIT TRUE, SET TRUE"_s.arg(citarIdentificador(depto))));

    // The hostile table: 1200 rows, a key on the first column and a foreign
    // key between two hostile names.
    const QString esquema = citarIdentificador(kEsquemaHostil);
    // Schema and table are quoted one by one and then joined, so the only full stop outside the
    // quotes is the one between them. Quoting the joined text would make a single identifier of
    // both.
    const QString tabla = esquema + u'.' + citarIdentificador(kTablaHostil);
    QStringList columnas;
    for (const QString &c : kColumnasHostiles)
        columnas.append(citarIdentificador(c) + (c == kColumnasHostiles.first() ? u" int PRIMARY KEY"_s : u" text"_s));
    // The loop gave text to every column but the first. The last one is replaced by an integer so
    // that it can take i % 3 and be filtered as a number.
    columnas.last() = citarIdentificador(kColumnasHostiles.last()) + u" int"_s;
    // victima holds a single row and is what the hostile names try to drop or empty;
    // nombresHostiles counts it at its end. The referenced table has a quote in its name and in
    // its key, so the reading of option lists is put to the test too.
    QVERIFY(m_base.ejecutar(
        u"CREATE TABLE hoja.victima (id int); INSERT INTO hoja.victima VALUES (1);"
        "CREATE SCHEMA %1; GRANT USAGE ON SCHEMA %1 TO PUBLIC;"
        "CREATE TABLE %1.\"ref'\" (\"x\"\"y\" text PRIMARY KEY); INSERT INTO %1.\"ref'\" VALUES ('uno'), ('dos');"_s.arg(
            esquema)));
    // The pieces are joined with + and not with arg, since one of the columns is itself called %1
    // and an arg over the finished text would replace it.
    QVERIFY(m_base.ejecutar(u"CREATE TABLE "_s + tabla + u" ("_s + columnas.join(u", "_s) + u", FOREIGN KEY ("_s
                            + citarIdentificador(kColumnasHostiles.at(2)) + u") REFERENCES "_s + esquema
                            + u".\"ref'\")"_s));
    // Even rows get 'uno' in the third column and odd ones null, so 600 of the 1200 carry it. The
    // last column cycles 1, 2, 0, so among those 600 each value appears 200 times and a filter
    // below 2 leaves 400. The GRANT comes last because ALL TABLES covers only the tables that
    // exist when it runs.
    QVERIFY(m_base.ejecutar(u"INSERT INTO "_s + tabla + u" SELECT i, 'c' || i, CASE WHEN i % 2 = 0 THEN 'uno' END, "
                                                      "'?' || i, 'g' || i, 'it' || i, i % 3 FROM generate_series(1, 1200) i;"
                                                      "GRANT SELECT, INSERT ON ALL TABLES IN SCHEMA "_s
                            + esquema + u" TO PUBLIC;"_s));
}

// Builds a sheet that has not opened anything yet; the caller opens it. The password callbacks
// hold a copy of the roles' password, so they do not depend on this function's variables once it
// returns. Pass a ProxyDetenible to put a link that can be stopped between the sheet and the
// server; it must outlive the sheet that uses it.
std::unique_ptr<ModeloHoja> PruebaModeloHoja::hoja(Gancho gancho, const ProxyDetenible *enlace)
{
    ConexionBd conexion = enlace ? enlace->por(m_base.conexion()) : m_base.conexion();
    // Set after choosing between the direct connection and the proxy's, so that both log in as the
    // reader's account and not as the user the base's connection came with.
    conexion.usuario = m_cuenta;
    auto h = std::make_unique<ModeloHoja>(conexion, QString());
    const QString clave = m_base.claveRoles();
    // Given to all three kinds of sheet. Only the branches below tell them apart: the local one
    // needs no further password, just the flag.
    h->contrasenaLocal = [clave] { return clave; };
    if (gancho == Gancho::Local)
        h->enLocal = true;
    else if (gancho == Gancho::Admin)
        h->contrasenaAdmin = [clave] { return clave; };
    else
        h->contrasenaDepartamento = [clave] { return clave; };
    return h;
}

// An empty error means that the opening must succeed, and only then are the schema and name
// columns compared. In the failing rows they stay empty and are not looked at.
void PruebaModeloHoja::nombres_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("esquema");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("error");
    QTest::addRow("con esquema") << u"hoja.editable"_s << u"hoja"_s << u"editable"_s << QString();
    QTest::addRow("sin punto, en public") << u"solo"_s << u"public"_s << u"solo"_s << QString();
    // A full stop in first place would leave an empty schema, so the name is not split there and
    // is looked for whole in public.
    QTest::addRow("punto al principio, entero en public") << u".punto"_s << u"public"_s << u".punto"_s << QString();
    // Only the first full stop splits: hoja.a.b is table a.b in schema hoja, not table b.
    QTest::addRow("dos puntos, se parte en el primero") << u"hoja.a.b"_s << u"hoja"_s << u"a.b"_s << QString();
    // The schema exists in lower case. Names are taken as written, without the folding that
    // unquoted SQL would apply, so another case is another table.
    QTest::addRow("otras mayúsculas") << u"HOJA.editable"_s << QString() << QString()
                                      << u"No existe la tabla HOJA.editable"_s;
    // The reader may select from the view, since GRANT ON ALL TABLES covers views as well. It is
    // turned away for not being a table, with the same words as a name that does not exist.
    QTest::addRow("una vista") << u"hoja.vista"_s << QString() << QString() << u"No existe la tabla hoja.vista"_s;
    QTest::addRow("no existe") << u"hoja.nada"_s << QString() << QString() << u"No existe la tabla hoja.nada"_s;
}

void PruebaModeloHoja::nombres()
{
    QFETCH(QString, tabla);
    QFETCH(QString, esquema);
    QFETCH(QString, nombre);
    QFETCH(QString, error);
    auto h = hoja();
    QCOMPARE(abrirYEsperar(h, tabla), error.isEmpty());
    if (error.isEmpty()) {
        QCOMPARE(h->tabla(), tabla);
        QCOMPARE(h->esquema(), esquema);
        QCOMPARE(h->nombreTabla(), nombre);
    } else {
        QCOMPARE(h->mensaje(), error);
        QVERIFY(h->mensajeEsError());
        // This was the sheet's first opening, so there is no earlier table to stay on and the name
        // remains empty.
        QVERIFY(h->tabla().isEmpty());
    }
}

void PruebaModeloHoja::tipos()
{
    auto h = hoja();
    QVERIFY2(abrirYEsperar(h, u"hoja.tipos"_s), qPrintable(h->mensaje()));
    // Compares what the sheet decides for each column: its family, which rules how cells are shown
    // and filtered, and whether it may be edited. The list follows the order of CREATE TABLE,
    // since the check goes by position.
    struct Esperado
    {
        QString nombre, tipo;
        bool editable;
    };
    // Several server types fall into one family: the three integer sizes are entero, and numeric
    // is flotante beside the two float types. Families json and otro are shown but not edited. The
    // first and last columns are plain integers and still not editable, because the server
    // generates their values.
    const QList<Esperado> esperados = {
        {u"id"_s, u"entero"_s, false},          {u"c_text"_s, u"texto"_s, true},
        {u"c_varchar"_s, u"texto"_s, true},     {u"c_bpchar"_s, u"texto"_s, true},
        {u"c_int2"_s, u"entero"_s, true},       {u"c_int4"_s, u"entero"_s, true},
        {u"c_int8"_s, u"entero"_s, true},       {u"c_float4"_s, u"flotante"_s, true},
        {u"c_float8"_s, u"flotante"_s, true},   {u"c_numeric"_s, u"flotante"_s, true},
        {u"c_bool"_s, u"sino"_s, true},         {u"c_timestamptz"_s, u"fechahora"_s, true},
        {u"c_timestamp"_s, u"fechahora"_s, true}, {u"c_time"_s, u"hora"_s, true},
        {u"c_timetz"_s, u"hora"_s, true},       {u"c_bytea"_s, u"imagen"_s, true},
        {u"c_json"_s, u"json"_s, false},        {u"c_jsonb"_s, u"json"_s, false},
        {u"c_date"_s, u"otro"_s, false},        {u"c_uuid"_s, u"otro"_s, false},
        {u"c_arr"_s, u"otro"_s, false},         {u"c_gen"_s, u"entero"_s, false},
    };
    const QList<ColumnaHoja> &columnas = h->columnasHoja();
    QCOMPARE(columnas.size(), esperados.size());
    for (int i = 0; i < esperados.size(); ++i) {
        QCOMPARE(columnas.at(i).nombre, esperados.at(i).nombre);
        QCOMPARE(columnas.at(i).tipo, esperados.at(i).tipo);
        QCOMPARE(columnas.at(i).editable, esperados.at(i).editable);
    }
    QVERIFY(columnas.at(0).pk && columnas.at(0).generada);
    QVERIFY(columnas.last().generada);
    // The type's name is matched exactly: in capitals it is not recognised and falls into otro,
    // the family for whatever is not known.
    QCOMPARE(tipoColumna(u"INT4"_s), u"otro"_s);

    // columnas() offers the same columns as maps instead of ColumnaHoja. A QVariantMap keeps its
    // keys sorted, which is why the expected list is alphabetical; generada is not among them.
    const QVariantMap primera = h->columnas().first().toMap();
    // tipoValor: what the values are shown and filtered as (a domain's base type).
    QCOMPARE(primera.keys(), (QStringList{u"editable"_s, u"nombre"_s, u"opciones"_s, u"pk"_s, u"soloAd"_s, u"tipo"_s,
                                          u"tipoValor"_s}));
}

// soloLectura speaks of the whole sheet and editables of its first column, and they can differ.
// Lacking INSERT or belonging to the Suite takes editing from the columns as well. Lacking a
// single-column key, or having a reason given from outside, closes the sheet while the columns
// keep the answer their own type gives.
void PruebaModeloHoja::soloLectura_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<bool>("soloLectura");
    QTest::addColumn<bool>("editables");
    QTest::addColumn<QString>("mensaje");
    QTest::addRow("con INSERT y clave") << u"hoja.editable"_s << QString() << false << true << QString();
    QTest::addRow("sin INSERT") << u"hoja.sin_insert"_s << QString() << true << false
                                << u"hoja.sin_insert es de solo lectura"_s;
    // The Suite's own tables: tagged themselves, or their schema, or in its
    // schema; read-only with their reason though the account may insert.
    QTest::addRow("comentario interna") << u"hoja.interna"_s << QString() << true << false
                                        << u"hoja.interna es una tabla de la propia Suite: aquí solo se lee"_s;
    QTest::addRow("esquema marcado interna")
        << u"hoja_suite.registro"_s << QString() << true << false
        << u"hoja_suite.registro es una tabla de la propia Suite: aquí solo se lee"_s;
    // The ulmavera schema counts by its name: the account is granted INSERT on this table and is
    // still refused.
    QTest::addRow("esquema de la Suite") << u"ulmavera.version"_s << QString() << true << false
                                         << u"ulmavera.version es una tabla de la propia Suite: aquí solo se lee"_s;
    // The comment has to be the mark and nothing else. With words added after it the table is
    // treated like any other.
    QTest::addRow("interna y algo más no cuenta") << u"hoja.interna_mas"_s << QString() << false << true << QString();
    QTest::addRow("sin clave") << u"hoja.sin_clave"_s << QString() << true << true
                               << u"hoja.sin_clave es de solo lectura"_s;
    // An edit needs one value to name its row, which clavePrimaria gives, so a key of two columns
    // closes the sheet just as having no key does.
    QTest::addRow("clave de dos columnas") << u"hoja.clave_doble"_s << QString() << true << true
                                           << u"hoja.clave_doble es de solo lectura"_s;
    const QString motivo = u"Esta Suite es más vieja que la base; actualiza la Suite"_s;
    // The same table as the first row, open to edits there. The reason alone closes it, and it is
    // shown word for word in place of the usual read-only text.
    QTest::addRow("con motivo") << u"hoja.editable"_s << motivo << true << true << motivo;
}

void PruebaModeloHoja::soloLectura()
{
    QFETCH(QString, tabla);
    QFETCH(QString, motivo);
    QFETCH(bool, soloLectura);
    QFETCH(bool, editables);
    QFETCH(QString, mensaje);
    auto h = hoja();
    // Given before the opening, because the message compared below is the one that the opening
    // leaves.
    h->bloqueoEscritura = motivo;
    QVERIFY2(abrirYEsperar(h, tabla), qPrintable(h->mensaje()));
    QCOMPARE(h->soloLectura(), soloLectura);
    QCOMPARE(h->mensaje(), mensaje);
    // Being read-only is a notice and not a failure: the table was opened and its rows are there.
    QVERIFY(!h->mensajeEsError());
    // The key column is editable by the rule as well: it is a plain int.
    const ColumnaHoja &primera = h->columnasHoja().first();
    QCOMPARE(primera.editable, editables);
    // Only hoja.editable has this column; for the other tables the index is -1 and the block is
    // skipped. The mark in the column's comment sets soloAd and takes editing away, though the
    // column is plain text in an editable table.
    const int usuario = indiceDe(*h, u"usuario"_s);
    if (usuario >= 0) {
        QVERIFY(h->columnasHoja().at(usuario).soloAd);
        QVERIFY(!h->columnasHoja().at(usuario).editable);
    }
    if (tabla == u"hoja.sin_clave")
        QVERIFY(!h->clavePrimaria(0).isValid());
}

void PruebaModeloHoja::opciones()
{
    auto empresa = hoja();
    QVERIFY2(abrirYEsperar(empresa, u"hoja.usa"_s), qPrintable(empresa->mensaje()));
    const QVariantList refs = empresa->columnasHoja().at(1).opciones;
    // The referenced table has 600 codes, inserted from the highest down. The list is sorted
    // before it is cut, so it runs from r0001 to r0500 and not from the first ones found in the
    // table.
    QCOMPARE(refs.size(), 500);
    QCOMPARE(refs.first().toMap(), (QVariantMap{{u"valor"_s, u"r0001"_s}, {u"texto"_s, u"r0001"_s}}));
    QCOMPARE(refs.last().toMap().value(u"valor"_s), u"r0500"_s);
    // A table with its department's rules gives no list, and no message.
    QVERIFY(empresa->columnasHoja().at(2).opciones.isEmpty());
    QVERIFY(empresa->mensaje().isEmpty());
    // The key references no other table, so it has no list to offer.
    QVERIFY(empresa->columnasHoja().at(0).opciones.isEmpty());

    // On the local base the lock and the rules are not looked at.
    auto local = hoja(Gancho::Local);
    QVERIFY2(abrirYEsperar(local, u"hoja.usa"_s), qPrintable(local->mensaje()));
    const QVariantList otros = local->columnasHoja().at(2).opciones;
    // The same column gave nothing to the department's sheet. Here both values come, sorted
    // although 7 was inserted before 3, and their text form is a string even though the key is an
    // integer.
    QCOMPARE(otros.size(), 2);
    QCOMPARE(otros.first().toMap().value(u"texto"_s), u"3"_s);
}

// Being live depends on the schema alone: a table that is itself called pi, but sits in public, is
// not live.
void PruebaModeloHoja::enVivo_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<bool>("vivo");
    QTest::addRow("esquema pi") << u"pi.estacion_x"_s << true;
    QTest::addRow("tabla pi en public") << u"pi"_s << false;
    QTest::addRow("otro esquema") << u"hoja.editable"_s << false;
}

void PruebaModeloHoja::enVivo()
{
    QFETCH(QString, tabla);
    QFETCH(bool, vivo);
    auto h = hoja();
    QVERIFY2(abrirYEsperar(h, tabla), qPrintable(h->mensaje()));
    QCOMPARE(h->enVivo(), vivo);
}

// Without filters the sheet does not page. It takes the 2000 rows with the highest keys and shows
// them in ascending order, so of 2500 rows the first 500 are left out.
void PruebaModeloHoja::ultimos2000()
{
    auto h = hoja();
    QVERIFY2(abrirYEsperar(h, u"hoja.mil"_s), qPrintable(h->mensaje()));
    QCOMPARE(h->rowCount(), 2000);
    QCOMPARE(ids(*h), rango(501, 2500));
    // The total counts the whole table and not the rows shown. It exceeds rowCount by 500 here,
    // and still hayMas must be false: the rows left out are the oldest ones, not a next page.
    QCOMPARE(h->total(), 2500);
    QVERIFY(!h->hayMas());
    QVERIFY(!h->canFetchMore({}));
    // With nothing more to come this call must change nothing; had it started a page, it would
    // have had to look past the last key, 2500.
    h->cargarMas();
    QCOMPARE(h->rowCount(), 2000);
}

// A page has 500 rows. tandas holds the running number of rows loaded after each page and not the
// size of each one: 1200 rows give 500, 1000 and 1200.
void PruebaModeloHoja::paginas_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<int>>("tandas");
    QTest::addRow("1200 en tres páginas") << u"hoja.mil"_s << u"grupo"_s << QVariantList{1, 1} << 1200
                                          << QList<int>{500, 1000, 1200};
    // Rows 1201 to 1700 are exactly one full page. A full page must not be taken as a sign that
    // more follow, so hayMas has to be false already.
    QTest::addRow("justo 500") << u"hoja.mil"_s << u"grupo"_s << QVariantList{2, 2} << 500 << QList<int>{500};
    QTest::addRow("ninguna") << u"hoja.mil"_s << u"grupo"_s << QVariantList{9, 9} << 0 << QList<int>{0};
    // The second key column takes 1200 different values because 104729 shares no factor with 1200,
    // so no pair repeats. Both multipliers scatter the keys, which is what sets physical order
    // apart from key order.
    QTest::addRow("clave compuesta") << u"hoja.compuesta"_s << u"v"_s << QVariantList{1, 5000} << 1200
                                     << QList<int>{500, 1000, 1200};
    QTest::addRow("particionada") << u"hoja.particionada"_s << u"v"_s << QVariantList{1, 1} << 1200
                                  << QList<int>{500, 1000, 1200};
    // With no key there is no column to continue from, so the pages follow the rows' physical
    // position instead.
    QTest::addRow("sin clave, por ctid") << u"hoja.montón"_s << u"v"_s << QVariantList{1, 1200} << 1200
                                         << QList<int>{500, 1000, 1200};
}

// Every matching row once, in key order, whatever the table's physical order.
void PruebaModeloHoja::paginas()
{
    QFETCH(QString, tabla);
    QFETCH(QString, columna);
    QFETCH(QVariantList, valores);
    QFETCH(int, total);
    QFETCH(QList<int>, tandas);
    auto h = hoja();
    QVERIFY2(abrirYEsperar(h, tabla), qPrintable(h->mensaje()));
    // The filter is what brings paging in: without it the sheet would read its last rows in a
    // single go.
    QVERIFY2(filtrarYEsperar(h, indiceDe(*h, columna), u"entre_num"_s, valores), qPrintable(h->mensaje()));
    QCOMPARE(h->total(), total);
    // Each turn checks the rows present and then asks for more. The last turn asks when hayMas is
    // already false, and that call has to succeed without adding rows, which the comparison after
    // the loop confirms.
    for (int i = 0; i < tandas.size(); ++i) {
        QCOMPARE(h->cargados(), tandas.at(i));
        QCOMPARE(h->hayMas(), i + 1 < tandas.size());
        QCOMPARE(h->canFetchMore({}), h->hayMas());
        QVERIFY2(cargarMasYEsperar(h), qPrintable(h->mensaje()));
    }
    QCOMPARE(h->cargados(), tandas.last());

    QSqlQuery q(m_base.superusuario());
    // Only whether this list is empty is used further on: it separates the tables with a key,
    // whose order can be checked, from the one without.
    const QList<int> clave = [&] {
        QList<int> indices;
        for (int i = 0; i < h->columnasHoja().size(); ++i) {
            if (h->columnasHoja().at(i).pk)
                indices.append(i);
        }
        return indices;
    }();
    // Each row becomes one string of all its values, so a row with the right key but another row's
    // data is noticed as well.
    QStringList vistas;
    for (int fila = 0; fila < h->rowCount(); ++fila) {
        QStringList partes;
        for (int i = 0; i < h->columnCount(); ++i)
            partes.append(h->index(fila, i).data(ModeloHoja::RolValor).toString());
        vistas.append(partes.join(u'|'));
    }
    QStringList esperadas;
    // The numbers are positions in the select list: the first two columns are the key in the
    // composite and partitioned tables. hoja.mil has its key in the first column alone and is told
    // apart in the statement below.
    const QString orden = clave.isEmpty() ? u"v"_s : u"1, 2"_s;
    // The expected rows are read straight from the table by the superuser with SELECT *, which
    // gives the columns in the sheet's order, so both sides can be compared as text.
    QVERIFY(q.exec(u"SELECT * FROM "_s + tabla + u" WHERE "_s + columna + u" BETWEEN "_s + valores.at(0).toString()
                   + u" AND "_s + valores.at(1).toString() + u" ORDER BY "_s + (tabla == u"hoja.mil" ? u"1"_s : orden)));
    while (q.next()) {
        QStringList partes;
        for (int i = 0; i < h->columnCount(); ++i)
            partes.append(q.value(i).toString());
        esperadas.append(partes.join(u'|'));
    }
    if (clave.isEmpty()) {
        // Without a key the order is the physical one: only the set is fixed.
        vistas.sort();
        esperadas.sort();
    }
    QCOMPARE(vistas, esperadas);
}

// Rows updated between two pages move in the table's heap; paging by key
// neither repeats them nor skips the rows that follow.
void PruebaModeloHoja::paginasConCambios()
{
    auto h = hoja();
    QVERIFY2(abrirYEsperar(h, u"hoja.compuesta"_s), qPrintable(h->mensaje()));
    // Every v is at least 1, so the filter lets all 1200 rows through; it is there only to make
    // the sheet read by pages.
    QVERIFY(filtrarYEsperar(h, 2, u"mayor"_s, {0}));
    QCOMPARE(h->cargados(), 500);
    // Setting v to itself changes no value but writes a new version of each row in another place.
    // The first 100 keys were already read in page one and the last 100 are still to come, so a
    // position in the heap would repeat some and could miss others.
    QVERIFY(m_base.ejecutar(u"UPDATE hoja.compuesta SET v = v WHERE (a, b) IN "
                            "(SELECT a, b FROM hoja.compuesta ORDER BY a, b LIMIT 100);"
                            "UPDATE hoja.compuesta SET v = v WHERE (a, b) IN "
                            "(SELECT a, b FROM hoja.compuesta ORDER BY a DESC, b DESC LIMIT 100)"_s));
    QVERIFY2(cargarMasYEsperar(h), qPrintable(h->mensaje()));
    QVERIFY2(cargarMasYEsperar(h), qPrintable(h->mensaje()));
    QCOMPARE(h->cargados(), 1200);
    QSet<QString> vistas;
    for (int fila = 0; fila < h->rowCount(); ++fila)
        vistas.insert(h->index(fila, 0).data().toString() + u'|' + h->index(fila, 1).data().toString());
    // The row count alone could hide one row repeated and another missing. 1200 different keys
    // among 1200 rows leaves room for neither.
    QCOMPARE(vistas.size(), 1200);
}

// Expected rows are ids of hoja.medidas, in key order. In that table n is 1, 2, 3, null and -1 for
// ids 1 to 5, and the rest of the columns leave some nulls so that each filter also shows what it
// does with them.
void PruebaModeloHoja::filtros_data()
{
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<QList<int>>("filas");
    QTest::addColumn<QString>("error");
    const QString sinError;
    // The tag goes through "%s" because addRow takes a printf format. A row made here expects the
    // filter to be accepted; the helper after it makes those that expect a refusal with its text.
    auto fila = [&](const char *tag, const QString &c, const QString &t, const QVariantList &v, const QList<int> &f) {
        QTest::addRow("%s", tag) << c << t << v << f << sinError;
    };
    auto rechazo = [](const char *tag, const QString &c, const QString &t, const QVariantList &v, const QString &e) {
        QTest::addRow("%s", tag) << c << t << v << QList<int>() << e;
    };
    fila("entero mayor", u"n"_s, u"mayor"_s, {2}, {3});
    fila("entero mayor en texto", u"n"_s, u"mayor"_s, {u"2"_s}, {3});
    fila("entero mayor con 2.0", u"n"_s, u"mayor"_s, {2.0}, {3});
    // The bound stays 1.5 although the column is an integer. Cut down to 1 it would lose row 1,
    // whose n is 1; row 5 passes with -1, and row 4, being null, matches no comparison.
    fila("entero menor 1.5 no redondea", u"n"_s, u"menor"_s, {1.5}, {1, 5});
    fila("entero menor 1.5 en texto", u"n"_s, u"menor"_s, {u"1.5"_s}, {1, 5});
    // 9.0e18 is just within the range of bigint and 1.0e30 of the next row is far beyond it. Both
    // are valid questions that no row answers, so the result is an empty sheet and not a
    // conversion error from the server.
    fila("entero mayor que cabe en bigint", u"n"_s, u"mayor"_s, {9.0e18}, {});
    fila("entero mayor fuera de bigint", u"n"_s, u"mayor"_s, {1.0e30}, {});
    fila("entero entre", u"n"_s, u"entre_num"_s, {1, 2}, {1, 2});
    fila("entero vacío", u"n"_s, u"vacio"_s, {}, {4});
    fila("flotante menor", u"x"_s, u"menor"_s, {1.5}, {1, 5});
    // Both ends count: 0.5 and 1.5 are the exact values of rows 1 and 2.
    fila("flotante entre", u"x"_s, u"entre_num"_s, {0.5, 1.5}, {1, 2});
    fila("numeric mayor", u"m"_s, u"mayor"_s, {2.5}, {3});
    fila("sí", u"b"_s, u"si"_s, {}, {1, 4});
    fila("no", u"b"_s, u"no"_s, {}, {2, 5});
    fila("sí o no vacío", u"b"_s, u"vacio"_s, {}, {3});
    fila("texto contiene sin mayúsculas", u"t"_s, u"contiene"_s, {u"ALFA"_s}, {1});
    fila("texto contiene por ciento", u"t"_s, u"contiene"_s, {u"50%"_s}, {2});
    fila("texto contiene comilla", u"t"_s, u"contiene"_s, {u"o'b"_s}, {5});
    fila("texto igual", u"t"_s, u"igual"_s, {u"Alfa"_s}, {1});
    // For text, empty means either null or a string without characters: row 3 holds '' and row 4 a
    // null. Elsewhere only nulls count.
    fila("texto vacío o nulo", u"t"_s, u"vacio"_s, {}, {3, 4});
    fila("hora contiene", u"h"_s, u"contiene"_s, {u"08:"_s}, {1});
    fila("json contiene", u"j"_s, u"contiene"_s, {u"dos"_s}, {2});
    fila("otro igual", u"d"_s, u"igual"_s, {u"2025-01-06"_s}, {2});
    fila("otro vacío", u"d"_s, u"vacio"_s, {}, {3, 4});
    // tsl has no zone, so its hours are taken as stored: 03, 12, 23, null and 08. Between 8 and 13
    // fall rows 2 and 5.
    fila("hora del día sin zona", u"tsl"_s, u"hora"_s, {8, 13}, {2, 5});
    // A start later than the end means a stretch over midnight: 23:00 is after 22 and 03:00 is
    // before 6, so rows 3 and 1 pass.
    fila("hora del día pasando medianoche", u"tsl"_s, u"hora"_s, {22, 6}, {1, 3});
    // The plant's zone is Tokyo, nine hours ahead of UTC. Row 1, stored as 01:00 UTC, is 10:00
    // there and is the only one between 9 and 11; read in UTC no row would match.
    fila("hora del día en la zona de la planta", u"ts"_s, u"hora"_s, {9, 11}, {1});
    // Noche goes from 22:00 to 06:00 in the plant's time. Row 2 is 13:00 UTC, or 22:00 in Tokyo,
    // exactly the start; row 3 is 15:00 UTC, already midnight of the next day.
    fila("turno", u"ts"_s, u"turno"_s, {u"Noche"_s}, {2, 3});
    fila("turno y día", u"ts"_s, u"turno_dia"_s, {u"Noche"_s, u"2025-01-05"_s}, {2});
    // The same day at both ends covers that whole day in the plant's zone: rows 1 and 2 are at
    // 10:00 and 22:00 of 5 January in Tokyo.
    fila("entre fechas", u"ts"_s, u"entre"_s, {u"2025-01-05"_s, u"2025-01-05"_s}, {1, 2});
    // The clock is pinned to 10 February 2025, and the last month is the calendar month before it.
    // January's three rows pass, and row 5, only a week old, does not; a count of 30 days back
    // would give the opposite for some of them.
    fila("último mes", u"ts"_s, u"ultimo_mes"_s, {}, {1, 2, 3});
    // These values were written as now() less 1 and less 10 days, so the three days have to be
    // counted from the real time. Counted from the pinned day, both rows would fall on the same
    // side.
    fila("últimos días", u"reciente"_s, u"ultimos_dias"_s, {3}, {1});
    rechazo("hora con un valor", u"tsl"_s, u"hora"_s, {8}, u"Faltan datos para el filtro de tsl"_s);
    rechazo("hora sin números", u"tsl"_s, u"hora"_s, {u"x"_s, u"y"_s},
            u"tsl: Escribe un número entero, solo con cifras del 0 al 9."_s);
    // The number of values must be exact: an extra one is refused with the same words as a missing
    // one, and not ignored.
    rechazo("turno con dos valores", u"ts"_s, u"turno"_s, {u"a"_s, u"b"_s}, u"Faltan datos para el filtro de ts"_s);
    rechazo("mayor sin valor", u"n"_s, u"mayor"_s, {}, u"Faltan datos para el filtro de n"_s);
    rechazo("mayor que no es número", u"n"_s, u"mayor"_s, {u"abc"_s},
            u"n: Escribe un número solo con cifras del 0 al 9 y, si lleva decimales, una coma o un punto."_s);
    // Typed numbers are read as the column's cells read them: a point is the
    // decimal point, and a comma before three digits is a thousand to some and
    // a decimal to others.
    fila("flotante entre con coma decimal", u"x"_s, u"entre_num"_s, {u"0,5"_s, u"1,5"_s}, {1, 2});
    // Read as 1, this leaves 1.25, 2.50 and 3.75. Read as a thousand it would leave nothing, so
    // the rows show which reading was taken.
    fila("numeric mayor que 1.000", u"m"_s, u"mayor"_s, {u"1.000"_s}, {1, 2, 3});
    fila("numeric mayor que 2.125", u"m"_s, u"mayor"_s, {u"2.125"_s}, {2, 3});
    fila("flotante menor que 1.5e0", u"x"_s, u"menor"_s, {u"1.5e0"_s}, {1, 5});
    // Refused instead of guessed: the text offers both ways of writing it. A comma before one
    // digit, as in 0,5, has only one reading and is accepted above.
    rechazo("entero mayor que 1,000", u"n"_s, u"mayor"_s, {u"1,000"_s},
            u"n: «1,000» puede leerse como 1000 o como 1.000: escribe 1000 sin la coma, o 1.000 con punto decimal."_s);
    rechazo("entre con miles separados", u"x"_s, u"entre_num"_s, {u"0"_s, u"1 000"_s},
            u"x: Escribe el número sin separadores de miles: 1000"_s);
    // An hour is a whole number, so the decimal reading is not offered here and the text only asks
    // for the digits without the separator.
    rechazo("hora con miles", u"tsl"_s, u"hora"_s, {u"0"_s, u"1,000"_s},
            u"tsl: Escribe el número sin separadores de miles: 1000"_s);
    // An empty number field gives 0.
    fila("mayor que nada escrito", u"n"_s, u"mayor"_s, {u""_s}, {1, 2, 3});
    // Row 5 has exactly 0 in m and stays out, which shows that the empty field became 0 and that
    // the comparison is strict.
    fila("numeric mayor que nada escrito", u"m"_s, u"mayor"_s, {u""_s}, {1, 2, 3});
    fila("entre nada escrito y 2", u"x"_s, u"entre_num"_s, {u""_s, u"2"_s}, {1, 2});
    fila("hora desde nada escrito", u"tsl"_s, u"hora"_s, {u""_s, u"9"_s}, {1, 5});
    // Zero days back from now leaves out even the row of yesterday, so the filter is accepted and
    // shows nothing.
    fila("últimos días sin escribir", u"reciente"_s, u"ultimos_dias"_s, {u""_s}, {});
    // A fraction of a day is not rounded; it is answered as if the value were missing.
    rechazo("últimos días fraccionarios", u"reciente"_s, u"ultimos_dias"_s, {1.5},
            u"Faltan datos para el filtro de reciente"_s);
    rechazo("contiene en imagen", u"img"_s, u"contiene"_s, {u"x"_s}, u"La columna img no se puede filtrar así"_s);
    // Images take no filter, not even the one for empty cells that the other families accept.
    rechazo("vacío en imagen", u"img"_s, u"vacio"_s, {}, u"La columna img no se puede filtrar así"_s);
    rechazo("contiene en sí o no", u"b"_s, u"contiene"_s, {u"x"_s}, u"La columna b no se puede filtrar así"_s);
    rechazo("mayor en texto", u"t"_s, u"mayor"_s, {1}, u"La columna t no se puede filtrar así"_s);
    rechazo("tipo desconocido", u"n"_s, u"parecido"_s, {1}, u"La columna n no se puede filtrar así"_s);
    // filtros() turns this name into an index past the last column, since no column is called so.
    rechazo("columna fuera", u"fuera"_s, u"vacio"_s, {}, u"Esa columna no existe"_s);
}

void PruebaModeloHoja::filtros()
{
    QFETCH(QString, columna);
    QFETCH(QString, tipo);
    QFETCH(QVariantList, valores);
    QFETCH(QList<int>, filas);
    QFETCH(QString, error);
    auto h = hoja();
    QVERIFY2(abrirYEsperar(h, u"hoja.medidas"_s), qPrintable(h->mensaje()));
    // indiceDe would give -1 for the made-up name; 99 tries the other side, beyond the 13 columns
    // of the table.
    const int indice = columna == u"fuera" ? 99 : indiceDe(*h, columna);
    // Watched only from here on, after the opening has published the table, so that the refusals
    // below can demand no signal at all.
    QSignalSpy tabla(h.get(), &ModeloHoja::tablaChanged);
    const bool bien = filtrarYEsperar(h, indice, tipo, valores);
    if (error.isEmpty()) {
        QVERIFY2(bien, qPrintable(h->mensaje()));
        QCOMPARE(ids(*h), filas);
        QCOMPARE(h->total(), filas.size());
        // Filters are kept under the column's index written as text, and each entry is a map that
        // holds the kind of filter under tipo.
        QCOMPARE(h->filtros().value(QString::number(indice)).toMap().value(u"tipo"_s), tipo);
        QVERIFY(h->mensaje().isEmpty());
    } else {
        QVERIFY(!bien);
        QCOMPARE(h->mensaje(), error);
        QVERIFY(h->mensajeEsError());
        QVERIFY(h->filtros().isEmpty());
        // A refused filter leaves the five rows, and no filter is recorded, so a later reload does
        // not trip over it.
        QCOMPARE(ids(*h), rango(1, 5));
        QCOMPARE(tabla.size(), 0);
    }
}

void PruebaModeloHoja::quitarFiltro()
{
    auto h = hoja();
    QVERIFY(abrirYEsperar(h, u"hoja.medidas"_s));
    QSignalSpy tabla(h.get(), &ModeloHoja::tablaChanged);
    QSignalSpy mensaje(h.get(), &ModeloHoja::mensajeChanged);
    // No column has a filter yet: there is nothing to remove, and the call must say so by its
    // result alone, without starting a read or raising a signal.
    QVERIFY(!h->quitarFiltro(1));
    QCOMPARE(tabla.size() + mensaje.size(), 0);
    QVERIFY(filtrarYEsperar(h, 1, u"mayor"_s, {2}));
    QVERIFY(filtrarYEsperar(h, 5, u"contiene"_s, {u"alfa"_s}));
    // Filters on different columns must all hold. n above 2 leaves row 3 and "alfa" leaves row 1,
    // so together they leave none.
    QCOMPARE(ids(*h), QList<int>());
    QVERIFY(quitarFiltroYEsperar(h, 5));
    // Removing one filter reads again with those that remain, and row 3 comes back.
    QCOMPARE(ids(*h), QList<int>{3});
    QCOMPARE(h->filtros().keys(), QStringList{u"1"_s});
    // Opening the same table again keeps the filter; another table drops it.
    QVERIFY(abrirYEsperar(h, u"hoja.medidas"_s));
    QCOMPARE(ids(*h), QList<int>{3});
    QVERIFY(abrirYEsperar(h, u"hoja.editable"_s));
    QVERIFY(h->filtros().isEmpty());
}

void PruebaModeloHoja::orden()
{
    auto h = hoja();
    QVERIFY(abrirYEsperar(h, u"hoja.orden"_s));
    QCOMPARE(ids(*h), (QList<int>{1, 2, 3, 4}));
    // Sorts the rows already loaded, so the result is there when the call returns, with no read to
    // wait for. Groups are 2, 1, 2, 1 for ids 1 to 4; within a group the rows stay in key order,
    // which gives 2, 4, 1, 3.
    h->ordenarPor(1);
    QCOMPARE(ids(*h), (QList<int>{2, 4, 1, 3}));
    // Sorting by the same column again does not turn the order round.
    h->ordenarPor(1);
    QCOMPARE(ids(*h), (QList<int>{2, 4, 1, 3}));
    h->ordenarPor(2);
    QCOMPARE(ids(*h), (QList<int>{1, 2, 3, 4}));
    h->ordenarPor(1);
    QCOMPARE(ids(*h), (QList<int>{2, 4, 1, 3}));
    // There are only three columns; an index outside them leaves the rows and the remembered
    // column as they were, as the reload below confirms.
    h->ordenarPor(7);
    QCOMPARE(ids(*h), (QList<int>{2, 4, 1, 3}));
    // The remembered column is applied again by a reload.
    QVERIFY(recargarYEsperar(h));
    QCOMPARE(ids(*h), (QList<int>{2, 4, 1, 3}));

    // With rows still to read the order is refused.
    auto mil = hoja();
    QVERIFY(abrirYEsperar(mil, u"hoja.mil"_s));
    QVERIFY(filtrarYEsperar(mil, 1, u"entre_num"_s, {1, 1}));
    mil->ordenarPor(2);
    QCOMPARE(mil->mensaje(), u"Para ordenar, carga todos los renglones o expórtalos"_s);
    QVERIFY(mil->mensajeEsError());
    // Sorting 500 of 1200 rows would pass a partial order off as the table's, so the refusal also
    // leaves the rows in key order.
    QCOMPARE(ids(*mil), rango(1, 500));
}

void PruebaModeloHoja::recargar()
{
    // v is 1 for odd ids, so of the 600 rows the filter below leaves 300, and the last key it
    // shows is 599.
    QVERIFY(m_base.ejecutar(u"INSERT INTO pi.estacion_x SELECT i, i % 2 FROM generate_series(1, 600) i"_s));
    auto h = hoja();
    // No table has been opened, so there is nothing to read and the call answers false without
    // starting.
    QVERIFY(!h->recargar());
    QVERIFY(abrirYEsperar(h, u"pi.estacion_x"_s));
    QVERIFY(h->enVivo());
    QCOMPARE(h->total(), 600);
    QVERIFY(filtrarYEsperar(h, 1, u"mayor"_s, {0}));
    QCOMPARE(h->cargados(), 300);
    QVERIFY(!h->hayMas());

    // A filtered sheet keeps its rows and gains only those after its last key.
    QVERIFY(m_base.ejecutar(u"UPDATE pi.estacion_x SET v = 1 WHERE id = 2;"
                            "INSERT INTO pi.estacion_x VALUES (601, 1), (602, 0), (603, 1)"_s));
    QVERIFY(recargarYEsperar(h));
    // Of the four changes, 601 and 603 match and lie past key 599, so they are added. Row 2 now
    // matches as well, but its key is behind the last one shown and it is not fetched; 602 does
    // not match.
    QCOMPARE(h->cargados(), 302);
    // The count is made over the whole table and so includes row 2. That is 303 against 302
    // loaded, and this difference is why hayMas turns true although no row follows the last one.
    QCOMPARE(h->total(), 303);
    QCOMPARE(h->index(300, 0).data(ModeloHoja::RolValor).toInt(), 601);
    QCOMPARE(h->index(301, 0).data(ModeloHoja::RolValor).toInt(), 603);
    QVERIFY(h->hayMas());

    // Without filters the sheet is read again whole.
    QVERIFY(quitarFiltroYEsperar(h, 1));
    QCOMPARE(h->cargados(), 603);
    QVERIFY(m_base.ejecutar(u"DELETE FROM pi.estacion_x WHERE id <= 10"_s));
    QVERIFY(recargarYEsperar(h));
    // Read whole, the sheet also loses the ten deleted rows. Adding only what follows the last key
    // would have kept them on show.
    QCOMPARE(h->cargados(), 593);
    QCOMPARE(h->total(), 593);
}

// A question the read asks besides its rows gets no answer: whether the
// plant keeps its settings (to_regclass taken from everyone but the
// superuser, on a sheet of the local base), or how many rows a filter matches (the table's reading right
// taken, its writing right kept, so that it is still held). The read fails
// with why, in the Suite's words, and the sheet keeps what it showed; it was
// read on as a plant without settings, and a count that failed as no more
// rows.
void PruebaModeloHoja::preguntaSinRespuesta_data()
{
    QTest::addColumn<QString>("accion");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("quitar");
    QTest::addColumn<QString>("devolver");
    // A sheet of the local base reads its own table without looking its
    // name up in the catalogue: to_regclass, taken from everyone but the
    // superuser, fails the settings' question alone.
    const QString regclass = u"FUNCTION pg_catalog.to_regclass(text)"_s;
    // The function is quoted with its argument type, as GRANT and REVOKE need to name it. The
    // right is taken from PUBLIC, which the reader's account depends on and a superuser does not.
    const QString quitarRegclass = u"REVOKE EXECUTE ON %1 FROM PUBLIC"_s.arg(regclass);
    const QString devolverRegclass = u"GRANT EXECUTE ON %1 TO PUBLIC"_s.arg(regclass);
    QTest::addRow("ajustes al abrir") << u"abrir"_s << u"hoja.medidas"_s << quitarRegclass << devolverRegclass;
    // A filter between dates needs the plant's zone to know where a day begins, so it asks for the
    // settings again and meets the missing right.
    QTest::addRow("ajustes al filtrar por fecha")
        << u"filtrar"_s << u"hoja.medidas"_s << quitarRegclass << devolverRegclass;
    QTest::addRow("conteo al recargar") << u"recargar"_s << u"hoja.conteo"_s
                                        << u"REVOKE SELECT ON hoja.conteo FROM PUBLIC"_s
                                        << u"GRANT SELECT ON hoja.conteo TO PUBLIC"_s;
}

// Each row prepares a sheet that works, notes what it shows, takes away one right and starts the
// read. Then it checks that everything noted is still there.
void PruebaModeloHoja::preguntaSinRespuesta()
{
    QFETCH(QString, accion);
    QFETCH(QString, tabla);
    QFETCH(QString, quitar);
    QFETCH(QString, devolver);
    // Made only if missing and then emptied and filled again, so every data row starts from the
    // same 1200 rows, whether it runs alone or after another.
    QVERIFY(m_base.ejecutar(u"CREATE TABLE IF NOT EXISTS hoja.conteo (id int PRIMARY KEY, grupo int); "
                            "TRUNCATE hoja.conteo; "
                            "INSERT INTO hoja.conteo SELECT i, 1 FROM generate_series(1, 1200) i; "
                            "GRANT SELECT, INSERT ON hoja.conteo TO PUBLIC"_s));
    // No model tester: it would ask for the next rows, which are what the
    // count says are still to come.
    auto h = hoja(accion == u"recargar" ? Gancho::Departamento : Gancho::Local);
    // When opening is what fails, the sheet first needs another table on show, to prove that it
    // stays there.
    QVERIFY2(abrirYEsperar(h, accion == u"abrir" ? u"hoja.editable"_s : tabla), qPrintable(h->mensaje()));
    if (accion == u"recargar") {
        QVERIFY2(filtrarYEsperar(h, 1, u"entre_num"_s, {1, 1}), qPrintable(h->mensaje()));
        QCOMPARE(h->cargados(), 500);
        QCOMPARE(h->total(), 1200);
        QVERIFY(h->hayMas());
    }
    const QString antes = h->tabla();
    const QList<int> filas = ids(*h);
    const QVariantMap filtros = h->filtros();
    const int total = h->total();

    QVERIFY(m_base.ejecutar(quitar));
    // QVERIFY and QCOMPARE leave the function when they fail, so the right is given back by a
    // guard and not by a last line. Without it every later test on this base would meet the same
    // missing right.
    const auto volver = qScopeGuard([&] { m_base.ejecutar(devolver); });
    // Created before the read starts, so that its ending cannot slip by unnoticed.
    QSignalSpy fin(h.get(), &ModeloHoja::lecturaTerminada);
    const bool empezada = accion == u"abrir"    ? h->abrir(tabla)
                          : accion == u"filtrar" ? h->fijarFiltro(indiceDe(*h, u"ts"_s), u"entre"_s,
                                                                  {u"2025-01-05"_s, u"2025-01-05"_s})
                                                 : h->recargar();
    // The call answers true because the read was started. Its failure comes later, through
    // lecturaTerminada and the message.
    QVERIFY2(empezada, qPrintable(h->mensaje()));
    QVERIFY(!esperarLectura(fin));
    QCOMPARE(h->mensaje(), u"Tu cuenta ya no puede leer esta tabla"_s);
    QVERIFY(h->mensajeEsError());
    QCOMPARE(h->tabla(), antes);
    QCOMPARE(ids(*h), filas);
    QCOMPARE(h->filtros(), filtros);
    QCOMPARE(h->total(), total);
    // Only the filtered sheet had rows still to come, 500 of 1200, and it must go on saying so
    // after the count failed.
    QCOMPARE(h->hayMas(), accion == u"recargar");
}

// A table whose rows cannot be read leaves the sheet on the table it had:
// never the new columns over the old rows.
void PruebaModeloHoja::falloDePrimeraLectura()
{
    auto h = hoja();
    // Watches the model's signals and indexes all through the test and reports as a test failure
    // whatever breaks the rules of QAbstractItemModel.
    QAbstractItemModelTester probador(h.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(abrirYEsperar(h, u"hoja.editable"_s));
    QCOMPARE(h->columnCount(), 3);
    // Made after the first opening, so it counts only resets caused by the failed one, and there
    // must be none. The refused table has four columns against the three on show.
    QSignalSpy reinicio(h.get(), &QAbstractItemModel::modelReset);
    QVERIFY(!abrirYEsperar(h, u"hoja.con_reglas"_s));
    QCOMPARE(h->mensaje(), textoReglasAbrir());
    QVERIFY(h->mensajeEsError());
    QCOMPARE(reinicio.size(), 0);
    QCOMPARE(h->tabla(), u"hoja.editable"_s);
    QCOMPARE(h->columnCount(), 3);
    QCOMPARE(h->rowCount(), 3);
    // Some usuario cells are null, and they must still give a valid value: an invalid one is
    // reserved for places outside the sheet, as the last two checks show.
    for (int fila = 0; fila < h->rowCount(); ++fila) {
        for (int c = 0; c < h->columnCount(); ++c)
            QVERIFY(h->index(fila, c).data(ModeloHoja::RolValor).isValid());
    }
    QCOMPARE(h->index(0, 1).data().toString(), u"uno"_s);

    // Out of range never reaches a row.
    QVERIFY(!h->data(h->index(3, 0)).isValid());
    QVERIFY(!h->data(h->index(0, 3)).isValid());
}

void PruebaModeloHoja::nombresHostiles()
{
    // No QAbstractItemModelTester here: it reads the next page on every reset
    // and the pages are what this test counts.
    auto h = hoja(Gancho::Admin);
    // Joined without quotes, as a table's path reaches the sheet. Splitting and quoting it is the
    // sheet's work.
    const QString tabla = kEsquemaHostil + u'.' + kTablaHostil;
    QVERIFY2(abrirYEsperar(h, tabla), qPrintable(h->mensaje()));
    QCOMPARE(h->esquema(), kEsquemaHostil);
    QCOMPARE(h->nombreTabla(), kTablaHostil);
    QStringList nombres;
    for (const ColumnaHoja &c : h->columnasHoja())
        nombres.append(c.nombre);
    QCOMPARE(nombres, kColumnasHostiles);
    QCOMPARE(h->rowCount(), 1200);
    // The value starts with a question mark, so it also shows that cell text goes through
    // untouched, whatever it looks like.
    QCOMPARE(h->index(0, 3).data().toString(), u"?1"_s);
    QCOMPARE(h->index(0, 5).data().toString(), u"it1"_s);
    QVERIFY(!h->soloLectura());
    const QVariantList opciones = h->columnasHoja().at(2).opciones;
    QCOMPARE(opciones.size(), 2);
    // Sorted: uno was inserted first and dos still heads the list.
    QCOMPARE(opciones.first().toMap().value(u"valor"_s), u"dos"_s);

    // Filters and pages over those names.
    QVERIFY2(filtrarYEsperar(h, 2, u"contiene"_s, {u"uno"_s}), qPrintable(h->mensaje()));
    // Added to the filter on the other column: of the 600 even rows, those with 0 or 1 in the last
    // column are 400.
    QVERIFY2(filtrarYEsperar(h, 6, u"menor"_s, {2}), qPrintable(h->mensaje()));
    QCOMPARE(h->total(), 400);
    QCOMPARE(h->cargados(), 400);
    QVERIFY(quitarFiltroYEsperar(h, 6));
    QCOMPARE(h->total(), 600);
    QCOMPARE(h->cargados(), 500);
    QVERIFY2(cargarMasYEsperar(h), qPrintable(h->mensaje()));
    QCOMPARE(h->cargados(), 600);
    // The second page ends on the highest even id, so the paging by a key with a quote in its name
    // went through to the end.
    QCOMPARE(h->index(599, 0).data(ModeloHoja::RolValor).toInt(), 1200);
    QVERIFY(recargarYEsperar(h));
    // A filtered sheet only looks for rows after its last key, and there are none past 1200, so
    // the number stays.
    QCOMPARE(h->cargados(), 600);

    const std::optional<ConsultaExportar> consulta = h->consultaExportar();
    QVERIFY(consulta);
    QSqlQuery q(m_base.superusuario());
    // The export's count is run outside the sheet, binding its values in the order they come, to
    // prove that statement and values match each other and give the 600 the sheet shows.
    QVERIFY(q.prepare(consulta->sqlConteo));
    for (const QVariant &v : consulta->valores)
        q.addBindValue(v);
    QVERIFY2(q.exec() && q.next(), qPrintable(q.lastQuery()));
    QCOMPARE(q.value(0).toInt(), 600);

    QVERIFY(q.exec(u"SELECT count(*) FROM hoja.victima"_s) && q.next());
    // The row is still there, so none of the statements hidden in the names was run. Had the table
    // been dropped, the query before this line would already have failed.
    QCOMPARE(q.value(0).toInt(), 1);
}

void PruebaModeloHoja::celdas()
{
    // A real PNG, made in memory, so that the bytes stored can be compared with those the cell
    // gives back.
    QImage imagen(4, 3, QImage::Format_RGB32);
    imagen.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(imagen.save(&buffer, "PNG"));
    QSqlQuery q(m_base.superusuario());
    QVERIFY(q.prepare(u"INSERT INTO hoja.fotos VALUES (1, ?), (2, NULL)"_s));
    q.addBindValue(png);
    QVERIFY(q.exec());

    auto h = hoja();
    QVERIFY(abrirYEsperar(h, u"hoja.fotos"_s));
    // An image cell gives its bytes as a data URL, which an image element can load without a file.
    QCOMPARE(h->index(0, 1).data(ModeloHoja::RolImagen).toString(),
             u"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64()));
    const QVariant vacia = h->index(1, 1).data(ModeloHoja::RolImagen);
    // A null image is a valid, empty string and not an invalid value, so whoever reads the role
    // gets text in both cases.
    QVERIFY(vacia.isValid());
    QCOMPARE(vacia.toString(), QString());
    QCOMPARE(h->index(0, 1).data().toString(), u"(imagen)"_s);
    QCOMPARE(h->index(0, 0).data(ModeloHoja::RolPendiente).toBool(), false);
    QCOMPARE(h->index(0, 0).data(ModeloHoja::RolError).toBool(), false);
    // This number is not one of the model's roles, and an unknown role must give nothing instead
    // of some default text.
    QVERIFY(!h->index(0, 0).data(Qt::EditRole + 100).isValid());

    // Row numbers start at 1 and come as integers, not as text.
    QCOMPARE(h->headerData(0, Qt::Vertical).typeId(), int(QMetaType::Int));
    QCOMPARE(h->headerData(0, Qt::Vertical).toInt(), 1);
    QCOMPARE(h->headerData(1, Qt::Horizontal).toString(), u"foto"_s);
    QVERIFY(!h->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    // The table has two columns, so section 2 is already outside.
    QVERIFY(!h->headerData(2, Qt::Horizontal).isValid());
    QCOMPARE(h->roleNames().size(), 6);
    // The role's number is checked as a literal: it is Qt::UserRole plus 4, and inserting a role
    // before it would shift it and fail here.
    QCOMPARE(h->roleNames().value(260), QByteArray("conError"));

    QCOMPARE(h->clavePrimaria(1), QVariant(2));
    QVERIFY(!h->clavePrimaria(2).isValid());
    // The way back from clavePrimaria: key 2 is in row 1. A key that is not loaded and a null one
    // both give -1, never a row.
    QCOMPARE(h->filaDeClave(2), 1);
    QCOMPARE(h->filaDeClave(9), -1);
    QCOMPARE(h->filaDeClave(QVariant()), -1);

    QFont fuente;
    fuente.setPixelSize(13);
    // The ids are short and the column still gets 40 pixels; the 1800-character text further down
    // gets 600. These are the two ends of the width, and a column that does not exist gives -1.
    QCOMPARE(h->anchoTexto(0, fuente), 40);
    QCOMPARE(h->anchoTexto(5, fuente), -1);
    QVERIFY(m_base.ejecutar(u"INSERT INTO hoja.editable VALUES (4, repeat('ancho ', 300), NULL)"_s));
    QVERIFY(abrirYEsperar(h, u"hoja.editable"_s));
    QCOMPARE(h->anchoTexto(1, fuente), 600);
    // Taken out again so that hoja.editable keeps its three rows for the tests that follow.
    QVERIFY(m_base.ejecutar(u"DELETE FROM hoja.editable WHERE id = 4"_s));

    ColumnaHoja columna;
    columna.tipo = u"flotante"_s;
    // Twelve significant digits: seven before the point leave five after it, and the rest is
    // dropped from the display only.
    QCOMPARE(ModeloHoja::textoCelda(columna, 1234567.891234567), u"1234567.89123"_s);
    columna.tipo = u"sino"_s;
    QCOMPARE(ModeloHoja::textoCelda(columna, true), u"Sí"_s);
    columna.tipo = u"json"_s;
    // The document's content is not shown in the cell, just a mark that there is one.
    QCOMPARE(ModeloHoja::textoCelda(columna, u"{}"_s), u"{…}"_s);
    columna.tipo = u"hora"_s;
    // Seconds are left out of the text.
    QCOMPARE(ModeloHoja::textoCelda(columna, QTime(7, 5, 9)), u"07:05"_s);
    QCOMPARE(ModeloHoja::textoCelda(columna, QVariant()), QString());
}

void PruebaModeloHoja::consultaExportar()
{
    // The department's sheet has the table open and still gives no export: the administrator's
    // password is what decides it.
    auto sin = hoja();
    QVERIFY(abrirYEsperar(sin, u"hoja.medidas"_s));
    QVERIFY(!sin->puedeExportar());
    QVERIFY(!sin->consultaExportar());

    auto h = hoja(Gancho::Admin);
    // Even the administrator's sheet has nothing to export until a table is open.
    QVERIFY(!h->consultaExportar());
    QVERIFY(abrirYEsperar(h, u"hoja.medidas"_s));
    QVERIFY(h->puedeExportar());
    // The filter on column 3 is set before the one on column 1 on purpose: the statement below
    // lists them by column and not by the order in which they were set.
    QVERIFY(filtrarYEsperar(h, 3, u"mayor"_s, {1.5}));
    QVERIFY(filtrarYEsperar(h, 1, u"menor"_s, {3}));
    const std::optional<ConsultaExportar> consulta = h->consultaExportar();
    QVERIFY(consulta);
    QCOMPARE(consulta->tabla, u"\"hoja\".\"medidas\""_s);
    // Values follow the same order as their marks. The integer bound travels as a 64-bit number,
    // while the numeric one travels as text and is cast on the server, so it does not pass through
    // a binary fraction.
    QCOMPARE(consulta->valores, (QVariantList{qlonglong(3), u"1.5"_s}));
    QVERIFY(consulta->sql.contains(u"WHERE (\"n\" < ?::bigint) AND (\"m\" > ?::numeric) ORDER BY \"id\""_s));
    // The count repeats the WHERE with the same marks, so one list of values serves both
    // statements. It needs no ORDER BY.
    QCOMPARE(consulta->sqlConteo,
             u"SELECT count(*) FROM \"hoja\".\"medidas\" WHERE (\"n\" < ?::bigint) AND (\"m\" > ?::numeric)"_s);
    QCOMPARE(consulta->columnas.size(), 13);
    // Position 6 is ts: the export receives each column with its family, and so knows how to write
    // it.
    QCOMPARE(consulta->columnas.at(6).tipo, u"fechahora"_s);
    QCOMPARE(consulta->contrasena.texto(), m_base.claveRoles());
    QVERIFY(!consulta->local);
}

void PruebaModeloHoja::turnos()
{
    auto h = hoja();
    QSignalSpy llegaron(h.get(), &ModeloHoja::turnosChanged);
    // Returns without the shifts; they are announced by turnosChanged, also when the reading
    // fails, as the part with the lock shows.
    h->leerTurnos();
    QVERIFY(llegaron.wait(30000));
    // The order of the plant's day, which the alphabet would change by putting Noche before Tarde.
    QCOMPARE(h->turnos(), (QStringList{u"Mañana"_s, u"Tarde"_s, u"Noche"_s}));
    // Held elsewhere: the window does not wait for it, and the filter's list
    // is then empty with the sheet saying why, instead of a plant without
    // shifts.
    {
        // Held for three times the shared bound, much longer than the reading will wait, so the
        // reading has to give up by itself. The inner block ends the lock before the last reading.
        CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), u"scada.turno"_s, 3 * kEsperaSentenciaMs);
        QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
        h->leerTurnos();
        // Waits until the server shows one request not granted on the table. Without this the next
        // checks could run before the reading had even reached the lock.
        QTRY_COMPARE_WITH_TIMEOUT(contar(u"SELECT count(*) FROM pg_locks "
                                         "WHERE database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                                         "AND NOT granted "
                                         "AND relation = to_regclass('scada.turno')"_s),
                                  1, 30000);
        // Still only the signal of the first reading: while it waits, nothing has been published.
        QCOMPARE(llegaron.size(), 1);
        QVERIFY(llegaron.wait(30000));
        QVERIFY(h->turnos().isEmpty());
        // The lock was not cancelled, so it was the reading that gave up and not the holder that
        // was thrown out.
        QVERIFY(!candado.cancelo());
    }
    // 55P03 is PostgreSQL's code for a lock that could not be had in time.
    QCOMPARE(h->mensaje(), textoEspera(u"55P03"_s));
    QVERIFY(h->mensajeEsError());
    h->leerTurnos();
    QVERIFY(llegaron.wait(30000));
    QCOMPARE(h->turnos(), (QStringList{u"Mañana"_s, u"Tarde"_s, u"Noche"_s}));
}

// Runs as the superuser, on a connection apart from the sheet's, so it can look at the server
// while the sheet waits. A query that fails gives -1, which does not match any count the tests
// wait for.
int PruebaModeloHoja::contar(const QString &sql)
{
    QSqlQuery q(m_base.superusuario());
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

namespace {

// The sessions waiting for a lock on `tabla`, as the server sees them.
QString esperandoA(const QString &tabla)
{
    // pg_locks covers the whole server, and the same table number may exist in another database,
    // hence the filter by the current one. Only requests not granted count, so the session holding
    // the lock is not included. The name is pasted into the statement, so it is for the fixed
    // names of these tests.
    return u"SELECT count(*) FROM pg_locks "
           "WHERE database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
           "AND NOT granted AND relation = to_regclass('%1')"_s.arg(tabla);
}

}  // namespace

// An opening reads on a thread of its own: a table another session holds
// leaves the window free, with the sheet saying it is loading and taking no
// edit. An opening begun meanwhile takes the place of the held one, whose
// rows, once they come, are dropped.
void PruebaModeloHoja::aperturaSinEsperar_data()
{
    // The table opened while the first one is held. Empty means that none is, and the held one
    // must arrive.
    QTest::addColumn<QString>("despues");
    QTest::addRow("soltada, llegan sus renglones") << QString();
    QTest::addRow("otra apertura en su lugar") << u"hoja.orden"_s;
}

void PruebaModeloHoja::aperturaSinEsperar()
{
    QFETCH(QString, despues);
    const QString retenida = u"hoja.medidas"_s;
    auto h = hoja();
    QVERIFY2(abrirYEsperar(h, u"hoja.editable"_s), qPrintable(h->mensaje()));
    const int antes = h->rowCount();
    // Keeps the name the sheet has at each tablaChanged. A list shows what a final check would
    // miss: the held table appearing for a moment before the other.
    QStringList publicadas;
    connect(h.get(), &ModeloHoja::tablaChanged, this, [&] { publicadas.append(h->tabla()); });
    QSignalSpy fin(h.get(), &ModeloHoja::lecturaTerminada);

    CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), retenida, 3 * kEsperaSentenciaMs);
    QCOMPARE(candado.error(), QString());

    // True says only that the opening has begun.
    QVERIFY(h->abrir(retenida));
    // Back at once, while the read waits for the lock on the server.
    QVERIFY(h->cargando());
    QCOMPARE(h->tabla(), u"hoja.editable"_s);
    QCOMPARE(h->rowCount(), antes);
    // The refusal protects the change from being lost or landing on another row when the new table
    // replaces this one, and nothing is left pending.
    QVERIFY(!h->fijar(0, 1, u"x"_s));
    QCOMPARE(h->mensaje(), u"Espera a que termine de leer la tabla"_s);
    QVERIFY(!h->hayCambios());
    // The lock has to be reached before a second opening or the release, or the test would pass
    // without any read having been held.
    QTRY_COMPARE_WITH_TIMEOUT(contar(esperandoA(retenida)), 1, 60000);

    // The held read's result, once it comes, finds a later opening.
    if (!despues.isEmpty())
        QVERIFY(h->abrir(despues));
    candado.soltar();
    QVERIFY2(esperarLectura(fin), qPrintable(h->mensaje()));
    // Two openings were begun in one of the cases and still only one ending is announced: the
    // replaced one does not report its own.
    QCOMPARE(fin.size(), 1);
    QVERIFY(!candado.cancelo());
    const QString abierta = despues.isEmpty() ? retenida : despues;
    QCOMPARE(h->tabla(), abierta);
    QCOMPARE(publicadas, QStringList{abierta});
    QVERIFY(!h->cargando());
    QVERIFY(h->rowCount() > 0);
    QVERIFY(!h->mensajeEsError());
}

// A sheet dropped while its opening waits goes at once: the read ends alone
// and takes its connection with it.
void PruebaModeloHoja::soltarDuranteApertura()
{
    const QString retenida = u"hoja.medidas"_s;
    const QString sesiones = u"SELECT count(*) FROM pg_stat_activity WHERE usename = '%1'"_s.arg(m_cuenta);
    // Sheets of earlier tests may still be closing their connections. Starting from zero makes the
    // zero at the end mean that this sheet's session is gone.
    QTRY_COMPARE_WITH_TIMEOUT(contar(sesiones), 0, 60000);
    CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), retenida, 3 * kEsperaSentenciaMs);
    QCOMPARE(candado.error(), QString());
    auto h = hoja();
    QVERIFY(h->abrir(retenida));
    QTRY_COMPARE_WITH_TIMEOUT(contar(esperandoA(retenida)), 1, 60000);
    // Destroys the sheet with its read still in the hands of the server.
    h.reset();
    // Still waiting on the server: the sheet did not wait for it to go.
    QCOMPARE(contar(esperandoA(retenida)), 1);
    candado.soltar();
    // Once the lock is free the orphaned read can finish, and its session must disappear from the
    // server without anyone left to close it.
    QTRY_COMPARE_WITH_TIMEOUT(contar(sesiones), 0, 60000);
    QVERIFY(!candado.cancelo());
}

// A filter set or removed and the reload of a live table read on the
// sheet's reader: with the table held elsewhere the call returns at once,
// the read is seen waiting on the server while this thread turns, and it
// gives up within the sheet's bound with the busy-table text, leaving the
// rows and the filters shown as they were.
void PruebaModeloHoja::lecturasRetenidas_data()
{
    QTest::addColumn<QString>("accion");
    QTest::addRow("filtrar") << u"filtrar"_s;
    QTest::addRow("quitar un filtro") << u"quitar"_s;
    QTest::addRow("recargar") << u"recargar"_s;
}

void PruebaModeloHoja::lecturasRetenidas()
{
    QFETCH(QString, accion);
    const QString retenida = u"hoja.medidas"_s;
    auto h = hoja();
    QVERIFY2(abrirYEsperar(h, retenida), qPrintable(h->mensaje()));
    // There has to be a filter before one can be removed. It is set before the lock, since it
    // needs to read the table too.
    if (accion == u"quitar")
        QVERIFY2(filtrarYEsperar(h, 1, u"mayor"_s, {2}), qPrintable(h->mensaje()));
    const QList<int> filas = ids(*h);
    const QVariantMap filtros = h->filtros();
    QSignalSpy fin(h.get(), &ModeloHoja::lecturaTerminada);

    // The sheet's reads wait half the shared bound: they give up before a
    // lock held for the whole of it is cancelled, which the connection's own
    // bound alone would not.
    CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), retenida, kEsperaSentenciaMs);
    QCOMPARE(candado.error(), QString());
    // All three calls go through the same path: true on starting, the result through
    // lecturaTerminada.
    const bool empezada = accion == u"filtrar" ? h->fijarFiltro(1, u"menor"_s, {3})
                          : accion == u"quitar" ? h->quitarFiltro(1)
                                                : h->recargar();
    QVERIFY2(empezada, qPrintable(h->mensaje()));
    QVERIFY(h->cargando());
    QTRY_COMPARE_WITH_TIMEOUT(contar(esperandoA(retenida)), 1, 60000);
    QVERIFY(!esperarLectura(fin));
    QVERIFY(!candado.cancelo());
    // Either bound may run out first: 55P03 is the wait for a lock, 57014 a statement cancelled by
    // its time limit. Both must be told in the sheet's own words.
    QVERIFY2(h->mensaje() == textoEspera(u"55P03"_s) || h->mensaje() == textoEspera(u"57014"_s),
             qPrintable(h->mensaje()));
    QVERIFY(h->mensajeEsError());
    QVERIFY(!h->cargando());
    QCOMPARE(ids(*h), filas);
    // For the removal this means that the filter is back in place: its rows were never replaced,
    // so the filter has to go on describing them.
    QCOMPARE(h->filtros(), filtros);
    candado.soltar();
    // The reader has to be usable after giving up, and this time the read goes through to the same
    // rows.
    QVERIFY2(recargarYEsperar(h), qPrintable(h->mensaje()));
    QCOMPARE(ids(*h), filas);
}

// The network stops carrying data while a filter's read waits for its
// answer: neither an error nor the server's bounds reach it. The sheet gives
// the read up with its reader within its own bound, says so, keeps its rows
// and filters, and reads again over a new reader once the link carries.
void PruebaModeloHoja::filtroConEnlaceDetenido()
{
    const QString retenida = u"hoja.medidas"_s;
    const ConexionBd servidor = m_base.conexion();
    // Declared before the sheet, so it is destroyed after it and the sheet's connection has its
    // link until the end.
    ProxyDetenible enlace(servidor.host, servidor.puerto);
    QVERIFY(enlace.puerto() > 0);
    auto h = hoja(Gancho::Departamento, &enlace);
    QVERIFY2(abrirYEsperar(h, retenida), qPrintable(h->mensaje()));
    const QList<int> filas = ids(*h);
    QSignalSpy fin(h.get(), &ModeloHoja::lecturaTerminada);

    // The lock goes straight to the server and not through the proxy, so it can still be released
    // once the link is stopped.
    CandadoPrueba candado(servidor, m_base.claveSuperusuario(), retenida, 3 * kEsperaSentenciaMs);
    QCOMPARE(candado.error(), QString());
    QVERIFY2(h->fijarFiltro(1, u"menor"_s, {3}), qPrintable(h->mensaje()));
    QTRY_COMPARE_WITH_TIMEOUT(contar(esperandoA(retenida)), 1, 60000);
    // Stopped before the lock is released: the other way round, the answer could get through
    // first. After the release the server does answer, and what is missing is only the link.
    enlace.detener();
    candado.soltar();
    QVERIFY(!esperarLectura(fin));
    // A different text from that of a busy table, since here no answer came at all.
    QCOMPARE(h->mensaje(), textoSinRespuesta());
    QVERIFY(!h->cargando());
    QCOMPARE(ids(*h), filas);
    QVERIFY(h->filtros().isEmpty());

    enlace.seguir();
    // The very filter that failed, asked again on the same sheet, shows that giving up left
    // nothing half done.
    QVERIFY2(filtrarYEsperar(h, 1, u"menor"_s, {3}), qPrintable(h->mensaje()));
    QCOMPARE(h->filtros().keys(), QStringList{u"1"_s});
}

// The next page is read apart from the window, within the sheet's bound:
// the window's thread turns while the read waits on the server (it is seen
// waiting there), no other page is asked for meanwhile, and the read gives
// up before a lock held for the whole shared bound is cancelled, says why,
// and keeps the rows it had.
void PruebaModeloHoja::paginaRetenida()
{
    const QString retenida = u"hoja.mil"_s;
    auto h = hoja();
    QVERIFY2(abrirYEsperar(h, retenida), qPrintable(h->mensaje()));
    // 1200 rows match, so after the first page there are two more to ask for.
    QVERIFY2(filtrarYEsperar(h, 1, u"entre_num"_s, {1, 1}), qPrintable(h->mensaje()));
    QVERIFY(h->hayMas());
    const QList<int> filas = ids(*h);
    CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), retenida, kEsperaSentenciaMs);
    QCOMPARE(candado.error(), QString());
    QSignalSpy fin(h.get(), &ModeloHoja::lecturaTerminada);
    h->cargarMas();
    QVERIFY(h->cargando());
    // hayMas was true a moment ago. While a page is on its way the view must be told no, or
    // scrolling would ask for the same rows again.
    QVERIFY(!h->canFetchMore({}));
    // One and not more: a second page request would show as another session waiting for the table.
    QTRY_COMPARE(contar(esperandoA(retenida)), 1);
    QVERIFY(!esperarLectura(fin));
    QVERIFY(!candado.cancelo());
    // The lock's wait gives up before the statement's: the table reads as held.
    QCOMPARE(h->mensaje(), textoEspera(u"55P03"_s));
    QCOMPARE(ids(*h), filas);
}

// The network stops carrying data while the next page waits for its answer:
// the sheet gives the read up within its own bound, says so, and keeps its
// rows; the window's thread turned all along.
void PruebaModeloHoja::paginaConEnlaceDetenido()
{
    const QString retenida = u"hoja.mil"_s;
    const ConexionBd servidor = m_base.conexion();
    ProxyDetenible enlace(servidor.host, servidor.puerto);
    QVERIFY(enlace.puerto() > 0);
    auto h = hoja(Gancho::Departamento, &enlace);
    QVERIFY2(abrirYEsperar(h, retenida), qPrintable(h->mensaje()));
    QVERIFY2(filtrarYEsperar(h, 1, u"entre_num"_s, {1, 1}), qPrintable(h->mensaje()));
    QVERIFY(h->hayMas());
    const QList<int> filas = ids(*h);
    QSignalSpy fin(h.get(), &ModeloHoja::lecturaTerminada);

    // Held well past the sheet's own bound, so the page cannot arrive by itself before the link is
    // stopped.
    CandadoPrueba candado(servidor, m_base.claveSuperusuario(), retenida, 3 * kEsperaSentenciaMs);
    QCOMPARE(candado.error(), QString());
    h->cargarMas();
    QTRY_COMPARE_WITH_TIMEOUT(contar(esperandoA(retenida)), 1, 60000);
    // As with the filter, the link goes first and the lock after it, so that no row can arrive in
    // between.
    enlace.detener();
    candado.soltar();
    QVERIFY(!esperarLectura(fin));
    QCOMPARE(h->mensaje(), textoSinRespuesta());
    QVERIFY(!h->cargando());
    // The first page stays whole and nothing of the second is added.
    QCOMPARE(ids(*h), filas);
    // The link carries data again before the sheet and then the proxy go out of scope, so closing
    // does not depend on a stopped link.
    enlace.seguir();
}

// The class has Q_OBJECT and lives in a .cpp, so the code moc makes for it is included at the end,
// once the class is complete.
QTEST_MAIN(PruebaModeloHoja)
#include "PruebaModeloHoja.moc"

