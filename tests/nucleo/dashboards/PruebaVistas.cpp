/*
 * Checks the view nodes of a dashboard: the card, the table view and the text block. Small helpers
 * build a table and a Contexto, an evaluator turns that into a Resultado, and the test compares
 * its error, outputs and vista map, either field by field or as compact JSON through the registro
 * helpers. Many cases are rows that a _data slot hands to the slot of the same name. A missing
 * input or missing data is expected as a falta inside the vista with an empty error, while a
 * chosen column that no longer exists must set the error as well.
 */
#include "RegistroVista.h"

#include "dashboards/catalogo.h"
#include "dashboards/piezasBloque.h"
#include "dashboards/vistas.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

using tablero::ColumnaDeTabla;
using tablero::TipoColumna;
using tablero::Valor;

// QTest::addColumn and QFETCH store the column through Qt's metatype system, which needs this
// declaration, and the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<tablero::Valor>)

namespace {

// Cells go in exactly as given, so a text or an empty cell can sit in the numeric column; the
// reduction tests depend on that.
std::shared_ptr<tablero::Tabla> tablaDe(const QList<QVariantList> &renglones)
{
    auto t = std::make_shared<tablero::Tabla>();
    t->nombre = u"t"_s;
    t->columnas = {{u"n"_s, TipoColumna::numero}};
    t->renglones = renglones;
    return t;
}

// 1, 2, the text 3 and an empty cell.
Valor columna(int sinPareja = 0, bool faltaElegir = false)
{
    // The mix tells the reductions apart: the sum is 1 + 2 = 3, the average 3 / 2 = 1.5, the last
    // number 2, and the count 3 because the text counts as a filled cell. Changing a cell changes
    // the expected strings in tarjeta_data().
    auto t = tablaDe({{1}, {2}, {u"3"_s}, {QVariant()}});
    // Both marks travel on the table, not on the column: sinPareja should surface as the aviso of
    // the card, and faltaElegir replaces the number with a request to choose.
    t->sinPareja = sinPareja;
    t->faltaElegir = faltaElegir;
    return ColumnaDeTabla{t, 0};
}

// A bare value, which the card takes as it is, in contrast to columna(), whose cells must first be
// reduced to one number.
Valor valor(const QVariant &v)
{
    return Valor(v);
}

tablero::Contexto contexto(const QString &pin, const QList<Valor> &valores, const QJsonObject &params)
{
    tablero::Contexto c;
    c.nodoId = u"v"_s;
    // An empty list leaves the pin out of entradas altogether, which is how a test says that
    // nothing is connected.
    if (!valores.isEmpty())
        c.entradas.insert(pin, valores);
    c.params = params;
    return c;
}

// The day is fixed and the time is UTC, so the expected text ends in Z and does not depend on the
// time zone of the machine.
QDateTime hora(int h, int m)
{
    return QDateTime(QDate(2026, 3, 2), QTime(h, m), Qt::UTC);
}

// Columns a (number), b (text), costo, pct, foto and ts; row i has a = i.
std::shared_ptr<tablero::Tabla> piezas(int renglones)
{
    auto t = std::make_shared<tablero::Tabla>();
    t->nombre = u"piezas"_s;
    t->columnas = {{u"a"_s, TipoColumna::numero}, {u"b"_s, TipoColumna::texto},
                   {u"costo"_s, TipoColumna::numero}, {u"pct"_s, TipoColumna::numero},
                   {u"foto"_s, TipoColumna::texto}, {u"ts"_s, TipoColumna::fecha}};
    // The minute wraps at 60 to keep QTime valid in the tables of 260 rows: row 75 gets 08:15. The
    // foto cell is an invalid QVariant, that is, an empty cell.
    for (int i = 0; i < renglones; ++i)
        t->renglones.append({i, u"b%1"_s.arg(i), 1000.5 * i, 12.5, QVariant(), hora(8, i % 60)});
    return t;
}

// A null argument leaves its key out of the object, and titulo is null by default. A test can thus
// describe an entry with a format alone, a title alone or both.
QJsonObject formato(const QString &columna, const QJsonValue &formato, const QJsonValue &titulo = {})
{
    QJsonObject o{{u"columna"_s, columna}};
    if (!formato.isNull())
        o.insert(u"formato"_s, formato);
    if (!titulo.isNull())
        o.insert(u"titulo"_s, titulo);
    return o;
}

} // namespace

