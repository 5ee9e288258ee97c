/*
 * Checks which proceso nodes get their cuello flag: those with the longest cicloSeg among the
 * processes joined by flujo cables. The tests build a Documento and the results by hand, and
 * marcados() runs marcarCuello() and lists the flagged ids in document order. A chain gets no mark
 * if one of its processes lacks a usable cycle, or if it has a single process. The last test goes
 * through resolverFlujo() instead, which marks as part of its own pass.
 */
#include "dashboards/cuello.h"
#include "dashboards/flujo.h"

#include <QTest>

using namespace Qt::StringLiterals;

using tablero::Cable;
using tablero::Documento;
using tablero::Nodo;
using tablero::Resultado;

// QTest columns carry their values through the metatype system, and this macro has to stand at
// global scope, outside the namespace below.
Q_DECLARE_METATYPE(tablero::Documento)
Q_DECLARE_METATYPE(tablero::Resultado)

namespace {

using Resultados = QHash<QString, Resultado>;

Nodo nodo(const QString &id, const QString &tipo)
{
    Nodo n;
    n.id = id;
    n.tipo = tipo;
    return n;
}

Cable flujo(const QString &de, const QString &a)
{
    return {de, u"flujo"_s, a, u"flujo"_s};
}

Resultado proceso(const QVariant &ciclo)
{
    Resultado r;
    // ciclo is a QVariant so that a row can pass a null cycle.
    r.vista = {{u"tipo"_s, u"proceso"_s}, {u"cicloSeg"_s, ciclo}, {u"cuello"_s, false}};
    return r;
}

// p1 → i1 → p2 → i2 → p3, with cycles 30, 45 and 45.
Documento linea()
{
    Documento d;
    d.nodos = {nodo(u"p1"_s, u"proceso"_s), nodo(u"i1"_s, u"inventario"_s), nodo(u"p2"_s, u"proceso"_s),
               nodo(u"i2"_s, u"inventario"_s), nodo(u"p3"_s, u"proceso"_s)};
    d.cables = {flujo(u"p1"_s, u"i1"_s), flujo(u"i1"_s, u"p2"_s), flujo(u"p2"_s, u"i2"_s), flujo(u"i2"_s, u"p3"_s)};
    return d;
}

Resultados ciclos()
{
    // The inventories have no result here, and this does not prevent a mark; only processes need
    // one.
    return {{u"p1"_s, proceso(30.0)}, {u"p2"_s, proceso(45.0)}, {u"p3"_s, proceso(45.0)}};
}

QStringList marcados(const Documento &d, const Resultados &resultados)
{
    tablero::Evaluacion e;
    e.resultados = resultados;
    QHash<QString, const Nodo *> indice;
    for (const Nodo &n : d.nodos) {
        // The index points into d.nodos, and for a repeated id it keeps the first node.
        if (!indice.contains(n.id))
            indice.insert(n.id, &n);
    }
    tablero::marcarCuello(d, indice, e);
    QStringList ids;
    for (const Nodo &n : d.nodos) {
        if (e.resultados.value(n.id).vista.value(u"cuello"_s).toBool())
            ids.append(n.id);
    }
    return ids;
}

} // namespace

