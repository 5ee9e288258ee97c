// The dashboard snapshot reader on 64 append-only tables with an integer key,
// period "todo": one refresh where nothing changed, and one where 100 rows were
// appended to every table; first with 10^3 rows per table, then with 10^5.
// The idle refresh should cost about the same at both sizes, and the appended
// one should read only the new rows (the statistics show what was scanned).
// Then the idle refresh of ten tables an administrator reads, once the plant's
// own and once a department's, which the reader holds and judges first: to be
// set beside the same figures of an older reader on the same cores.
//
// Needs a PostgreSQL 17 server of scripts/pg.sh, as the tests do:
//   scripts/pg.sh --desechable iniciar /tmp/bench-pg
//   ULMAVERA_PRUEBA_PG=/tmp/bench-pg/conexion.env build/bin/bench_lector_incremental [ciclos] [diez]
// ("diez": only the ten tables)
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "Medicion.h"
#include "guardasSql.h"
#include "dashboards/LectorIncremental.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Times kNuevos this gives 64 * 100 = 6400, the new rows that each appended refresh has to bring
// in.
constexpr int kTablas = 64;
constexpr int kNuevos = 100;

// Server counters summed over the tables of schema bench. They run on from the tables' creation,
// so only the difference of two readings tells what was scanned in between.
struct Escaneo
{
    qint64 secuenciales = 0;
    qint64 tuplasSecuenciales = 0;
    qint64 tuplasIndice = 0;
};

// Each PostgreSQL session gathers its own counts and hands them over only now and then, so the
// reader's session has to be told to flush before the superuser's session sums them.
Escaneo escaneos(QSqlDatabase lector, QSqlDatabase su)
{
    // Must run on the reader's own connection, since a session can flush only its own counts;
    // medir grants the role this function.
    QSqlQuery(lector).exec(u"SELECT pg_stat_force_next_flush()"_s);
    QSqlQuery q(su);
    q.exec(u"SELECT pg_stat_force_next_flush()"_s);
    q.exec(u"SELECT pg_stat_clear_snapshot()"_s);
    q.exec(u"SELECT sum(seq_scan), sum(seq_tup_read), sum(coalesce(idx_tup_fetch, 0)) FROM pg_stat_user_tables "
           u"WHERE schemaname = 'bench'"_s);
    if (!q.next())
        return {};
    return {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()};
}

// The figures of one table size, in milliseconds: completa is a single reading, quieta and
// agregada are medians over the cycles.
struct Cifras
{
    int iniciales = 0;
    double completa = 0;
    double quieta = 0;
    double agregada = 0;
    // The sum over all the idle cycles, whereas escaneoAgregada is the mean of one cycle.
    Escaneo escaneoQuieta;
    Escaneo escaneoAgregada;
};

