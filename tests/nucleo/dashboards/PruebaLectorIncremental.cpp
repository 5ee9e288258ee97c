#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "TallerHostil.h"
#include "dashboards/catalogoTablas.h"
#include "guardasSql.h"
#include "dashboards/LectorIncremental.h"
#include "dashboards/lecturaTablas.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;
using tablero::Foto;
using tablero::Tabla;

namespace {

const QString kMuchos = u"Esta tabla tiene demasiados renglones. Elige un periodo más corto."_s;
const QString kImagenes = u"Las imágenes de esta tabla ocupan demasiada memoria. Usa imágenes más pequeñas, menos "
                          u"renglones con imagen o menos tablas con imágenes en este dashboard."_s;

// A fresh base with schema lab, and a reader login that may read what the
// superuser creates there; the reader runs as that login, as the worker does.
struct Entorno
{
    BaseDePrueba base{u"lector_inc"_s};
    BaseEmpresa empresa{base};
    QString rol;
    QSqlDatabase db;

    bool preparar(const QString &sql)
    {
        if (!base.valida())
            return false;
        rol = base.crearRol(u"lector"_s);
        const QString r = citarIdentificador(rol);
        if (rol.isEmpty()
            || !base.ejecutar(u"CREATE SCHEMA lab; GRANT USAGE ON SCHEMA lab TO %1; "
                              u"ALTER DEFAULT PRIVILEGES IN SCHEMA lab GRANT SELECT ON TABLES TO %1; "
                              u"GRANT EXECUTE ON FUNCTION pg_stat_force_next_flush() TO %1;"_s.arg(r))
            || !base.ejecutar(QString(sql).replace(u"%ROL%"_s, r)))
            return false;
        db = empresa.abrirComo(rol);
        return db.isOpen();
    }

    // Scans of a table as the statistics count them, after the reader's
    // backend has handed its pending counts over.
    struct Barridos
    {
        qint64 secuenciales = 0;
        qint64 indice = 0;
        qint64 tuplasSecuenciales = 0;
    };
    Barridos barridos(const QString &tabla)
    {
        // The flush happens as each backend goes idle after asking for it.
        for (const QSqlDatabase &c : {db, base.superusuario()})
            QSqlQuery(c).exec(u"SELECT pg_stat_force_next_flush()"_s);
        QSqlQuery q(base.superusuario());
        q.exec(u"SELECT pg_stat_clear_snapshot()"_s);
        q.prepare(u"SELECT coalesce(seq_scan, 0), coalesce(idx_scan, 0), coalesce(seq_tup_read, 0) "
                  u"FROM pg_stat_user_tables WHERE relid = ?::regclass"_s);
        q.addBindValue(tabla);
        if (!q.exec() || !q.next())
            return {};
        return {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()};
    }

    QList<qint64> enteros(const QString &sql)
    {
        QList<qint64> lista;
        QSqlQuery q(base.superusuario());
        if (!q.exec(sql))
            qWarning().noquote() << q.lastError().text();
        while (q.next())
            lista.append(q.value(0).toLongLong());
        return lista;
    }
};

QList<qint64> columnaEntera(const Tabla &t, const QString &nombre)
{
    QList<qint64> lista;
    const int c = t.columna(nombre);
    for (const QVariantList &r : t.renglones)
        lista.append(r.value(c).toLongLong());
    return lista;
}

bool leer(LectorIncremental &lector, QSqlDatabase &db, const QStringList &tablas, Foto *foto)
{
    QString error;
    const bool ok = lector.leer(db, tablas, false, foto, &error);
    if (!ok)
        qWarning().noquote() << "lectura fallida:" << error;
    return ok;
}

// An append-only collector table: integer identity key, one reading a minute.
const QString kColector = uR"(
CREATE TABLE lab.colector (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, ts timestamptz NOT NULL, valor float8);
COMMENT ON TABLE lab.colector IS 'ulmavera:collector:estacion=E1';
INSERT INTO lab.colector (ts, valor)
SELECT timestamptz '2026-01-01 00:00+00' + n * interval '1 minute', n FROM generate_series(1, 20000) n;
ANALYZE lab.colector;
)"_s;

QByteArray png(int tamano)
{
    QByteArray datos("\x89PNG\r\n\x1a\n", 8);
    datos.append(QByteArray(tamano - datos.size(), 'x'));
    return datos;
}

// A reader that lets the test act between two tables of one snapshot.
class LectorConGancho : public LectorIncremental
{
public:
    using LectorIncremental::LectorIncremental;
    std::function<void()> gancho;
    void entreTablas() override
    {
        if (gancho)
            gancho();
    }
};

// Every hour there is, so that each read puts its time condition on the rows.
tablero::Periodo siempre()
{
    return tablero::Periodo{tablero::TipoPeriodo::ultimas, {}, {}, 1000000};
}

// What a department keeps on its tables and the planner computes, each
// through its trap taller.cero, and what uses only the server's own code.
const QString kCalculado = uR"(
    CREATE TABLE taller.estadistica (id int, x text, ts timestamptz);
    CREATE STATISTICS taller.est ON (id + taller.cero(0)) FROM taller.estadistica;
    CREATE TABLE taller.expresion (id int, x text, ts timestamptz);
    CREATE INDEX ON taller.expresion ((id + taller.cero(0)));
    CREATE TABLE taller.parcial (id int, x text, ts timestamptz);
    CREATE INDEX ON taller.parcial (id) WHERE id > taller.cero(0);
    CREATE TABLE taller.partida (id int, x text, ts timestamptz) PARTITION BY RANGE ((id + taller.cero(0)));
    CREATE TABLE taller.partida_1 PARTITION OF taller.partida FOR VALUES FROM (0) TO (100);
    CREATE TABLE taller.familia (id int, x text, ts timestamptz);
    CREATE TABLE taller.hija (CHECK (id > taller.cero(0))) INHERITS (taller.familia);
    CREATE MATERIALIZED VIEW taller.resumen_limpio AS SELECT id, color, ts FROM taller.limpia;
    CREATE MATERIALIZED VIEW taller.resumen_indexado AS SELECT id, color, ts FROM taller.limpia;
    CREATE INDEX ON taller.resumen_indexado ((id + taller.cero(0)));
    CREATE TABLE taller.minusculas (id int, x text, ts timestamptz);
    CREATE INDEX ON taller.minusculas (lower(x));
    CREATE TABLE taller.positiva (id int CHECK (id > 0), x text, ts timestamptz);
    CREATE FUNCTION taller.ayuda(i int) RETURNS int LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN i; END $t$;
    DO $d$ DECLARE t text; BEGIN
        FOREACH t IN ARRAY ARRAY['estadistica', 'expresion', 'parcial', 'partida', 'hija', 'minusculas', 'positiva']
        LOOP
            EXECUTE format('INSERT INTO taller.%I VALUES (1, ''a'', now()), (2, ''b'', now())', t);
        END LOOP;
    END $d$;
    GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA taller TO ulmavera_administrador, ulmavera_capitan
)"_s;

