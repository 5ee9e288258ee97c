// Readers of one department's table side by side, as a plant reads it, each
// on a thread and a connection of its own, as an administrator, who holds the
// table while each read is judged and made:
//   (no argument)   one and then eight readers of each kind for a few seconds:
//                   a board card's row (a source of its own per read, its
//                   bound 1 s), the dashboards' reader (one reader kept, as the
//                   dashboards' worker keeps it, asking for the last eight
//                   hours of data) and the sheet's pages (a filter every
//                   row passes, then the next 500 rows each time, the filter
//                   set anew at the end; a page counts once its rows are in);
//                   the reads per second, the failures and the longest read;
//   --exportando    a CSV export of a table of 10^6 rows of the department,
//                   once alone and once while two boards, a dashboards'
//                   reader and a sheet read the same table: its times, and
//                   the readers' failures and longest reads; with
//                   --retenciones as well, how long each kind of reader
//                   (and the export) held the table each time, as another
//                   session sees it in pg_locks;
//   --autovacuum    the table read at a plant's pace (eight boards and two
//                   dashboards every 2 s, a sheet paging) and written to,
//                   for 40 s with autovacuum asked to clean it at every 100
//                   rows changed: the autovacuum runs and the server's
//                   "skipping vacuum" and "skipping analyze" lines meanwhile.
//                   It sets the server's autovacuum_naptime to 1 s.
//   --sin-aparte    (with any of them) the readers hold a department's table
//                   on their own connection, as before the second one.
//   --retencion     how long the dashboards' reader keeps a department's
//                   table from the other readers on each read, as another
//                   session sees it in pg_locks (its ShareUpdateExclusiveLock
//                   granted, looked at over and over), on tables of 10^3 to
//                   10^6 rows, a row a second: a dashboard's ten minutes
//                   (600 rows), its last eight hours of data (the newest
//                   time found first, with no index on it) and the whole
//                   table (over 10^5 rows the read
//                   refuses it, having read 10^5 + 1); beside it, how long
//                   the read takes. A board card gives up after 1 s.
//
// Needs a PostgreSQL server of the tests (and, for --autovacuum, its log
// beside its data folder, as scripts/pg.sh keeps it, or in BANCO_LOG):
//   scripts/pg.sh iniciar /tmp/banco-pg
//   ULMAVERA_PRUEBA_PG=/tmp/banco-pg/conexion.env build/bin/bench_lectores_juntos
//       [--exportando [--retenciones]|--autovacuum|--retencion] [--sin-aparte]
//   scripts/pg.sh borrar /tmp/banco-pg
#include "DeptoBanco.h"
#include "FuentePostgres.h"
#include "dashboards/LectorIncremental.h"
// An older tree named the export's cancellation for the export alone.
#if __has_include("CancelacionSentencia.h")
#include "CancelacionSentencia.h"
#else
#include "hoja/CancelacionExportacion.h"
using CancelacionSentencia = CancelacionExportacion;
#endif
#include "hoja/ModeloHoja.h"
#include "hoja/correrExportacion.h"

#if __has_include("reservaAparte.h")
#include "reservaAparte.h"
#define HAY_RESERVA_APARTE 1
#endif

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSegundos = 4;
constexpr int kSegundosAutovacuum = 40;
// The board cards' bound on a table.
constexpr int kEsperaMs = 1000;

// %1 = the department's role.
const QString kTabla = uR"(
    CREATE SCHEMA banco AUTHORIZATION %1;
    GRANT USAGE ON SCHEMA banco TO ulmavera_administrador;
    SET ROLE %1;
    CREATE TABLE banco.depto (id int PRIMARY KEY, estacion text, cantidad numeric, ts timestamptz);
    GRANT SELECT, INSERT, UPDATE, DELETE ON banco.depto TO ulmavera_administrador;
    INSERT INTO banco.depto SELECT i, 'E-' || (i % 12), i % 7, now() - i * interval '5 minutes'
      FROM generate_series(1, 20000) i;
    RESET ROLE;
    ANALYZE banco.depto;
)"_s;

