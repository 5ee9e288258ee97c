// What exporting a sheet costs: a table of 10 columns exported whole
// (10^6 rows) and in part (10^5 rows) to CSV and to XLSX, against psql's
// \copy of the same statement in the same run, with the peak memory of each
// export. Every export runs in a child process of its own, so that its peak
// memory is its own.
//
// Needs a PostgreSQL server of the tests and psql:
//   scripts/pg.sh iniciar /tmp/banco-pg
//   ULMAVERA_PRUEBA_PG=/tmp/banco-pg/conexion.env build/bin/bench_exportacion_hoja
//   scripts/pg.sh borrar /tmp/banco-pg
#include "BaseDePrueba.h"
#include "CancelacionSentencia.h"
#include "hoja/correrExportacion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// Shared by psql's statement and both statements of the child, so every export carries the same
// columns. The order is fixed by two other places: consulta.columnas lists the types in this
// order, and the key is given as position 0, which is id. It must stay above kSelect, which is
// built from it at start-up.
const QString kColumnas = u"id, estacion, piezas, temperatura, momento, bien, nota, hora, lote, peso"_s;
// The limit is put in as text because \copy takes no bound values; the child's own statements use
// ? instead.
const QString kSelect = u"SELECT "_s + kColumnas + u" FROM banco.export WHERE id <= %1 ORDER BY id"_s;

// Child: one export, then its time and peak memory on one line.
int exportarUna(const QString &formato, qint64 filas, const QString &ruta)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    ConexionBd conexion;
    conexion.host = env.value(u"BANCO_HOST"_s);
    conexion.puerto = env.value(u"BANCO_PUERTO"_s).toInt();
    conexion.base = env.value(u"BANCO_BASE"_s);
    conexion.usuario = env.value(u"BANCO_USUARIO"_s);
    const QString clave = env.value(u"BANCO_CLAVE"_s);
    QString error;
    // The name given here is the one under which the open connection is fetched again for the
    // export below.
    if (!conexion.abrir(u"banco"_s, &error, clave)) {
        QTextStream(stderr) << error << Qt::endl;
        return 1;
    }
    ConsultaExportar consulta;
    consulta.conexion = conexion;
    consulta.tabla = u"banco.export"_s;
    consulta.sql = u"SELECT "_s + kColumnas + u" FROM banco.export WHERE id <= ? ORDER BY id"_s;
    consulta.sqlConteo = u"SELECT count(*) FROM banco.export WHERE id <= ?"_s;
    consulta.valores = {filas};
    // Read in slices by its key, as the sheet's export of a table with a key.
    consulta.clave = {0};
    // Takes one value more than the whole statement: after the row limit comes the id from which
    // the slice goes on. The ORDER BY on the same key is what lets one slice follow another
    // without gaps or repeats.
    consulta.sqlTramo = u"SELECT "_s + kColumnas + u" FROM banco.export WHERE id <= ? AND (id) > (?) ORDER BY id"_s;
    consulta.columnas = {{u"id"_s, u"entero"_s},     {u"estacion"_s, u"texto"_s}, {u"piezas"_s, u"entero"_s},
                         {u"temperatura"_s, u"flotante"_s}, {u"momento"_s, u"fechahora"_s}, {u"bien"_s, u"sino"_s},
                         {u"nota"_s, u"texto"_s},   {u"hora"_s, u"hora"_s},      {u"lote"_s, u"entero"_s},
                         {u"peso"_s, u"flotante"_s}};
    CancelacionSentencia cancelacion;
    QElapsedTimer reloj;
    // Started once the connection is open, so neither connecting nor starting the process counts
    // here, while psql's time includes both.
    reloj.start();
    const ResultadoExportacion r = correrExportacion(QSqlDatabase::database(u"banco"_s, false), consulta, ruta, formato,
                                                     0xFFFFF * 16, cancelacion, {});
    const double ms = double(reloj.nsecsElapsed()) / 1e6;
    if (r.estado != Listo) {
        QTextStream(stderr) << r.mensaje << Qt::endl;
        return 1;
    }
    // The peak covers the child's whole life, Qt and the connection included; Linux gives it in
    // kilobytes.
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    // correrHijo splits this line at the spaces and reads time and memory by position, so nothing
    // else may be written to stdout before it.
    QTextStream(stdout) << ms << u' ' << uso.ru_maxrss << u' ' << r.escritos << Qt::endl;
    return 0;
}

struct Medida
{
    // A negative time marks a failed run: returning {} leaves it at -1, and main tests for that.
    double ms = -1;
    long kb = 0;
};

Medida correrHijo(const QProcessEnvironment &env, const QString &formato, qint64 filas, const QString &ruta)
{
    QProcess hijo;
    hijo.setProcessEnvironment(env);
    // Four arguments plus the program's name make the five that main checks for before it acts as
    // a child.
    hijo.start(QCoreApplication::applicationFilePath(), {u"--una"_s, formato, QString::number(filas), ruta});
    // The -1 waits without a time limit, as the million-row export may take longer than the
    // default 30 seconds.
    if (!hijo.waitForFinished(-1) || hijo.exitCode() != 0) {
        QTextStream(stderr) << hijo.readAllStandardError() << Qt::endl;
        return {};
    }
    const QStringList partes = QString::fromUtf8(hijo.readAllStandardOutput()).split(u' ');
    return {partes.value(0).toDouble(), partes.value(1).toLong()};
}