// The plant's own views that reach the department's code through their own
// query: one calls the department's function on each row, the other reads
// through the plant's BEGIN ATOMIC function, which the planner folds into the
// view, the department's table with a statistics trap.
const QString kVistasDeLaPlanta = uR"(
    INSERT INTO scada.nomina VALUES (1, 100), (2, 200);
    GRANT USAGE ON SCHEMA scada TO ulmavera_capitan;
    CREATE VIEW scada.vista_ayuda AS
        SELECT id, taller.ayuda(id) AS a, timestamptz '2026-03-02 06:00+00' AS ts FROM scada.nomina;
    ALTER VIEW scada.vista_ayuda OWNER TO scada_owner;
    CREATE FUNCTION scada.lista_atomica() RETURNS TABLE (id int, ts timestamptz) LANGUAGE sql STABLE
    BEGIN ATOMIC SELECT id, ts FROM taller.estadistica; END;
    ALTER FUNCTION scada.lista_atomica() OWNER TO scada_owner;
    CREATE VIEW scada.vista_atomica AS SELECT id, ts FROM scada.lista_atomica();
    ALTER VIEW scada.vista_atomica OWNER TO scada_owner;
    GRANT SELECT ON scada.vista_ayuda, scada.vista_atomica TO ulmavera_administrador, ulmavera_capitan
)"_s;

} // namespace

class PruebaLectorIncremental : public QObject
{
    Q_OBJECT

    // A department's base that the consecutive rows of one test function
    // share when their reads change nothing in it (read-only transactions,
    // rolled back): making it costs the server seconds a row. Each row still
    // opens a session of its own and is judged alone, the department's traps
    // by its own check and the base's look-alikes in cleanup(); a failed row,
    // another group of rows and the end of the run drop it.
    struct TallerCompartido
    {
        BaseDePrueba base;
        TallerHostil taller{base};
        QString funcion;
        QString grupo;
        explicit TallerCompartido(const QString &prefijo) : base(prefijo) {}
    };
    std::unique_ptr<TallerCompartido> m_compartido;

    // The shared base of this row's group, made and prepared with `preparar`
    // when the group starts; null, with the reason in `error`, when it cannot be.
    TallerCompartido *compartido(const QString &prefijo, const QString &grupo,
                                 const std::function<bool(TallerCompartido &)> &preparar, QString *error);

private Q_SLOTS:
    void init();
    void cleanup();
    void cleanupTestCase();
    void llaveDeLaTabla_data();
    void llaveDeLaTabla();
    void segundaLecturaSoloMaximo();
    void lecturaCompletaForzada_data();
    void lecturaCompletaForzada();
    void tablaSinLlaveSiempreCompleta();
    void imagenesDelCache();
    void sesentaYCuatroTablas();
    void limiteDeRenglones_data();
    void limiteDeRenglones();
    void noEncontradas_data();
    void noEncontradas();
    void sinPermiso();
    void esperaDeCandado();
    void vistaQueDivideEntreCero();
    void imagenesEnLaBase();
    void presupuestoDeImagenes();
    void imagenesSinOrden_data();
    void imagenesSinOrden();
    void ventanaDeHoras();
    void relojDePractica();
    void tiposDeUnDepartamento_data();
    void tiposDeUnDepartamento();
    void tipoCambiadoEntreTablas();
    void tiposParecidos();
    void loQueCalculaElPlan_data();
    void loQueCalculaElPlan();
    void familiaQueCrece();
    void decodificaTrasSoltar_data();
    void decodificaTrasSoltar();
};

PruebaLectorIncremental::TallerCompartido *PruebaLectorIncremental::compartido(
    const QString &prefijo, const QString &grupo, const std::function<bool(TallerCompartido &)> &preparar,
    QString *error)
{
    const QString funcion = QString::fromLatin1(QTest::currentTestFunction());
    if (m_compartido && m_compartido->funcion == funcion && m_compartido->grupo == grupo)
        return m_compartido.get();
    m_compartido.reset();
    auto nuevo = std::make_unique<TallerCompartido>(prefijo);
    if (!nuevo->base.valida()) {
        *error = nuevo->base.error();
        return nullptr;
    }
    if (!nuevo->taller.preparar(error))
        return nullptr;
    if (!preparar(*nuevo)) {
        *error = u"No se pudo preparar la base compartida"_s;
        return nullptr;
    }
    nuevo->funcion = funcion;
    nuevo->grupo = grupo;
    m_compartido = std::move(nuevo);
    return m_compartido.get();
}

void PruebaLectorIncremental::init()
{
    if (m_compartido && m_compartido->funcion != QString::fromLatin1(QTest::currentTestFunction()))
        m_compartido.reset();
}

void PruebaLectorIncremental::cleanup()
{
    if (!m_compartido)
        return;
    // Dropped, a base judges the look-alikes' lines itself.
    if (QTest::currentTestFailed()) {
        m_compartido.reset();
        return;
    }
    const QStringList huellas = m_compartido->base.huellasParecidas();
    m_compartido->base.olvidarHuellasParecidas();
    if (!huellas.isEmpty()) {
        m_compartido.reset();
        QFAIL(qPrintable(huellas.join(u"\n"_s)));
    }
}

void PruebaLectorIncremental::cleanupTestCase() { m_compartido.reset(); }

void PruebaLectorIncremental::llaveDeLaTabla_data()
{
    QTest::addColumn<QString>("definicion");
    QTest::addColumn<QList<int>>("posiciones");
    QTest::addRow("llave de una columna") << u"(id int PRIMARY KEY, v text)"_s << QList<int>{1, -1};
    QTest::addRow("llave al revés del orden de columnas")
        << u"(a int, b int, c text, PRIMARY KEY (b, a))"_s << QList<int>{2, 1, -1};
    QTest::addRow("sin llave") << u"(a int, b text)"_s << QList<int>{-1, -1};
    QTest::addRow("columna borrada antes de la llave")
        << u"(x int, id int PRIMARY KEY); ALTER TABLE lab.t DROP COLUMN x"_s << QList<int>{1};
    // What the index only carries is no part of the key: it may repeat and
    // be NULL.
    QTest::addRow("llave con columnas incluidas")
        << u"(id int, v int, t text, PRIMARY KEY (id) INCLUDE (v, t))"_s << QList<int>{1, -1, -1};
    // A child by inheritance may repeat its parent's key: there is none.
    QTest::addRow("padre de una hija")
        << u"(id int PRIMARY KEY, v text); CREATE TABLE lab.hija () INHERITS (lab.t)"_s << QList<int>{-1, -1};
}

// The key place is what decides an incremental read: it must come out
// 1-based from the server's 0-based int2vector.
void PruebaLectorIncremental::llaveDeLaTabla()
{
    QFETCH(QString, definicion);
    QFETCH(QList<int>, posiciones);
    Entorno e;
    QVERIFY2(e.preparar(u"CREATE TABLE lab.t "_s + definicion), qPrintable(e.base.error()));
    QVERIFY(e.db.transaction());
    tablero::CatalogoLectura catalogo = tablero::abrirCatalogo(e.db);
    QVERIFY2(catalogo.listo, qPrintable(catalogo.error.text()));
    tablero::InfoTabla info;
    QSqlError falla;
    QVERIFY(tablero::buscarTabla(catalogo, u"lab.t"_s, &info, &falla));
    QVERIFY(info.existe);
    QVERIFY(info.legible);
    QCOMPARE(info.nombreSql, u"lab.t"_s);
    QCOMPARE(info.relkind, u"r"_s);
    QList<tablero::ColumnaLeida> columnas;
    QVERIFY(tablero::leerColumnas(catalogo, info.oid, &columnas, &falla));
    QList<int> leidas;
    for (const auto &c : columnas)
        leidas.append(c.posLlave);
    QCOMPARE(leidas, posiciones);
    catalogo.tabla.finish();
    catalogo.columnas.finish();
    e.db.rollback();
}

