/*
 * Checks the kanban block: its declaration in the catalogue, the card calculation, the inputs it
 * must refuse and how cabled values replace parameters. Rows build their parameters with datos(),
 * contexto() wraps them, and evaluarKanban() is called directly; only declaracion() goes through
 * the catalogue. A success is judged by its two numeric outputs and its view, a failure by one
 * fixed message and the absence of outputs.
 */
#include "dashboards/catalogo.h"
#include "dashboards/kanban.h"

#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

using tablero::TipoColumna;
using tablero::Valor;

// The rows of cables_data() carry a Valor as a column, and QTest stores columns through Qt's
// meta-type system.
Q_DECLARE_METATYPE(tablero::Valor)

namespace {

const QString kFaltan = u"Faltan datos del kanban."_s;

// Builds the parameters in the order demand, replenishment, margin, container. An Undefined value
// leaves its key out, so that the block's default applies; Null is kept as a real value.
QJsonObject datos(const QJsonValue &demanda, const QJsonValue &reposicion, const QJsonValue &margen,
                  const QJsonValue &contenedor)
{
    QJsonObject o;
    const QList<std::pair<QString, QJsonValue>> pares{
        {u"demanda"_s, demanda}, {u"reposicion"_s, reposicion}, {u"margen"_s, margen}, {u"contenedor"_s, contenedor}};
    for (const auto &[id, valor] : pares) {
        if (!valor.isUndefined())
            o.insert(id, valor);
    }
    return o;
}

tablero::Contexto contexto(const QJsonObject &params)
{
    tablero::Contexto c;
    c.nodoId = u"k"_s;
    c.params = params;
    return c;
}

// The demand of three hours: 100, a text, nothing, 140.
Valor demandas()
{
    auto t = std::make_shared<tablero::Tabla>();
    t->nombre = u"demanda"_s;
    t->columnas = {{u"piezas_hora"_s, TipoColumna::numero}};
    // The text "120" and the empty cell tell the modes apart: the sum is 100 + 140 = 240 and the
    // average 240 / 2 = 120, over numbers only, while the count is 3 because the text counts and
    // the empty cell does not.
    t->renglones = {{100}, {u"120"_s}, {QVariant()}, {140}};
    return tablero::ColumnaDeTabla{t, 0};
}

// Gives NaN when the pin is missing, holds another alternative or holds a number that is not a
// double. NaN never equals the finite values expected here, so the comparison fails.
double numeroDeSalida(const tablero::Resultado &r, const QString &pin)
{
    // Kept in a local because std::get_if returns a pointer into it.
    const Valor v = r.salidas.value(pin);
    const auto *q = std::get_if<QVariant>(&v);
    return q && q->typeId() == QMetaType::Double ? q->toDouble() : std::nan("");
}

} // namespace

