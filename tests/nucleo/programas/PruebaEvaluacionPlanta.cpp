/*
 * Evaluates one complete plan, stored as JSON, against a real PostgreSQL database through
 * FuentePostgres. initTestCase, which Qt Test runs first, prepares the schema, the plant's rows
 * and four readings, and the two test slots then share that database without changing its rows.
 * Both give the same plan to evaluarPrograma and differ in the time of day: at 10:00 there are
 * enough workers for both stations, at 15:00 there are not.
 */
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "FuentePostgres.h"
#include "evaluacion.h"

#include <QJsonDocument>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A small plant: three shifts, two stations, one order, the morning's three
// workers and one of the afternoon, and readings of station E1 around the
// start of the morning shift.
const QString kPlanta = uR"(
    INSERT INTO scada.turno (nombre, inicio, fin)
        VALUES ('Mañana', '06:00', '14:00'), ('Tarde', '14:00', '22:00'), ('Noche', '22:00', '06:00');
    INSERT INTO scada.estacion (id, nombre, linea, proceso)
        VALUES ('E1', 'Prensa', 1, 'Corte'), ('E2', 'Torno', 1, 'Torneado');
    INSERT INTO scada.orden (orden, pieza, meta) VALUES ('OP-1', 'Soporte', 100);
    INSERT INTO scada.trabajador (id, nombre, turno)
        VALUES (101, 'Omar', 'Mañana'), (102, 'Lucía', 'Mañana'), (103, 'Javier', 'Mañana'), (201, 'Inés', 'Tarde');
)"_s;

// The plan as the canvas stores it: two workers of the shift drawn at random,
// each put at a station on the order, to the TV; the morning's pieces shown
// as a card; requests wait for the order to end.
const char *kPlan = R"({
  "formato": 1,
  "nodos": [
    {"id": "n1", "tipo": "aleatorio_columna", "params": {"tabla": "scada.trabajador", "columna": "nombre", "filtroTurno": "turno"}},
    {"id": "n2", "tipo": "aleatorio_columna", "params": {"tabla": "scada.trabajador", "columna": "nombre", "filtroTurno": "turno"}},
    {"id": "n3", "tipo": "elegir_tabla", "params": {"tabla": "scada.estacion", "columna": "nombre", "llave": "E1"}},
    {"id": "n4", "tipo": "elegir_tabla", "params": {"tabla": "scada.estacion", "columna": "nombre", "llave": "E2"}},
    {"id": "n5", "tipo": "elegir_tabla", "params": {"tabla": "scada.orden", "columna": "pieza", "llave": "OP-1"}},
    {"id": "n6", "tipo": "asignacion"},
    {"id": "n7", "tipo": "asignacion"},
    {"id": "n8", "tipo": "tv_shop_floor"},
    {"id": "n9", "tipo": "total_columna", "params": {"tabla": "scada.lectura", "columna": "delta_ok", "columnaTiempo": "ts_muestra", "periodo": "turno_actual"}},
    {"id": "n10", "tipo": "mostrar_en_tablero", "params": {"titulo": "Piezas del turno"}},
    {"id": "n11", "tipo": "solicitudes", "params": {"politica": "espera"}}
  ],
  "cables": [
    {"desde": "n3", "salida": "valor", "hacia": "n6", "entrada": "estacion"},
    {"desde": "n1", "salida": "valor", "hacia": "n6", "entrada": "operador"},
    {"desde": "n5", "salida": "valor", "hacia": "n6", "entrada": "orden"},
    {"desde": "n4", "salida": "valor", "hacia": "n7", "entrada": "estacion"},
    {"desde": "n2", "salida": "valor", "hacia": "n7", "entrada": "operador"},
    {"desde": "n5", "salida": "valor", "hacia": "n7", "entrada": "orden"},
    {"desde": "n6", "salida": "valor", "hacia": "n8", "entrada": "asignaciones"},
    {"desde": "n7", "salida": "valor", "hacia": "n8", "entrada": "asignaciones"},
    {"desde": "n9", "salida": "valor", "hacia": "n10", "entrada": "valor"}
  ]
})";

// The readings and the moment of evaluation both come from here, in local time and on the same
// day, so they can be compared whatever the machine's time zone.
QDateTime hora(int h, int m)
{
    return QDateTime(QDate(2026, 3, 2), QTime(h, m));
}

}  // namespace