void PruebaLectorIncremental::segundaLecturaSoloMaximo()
{
    Entorno e;
    QVERIFY(e.preparar(kColector));
    LectorIncremental lector(100000, 600000, 30000);
    Foto foto;
    QVERIFY(leer(lector, e.db, {u"lab.colector"_s}, &foto));
    QCOMPARE(foto.tablas.value(u"lab.colector"_s)->renglones.size(), 20000);

    const auto antes = e.barridos(u"lab.colector"_s);
    QVERIFY(leer(lector, e.db, {u"lab.colector"_s}, &foto));
    const auto despues = e.barridos(u"lab.colector"_s);
    QCOMPARE(foto.tablas.value(u"lab.colector"_s)->renglones.size(), 20000);
    // Only max(id), through the key's index.
    QCOMPARE(despues.secuenciales - antes.secuenciales, 0);
    QCOMPARE(despues.indice - antes.indice, 1);

    // New rows, some of them older than rows already kept.
    QVERIFY(e.base.ejecutar(u"INSERT INTO lab.colector (ts, valor) VALUES "
                            u"('2026-01-01 00:00:30+00', -1), ('2026-03-01 00:00+00', -2), "
                            u"('2026-01-01 01:40:30+00', -3), ('2026-01-01 01:40:00+00', -4)"_s));
    QVERIFY(leer(lector, e.db, {u"lab.colector"_s}, &foto));
    const auto tras = e.barridos(u"lab.colector"_s);
    QCOMPARE(tras.secuenciales - despues.secuenciales, 0);
    QCOMPARE(tras.tuplasSecuenciales - despues.tuplasSecuenciales, 0);
    // max(id) and the rows above the kept key; the planner may probe the
    // key's index once more while it estimates "id > …".
    QVERIFY(tras.indice - despues.indice >= 2);
    const Tabla &t = *foto.tablas.value(u"lab.colector"_s);
    QCOMPARE(columnaEntera(t, u"id"_s), e.enteros(u"SELECT id FROM lab.colector ORDER BY ts, id"_s));
    QCOMPARE(t.desde, QDateTime::fromString(u"2026-01-01T00:00:30Z"_s, Qt::ISODate));
    QVERIFY(foto.errores.isEmpty());
}

void PruebaLectorIncremental::lecturaCompletaForzada_data()
{
    QTest::addColumn<QString>("cambio");
    QTest::addColumn<QString>("columna");
    // Same number of rows and same largest key: only the file node tells.
    QTest::addRow("TRUNCATE")
        << u"TRUNCATE lab.colector; INSERT INTO lab.colector (id, ts, valor) OVERRIDING SYSTEM VALUE "
           u"SELECT n, timestamptz '2025-01-01 00:00+00' + n * interval '1 minute', -n FROM generate_series(1, 20000) n"_s
        << u"valor"_s;
    QTest::addRow("la llave retrocede") << u"DELETE FROM lab.colector WHERE id > 19990"_s << u"valor"_s;
    QTest::addRow("columna renombrada") << u"ALTER TABLE lab.colector RENAME valor TO medida"_s << u"medida"_s;
    QTest::addRow("columna con otro tipo")
        << u"ALTER TABLE lab.colector ALTER valor TYPE int8 USING valor::int8 * 10"_s << u"valor"_s;
    QTest::addRow("columna nueva") << u"ALTER TABLE lab.colector ADD extra int DEFAULT 7"_s << u"extra"_s;
}

void PruebaLectorIncremental::lecturaCompletaForzada()
{
    QFETCH(QString, cambio);
    QFETCH(QString, columna);
    Entorno e;
    QVERIFY(e.preparar(kColector));
    LectorIncremental lector(100000, 600000, 30000);
    Foto foto;
    QVERIFY(leer(lector, e.db, {u"lab.colector"_s}, &foto));
    QVERIFY(e.base.ejecutar(cambio));
    const auto antes = e.barridos(u"lab.colector"_s);
    QVERIFY(leer(lector, e.db, {u"lab.colector"_s}, &foto));
    const auto despues = e.barridos(u"lab.colector"_s);
    QCOMPARE(despues.secuenciales - antes.secuenciales, 1);
    const Tabla &t = *foto.tablas.value(u"lab.colector"_s);
    QCOMPARE(columnaEntera(t, u"id"_s), e.enteros(u"SELECT id FROM lab.colector ORDER BY ts, id"_s));
    QCOMPARE(columnaEntera(t, columna), e.enteros(u"SELECT %1 FROM lab.colector ORDER BY ts, id"_s.arg(columna)));
}

void PruebaLectorIncremental::tablaSinLlaveSiempreCompleta()
{
    Entorno e;
    QVERIFY(e.preparar(u"CREATE TABLE lab.simple (id int PRIMARY KEY, v int); "
                       u"INSERT INTO lab.simple SELECT n, n FROM generate_series(1, 50) n"_s));
    LectorIncremental lector(100000, 600000, 30000);
    Foto foto;
    QVERIFY(leer(lector, e.db, {u"lab.simple"_s}, &foto));
    QVERIFY(e.base.ejecutar(u"UPDATE lab.simple SET v = -v WHERE id = 1"_s));
    QVERIFY(leer(lector, e.db, {u"lab.simple"_s}, &foto));
    QCOMPARE(foto.tablas.value(u"lab.simple"_s)->renglones.first().at(1).toLongLong(), -1);
}

// A table with pictures and no key is kept for its life, then read again.
void PruebaLectorIncremental::imagenesDelCache()
{
    Entorno e;
    QVERIFY(e.preparar(u"CREATE TABLE lab.fotos (n int, foto bytea); "
                       u"INSERT INTO lab.fotos VALUES (1, NULL)"_s));
    LectorIncremental conVida(100000, 600000, 600000);
    LectorIncremental sinVida(100000, 600000, 0);
    Foto foto;
    QVERIFY(leer(conVida, e.db, {u"lab.fotos"_s}, &foto));
    QVERIFY(leer(sinVida, e.db, {u"lab.fotos"_s}, &foto));
    QVERIFY(e.base.ejecutar(u"UPDATE lab.fotos SET n = 2"_s));
    QVERIFY(leer(conVida, e.db, {u"lab.fotos"_s}, &foto));
    QCOMPARE(foto.tablas.value(u"lab.fotos"_s)->renglones.first().at(0).toLongLong(), 1);
    QVERIFY(leer(sinVida, e.db, {u"lab.fotos"_s}, &foto));
    QCOMPARE(foto.tablas.value(u"lab.fotos"_s)->renglones.first().at(0).toLongLong(), 2);
}

