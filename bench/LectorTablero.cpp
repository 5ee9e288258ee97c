// One read of the TV board against a large plant: 60 stations, 10^7 readings
// over a week, 20 open requests; against the board's default poll of 2000 ms.
// Then the plans of the read's statements as the server ran them.
//
// Needs a PostgreSQL 17 server of scripts/pg.sh, as the tests do:
//   scripts/pg.sh iniciar /tmp/bench-pg
//   ULMAVERA_PRUEBA_PG=/tmp/bench-pg/conexion.env build/bench/bench_lector_tablero [lecturas] [ciclos]
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "ConexionPg.h"
#include "tablero/FotoProvider.h"
#include "tablero/LectorTablero.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The median read is printed as a share of this: 50 ms would be 2.5 %. main calls leerAhora itself
// and does not wait for a poll.
constexpr int kIntervaloMs = 2000;

// Plant time is the server's now in Mexico City; shifts of eight hours, the
// night one across midnight. One order per station and day, shared by the
// day's three shifts; every shift of the last week had its operators, the
// running one still has them. Samples every few seconds at every station.
QString plantaGrande(qint64 lecturas)
{
    // arg fills only %1; each %s belongs to SQL's format. Whole-number division gives every
    // station %1 / 60 readings, spread evenly back from now(): 10^7 make 166666 each, about one
    // every 3.6 seconds, and fewer than 60 would make the divisor zero. The night shift's end
    // minus its start is -16 hours, so 24 are added to get 8. Shifts that have not begun are left
    // out, and a running one gets no end. Of the 20 requests, the first 10 have a station and a
    // worker.
    return uR"(
UPDATE scada.ajuste SET valor = 'America/Mexico_City' WHERE clave = 'zona_horaria';
INSERT INTO scada.turno VALUES ('Matutino', '06:00', '14:00'), ('Vespertino', '14:00', '22:00'),
                               ('Nocturno', '22:00', '06:00');
INSERT INTO scada.estacion
SELECT format('E%s', lpad(i::text, 2, '0')), format('Estación %s', i), (i - 1) / 10 + 1, format('Proceso %s', i)
  FROM generate_series(1, 60) i;
INSERT INTO scada.trabajador (id, nombre, rol, turno)
SELECT 1000 + i, format('Operador %s', i), 'operador', (ARRAY['Matutino', 'Vespertino', 'Nocturno'])[(i - 1) / 60 + 1]
  FROM generate_series(1, 180) i;
INSERT INTO scada.planeacion (nombre, turno, tipo, en_produccion, grafo_aplicado)
SELECT 'Programa ' || n, n, 'turno', true,
       '{"nodos":[{"id":"n1","tipo":"solicitudes","params":{"politica":"espera"}}]}'
  FROM unnest(ARRAY['Matutino', 'Vespertino', 'Nocturno']) n;
INSERT INTO scada.orden (orden, pieza, meta)
SELECT format('OP-%s-%s', d, e), 'Pieza', 50000 FROM generate_series(0, 8) d, generate_series(1, 60) e;
WITH ahora AS (SELECT scada.hora_planta() AS h),
vez AS (
  SELECT t.nombre, d, (ahora.h::date - d + t.inicio) AS ini,
         (ahora.h::date - d + t.inicio) + CASE WHEN t.fin > t.inicio THEN t.fin - t.inicio
                                               ELSE t.fin - t.inicio + interval '24 hours' END AS fin,
         ahora.h
    FROM scada.turno t, generate_series(0, 7) d, ahora
)
INSERT INTO scada.asignacion (estacion_id, orden, trabajador_id, turno, inicio, fin, planeacion_id, origen)
SELECT e.id, format('OP-%s-%s', v.d, e.n), w.id, v.nombre, v.ini AT TIME ZONE 'America/Mexico_City',
       CASE WHEN v.fin > v.h THEN NULL ELSE v.fin AT TIME ZONE 'America/Mexico_City' END,
       p.id, 'programacion'
  FROM vez v
  JOIN (SELECT id, row_number() OVER (ORDER BY id) AS n FROM scada.estacion) e ON true
  JOIN (SELECT id, turno, row_number() OVER (PARTITION BY turno ORDER BY id) AS n FROM scada.trabajador) w
       ON w.turno = v.nombre AND w.n = e.n
  JOIN scada.planeacion p ON p.turno = v.nombre
 WHERE v.ini <= v.h;
SET maintenance_work_mem = '512MB';
INSERT INTO scada.lectura (estacion_id, ts_muestra, delta_ok, delta_rechazos, tipo)
SELECT e.id, now() - n * (interval '7 days' / (%1 / 60)), (random() < 0.7)::int, (random() < 0.02)::int,
       CASE WHEN random() < 0.001 THEN 'sin_respuesta' ELSE 'base' END
  FROM scada.estacion e, generate_series(0, %1 / 60 - 1) n;
INSERT INTO scada.orden (orden, pieza, meta) SELECT 'SOL-' || i, 'Tapa', 100000 FROM generate_series(1, 20) i;
INSERT INTO scada.solicitud (orden, cantidad, linea, fecha, turno, estacion_id, trabajador_id, asignada_en)
SELECT 'SOL-' || i, 100000, 1, current_date, coalesce(scada.turno_actual(), 'Matutino'),
       CASE WHEN i <= 10 THEN format('E%s', lpad(i::text, 2, '0')) END,
       CASE WHEN i <= 10 THEN 1000 + i END,
       CASE WHEN i <= 10 THEN now() - interval '30 minutes' END
  FROM generate_series(1, 20) i;
)"_s.arg(lecturas);
}

