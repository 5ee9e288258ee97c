// The structure catalogue on a real server: which relations are tables, keys
// of one and of several columns, the station tags of collector and practice
// tables, whose tables they are, and what a refused login says; plus the
// assembly and the labels on their own.
#include "BaseDePrueba.h"
#include "estructura/LectorEstructura.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Each relation stands for one case that a test below looks up by schema and name, so renaming one
// here breaks that test. The column v of cat.hija is created and dropped on purpose, and the same
// kind of station comment is put on a table in pi and on one in cat.
const QString kTablas = uR"(
CREATE SCHEMA cat;
CREATE SCHEMA pi;
CREATE TABLE cat.padre (a int, b text, nombre text NOT NULL DEFAULT 'x', PRIMARY KEY (a, b));
CREATE TABLE cat.hija (id serial PRIMARY KEY, pa int, pb text, v int UNIQUE CHECK (v > 0),
    FOREIGN KEY (pa, pb) REFERENCES cat.padre (a, b));
ALTER TABLE cat.hija DROP COLUMN v;
ALTER TABLE cat.hija ADD COLUMN v2 numeric(8,2);
CREATE TABLE cat.arbol (id int PRIMARY KEY, padre int REFERENCES cat.arbol (id));
CREATE TABLE cat.medida (zona int, id int, v int, PRIMARY KEY (zona, id)) PARTITION BY LIST (zona);
CREATE TABLE cat.medida_1 PARTITION OF cat.medida FOR VALUES IN (1);
CREATE VIEW cat.vista AS SELECT a FROM cat.padre;
CREATE MATERIALIZED VIEW cat.materializada AS SELECT a FROM cat.padre;
CREATE TABLE cat.vacia ();
CREATE TABLE pi.estacion_e7 (id int);
COMMENT ON TABLE pi.estacion_e7 IS 'ulmavera:collector:estacion=E7';
CREATE TABLE cat.falsa_e8 (id int);
COMMENT ON TABLE cat.falsa_e8 IS 'ulmavera:collector:estacion=E8';
CREATE TABLE cat.practica (id int);
COMMENT ON TABLE cat.practica IS 'ulmavera:practica;estacion=P1';
CREATE TABLE cat.sin_tag (id int);
COMMENT ON TABLE cat.sin_tag IS 'estacion=P2';
CREATE TABLE cat."Mayus" (id int);
)"_s;

// What one read gave. With bien false and mensaje empty, leer() did not get its single answer,
// which is different from a failure the reader reported.
struct Lectura
{
    QList<TablaCat> tablas;
    QString mensaje;
    bool faltaContrasena = false;
    bool bien = false;
};

// Runs a read to its end and turns the reader's signals into a value. The spies are counted right
// after the call with no event loop in between, so this relies on the reader emitting its answer
// before leer() returns.
Lectura leer(const ConexionBd &bd, const QString &contrasena)
{
    LectorEstructura lector(u"prueba_lector"_s);
    QSignalSpy listo(&lector, &LectorEstructura::catalogoListo);
    QSignalSpy fallo(&lector, &LectorEstructura::fallo);
    lector.leer(bd, contrasena);
    Lectura l;
    // Exactly one answer, and the connection gone with it.
    if (listo.size() + fallo.size() != 1 || QSqlDatabase::contains(u"prueba_lector"_s))
        return l;
    if (!listo.isEmpty()) {
        l.bien = true;
        l.tablas = listo.first().first().value<QList<TablaCat>>();
    } else {
        l.mensaje = fallo.first().at(0).toString();
        l.faltaContrasena = fallo.first().at(1).toBool();
    }
    return l;
}

// The pointer goes into the caller's list, so it lasts as long as that list is neither changed nor
// destroyed. A table that is not listed gives nullptr.
const TablaCat *buscar(const QList<TablaCat> &tablas, const QString &clave)
{
    for (const TablaCat &t : tablas) {
        if (t.clave() == clave)
            return &t;
    }
    return nullptr;
}

