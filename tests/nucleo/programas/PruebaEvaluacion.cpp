/*
 * Runs evaluarPrograma on small programs built in code, with an in-memory data source and a fixed
 * clock, so each expected text can be worked out by hand. A Grafo collects nodes and cables and
 * turns them into the JSON the evaluator takes; planta() supplies the tables and shifts; estado()
 * and resumen() reduce the outcome to texts that can be compared. Slots ending in _data fill rows
 * that Qt Test feeds one by one to the slot of the same name. Every slot that evaluates makes its
 * own planta(), so no state passes between them.
 */
#include "FuenteMemoria.h"
#include "evaluacion.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A program written the way the canvas stores it.
struct Grafo
{
    QJsonArray nodos;
    // The order of the cables is part of the input: the TV rows wire a2 before a1 and expect the
    // assignments back in that order.
    QJsonArray cables;

    Grafo &nodo(const QString &id, const QString &tipo, const QVariantMap &params = {})
    {
        // fromVariantMap keeps the kind of each parameter, so the number 2 stays a JSON number and
        // "x" a string. The row that expects "El valor no es un número" depends on this.
        nodos.append(QJsonObject{{u"id"_s, id}, {u"tipo"_s, tipo}, {u"params"_s, QJsonObject::fromVariantMap(params)}});
        return *this;
    }
    // The ends are not checked against the nodes, which lets the rows below write cables from
    // outputs that do not exist or cables that close a circle.
    Grafo &cable(const QString &desde, const QString &salida, const QString &hacia, const QString &entrada)
    {
        cables.append(QJsonObject{{u"desde"_s, desde}, {u"salida"_s, salida}, {u"hacia"_s, hacia},
                                  {u"entrada"_s, entrada}});
        return *this;
    }
    // The key is a QVariant because workers are keyed by number and stations and orders by text,
    // as in planta().
    Grafo &elegir(const QString &id, const QString &tabla, const QVariant &llave)
    {
        return nodo(id, u"elegir_tabla"_s, {{u"tabla"_s, tabla}, {u"columna"_s, u"nombre"_s}, {u"llave"_s, llave}});
    }
    // Station, worker and order chosen by key, joined into one assignment.
    Grafo &asignar(const QString &id, const QString &estacion, int trabajador)
    {
        // The helper nodes take the assignment's id plus a letter: asignar("a1", ...) leaves a1e,
        // a1t, a1o and a1 itself. Other rows refer to these ids, so the suffixes must not change.
        elegir(id + u"e"_s, u"scada.estacion"_s, estacion);
        elegir(id + u"t"_s, u"scada.trabajador"_s, trabajador);
        elegir(id + u"o"_s, u"scada.orden"_s, u"OP-1"_s);
        nodo(id, u"asignacion"_s);
        cable(id + u"e"_s, u"valor"_s, id, u"estacion"_s);
        cable(id + u"t"_s, u"valor"_s, id, u"operador"_s);
        return cable(id + u"o"_s, u"valor"_s, id, u"orden"_s);
    }
    QJsonObject json() const { return {{u"formato"_s, 1}, {u"nodos"_s, nodos}, {u"cables"_s, cables}}; }
};

QVariantMap fila(const QVariant &clave, const QString &nombre, const QString &turno = {})
{
    return {{u"id"_s, clave}, {u"nombre"_s, nombre}, {u"turno"_s, turno}};
}

FuenteMemoria planta()
{
    FuenteMemoria f;
    // Noche ends at an earlier clock time than it starts, so it crosses midnight. No shift covers
    // 14:00 to 22:00, which gives turnoElegido its "fuera de turno" case at 15:00.
    f.listaTurnos = {{u"Mañana"_s, QTime(6, 0), QTime(14, 0)}, {u"Noche"_s, QTime(22, 0), QTime(6, 0)}};
    // Exactly three workers belong to Mañana; dosVecesIgual draws three times and counts on using
    // up all of them. Iker is on Noche, so a draw filtered by the morning shift must not give him.
    f.tablas.insert(u"scada.trabajador"_s, {u"id"_s, {fila(1, u"Ana"_s, u"Mañana"_s), fila(2, u"Beto"_s, u"Mañana"_s),
                                                     fila(5, u"Eva"_s, u"Mañana"_s), fila(10, u"Iker"_s, u"Noche"_s)}});
    f.tablas.insert(u"scada.estacion"_s, {u"id"_s, {fila(u"E1"_s, u"Prensa"_s), fila(u"E2"_s, u"Torno"_s)}});
    f.tablas.insert(u"scada.orden"_s, {u"id"_s, {fila(u"OP-1"_s, u"OP-1"_s)}});
    return f;
}