// The export's table, the department's too: ten columns of every kind.
const QString kColumnas = u"id, estacion, piezas, temperatura, momento, bien, nota, hora, lote, peso"_s;
const QString kTablaExportar = uR"(
    SET ROLE %1;
    CREATE TABLE banco.export (id bigint PRIMARY KEY, estacion text, piezas int, temperatura float8,
                               momento timestamptz, bien bool, nota text, hora time, lote int, peso numeric);
    GRANT SELECT ON banco.export TO ulmavera_administrador;
    RESET ROLE;
    INSERT INTO banco.export SELECT i, 'E-' || (i % 40), i % 97, 20 + (i % 1000) / 10.0,
                                    '2025-01-01'::timestamptz + i * interval '1 second', i % 13 <> 0,
                                    CASE WHEN i % 7 = 0 THEN 'revisar, "urgente"' ELSE 'ok' END,
                                    time '06:00' + (i % 3600) * interval '1 second', i / 500, (i % 10000) / 100.0
        FROM generate_series(1, 1000000) i;
)"_s;

struct Medida
{
    std::atomic<int> lecturas{0}, fallas{0};
    std::atomic<qint64> peorMs{0};
    QString ultimoError;  // written under no lock: only read after the threads end

    void anotar(bool bien, qint64 ms)
    {
        ++(bien ? lecturas : fallas);
        qint64 peor = peorMs;
        while (ms > peor && !peorMs.compare_exchange_weak(peor, ms)) {
        }
    }
};

// What each reader needs to reach the base and when to stop.
struct Lector
{
    ConexionBd datos;
    QString clave;
    QString tabla;
    int pausaMs = 0;  // between two reads, as a timer paces them
    const std::atomic<bool> *sigue = nullptr;
    Medida *m = nullptr;
};

