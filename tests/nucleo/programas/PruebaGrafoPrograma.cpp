/*
 * Checks how a stored plan of blocks and cables is read from JSON, and which new cables may be
 * added to it. `leerPrograma` turns the JSON into a `Programa`, which the helpers `nodos` and
 * `cables` flatten into strings that are easy to compare. `alcanza` answers whether one block
 * leads to another along the cables, and `revisarCable` returns an empty string for an acceptable
 * cable or else the message explaining the refusal. Reading is lenient and drops only what it
 * can't place, while `revisarCable` is strict about a new cable. Most cases are table rows, many
 * of them sharing `plan`.
 */
#include "grafoPrograma.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// Broken JSON gives a null document, and an array has no root object; both come out as an empty
// object. Tests with such input therefore see an empty plan rather than a parse error.
QJsonObject grafo(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// "id/tipo", with a final * when the catalogue does not know the kind.
QStringList nodos(const Programa &p)
{
    QStringList r;
    for (const Nodo &n : p.nodos)
        r.append(n.id + u'/' + n.tipo + (n.def ? u""_s : u"*"_s));
    return r;
}

// Writes each cable as "desde.salida>hacia.entrada", for example "n1.valor>n2.a". Order and
// duplicates are kept, so a comparison also notices a cable read twice or moved.
QStringList cables(const Programa &p)
{
    QStringList r;
    for (const Cable &c : p.cables)
        r.append(c.desde + u'.' + c.salida + u'>' + c.hacia + u'.' + c.entrada);
    return r;
}

// A plan as the canvas stores it: n1 → n2 → n3 → n4, and a stranger n8.
const QByteArray plan = R"({
  "formato": 1,
  "nodos": [
    {"id": "n1", "tipo": "numero", "x": 10, "y": 20, "params": {"valor": 4}},
    {"id": "n2", "tipo": "suma", "params": {}},
    {"id": "n3", "tipo": "suma"},
    {"id": "n4", "tipo": "mostrar_en_tablero", "params": {"titulo": "Peso"}},
    {"id": "n5", "tipo": "elegir_tabla", "params": {"tabla": "scada.estacion", "llave": 3}},
    {"id": "n6", "tipo": "asignacion"},
    {"id": "n7", "tipo": "elegir_tabla", "params": {"tabla": ""}},
    {"id": "n8", "tipo": "bloque_de_otra_version"},
    {"id": "n9", "tipo": "tv_shop_floor"},
    {"id": "n10", "tipo": "aleatorio_columna", "params": {"tabla": "scada.trabajador", "columna": "nombre"}},
    {"id": "n11", "tipo": "elegir_tabla", "params": {"tabla": "scada.orden"}},
    {"id": "n12", "tipo": "mayor"}
  ],
  "cables": [
    {"desde": "n1", "salida": "valor", "hacia": "n2", "entrada": "a"},
    {"desde": "n2", "salida": "valor", "hacia": "n3", "entrada": "a"},
    {"desde": "n3", "salida": "valor", "hacia": "n4", "entrada": "valor"},
    {"desde": "n8", "salida": "x", "hacia": "n4", "entrada": "valor"}
  ]
})";

} // namespace