// The table must not be null. A name that matches no column gives nullptr, and upper and lower
// case count as different.
const ColumnaCat *columna(const TablaCat *t, const QString &nombre)
{
    for (const ColumnaCat &c : t->columnas) {
        if (c.nombre == nombre)
            return &c;
    }
    return nullptr;
}

}  // namespace

class PruebaLectorEstructura : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void tablasListadas_data();
    void tablasListadas();
    void orden();
    void llaves();
    void rotulos_data();
    void rotulos();
    void propias();
    void fallos_data();
    void fallos();
    void armado();
    void rotuloTabla_data();
    void rotuloTabla();

private:
    BaseDePrueba m_base{u"lector_estructura"_s};
    // Read once in initTestCase() and shared by the tests that just look things up. It is a
    // snapshot: the tables propias() creates later are not in it, which is why that test reads
    // again.
    Lectura m_lectura;
};

void PruebaLectorEstructura::initTestCase()
{
    REQUIERE_BASE(m_base);
    QVERIFY(m_base.ejecutar(kTablas));
    m_lectura = leer(m_base.conexion(), m_base.claveSuperusuario());
    // A failed check here makes Qt Test skip the remaining test functions, so none of them runs on
    // an empty catalogue.
    QVERIFY2(m_lectura.bien, qPrintable(m_lectura.mensaje));
}

void PruebaLectorEstructura::tablasListadas_data()
{
    QTest::addColumn<QString>("clave");
    QTest::addColumn<bool>("listada");
    QTest::addRow("tabla") << u"cat.padre"_s << true;
    QTest::addRow("particionada") << u"cat.medida"_s << true;
    QTest::addRow("partición") << u"cat.medida_1"_s << true;
    QTest::addRow("vista") << u"cat.vista"_s << false;
    QTest::addRow("vista materializada") << u"cat.materializada"_s << false;
    // PostgreSQL allows a table with no columns at all; the catalogue is expected to leave it out.
    QTest::addRow("sin columnas") << u"cat.vacia"_s << false;
    QTest::addRow("catálogo del sistema") << u"pg_catalog.pg_class"_s << false;
    QTest::addRow("esquema de información") << u"information_schema.sql_features"_s << false;
}

void PruebaLectorEstructura::tablasListadas()
{
    QFETCH(QString, clave);
    QFETCH(bool, listada);
    QCOMPARE(buscar(m_lectura.tablas, clave) != nullptr, listada);
}

void PruebaLectorEstructura::orden()
{
    QStringList claves;
    for (const TablaCat &t : m_lectura.tablas)
        claves.append(t.clave());
    QStringList ordenadas = claves;
    // QString's operator< compares code units, not the rules of a language, so "cat.Mayus" sorts
    // before "cat.arbol" ('M' is 0x4D, 'a' is 0x61). A list in the order of a server's language
    // collation could differ from this one.
    std::sort(ordenadas.begin(), ordenadas.end());
    QCOMPARE(claves, ordenadas);
    QVERIFY(claves.indexOf(u"cat.Mayus"_s) < claves.indexOf(u"cat.arbol"_s));

    // A dropped column leaves a hole in the numbers, not in the list.
    const TablaCat *hija = buscar(m_lectura.tablas, u"cat.hija"_s);
    QVERIFY(hija);
    QStringList nombres;
    for (const ColumnaCat &c : hija->columnas)
        nombres.append(c.nombre);
    // PostgreSQL does not reuse column numbers: id, pa and pb are 1 to 3, the dropped v was 4 and
    // v2 is 5. In the list v2 is therefore at index 3, and the next check finds it there.
    QCOMPARE(nombres, (QStringList{u"id"_s, u"pa"_s, u"pb"_s, u"v2"_s}));
    QCOMPARE(hija->columnas.at(3).tipo, u"numeric(8,2)"_s);
    // A serial column is an integer whose default takes the next value of a sequence, so the
    // default is there although the script never wrote one.
    QVERIFY(hija->columnas.at(0).porDefecto.startsWith(u"nextval("_s));
    QVERIFY(!hija->columnas.at(0).nula);
    QVERIFY(hija->columnas.at(1).nula);

    const TablaCat *padre = buscar(m_lectura.tablas, u"cat.padre"_s);
    // The server gives back the default as it stored the expression, with its cast, not as the
    // script typed it.
    QCOMPARE(columna(padre, u"nombre"_s)->porDefecto, u"'x'::text"_s);
}