class PruebaKanban : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void declaracion()
    {
        const tablero::DefBloque *k = tablero::buscarBloque(u"kanban"_s);
        QVERIFY(k);
        QCOMPARE(k->entradas.size(), 4);
        QCOMPARE(k->params.size(), 5);
        const QStringList ids{u"demanda"_s, u"reposicion"_s, u"margen"_s, u"contenedor"_s};
        // The four inputs and the first four parameters must share ids and order; the fifth
        // parameter, checked below, has no pin.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(k->entradas.at(i).id, ids.at(i));
            QCOMPARE(k->entradas.at(i).nombre, tablero::datosKanban().at(i).second);
            QCOMPARE(k->entradas.at(i).tipo, u"numero"_s);
            QVERIFY(k->entradas.at(i).opcional && !k->entradas.at(i).varias);
            QCOMPARE(k->params.at(i).id, ids.at(i));
            QCOMPARE(k->params.at(i).porDefecto, QVariant(0));
        }
        QCOMPARE(k->entradas.at(2).nombre, u"Margen (0.2 = 20 %)"_s);
        const tablero::ParamDef &reducir = k->params.at(4);
        QCOMPARE(reducir.porDefecto, QVariant(u"ultimo"_s));
        QCOMPARE(reducir.opciones, (QStringList{u"ultimo"_s, u"suma"_s, u"promedio"_s, u"conteo"_s}));
        QCOMPARE(reducir.textos.value(0), u"Último valor"_s);
        const QList<tablero::PinDef> salidas = k->salidas({}, {});
        QCOMPARE(salidas.size(), 2);
        QCOMPARE(salidas.at(0).id, u"tarjetas"_s);
        QCOMPARE(salidas.at(1).nombre, u"Máximo"_s);
        QCOMPARE(salidas.at(1).tipo, u"valor"_s);
        QVERIFY(k->evaluar);
    }

    // Cards are demand × replenishment × (1 + margin) ÷ container, rounded up, and the maximum is
    // cards × container. For the first row, 100 × 1.5 × 1.2 = 180 and 180 ÷ 30 = 6 cards. A
    // quotient that exceeds a whole number only by floating-point noise must not add a card, so
    // the row with 1.21 expects 10 and not 11.
    void calculo_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<double>("tarjetas");
        QTest::addColumn<double>("maximo");
        QTest::addColumn<QString>("formula");
        QTest::addRow("6 tarjetas de 30") << datos(100, 1.5, 0.2, 30) << 6.0 << 180.0 << u"6 tarjetas × 30 = 180 piezas"_s;
        QTest::addRow("3,33 sube a 4") << datos(10, 1, 0, 3) << 4.0 << 12.0 << u"4 tarjetas × 3 = 12 piezas"_s;
        // 11 × 1.1 ÷ 1.21 is 10.000000000000002 in doubles.
        QTest::addRow("redondeo de la división") << datos(11, 1, 0.1, 1.21) << 10.0 << 12.1
                                                 << u"10 tarjetas × 1.21 = 12.1 piezas"_s;
        QTest::addRow("sin demanda") << datos(0, 2, 0.5, 5) << 0.0 << 0.0 << u"0 tarjetas × 5 = 0 piezas"_s;
        QTest::addRow("menos cero pasa") << datos(-0.0, 2, 0, 5) << 0.0 << 0.0 << u"0 tarjetas × 5 = 0 piezas"_s;
        // Singular and plural are chosen separately for cards and pieces: this row has both in
        // singular, the next one card of 5 pieces.
        QTest::addRow("una tarjeta de una pieza") << datos(1, 1, 0, 1) << 1.0 << 1.0 << u"1 tarjeta × 1 = 1 pieza"_s;
        QTest::addRow("una tarjeta de cinco") << datos(3, 1, 0, 5) << 1.0 << 5.0 << u"1 tarjeta × 5 = 5 piezas"_s;
        QTest::addRow("contenedor de 2,5") << datos(2, 2.5, 0, 2.5) << 2.0 << 5.0 << u"2 tarjetas × 2.5 = 5 piezas"_s;
        QTest::addRow("texto con espacios") << datos(u" 2.5 "_s, 2, 0, 1) << 5.0 << 5.0
                                            << u"5 tarjetas × 1 = 5 piezas"_s;
        // 1e20 does not fit in a 64-bit integer, so a conversion to one on the way to the outputs
        // or the formula would break this row.
        QTest::addRow("cifras grandes") << datos(1e20, 1, 0, 1) << 1e20 << 1e20 << u"1e+20 tarjetas × 1 = 1e+20 piezas"_s;
    }

    void calculo()
    {
        QFETCH(QJsonObject, params);
        QFETCH(double, tarjetas);
        QFETCH(double, maximo);
        QFETCH(QString, formula);
        const tablero::Resultado r = tablero::evaluarKanban(contexto(params));
        QVERIFY(r.error.isEmpty());
        QCOMPARE(numeroDeSalida(r, u"tarjetas"_s), tarjetas);
        QCOMPARE(numeroDeSalida(r, u"maximo"_s), maximo);
        // Needed because -0.0 equals 0.0 in a comparison: a demand of -0.0 is accepted, but the
        // cards must come out as positive zero.
        QVERIFY(!std::signbit(numeroDeSalida(r, u"tarjetas"_s)));
        QCOMPARE(r.vista.value(u"tipo"_s), QVariant(u"kanban"_s));
        QCOMPARE(r.vista.value(u"tarjetas"_s), QVariant(tarjetas));
        // Compared as doubles, where QCOMPARE allows a tiny relative difference, since 10 × 1.21
        // need not match the literal 12.1 bit for bit.
        QCOMPARE(r.vista.value(u"maximo"_s).toDouble(), maximo);
        QCOMPARE(r.vista.value(u"formula"_s).toString(), formula);
        // Exactly four entries, so a success carries no error key.
        QCOMPARE(r.vista.size(), 4);
    }

    void fallos_data()
    {
        QTest::addColumn<QJsonObject>("params");
        const QJsonValue ausente(QJsonValue::Undefined);
        QTest::addRow("contenedor de media pieza") << datos(10, 1, 0, 0.5);
        // The default container is 0, which is refused, so a block left at its defaults reports
        // missing data.
        QTest::addRow("contenedor por defecto") << datos(10, 1, 0, ausente);
        QTest::addRow("margen negativo") << datos(10, 1, -0.1, 5);
        QTest::addRow("demanda negativa") << datos(-1, 1, 0, 5);
        QTest::addRow("coma decimal") << datos(u"2,5"_s, 1, 0, 5);
        // An explicit null is not the default: a demand left out would count as 0 and give 0
        // cards.
        QTest::addRow("nulo") << datos(QJsonValue::Null, 1, 0, 5);
        QTest::addRow("sí/no") << datos(true, 1, 0, 5);
        QTest::addRow("lista") << datos(QJsonArray{1}, 1, 0, 5);
        QTest::addRow("el producto se desborda") << datos(1e300, 1e10, 0, 1);
        // 1e300 × 1e8 = 1e308 still fits in a double, but the margin doubles it past the limit of
        // about 1.8e308. It is refused even though dividing by the container of 2 would bring it
        // back into range.
        QTest::addRow("el margen lo desborda") << datos(1e300, 1e8, 1, 2);
    }

    void fallos()
    {
        QFETCH(QJsonObject, params);
        const tablero::Resultado r = tablero::evaluarKanban(contexto(params));
        QCOMPARE(r.error, kFaltan);
        QVERIFY(r.salidas.isEmpty());
        // The whole map is compared, so a failed view may not keep any partial figures.
        QCOMPARE(r.vista, (QVariantMap{{u"tipo"_s, u"kanban"_s}, {u"error"_s, kFaltan}}));
    }

    // A cabled pin always beats its parameter, even a valid one.
    void cables_data()
    {
        QTest::addColumn<Valor>("demanda");
        QTest::addColumn<QJsonValue>("reducir");
        QTest::addColumn<double>("tarjetas");
        QTest::addRow("valor") << Valor(QVariant(7)) << QJsonValue() << 7.0;
        QTest::addRow("columna: el último número") << demandas() << QJsonValue(QJsonValue::Undefined) << 140.0;
        // A mode that is not text falls back to the last number, whereas an unknown text, as in
        // "mediana", is an error.
        QTest::addRow("columna: reducir no es texto") << demandas() << QJsonValue(3) << 140.0;
        QTest::addRow("columna: suma") << demandas() << QJsonValue(u"suma"_s) << 240.0;
        QTest::addRow("columna: promedio") << demandas() << QJsonValue(u"promedio"_s) << 120.0;
        QTest::addRow("columna: conteo") << demandas() << QJsonValue(u"conteo"_s) << 3.0;
        // The mode only reduces columns; a single value passes as it is, so the count here is 7
        // and not 1.
        QTest::addRow("conteo de un valor es el valor") << Valor(QVariant(7)) << QJsonValue(u"conteo"_s) << 7.0;
        QTest::addRow("texto cableado") << Valor(u"7"_s) << QJsonValue() << -1.0;
        // An empty value on a cabled pin is an error and does not fall back to the parameter's 50.
        // The -1 marks the rows that expect one.
        QTest::addRow("salida vacía cableada") << Valor() << QJsonValue() << -1.0;
        QTest::addRow("modo desconocido") << demandas() << QJsonValue(u"mediana"_s) << -1.0;
        QTest::addRow("valor infinito") << Valor(QVariant(std::numeric_limits<double>::infinity())) << QJsonValue()
                                        << -1.0;
    }

    void cables()
    {
        QFETCH(Valor, demanda);
        QFETCH(QJsonValue, reducir);
        QFETCH(double, tarjetas);
        // With replenishment 1, margin 0 and container 1 the cards equal the demand, so each row
        // shows directly which number was used; 50 would mean the parameter won.
        QJsonObject params = datos(50, 1, 0, 1);
        if (!reducir.isUndefined() && !reducir.isNull())
            params.insert(u"reducir"_s, reducir);
        tablero::Contexto c = contexto(params);
        // The second value on the pin must be ignored: only the first one counts.
        c.entradas.insert(u"demanda"_s, {demanda, Valor(QVariant(1000))});
        const tablero::Resultado r = tablero::evaluarKanban(c);
        if (tarjetas < 0) {
            QCOMPARE(r.error, kFaltan);
            return;
        }
        QVERIFY(r.error.isEmpty());
        QCOMPARE(numeroDeSalida(r, u"tarjetas"_s), tarjetas);
    }
};

QTEST_GUILESS_MAIN(PruebaKanban)
#include "PruebaKanban.moc"