class PruebaCuello : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cuello_data()
    {
        QTest::addColumn<Documento>("doc");
        QTest::addColumn<Resultados>("resultados");
        QTest::addColumn<QStringList>("marcados");

        QTest::addRow("empate: los dos") << linea() << ciclos() << QStringList{u"p2"_s, u"p3"_s};
        Resultados r = ciclos();
        // Here the key is present with a null value; the next row removes the key itself.
        r.insert(u"p3"_s, proceso(QVariant::fromValue(nullptr)));
        QTest::addRow("un ciclo nulo: ninguno") << linea() << r << QStringList();
        r = ciclos();
        r[u"p3"_s].vista.remove(u"cicloSeg"_s);
        QTest::addRow("sin cicloSeg: ninguno") << linea() << r << QStringList();
        r = ciclos();
        r[u"p1"_s].vista.insert(u"falta"_s, u"Conecta la tabla de una máquina"_s);
        QTest::addRow("uno con falta: ninguno") << linea() << r << QStringList();
        r = ciclos();
        r[u"p1"_s].error = u"Ya no existe la columna ts."_s;
        QTest::addRow("uno con error: ninguno") << linea() << r << QStringList();
        r = ciclos();
        r.remove(u"p1"_s);
        QTest::addRow("uno sin resultado: ninguno") << linea() << r << QStringList();

        Documento dos;
        dos.nodos = {nodo(u"p1"_s, u"proceso"_s), nodo(u"p2"_s, u"proceso"_s), nodo(u"p3"_s, u"proceso"_s),
                     nodo(u"p4"_s, u"proceso"_s)};
        dos.cables = {flujo(u"p1"_s, u"p2"_s), flujo(u"p3"_s, u"p4"_s)};
        // Each chain has its own maximum: p4 is marked with 6 although p2 has 10 in the other
        // chain.
        QTest::addRow("dos cadenas")
            << dos
            << Resultados{{u"p1"_s, proceso(50.0)}, {u"p2"_s, proceso(10.0)}, {u"p3"_s, proceso(5.0)},
                          {u"p4"_s, proceso(6.0)}}
            << QStringList{u"p1"_s, u"p4"_s};

        Documento uno;
        uno.nodos = {nodo(u"p1"_s, u"proceso"_s), nodo(u"i1"_s, u"inventario"_s), nodo(u"i2"_s, u"inventario"_s),
                     nodo(u"t"_s, u"transporte"_s)};
        uno.cables = {flujo(u"p1"_s, u"i1"_s), flujo(u"i1"_s, u"t"_s), flujo(u"t"_s, u"i2"_s)};
        // With one process there is nothing to compare, so even 50 gets no mark.
        QTest::addRow("un solo proceso") << uno << Resultados{{u"p1"_s, proceso(50.0)}} << QStringList();

        Documento suelto = linea();
        suelto.nodos.append(nodo(u"p4"_s, u"proceso"_s));
        r = ciclos();
        r.insert(u"p4"_s, proceso(99.0));
        // p4 has the longest cycle, 99, but no cable joins it to the line, so p2 and p3 keep the
        // mark.
        QTest::addRow("proceso sin cables") << suelto << r << QStringList{u"p2"_s, u"p3"_s};

        Documento otroPin = linea();
        otroPin.cables.append({u"p2"_s, u"flujo"_s, u"p4"_s, u"info"_s});
        otroPin.nodos.append(nodo(u"p4"_s, u"proceso"_s));
        // r still holds the 99 of p4 from the row above. If the cable into info joined p4 to the
        // line, p4 alone would be marked.
        QTest::addRow("cable a otro pin no une") << otroPin << r << QStringList{u"p2"_s, u"p3"_s};

        // Lines join through any kind of block, in any cable order.
        Documento alReves;
        alReves.nodos = linea().nodos;
        alReves.cables = {flujo(u"i2"_s, u"p3"_s), flujo(u"p2"_s, u"i2"_s), flujo(u"i1"_s, u"p2"_s),
                          flujo(u"p1"_s, u"i1"_s)};
        QTest::addRow("cables al revés") << alReves << ciclos() << QStringList{u"p2"_s, u"p3"_s};

        Documento repetido = linea();
        repetido.nodos.append(nodo(u"p2"_s, u"proceso"_s));
        // Both p2 nodes read the same result, so the id is listed twice.
        QTest::addRow("id repetido cuenta una vez") << repetido << ciclos() << QStringList{u"p2"_s, u"p3"_s, u"p2"_s};
    }

    void cuello()
    {
        QFETCH(Documento, doc);
        QFETCH(Resultados, resultados);
        QFETCH(QStringList, marcados);
        // The :: reaches the helper, which the fetched variable of the same name hides.
        QCOMPARE(::marcados(doc, resultados), marcados);
    }

    // The flow pass marks too, and a mark is only ever set, never cleared.
    void desdeElPaso()
    {
        Resultados r = ciclos();
        // With 30 against 45, p1 would not earn the mark, so finding it still set shows that the
        // pass leaves old marks alone.
        r[u"p1"_s].vista.insert(u"cuello"_s, true);
        tablero::Evaluacion e;
        e.resultados = r;
        tablero::resolverFlujo(linea(), e);
        for (const QString &id : {u"p1"_s, u"p2"_s, u"p3"_s})
            QCOMPARE(e.resultados.value(id).vista.value(u"cuello"_s), QVariant(true));
    }
};

QTEST_GUILESS_MAIN(PruebaCuello)
#include "PruebaCuello.moc"