class PruebaGrafoPrograma : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leer_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("nodos");
        QTest::addColumn<QStringList>("cables");
        QTest::addRow("objeto vacío") << QByteArray("{}") << QStringList() << QStringList();
        QTest::addRow("JSON roto") << QByteArray(R"({"nodos": [{"id": "n1", "tipo": "numero"})") << QStringList()
                                   << QStringList();
        QTest::addRow("un arreglo en vez de objeto") << QByteArray(R"([{"id": "n1"}])") << QStringList()
                                                     << QStringList();
        QTest::addRow("nodos no es arreglo") << QByteArray(R"({"nodos": {"id": "n1", "tipo": "numero"}})")
                                             << QStringList() << QStringList();
        // Elements that aren't objects are skipped one by one, without losing the valid block
        // after them.
        QTest::addRow("elementos que no son objetos")
            << QByteArray(R"({"nodos": [1, "n1", null, [], {"id": "n1", "tipo": "numero"}]})")
            << QStringList{u"n1/numero"_s} << QStringList();
        // The number 1 is not turned into the text "1". The block is dropped, so neither the cable
        // from 1 nor the one from "1" finds its origin.
        QTest::addRow("id numérico se descarta con sus cables")
            << QByteArray(R"({"nodos": [{"id": 1, "tipo": "numero"}, {"id": "n2", "tipo": "suma"}],
                             "cables": [{"desde": 1, "salida": "valor", "hacia": "n2", "entrada": "a"},
                                        {"desde": "1", "salida": "valor", "hacia": "n2", "entrada": "a"}]})")
            << QStringList{u"n2/suma"_s} << QStringList();
        QTest::addRow("id vacío se descarta")
            << QByteArray(R"({"nodos": [{"id": "", "tipo": "numero"}, {"tipo": "suma"}, {"id": "n3", "tipo": "suma"}]})")
            << QStringList{u"n3/suma"_s} << QStringList();
        // The second n1 is ignored, including its kind, and the cable still binds to the first
        // one.
        QTest::addRow("id repetido: manda el primero")
            << QByteArray(R"({"nodos": [{"id": "n1", "tipo": "numero"}, {"id": "n1", "tipo": "suma"},
                                        {"id": "n2", "tipo": "suma"}],
                             "cables": [{"desde": "n1", "salida": "valor", "hacia": "n2", "entrada": "a"}]})")
            << QStringList{u"n1/numero"_s, u"n2/suma"_s} << QStringList{u"n1.valor>n2.a"_s};
        QTest::addRow("tipo desconocido se queda sin definición")
            << QByteArray(R"({"nodos": [{"id": "n1", "tipo": "Numero"}, {"id": "n2", "tipo": 5}]})")
            << QStringList{u"n1/Numero*"_s, u"n2/*"_s} << QStringList();
        // A cable needs both ends: one is dropped here for its missing destination and the other
        // for its missing origin.
        QTest::addRow("cable a un bloque que no existe")
            << QByteArray(R"({"nodos": [{"id": "n1", "tipo": "numero"}],
                             "cables": [{"desde": "n1", "salida": "valor", "hacia": "n9", "entrada": "a"},
                                        {"desde": "n9", "salida": "valor", "hacia": "n1", "entrada": "a"}]})")
            << QStringList{u"n1/numero"_s} << QStringList();
        // Reading doesn't judge cables between existing blocks. Repeats, self-connections and
        // circles all survive, so code that walks a `Programa` can't assume that it is free of
        // them.
        QTest::addRow("repetidos, a sí mismo y en círculo se leen")
            << QByteArray(R"({"nodos": [{"id": "n1", "tipo": "suma"}, {"id": "n2", "tipo": "suma"}],
                             "cables": [{"desde": "n1", "salida": "valor", "hacia": "n2", "entrada": "a"},
                                        {"desde": "n1", "salida": "valor", "hacia": "n2", "entrada": "a"},
                                        {"desde": "n2", "salida": "valor", "hacia": "n2", "entrada": "b"},
                                        {"desde": "n2", "salida": "valor", "hacia": "n1", "entrada": "a"}]})")
            << QStringList{u"n1/suma"_s, u"n2/suma"_s}
            << QStringList{u"n1.valor>n2.a"_s, u"n1.valor>n2.a"_s, u"n2.valor>n2.b"_s, u"n2.valor>n1.a"_s};
        // Pin names aren't checked while reading either. The numeric "entrada" 7 becomes empty
        // text, which leaves nothing after the last dot.
        QTest::addRow("pines que no existen se leen")
            << QByteArray(R"({"nodos": [{"id": "n1", "tipo": "numero"}, {"id": "n2", "tipo": "suma"}],
                             "cables": [{"desde": "n1", "salida": "nada", "hacia": "n2", "entrada": 7}]})")
            << QStringList{u"n1/numero"_s, u"n2/suma"_s} << QStringList{u"n1.nada>n2."_s};
        QTest::addRow("cables no es arreglo")
            << QByteArray(R"({"nodos": [{"id": "n1", "tipo": "numero"}, {"id": "n2", "tipo": "suma"}],
                             "cables": {"desde": "n1", "salida": "valor", "hacia": "n2", "entrada": "a"}})")
            << QStringList{u"n1/numero"_s, u"n2/suma"_s} << QStringList();
        QTest::addRow("cable que no es objeto") << QByteArray(R"({"nodos": [{"id": "n1", "tipo": "numero"}],
                                                                  "cables": ["n1", null, 3]})")
                                                << QStringList{u"n1/numero"_s} << QStringList();
        // Neither an unfamiliar "formato" nor coordinates of the wrong type stop the block from
        // being read.
        QTest::addRow("formato de otra versión se ignora")
            << QByteArray(R"({"formato": 7, "nodos": [{"id": "n1", "tipo": "numero", "x": "a", "y": null}]})")
            << QStringList{u"n1/numero"_s} << QStringList();
        // Ids are taken exactly as written: " n2" keeps its leading space, and the cable has to
        // carry the same space to match.
        QTest::addRow("ids con acentos y espacios")
            << QByteArray(R"({"nodos": [{"id": "nódo 1", "tipo": "numero"}, {"id": " n2", "tipo": "suma"}],
                             "cables": [{"desde": "nódo 1", "salida": "valor", "hacia": " n2", "entrada": "a"}]})")
            << QStringList{u"nódo 1/numero"_s, u" n2/suma"_s} << QStringList{u"nódo 1.valor> n2.a"_s};
        QTest::addRow("plan guardado") << plan
                                       << QStringList{u"n1/numero"_s,
                                                      u"n2/suma"_s,
                                                      u"n3/suma"_s,
                                                      u"n4/mostrar_en_tablero"_s,
                                                      u"n5/elegir_tabla"_s,
                                                      u"n6/asignacion"_s,
                                                      u"n7/elegir_tabla"_s,
                                                      u"n8/bloque_de_otra_version*"_s,
                                                      u"n9/tv_shop_floor"_s,
                                                      u"n10/aleatorio_columna"_s,
                                                      u"n11/elegir_tabla"_s,
                                                      u"n12/mayor"_s}
                                       << QStringList{u"n1.valor>n2.a"_s, u"n2.valor>n3.a"_s, u"n3.valor>n4.valor"_s,
                                                      u"n8.x>n4.valor"_s};
    }

    void leer()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, nodos);
        QFETCH(QStringList, cables);
        const Programa p = leerPrograma(grafo(json));
        // The `::` is needed because QFETCH declares local variables called `nodos` and `cables`,
        // which hide the helper functions of the same name.
        QCOMPARE(::nodos(p), nodos);
        QCOMPARE(::cables(p), cables);
        // `indice` maps each id to its position in `nodos`. Equal sizes mean one entry per block,
        // which holds only because repeated ids were dropped.
        QCOMPARE(p.indice.size(), p.nodos.size());
        // The fallback of -1 is no valid position, so a missing id fails the comparison instead of
        // passing as position 0.
        for (qsizetype i = 0; i < p.nodos.size(); ++i)
            QCOMPARE(p.indice.value(p.nodos.at(i).id, -1), int(i));
    }

    void parametros_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("params");
        // The parameters come from the first n1 as well: 1 is expected, with no merging or
        // overwriting by the 2.
        QTest::addRow("el primero de dos iguales")
            << QByteArray(R"({"nodos": [{"id": "n1", "tipo": "numero", "params": {"valor": 1}},
                                        {"id": "n1", "tipo": "numero", "params": {"valor": 2}}]})")
            << QVariantMap{{u"valor"_s, 1.0}};
        // An array in place of the object counts as no parameters, and the block itself is kept.
        QTest::addRow("parámetros que no son objeto")
            << QByteArray(R"({"nodos": [{"id": "n1", "tipo": "numero", "params": [1, 2]}]})") << QVariantMap();
        // JSON numbers arrive as doubles, so the key 17 is compared as 17.0. A null keeps its
        // entry as a nullptr variant, which differs from the key being absent.
        QTest::addRow("valores de JSON tal cual")
            << QByteArray(R"({"nodos": [{"id": "n1", "tipo": "elegir_tabla",
                             "params": {"tabla": "scada.trabajador", "llave": 17, "nulo": null, "sí": true}}]})")
            << QVariantMap{{u"tabla"_s, u"scada.trabajador"_s},
                           {u"llave"_s, 17.0},
                           {u"nulo"_s, QVariant::fromValue(nullptr)},
                           {u"sí"_s, true}};
    }

    void parametros()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, params);
        const Programa p = leerPrograma(grafo(json));
        QCOMPARE(p.nodos.size(), 1);
        QCOMPARE(p.nodos.first().params, params);
    }

    void alcanza_data()
    {
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hacia");
        QTest::addColumn<bool>("alcanza");
        // The path runs through n2 and n3, so reaching must follow cables transitively. The next
        // row shows that it follows them only from origin to destination.
        QTest::addRow("por dos cables") << u"n1"_s << u"n4"_s << true;
        QTest::addRow("contra la corriente") << u"n4"_s << u"n1"_s << false;
        // A block always counts as reaching itself, even n12, which has no cables at all.
        QTest::addRow("a sí mismo") << u"n1"_s << u"n1"_s << true;
        QTest::addRow("suelto a sí mismo") << u"n12"_s << u"n12"_s << true;
        QTest::addRow("suelto a otro") << u"n12"_s << u"n1"_s << false;
        // A block of unknown kind still takes part in the search, since its cable was kept when
        // reading.
        QTest::addRow("desde el desconocido") << u"n8"_s << u"n4"_s << true;
        QTest::addRow("id que no está") << u"n99"_s << u"n4"_s << false;
    }

    void alcanza()
    {
        QFETCH(QString, desde);
        QFETCH(QString, hacia);
        QFETCH(bool, alcanza);
        QCOMPARE(leerPrograma(grafo(plan)).alcanza(desde, hacia), alcanza);
    }

    void alcanzaEnCirculo()
    {
        // With a → b → a and a cable from b to itself, a search that didn't remember visited
        // blocks would never end. Looking for the isolated c is the hard case, as the whole circle
        // has to be exhausted before answering no.
        const Programa p = leerPrograma(grafo(R"({"nodos": [{"id": "a"}, {"id": "b"}, {"id": "c"}],
            "cables": [{"desde": "a", "hacia": "b"}, {"desde": "b", "hacia": "a"}, {"desde": "b", "hacia": "b"}]})"));
        QVERIFY(p.alcanza(u"a"_s, u"b"_s));
        QVERIFY(p.alcanza(u"b"_s, u"a"_s));
        QVERIFY(!p.alcanza(u"a"_s, u"c"_s));
    }

    void cadenaLarga()
    {
        // Stored plans are outside input: a very long chain must neither
        // exhaust the stack nor take quadratic time.
        QJsonArray nodosJson, cablesJson;
        const int n = 50000;
        for (int i = 0; i < n; ++i) {
            nodosJson.append(QJsonObject{{u"id"_s, u"n%1"_s.arg(i)}, {u"tipo"_s, u"suma"_s}});
            // Each block after the first is joined to the one before it, giving 49999 cables in a
            // single line.
            if (i > 0)
                cablesJson.append(QJsonObject{{u"desde"_s, u"n%1"_s.arg(i - 1)},
                                              {u"salida"_s, u"valor"_s},
                                              {u"hacia"_s, u"n%1"_s.arg(i)},
                                              {u"entrada"_s, u"a"_s}});
        }
        const QJsonObject g{{u"nodos"_s, nodosJson}, {u"cables"_s, cablesJson}};
        // Processor time, not wall time: the test runs beside others on a
        // loaded machine, and only the work done here is in question.
        const std::clock_t inicio = std::clock();
        // Joining the last block back to n0 closes a circle, and finding that out means following
        // the chain over its full length. Input "b" is used because "a" is already taken on every
        // block but the first.
        QCOMPARE(revisarCable(g, u"n%1"_s.arg(n - 1), u"valor"_s, u"n0"_s, u"b"_s), u"Ese cable haría un círculo"_s);
        // The same two ends the other way round only add a shortcut, so the cable is accepted.
        QCOMPARE(revisarCable(g, u"n0"_s, u"valor"_s, u"n%1"_s.arg(n - 1), u"b"_s), QString());
        const double segundos = double(std::clock() - inicio) / CLOCKS_PER_SEC;
        // The limit covers both calls together. It is wide enough for a slow machine, yet
        // quadratic work over 50000 blocks means billions of steps.
        QVERIFY2(segundos < 10.0, qPrintable(QString::number(segundos)));
    }

    void revisar_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("salida");
        QTest::addColumn<QString>("hacia");
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("mensaje");
        const QString noExiste = u"Ese bloque ya no existe"_s;
        const QString pinNoExiste = u"Esa salida o esa entrada no existe"_s;
        const QString tipos = u"Esa salida no se puede conectar a esa entrada (%1 → %2)"_s;
        // Adds one row checked against `plan`; rows that need another graph are written out in
        // full at the end. Arguments follow the cable's own order: origin, output, destination,
        // input, then the expected message, empty when the cable is allowed.
        auto fila = [&](const char *tag, const QString &d, const QString &s, const QString &h, const QString &e,
                        const QString &m) { QTest::newRow(tag) << plan << d << s << h << e << m; };
        fila("se puede", u"n1"_s, u"valor"_s, u"n2"_s, u"b"_s, QString());
        fila("origen que no existe", u"n99"_s, u"valor"_s, u"n2"_s, u"b"_s, noExiste);
        fila("destino que no existe", u"n1"_s, u"valor"_s, u"n99"_s, u"b"_s, noExiste);
        // Both ids are equal here, yet the answer is that the block doesn't exist: existence is
        // checked before self-connection.
        fila("ids vacíos", QString(), u"valor"_s, QString(), u"b"_s, noExiste);
        fila("consigo mismo", u"n2"_s, u"valor"_s, u"n2"_s, u"b"_s, u"Un bloque no se conecta consigo mismo"_s);
        // An unknown kind has no definition to look pins up in, so it gets its own message before
        // pins are considered. The stored cable from n8 doesn't make a new one acceptable.
        fila("desde un bloque desconocido", u"n8"_s, u"x"_s, u"n4"_s, u"valor"_s, u"Bloque desconocido"_s);
        fila("hacia un bloque desconocido", u"n1"_s, u"valor"_s, u"n8"_s, u"a"_s, u"Bloque desconocido"_s);
        fila("salida que no existe", u"n1"_s, u"resultado"_s, u"n2"_s, u"b"_s, pinNoExiste);
        fila("entrada que no existe", u"n1"_s, u"valor"_s, u"n2"_s, u"c"_s, pinNoExiste);
        // "a" does exist on n2, but as an input; outputs and inputs are looked up separately.
        fila("una entrada no es salida", u"n2"_s, u"a"_s, u"n3"_s, u"b"_s, pinNoExiste);
        fila("salida reservada de la TV", u"n9"_s, u"_tv"_s, u"n4"_s, u"valor"_s, pinNoExiste);
        // n2 already leads to n3, so a cable from n3 back to n2 would close the loop.
        fila("cerraría un círculo", u"n3"_s, u"valor"_s, u"n2"_s, u"b"_s, u"Ese cable haría un círculo"_s);
        // n1 already reaches n3 through n2. A second path in the same direction is fine, because
        // n3 doesn't lead back to n1.
        fila("otro camino no es círculo", u"n1"_s, u"valor"_s, u"n3"_s, u"b"_s, QString());
        // Input "a" of n2 already holds the cable from n1, so two refusals apply, and the circle
        // is the one reported.
        fila("círculo antes que entrada ocupada", u"n3"_s, u"valor"_s, u"n2"_s, u"a"_s,
             u"Ese cable haría un círculo"_s);
        fila("entrada ocupada", u"n12"_s, u"valor"_s, u"n2"_s, u"a"_s, u"Esa entrada ya tiene un cable"_s);
        // Input "valor" of n4 already has cables from n3 and n8 and still takes another, unlike
        // the inputs of n2.
        fila("entrada de varios cables", u"n1"_s, u"valor"_s, u"n4"_s, u"valor"_s, QString());
        // This exact cable is already in the plan, and `revisarCable` has no objection to
        // repeating it on an input that takes several.
        fila("el mismo cable en entrada de varios", u"n3"_s, u"valor"_s, u"n4"_s, u"valor"_s, QString());
        fila("estación a estación", u"n5"_s, u"valor"_s, u"n6"_s, u"estacion"_s, QString());
        fila("trabajador a operador", u"n10"_s, u"valor"_s, u"n6"_s, u"operador"_s, QString());
        fila("orden a orden", u"n11"_s, u"valor"_s, u"n6"_s, u"orden"_s, QString());
        // The type of a row includes its table, taken from the "tabla" parameter of the origin
        // block. Two rows of different tables are therefore incompatible, and the message names
        // both.
        fila("trabajador a estación", u"n10"_s, u"valor"_s, u"n6"_s, u"estacion"_s,
             tipos.arg(u"renglón de scada.trabajador"_s, u"renglón de scada.estacion"_s));
        fila("número a estación", u"n1"_s, u"valor"_s, u"n6"_s, u"estacion"_s,
             tipos.arg(u"número"_s, u"renglón de scada.estacion"_s));
        fila("tabla sin elegir", u"n7"_s, u"valor"_s, u"n4"_s, u"valor"_s, tipos.arg(u"renglón de ?"_s, u"valor"_s));
        fila("sí/no a valor", u"n12"_s, u"valor"_s, u"n4"_s, u"valor"_s, tipos.arg(u"sí/no"_s, u"valor"_s));
        fila("sí/no a número", u"n12"_s, u"valor"_s, u"n3"_s, u"b"_s, tipos.arg(u"sí/no"_s, u"número"_s));
        // The conversion works one way: a row may feed a number, while a number into a row input
        // was refused above.
        fila("renglón a número", u"n5"_s, u"valor"_s, u"n3"_s, u"b"_s, QString());
        fila("asignación a la TV", u"n6"_s, u"valor"_s, u"n9"_s, u"asignaciones"_s, QString());
        fila("asignación a valor", u"n6"_s, u"valor"_s, u"n4"_s, u"valor"_s,
             tipos.arg(u"asignación"_s, u"valor"_s));
        // n12 gives yes/no and this input wants a number, so the types clash too; the occupied
        // input is reported first.
        fila("ocupada antes que tipos", u"n12"_s, u"valor"_s, u"n3"_s, u"a"_s, u"Esa entrada ya tiene un cable"_s);
        fila("mayúsculas en el id", u"N1"_s, u"valor"_s, u"n2"_s, u"b"_s, noExiste);
        QTest::newRow("grafo vacío") << QByteArray("{}") << u"n1"_s << u"valor"_s << u"n2"_s << u"b"_s << noExiste;
        QTest::newRow("grafo roto") << QByteArray(R"({"nodos": [{"id": "n1", "tipo": "numero"}, {"id": "n2")")
                                    << u"n1"_s << u"valor"_s << u"n2"_s << u"b"_s << noExiste;
        // One output may feed several blocks: "piezas" of n1 already goes to n2 and can also go to
        // n3.
        QTest::newRow("vista de tabla en su entrada de varios")
            << QByteArray(R"({"nodos": [{"id": "n1", "tipo": "generadorPiezas"}, {"id": "n2", "tipo": "vistaTabla"},
                                        {"id": "n3", "tipo": "piezasBuenas"}],
                             "cables": [{"desde": "n1", "salida": "piezas", "hacia": "n2", "entrada": "piezas"}]})")
            << u"n1"_s << u"piezas"_s << u"n3"_s << u"piezas"_s << QString();
        // The message names types, not pins: the output "piezas" shows up as "agentes".
        QTest::newRow("piezas a la orden")
            << QByteArray(R"({"nodos": [{"id": "n1", "tipo": "generadorPiezas"}, {"id": "n2", "tipo": "horaTerminaOrden"}]})")
            << u"n1"_s << u"piezas"_s << u"n2"_s << u"orden"_s << tipos.arg(u"agentes"_s, u"renglón de scada.orden"_s);
    }

    void revisar()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, desde);
        QFETCH(QString, salida);
        QFETCH(QString, hacia);
        QFETCH(QString, entrada);
        QFETCH(QString, mensaje);
        // `revisarCable` gets the raw JSON object and not a `Programa`, so broken or empty graphs
        // go through the same call as good ones.
        QCOMPARE(revisarCable(grafo(json), desde, salida, hacia, entrada), mensaje);
    }
};

QTEST_GUILESS_MAIN(PruebaGrafoPrograma)
#include "PruebaGrafoPrograma.moc"
