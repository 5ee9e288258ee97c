// What the programs engine's reads cost an administrator's account: one read
// of each kind in a source of its own (as an option list makes it), and one
// evaluation of a program of ten reads over two tables (as a board card
// makes it every few seconds), on the plant's tables and on a department's.
//
// Needs a PostgreSQL server of the tests:
//   scripts/pg.sh iniciar /tmp/banco-pg
//   ULMAVERA_PRUEBA_PG=/tmp/banco-pg/conexion.env taskset -c 0,1 build/bin/bench_lecturas_fuente
//   scripts/pg.sh borrar /tmp/banco-pg
#include "DeptoBanco.h"
#include "FuentePostgres.h"
#include "Medicion.h"
#include "evaluacion.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kVueltas = 40;

// %1 = the department's role. Two plant tables and two of the department,
// 200 rows each.
const QString kTablas = uR"(
    CREATE SCHEMA banco AUTHORIZATION %1;
    GRANT USAGE ON SCHEMA banco TO ulmavera_administrador;
    CREATE TABLE scada.banco_a (id int PRIMARY KEY, estacion text, cantidad numeric, ts timestamptz);
    CREATE TABLE scada.banco_b (LIKE scada.banco_a INCLUDING ALL);
    ALTER TABLE scada.banco_a OWNER TO scada_owner;
    ALTER TABLE scada.banco_b OWNER TO scada_owner;
    GRANT SELECT ON scada.banco_a, scada.banco_b TO ulmavera_administrador;
    SET ROLE %1;
    CREATE TABLE banco.depto_a (id int PRIMARY KEY, estacion text, cantidad numeric, ts timestamptz);
    CREATE TABLE banco.depto_b (LIKE banco.depto_a INCLUDING ALL);
    GRANT SELECT, INSERT, UPDATE, DELETE ON banco.depto_a, banco.depto_b TO ulmavera_administrador;
    RESET ROLE;
    DO $d$ DECLARE t text; BEGIN
        FOREACH t IN ARRAY ARRAY['scada.banco_a', 'scada.banco_b', 'banco.depto_a', 'banco.depto_b'] LOOP
            EXECUTE format('INSERT INTO %s SELECT i, ''E-'' || (i %% 12), i %% 7, now() - i * interval ''5 minutes'' '
                           'FROM generate_series(1, 200) i', t);
            EXECUTE format('ANALYZE %s', t);
        END LOOP;
    END $d$;
)"_s;

QJsonObject nodo(const QString &id, const QString &tipo, const QJsonObject &params)
{
    return {{u"id"_s, id}, {u"tipo"_s, tipo}, {u"params"_s, params}};
}

// Four picks by key, three draws and three totals over the last day.
QJsonObject programaDeDiez(const QString &a, const QString &b)
{
    QJsonArray nodos;
    for (int i = 0; i < 4; ++i)
        nodos.append(nodo(u"f%1"_s.arg(i), u"elegir_tabla"_s,
                          {{u"tabla"_s, i % 2 ? b : a}, {u"columna"_s, u"estacion"_s}, {u"llave"_s, QString::number(i + 1)}}));
    for (int i = 0; i < 3; ++i)
        nodos.append(nodo(u"a%1"_s.arg(i), u"aleatorio_columna"_s,
                          {{u"tabla"_s, i % 2 ? b : a}, {u"columna"_s, u"estacion"_s}}));
    for (int i = 0; i < 3; ++i)
        nodos.append(nodo(u"t%1"_s.arg(i), u"total_columna"_s,
                          {{u"tabla"_s, i % 2 ? b : a},
                           {u"columna"_s, u"cantidad"_s},
                           {u"columnaTiempo"_s, u"ts"_s},
                           {u"periodo"_s, u"24h"_s}}));
    return {{u"formato"_s, 1}, {u"nodos"_s, nodos}, {u"cables"_s, QJsonArray()}};
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream salida(stdout);
    banco::DeptoBanco depto(u"banco_fuente"_s);
    if (!depto.preparar(kTablas, salida))
        return 1;
    const QString nombre = depto.comoAdmin().connectionName();
    const QDateTime ahora = QDateTime::currentDateTime();
    salida << u"mediana de "_s << kVueltas << u" vueltas, ms"_s << Qt::endl;
    // The plant's figures, against which the department's are put.
    std::vector<double> planta;
    for (const auto &[a, b] : {std::pair{u"scada.banco_a"_s, u"scada.banco_b"_s},
                               std::pair{u"banco.depto_a"_s, u"banco.depto_b"_s}}) {
        QString fallo;
        const double filas = banco::medianaDe(kVueltas, [&] { FuentePostgres(nombre).filas(a, u"estacion"_s, &fallo); });
        const double fila = banco::medianaDe(kVueltas, [&] { FuentePostgres(nombre).fila(a, u"estacion"_s, 7, &fallo); });
        const double suma = banco::medianaDe(kVueltas, [&] {
            FuentePostgres(nombre).suma(a, u"cantidad"_s, u"ts"_s, ahora.addDays(-1), ahora, &fallo);
        });
        const QJsonObject programa = programaDeDiez(a, b);
        const double evaluacion = banco::medianaDe(kVueltas, [&] {
            FuentePostgres fuente(nombre);
            const EvaluacionPrograma e = evaluarPrograma(programa, 1, ahora, fuente, QString());
            for (const ResultadoBloque &r : e.resultados) {
                if (!r.error.isEmpty())
                    fallo = r.error;
            }
        });
        if (!fallo.isEmpty()) {
            salida << a << u": "_s << fallo << Qt::endl;
            return 1;
        }
        salida << qSetFieldWidth(16) << Qt::left << a << qSetFieldWidth(0) << u" filas "_s
               << QString::number(filas, 'f', 2) << u"  fila "_s << QString::number(fila, 'f', 2) << u"  suma "_s
               << QString::number(suma, 'f', 2) << u"  evaluación de diez "_s << QString::number(evaluacion, 'f', 2)
               << Qt::endl;
        const std::vector<double> estas{filas, fila, suma, evaluacion};
        if (planta.empty()) {
            planta = estas;
            continue;
        }
        salida << qSetFieldWidth(16) << Qt::left << u"depto/planta"_s << qSetFieldWidth(0);
        for (size_t i = 0; i < estas.size(); ++i)
            salida << u"  "_s << QString::number(estas[i] / planta[i], 'f', 2) << u"×"_s;
        salida << Qt::endl;
    }
    return 0;
}