// Until told to stop: `leer` timed, then the pause.
void repetir(const Lector &l, const std::function<bool(QString *)> &leer)
{
    while (*l.sigue) {
        QElapsedTimer reloj;
        reloj.start();
        QString error;
        const bool bien = leer(&error);
        l.m->anotar(bien, reloj.elapsed());
        if (!bien)
            l.m->ultimoError = error;
        for (int ms = 0; ms < l.pausaMs && *l.sigue; ms += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A connection of the reader's own for the length of `hacer`, named after
// the reader's kind, which the server shows as the application's name.
void conConexion(const Lector &l, const QString &clase, const std::function<void(QSqlDatabase)> &hacer)
{
    const QString nombre = clase + u"_"_s + QUuid::createUuid().toString(QUuid::Id128);
    QString error;
    if (l.datos.abrir(nombre, &error, l.clave)) {
        hacer(QSqlDatabase::database(nombre, false));
    } else {
        l.m->anotar(false, 0);
        l.m->ultimoError = error;
    }
    QSqlDatabase::database(nombre, false).close();
    QSqlDatabase::removeDatabase(nombre);
}

// A board card's read: a source of its own, its bound where the source takes one.
template <class F = FuentePostgres>
bool leerFila(const QString &conexion, const QString &tabla, QString *error)
{
    if constexpr (std::is_constructible_v<F, QString, int>)
        return F(conexion, kEsperaMs).fila(tabla, u"estacion"_s, 7, error).has_value();
    else
        return F(conexion).fila(tabla, u"estacion"_s, 7, error).has_value();
}

void leerTablero(const Lector &l)
{
    conConexion(l, u"tablero"_s, [&](QSqlDatabase db) {
        repetir(l, [&](QString *error) { return leerFila(db.connectionName(), l.tabla, error); });
    });
}

// --sin-aparte: the readers hold the tables on their own connection, as
// before the second one.
bool sinAparte = false;

// The dashboards' worker lets its reader hold a department's tables on a
// second connection of its own, where the Suite has one.
void darAparte(QSqlDatabase db, const ConexionBd &datos, const QString &clave)
{
#ifdef HAY_RESERVA_APARTE
    if (sinAparte)
        return;
    fijarAbridorAparte(db.connectionName(), [datos, clave](const QString &nombre, QString *error) {
        return datos.abrir(nombre, error, clave);
    });
#else
    Q_UNUSED(db);
    Q_UNUSED(datos);
    Q_UNUSED(clave);
#endif
}

void leerDashboards(const Lector &l)
{
    conConexion(l, u"dashboards"_s, [&](QSqlDatabase db) {
        darAparte(db, l.datos, l.clave);
        LectorIncremental lector(100000, 600000, 30000);
        // A block's usual window: the last eight hours of data.
        tablero::Periodo periodo;
        periodo.tipo = tablero::TipoPeriodo::ultimas_datos;
        lector.fijarPlan({{l.tabla, periodo}});
        repetir(l, [&](QString *error) {
            tablero::Foto foto;
            const bool bien = lector.leer(db, {l.tabla}, false, &foto, error) && foto.errores.isEmpty();
            if (!foto.errores.isEmpty())
                *error = foto.errores.values().constFirst();
            return bien;
        });
    });
}

// Does `accion` on the sheet and, where the sheet reads apart from the
// caller and says when it is done, waits until no read of it is under way:
// true when every read ended well. An older sheet read on the caller's.
template <class Hoja, class Accion>
bool hacerYEsperar(Hoja &hoja, Accion accion)
{
    if constexpr (requires { &Hoja::lecturaTerminada; }) {
        QSignalSpy fin(&hoja, &Hoja::lecturaTerminada);
        if (!accion())
            return false;
        while (hoja.cargando()) {
            if (!fin.wait(60000))
                return false;
        }
        for (const QList<QVariant> &senal : std::as_const(fin)) {
            if (!senal.at(0).toBool())
                return false;
        }
        return true;
    } else {
        return accion();
    }
}

// A filter every row passes, so that the sheet reads by pages.
constexpr int kTopeFiltro = 100000000;

// The sheet's pages, on the caller's thread as on the window's: the table
// opened, then filtered (its first page), then the next page each time,
// filtered anew once all are in. A page counts once its rows are in.
void leerHoja(const Lector &l)
{
    ModeloHoja hoja(l.datos, QString());
    const QString clave = l.clave;
    hoja.contrasenaLocal = [clave] { return clave; };
    hoja.contrasenaAdmin = [clave] { return clave; };
    bool abierta = false;
    int vuelta = 0;
    repetir(l, [&](QString *error) {
        bool bien = true;
        if (!abierta) {
            bien = abierta = hacerYEsperar(hoja, [&] { return hoja.abrir(l.tabla); });
        } else if (!hoja.hayMas()) {
            // Another bound each time, so that the sheet reads its first page again.
            bien = hacerYEsperar(hoja, [&] {
                return hoja.fijarFiltro(0, u"menor"_s, {kTopeFiltro + vuelta++ % 2});
            });
        } else {
            const int antes = hoja.cargados();
            bien = hacerYEsperar(hoja, [&] {
                hoja.cargarMas();
                return true;
            }) && hoja.cargados() > antes;
        }
        if (!bien)
            *error = hoja.mensaje();
        return bien;
    });
}

using Lectura = void (*)(const Lector &);

struct Clase
{
    const char *nombre;
    Lectura leer;
    int cuantos;
    int pausaMs;
};

// The readers of `clases` on `tabla` while `mientras` runs; one Medida per class.
std::vector<std::unique_ptr<Medida>> conLectores(banco::DeptoBanco &depto, const QString &tabla,
                                                 const std::vector<Clase> &clases, const std::function<void()> &mientras)
{
    std::vector<std::unique_ptr<Medida>> medidas;
    std::atomic<bool> sigue{true};
    std::vector<Lector> lectores;
    for (const Clase &c : clases) {
        medidas.push_back(std::make_unique<Medida>());
        for (int i = 0; i < c.cuantos; ++i)
            lectores.push_back({depto.conexionAdmin(), depto.base().claveRoles(), tabla, c.pausaMs, &sigue,
                                medidas.back().get()});
    }
    // Qt's threads, where the sheet's waits can run their timers.
    std::vector<std::unique_ptr<QThread>> hilos;
    size_t n = 0;
    for (const Clase &c : clases) {
        for (int i = 0; i < c.cuantos; ++i, ++n) {
            hilos.emplace_back(QThread::create(c.leer, std::cref(lectores[n])));
            hilos.back()->start();
        }
    }
    mientras();
    sigue = false;
    for (const auto &h : hilos)
        h->wait();
    return medidas;
}

void informar(QTextStream &salida, const char *nombre, int cuantos, const Medida &m, double segundos)
{
    salida << qSetFieldWidth(11) << Qt::left << QString::fromUtf8(nombre) << qSetFieldWidth(9) << Qt::right
           << cuantos << qSetFieldWidth(12) << QString::number(double(m.lecturas) / segundos, 'f', 1)
           << qSetFieldWidth(8) << m.fallas.load() << qSetFieldWidth(19) << m.peorMs.load() << qSetFieldWidth(0);
    if (m.fallas > 0)
        salida << u"  "_s << m.ultimoError.left(120);
    salida << Qt::endl;
}

void dormir(int segundos)
{
    std::this_thread::sleep_for(std::chrono::seconds(segundos));
}

int lectoresJuntos(banco::DeptoBanco &depto, QTextStream &salida)
{
    salida << u"lector      lectores  lecturas/s  fallas  la más larga (ms)"_s << Qt::endl;
    for (const Clase &c : {Clase{"tablero", leerTablero, 0, 0}, Clase{"dashboards", leerDashboards, 0, 0},
                           Clase{"hoja", leerHoja, 0, 0}}) {
        for (const int cuantos : {1, 8}) {
            const auto medidas = conLectores(depto, u"banco.depto"_s, {{c.nombre, c.leer, cuantos, 0}},
                                             [] { dormir(kSegundos); });
            informar(salida, c.nombre, cuantos, *medidas.front(), kSegundos);
        }
    }
    return 0;
}

// The export as the sheet makes it of a table with a key: in slices by it
// where this export reads so.
template <class Consulta = ConsultaExportar>
Consulta consultaExportar(const ConexionBd &datos)
{
    Consulta consulta;
    consulta.conexion = datos;
    consulta.tabla = u"banco.export"_s;
    consulta.sql = u"SELECT "_s + kColumnas + u" FROM banco.export ORDER BY id"_s;
    consulta.sqlConteo = u"SELECT count(*) FROM banco.export"_s;
    if constexpr (requires { consulta.sqlTramo; }) {
        consulta.clave = {0};
        consulta.sqlTramo = u"SELECT "_s + kColumnas + u" FROM banco.export WHERE (id) > (?) ORDER BY id"_s;
    }
    // Where the export keeps one snapshot on a connection of its own.
    if constexpr (requires { consulta.sqlTramoPrimero; })
        consulta.sqlTramoPrimero = consulta.sql;
    consulta.columnas = {{u"id"_s, u"entero"_s},       {u"estacion"_s, u"texto"_s},     {u"piezas"_s, u"entero"_s},
                         {u"temperatura"_s, u"flotante"_s}, {u"momento"_s, u"fechahora"_s}, {u"bien"_s, u"sino"_s},
                         {u"nota"_s, u"texto"_s},      {u"hora"_s, u"hora"_s},          {u"lote"_s, u"entero"_s},
                         {u"peso"_s, u"flotante"_s}};
    return consulta;
}

// Every span in which a reader's backend held `tabla` against the others
// (its ShareUpdateExclusiveLock granted), by the reader's kind, as a session
// of its own sees it in pg_locks, looked at over and over until told to stop;
// each span is off by at most one look. The kind is the connection's name up
// to its "_" (the bench's readers name theirs so); the export is `pidExportacion`
// and any other backend is the sheet's.
std::map<QString, std::vector<double>> vigilarLectores(const ConexionBd &datos, const QString &clave,
                                                       const QString &tabla, int pidExportacion,
                                                       const std::atomic<bool> &sigue, std::atomic<bool> &listo)
{
    std::map<QString, std::vector<double>> tramos;
    const QString nombre = u"vigia_"_s + QUuid::createUuid().toString(QUuid::Id128);
    QString error;
    if (datos.abrir(nombre, &error, clave)) {
        QSqlQuery q(QSqlDatabase::database(nombre, false));
        q.prepare(u"SELECT l.pid, a.application_name FROM pg_catalog.pg_locks l "
                  "JOIN pg_catalog.pg_stat_activity a ON a.pid = l.pid WHERE l.relation = ?::regclass "
                  "AND l.mode = 'ShareUpdateExclusiveLock' AND l.granted"_s);
        QElapsedTimer reloj;
        reloj.start();
        std::map<int, std::pair<double, QString>> abiertos;
        listo = true;
        while (sigue) {
            q.addBindValue(tabla);
            if (!q.exec())
                break;
            const double ahora = double(reloj.nsecsElapsed()) / 1e6;
            std::map<int, QString> vistos;
            while (q.next()) {
                const int pid = q.value(0).toInt();
                const QString app = q.value(1).toString();
                vistos[pid] = pid == pidExportacion ? u"exportación"_s
                              : app.startsWith(u"tablero_"_s) || app.startsWith(u"dashboards_"_s)
                                  ? app.left(app.indexOf(u'_'))
                                  : u"hoja"_s;
            }
            q.finish();
            for (auto it = abiertos.begin(); it != abiertos.end();) {
                if (vistos.count(it->first)) {
                    ++it;
                    continue;
                }
                tramos[it->second.second].push_back(ahora - it->second.first);
                it = abiertos.erase(it);
            }
            for (const auto &[pid, clase] : vistos)
                abiertos.try_emplace(pid, ahora, clase);
        }
    }
    listo = true;
    QSqlDatabase::database(nombre, false).close();
    QSqlDatabase::removeDatabase(nombre);
    return tramos;
}

double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int exportando(banco::DeptoBanco &depto, QTextStream &salida, bool vigilar)
{
    if (!depto.base().ejecutar(kTablaExportar.arg(depto.departamento()))
        || !depto.base().ejecutar(u"VACUUM ANALYZE banco.export"_s))
        return 1;
    QTemporaryDir dir;
    const auto exportar = [&](qint64 *ms) {
        CancelacionSentencia cancelacion;
        QElapsedTimer reloj;
        reloj.start();
        auto consulta = consultaExportar(depto.conexionAdmin());
        consulta.contrasena.fijar(depto.base().claveRoles());
        const ResultadoExportacion r = correrExportacion(depto.comoAdmin(), consulta,
                                                         dir.filePath(u"depto.csv"_s), u"csv"_s, 0xFFFFF * 16,
                                                         cancelacion, {});
        *ms = reloj.elapsed();
        return r;
    };
    qint64 sola = 0;
    if (const ResultadoExportacion r = exportar(&sola); r.estado != Listo) {
        salida << r.mensaje << Qt::endl;
        return 1;
    }
    salida << u"exportación CSV de 10^6 renglones, sola: "_s << sola << u" ms"_s << Qt::endl;
    ResultadoExportacion r;
    qint64 ms = 0;
    std::atomic<bool> sigue{true};
    std::atomic<bool> listo{!vigilar};
    std::map<QString, std::vector<double>> tramos;
    std::thread vigia;
    if (vigilar) {
        QSqlQuery q(depto.comoAdmin());
        if (!q.exec(u"SELECT pg_backend_pid()"_s) || !q.next())
            return 1;
        vigia = std::thread([&, pid = q.value(0).toInt()] {
            tramos = vigilarLectores(depto.conexionAdmin(), depto.base().claveRoles(), u"banco.export"_s, pid, sigue,
                                     listo);
        });
    }
    while (!listo)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto medidas = conLectores(
        depto, u"banco.export"_s,
        {{"tablero", leerTablero, 2, 500}, {"dashboards", leerDashboards, 1, 1000}, {"hoja", leerHoja, 1, 200}}, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            r = exportar(&ms);
        });
    sigue = false;
    if (vigia.joinable())
        vigia.join();
    salida << u"exportación CSV de 10^6 renglones con los lectores: "_s << ms << u" ms, "_s << r.escritos << u" renglones"_s
           << (r.estado == Listo ? QString() : u", falló: "_s + r.mensaje) << Qt::endl;
    salida << u"lector      lectores  lecturas/s  fallas  la más larga (ms)"_s << Qt::endl;
    informar(salida, "tablero", 2, *medidas[0], double(ms) / 1000);
    informar(salida, "dashboards", 1, *medidas[1], double(ms) / 1000);
    informar(salida, "hoja", 1, *medidas[2], double(ms) / 1000);
    if (vigilar) {
        salida << Qt::endl
               << u"quién retiene la tabla  retenciones  mediana (ms)  la más larga (ms)  más de 800 ms"_s << Qt::endl;
        for (const auto &[clase, t] : tramos) {
            const double peor = t.empty() ? 0 : *std::max_element(t.cbegin(), t.cend());
            salida << qSetFieldWidth(22) << Qt::left << clase << qSetFieldWidth(13) << Qt::right << int(t.size())
                   << qSetFieldWidth(14) << QString::number(mediana(t), 'f', 1) << qSetFieldWidth(19)
                   << QString::number(peor, 'f', 1) << qSetFieldWidth(15)
                   << std::count_if(t.cbegin(), t.cend(), [](double x) { return x > 800; }) << qSetFieldWidth(0)
                   << Qt::endl;
        }
    }
    return r.estado == Listo ? 0 : 1;
}

// scripts/pg.sh writes the server's log beside its data folder.
QString rutaRegistro(QSqlDatabase su)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (env.contains(u"BANCO_LOG"_s))
        return env.value(u"BANCO_LOG"_s);
    QSqlQuery q(su);
    if (!q.exec(u"SELECT current_setting('data_directory')"_s) || !q.next())
        return {};
    return QFileInfo(q.value(0).toString()).absoluteDir().filePath(u"servidor.log"_s);
}

// The table's autovacuum and autoanalyze runs so far.
std::pair<qint64, qint64> vacios(QSqlDatabase su)
{
    QSqlQuery q(su);
    q.exec(u"SELECT pg_stat_clear_snapshot()"_s);
    if (!q.exec(u"SELECT autovacuum_count, autoanalyze_count FROM pg_stat_user_tables "
                "WHERE relid = 'banco.depto'::regclass"_s)
        || !q.next())
        return {-1, -1};
    return {q.value(0).toLongLong(), q.value(1).toLongLong()};
}

int autovacuum(banco::DeptoBanco &depto, QTextStream &salida)
{
    BaseDePrueba &base = depto.base();
    if (!base.ejecutar(u"ALTER TABLE banco.depto SET (autovacuum_vacuum_threshold = 100, "
                       "autovacuum_vacuum_scale_factor = 0, autovacuum_analyze_threshold = 100, "
                       "autovacuum_analyze_scale_factor = 0, log_autovacuum_min_duration = 0)"_s)
        || !base.ejecutar(u"ALTER SYSTEM SET autovacuum_naptime = '1s'"_s)
        || !base.ejecutar(u"SELECT pg_reload_conf()"_s))
        return 1;
    QSqlDatabase su = base.superusuario();
    QFile registro(rutaRegistro(su));
    if (!registro.open(QIODevice::ReadOnly)) {
        salida << u"No se pudo leer el registro del servidor: "_s << registro.fileName() << Qt::endl;
        return 1;
    }
    registro.seek(registro.size());
    const auto [vaciosAntes, analisisAntes] = vacios(su);
    const auto medidas = conLectores(
        depto, u"banco.depto"_s,
        {{"tablero", leerTablero, 8, 2000}, {"dashboards", leerDashboards, 2, 2000}, {"hoja", leerHoja, 1, 0}}, [&] {
            // Rows changed as a plant's collectors change them, so that there
            // is something to clean.
            QSqlQuery q(su);
            QElapsedTimer reloj;
            reloj.start();
            for (int i = 0; reloj.elapsed() < kSegundosAutovacuum * 1000; ++i) {
                q.exec(u"UPDATE banco.depto SET cantidad = cantidad + 1 WHERE id % 100 = %1"_s.arg(i % 100));
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const auto [vaciosDespues, analisisDespues] = vacios(su);
    const QByteArray lineas = registro.readAll();
    const qsizetype saltosVacio = lineas.count("skipping vacuum of \"depto\"");
    const qsizetype saltosAnalisis = lineas.count("skipping analyze of \"depto\"");
    base.ejecutar(u"ALTER SYSTEM RESET autovacuum_naptime"_s);
    base.ejecutar(u"SELECT pg_reload_conf()"_s);
    salida << u"en "_s << kSegundosAutovacuum << u" s: autovacuum "_s << (vaciosDespues - vaciosAntes)
           << u" veces, autoanalyze "_s << (analisisDespues - analisisAntes) << u" veces; \"skipping vacuum\" "_s
           << saltosVacio << u", \"skipping analyze\" "_s << saltosAnalisis << Qt::endl;
    salida << u"lector      lectores  lecturas/s  fallas  la más larga (ms)"_s << Qt::endl;
    informar(salida, "tablero", 8, *medidas[0], kSegundosAutovacuum);
    informar(salida, "dashboards", 2, *medidas[1], kSegundosAutovacuum);
    informar(salida, "hoja", 1, *medidas[2], kSegundosAutovacuum);
    return 0;
}

// %1 = the department's role, %2 = the rows: a row a second from 06:00.
const QString kTablaTamano = uR"(
    SET ROLE %1;
    CREATE TABLE banco.r%2 (id int PRIMARY KEY, cantidad numeric, ts timestamptz);
    GRANT SELECT ON banco.r%2 TO ulmavera_administrador;
    RESET ROLE;
    INSERT INTO banco.r%2 SELECT i, i % 97, timestamptz '2026-03-02 06:00+00' + i * interval '1 second'
        FROM generate_series(1, %2) i;
)"_s;

constexpr int kLecturasRetencion = 8;

// Every span in which the reader's backend held the table against the other
// readers, as a session of its own sees it until told to stop; each span is
// off by at most one look (a round trip).
std::vector<double> vigilarRetencion(const ConexionBd &datos, const QString &clave, int pid, const QString &tabla,
                                     const std::atomic<bool> &sigue, std::atomic<bool> &listo)
{
    std::vector<double> tramos;
    const QString nombre = u"vigia_"_s + QUuid::createUuid().toString(QUuid::Id128);
    QString error;
    if (datos.abrir(nombre, &error, clave)) {
        QSqlQuery q(QSqlDatabase::database(nombre, false));
        // The reader's own session, or the second one it holds the table
        // on where it has one, known by its application's name.
        q.prepare(u"SELECT EXISTS (SELECT FROM pg_catalog.pg_locks l JOIN pg_catalog.pg_stat_activity a USING (pid) "
                  "WHERE (l.pid = ? OR a.application_name = (SELECT application_name FROM pg_stat_activity "
                  "WHERE pid = ?) || '_aparte') AND l.relation = ?::regclass "
                  "AND l.mode = 'ShareUpdateExclusiveLock' AND l.granted)"_s);
        QElapsedTimer reloj;
        reloj.start();
        double desde = -1;
        listo = true;
        while (sigue) {
            q.addBindValue(pid);
            q.addBindValue(pid);
            q.addBindValue(tabla);
            if (!q.exec() || !q.next())
                break;
            const bool retenida = q.value(0).toBool();
            q.finish();
            const double ahora = double(reloj.nsecsElapsed()) / 1e6;
            if (retenida && desde < 0)
                desde = ahora;
            else if (!retenida && desde >= 0) {
                tramos.push_back(ahora - desde);
                desde = -1;
            }
        }
    }
    listo = true;
    QSqlDatabase::database(nombre, false).close();
    QSqlDatabase::removeDatabase(nombre);
    return tramos;
}

int retencion(banco::DeptoBanco &depto, QTextStream &salida)
{
    QSqlDatabase db = depto.comoAdmin();
    QSqlQuery q(db);
    if (!q.exec(u"SELECT pg_backend_pid()"_s) || !q.next())
        return 1;
    const int pid = q.value(0).toInt();
    darAparte(db, depto.conexionAdmin(), depto.base().claveRoles());
    salida << u"renglones  periodo        retenciones  mediana (ms)  la más larga (ms)  lectura mediana (ms)  fallas"_s
           << Qt::endl;
    for (const int renglones : {1000, 10000, 100000, 300000, 1000000}) {
        const QString tabla = u"banco.r%1"_s.arg(renglones);
        if (!depto.base().ejecutar(kTablaTamano.arg(depto.departamento(), QString::number(renglones)))
            || !depto.base().ejecutar(u"VACUUM ANALYZE "_s + tabla))
            return 1;
        // Ten minutes of the table, the last eight hours of its data (its
        // newest time found first), and the whole table.
        for (const int clase : {0, 1, 2}) {
            const bool todo = clase == 2;
            LectorIncremental lector(100000, 600000, 30000);
            tablero::Periodo periodo;
            if (clase == 0) {
                periodo.tipo = tablero::TipoPeriodo::rango;
                periodo.desde = QDateTime(QDate(2026, 3, 2), QTime(6, 0), Qt::UTC);
                periodo.hasta = periodo.desde.addSecs(600);
            } else if (clase == 1) {
                periodo.tipo = tablero::TipoPeriodo::ultimas_datos;
            }
            lector.fijarPlan({{tabla, periodo}});
            std::atomic<bool> sigue{true};
            std::atomic<bool> listo{false};
            std::vector<double> tramos;
            std::thread vigia([&] {
                tramos = vigilarRetencion(depto.conexionAdmin(), depto.base().claveRoles(), pid, tabla,
                                          sigue, listo);
            });
            while (!listo)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::vector<double> lecturas;
            int fallas = 0;
            QString ultimoError;
            for (int i = 0; i < kLecturasRetencion; ++i) {
                QElapsedTimer reloj;
                reloj.start();
                tablero::Foto foto;
                QString error;
                if (!lector.leer(db, {tabla}, false, &foto, &error) || !foto.errores.isEmpty()) {
                    ++fallas;
                    ultimoError = foto.errores.isEmpty() ? error : foto.errores.values().constFirst();
                }
                lecturas.push_back(double(reloj.nsecsElapsed()) / 1e6);
                // Apart, as a dashboard's reads are: two holds seen as one
                // would read as one long one.
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
            sigue = false;
            vigia.join();
            const double peor = tramos.empty() ? 0 : *std::max_element(tramos.cbegin(), tramos.cend());
            salida << qSetFieldWidth(9) << Qt::right << renglones << qSetFieldWidth(0) << u"  "_s
                   << qSetFieldWidth(13) << Qt::left
                   << (todo ? u"toda la tabla"_s : clase == 1 ? u"últimas 8 h"_s : u"10 minutos"_s)
                   << qSetFieldWidth(13) << Qt::right << int(tramos.size()) << qSetFieldWidth(14)
                   << QString::number(mediana(tramos), 'f', 1) << qSetFieldWidth(19) << QString::number(peor, 'f', 1)
                   << qSetFieldWidth(22) << QString::number(mediana(lecturas), 'f', 1) << qSetFieldWidth(8) << fallas
                   << qSetFieldWidth(0);
            if (fallas > 0)
                salida << u"  "_s << ultimoError.left(80);
            salida << Qt::endl;
        }
        depto.base().ejecutar(u"DROP TABLE "_s + tabla);
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream salida(stdout);
    const QString modo = app.arguments().value(1);
    sinAparte = app.arguments().contains(u"--sin-aparte"_s);
#ifdef ULMAVERA_FIJAR_RESERVA_APARTE
    // The sheet's and the export's reads set their second connection
    // themselves: none of them holds apart.
    fijarReservaAparte(!sinAparte);
#endif
    banco::DeptoBanco depto(u"banco_lectores"_s);
    if (!depto.preparar(kTabla, salida))
        return 1;
    if (modo == u"--exportando")
        return exportando(depto, salida, app.arguments().contains(u"--retenciones"_s));
    if (modo == u"--autovacuum")
        return autovacuum(depto, salida);
    if (modo == u"--retencion")
        return retencion(depto, salida);
    return lectoresJuntos(depto, salida);
}