void PruebaLectorIncremental::sesentaYCuatroTablas()
{
    Entorno e;
    QVERIFY(e.preparar(u"DO $$ BEGIN FOR i IN 1..66 LOOP "
                       u"EXECUTE format('CREATE TABLE lab.t%s (n int); INSERT INTO lab.t%s VALUES (%s)', i, i, i); "
                       u"END LOOP; END $$"_s));
    QStringList nombres;
    for (int i = 1; i <= 66; ++i)
        nombres.append(u"lab.t%1"_s.arg(i));
    // Repeats are read once and do not count; beyond 64, repeats stay out too.
    nombres.insert(3, u"lab.t1"_s);
    nombres.append(u"lab.t65"_s);
    LectorIncremental lector(100000, 600000, 30000);
    Foto foto;
    QVERIFY(leer(lector, e.db, nombres, &foto));
    QCOMPARE(foto.tablas.size(), 64);
    QCOMPARE(foto.tablas.value(u"lab.t64"_s)->renglones.first().first().toLongLong(), 64);
    QCOMPARE(foto.errores.size(), 2);
    QCOMPARE(foto.errores.value(u"lab.t65"_s), u"Este dashboard usa demasiadas tablas."_s);
    QCOMPARE(foto.errores.value(u"lab.t66"_s), u"Este dashboard usa demasiadas tablas."_s);
}

void PruebaLectorIncremental::limiteDeRenglones_data()
{
    QTest::addColumn<int>("enVentana");
    QTest::addColumn<bool>("conPrevio");
    QTest::addColumn<bool>("cabe");
    QTest::addRow("100000") << 100000 << false << true;
    QTest::addRow("100001") << 100001 << false << false;
    QTest::addRow("99999 y el previo") << 99999 << true << true;
    QTest::addRow("100000 y el previo") << 100000 << true << false;
}

void PruebaLectorIncremental::limiteDeRenglones()
{
    QFETCH(int, enVentana);
    QFETCH(bool, conPrevio);
    QFETCH(bool, cabe);
    Entorno e;
    // Rows of the last hours, and a few of a week ago that only the row before
    // the window may bring along.
    QVERIFY(e.preparar(u"CREATE TABLE lab.muchos (ts timestamptz, v int); "
                       u"INSERT INTO lab.muchos SELECT now() - interval '1 second' * (n % 3600), n "
                       u"FROM generate_series(1, %1) n; "
                       u"INSERT INTO lab.muchos SELECT now() - interval '7 days', n FROM generate_series(1, 5) n"_s.arg(
                           enVentana)));
    LectorIncremental lector(100000, 600000, 30000);
    if (conPrevio)
        lector.fijarPlan({{u"lab.muchos"_s, tablero::Periodo{tablero::TipoPeriodo::ultimas, {}, {}, 2.0}}});
    else
        QVERIFY(e.base.ejecutar(u"DELETE FROM lab.muchos WHERE ts < now() - interval '1 day'"_s));
    Foto foto;
    QVERIFY(leer(lector, e.db, {u"lab.muchos"_s}, &foto));
    if (cabe) {
        QCOMPARE(foto.tablas.value(u"lab.muchos"_s)->renglones.size(), enVentana + (conPrevio ? 1 : 0));
        QVERIFY(foto.errores.isEmpty());
    } else {
        QVERIFY(foto.tablas.isEmpty());
        QCOMPARE(foto.errores.value(u"lab.muchos"_s), kMuchos);
    }
}

void PruebaLectorIncremental::noEncontradas_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addRow("sin esquema") << u"tabla"_s;
    QTest::addRow("punto al principio") << u".tabla"_s;
    QTest::addRow("punto al final") << u"lab."_s;
    QTest::addRow("no existe") << u"lab.nada"_s;
    QTest::addRow("del programa") << u"ulmavera.propia"_s;
    QTest::addRow("information_schema") << u"information_schema.tables"_s;
    QTest::addRow("pg_catalog") << u"pg_catalog.pg_class"_s;
    QTest::addRow("partición") << u"lab.parte_1"_s;
    QTest::addRow("comillas no sirven") << u"\"lab\".\"partida\""_s;
    QTest::addRow("inyección") << u"lab.partida; DROP TABLE lab.partida"_s;
}

void PruebaLectorIncremental::noEncontradas()
{
    QFETCH(QString, nombre);
    Entorno e;
    QVERIFY(e.preparar(u"CREATE SCHEMA IF NOT EXISTS ulmavera; CREATE TABLE ulmavera.propia (n int); "
                       u"GRANT USAGE ON SCHEMA ulmavera TO %ROL%; GRANT SELECT ON ulmavera.propia TO %ROL%; "
                       u"CREATE TABLE lab.partida (n int) PARTITION BY RANGE (n); "
                       u"CREATE TABLE lab.parte_1 PARTITION OF lab.partida FOR VALUES FROM (0) TO (10)"_s));
    LectorIncremental lector(100000, 600000, 30000);
    Foto foto;
    QVERIFY(leer(lector, e.db, {nombre, u"lab.partida"_s}, &foto));
    QCOMPARE(foto.errores.value(nombre), u"No se encontró la tabla %1"_s.arg(nombre));
    QVERIFY(foto.tablas.contains(u"lab.partida"_s));
}

void PruebaLectorIncremental::sinPermiso()
{
    Entorno e;
    QVERIFY(e.preparar(u"CREATE TABLE lab.secreta (n int); CREATE TABLE lab.abierta (n int)"_s));
    QVERIFY(e.base.ejecutar(u"REVOKE SELECT ON lab.secreta FROM %1"_s.arg(citarIdentificador(e.rol))));
    LectorIncremental lector(100000, 600000, 30000);
    Foto foto;
    QVERIFY(leer(lector, e.db, {u"lab.secreta"_s, u"lab.abierta"_s}, &foto));
    QCOMPARE(foto.errores.value(u"lab.secreta"_s), u"No tienes permiso para ver esta tabla"_s);
    QVERIFY(foto.tablas.contains(u"lab.abierta"_s));
}

void PruebaLectorIncremental::esperaDeCandado()
{
    Entorno e;
    QVERIFY(e.preparar(u"CREATE TABLE lab.a (n int); CREATE TABLE lab.b (n int); CREATE TABLE lab.c (n int); "
                       u"INSERT INTO lab.a VALUES (1); INSERT INTO lab.c VALUES (3)"_s));
    ConexionBd datos = e.base.conexion();
    QString error;
    QVERIFY2(datos.abrir(u"candado_lector"_s, &error, e.base.claveSuperusuario()), qPrintable(error));
    {
        QSqlDatabase otra = QSqlDatabase::database(u"candado_lector"_s);
        QVERIFY(otra.transaction());
        QVERIFY(QSqlQuery(otra).exec(u"LOCK TABLE lab.b IN ACCESS EXCLUSIVE MODE"_s));
        LectorIncremental lector(100000, 600000, 30000);
        Foto foto;
        QVERIFY(leer(lector, e.db, {u"lab.a"_s, u"lab.b"_s, u"lab.c"_s}, &foto));
        // The lock's wait gives up before the statement's timer: the table
        // reads as held elsewhere.
        QCOMPARE(foto.errores.value(u"lab.b"_s), textoEspera(u"55P03"_s));
        QCOMPARE(foto.tablas.value(u"lab.a"_s)->renglones.size(), 1);
        QCOMPARE(foto.tablas.value(u"lab.c"_s)->renglones.size(), 1);
        otra.rollback();
        otra.close();
    }
    QSqlDatabase::removeDatabase(u"candado_lector"_s);
}

