/*
 * Checks the evaluation of a dashboard document, a graph of nodes joined by cables, against a
 * small snapshot held in memory. The helpers build nodes, documents and the snapshot, and reduce
 * an evaluation to the part a test compares. The tests follow the work in stages: the order of the
 * nodes, how errors travel along cables, what value a pin delivers, and which tables and periods
 * must be read beforehand. Where a test has rows, its _data method supplies the graphs and
 * expectations that the method of the same name fetches. Each test builds its own snapshot, so
 * none depends on another having run.
 */
#include "dashboards/evaluar.h"
#include "dashboards/periodos.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QTest>

#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

using tablero::Cable;
using tablero::Documento;
using tablero::Nodo;
using tablero::TipoColumna;

// Lets a Documento travel through the QVariant-based test columns. The macro specializes a Qt
// template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(tablero::Documento)

namespace {

using Errores = QMap<QString, QString>;

// These texts are compared literally with the errors of the evaluator, so a change of wording
// there has to be repeated here.
const QString kFaltaDato = u"Falta un dato de un bloque anterior."_s;
const QString kCirculo = u"Esa conexión formaría un círculo sin fin."_s;

// The title is the id in upper case, so that a test can tell one from the other:
// entradasEnOrdenDeCables expects "DOS" from the node "dos".
Nodo nodo(const QString &id, const QString &tipo, const QJsonObject &params = {})
{
    Nodo n;
    n.id = id;
    n.tipo = tipo;
    n.titulo = id.toUpper();
    n.params = params;
    return n;
}

Nodo tabla(const QString &id, const QString &nombre)
{
    return nodo(id, u"tabla"_s, {{u"tabla"_s, nombre}, {u"periodo"_s, u"todo"_s}});
}

Documento documento(const QList<Nodo> &nodos, const QList<Cable> &cables)
{
    Documento d;
    d.nodos = nodos;
    d.cables = cables;
    return d;
}

// A fixed day keeps the readings and the hour of the snapshot independent of when the tests run.
QDateTime hora(int h)
{
    return QDateTime(QDate(2026, 3, 2), QTime(h, 0));
}

// The layout matters to other tests: "piezas" is at index 1, which valorDeSalida checks, and the
// two rows per table give the four origins expected in entradasEnOrdenDeCables.
std::shared_ptr<tablero::Tabla> lecturas(const QString &nombre, bool practica)
{
    auto t = std::make_shared<tablero::Tabla>();
    t->nombre = nombre;
    t->columnas = {{u"ts"_s, TipoColumna::fecha}, {u"piezas"_s, TipoColumna::numero}};
    t->renglones = {{hora(8), 1}, {hora(9), 2}};
    t->practica = practica;
    return t;
}

// A plant table and a practice table, read at ten.
tablero::Foto foto()
{
    tablero::Foto f;
    f.tablas.insert(u"scada.lecturas"_s, lecturas(u"scada.lecturas"_s, false));
    f.tablas.insert(u"practica.linea"_s, lecturas(u"practica.linea"_s, true));
    f.hora = hora(10);
    return f;
}

// Keeps the error of each node, with an empty string for success. Since nodes without error stay
// in the map, comparing it also catches a result that is missing or too many.
Errores errores(const tablero::Evaluacion &e)
{
    Errores r;
    for (auto it = e.resultados.cbegin(); it != e.resultados.cend(); ++it)
        r.insert(it.key(), it.value().error);
    return r;
}

// Returns null both when the result has no "tabla" output, as value() then gives a default Valor,
// and when the output holds another alternative.
std::shared_ptr<tablero::Tabla> tablaDe(const tablero::Resultado &r)
{
    const tablero::Valor v = r.salidas.value(u"tabla"_s);
    const auto *t = std::get_if<std::shared_ptr<tablero::Tabla>>(&v);
    return t ? *t : nullptr;
}

} // namespace