// QtTest runs the private slots as tests; a slot whose name ends in _data is run first and
// supplies the rows for its partner, so the two names must stay in step.
class PruebaVistas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void declaraciones()
    {
        const tablero::DefBloque *t = tablero::buscarBloque(u"tarjeta"_s);
        // The order of the && chain matters: the pointer and the function members are tested
        // before salidas is called. An empty list of outputs means that the card ends a chain of
        // nodes.
        QVERIFY(t && t->evaluar && t->salidas && t->salidas({}, {}).isEmpty());
        QCOMPARE(t->entradas.size(), 1);
        QCOMPARE(t->entradas.first().id, u"valor"_s);
        QCOMPARE(t->entradas.first().tipo, u"numero"_s);
        QStringList ids;
        for (const tablero::ParamDef &p : t->params)
            ids.append(p.id);
        // Compared with its order, since the checks below reach the parameters by position.
        QCOMPARE(ids, (QStringList{u"reducir"_s, u"formato"_s, u"decimales"_s, u"unidad"_s}));
        QCOMPARE(t->params.at(0).porDefecto, QVariant(u"suma"_s));
        // These are labels for display, not stored values: the row "Moneda no es moneda" in
        // tarjeta_data() shows that the capitalised word does not select the currency format.
        QCOMPARE(t->params.at(1).textos, (QStringList{u"Número"_s, u"Porcentaje"_s, u"Moneda"_s}));
        QCOMPARE(t->params.at(2).porDefecto, QVariant(0));

        const tablero::DefBloque *v = tablero::buscarBloque(u"tablavista"_s);
        QVERIFY(v && v->evaluar && v->salidas && v->salidas({}, {}).isEmpty());
        QCOMPARE(v->entradas.first().id, u"tabla"_s);
        QCOMPARE(v->params.size(), 3);
        QCOMPARE(v->params.at(0).clase, u"columnas"_s);
        QCOMPARE(v->params.at(1).porDefecto, QVariant(200));
        QCOMPARE(v->params.at(2).clase, u"formatos"_s);
        QCOMPARE(v->params.at(2).opciones, (QStringList{u"texto"_s, u"numero"_s, u"porcentaje"_s, u"moneda"_s}));
        QVERIFY(v->params.at(2).textos.isEmpty());

        const tablero::DefBloque *x = tablero::buscarBloque(u"texto"_s);
        QVERIFY(x && x->evaluar && x->entradas.isEmpty());
        QCOMPARE(x->params.size(), 1);
        QCOMPARE(x->params.first().porDefecto, QVariant(u""_s));
    }

    void tarjeta_data()
    {
        QTest::addColumn<QList<Valor>>("valores");
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QString>("vista");

        // Common tail of the records without a number. QJsonObject writes its keys sorted, so
        // falta comes before texto and the two pieces can simply be joined.
        const QString nada = uR"("texto":"","tipo":"tarjeta","unidad":"","valor":null})"_s;
        QTest::addRow("nada conectado") << QList<Valor>() << QJsonObject()
                                        << uR"({"falta":"Falta conectar un valor",)"_s + nada;
        QTest::addRow("falta elegir") << QList<Valor>{columna(0, true)} << QJsonObject()
                                      << uR"({"falta":"Elige una opción",)"_s + nada;
        // Two values reach the pin but just the first is used: the result is 3, not 103.
        QTest::addRow("suma por defecto") << QList<Valor>{columna(), valor(100)} << QJsonObject()
                                          << uR"({"texto":"3","tipo":"tarjeta","unidad":"","valor":3})"_s;
        // A reducir that is not text falls back to the sum, whereas an unknown word such as
        // "mediana" below gives no data at all.
        QTest::addRow("reducir no es texto: suma")
            << QList<Valor>{columna()} << QJsonObject{{u"reducir"_s, 1}}
            << uR"({"texto":"3","tipo":"tarjeta","unidad":"","valor":3})"_s;
        QTest::addRow("último") << QList<Valor>{columna()} << QJsonObject{{u"reducir"_s, u"ultimo"_s}}
                                << uR"({"texto":"2","tipo":"tarjeta","unidad":"","valor":2})"_s;
        QTest::addRow("promedio") << QList<Valor>{columna()}
                                  << QJsonObject{{u"reducir"_s, u"promedio"_s}, {u"decimales"_s, 1}}
                                  << uR"({"texto":"1.5","tipo":"tarjeta","unidad":"","valor":1.5})"_s;
        // Counts filled cells of whatever kind: 1, 2 and the text make 3, and the empty cell is
        // left out.
        QTest::addRow("conteo") << QList<Valor>{columna()} << QJsonObject{{u"reducir"_s, u"conteo"_s}}
                                << uR"({"texto":"3","tipo":"tarjeta","unidad":"","valor":3})"_s;
        QTest::addRow("modo desconocido") << QList<Valor>{columna()} << QJsonObject{{u"reducir"_s, u"mediana"_s}}
                                          << uR"({"falta":"Sin datos",)"_s + nada;
        // A sum over no rows is reported as missing data rather than as 0; the count in the next
        // row is a true 0.
        QTest::addRow("tabla vacía: sin datos")
            << QList<Valor>{Valor(ColumnaDeTabla{tablaDe({}), 0})} << QJsonObject()
            << uR"({"falta":"Sin datos",)"_s + nada;
        QTest::addRow("tabla vacía: conteo 0")
            << QList<Valor>{Valor(ColumnaDeTabla{tablaDe({}), 0})} << QJsonObject{{u"reducir"_s, u"conteo"_s}}
            << uR"({"texto":"0","tipo":"tarjeta","unidad":"","valor":0})"_s;
        // Text that looks like a number is not converted when it arrives as the value.
        QTest::addRow("un texto no es número") << QList<Valor>{valor(u"12"_s)} << QJsonObject()
                                               << uR"({"falta":"Sin datos",)"_s + nada;
        QTest::addRow("una tabla no es número") << QList<Valor>{Valor(tablaDe({{1}}))} << QJsonObject()
                                                << uR"({"falta":"Sin datos",)"_s + nada;
        // JSON has no way to write an infinity, so the card must treat it as missing data.
        QTest::addRow("infinito") << QList<Valor>{valor(std::numeric_limits<double>::infinity())} << QJsonObject()
                                  << uR"({"falta":"Sin datos",)"_s + nada;
        // Rounding touches the text alone; valor keeps 2430000.4. The unit travels in its own
        // field and is not appended to the text.
        QTest::addRow("moneda sin decimales")
            << QList<Valor>{valor(2430000.4)} << QJsonObject{{u"formato"_s, u"moneda"_s}, {u"unidad"_s, u"$"_s}}
            << uR"({"texto":"2,430,000","tipo":"tarjeta","unidad":"$","valor":2430000.4})"_s;
        // The number is already a percentage: 87.5 becomes "87.50 %" and is not multiplied by 100.
        QTest::addRow("porcentaje con 2") << QList<Valor>{valor(87.5)}
                                          << QJsonObject{{u"formato"_s, u"porcentaje"_s}, {u"decimales"_s, 2}}
                                          << uR"({"texto":"87.50 %","tipo":"tarjeta","unidad":"","valor":87.5})"_s;
        QTest::addRow("Moneda no es moneda") << QList<Valor>{valor(2430000)} << QJsonObject{{u"formato"_s, u"Moneda"_s}}
                                             << uR"({"texto":"2430000","tipo":"tarjeta","unidad":"","valor":2430000})"_s;
        // The decimals are held between 0 and 10, so 12 gives ten zeros here and −3 in the next
        // row gives none, which rounds 1.6 to "2".
        QTest::addRow("decimales 12 → 10") << QList<Valor>{valor(1)} << QJsonObject{{u"decimales"_s, 12}}
                                           << uR"({"texto":"1.0000000000","tipo":"tarjeta","unidad":"","valor":1})"_s;
        QTest::addRow("decimales −3 → 0") << QList<Valor>{valor(1.6)} << QJsonObject{{u"decimales"_s, -3}}
                                          << uR"({"texto":"2","tipo":"tarjeta","unidad":"","valor":1.6})"_s;
        QTest::addRow("decimales \"2\"") << QList<Valor>{valor(1)} << QJsonObject{{u"decimales"_s, u"2"_s}}
                                         << uR"({"texto":"1.00","tipo":"tarjeta","unidad":"","valor":1})"_s;
        // The fraction is cut off, not rounded: 2.7 means two decimals, where rounding would print
        // "1.000".
        QTest::addRow("decimales 2.7 → 2") << QList<Valor>{valor(1)} << QJsonObject{{u"decimales"_s, 2.7}}
                                           << uR"({"texto":"1.00","tipo":"tarjeta","unidad":"","valor":1})"_s;
        QTest::addRow("decimales ilegibles → 0") << QList<Valor>{valor(1.25)} << QJsonObject{{u"decimales"_s, u"dos"_s}}
                                                 << uR"({"texto":"1","tipo":"tarjeta","unidad":"","valor":1.25})"_s;
        // The notice goes along with the value and does not replace it. The next case covers the
        // singular wording.
        QTest::addRow("renglones sin pareja")
            << QList<Valor>{columna(3)} << QJsonObject()
            << uR"({"aviso":"3 renglones no tienen pareja en el catálogo.","texto":"3","tipo":"tarjeta",)"
               uR"("unidad":"","valor":3})"_s;
        QTest::addRow("un renglón sin pareja")
            << QList<Valor>{columna(1)} << QJsonObject{{u"unidad"_s, u"piezas"_s}}
            << uR"({"aviso":"1 renglón no tiene pareja en el catálogo.","texto":"3","tipo":"tarjeta",)"
               uR"("unidad":"piezas","valor":3})"_s;
    }

    void tarjeta()
    {
        QFETCH(QList<Valor>, valores);
        QFETCH(QJsonObject, params);
        QFETCH(QString, vista);
        const tablero::Resultado r = tablero::evaluarTarjeta(contexto(u"valor"_s, valores, params));
        // Holds for the falta rows too: a card with nothing to show is a normal result, not a
        // failed node.
        QVERIFY(r.error.isEmpty());
        QVERIFY(r.salidas.isEmpty());
        QCOMPARE(registro::json(r.vista), vista);
        // An invalid QVariant and a null pointer both turn into null in JSON, so the comparison
        // above cannot tell them apart.
        QVERIFY(registro::sinInvalidos(r.vista));
    }

    void columnasDeTablaVista_data()
    {
        QTest::addColumn<QJsonValue>("columnas");
        QTest::addColumn<QStringList>("mostradas");
        // Undefined stands for a parameter that is absent; the test then leaves the key out of
        // params.
        QTest::addRow("todas") << QJsonValue(QJsonValue::Undefined)
                               << QStringList{u"a"_s, u"b"_s, u"costo"_s, u"pct"_s, u"foto"_s, u"ts"_s};
        QTest::addRow("lista vacía") << QJsonValue(QJsonArray())
                                     << QStringList{u"a"_s, u"b"_s, u"costo"_s, u"pct"_s, u"foto"_s, u"ts"_s};
        // The order asked for is kept and a repeated name counts once, at its first place.
        QTest::addRow("b, a, b") << QJsonValue(QJsonArray{u"b"_s, u"a"_s, u"b"_s}) << QStringList{u"b"_s, u"a"_s};
        QTest::addRow("un solo texto") << QJsonValue(u"costo"_s) << QStringList{u"costo"_s};
        // An empty name and an element that is not text are skipped without an error, which leaves
        // ts.
        QTest::addRow("vacíos fuera") << QJsonValue(QJsonArray{u""_s, u"ts"_s, 3}) << QStringList{u"ts"_s};
    }

    void columnasDeTablaVista()
    {
        QFETCH(QJsonValue, columnas);
        QFETCH(QStringList, mostradas);
        QJsonObject params;
        if (!columnas.isUndefined())
            params.insert(u"columnas"_s, columnas);
        const tablero::Resultado r =
            tablero::evaluarTablaVista(contexto(u"tabla"_s, {Valor(piezas(2))}, params));
        QVERIFY(r.error.isEmpty());
        QCOMPARE(r.vista.value(u"tipo"_s), QVariant(u"tabla"_s));
        QCOMPARE(r.vista.value(u"columnas"_s).toStringList(), mostradas);
        // Without a formatos parameter a title is the column name itself, and the format list
        // still has one empty entry per column.
        QCOMPARE(r.vista.value(u"titulos"_s).toStringList(), mostradas);
        QCOMPARE(r.vista.value(u"formatos"_s).toStringList(), QStringList(mostradas.size(), QString()));
        const QVariantList renglones = r.vista.value(u"renglones"_s).toList();
        QCOMPARE(renglones.size(), 2);
        QCOMPARE(renglones.at(1).toList().size(), mostradas.size());
        // Just the "b, a, b" case starts with b. Row 1 must then read b1, 1, which proves that the
        // cells follow the chosen order and not that of the table.
        if (mostradas.first() == u"b")
            QCOMPARE(renglones.at(1).toList(), (QVariantList{u"b1"_s, 1}));
    }

    // Only a chosen column that the table lacks fails the node.
    void faltasDeTablaVista()
    {
        // A number on the table pin counts as no table connected, and the node does not fail.
        tablero::Resultado r = tablero::evaluarTablaVista(contexto(u"tabla"_s, {Valor(QVariant(1))}, {}));
        QVERIFY(r.error.isEmpty());
        QCOMPARE(r.vista, (QVariantMap{{u"tipo"_s, u"tabla"_s}, {u"falta"_s, u"Falta conectar una tabla"_s}}));

        // Two of the names are missing; the message must give the first in the order asked for,
        // vieja, and not otra.
        r = tablero::evaluarTablaVista(contexto(u"tabla"_s, {Valor(piezas(1))},
                                                {{u"columnas"_s, QJsonArray{u"a"_s, u"vieja"_s, u"otra"_s}}}));
        QCOMPARE(r.error, u"Ya no existe la columna vieja."_s);
        QCOMPARE(r.vista, (QVariantMap{{u"tipo"_s, u"tabla"_s}, {u"error"_s, u"Ya no existe la columna vieja."_s}}));
        QVERIFY(r.salidas.isEmpty());

        // Case matters in column names.
        r = tablero::evaluarTablaVista(contexto(u"tabla"_s, {Valor(piezas(1))}, {{u"columnas"_s, u"A"_s}}));
        QCOMPARE(r.error, u"Ya no existe la columna A."_s);
    }

    void maxRenglones_data()
    {
        QTest::addColumn<QJsonValue>("maximo");
        QTest::addColumn<int>("renglones");
        QTest::addColumn<int>("mostrados");
        const QJsonValue ausente(QJsonValue::Undefined);
        // The table is longer than the default of 200, so falling back to the default shows up as
        // a cut.
        QTest::addRow("ausente") << ausente << 260 << 200;
        QTest::addRow("0") << QJsonValue(0) << 260 << 200;
        QTest::addRow("-5") << QJsonValue(-5) << 260 << 200;
        QTest::addRow("nulo") << QJsonValue(QJsonValue::Null) << 260 << 200;
        QTest::addRow("texto ilegible") << QJsonValue(u"diez"_s) << 260 << 200;
        // The fraction is dropped before the check for at least one row: 0.5 becomes 0 and takes
        // the default, while 2.9 becomes 2.
        QTest::addRow("0.5 es menos de uno") << QJsonValue(0.5) << 260 << 200;
        QTest::addRow("2.9") << QJsonValue(2.9) << 260 << 2;
        QTest::addRow("texto 3") << QJsonValue(u" 3 "_s) << 260 << 3;
        QTest::addRow("50 de 60") << QJsonValue(50) << 60 << 50;
        QTest::addRow("exactamente todos") << QJsonValue(60) << 60 << 60;
        // A maximum too large for an int must not wrap round; the whole table is shown.
        QTest::addRow("más que la tabla") << QJsonValue(1e12) << 260 << 260;
        QTest::addRow("tabla vacía") << ausente << 0 << 0;
    }

    void maxRenglones()
    {
        QFETCH(QJsonValue, maximo);
        QFETCH(int, renglones);
        QFETCH(int, mostrados);
        // With column a alone, a shown row is just its own index, so the loop below proves that
        // the first rows are kept, in order.
        QJsonObject params{{u"columnas"_s, u"a"_s}};
        if (!maximo.isUndefined())
            params.insert(u"maxRenglones"_s, maximo);
        const tablero::Resultado r =
            tablero::evaluarTablaVista(contexto(u"tabla"_s, {Valor(piezas(renglones))}, params));
        const QVariantList filas = r.vista.value(u"renglones"_s).toList();
        QCOMPARE(filas.size(), mostrados);
        for (int i = 0; i < mostrados; ++i)
            QCOMPARE(filas.at(i).toList(), QVariantList{i});
        // The notice appears only if rows were left out; 60 of 60 must not carry one.
        if (mostrados < renglones)
            QCOMPARE(r.vista.value(u"aviso"_s).toString(),
                     u"Se muestran %1 de %2 renglones."_s.arg(mostrados).arg(renglones));
        else
            QVERIFY(!r.vista.contains(u"aviso"_s));
    }

    // Money and percent become text only where the cell is a number; the
    // rest keep their kind.
    void celdasDeTablaVista()
    {
        auto t = std::make_shared<tablero::Tabla>();
        t->nombre = u"t"_s;
        t->columnas = {{u"costo"_s, TipoColumna::numero}, {u"pct"_s, TipoColumna::numero},
                       {u"n"_s, TipoColumna::numero},     {u"foto"_s, TipoColumna::texto},
                       {u"ts"_s, TipoColumna::fecha},     {u"ok"_s, TipoColumna::sino}};
        // The first row has a typical value in each column. The second puts text under a currency
        // format and both sorts of empty cell in the table. The last two are shorter than the
        // column list, and their missing cells must come out as null.
        t->renglones = {
            {1234.5, 87.5, 1234.5, u"data:image/png;base64,iVBOR"_s, hora(8, 5), true},
            {u"12"_s, QVariant::fromValue(nullptr), 3, u""_s, QVariant(), false},
            {std::numeric_limits<double>::infinity(), u"data:image/png;base64,AA"_s},
            {},
        };
        // The title "  Piezas " must lose its outer blanks. The currency format on foto must leave
        // the image placeholder alone, and ts and ok have no entry, so they get an empty format
        // and their own name as title.
        const QJsonArray formatos{formato(u"costo"_s, u"moneda"_s, u"Costo"_s),
                                  formato(u"pct"_s, u"porcentaje"_s),
                                  formato(u"n"_s, u"numero"_s, u"  Piezas "_s),
                                  formato(u"foto"_s, u"moneda"_s)};
        const tablero::Resultado r =
            tablero::evaluarTablaVista(contexto(u"tabla"_s, {Valor(t)}, {{u"formatos"_s, formatos}}));
        QVERIFY(r.error.isEmpty());
        QVERIFY(registro::sinInvalidos(r.vista));
        QCOMPARE(registro::json(r.vista),
                 uR"j({"columnas":["costo","pct","n","foto","ts","ok"],)j"
                 uR"j("formatos":["moneda","porcentaje","numero","moneda","",""],)j"
                 uR"j("renglones":[["1,234.50","87.50 %",1234.5,"(imagen)","2026-03-02T08:05:00Z",true],)j"
                 uR"j(["12",null,3,"",null,false],)j"
                 uR"j([null,"(imagen)",null,null,null,null],)j"
                 uR"j([null,null,null,null,null,null]],)j"
                 uR"j("tipo":"tabla","titulos":["Costo","pct","Piezas","foto","ts","ok"]})j"_s);
        // JSON cannot tell an infinity from a null: the cell stays a number.
        const QVariant infinito = r.vista.value(u"renglones"_s).toList().at(2).toList().at(0);
        // A null pointer would have passed the JSON comparison, so the type is checked apart.
        QCOMPARE(infinito.typeId(), int(QMetaType::Double));
    }

    void formatosYTitulos_data()
    {
        QTest::addColumn<QJsonValue>("parametro");
        QTest::addColumn<QStringList>("formatos");
        QTest::addColumn<QStringList>("titulos");
        const QStringList sinFormato{QString(), QString()};
        const QStringList nombres{u"costo"_s, u"total"_s};
        // Two entries for one column are settled in opposite ways: the later known format wins,
        // but the earlier title stays.
        QTest::addRow("el último formato, el primer título")
            << QJsonValue(QJsonArray{formato(u"costo"_s, u"moneda"_s, u"Costo"_s),
                                     formato(u"costo"_s, u"porcentaje"_s, u"Total"_s)})
            << QStringList{u"porcentaje"_s, QString()} << QStringList{u"Costo"_s, u"total"_s};
        // Neither an unknown format nor an entry without one overrides the moneda read first.
        QTest::addRow("un formato desconocido no borra el anterior")
            << QJsonValue(QJsonArray{formato(u"costo"_s, u"moneda"_s), formato(u"costo"_s, u"Moneda"_s),
                                     formato(u"costo"_s, QJsonValue::Null)})
            << QStringList{u"moneda"_s, QString()} << nombres;
        QTest::addRow("Moneda con mayúscula") << QJsonValue(QJsonArray{formato(u"total"_s, u"Moneda"_s)}) << sinFormato
                                              << nombres;
        // A title made of blanks does not take the place of the first title, so the later "Total"
        // is used.
        QTest::addRow("títulos en blanco no cuentan")
            << QJsonValue(QJsonArray{formato(u"total"_s, QJsonValue::Null, u"   "_s),
                                     formato(u"total"_s, u"texto"_s, u"Total"_s)})
            << QStringList{QString(), u"texto"_s} << QStringList{u"costo"_s, u"Total"_s};
        QTest::addRow("elementos que no son objetos")
            << QJsonValue(QJsonArray{u"costo"_s, 3, QJsonArray{u"moneda"_s}}) << sinFormato << nombres;
        // A lone object is ignored, unlike the columnas parameter, where a single text is taken as
        // a list of one.
        QTest::addRow("no es lista") << QJsonValue(formato(u"costo"_s, u"moneda"_s)) << sinFormato << nombres;
    }

    void formatosYTitulos()
    {
        QFETCH(QJsonValue, parametro);
        QFETCH(QStringList, formatos);
        QFETCH(QStringList, titulos);
        const QStringList columnas{u"costo"_s, u"total"_s};
        QCOMPARE(tablero::formatosDeColumnas(parametro, columnas), formatos);
        QCOMPARE(tablero::titulosDeColumnas(parametro, columnas), titulos);
    }

    void textoDeCelda_data()
    {
        QTest::addColumn<QVariant>("celda");
        QTest::addColumn<QVariant>("esperado");
        // A valid QVariant that holds a null pointer; both an invalid cell and a null one must
        // come back in this form.
        const QVariant nulo = QVariant::fromValue(nullptr);
        QTest::addRow("inválida") << QVariant() << nulo;
        QTest::addRow("nula") << nulo << nulo;
        QTest::addRow("fecha y hora") << QVariant(hora(23, 59)) << QVariant(u"2026-03-02T23:59:00Z"_s);
        QTest::addRow("foto") << QVariant(u"data:image/webp;base64,UklG"_s) << QVariant(u"(imagen)"_s);
        // The prefix that marks an image is matched by case, so this text passes unchanged.
        QTest::addRow("Data con mayúscula") << QVariant(u"Data:image/png"_s) << QVariant(u"Data:image/png"_s);
        QTest::addRow("texto vacío") << QVariant(u""_s) << QVariant(u""_s);
        QTest::addRow("número") << QVariant(2.5) << QVariant(2.5);
        QTest::addRow("entero") << QVariant(qint64(7)) << QVariant(qint64(7));
        QTest::addRow("sí/no") << QVariant(false) << QVariant(false);
    }

    void textoDeCelda()
    {
        QFETCH(QVariant, celda);
        QFETCH(QVariant, esperado);
        const QVariant r = tablero::textoDeCelda(celda);
        // QVariant treats equal numbers of different integer types as equal, so the type is
        // compared first: qint64(7) must not come back as an int. For a null this check is enough.
        QCOMPARE(r.typeId(), esperado.typeId());
        if (!registro::esNulo(esperado))
            QCOMPARE(r, esperado);
    }

    void texto_data()
    {
        QTest::addColumn<QJsonValue>("texto");
        QTest::addColumn<QString>("esperado");
        // Markup is handed on as written, neither escaped nor removed.
        QTest::addRow("texto") << QJsonValue(u"<b>Ojo</b>: línea 2 parada"_s) << u"<b>Ojo</b>: línea 2 parada"_s;
        // A number is not converted to "5"; the text stays empty, as when the parameter is absent.
        QTest::addRow("número") << QJsonValue(5) << QString();
        QTest::addRow("ausente") << QJsonValue(QJsonValue::Undefined) << QString();
    }

    void texto()
    {
        QFETCH(QJsonValue, texto);
        QFETCH(QString, esperado);
        QJsonObject params;
        if (!texto.isUndefined())
            params.insert(u"texto"_s, texto);
        const tablero::Resultado r = tablero::evaluarTexto(contexto(u"x"_s, {}, params));
        QVERIFY(r.error.isEmpty() && r.salidas.isEmpty());
        QCOMPARE(r.vista, (QVariantMap{{u"tipo"_s, u"texto"_s}, {u"texto"_s, esperado}}));
    }

    // The two builders differ in where the message goes: vistaSimple() puts it in the vista alone,
    // vistaDeError() in the vista and in error.
    void constructores()
    {
        const tablero::Resultado s = tablero::vistaSimple(u"galeria"_s, u"falta"_s, u"Elige"_s);
        QVERIFY(s.error.isEmpty() && s.salidas.isEmpty());
        QCOMPARE(s.vista, (QVariantMap{{u"tipo"_s, u"galeria"_s}, {u"falta"_s, u"Elige"_s}}));
        const tablero::Resultado e = tablero::vistaDeError(u"tabla"_s, u"Mal"_s);
        QCOMPARE(e.error, u"Mal"_s);
        QVERIFY(e.salidas.isEmpty());
        QCOMPARE(e.vista, (QVariantMap{{u"tipo"_s, u"tabla"_s}, {u"error"_s, u"Mal"_s}}));
    }
};

// Needs no display, as it starts a QCoreApplication. The .moc include after it is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(PruebaVistas)
#include "PruebaVistas.moc"