// The appended cycles must not take a table past the 100000 rows the reader
// keeps, so the large tables start that many rows short of it.
bool medir(int renglones, int ciclos, Cifras *cifras)
{
    // With 9 cycles, 100000 rows asked for become 100000 - 9 * 100 = 99100, which the appends
    // bring back to 100000; 1000 stay 1000.
    const int iniciales = std::min(renglones, 100000 - ciclos * kNuevos);
    BaseDePrueba base(u"bench_lector_inc"_s);
    if (!base.valida()) {
        std::fprintf(stderr, "%s\n", qPrintable(base.error()));
        return false;
    }
    BaseEmpresa empresa(base);
    const QString rol = base.crearRol(u"lector"_s);
    const QString r = citarIdentificador(rol);
    // Default privileges touch only tables created afterwards, so this has to come before the
    // loop; each new table is then readable by the role without a grant of its own.
    if (!base.ejecutar(u"CREATE SCHEMA bench; GRANT USAGE ON SCHEMA bench TO %1; "
                       u"ALTER DEFAULT PRIVILEGES IN SCHEMA bench GRANT SELECT ON TABLES TO %1; "
                       u"GRANT EXECUTE ON FUNCTION pg_stat_force_next_flush() TO %1;"_s.arg(r)))
        return false;
    QStringList tablas;
    for (int i = 1; i <= kTablas; ++i) {
        const QString t = u"bench.c%1"_s.arg(i);
        tablas.append(t);
        // Times run against the key: id 1 is one second old and id 1000 is 1000 seconds old, while
        // the rows appended later carry now().
        if (!base.ejecutar(u"CREATE TABLE %1 (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
                           u"ts timestamptz NOT NULL, valor float8, estado text); "
                           u"COMMENT ON TABLE %1 IS 'solo-agregar'; "
                           u"INSERT INTO %1 (ts, valor, estado) SELECT now() - n * interval '1 second', n, 'base' "
                           u"FROM generate_series(1, %2) n"_s.arg(t, QString::number(iniciales))))
            return false;
    }
    // Settles the freshly loaded pages and gives the planner its statistics before anything is
    // timed.
    base.ejecutar(u"VACUUM ANALYZE"_s);
    QSqlDatabase db = empresa.abrirComo(rol);
    QSqlDatabase su = base.superusuario();

    // One reader serves the first read and both loops below. The later refreshes build on what it
    // keeps from call to call, so a new one per cycle would time full reads.
    LectorIncremental lector(100000, 600000, 30000);
    tablero::Foto foto;
    QString error;
    QElapsedTimer reloj;
    reloj.start();
    if (!lector.leer(db, tablas, false, &foto, &error) || !foto.errores.isEmpty()) {
        std::fprintf(stderr, "primera lectura: %s %s\n", qPrintable(error),
                     qPrintable(foto.errores.values().value(0)));
        return false;
    }
    cifras->completa = reloj.nsecsElapsed() / 1e6;
    cifras->iniciales = iniciales;

    QList<double> quietas;
    // Taken after the first read, so that its full load stays out of the idle figures.
    Escaneo antes = escaneos(db, su);
    for (int c = 0; c < ciclos; ++c) {
        reloj.restart();
        lector.leer(db, tablas, false, &foto, &error);
        quietas.append(reloj.nsecsElapsed() / 1e6);
    }
    Escaneo despues = escaneos(db, su);
    cifras->quieta = banco::mediana(quietas);
    cifras->escaneoQuieta = {despues.secuenciales - antes.secuenciales,
                             despues.tuplasSecuenciales - antes.tuplasSecuenciales,
                             despues.tuplasIndice - antes.tuplasIndice};

    QList<double> agregadas;
    Escaneo total;
    // Each cycle inserts first, then takes the counters, then times the read: the cost of the
    // inserts and of escaneos stays off the clock.
    for (int c = 0; c < ciclos; ++c) {
        for (const QString &t : std::as_const(tablas))
            base.ejecutar(u"INSERT INTO %1 (ts, valor, estado) SELECT now(), n, 'nuevo' FROM generate_series(1, %2) n"_s
                              .arg(t, QString::number(kNuevos)));
        antes = escaneos(db, su);
        reloj.restart();
        lector.leer(db, tablas, false, &foto, &error);
        agregadas.append(reloj.nsecsElapsed() / 1e6);
        despues = escaneos(db, su);
        total.secuenciales += despues.secuenciales - antes.secuenciales;
        total.tuplasSecuenciales += despues.tuplasSecuenciales - antes.tuplasSecuenciales;
        total.tuplasIndice += despues.tuplasIndice - antes.tuplasIndice;
    }
    cifras->agregada = banco::mediana(agregadas);
    // Whole-number division drops the remainder: 8 scans over 9 cycles show as 0.
    cifras->escaneoAgregada = {total.secuenciales / ciclos, total.tuplasSecuenciales / ciclos,
                               total.tuplasIndice / ciclos};
    // The last photo must hold every row appended along the way, 1000 + 9 * 100 = 1900 in the
    // small run. Rows are counted on the first table only.
    const qsizetype esperados = qsizetype(iniciales) + qsizetype(ciclos) * kNuevos;
    if (foto.tablas.size() != kTablas || foto.tablas.value(tablas.first())->renglones.size() != esperados) {
        std::fprintf(stderr, "la última foto no tiene lo esperado\n");
        return false;
    }
    return true;
}