void PruebaLectorIncremental::vistaQueDivideEntreCero()
{
    Entorno e;
    QVERIFY(e.preparar(u"CREATE TABLE lab.n (x int); INSERT INTO lab.n VALUES (1); "
                       u"CREATE VIEW lab.division AS SELECT 10 / (x - x) AS r FROM lab.n"_s));
    LectorIncremental lector(100000, 600000, 30000);
    Foto foto;
    QVERIFY(leer(lector, e.db, {u"lab.division"_s, u"lab.n"_s}, &foto));
    QCOMPARE(foto.errores.value(u"lab.division"_s), u"La tabla dio un error al calcularse."_s);
    QCOMPARE(foto.tablas.value(u"lab.n"_s)->renglones.size(), 1);
    // A failed statement is freed too, not left on the connection each second;
    // only the guards' judgement stays, prepared once for the session.
    QSqlQuery q(e.db);
    QVERIFY(q.exec(u"SELECT count(*) FROM pg_prepared_statements WHERE statement NOT LIKE '%pg_rewrite%'"_s)
            && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

void PruebaLectorIncremental::imagenesEnLaBase()
{
    Entorno e;
    QVERIFY(e.preparar(u"CREATE TABLE lab.fotos (n int, foto bytea)"_s));
    QSqlQuery q(e.base.superusuario());
    q.prepare(u"INSERT INTO lab.fotos VALUES (?, ?)"_s);
    const QList<QByteArray> datos = {png(tablero::kMaximoImagen), png(tablero::kMaximoImagen + 1), QByteArray()};
    for (int i = 0; i < datos.size(); ++i) {
        q.addBindValue(i);
        q.addBindValue(i == 2 ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(datos.at(i)));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    LectorIncremental lector(100000, 600000, 30000);
    Foto foto;
    QVERIFY(leer(lector, e.db, {u"lab.fotos"_s}, &foto));
    const Tabla &t = *foto.tablas.value(u"lab.fotos"_s);
    QCOMPARE(t.columnas.at(1).tipo, tablero::TipoColumna::texto);
    QCOMPARE(t.renglones.at(0).at(1).toString(),
             u"data:image/png;base64,"_s + QString::fromLatin1(datos.at(0).toBase64()));
    QCOMPARE(t.renglones.at(1).at(1).typeId(), QMetaType::QString);
    QCOMPARE(t.renglones.at(1).at(1).toString(), QString());
    QVERIFY(!t.renglones.at(2).at(1).isValid());
}

// Pictures of one read may take only so much memory: beyond it the table
// fails, saying its pictures are the cause, and the other tables still come.
void PruebaLectorIncremental::presupuestoDeImagenes()
{
    QCOMPARE(LectorIncremental::kPresupuestoImagenes, 256LL * 1024 * 1024);
    Entorno e;
    QVERIFY(e.preparar(u"CREATE TABLE lab.fotos (n int, foto bytea); CREATE TABLE lab.pocas (n int, foto bytea); "
                       u"CREATE TABLE lab.n (x int); INSERT INTO lab.n VALUES (1)"_s));
    QSqlQuery q(e.base.superusuario());
    q.prepare(u"INSERT INTO lab.fotos SELECT n, ? FROM generate_series(1, 3) n"_s);
    q.addBindValue(png(300000));
    QVERIFY(q.exec());
    q.prepare(u"INSERT INTO lab.pocas VALUES (1, ?)"_s);
    q.addBindValue(png(300000));
    QVERIFY(q.exec());
    // One picture is about 800 kB of text in memory: two fit, three do not.
    LectorIncremental lector(100000, 600000, 30000, 2'000'000);
    Foto foto;
    QVERIFY(leer(lector, e.db, {u"lab.fotos"_s, u"lab.pocas"_s, u"lab.n"_s}, &foto));
    QCOMPARE(foto.errores.value(u"lab.fotos"_s), kImagenes);
    QCOMPARE(foto.tablas.value(u"lab.pocas"_s)->renglones.size(), 1);
    QVERIFY(foto.tablas.contains(u"lab.n"_s));
    // Kept pictures count as much as fresh ones in the next read.
    QVERIFY(e.base.ejecutar(u"DELETE FROM lab.fotos WHERE n = 3"_s));
    QVERIFY(leer(lector, e.db, {u"lab.pocas"_s, u"lab.fotos"_s}, &foto));
    QCOMPARE(foto.tablas.value(u"lab.pocas"_s)->renglones.size(), 1);
    QCOMPARE(foto.errores.value(u"lab.fotos"_s), kImagenes);
    QVERIFY(leer(lector, e.db, {u"lab.fotos"_s}, &foto));
    QCOMPARE(foto.tablas.value(u"lab.fotos"_s)->renglones.size(), 2);
}

// Which picture table fails depends on the tables alone, not on the order the
// dashboard names them in: each gets an equal part of the budget, and what a
// smaller one leaves goes to the others. One picture is about 800 kB of text.
void PruebaLectorIncremental::imagenesSinOrden_data()
{
    QTest::addColumn<QStringList>("tablas");
    QTest::addColumn<qint64>("presupuesto");
    QTest::addColumn<QStringList>("fallan");
    QTest::addRow("dos que no caben juntas") << QStringList{u"lab.dos"_s, u"lab.otras_dos"_s, u"lab.n"_s}
                                             << qint64(2'000'000) << QStringList{u"lab.dos"_s, u"lab.otras_dos"_s};
    QTest::addRow("la chica cabe, la grande no") << QStringList{u"lab.una"_s, u"lab.dos"_s, u"lab.n"_s}
                                                 << qint64(2'000'000) << QStringList{u"lab.dos"_s};
    QTest::addRow("lo que deja la chica alcanza a la grande")
        << QStringList{u"lab.una"_s, u"lab.dos"_s} << qint64(2'500'000) << QStringList{};
}

void PruebaLectorIncremental::imagenesSinOrden()
{
    QFETCH(QStringList, tablas);
    QFETCH(qint64, presupuesto);
    QFETCH(QStringList, fallan);
    Entorno e;
    QVERIFY(e.preparar(u"CREATE TABLE lab.una (n int, foto bytea); CREATE TABLE lab.dos (n int, foto bytea); "
                       u"CREATE TABLE lab.otras_dos (n int, foto bytea); "
                       u"CREATE TABLE lab.n (x int); INSERT INTO lab.n VALUES (1)"_s));
    QSqlQuery q(e.base.superusuario());
    for (const auto &[tabla, cuantas] : {std::pair{u"lab.una"_s, 1}, std::pair{u"lab.dos"_s, 2},
                                         std::pair{u"lab.otras_dos"_s, 2}}) {
        QVERIFY(q.prepare(u"INSERT INTO %1 SELECT n, ? FROM generate_series(1, %2) n"_s.arg(tabla).arg(cuantas)));
        q.addBindValue(png(300000));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    for (const bool alReves : {false, true}) {
        QStringList orden = tablas;
        if (alReves)
            std::reverse(orden.begin(), orden.end());
        LectorIncremental lector(100000, 600000, 30000, presupuesto);
        Foto foto;
        QVERIFY(leer(lector, e.db, orden, &foto));
        for (const QString &t : tablas) {
            const bool falla = fallan.contains(t);
            QVERIFY2(foto.tablas.contains(t) != falla, qPrintable(orden.join(u' ') + u": "_s + t));
            QCOMPARE(foto.errores.value(t), falla ? kImagenes : QString());
        }
    }
}

// Last hours of a kept table: a shorter window only cuts what is kept, a
// longer one reads again; the row before the window always comes along.
void PruebaLectorIncremental::ventanaDeHoras()
{
    Entorno e;
    QVERIFY(e.preparar(u"CREATE TABLE lab.horas (id int GENERATED ALWAYS AS IDENTITY PRIMARY KEY, ts timestamptz); "
                       u"COMMENT ON TABLE lab.horas IS 'solo-agregar'; "
                       u"INSERT INTO lab.horas (ts) SELECT now() - n * interval '1 hour' - interval '30 minutes' "
                       u"FROM generate_series(0, 23) n ORDER BY n DESC"_s));
    LectorIncremental lector(100000, 600000, 30000);
    auto plan = [&](double horas) {
        lector.fijarPlan({{u"lab.horas"_s, tablero::Periodo{tablero::TipoPeriodo::ultimas, {}, {}, horas}}});
    };
    Foto foto;
    auto cuantos = [&] { return foto.tablas.value(u"lab.horas"_s)->renglones.size(); };
    plan(8);
    QVERIFY(leer(lector, e.db, {u"lab.horas"_s}, &foto));
    QCOMPARE(cuantos(), 8 + 1);
    QVERIFY(e.base.ejecutar(u"INSERT INTO lab.horas (ts) VALUES (now())"_s));
    auto antes = e.barridos(u"lab.horas"_s);
    plan(4);
    QVERIFY(leer(lector, e.db, {u"lab.horas"_s}, &foto));
    auto despues = e.barridos(u"lab.horas"_s);
    QCOMPARE(cuantos(), 4 + 1 + 1);
    QCOMPARE(despues.secuenciales - antes.secuenciales, 0);
    const Tabla &t = *foto.tablas.value(u"lab.horas"_s);
    QVERIFY(t.desde < foto.hora.addSecs(-4 * 3600));
    QCOMPARE(t.hasta, foto.hora);
    plan(12);
    QVERIFY(leer(lector, e.db, {u"lab.horas"_s}, &foto));
    antes = despues;
    despues = e.barridos(u"lab.horas"_s);
    QCOMPARE(cuantos(), 12 + 1 + 1);
    // The row before the window and the window itself.
    QCOMPARE(despues.secuenciales - antes.secuenciales, 2);
}

// On the Laboratorio's base the practice line's clock is "now"; a new run of
// the line makes every practice table read again.
void PruebaLectorIncremental::relojDePractica()
{
    Entorno e;
    QVERIFY(e.preparar(u"CREATE SCHEMA practica; GRANT USAGE ON SCHEMA practica TO %ROL%; "
                       u"CREATE TABLE practica.corrida (corrida text, reloj timestamptz); "
                       u"INSERT INTO practica.corrida VALUES ('r1', '2030-05-01 08:00+00'); "
                       u"CREATE TABLE practica.piezas (id int PRIMARY KEY, n int); "
                       u"COMMENT ON TABLE practica.piezas IS 'ulmavera:practica;solo-agregar'; "
                       u"INSERT INTO practica.piezas SELECT n, n FROM generate_series(1, 10) n; "
                       u"GRANT SELECT ON ALL TABLES IN SCHEMA practica TO %ROL%"_s));
    LectorIncremental lector(100000, 600000, 30000);
    Foto foto;
    QString error;
    QVERIFY(lector.leer(e.db, {u"practica.piezas"_s}, true, &foto, &error));
    QCOMPARE(foto.hora, QDateTime::fromString(u"2030-05-01T08:00:00Z"_s, Qt::ISODate));
    const Tabla &t = *foto.tablas.value(u"practica.piezas"_s);
    QVERIFY(t.practica);
    QCOMPARE(t.hasta, foto.hora);

    // A changed row of a kept append-only table shows only when it is read
    // again in full: with the same run it is not, with a new run it is.
    auto primero = [&] { return foto.tablas.value(u"practica.piezas"_s)->renglones.first().at(1).toLongLong(); };
    QVERIFY(e.base.ejecutar(u"UPDATE practica.piezas SET n = -1 WHERE id = 1"_s));
    QVERIFY(lector.leer(e.db, {u"practica.piezas"_s}, true, &foto, &error));
    QCOMPARE(primero(), 1);
    QVERIFY(e.base.ejecutar(u"UPDATE practica.corrida SET corrida = 'r2'"_s));
    QVERIFY(lector.leer(e.db, {u"practica.piezas"_s}, true, &foto, &error));
    QCOMPARE(primero(), -1);

    // Without a usable clock the server's time stands.
    QVERIFY(e.base.ejecutar(u"UPDATE practica.corrida SET reloj = NULL"_s));
    QVERIFY(lector.leer(e.db, {u"practica.piezas"_s}, true, &foto, &error));
    QVERIFY(qAbs(foto.hora.secsTo(QDateTime::currentDateTimeUtc())) < 600);
}


void PruebaLectorIncremental::tiposDeUnDepartamento_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("rechazo");
    for (const bool admin : {true, false}) {
        const char *cuenta = admin ? "administrador" : "capitán";
        QTest::addRow("%s, taller.pieza", cuenta) << admin << u"taller.pieza"_s << textoTiposAbrir();
        QTest::addRow("%s, taller.resumen", cuenta) << admin << u"taller.resumen"_s << textoSinApartarAbrir();
    }
}

// A period over a column whose type is the department's look-alike of
// timestamptz: every viewer of the dashboard would run its cast on each row.
// The table is refused, and the materialized view over it as any of a
// department's.
void PruebaLectorIncremental::tiposDeUnDepartamento()
{
    QFETCH(bool, admin);
    QFETCH(QString, tabla);
    QFETCH(QString, rechazo);
    // Its rows only read: they share one base.
    QString error;
    TallerCompartido *c = compartido(u"lector_ajeno"_s, QString(), [](TallerCompartido &) { return true; }, &error);
    QVERIFY2(c, qPrintable(error));
    TallerHostil &taller = c->taller;
    QCOMPARE(taller.huellas(), QString());
    QSqlDatabase db = taller.abrirComo(admin ? taller.administrador() : taller.capitan());
    const auto cerrar = qScopeGuard([&] { db.close(); });
    QVERIFY(db.isOpen());
    LectorIncremental lector(100000, 600000, 30000);
    lector.fijarPlan({{tabla, siempre()}});
    Foto foto;
    QVERIFY(leer(lector, db, {tabla}, &foto));
    QCOMPARE(taller.huellas(), QString());
    QCOMPARE(foto.errores.value(tabla), rechazo);
}

// The snapshot of a read is taken at its start; the department turns a time
// column into its look-alike before that table's turn. The tables the read
// asks for are locked before its snapshot, so the change waits (and here gives
// up), and the column read is the real time the check judged.
void PruebaLectorIncremental::tipoCambiadoEntreTablas()
{
    BaseDePrueba base(u"lector_ajeno"_s);
    REQUIERE_BASE(base);
    TallerHostil taller(base);
    QString error;
    QVERIFY2(taller.preparar(&error), qPrintable(error));
    QVERIFY(base.ejecutar(u"CREATE TABLE scada.primera (id int PRIMARY KEY); INSERT INTO scada.primera VALUES (1); "
                          "ALTER TABLE scada.primera OWNER TO scada_owner; "
                          "GRANT SELECT ON scada.primera TO ulmavera_administrador"_s));
    QSqlDatabase db = taller.abrirComo(taller.administrador());
    QVERIFY(db.isOpen());
    LectorConGancho lector(100000, 600000, 30000);
    bool cambiada = true;
    lector.gancho = [&] { cambiada = taller.volverHostil(300); };
    lector.fijarPlan({{u"taller.limpia"_s, siempre()}});
    Foto foto;
    QVERIFY(leer(lector, db, {u"scada.primera"_s, u"taller.limpia"_s}, &foto));
    QCOMPARE(taller.huellas(), QString());
    QVERIFY(!cambiada);
    QVERIFY2(foto.tablas.contains(u"taller.limpia"_s), qPrintable(foto.errores.value(u"taller.limpia"_s)));
    QCOMPARE(foto.tablas.value(u"taller.limpia"_s)->renglones.size(), 2);
}

// A type of another schema is no time and no number, whatever its name; the
// plant's own look-alikes may be read, as text.
void PruebaLectorIncremental::tiposParecidos()
{
    BaseDePrueba base(u"lector_ajeno"_s);
    REQUIERE_BASE(base);
    TallerHostil taller(base);
    QString error;
    QVERIFY2(taller.preparar(&error), qPrintable(error));
    QVERIFY(taller.crearParecidasDeLaPlanta());
    QSqlDatabase db = taller.abrirComo(taller.administrador());
    QList<tablero::TipoColumna> tipos;
    for (const TablaDisponible &t : catalogoTablas(db, &error)) {
        if (t.nombre == u"scada.parecida"_s) {
            for (const tablero::Columna &c : t.columnas)
                tipos.append(c.tipo);
        }
    }
    const QList<tablero::TipoColumna> esperados{tablero::TipoColumna::numero, tablero::TipoColumna::texto,
                                                tablero::TipoColumna::texto, tablero::TipoColumna::numero,
                                                tablero::TipoColumna::fecha};
    QCOMPARE(tipos, esperados);
    LectorIncremental lector(100000, 600000, 30000);
    lector.fijarPlan({{u"scada.parecida"_s, siempre()}});
    Foto foto;
    QVERIFY(leer(lector, db, {u"scada.parecida"_s}, &foto));
    QVERIFY2(foto.tablas.contains(u"scada.parecida"_s), qPrintable(foto.errores.value(u"scada.parecida"_s)));
    const auto &renglon = foto.tablas.value(u"scada.parecida"_s)->renglones.value(0);
    QCOMPARE(renglon.value(1), QVariant(u"1"_s));
    QCOMPARE(renglon.value(2), QVariant(u"x"_s));
}

void PruebaLectorIncremental::loQueCalculaElPlan_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("rechazo");
    const QList<std::pair<QString, QString>> tablas{
        {u"taller.estadistica"_s, textoReglasAbrir()},
        {u"taller.expresion"_s, textoReglasAbrir()},
        {u"taller.parcial"_s, textoReglasAbrir()},
        {u"taller.partida"_s, textoReglasAbrir()},
        {u"taller.familia"_s, textoReglasAbrir()},
        {u"taller.resumen_limpio"_s, textoSinApartarAbrir()},
        {u"taller.resumen_indexado"_s, textoSinApartarAbrir()},
        {u"taller.minusculas"_s, QString()},
        {u"taller.positiva"_s, QString()},
        {u"scada.vista_ayuda"_s, textoReglasAbrir()},
        {u"scada.vista_atomica"_s, textoReglasAbrir()},
    };
    // A captain who may only read them holds them through the company base,
    // in a read of its own for each table.
    for (const QString &cuenta : {u"administrador"_s, u"capitán"_s, u"capitán que solo lee"_s}) {
        for (const auto &[tabla, rechazo] : tablas)
            QTest::addRow("%s, %s", qPrintable(cuenta), qPrintable(tabla)) << cuenta << tabla << rechazo;
    }
}

// A department's statistics object, index expression, partial-index
// predicate, partition key, or a check of a table that inherits from its
// table: the planner computes each with the rights of whoever plans a read of
// the period. Its materialized views are refused whole, and so is a plant's
// view whose own query reaches its code. What uses only the server's own
// functions is read, and so is a clean table of the same read.
void PruebaLectorIncremental::loQueCalculaElPlan()
{
    QFETCH(QString, cuenta);
    QFETCH(QString, tabla);
    QFETCH(QString, rechazo);
    // The rows of one account only read: they share one base.
    QString error;
    TallerCompartido *c = compartido(
        u"lector_plan"_s, cuenta,
        [&](TallerCompartido &nuevo) {
            return nuevo.taller.comoDepartamento(kCalculado) && nuevo.base.ejecutar(kVistasDeLaPlanta)
                   && nuevo.taller.olvidarHuellas()
                   && (cuenta != u"capitán que solo lee"_s
                       || nuevo.base.ejecutar(
                           u"REVOKE INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA taller FROM ulmavera_capitan"_s));
        },
        &error);
    QVERIFY2(c, qPrintable(error));
    TallerHostil &taller = c->taller;
    QCOMPARE(taller.huellas(), QString());
    QSqlDatabase db = taller.abrirComo(cuenta == u"administrador"_s ? taller.administrador() : taller.capitan());
    const auto cerrar = qScopeGuard([&] { db.close(); });
    QVERIFY(db.isOpen());
    LectorIncremental lector(100000, 600000, 30000);
    lector.fijarPlan({{tabla, siempre()}});
    Foto foto;
    QVERIFY(leer(lector, db, {tabla, u"taller.limpia"_s}, &foto));
    QCOMPARE(taller.huellas(), QString());
    QVERIFY2(foto.tablas.contains(u"taller.limpia"_s), qPrintable(foto.errores.value(u"taller.limpia"_s)));
    QCOMPARE(foto.errores.value(tabla), rechazo);
    QCOMPARE(foto.tablas.contains(tabla), rechazo.isEmpty());
    if (rechazo.isEmpty())
        QCOMPARE(foto.tablas.value(tabla)->renglones.size(), 2);
}

// A read holds what the one before held over the same tables; when the
// department gives its table a child meanwhile, with a check the planner would
// compute for a period, the family is held and judged again, whole.
void PruebaLectorIncremental::familiaQueCrece()
{
    BaseDePrueba base(u"lector_plan"_s);
    REQUIERE_BASE(base);
    TallerHostil taller(base);
    QString error;
    QVERIFY2(taller.preparar(&error), qPrintable(error));
    QSqlDatabase db = taller.abrirComo(taller.administrador());
    QVERIFY(db.isOpen());
    LectorIncremental lector(100000, 600000, 30000);
    lector.fijarPlan({{u"taller.limpia"_s, siempre()}});
    Foto foto;
    QVERIFY(leer(lector, db, {u"taller.limpia"_s}, &foto));
    QVERIFY2(foto.tablas.contains(u"taller.limpia"_s), qPrintable(foto.errores.value(u"taller.limpia"_s)));
    QVERIFY(taller.comoDepartamento(u"CREATE TABLE taller.hija (CHECK (id > taller.cero(0))) INHERITS (taller.limpia)"_s));
    QVERIFY(taller.olvidarHuellas());
    QVERIFY(leer(lector, db, {u"taller.limpia"_s}, &foto));
    QCOMPARE(taller.huellas(), QString());
    QCOMPARE(foto.errores.value(u"taller.limpia"_s), textoReglasAbrir());
}

QTEST_GUILESS_MAIN(PruebaLectorIncremental)

void PruebaLectorIncremental::decodificaTrasSoltar_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("colector");
    // The administrator holds the table for the whole read (one snapshot);
    // the captain through the company base, for its own read.
    QTest::addRow("administrador") << true << false;
    QTest::addRow("capitán") << false << false;
    // An append-only table keeps its rows between reads: the next read only
    // adds the new ones to what was decoded.
    QTest::addRow("administrador, colector") << true << true;
    QTest::addRow("capitán, colector") << false << true;
}

// A large read spends most of its time turning the rows into values, which
// needs nothing of the base: the other readers of a department's table (a
// board card gives up after 1 s) wait only for what the server does. Another
// session looks at the reader's hold over and over while the read runs: most
// of what it sees after the hold is the read still going with the table let
// go. The rows are those of the table, and those kept for the next read.
void PruebaLectorIncremental::decodificaTrasSoltar()
{
    QFETCH(bool, admin);
    QFETCH(bool, colector);
    constexpr int kFilas = 60000;
    BaseDePrueba base(u"lector_soltar"_s);
    REQUIERE_BASE(base);
    TallerHostil taller(base);
    QString error;
    QVERIFY2(taller.preparar(&error), qPrintable(error));
    QVERIFY(taller.comoDepartamento(
        u"CREATE TABLE taller.grande (id bigint PRIMARY KEY, cantidad numeric, ts timestamptz); %2"
        "INSERT INTO taller.grande SELECT n, n % 97, timestamptz '2026-03-02 06:00+00' + n * interval '1 second' "
        "FROM generate_series(1, %1) n; "
        "GRANT SELECT, UPDATE ON taller.grande TO ulmavera_administrador; "
        "GRANT SELECT ON taller.grande TO ulmavera_capitan"_s.arg(kFilas)
            .arg(colector ? u"COMMENT ON TABLE taller.grande IS 'ulmavera:collector:estacion=E1'; "_s : QString())));
    QSqlDatabase db = taller.abrirComo(admin ? taller.administrador() : taller.capitan());
    QVERIFY(db.isOpen());
    QSqlQuery q(db);
    QVERIFY(q.exec(u"SELECT pg_backend_pid()"_s) && q.next());
    const int pid = q.value(0).toInt();
    q.finish();

    LectorIncremental lector(100000, 600000, 30000);
    std::atomic<bool> leyendo{false};
    std::atomic<bool> sigue{true};
    std::atomic<bool> mirando{false};
    std::atomic<int> retenida{0};
    std::atomic<int> soltada{0};
    const ConexionBd datos = base.conexion();
    const QString clave = base.claveSuperusuario();
    std::thread vigia([&] {
        const QString nombre = u"vigia_"_s + QUuid::createUuid().toString(QUuid::Id128);
        QString falla;
        if (datos.abrir(nombre, &falla, clave)) {
            QSqlQuery mira(QSqlDatabase::database(nombre, false));
            // The reader's session, or the second one it holds the table on.
            mira.prepare(u"SELECT EXISTS (SELECT FROM pg_catalog.pg_locks l JOIN pg_catalog.pg_stat_activity a "
                         "USING (pid) WHERE (l.pid = ? OR a.application_name = (SELECT application_name "
                         "FROM pg_catalog.pg_stat_activity WHERE pid = ?) || '_aparte') "
                         "AND l.relation = 'taller.grande'::regclass AND l.mode = 'ShareUpdateExclusiveLock' "
                         "AND l.granted)"_s);
            mirando = true;
            while (sigue) {
                const bool durante = leyendo;
                mira.addBindValue(pid);
                mira.addBindValue(pid);
                if (!mira.exec() || !mira.next())
                    break;
                const bool ahora = mira.value(0).toBool();
                mira.finish();
                // Only what was seen while the read ran from start to end.
                if (!durante || !leyendo)
                    continue;
                if (ahora)
                    ++retenida;
                else
                    ++soltada;
            }
        }
        mirando = true;
        QSqlDatabase::database(nombre, false).close();
        QSqlDatabase::removeDatabase(nombre);
    });
    while (!mirando)
        QThread::yieldCurrentThread();

    auto leerTodo = [&](Foto *foto) {
        leyendo = true;
        const bool ok = leer(lector, db, {u"taller.grande"_s}, foto);
        leyendo = false;
        return ok;
    };
    Foto foto;
    const bool primera = leerTodo(&foto);
    if (primera && colector)
        QVERIFY(taller.comoDepartamento(u"INSERT INTO taller.grande SELECT n, n % 97, timestamptz '2026-03-02 06:00+00' "
                                        "+ n * interval '1 second' FROM generate_series(%1, %2) n"_s.arg(kFilas + 1)
                                            .arg(kFilas + 10)));
    Foto segunda;
    const bool otra = primera && leerTodo(&segunda);
    sigue = false;
    vigia.join();
    QVERIFY(primera && otra);
    QCOMPARE(taller.huellas(), QString());

    const QDateTime inicio(QDate(2026, 3, 2), QTime(6, 0, 1), Qt::UTC);
    const int filas = colector ? kFilas + 10 : kFilas;
    for (const Foto *f : {&foto, &segunda}) {
        QVERIFY2(f->errores.isEmpty(), qPrintable(QStringList(f->errores.values()).join(u"; "_s)));
        const std::shared_ptr<Tabla> tabla = f->tablas.value(u"taller.grande"_s);
        QVERIFY(tabla);
        const int esperadas = f == &foto ? kFilas : filas;
        QCOMPARE(tabla->renglones.size(), esperadas);
        QCOMPARE(tabla->desde.toUTC(), inicio);
        for (const int i : {0, 1, esperadas / 2, esperadas - 1}) {
            const QVariantList &r = tabla->renglones.at(i);
            QCOMPARE(r.value(0).toLongLong(), qint64(i + 1));
            QCOMPARE(r.value(1).toDouble(), double((i + 1) % 97));
            QCOMPARE(r.value(2).toDateTime().toUTC(), inicio.addSecs(i));
        }
    }
    // The read went on well after the hold, decoding. The table is held on
    // a second session only until the read's statements are declared, which
    // a look may not even catch: what is seen of the read is mostly the
    // table let go.
    QVERIFY2(soltada * 2 > retenida, qPrintable(u"retenida %1 vistas, soltada %2"_s.arg(retenida).arg(soltada)));
}

#include "PruebaLectorIncremental.moc"