// A small JPEG of one flat colour, encoded in memory; main stores the same bytes for every worker.
QByteArray foto()
{
    QImage img(120, 160, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG");
    return bytes;
}

// Global because libpq's notice callback is a plain function that cannot capture; recogerPlan
// appends here and main empties it before the read to be explained.
QStringList s_planes;

// libpq calls this for each notice, with text that ends in a newline, hence the trim. The unnamed
// argument is the pointer given at registration, null here.
void recogerPlan(void *, const char *mensaje) { s_planes.append(QString::fromUtf8(mensaje).trimmed()); }

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 lecturas = argc > 1 ? QByteArray(argv[1]).toLongLong() : 10'000'000;
    const int ciclos = argc > 2 ? QByteArray(argv[2]).toInt() : 20;

    BaseDePrueba base(u"bench_tablero"_s);
    if (!base.valida()) {
        std::fprintf(stderr, "%s\n", qPrintable(base.error()));
        return 1;
    }
    BaseEmpresa empresa(base);
    QString error;
    if (!empresa.prepararPlanta(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QElapsedTimer reloj;
    reloj.start();
    if (!base.ejecutar(plantaGrande(lecturas)))
        return 1;
    {
        QSqlQuery q(base.superusuario());
        q.prepare(u"UPDATE scada.trabajador SET foto = ?"_s);
        q.addBindValue(foto());
        q.exec();
    }
    // Comes after the photo update, which left an old version of every worker's row behind. The
    // statistics it gathers also steer the plans printed at the end.
    base.ejecutar(u"VACUUM ANALYZE"_s);
    std::printf("planta: %lld lecturas en %.1f s\n", lecturas, reloj.elapsed() / 1000.0);

    const QString cuenta = empresa.crearCuenta(u"capitan"_s, {u"ulmavera_capitan"_s});
    ConexionBd bd = base.conexion();
    // The timed reads run under a captain's account; bd is a copy, so base's own connection data
    // stay as they are for explicado.
    bd.usuario = cuenta;
    FotoProvider fotos;
    LectorTablero lector(bd, u"bench_lector"_s, &fotos, {}, kIntervaloMs);
    lector.contrasena.fijar(base.claveRoles());
    int filas = 0;
    bool ok = false;
    QString texto;
    QObject::connect(&lector, &LectorTablero::filasListas, [&](const QList<FilaTablero> &f) { filas = int(f.size()); });
    // Has to be connected before the first leerAhora, since ok and texto are how main learns
    // whether that read worked.
    QObject::connect(&lector, &LectorTablero::estadoConexion, [&](bool o, const QString &e) {
        ok = o;
        texto = e;
    });
    lector.leerAhora();  // opens the connection and fetches the photos
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(texto));
        return 1;
    }
    QList<double> ms;
    // The first read stays out of these timings, so they show a steady poll.
    for (int i = 0; i < ciclos; ++i) {
        reloj.restart();
        lector.leerAhora();
        ms.append(reloj.nsecsElapsed() / 1e6);
    }
    // Once sorted, the list has its extremes at the ends; with 20 cycles the median is at(10), the
    // upper of the middle two.
    std::sort(ms.begin(), ms.end());
    const double mediana = ms.at(ms.size() / 2);
    std::printf("ciclo (%d filas, %d veces): mín %.1f ms · mediana %.1f ms · máx %.1f ms · %.1f %% de %d ms\n", filas,
                ciclos, ms.first(), mediana, ms.last(), 100.0 * mediana / kIntervaloMs, kIntervaloMs);

    // The plans, as the server ran the read's own statements.
    LectorTablero explicado(base.conexion(), u"bench_explica"_s, nullptr, {}, kIntervaloMs);
    // A superuser here, because an ordinary account may not load auto_explain or change its
    // settings.
    explicado.contrasena.fijar(base.claveSuperusuario());
    // Opens the connection, which the notice processor and the settings below need to be live.
    explicado.leerAhora();
    PQsetNoticeProcessor(conexionPg(QSqlDatabase::database(u"bench_explica"_s, false)), recogerPlan, nullptr);
    // These settings last for the session, so they reach the next read only on this same
    // connection. A minimum duration of 0 logs every planned statement, and the notice level on
    // both settings brings the plans to the client.
    for (const char *sql : {"LOAD 'auto_explain'", "SET auto_explain.log_min_duration = 0",
                            "SET auto_explain.log_analyze = on", "SET auto_explain.log_buffers = on",
                            "SET auto_explain.log_level = notice", "SET client_min_messages = notice"})
        QSqlQuery(QSqlDatabase::database(u"bench_explica"_s, false)).exec(QString::fromLatin1(sql));
    // Drops whatever arrived during the setup, so that only the next read's notices are printed.
    s_planes.clear();
    explicado.leerAhora();
    for (const QString &plan : std::as_const(s_planes))
        std::printf("\n%s\n", qPrintable(plan));
    return 0;
}