Medida correrPsql(const QProcessEnvironment &env, const ConexionBd &conexion, qint64 filas, const QString &ruta)
{
    QProcess psql;
    psql.setProcessEnvironment(env);
    const QString copiar = u"\\copy ("_s + kSelect.arg(filas) + u") TO '"_s + ruta + u"' WITH (FORMAT csv, HEADER)"_s;
    QElapsedTimer reloj;
    reloj.start();
    // -X skips the user's psqlrc, which could change the run, and -q keeps messages down. The
    // password comes from PGPASSWORD in env.
    psql.start(u"psql"_s, {u"-X"_s, u"-q"_s, u"-h"_s, conexion.host, u"-p"_s, QString::number(conexion.puerto), u"-U"_s,
                           conexion.usuario, u"-d"_s, conexion.base, u"-c"_s, copiar});
    if (!psql.waitForFinished(-1) || psql.exitCode() != 0) {
        QTextStream(stderr) << psql.readAllStandardError() << Qt::endl;
        return {};
    }
    // Memory is not measured for psql, and the table has no column for it.
    return {double(reloj.nsecsElapsed()) / 1e6, 0};
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A child has to leave here: further on it would prepare a database and start children of its
    // own.
    if (args.size() == 5 && args.at(1) == u"--una")
        return exportarUna(args.at(2), args.at(3).toLongLong(), args.at(4));

    QTextStream salida(stdout);
    BaseDePrueba base(u"banco_exportar"_s);
    if (!base.valida()) {
        salida << base.error() << Qt::endl;
        return 1;
    }
    // Every value follows from i, so each run exports the same data. Row 1001 gets station E-1, 31
    // pieces, temperature 20.1, lot 2, weight 10.01 and a false bien; being a multiple of 7, its
    // note has a comma and quotes, which CSV must escape.
    const bool hecho = base.ejecutar(uR"(
        CREATE SCHEMA banco;
        CREATE TABLE banco.export (id bigint PRIMARY KEY, estacion text, piezas int, temperatura float8,
                                   momento timestamptz, bien bool, nota text, hora time, lote int, peso numeric);
        INSERT INTO banco.export SELECT i, 'E-' || (i % 40), i % 97, 20 + (i % 1000) / 10.0,
                                        '2025-01-01'::timestamptz + i * interval '1 second', i % 13 <> 0,
                                        CASE WHEN i % 7 = 0 THEN 'revisar, "urgente"' ELSE 'ok' END,
                                        time '06:00' + (i % 3600) * interval '1 second', i / 500, (i % 10000) / 100.0
            FROM generate_series(1, 1000000) i;
    )"_s);
    // VACUUM cannot run inside a transaction block, and statements sent together form one, hence a
    // call of its own.
    if (!hecho || !base.ejecutar(u"VACUUM ANALYZE banco.export"_s))
        return 1;

    const ConexionBd conexion = base.conexion();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"BANCO_HOST"_s, conexion.host);
    env.insert(u"BANCO_PUERTO"_s, QString::number(conexion.puerto));
    env.insert(u"BANCO_BASE"_s, conexion.base);
    env.insert(u"BANCO_USUARIO"_s, conexion.usuario);
    env.insert(u"BANCO_CLAVE"_s, base.claveSuperusuario());
    env.insert(u"PGPASSWORD"_s, base.claveSuperusuario());

    QTemporaryDir dir;
    salida << u"filas     psql \\copy   CSV (ms, pico KB)      XLSX (ms, pico KB)     CSV/psql  XLSX/CSV"_s << Qt::endl;
    // Ids run from 1 without gaps, so "id <= filas" gives exactly that many rows. The exports run
    // one after another, and both sizes use the same file names, so file sizes are printed within
    // the round.
    for (const qint64 filas : {qint64(100000), qint64(1000000)}) {
        const Medida psql = correrPsql(env, conexion, filas, dir.filePath(u"psql.csv"_s));
        const Medida csv = correrHijo(env, u"csv"_s, filas, dir.filePath(u"suite.csv"_s));
        const Medida xlsx = correrHijo(env, u"xlsx"_s, filas, dir.filePath(u"suite.xlsx"_s));
        // Checked before the ratios, which divide by these times.
        if (psql.ms < 0 || csv.ms < 0 || xlsx.ms < 0)
            return 1;
        // A field width stays set until changed, so it goes back to 0 before each separator.
        salida << qSetFieldWidth(8) << filas << qSetFieldWidth(0) << u"  "_s << qSetFieldWidth(9) << qint64(psql.ms)
               << qSetFieldWidth(0) << u"   "_s << qSetFieldWidth(8) << qint64(csv.ms) << qSetFieldWidth(10) << csv.kb
               << qSetFieldWidth(0) << u"    "_s << qSetFieldWidth(8) << qint64(xlsx.ms) << qSetFieldWidth(10)
               << xlsx.kb << qSetFieldWidth(0) << u"     "_s << QString::number(csv.ms / psql.ms, 'f', 2)
               << u"      "_s << QString::number(xlsx.ms / csv.ms, 'f', 2) << Qt::endl;
        salida << u"          archivos: psql "_s << QFileInfo(dir.filePath(u"psql.csv"_s)).size() << u", CSV "_s
               << QFileInfo(dir.filePath(u"suite.csv"_s)).size() << u", XLSX "_s
               << QFileInfo(dir.filePath(u"suite.xlsx"_s)).size() << u" bytes"_s << Qt::endl;
    }
    return 0;
}