class PruebaEvaluacionPlanta : public QObject
{
    Q_OBJECT

private:
    // Built in initTestCase and kept until the test object goes, because the sources made in the
    // slots use its connection by name.
    std::unique_ptr<BaseDePrueba> m_base;

private Q_SLOTS:
    void initTestCase()
    {
        m_base = std::make_unique<BaseDePrueba>(u"plan"_s);
        REQUIERE_BASE(*m_base);
        QString error;
        // The schema must be in place before kPlanta runs, since its inserts go into the scada
        // tables.
        QVERIFY2(BaseEmpresa(*m_base).prepararPlanta(&error), qPrintable(error));
        QVERIFY(m_base->ejecutar(kPlanta));
        // Each amount is a different power of ten, so a total tells which readings were counted:
        // 11 means those of 06:00 and 09:00 alone, while 1011 would mean that the one of 05:59
        // slipped in.
        const QList<QPair<QDateTime, int>> lecturas{
            {hora(5, 59), 1000}, {hora(6, 0), 1}, {hora(9, 0), 10}, {hora(10, 0), 100}};
        for (const auto &[cuando, piezas] : lecturas) {
            const auto r = BaseEmpresa::consultar(
                m_base->superusuario(),
                u"INSERT INTO scada.lectura (estacion_id, ts_muestra, delta_ok) VALUES ('E1', ?, ?) RETURNING id"_s,
                {cuando, piezas});
            // A failure in initTestCase makes Qt Test skip the other slots, so a missing reading
            // is reported here and not as a wrong total later.
            QVERIFY2(r.ok, qPrintable(r.mensaje));
        }
    }

    void planDelTurno()
    {
        FuentePostgres fuente(m_base->superusuario().connectionName());
        const QJsonObject grafo = QJsonDocument::fromJson(kPlan).object();
        // The number 42 is repeated in the second evaluation below, so that both get exactly the
        // same input.
        const EvaluacionPrograma e = evaluarPrograma(grafo, 42, hora(10, 0), fuente, QString());
        QVERIFY2(e.errorFuente.isEmpty(), qPrintable(e.errorFuente));
        QVERIFY2(e.errorTv.isEmpty(), qPrintable(e.errorTv));
        QCOMPARE(e.turno->nombre, u"Mañana"_s);
        QCOMPARE(e.politica, u"espera"_s);
        QCOMPARE(e.asignaciones.size(), 2);
        const QStringList manana{u"Omar"_s, u"Lucía"_s, u"Javier"_s};
        // n6 is wired to the TV before n7, so the assignment at Prensa is the first one.
        QCOMPARE(e.asignaciones.at(0).estacion.texto, u"Prensa"_s);
        QCOMPARE(e.asignaciones.at(1).estacion.clave.toString(), u"E2"_s);
        // n5 picks the order by the key OP-1 but shows its "pieza" column, so the text is
        // "Soporte" and not the key.
        QCOMPARE(e.asignaciones.at(0).orden.texto, u"Soporte"_s);
        QVERIFY(manana.contains(e.asignaciones.at(0).operador.texto));
        QVERIFY(manana.contains(e.asignaciones.at(1).operador.texto));
        // Both draws use the same table and the same filter, yet must give two different workers.
        // Keys are compared because names need not be unique.
        QVERIFY(e.asignaciones.at(0).operador.clave != e.asignaciones.at(1).operador.clave);
        QCOMPARE(e.asignaciones.at(1).idNodo, u"n7"_s);
        // From 06:00 included to 10:00 excluded.
        QCOMPARE(e.tarjetas, (QList<QPair<QString, QString>>{{u"Piezas del turno"_s, u"11"_s}}));

        // The same plan, number and time must give the same workers again, compared one by one.
        const EvaluacionPrograma otra = evaluarPrograma(grafo, 42, hora(10, 0), fuente, QString());
        QCOMPARE(otra.asignaciones.at(0).operador.clave, e.asignaciones.at(0).operador.clave);
        QCOMPARE(otra.asignaciones.at(1).operador.clave, e.asignaciones.at(1).operador.clave);
    }

    void tardeSinGente()
    {
        FuentePostgres fuente(m_base->superusuario().connectionName());
        const QJsonObject grafo = QJsonDocument::fromJson(kPlan).object();
        // At 15:00 the shift is Tarde, which has Inés alone, so two draws cannot both succeed.
        const EvaluacionPrograma e = evaluarPrograma(grafo, 42, hora(15, 0), fuente, QString());
        QCOMPARE(e.turno->nombre, u"Tarde"_s);
        // One of the two assignments has its worker, but the TV gets none of them while the other
        // is in error.
        QVERIFY(e.asignaciones.isEmpty());
        QCOMPARE(e.errorTv, u"Hay bloques con error antes de la TV"_s);
        QStringList errores{e.resultados.value(u"n1"_s).error, e.resultados.value(u"n2"_s).error};
        // The test does not depend on which of the two draws found Inés. After sorting, the empty
        // text of the good one comes first.
        errores.sort();
        QCOMPARE(errores, (QStringList{QString(), u"No queda nadie del turno Tarde sin estación"_s}));
        // No reading falls between 14:00 and 15:00, so the total is 0, and the card survives the
        // TV's error. value(0) gives an empty pair if there is no card, which fails the comparison
        // without reading past the end.
        QCOMPARE(e.tarjetas.value(0).second, u"0"_s);
    }
};

QTEST_GUILESS_MAIN(PruebaEvaluacionPlanta)
#include "PruebaEvaluacionPlanta.moc"