// 10:00 lies inside Mañana, so an evaluation with no shift named falls in that one.
const QDateTime kAhora(QDate(2026, 3, 2), QTime(10, 0));

// The source is passed by reference so that a test can read f.pedidos, the log of its reads, after
// the evaluation.
EvaluacionPrograma evaluar(const Grafo &g, FuenteMemoria &f, const QString &turno = {}, const QDateTime &ahora = kAhora)
{
    return evaluarPrograma(g.json(), 7, ahora, f, turno);
}

QString estado(const EvaluacionPrograma &e, const QString &id)
{
    // A block's own error wins over an error further up, and only a block with neither shows its
    // value. An id with no result reads as a default ResultadoBloque instead of stopping the test.
    const ResultadoBloque r = e.resultados.value(id);
    if (!r.error.isEmpty())
        return u"error: "_s + r.error;
    if (r.errorAntes)
        return u"antes"_s;
    return textoDeValor(r.salidas.value(u"valor"_s));
}

// Everything an evaluation gave, as texts, node by node in id order.
QStringList resumen(const EvaluacionPrograma &e)
{
    QStringList lineas;
    QStringList ids = e.resultados.keys();
    // Sorting makes the lines independent of the order in which resultados gives its keys, so two
    // summaries can be compared as plain lists.
    ids.sort();
    for (const QString &id : ids)
        lineas.append(id + u": "_s + estado(e, id) + u" "_s + textoDeValor(e.resultados.value(id).salidas.value(u"_tv"_s)));
    for (const Asignacion &a : e.asignaciones)
        lineas.append(a.estacion.texto + u"/"_s + a.operador.texto + u"/"_s + a.idNodo);
    for (const auto &[titulo, texto] : e.tarjetas)
        lineas.append(titulo + u"="_s + texto);
    // The general texts go last. The shift and its date are left out on purpose of the comparison
    // between days in dosVecesIgual, where the dates differ but the draws must not.
    lineas.append(e.errorTv + u"|"_s + e.politica + u"|"_s + e.errorFuente);
    return lineas;
}

}  // namespace