// Ten append-only tables of 1000 rows owned by `dueno` (the plant's owner, or
// a department made here when it is empty), read by an administrator.
bool medirDiez(bool departamento, int ciclos, double *mediana)
{
    BaseDePrueba base(u"bench_lector_diez"_s);
    BaseEmpresa empresa(base);
    QString error;
    if (!base.valida() || !empresa.prepararBaseLimpia(&error)) {
        std::fprintf(stderr, "%s %s\n", qPrintable(base.error()), qPrintable(error));
        return false;
    }
    const QString admin = empresa.crearAdministrador(u"admin"_s);
    QSqlDatabase adminDb = empresa.abrirComo(admin);
    // crearDepartamento overwrites this with the department's role, so the statements below are
    // the same for both owners.
    QString dueno = u"scada_owner"_s;
    if (departamento && !empresa.crearDepartamento(adminDb, u"Taller"_s, {}, &dueno, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    QStringList tablas;
    if (!base.ejecutar(u"CREATE SCHEMA diez AUTHORIZATION %1; GRANT USAGE ON SCHEMA diez TO ulmavera_administrador"_s
                           .arg(citarIdentificador(dueno))))
        return false;
    for (int i = 1; i <= 10; ++i) {
        const QString t = u"diez.t%1"_s.arg(i);
        tablas.append(t);
        if (!base.ejecutar(u"CREATE TABLE %1 (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
                           u"ts timestamptz NOT NULL, valor float8); COMMENT ON TABLE %1 IS 'solo-agregar'; "
                           u"INSERT INTO %1 (ts, valor) SELECT now() - n * interval '1 second', n "
                           u"FROM generate_series(1, 1000) n; ALTER TABLE %1 OWNER TO %2; "
                           u"GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO ulmavera_administrador"_s.arg(
                               t, citarIdentificador(dueno))))
            return false;
    }
    base.ejecutar(u"VACUUM ANALYZE"_s);
    LectorIncremental lector(100000, 600000, 30000);
    tablero::Foto foto;
    // Untimed: it fills the reader, so that the loop measures only refreshes with nothing new.
    if (!lector.leer(adminDb, tablas, false, &foto, &error) || foto.tablas.size() != 10) {
        std::fprintf(stderr, "diez tablas: %s %s\n", qPrintable(error), qPrintable(foto.errores.values().value(0)));
        return false;
    }
    QList<double> tiempos;
    QElapsedTimer reloj;
    // Ten times the cycles, so 9 of them give a median over 90 refreshes.
    for (int c = 0; c < ciclos * 10; ++c) {
        reloj.restart();
        lector.leer(adminDb, tablas, false, &foto, &error);
        tiempos.append(reloj.nsecsElapsed() / 1e6);
    }
    *mediana = banco::mediana(tiempos);
    return foto.tablas.size() == 10;
}

void imprimir(const Cifras &c)
{
    std::printf("%d tablas x %d renglones: primera lectura %.1f ms\n", kTablas, c.iniciales, c.completa);
    std::printf("  sin cambios: %.2f ms (barridos secuenciales %lld, tuplas leídas %lld + %lld por índice)\n",
                c.quieta, c.escaneoQuieta.secuenciales, c.escaneoQuieta.tuplasSecuenciales,
                c.escaneoQuieta.tuplasIndice);
    // Tuples read close to the last figure mean that only new rows were scanned; far more mean
    // that old ones were read again.
    std::printf("  con %d nuevos por tabla: %.2f ms (barridos secuenciales %lld, tuplas leídas %lld + %lld por "
                "índice, de %d nuevas)\n",
                kNuevos, c.agregada, c.escaneoAgregada.secuenciales, c.escaneoAgregada.tuplasSecuenciales,
                c.escaneoAgregada.tuplasIndice, kTablas * kNuevos);
}


// The small size is printed before the large one starts, so its figures are out even if the large
// run fails. The ratio is only printed: one over 1.5 does not change the result.
bool medirSesentaYCuatro(int ciclos)
{
    Cifras chica;
    Cifras grande;
    if (!medir(1000, ciclos, &chica))
        return false;
    imprimir(chica);
    if (!medir(100000, ciclos, &grande))
        return false;
    imprimir(grande);
    std::printf("razón sin cambios 10^5 / 10^3: %.2f (meta <= 1.5)\n", grande.quieta / chica.quieta);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // At least 1, because medir divides by it; at most 9, so that the appends add no more than 900
    // rows to a table. Text that is no number reads as 0 and becomes 1.
    const int ciclos = argc > 1 ? std::clamp(QByteArray(argv[1]).toInt(), 1, 9) : 9;
    if (argc <= 2 || QByteArray(argv[2]) != "diez") {
        if (!medirSesentaYCuatro(ciclos))
            return 1;
    }
    double planta = 0;
    double departamento = 0;
    if (!medirDiez(false, ciclos, &planta) || !medirDiez(true, ciclos, &departamento))
        return 1;
    std::printf("10 tablas, sin cambios, leídas por un administrador: de la planta %.2f ms, de un departamento "
                "%.2f ms\n",
                planta, departamento);
    return 0;
}