void PruebaLectorEstructura::llaves()
{
    const TablaCat *padre = buscar(m_lectura.tablas, u"cat.padre"_s);
    QVERIFY(columna(padre, u"a"_s)->pk);
    QVERIFY(columna(padre, u"b"_s)->pk);
    QVERIFY(!columna(padre, u"nombre"_s)->pk);

    const TablaCat *hija = buscar(m_lectura.tablas, u"cat.hija"_s);
    // A key of several columns is paired by position: (pa, pb) against (a, b) gives pa to a and pb
    // to b. Pairing both with the first column would pass for pa and fail for pb.
    QCOMPARE(columna(hija, u"pa"_s)->haciaTabla, u"cat.padre"_s);
    QCOMPARE(columna(hija, u"pa"_s)->haciaColumna, u"a"_s);
    QCOMPARE(columna(hija, u"pb"_s)->haciaColumna, u"b"_s);
    QVERIFY(!columna(hija, u"pa"_s)->pk);
    QVERIFY(columna(hija, u"v2"_s)->haciaTabla.isEmpty());

    const TablaCat *arbol = buscar(m_lectura.tablas, u"cat.arbol"_s);
    // A table that refers to itself keeps its own name as the target.
    QCOMPARE(columna(arbol, u"padre"_s)->haciaTabla, u"cat.arbol"_s);
    QCOMPARE(columna(arbol, u"padre"_s)->haciaColumna, u"id"_s);

    // The partition inherits its parent's key.
    const TablaCat *particion = buscar(m_lectura.tablas, u"cat.medida_1"_s);
    QVERIFY(columna(particion, u"zona"_s)->pk);
    QVERIFY(columna(particion, u"id"_s)->pk);
}

void PruebaLectorEstructura::rotulos_data()
{
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("rotulo");
    QTest::addRow("recolector en pi") << u"pi.estacion_e7"_s << u"E7"_s;
    // The collector's tag counts in the schema pi; the same tag on a table in cat gives no label.
    // The practice tag has no such limit, and a bare "estacion=" without its prefix is not a tag.
    QTest::addRow("etiqueta de recolector fuera de pi") << u"cat.falsa_e8"_s << QString();
    QTest::addRow("práctica en cualquier esquema") << u"cat.practica"_s << u"P1"_s;
    QTest::addRow("estación sin práctica") << u"cat.sin_tag"_s << QString();
    QTest::addRow("sin comentario") << u"cat.padre"_s << QString();
}

void PruebaLectorEstructura::rotulos()
{
    QFETCH(QString, clave);
    QFETCH(QString, rotulo);
    const TablaCat *t = buscar(m_lectura.tablas, clave);
    QVERIFY(t);
    // QString equality treats null and empty alike, so the rows that expect QString() also accept
    // an empty label.
    QCOMPARE(t->rotulo, rotulo);
}

