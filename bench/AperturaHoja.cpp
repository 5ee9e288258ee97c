// What opening a sheet costs on a big and on a small table: the first page
// without filters (the last 2000 rows), the first filtered page (500 rows),
// and how much of it is the exact count the sheet keeps.
//
// Needs a PostgreSQL server of the tests:
//   scripts/pg.sh iniciar /tmp/banco-pg
//   ULMAVERA_PRUEBA_PG=/tmp/banco-pg/conexion.env build/bin/bench_apertura_hoja
//   scripts/pg.sh borrar /tmp/banco-pg
#include "BaseDePrueba.h"
#include "abrirYEsperar.h"
#include "Medicion.h"
#include "hoja/ModeloHoja.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kVueltas = 15;

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream salida(stdout);
    BaseDePrueba base(u"banco_hoja"_s);
    if (!base.valida()) {
        salida << base.error() << Qt::endl;
        return 1;
    }
    const bool hecho = base.ejecutar(uR"(
        CREATE SCHEMA banco;
        CREATE TABLE banco.grande (id bigint PRIMARY KEY, estacion text, piezas int, temperatura float8,
                                   momento timestamptz, bien bool);
        INSERT INTO banco.grande SELECT i, 'E-' || (i % 40), i % 97, 20 + (i % 1000) / 10.0,
                                        '2025-01-01'::timestamptz + i * interval '1 second', i % 13 <> 0
            FROM generate_series(1, 1000000) i;
        CREATE TABLE banco.chica (LIKE banco.grande INCLUDING ALL);
        INSERT INTO banco.chica SELECT * FROM banco.grande WHERE id <= 1000;
    )"_s);
    // VACUUM runs apart: it refuses to run inside the statements above.
    if (!hecho || !base.ejecutar(u"VACUUM ANALYZE banco.grande"_s) || !base.ejecutar(u"VACUUM ANALYZE banco.chica"_s))
        return 1;

    QSqlDatabase aparte = base.superusuario();
    salida << u"tabla         filas    abrir (2000)  conteo   parte   filtro (500)  conteo   parte   primera vez"_s
           << Qt::endl;
    for (const QString &tabla : {u"banco.grande"_s, u"banco.chica"_s}) {
        ModeloHoja hoja(base.conexion(), base.claveSuperusuario());
        hoja.contrasenaAdmin = [] { return QString(); };
        QElapsedTimer reloj;
        reloj.start();
        if (!abrirYEsperar(&hoja, tabla)) {
            salida << hoja.mensaje() << Qt::endl;
            return 1;
        }
        const double primera = double(reloj.nsecsElapsed()) / 1e6;

        const double abrir = banco::medianaDe(kVueltas, [&] { abrirYEsperar(&hoja, tabla); });
        const int filas = hoja.total();
        QSqlQuery q(aparte);
        const double conteo = banco::medianaDe(kVueltas, [&] { q.exec(u"SELECT count(*) FROM "_s + tabla); });
        // A filter that keeps about one row in three: the first 500 and their count.
        int vuelta = 0;
        const double filtro =
            banco::medianaDe(kVueltas, [&] { hoja.fijarFiltro(2, u"menor"_s, {32 + (vuelta++ % 2)}); });
        const double conteoFiltro = banco::medianaDe(
            kVueltas, [&] { q.exec(u"SELECT count(*) FROM "_s + tabla + u" WHERE piezas < 32"_s); });
        salida << qSetFieldWidth(12) << Qt::left << tabla << qSetFieldWidth(9) << Qt::right << filas
               << qSetFieldWidth(0) << u"  "_s << qSetFieldWidth(9) << QString::number(abrir, 'f', 2)
               << qSetFieldWidth(0) << u" ms "_s << qSetFieldWidth(7) << QString::number(conteo, 'f', 2)
               << qSetFieldWidth(0) << u" ms "_s << qSetFieldWidth(5) << QString::number(100 * conteo / abrir, 'f', 0)
               << qSetFieldWidth(0) << u" % "_s << qSetFieldWidth(10) << QString::number(filtro, 'f', 2)
               << qSetFieldWidth(0) << u" ms "_s << qSetFieldWidth(7) << QString::number(conteoFiltro, 'f', 2)
               << qSetFieldWidth(0) << u" ms "_s << qSetFieldWidth(5)
               << QString::number(100 * conteoFiltro / filtro, 'f', 0) << qSetFieldWidth(0) << u" % "_s
               << qSetFieldWidth(9) << QString::number(primera, 'f', 2) << qSetFieldWidth(0) << u" ms"_s << Qt::endl;
    }
    return 0;
}
