// One refresh cycle of the dashboards worker beside the same work done by
// hand: the snapshot reader's read and the document's evaluation, timed apart
// on the same snapshot. The worker keeps its document parsed and its snapshot
// moved, never copied, so a cycle should cost no more than the two together
// plus the maps it sends. Target: worker / (read + evaluation) <= 1.1.
//
// Needs a PostgreSQL server of the tests:
//   scripts/pg.sh --desechable iniciar /tmp/banco-pg
//   ULMAVERA_PRUEBA_PG=/tmp/banco-pg/conexion.env build/bin/bench_trabajador_tablero [ciclos]
//   scripts/pg.sh borrar /tmp/banco-pg
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "Medicion.h"
#include "NombresSql.h"
#include "dashboards/LectorIncremental.h"
#include "dashboards/TrabajadorTablero.h"
#include "dashboards/documentoJson.h"
#include "dashboards/evaluar.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTablas = 4;
constexpr int kRenglones = 20000;
constexpr double kRazonMaxima = 1.1;

// Per table: the table, its sum by machine, the rows of one state, and a
// card and a chart that draw nothing yet; the card of the last table is fed
// by a failed block, so the maps carry a view and an error too.
QJsonObject documento()
{
    QJsonArray nodos;
    QJsonArray cables;
    auto nodo = [&](const QString &id, const QString &tipo, const QJsonObject &params) {
        nodos.append(QJsonObject{{u"id"_s, id}, {u"tipo"_s, tipo}, {u"params"_s, params}});
    };
    auto cable = [&](const QString &de, const QString &a) {
        cables.append(QJsonObject{{u"de"_s, de}, {u"pinDe"_s, u"tabla"_s}, {u"a"_s, a}, {u"pinA"_s, u"tabla"_s}});
    };
    for (int i = 1; i <= kTablas; ++i) {
        const QString t = u"t%1"_s.arg(i);
        nodo(t, u"tabla"_s, {{u"tabla"_s, u"bench.m%1"_s.arg(i)}});
        nodo(t + u"_suma"_s, u"agrupar"_s,
             {{u"por"_s, QJsonArray{u"maquina"_s}},
              {u"agregados"_s, QJsonArray{QJsonObject{{u"columna"_s, u"valor"_s}, {u"funcion"_s, u"suma"_s}}}}});
        cable(t, t + u"_suma"_s);
        nodo(t + u"_filtro"_s, u"filtrar"_s,
             {{u"condiciones"_s, QJsonArray{QJsonObject{
                                     {u"columna"_s, u"estado"_s}, {u"op"_s, u"="_s}, {u"valor"_s, u"marcha"_s}}}}});
        cable(t, t + u"_filtro"_s);
        nodo(t + u"_tarjeta"_s, u"tarjeta"_s, {});
        nodo(t + u"_barras"_s, u"barras"_s, {});
    }
    nodo(u"roto"_s, u"no_existe"_s, {});
    cables.append(QJsonObject{{u"de"_s, u"roto"_s}, {u"pinDe"_s, u"tabla"_s}, {u"a"_s, u"t1_tarjeta"_s},
                              {u"pinA"_s, u"tabla"_s}});
    return {{u"formato"_s, 1}, {u"nodos"_s, nodos}, {u"cables"_s, cables}};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int ciclos = argc > 1 ? std::clamp(QByteArray(argv[1]).toInt(), 3, 99) : 21;

    BaseDePrueba base(u"bench_trabajador_tablero"_s);
    BaseEmpresa empresa(base);
    QString error;
    if (!base.valida() || !empresa.prepararHasta(3, &error)) {
        std::fprintf(stderr, "%s%s\n", qPrintable(base.error()), qPrintable(error));
        return 1;
    }
    const QString cuenta = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    const QString c = citarIdentificador(cuenta);
    if (cuenta.isEmpty() || !base.ejecutar(u"CREATE SCHEMA bench; GRANT USAGE ON SCHEMA bench TO %1; "
                                           u"ALTER DEFAULT PRIVILEGES IN SCHEMA bench GRANT SELECT ON TABLES TO %1"_s
                                               .arg(c)))
        return 1;
    for (int i = 1; i <= kTablas; ++i) {
        if (!base.ejecutar(u"CREATE TABLE bench.m%1 (ts timestamptz NOT NULL, maquina text, valor float8, "
                           u"estado text); INSERT INTO bench.m%1 SELECT now() - n * interval '1 second', "
                           u"'M' || (n % 12), n, CASE WHEN n % 3 = 0 THEN 'paro' ELSE 'marcha' END "
                           u"FROM generate_series(1, %2) n"_s.arg(i).arg(kRenglones)))
            return 1;
    }
    base.ejecutar(u"VACUUM ANALYZE"_s);

    const QJsonObject json = documento();
    ConexionBd bd = base.conexion();
    bd.usuario = cuenta;

    // The worker on this thread: its cycle runs to the end inside iniciar().
    TrabajadorTablero trabajador(bd, u"bench_trabajador"_s, false, 1, 600000);
    trabajador.setContrasena(base.claveRoles());
    int emitidos = 0;
    int vistas = 0;
    int errores = 0;
    QObject::connect(&trabajador, &TrabajadorTablero::resultados,
                     [&](qulonglong, const QVariantMap &v, const QVariantMap &e, bool, const QDateTime &) {
                         ++emitidos;
                         vistas = int(v.size());
                         errores = int(e.size());
                     });
    trabajador.fijarDocumento(json, 1);
    if (emitidos != 1) {
        std::fprintf(stderr, "el trabajador no evaluó el documento\n");
        return 1;
    }

    // The same by hand, on a connection of the same account.
    const tablero::Documento doc = *tablero::leerDocumento(json, &error);
    const QStringList tablas = tablero::tablasDe(doc);
    LectorIncremental lector(100000, 600000, 30000);
    lector.fijarPlan(tablero::planDeLectura(doc));
    QSqlDatabase db = empresa.abrirComo(cuenta);
    tablero::Foto foto;
    if (!lector.leer(db, tablas, false, &foto, &error) || !foto.errores.isEmpty()) {
        std::fprintf(stderr, "lectura: %s %s\n", qPrintable(error), qPrintable(foto.errores.values().value(0)));
        return 1;
    }

    QList<double> vueltas;
    QList<double> lecturas;
    QList<double> evaluaciones;
    QElapsedTimer reloj;
    int renglones = 0;
    for (int i = 0; i < ciclos; ++i) {
        reloj.start();
        trabajador.iniciar();
        vueltas.append(reloj.nsecsElapsed() / 1e6);

        reloj.restart();
        lector.leer(db, tablas, false, &foto, &error);
        lecturas.append(reloj.nsecsElapsed() / 1e6);

        reloj.restart();
        const tablero::Evaluacion e = tablero::evaluar(doc, &foto, {});
        evaluaciones.append(reloj.nsecsElapsed() / 1e6);
        renglones = int(foto.tablas.value(u"bench.m1"_s)->renglones.size());
    }
    if (emitidos != ciclos + 1) {
        std::fprintf(stderr, "el trabajador dejó de evaluar (%d de %d)\n", emitidos, ciclos + 1);
        return 1;
    }
    const double vuelta = banco::mediana(vueltas);
    const double lectura = banco::mediana(lecturas);
    const double evaluacion = banco::mediana(evaluaciones);
    const double razon = vuelta / (lectura + evaluacion);
    std::printf("%d tablas x %d renglones, %lld bloques (%d vistas y %d errores por envío), mediana de %d ciclos\n",
                kTablas, renglones, qlonglong(doc.nodos.size()), vistas, errores, ciclos);
    std::printf("  vuelta del trabajador:        %8.2f ms\n", vuelta);
    std::printf("  leer del lector:              %8.2f ms\n", lectura);
    std::printf("  tablero::evaluar:             %8.2f ms\n", evaluacion);
    std::printf("  leer + evaluar:               %8.2f ms\n", lectura + evaluacion);
    std::printf("razón vuelta / (leer + evaluar): %.3f (meta <= %.1f)\n", razon, kRazonMaxima);
    return razon <= kRazonMaxima ? 0 : 2;
}