// A table counts as own when the login owns it or belongs to the role that owns it. The account is
// created inside the group role, so mia and del_grupo are own, while ajena and the superuser's
// cat.padre are listed but not own.
void PruebaLectorEstructura::propias()
{
    const QString grupo = m_base.crearRol(u"grupo"_s);
    const QString ajeno = m_base.crearRol(u"ajeno"_s);
    const QString cuenta = m_base.crearRol(u"cuenta"_s, u"IN ROLE \"%1\""_s.arg(grupo));
    QVERIFY(!grupo.isEmpty() && !ajeno.isEmpty() && !cuenta.isEmpty());
    QVERIFY(m_base.ejecutar(uR"(
        CREATE SCHEMA duenos;
        GRANT USAGE ON SCHEMA duenos TO PUBLIC;
        CREATE TABLE duenos.mia (id int);
        CREATE TABLE duenos.del_grupo (id int);
        CREATE TABLE duenos.ajena (id int);
        ALTER TABLE duenos.mia OWNER TO "%1";
        ALTER TABLE duenos.del_grupo OWNER TO "%2";
        ALTER TABLE duenos.ajena OWNER TO "%3";
    )"_s.arg(cuenta, grupo, ajeno)));
    // A copy of the connection: just the user changes, and the other tests keep logging in as
    // before.
    ConexionBd bd = m_base.conexion();
    bd.usuario = cuenta;
    const Lectura l = leer(bd, m_base.claveRoles());
    QVERIFY2(l.bien, qPrintable(l.mensaje));
    QVERIFY(buscar(l.tablas, u"duenos.mia"_s)->propia);
    QVERIFY(buscar(l.tablas, u"duenos.del_grupo"_s)->propia);
    QVERIFY(!buscar(l.tablas, u"duenos.ajena"_s)->propia);
    QVERIFY(!buscar(l.tablas, u"cat.padre"_s)->propia);
}

void PruebaLectorEstructura::fallos_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("contrasena");
    QTest::addColumn<bool>("faltaContrasena");
    QTest::addRow("sin contraseña") << QString() << QString() << true;
    QTest::addRow("contraseña errónea") << QString() << u"no-es-esta"_s << true;
    // The .invalid domain is reserved and does not resolve, so the failure comes before a password
    // matters and must not ask for one. An empty host in the other rows keeps the test server's.
    QTest::addRow("servidor inexistente") << u"no-existe.invalid"_s << u"x"_s << false;
}

void PruebaLectorEstructura::fallos()
{
    QFETCH(QString, host);
    QFETCH(QString, contrasena);
    QFETCH(bool, faltaContrasena);
    ConexionBd bd = m_base.conexion();
    if (!host.isEmpty())
        bd.host = host;
    const Lectura l = leer(bd, contrasena);
    QVERIFY(!l.bien);
    // leer() also returns bien false when it gets no single answer, but then without a message;
    // this check tells a reported failure from that case.
    QVERIFY(!l.mensaje.isEmpty());
    QCOMPARE(l.faltaContrasena, faltaContrasena);
}