class PruebaEvaluar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A node enters the order once the cables that count for it have been served. Nodes that are
    // ready from the start keep their order in the document.
    void orden_data()
    {
        QTest::addColumn<Documento>("doc");
        QTest::addColumn<QStringList>("orden");

        const Cable aB{u"a"_s, u"tabla"_s, u"b"_s, u"tabla"_s};
        const Cable bC{u"b"_s, u"tabla"_s, u"c"_s, u"tabla"_s};
        // Nodes and cables are both listed last first, so only the dependencies can produce a, b,
        // c.
        QTest::addRow("cadena escrita al revés")
            << documento({nodo(u"c"_s, u"agrupar"_s), nodo(u"b"_s, u"agrupar"_s), nodo(u"a"_s, u"agrupar"_s)},
                         {bC, aB})
            << QStringList{u"a"_s, u"b"_s, u"c"_s};
        QTest::addRow("sin cables, en el orden del documento")
            << documento({nodo(u"z"_s, u"tabla"_s), nodo(u"m"_s, u"marco"_s), nodo(u"a"_s, u"barras"_s)}, {})
            << QStringList{u"z"_s, u"m"_s, u"a"_s};
        // t waits for m, which is only ready after a: a later input decides.
        QTest::addRow("dos fuentes: entra tras la última")
            << documento({nodo(u"t"_s, u"combinar"_s), nodo(u"a"_s, u"tabla"_s), nodo(u"b"_s, u"tabla"_s),
                          nodo(u"m"_s, u"agrupar"_s)},
                         {{u"a"_s, u"tabla"_s, u"m"_s, u"tabla"_s},
                          {u"m"_s, u"tabla"_s, u"t"_s, u"tablas"_s},
                          {u"b"_s, u"tabla"_s, u"t"_s, u"tablas"_s}})
            << QStringList{u"a"_s, u"b"_s, u"m"_s, u"t"_s};
        // In the document b stands before c, but the cable to c is listed first, so c is released
        // first.
        QTest::addRow("una fuente: en el orden de sus cables")
            << documento({nodo(u"a"_s, u"tabla"_s), nodo(u"b"_s, u"agrupar"_s), nodo(u"c"_s, u"agrupar"_s)},
                         {{u"a"_s, u"tabla"_s, u"c"_s, u"tabla"_s}, aB})
            << QStringList{u"a"_s, u"c"_s, u"b"_s};
        // A first-in first-out queue: b's follower waits behind c.
        QTest::addRow("cola, no pila")
            << documento({nodo(u"a"_s, u"tabla"_s), nodo(u"b"_s, u"agrupar"_s), nodo(u"c"_s, u"agrupar"_s),
                          nodo(u"d"_s, u"agrupar"_s)},
                         {aB, {u"a"_s, u"tabla"_s, u"c"_s, u"tabla"_s}, {u"b"_s, u"tabla"_s, u"d"_s, u"tabla"_s}})
            << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
        // Two cables join the same pair of nodes. k has to wait for a and still appear only once.
        QTest::addRow("dos cables a dos entradas del mismo bloque")
            << documento({nodo(u"k"_s, u"kanban"_s), nodo(u"a"_s, u"tabla"_s)},
                         {{u"a"_s, u"col:x"_s, u"k"_s, u"demanda"_s}, {u"a"_s, u"col:y"_s, u"k"_s, u"margen"_s}})
            << QStringList{u"a"_s, u"k"_s};
        // A cable with an unknown end is left out of the count. Otherwise a would wait forever for
        // "nadie" and be missing from the order.
        QTest::addRow("cable desde o hacia un nodo que no existe")
            << documento({nodo(u"b"_s, u"agrupar"_s), nodo(u"a"_s, u"tabla"_s)},
                         {{u"nadie"_s, u"tabla"_s, u"a"_s, u"tabla"_s}, {u"b"_s, u"tabla"_s, u"nadie"_s, u"tabla"_s}})
            << QStringList{u"b"_s, u"a"_s};
        // A cable into an "info" pin does not make its target wait, so p keeps its place before c.
        QTest::addRow("info no ordena")
            << documento({nodo(u"p"_s, u"proceso"_s), nodo(u"c"_s, u"cliente"_s)},
                         {{u"c"_s, u"info"_s, u"p"_s, u"info"_s}})
            << QStringList{u"p"_s, u"c"_s};
        // The same source pin as in the row above, now wired to "flujo", does make p wait: the pin
        // at the receiving end decides, not the one the cable leaves from.
        QTest::addRow("flujo sí ordena")
            << documento({nodo(u"p"_s, u"proceso"_s), nodo(u"c"_s, u"cliente"_s)},
                         {{u"c"_s, u"info"_s, u"p"_s, u"flujo"_s}})
            << QStringList{u"c"_s, u"p"_s};
        // The usual arrows of a map close a loop only through "info" pins.
        QTest::addRow("lazo de información de un mapa")
            << documento({nodo(u"prov"_s, u"proveedor"_s), nodo(u"p"_s, u"proceso"_s), nodo(u"cli"_s, u"cliente"_s),
                          nodo(u"ctl"_s, u"control_produccion"_s)},
                         {{u"prov"_s, u"flujo"_s, u"p"_s, u"flujo"_s},
                          {u"p"_s, u"flujo"_s, u"cli"_s, u"flujo"_s},
                          {u"cli"_s, u"info"_s, u"ctl"_s, u"info"_s},
                          {u"ctl"_s, u"info"_s, u"prov"_s, u"info"_s},
                          {u"ctl"_s, u"infoManual"_s, u"p"_s, u"info"_s}})
            << QStringList{u"prov"_s, u"ctl"_s, u"p"_s, u"cli"_s};
        // The exemption for "info" needs a known type that has such a pin. The unknown type u
        // waits even at "info", and g waits at a pin named "nada", so a goes first although it is
        // listed last.
        QTest::addRow("pin o tipo desconocido cuentan")
            << documento({nodo(u"u"_s, u"desconocido"_s), nodo(u"g"_s, u"agrupar"_s), nodo(u"a"_s, u"tabla"_s)},
                         {{u"a"_s, u"x"_s, u"u"_s, u"info"_s}, {u"a"_s, u"x"_s, u"g"_s, u"nada"_s}})
            << QStringList{u"a"_s, u"u"_s, u"g"_s};
        // a waits for itself and b waits for a, so neither is ever ready and both are absent from
        // the order. The absent nodes are the ones that fallos expects to carry kCirculo.
        QTest::addRow("lazo sobre sí mismo")
            << documento({nodo(u"a"_s, u"agrupar"_s), nodo(u"b"_s, u"agrupar"_s), nodo(u"c"_s, u"tabla"_s)},
                         {{u"a"_s, u"tabla"_s, u"a"_s, u"tabla"_s}, aB})
            << QStringList{u"c"_s};
        // An id given twice enters the order once, and the cable from it still holds b back.
        QTest::addRow("id repetido")
            << documento({nodo(u"a"_s, u"tabla"_s), nodo(u"a"_s, u"agrupar"_s), nodo(u"b"_s, u"agrupar"_s)}, {aB})
            << QStringList{u"a"_s, u"b"_s};
        QTest::addRow("documento vacío") << Documento() << QStringList();
    }

    void orden()
    {
        QFETCH(Documento, doc);
        QFETCH(QStringList, orden);
        QCOMPARE(tablero::ordenDeEvaluacion(doc), orden);
    }

    // Every node id of the document has a result, with these errors.
    void fallos_data()
    {
        QTest::addColumn<Documento>("doc");
        QTest::addColumn<Errores>("esperado");

        // The table of t is not in the snapshot, so t fails. The failure reaches c through
        // "tablas" and then g through c. Of the three proceso nodes only pd, wired at "datos",
        // lacks something it needs; pf at "flujo" and pi at "info" are evaluated without error.
        QTest::addRow("un fallo pasa solo por flujo")
            << documento({tabla(u"t"_s, u"scada.falta"_s), nodo(u"c"_s, u"combinar"_s), nodo(u"g"_s, u"agrupar"_s),
                          nodo(u"pf"_s, u"proceso"_s), nodo(u"pi"_s, u"proceso"_s), nodo(u"pd"_s, u"proceso"_s)},
                         {{u"t"_s, u"tabla"_s, u"c"_s, u"tablas"_s},
                          {u"c"_s, u"tabla"_s, u"g"_s, u"tabla"_s},
                          {u"t"_s, u"tabla"_s, u"pf"_s, u"flujo"_s},
                          {u"t"_s, u"tabla"_s, u"pi"_s, u"info"_s},
                          {u"t"_s, u"tabla"_s, u"pd"_s, u"datos"_s}})
            << Errores{{u"t"_s, u"No se encontró la tabla scada.falta"_s},
                       {u"c"_s, kFaltaDato},
                       {u"g"_s, kFaltaDato},
                       {u"pf"_s, QString()},
                       {u"pi"_s, QString()},
                       {u"pd"_s, kFaltaDato}};
        // An unknown type fails with its own message, and its followers behave as after any failed
        // source: kanban lacks its "demanda", while proceso tolerates the failure at "flujo".
        QTest::addRow("bloque no disponible")
            << documento({nodo(u"u"_s, u"desconocido"_s), nodo(u"k"_s, u"kanban"_s), nodo(u"p"_s, u"proceso"_s)},
                         {{u"u"_s, u"x"_s, u"k"_s, u"demanda"_s}, {u"u"_s, u"x"_s, u"p"_s, u"flujo"_s}})
            << Errores{{u"u"_s, u"Bloque no disponible"_s}, {u"k"_s, kFaltaDato}, {u"p"_s, QString()}};
        // Unlike an ordinary failure, a circle also passes through "flujo". a feeds itself, b
        // waits for a and c waits for b, so none of them gets a turn and all three report
        // kCirculo. t and g are not below the loop and evaluate normally.
        QTest::addRow("lazo sobre sí mismo y lo de abajo")
            << documento({nodo(u"a"_s, u"agrupar"_s), nodo(u"b"_s, u"proceso"_s), nodo(u"c"_s, u"proceso"_s),
                          tabla(u"t"_s, u"scada.lecturas"_s), nodo(u"g"_s, u"combinar"_s)},
                         {{u"a"_s, u"tabla"_s, u"a"_s, u"tabla"_s},
                          {u"a"_s, u"tabla"_s, u"b"_s, u"datos"_s},
                          {u"b"_s, u"flujo"_s, u"c"_s, u"flujo"_s},
                          {u"t"_s, u"tabla"_s, u"g"_s, u"tablas"_s}})
            << Errores{{u"a"_s, kCirculo}, {u"b"_s, kCirculo}, {u"c"_s, kCirculo}, {u"t"_s, QString()},
                       {u"g"_s, QString()}};
        // d is not part of the loop but waits for b, so it gets the same error. t only feeds the
        // loop and is not affected.
        QTest::addRow("círculo de dos")
            << documento({nodo(u"a"_s, u"agrupar"_s), nodo(u"b"_s, u"agrupar"_s), nodo(u"d"_s, u"agrupar"_s),
                          tabla(u"t"_s, u"scada.lecturas"_s)},
                         {{u"t"_s, u"tabla"_s, u"a"_s, u"tabla"_s},
                          {u"a"_s, u"tabla"_s, u"b"_s, u"tabla"_s},
                          {u"b"_s, u"tabla"_s, u"a"_s, u"tabla"_s},
                          {u"b"_s, u"tabla"_s, u"d"_s, u"tabla"_s}})
            << Errores{{u"a"_s, kCirculo}, {u"b"_s, kCirculo}, {u"d"_s, kCirculo}, {u"t"_s, QString()}};
        // The missing column is an error of the block that asks for it, not of t. With several
        // missing, the first in cable order is reported: k lacks "uno" and "dos" and names "uno".
        // The node "bien" shows that an existing column from the same table still arrives.
        QTest::addRow("columna que ya no existe")
            << documento({tabla(u"t"_s, u"scada.lecturas"_s), nodo(u"p"_s, u"proceso"_s), nodo(u"k"_s, u"kanban"_s),
                          nodo(u"bien"_s, u"kanban"_s, {{u"contenedor"_s, 1}})},
                         {{u"t"_s, u"col:nada"_s, u"p"_s, u"oee"_s},
                          {u"t"_s, u"col:uno"_s, u"k"_s, u"demanda"_s},
                          {u"t"_s, u"col:piezas"_s, u"k"_s, u"margen"_s},
                          {u"t"_s, u"col:dos"_s, u"k"_s, u"reposicion"_s},
                          {u"t"_s, u"col:piezas"_s, u"bien"_s, u"demanda"_s}})
            << Errores{{u"t"_s, QString()},
                       {u"p"_s, u"Ya no existe la columna nada."_s},
                       {u"k"_s, u"Ya no existe la columna uno."_s},
                       {u"bien"_s, QString()}};
        // With its only cable ignored, c has no input at all. It therefore reports an unconnected
        // table, not kFaltaDato, which is for a source that exists and failed.
        QTest::addRow("cables a nodos que no existen se ignoran")
            << documento({tabla(u"t"_s, u"scada.lecturas"_s), nodo(u"c"_s, u"combinar"_s)},
                         {{u"t"_s, u"tabla"_s, u"nadie"_s, u"tablas"_s}, {u"nadie"_s, u"tabla"_s, u"c"_s, u"tablas"_s}})
            << Errores{{u"t"_s, QString()}, {u"c"_s, u"Falta conectar una tabla."_s}};
        // p succeeds but hands over no table through "flujo", so c complains of a missing
        // connection. kFaltaDato would be wrong here because its source did not fail.
        QTest::addRow("info no entrega nada")
            << documento({tabla(u"t"_s, u"scada.lecturas"_s), nodo(u"c"_s, u"combinar"_s),
                          nodo(u"p"_s, u"proceso"_s)},
                         {{u"t"_s, u"tabla"_s, u"p"_s, u"info"_s}, {u"p"_s, u"flujo"_s, u"c"_s, u"tablas"_s}})
            << Errores{{u"t"_s, QString()}, {u"p"_s, QString()}, {u"c"_s, u"Falta conectar una tabla."_s}};
        // The first node reads a table that exists, so there is no error. Had the second won, the
        // result would be "Bloque no disponible".
        QTest::addRow("id repetido: vale el primero")
            << documento({tabla(u"t"_s, u"scada.lecturas"_s), nodo(u"t"_s, u"desconocido"_s)}, {})
            << Errores{{u"t"_s, QString()}};
        // A marco has nothing to compute, yet it still gets an entry with an empty error.
        QTest::addRow("sin evaluador") << documento({nodo(u"m"_s, u"marco"_s)}, {}) << Errores{{u"m"_s, QString()}};
    }

    void fallos()
    {
        QFETCH(Documento, doc);
        QFETCH(Errores, esperado);
        const tablero::Foto f = foto();
        QCOMPARE(errores(tablero::evaluar(doc, &f, {})), esperado);
    }

    // The driver's own failures draw as an error on a chart and not at all on
    // anything else.
    void vistasDeFallo()
    {
        // One document gathers the different failures: u has an unknown type, p and k lack the
        // data of u, c closes a circle on its own "flujo", and q asks for a column that is not
        // there.
        const Documento d = documento({nodo(u"u"_s, u"desconocido"_s), nodo(u"p"_s, u"proceso"_s),
                                       nodo(u"k"_s, u"kanban"_s), nodo(u"c"_s, u"cliente"_s),
                                       nodo(u"q"_s, u"proceso"_s), tabla(u"t"_s, u"scada.lecturas"_s)},
                                      {{u"u"_s, u"x"_s, u"p"_s, u"datos"_s},
                                       {u"u"_s, u"x"_s, u"k"_s, u"demanda"_s},
                                       {u"c"_s, u"info"_s, u"c"_s, u"flujo"_s},
                                       {u"t"_s, u"col:nada"_s, u"q"_s, u"oee"_s}});
        const tablero::Foto f = foto();
        const tablero::Evaluacion e = tablero::evaluar(d, &f, {});
        QCOMPARE(e.resultados.value(u"u"_s).vista, QVariantMap());
        QCOMPARE(e.resultados.value(u"p"_s).vista,
                 (QVariantMap{{u"tipo"_s, u"proceso"_s}, {u"error"_s, kFaltaDato}}));
        QCOMPARE(e.resultados.value(u"k"_s).vista, QVariantMap());
        QCOMPARE(e.resultados.value(u"c"_s).vista,
                 (QVariantMap{{u"tipo"_s, u"cliente"_s}, {u"error"_s, kCirculo}}));
        QCOMPARE(e.resultados.value(u"q"_s).vista,
                 (QVariantMap{{u"tipo"_s, u"proceso"_s}, {u"error"_s, u"Ya no existe la columna nada."_s}}));
        // An error and outputs exclude each other, so no later block can pick up a value from a
        // failed one.
        for (const tablero::Resultado &r : e.resultados)
            QVERIFY(r.error.isEmpty() || r.salidas.isEmpty());
    }

    // Two cables into one pin arrive in cable order, each with its source's
    // title, and the block runs once both are done.
    void entradasEnOrdenDeCables()
    {
        // The cables name "dos" before "uno" while the document lists them the other way round, so
        // the expected DOS, DOS, UNO, UNO can only come from the cable order.
        const Documento d = documento({nodo(u"c"_s, u"combinar"_s), tabla(u"uno"_s, u"scada.lecturas"_s),
                                       tabla(u"dos"_s, u"practica.linea"_s)},
                                      {{u"dos"_s, u"tabla"_s, u"c"_s, u"tablas"_s},
                                       {u"uno"_s, u"tabla"_s, u"c"_s, u"tablas"_s}});
        const tablero::Foto f = foto();
        const tablero::Evaluacion e = tablero::evaluar(d, &f, {});
        const auto t = tablaDe(e.resultados.value(u"c"_s));
        QVERIFY(t);
        const int origen = t->columna(u"Origen"_s);
        // Stops here if the column is missing; with a negative index value() would just return
        // empty values and hide the cause.
        QVERIFY(origen >= 0);
        QStringList origenes;
        for (const QVariantList &r : t->renglones)
            origenes.append(r.value(origen).toString());
        QCOMPARE(origenes, (QStringList{u"DOS"_s, u"DOS"_s, u"UNO"_s, u"UNO"_s}));
    }

    void practica_data()
    {
        QTest::addColumn<Documento>("doc");
        QTest::addColumn<bool>("practica");
        QTest::addRow("tabla de práctica") << documento({tabla(u"t"_s, u"practica.linea"_s)}, {}) << true;
        QTest::addRow("tabla de la planta") << documento({tabla(u"t"_s, u"scada.lecturas"_s)}, {}) << false;
        // The mark comes from a table found in the snapshot, not from its name: "practica.otra" is
        // not there, so the evaluation is not practice.
        QTest::addRow("práctica que no se pudo leer") << documento({tabla(u"t"_s, u"practica.otra"_s)}, {}) << false;
        // The mark holds for the whole evaluation, also when another block works on the practice
        // table.
        QTest::addRow("práctica combinada")
            << documento({tabla(u"t"_s, u"practica.linea"_s), nodo(u"c"_s, u"combinar"_s)},
                         {{u"t"_s, u"tabla"_s, u"c"_s, u"tablas"_s}})
            << true;
    }

    void practica()
    {
        QFETCH(Documento, doc);
        QFETCH(bool, practica);
        const tablero::Foto f = foto();
        QCOMPARE(tablero::evaluar(doc, &f, {}).practica, practica);
    }

    // With no nodes there is nothing to look up, so a null snapshot is accepted.
    void documentoVacio()
    {
        const tablero::Evaluacion e = tablero::evaluar(Documento(), nullptr, {});
        QVERIFY(e.resultados.isEmpty());
        QVERIFY(!e.practica);
    }

    // A null snapshot acts like one without tables: t reports its table as not found, and g then
    // lacks its data, as with any failed source.
    void sinFoto()
    {
        const Documento d = documento({tabla(u"t"_s, u"scada.lecturas"_s), nodo(u"g"_s, u"agrupar"_s)},
                                      {{u"t"_s, u"tabla"_s, u"g"_s, u"tabla"_s}});
        QCOMPARE(errores(tablero::evaluar(d, nullptr, {})),
                 (Errores{{u"t"_s, u"No se encontró la tabla scada.lecturas"_s}, {u"g"_s, kFaltaDato}}));
    }

    // Evaluating changes neither the document nor the snapshot, so the worker
    // can evaluate the last snapshot again after a choice in a gallery.
    void repetible()
    {
        const Documento d = documento({tabla(u"t"_s, u"scada.lecturas"_s), nodo(u"c"_s, u"combinar"_s)},
                                      {{u"t"_s, u"tabla"_s, u"c"_s, u"tablas"_s}});
        const Documento copia = d;
        const tablero::Foto f = foto();
        // This pointer shares the table with the snapshot. Comparing pointers later shows only
        // that the entry was not replaced, so the rows are kept apart to detect a change inside
        // the table. QList detaches on write, which leaves that copy as it was.
        const auto original = f.tablas.value(u"scada.lecturas"_s);
        const QList<QVariantList> renglones = original->renglones;
        // A selection on c is passed to both runs, so the repeat is also checked with a choice in
        // place.
        const QHash<QString, QVariantList> selecciones{{u"c"_s, {1, 2}}};
        const tablero::Evaluacion una = tablero::evaluar(d, &f, selecciones);
        const tablero::Evaluacion otra = tablero::evaluar(d, &f, selecciones);
        QCOMPARE(errores(una), errores(otra));
        QCOMPARE(tablaDe(una.resultados.value(u"c"_s))->renglones, tablaDe(otra.resultados.value(u"c"_s))->renglones);
        QCOMPARE(d, copia);
        QCOMPARE(f.tablas.value(u"scada.lecturas"_s), original);
        QCOMPARE(original->renglones, renglones);
        QCOMPARE(original->nombre, u"scada.lecturas"_s);
    }

    // Without a definition only the error is filled in. With a visual one the view carries the
    // block type and the message, the shape that vistasDeFallo expects from a whole evaluation.
    void falloDeBloque()
    {
        const tablero::Resultado sinDef = tablero::falloDeBloque(nullptr, u"mal"_s);
        QCOMPARE(sinDef.error, u"mal"_s);
        QVERIFY(sinDef.vista.isEmpty());
        QVERIFY(sinDef.salidas.isEmpty());
        tablero::DefBloque grafica;
        grafica.tipo = u"barras"_s;
        grafica.visual = true;
        QCOMPARE(tablero::falloDeBloque(&grafica, u"mal"_s).vista,
                 (QVariantMap{{u"tipo"_s, u"barras"_s}, {u"error"_s, u"mal"_s}}));
    }

    // In the index column, 1 is the table itself, 2 a column of that table, 3 a plain QVariant and
    // 0 no value. Reordering the alternatives of Valor changes these numbers. The error starts as
    // "previo", so rows that expect "previo" prove that it was left untouched.
    void valorDeSalida_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("conTabla");
        // Index of the alternative returned.
        QTest::addColumn<int>("alternativa");
        QTest::addColumn<QString>("error");
        QTest::addRow("pin puesto") << u"tabla"_s << true << 1 << u"previo"_s;
        QTest::addRow("columna de la tabla") << u"col:piezas"_s << true << 2 << u"previo"_s;
        // An output that the block itself stored under a "col:" name is returned as it is,
        // although the table has no column "propia".
        QTest::addRow("columna puesta por el bloque") << u"col:propia"_s << true << 3 << u"previo"_s;
        // Column names are matched with case: the table has "piezas", so "Piezas" is missing and
        // the error is overwritten.
        QTest::addRow("columna que no está") << u"col:Piezas"_s << true << 0 << u"Ya no existe la columna Piezas."_s;
        QTest::addRow("columna sin tabla") << u"col:piezas"_s << false << 0 << u"Ya no existe la columna piezas."_s;
        QTest::addRow("columna de nombre vacío") << u"col:"_s << true << 0 << u"Ya no existe la columna ."_s;
        // A pin without the "col:" prefix that was never set gives no value but is not an error.
        // The prefix itself is matched with case, so the next row ends the same way.
        QTest::addRow("pin sin poner") << u"maximo"_s << true << 0 << u"previo"_s;
        QTest::addRow("col en mayúsculas no es columna") << u"COL:piezas"_s << true << 0 << u"previo"_s;
    }

    void valorDeSalida()
    {
        QFETCH(QString, pin);
        QFETCH(bool, conTabla);
        QFETCH(int, alternativa);
        QFETCH(QString, error);
        tablero::Resultado r;
        const auto t = lecturas(u"t"_s, false);
        if (conTabla)
            r.salidas.insert(u"tabla"_s, t);
        r.salidas.insert(u"col:propia"_s, QVariant(7));
        QString e = u"previo"_s;
        const tablero::Valor v = tablero::valorDeSalida(r, pin, e);
        QCOMPARE(int(v.index()), alternativa);
        QCOMPARE(e, error);
        if (const auto *c = std::get_if<tablero::ColumnaDeTabla>(&v)) {
            // The column has to point to the very table of the result, not to a copy, and "piezas"
            // is the second column of lecturas, hence index 1.
            QCOMPARE(c->tabla, t);
            QCOMPARE(c->indice, 1);
        }
    }

    // The plan holds one period per table name, wide enough for every node that reads that table.
    void planDeLectura()
    {
        const QJsonObject ultimas{{u"tabla"_s, u"scada.a"_s}, {u"periodo"_s, u"ultimas"_s}, {u"horas"_s, 8}};
        const Documento d = documento(
            {nodo(u"t1"_s, u"tabla"_s, ultimas), nodo(u"t2"_s, u"tabla"_s, {{u"tabla"_s, u"scada.b"_s}}),
             nodo(u"t3"_s, u"tabla"_s, {{u"tabla"_s, u"scada.a"_s}, {u"periodo"_s, u"todo"_s}}),
             nodo(u"t4"_s, u"tabla"_s, {{u"tabla"_s, u"scada.c"_s}, {u"periodo"_s, u"ultimas"_s}, {u"horas"_s, 2}}),
             nodo(u"t5"_s, u"tabla"_s, {{u"tabla"_s, u"scada.c"_s}, {u"periodo"_s, u"ultimas"_s}, {u"horas"_s, 6}}),
             // Not a text, an empty name, and a kind the registry lacks.
             nodo(u"t6"_s, u"tabla"_s, {{u"tabla"_s, 5}}), nodo(u"t7"_s, u"tabla"_s, {{u"tabla"_s, QString()}}),
             nodo(u"u"_s, u"desconocido"_s, {{u"tabla"_s, u"scada.d"_s}}),
             nodo(u"g"_s, u"agrupar"_s, {{u"tabla"_s, u"scada.e"_s}})},
            {});
        const QHash<QString, tablero::Periodo> plan = tablero::planDeLectura(d);
        // Nine nodes leave three tables, a, b and c. t6 and t7 give no usable name, u has an
        // unknown type, and the "tabla" parameter of an agrupar does not ask for a reading.
        QCOMPARE(plan.size(), 3);
        QCOMPARE(plan.value(u"scada.a"_s).tipo, tablero::TipoPeriodo::todo);
        // t2 gives no period, which results in the default one.
        QCOMPARE(plan.value(u"scada.b"_s), tablero::Periodo());
        QCOMPARE(plan.value(u"scada.c"_s).tipo, tablero::TipoPeriodo::ultimas);
        // Of the 2 and 6 hours asked for "scada.c" the larger is kept, since it also covers the
        // smaller.
        QCOMPARE(plan.value(u"scada.c"_s).horas, 6.0);
        QCOMPARE(tablero::tablasDe(d), (QStringList{u"scada.a"_s, u"scada.b"_s, u"scada.c"_s}));

        // With a single request nothing is merged, so the plan must equal what leerPeriodo makes
        // of the same parameters.
        const Documento soloUltimas = documento({nodo(u"t1"_s, u"tabla"_s, ultimas)}, {});
        QCOMPARE(tablero::planDeLectura(soloUltimas).value(u"scada.a"_s), tablero::leerPeriodo(ultimas));
        QCOMPARE(tablero::planDeLectura(soloUltimas).value(u"scada.a"_s).tipo, tablero::TipoPeriodo::ultimas);
    }

    // Each name is listed once, where it first appears, and names differ by case: x, y, x, X, x
    // gives x, y, X.
    void tablasDe()
    {
        const Documento d = documento({tabla(u"a"_s, u"scada.x"_s), tabla(u"b"_s, u"scada.y"_s),
                                       tabla(u"c"_s, u"scada.x"_s), tabla(u"d"_s, u"scada.X"_s),
                                       tabla(u"e"_s, u"scada.x"_s)},
                                      {});
        QCOMPARE(tablero::tablasDe(d), (QStringList{u"scada.x"_s, u"scada.y"_s, u"scada.X"_s}));
        QCOMPARE(tablero::tablasDe(Documento()), QStringList());
    }
};

// Runs without an application object, so a test that needs an event loop would require another
// main macro.
QTEST_APPLESS_MAIN(PruebaEvaluar)
#include "PruebaEvaluar.moc"