class PruebaEvaluacion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void orden()
    {
        FuenteMemoria f = planta();
        Grafo g;
        // The nodes go in as n2, n10, n9, n1, an order unlike the expected one, and their
        // different keys show in f.pedidos which block made each read.
        g.elegir(u"n2"_s, u"scada.trabajador"_s, 2).elegir(u"n10"_s, u"scada.trabajador"_s, 10);
        // This draw has no filter, which is why its logged read ends in "=" with nothing after it.
        g.nodo(u"n9"_s, u"aleatorio_columna"_s, {{u"tabla"_s, u"scada.estacion"_s}, {u"columna"_s, u"nombre"_s}});
        g.elegir(u"n1"_s, u"scada.estacion"_s, u"E2"_s);
        evaluar(g, f);
        // The draw first; then by id as text, so n10 goes between n1 and n2;
        // and the reads end with the blocks.
        QCOMPARE(f.pedidos, (QStringList{u"turnos"_s, u"filas scada.estacion nombre ="_s,
                                          u"fila scada.estacion nombre E2"_s, u"fila scada.trabajador nombre 10"_s,
                                          u"fila scada.trabajador nombre 2"_s, u"terminar"_s}));
    }

    // The expected texts stand for n1, n2, n3 and so on in turn, so each graph here must number
    // its blocks from n1 without gaps.
    void estados_data()
    {
        QTest::addColumn<QJsonObject>("grafo");
        QTest::addColumn<QStringList>("esperado");
        {
            Grafo g;
            // Only n1 reports the error itself. n3 adds n1 and n2 and gets "antes", and n4 gets it
            // through n3 although its other input, 2, is good.
            g.nodo(u"n1"_s, u"numero"_s, {{u"valor"_s, u"x"_s}}).nodo(u"n2"_s, u"numero"_s, {{u"valor"_s, 2}});
            g.nodo(u"n3"_s, u"suma"_s).cable(u"n1"_s, u"valor"_s, u"n3"_s, u"a"_s).cable(u"n2"_s, u"valor"_s, u"n3"_s, u"b"_s);
            g.nodo(u"n4"_s, u"multiplica"_s).cable(u"n3"_s, u"valor"_s, u"n4"_s, u"a"_s).cable(u"n2"_s, u"valor"_s, u"n4"_s, u"b"_s);
            QTest::addRow("el error pasa adelante") << g.json()
                << QStringList{u"error: El valor no es un número"_s, u"2"_s, u"antes"_s, u"antes"_s};
        }
        {
            Grafo g;
            g.nodo(u"n1"_s, u"suma"_s).nodo(u"n2"_s, u"raro"_s).nodo(u"n3"_s, u"resta"_s);
            g.cable(u"n2"_s, u"valor"_s, u"n3"_s, u"a"_s).cable(u"n2"_s, u"valor"_s, u"n3"_s, u"b"_s);
            // n4 has both troubles, input A missing and a failed block on B, and the missing input
            // is the one reported. n1 lacks both inputs and names only A.
            g.nodo(u"n4"_s, u"divide"_s).cable(u"n1"_s, u"valor"_s, u"n4"_s, u"b"_s);
            QTest::addRow("faltas y desconocidos") << g.json()
                << QStringList{u"error: Falta la entrada A"_s, u"error: Bloque desconocido: raro"_s, u"antes"_s,
                               u"error: Falta la entrada A"_s};
        }
        {
            Grafo g;
            g.nodo(u"n1"_s, u"numero"_s, {{u"valor"_s, 3}}).nodo(u"n2"_s, u"suma"_s).nodo(u"n3"_s, u"mayor"_s);
            g.cable(u"n1"_s, u"valor"_s, u"n2"_s, u"a"_s).cable(u"n1"_s, u"valor"_s, u"n2"_s, u"b"_s);
            g.cable(u"n2"_s, u"valor"_s, u"n3"_s, u"a"_s).cable(u"n1"_s, u"valor"_s, u"n3"_s, u"b"_s);
            // A cable from an unknown output to an unknown input leaves n3 as it was: 3 + 3 = 6,
            // and 6 > 3 gives "Sí".
            g.cable(u"n1"_s, u"nada"_s, u"n3"_s, u"zeta"_s);
            QTest::addRow("una fuente en dos entradas") << g.json() << QStringList{u"3"_s, u"6"_s, u"Sí"_s};
        }
        {
            Grafo g;
            g.nodo(u"n1"_s, u"numero"_s).nodo(u"n2"_s, u"suma"_s);
            // n1 has no parameter and gives 0. Its output "otra" does not exist, and n2 reports
            // that as trouble further up, not as a missing input.
            g.cable(u"n1"_s, u"otra"_s, u"n2"_s, u"a"_s).cable(u"n1"_s, u"valor"_s, u"n2"_s, u"b"_s);
            QTest::addRow("salida que no existe") << g.json() << QStringList{u"0"_s, u"antes"_s};
        }
        {
            Grafo g;
            g.nodo(u"n1"_s, u"suma"_s).nodo(u"n2"_s, u"suma"_s).nodo(u"n3"_s, u"mostrar_en_tablero"_s);
            g.nodo(u"n4"_s, u"numero"_s, {{u"valor"_s, 1}});
            // n1 and n2 feed each other; n3 only hangs from n2 but gets the same error. n4 feeds
            // the circle from outside and still gives 1. The b inputs are wired so that no missing
            // input can be the cause.
            g.cable(u"n1"_s, u"valor"_s, u"n2"_s, u"a"_s).cable(u"n2"_s, u"valor"_s, u"n1"_s, u"a"_s);
            g.cable(u"n4"_s, u"valor"_s, u"n1"_s, u"b"_s).cable(u"n4"_s, u"valor"_s, u"n2"_s, u"b"_s);
            g.cable(u"n2"_s, u"valor"_s, u"n3"_s, u"valor"_s);
            const QString circulo = u"error: Este bloque está en un círculo"_s;
            QTest::addRow("círculo") << g.json() << QStringList{circulo, circulo, circulo, u"1"_s};
        }
    }

    void estados()
    {
        QFETCH(QJsonObject, grafo);
        QFETCH(QStringList, esperado);
        FuenteMemoria f = planta();
        const EvaluacionPrograma e = evaluarPrograma(grafo, 7, kAhora, f, QString());
        QStringList obtenido;
        for (int i = 1; i <= esperado.size(); ++i)
            obtenido.append(estado(e, u"n%1"_s.arg(i)));
        QCOMPARE(obtenido, esperado);
    }

    void tv_data()
    {
        QTest::addColumn<QJsonObject>("grafo");
        QTest::addColumn<QStringList>("asignaciones");
        QTest::addColumn<QString>("errorTv");
        QTest::addColumn<QString>("politica");
        QTest::addColumn<QStringList>("tarjetas");
        const auto plan = [](int segundo) {
            Grafo g;
            g.asignar(u"a1"_s, u"E1"_s, 1).asignar(u"a2"_s, u"E2"_s, segundo).nodo(u"tv"_s, u"tv_shop_floor"_s);
            // a2 is wired first, so "Torno/Beto/a2" comes first in dos: the assignments follow the
            // cables, not the ids.
            g.cable(u"a2"_s, u"valor"_s, u"tv"_s, u"asignaciones"_s).cable(u"a1"_s, u"valor"_s, u"tv"_s, u"asignaciones"_s);
            // The card hangs from a1 alone, so it shows whether the rest of the program goes on
            // when the TV gets an error.
            g.nodo(u"m"_s, u"mostrar_en_tablero"_s, {{u"titulo"_s, u"Plan"_s}});
            // cable() returns a reference to the local g, but the lambda's return type is deduced
            // as a plain Grafo, so the caller receives a copy.
            return g.cable(u"a1"_s, u"valor"_s, u"m"_s, u"valor"_s);
        };
        const Grafo base = plan(2);
        const QStringList dos{u"Torno/Beto/a2"_s, u"Prensa/Ana/a1"_s};
        const QStringList tarjeta{u"Plan=1 asignación"_s};
        QTest::addRow("el plan se sostiene") << base.json() << dos << QString() << u"interrumpe"_s << tarjeta;
        {
            Grafo g = base;
            // Block x fails but does not lead to the TV, so the plan stands; the single
            // solicitudes block changes the policy to "espera".
            g.nodo(u"x"_s, u"numero"_s, {{u"valor"_s, u"mal"_s}}).nodo(u"s"_s, u"solicitudes"_s, {{u"politica"_s, u"espera"_s}});
            QTest::addRow("un error aparte") << g.json() << dos << QString() << u"espera"_s << tarjeta;
        }
        {
            Grafo g = base;
            // a3 puts worker 1, Ana, at E2 while a1 already has her at E1. The conflict empties
            // the whole list, Beto's assignment included.
            g.asignar(u"a3"_s, u"E2"_s, 1).cable(u"a3"_s, u"valor"_s, u"tv"_s, u"asignaciones"_s);
            QTest::addRow("conflicto") << g.json() << QStringList{} << u"Ana está en Prensa y en Torno"_s
                                       << u"interrumpe"_s << tarjeta;
        }
        {
            Grafo g = base;
            // With two such blocks neither counts: the policy goes back to "interrumpe" even
            // though s1 asks for "espera".
            g.nodo(u"s1"_s, u"solicitudes"_s, {{u"politica"_s, u"espera"_s}}).nodo(u"s2"_s, u"solicitudes"_s);
            QTest::addRow("dos solicitudes") << g.json() << QStringList{}
                                             << u"Solo puede haber un bloque Solicitudes por programación"_s
                                             << u"interrumpe"_s << tarjeta;
        }
        {
            // There is no worker 99, so a2t fails, then a2, and the TV shows nothing, not even the
            // good a1.
            QTest::addRow("error antes de la TV") << plan(99).json() << QStringList{}
                                                  << u"Hay bloques con error antes de la TV"_s << u"interrumpe"_s
                                                  << tarjeta;
        }
        {
            Grafo g = base;
            // This closes the loop tv, a1e, a1, tv. The card depends on a1, so here it is lost
            // too.
            g.cable(u"tv"_s, u"x"_s, u"a1e"_s, u"y"_s);
            QTest::addRow("TV en un círculo") << g.json() << QStringList{} << u"Este bloque está en un círculo"_s
                                              << u"interrumpe"_s << QStringList{};
        }
        {
            Grafo g;
            // An unknown policy falls back to "interrumpe", a card with no cable gives no card,
            // and a program without a TV is no error.
            g.nodo(u"s"_s, u"solicitudes"_s, {{u"politica"_s, u"nunca"_s}}).nodo(u"m"_s, u"mostrar_en_tablero"_s);
            QTest::addRow("sin TV") << g.json() << QStringList{} << QString() << u"interrumpe"_s << QStringList{};
        }
    }

    void tv()
    {
        QFETCH(QJsonObject, grafo);
        QFETCH(QStringList, asignaciones);
        QFETCH(QString, errorTv);
        QFETCH(QString, politica);
        QFETCH(QStringList, tarjetas);
        FuenteMemoria f = planta();
        const EvaluacionPrograma e = evaluarPrograma(grafo, 7, kAhora, f, QString());
        QStringList vistas;
        for (const Asignacion &a : e.asignaciones)
            vistas.append(a.estacion.texto + u'/' + a.operador.texto + u'/' + a.idNodo);
        QCOMPARE(vistas, asignaciones);
        QCOMPARE(e.errorTv, errorTv);
        QCOMPARE(e.politica, politica);
        QStringList cartas;
        for (const auto &[titulo, texto] : e.tarjetas)
            cartas.append(titulo + u'=' + texto);
        QCOMPARE(cartas, tarjetas);
        // Only the conflict row enters here: that error must also stand on the TV block itself.
        if (e.errorTv.startsWith(u"Ana está"))
            QCOMPARE(e.resultados.value(u"tv"_s).error, e.errorTv);
    }

    void dosVecesIgual()
    {
        Grafo g;
        for (int i = 1; i <= 3; ++i) {
            const QString id = u"r%1"_s.arg(i);
            g.nodo(id, u"aleatorio_columna"_s, {{u"tabla"_s, u"scada.trabajador"_s}, {u"columna"_s, u"nombre"_s},
                                                {u"filtroTurno"_s, u"turno"_s}});
            g.elegir(id + u"e"_s, u"scada.estacion"_s, i == 1 ? u"E1"_s : u"E2"_s);
            g.elegir(id + u"o"_s, u"scada.orden"_s, u"OP-1"_s).nodo(id + u"a"_s, u"asignacion"_s);
            g.cable(id, u"valor"_s, id + u"a"_s, u"operador"_s).cable(id + u"e"_s, u"valor"_s, id + u"a"_s, u"estacion"_s);
            g.cable(id + u"o"_s, u"valor"_s, id + u"a"_s, u"orden"_s);
        }
        // Three cables into one card without a title give three cards, "Valor 1" to "Valor 3",
        // which is what the checks below look for.
        g.nodo(u"m"_s, u"mostrar_en_tablero"_s).cable(u"r1"_s, u"valor"_s, u"m"_s, u"valor"_s);
        g.cable(u"r2"_s, u"valor"_s, u"m"_s, u"valor"_s).cable(u"r3"_s, u"valor"_s, u"m"_s, u"valor"_s);
        FuenteMemoria f = planta();
        const QStringList una = resumen(evaluar(g, f));
        QCOMPARE(resumen(evaluar(g, f)), una);
        // Three draws of the morning's three workers: all different.
        QVERIFY(una.contains(u"Valor 1=Ana"_s) + una.contains(u"Valor 2=Ana"_s) + una.contains(u"Valor 3=Ana"_s) == 1);
        // Adding the bools counts the cards that show Eva; a repeated worker would give 2 or leave
        // someone at 0.
        QVERIFY(una.contains(u"Valor 1=Eva"_s) + una.contains(u"Valor 2=Eva"_s) + una.contains(u"Valor 3=Eva"_s) == 1);
        // With the shift named, the draws do not depend on the day.
        const QDateTime otroDia = kAhora.addDays(3);
        QCOMPARE(resumen(evaluar(g, f, u"Mañana"_s)), resumen(evaluar(g, f, u"Mañana"_s, otroDia)));
    }

    void turnoElegido_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QDateTime>("ahora");
        QTest::addColumn<QString>("ocurrencia");
        const QDate hoy(2026, 3, 2);
        QTest::addRow("en curso") << QString() << QDateTime(hoy, QTime(10, 0)) << u"Mañana 2026-03-02"_s;
        QTest::addRow("fuera de turno") << QString() << QDateTime(hoy, QTime(15, 0)) << QString();
        // At 10:00 the night that began on 1 March is over, so the name stands for the one that
        // starts this evening, 2 March.
        QTest::addRow("noche acabada sigue hoy") << u"Noche"_s << QDateTime(hoy, QTime(10, 0)) << u"Noche 2026-03-02"_s;
        QTest::addRow("mañana acabada se queda") << u"Mañana"_s << QDateTime(hoy, QTime(15, 0)) << u"Mañana 2026-03-02"_s;
        // A shift is dated by the day it starts: at 02:00 on 2 March the running night is that of
        // 1 March.
        QTest::addRow("noche en curso") << u"Noche"_s << QDateTime(hoy, QTime(2, 0)) << u"Noche 2026-03-01"_s;
        // Names are matched with their exact case, so "noche" finds no shift.
        QTest::addRow("nombre desconocido") << u"noche"_s << QDateTime(hoy, QTime(2, 0)) << QString();
    }

    void turnoElegido()
    {
        QFETCH(QString, nombre);
        QFETCH(QDateTime, ahora);
        QFETCH(QString, ocurrencia);
        FuenteMemoria f = planta();
        // An empty program still gets its shift worked out, along with no results and the default
        // policy.
        const EvaluacionPrograma e = evaluarPrograma(QJsonObject(), 1, ahora, f, nombre);
        QCOMPARE(e.turno ? e.turno->nombre + u' ' + e.turno->fecha.toString(Qt::ISODate) : QString(), ocurrencia);
        QVERIFY(e.resultados.isEmpty());
        QCOMPARE(e.politica, u"interrumpe"_s);
    }

    void fuenteSinTurnos()
    {
        FuenteMemoria f = planta();
        f.errorTurnos = u"se cayó la red"_s;
        Grafo g;
        g.nodo(u"n1"_s, u"numero"_s, {{u"valor"_s, 4}});
        // This draw needs the shift and fails without it, while n1 needs nothing from the source
        // and keeps its value.
        g.nodo(u"n2"_s, u"aleatorio_columna"_s, {{u"tabla"_s, u"scada.trabajador"_s}, {u"columna"_s, u"nombre"_s},
                                                 {u"filtroTurno"_s, u"turno"_s}});
        const EvaluacionPrograma e = evaluar(g, f);
        QCOMPARE(e.errorFuente, u"se cayó la red"_s);
        QVERIFY(!e.turno);
        QCOMPARE(estado(e, u"n1"_s), u"4"_s);
        QCOMPARE(estado(e, u"n2"_s), u"error: Fuera de turno"_s);
    }
};

QTEST_GUILESS_MAIN(PruebaEvaluacion)
#include "PruebaEvaluacion.moc"