void PruebaLectorEstructura::armado()
{
    // The rows come out of order, with numbers 3, 1, 2, 2, and must end as a, b, b2, c: equal
    // numbers keep the order they came in. The true in the row of a means not null, so its nula is
    // false. The table T differs from t just in case and is a table of its own.
    const QList<FilaColumnaCat> columnas = {
        {u"s"_s, u"t"_s, u"c"_s, u"int"_s, false, QString(), 3},
        {u"s"_s, u"t"_s, u"a"_s, u"int"_s, true, u"1"_s, 1},
        {u"s"_s, u"t"_s, u"b"_s, u"int"_s, false, QString(), 2},
        {u"s"_s, u"t"_s, u"b2"_s, u"int"_s, false, QString(), 2},
        {u"s"_s, u"T"_s, u"x"_s, u"int"_s, false, QString(), 1},
    };
    // The kinds are foreign "f", unique "u" and primary "p". The key on "fuera" has no column rows
    // behind it and must not create a table, and the primary key with no columns must mark
    // nothing.
    const QList<FilaRestriccionCat> restricciones = {
        {u"s"_s, u"t"_s, u"f"_s, {u"a"_s, u"b"_s}, u"r"_s, u"u"_s, {u"ra"_s}},
        {u"s"_s, u"t"_s, u"u"_s, {u"c"_s}, QString(), QString(), {}},
        {u"s"_s, u"t"_s, u"p"_s, {u"a"_s}, QString(), QString(), {}},
        {u"s"_s, u"fuera"_s, u"p"_s, {u"x"_s}, QString(), QString(), {}},
        {u"s"_s, u"t"_s, u"p"_s, {}, QString(), QString(), {}},
    };
    const QList<TablaCat> tablas = armarCatalogo(columnas, restricciones);
    QCOMPARE(tablas.size(), 2);
    QCOMPARE(tablas.at(0).clave(), u"s.T"_s);
    const TablaCat &t = tablas.at(1);
    QCOMPARE(t.columnas.size(), 4);
    QCOMPARE(t.columnas.at(0).nombre, u"a"_s);
    QCOMPARE(t.columnas.at(1).nombre, u"b"_s);
    QCOMPARE(t.columnas.at(2).nombre, u"b2"_s);
    QCOMPARE(t.columnas.at(3).nombre, u"c"_s);
    QVERIFY(!t.columnas.at(0).nula);
    QVERIFY(t.columnas.at(1).nula);
    QVERIFY(t.columnas.at(0).pk);
    QCOMPARE(t.columnas.at(0).haciaTabla, u"r.u"_s);
    QCOMPARE(t.columnas.at(0).haciaColumna, u"ra"_s);
    // A shorter referenced list leaves the rest of the positions unpaired.
    QCOMPARE(t.columnas.at(1).haciaTabla, u"r.u"_s);
    QCOMPARE(t.columnas.at(1).haciaColumna, QString());
    // A unique constraint is neither a primary key nor a link, so c stays unmarked.
    QVERIFY(!t.columnas.at(3).pk);
    QVERIFY(t.columnas.at(3).haciaTabla.isEmpty());
    // The rows given here say nothing about an owner, and the table then counts as own.
    QVERIFY(t.propia);
}

// The label is the name after the first dot, with the schema added when a different key has the
// same name. "a.b.c" is therefore schema a and name b.c. The same key twice is no clash, case
// matters, and a key without a dot stays whole even beside "x.solo".
void PruebaLectorEstructura::rotuloTabla_data()
{
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QStringList>("claves");
    QTest::addColumn<QString>("rotulo");
    const QStringList dos = {u"scada.orden"_s, u"ulmavera.orden"_s, u"scada.turno"_s};
    QTest::addRow("ambigua ulmavera") << u"ulmavera.orden"_s << dos << u"orden (ulmavera)"_s;
    QTest::addRow("ambigua scada") << u"scada.orden"_s << dos << u"orden (scada)"_s;
    QTest::addRow("única") << u"scada.turno"_s << dos << u"turno"_s;
    QTest::addRow("repetida no es ambigua") << u"a.t"_s << QStringList{u"a.t"_s, u"a.t"_s} << u"t"_s;
    QTest::addRow("mayúsculas distintas") << u"a.T"_s << QStringList{u"a.T"_s, u"b.t"_s} << u"T"_s;
    QTest::addRow("punto en el nombre") << u"a.b.c"_s << QStringList{u"a.b.c"_s, u"x.b.c"_s} << u"b.c (a)"_s;
    QTest::addRow("sin punto") << u"solo"_s << QStringList{u"solo"_s, u"x.solo"_s} << u"solo"_s;
}

void PruebaLectorEstructura::rotuloTabla()
{
    QFETCH(QString, clave);
    QFETCH(QStringList, claves);
    QFETCH(QString, rotulo);
    // The :: is needed: inside the class the plain name means this test slot, which hides the free
    // function.
    QCOMPARE(::rotuloTabla(clave, claves), rotulo);
    // The labels made for the whole list at once must agree with the one made for a single key.
    QCOMPARE(rotulosTablas(claves).value(clave), rotulo);
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(PruebaLectorEstructura)
#include "PruebaLectorEstructura.moc"
