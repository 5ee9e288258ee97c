/*
 * Looks the inventory block up in the dashboard catalogue and checks its declaration, the view it
 * returns and the flow text it passes on. Each data-driven test fills a Contexto with parameters
 * or input values, runs it through evaluar() and reads the vista or salidas of the Resultado.
 * Expected numbers travel as plain doubles, with -1 standing for null. The tests share no state,
 * so each can run alone.
 */
#include "dashboards/catalogo.h"
#include "dashboards/inventario.h"

#include <QJsonObject>
#include <QTest>

#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(tablero::Valor)

namespace {

// True only for a QVariant that holds nullptr. A key missing from the view gives an invalid
// QVariant, which does not pass, so these checks also prove that the key is there.
bool esNulo(const QVariant &v)
{
    return v.typeId() == QMetaType::Nullptr;
}

tablero::Resultado evaluar(const tablero::Contexto &c)
{
    return tablero::buscarBloque(u"inventario"_s)->evaluar(c);
}

// A number, or -1 for null.
double numeroONegativo(const QVariant &v)
{
    // Only an explicit null becomes -1; a missing key or a text that is no number would come out
    // as 0. No row may therefore expect a real -1.
    return esNulo(v) ? -1.0 : v.toDouble();
}

std::shared_ptr<tablero::Tabla> columnaDeNumeros()
{
    auto t = std::make_shared<tablero::Tabla>();
    t->columnas = {{u"n"_s, tablero::TipoColumna::numero}};
    // The last cell is empty on purpose: a reader of the last number must step back over it to 25.
    t->renglones = {{20}, {25}, {QVariant()}};
    return t;
}

} // namespace

class PruebaInventario : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registro()
    {
        const tablero::DefBloque *d = tablero::buscarBloque(u"inventario"_s);
        // QVERIFY leaves the test when it fails, so the lines below may dereference d.
        QVERIFY(d && d->evaluar);
        QCOMPARE(d->params.size(), 3);
        QCOMPARE(d->params.at(0).id, u"inicial"_s);
        QCOMPARE(d->params.at(0).porDefecto, QVariant(0));
        QCOMPARE(d->params.at(1).id, u"columnaInicial"_s);
        QCOMPARE(d->params.at(1).porDefecto.toString(), QString());
        QCOMPARE(d->params.at(2).porDefecto.toString(), u"triangulo"_s);
        QCOMPARE(d->params.at(2).opciones, (QStringList{u"triangulo"_s, u"supermercado"_s}));
        QCOMPARE(d->salidas({}, {}).size(), 1);
    }

    // With no parameters and no cables the block still succeeds: its numbers are null, not 0, and
    // the flow output is an empty text.
    void registroBase()
    {
        const tablero::Resultado r = evaluar({});
        QVERIFY(r.error.isEmpty());
        QCOMPARE(r.vista.value(u"tipo"_s).toString(), u"inventario"_s);
        QVERIFY(esNulo(r.vista.value(u"piezas"_s)));
        QVERIFY(esNulo(r.vista.value(u"maximo"_s)));
        QVERIFY(esNulo(r.vista.value(u"tarjetas"_s)));
        QCOMPARE(r.vista.value(u"lleno"_s), QVariant(false));
        // Compared as a QVariant, not through toString(), so that a missing key, which is an
        // invalid QVariant, fails instead of passing as an empty text.
        QCOMPARE(r.vista.value(u"aviso"_s), QVariant(QString()));
        QCOMPARE(r.vista.value(u"_columnaInicial"_s), QVariant(QString()));
        const tablero::Valor flujo = r.salidas.value(u"flujo"_s);
        // Checked before std::get, which throws when the variant holds another alternative.
        QVERIFY(std::holds_alternative<QString>(flujo));
        QCOMPARE(std::get<QString>(flujo), QString());
    }

    // The symbol must match an option exactly: another case, a trailing space, an unknown text or
    // a number falls back to triangulo without an error.
    void simbolo_data()
    {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<QString>("simbolo");
        QTest::addRow("ausente") << QJsonValue(QJsonValue::Undefined) << u"triangulo"_s;
        QTest::addRow("supermercado") << QJsonValue(u"supermercado"_s) << u"supermercado"_s;
        QTest::addRow("con mayúscula") << QJsonValue(u"Supermercado"_s) << u"triangulo"_s;
        QTest::addRow("con espacio") << QJsonValue(u"supermercado "_s) << u"triangulo"_s;
        QTest::addRow("otro texto") << QJsonValue(u"kanban"_s) << u"triangulo"_s;
        QTest::addRow("número") << QJsonValue(1) << u"triangulo"_s;
    }

    void simbolo()
    {
        QFETCH(QJsonValue, valor);
        QFETCH(QString, simbolo);
        tablero::Contexto c;
        // Undefined marks a parameter that is left out, as opposed to one sent with a bad value.
        if (!valor.isUndefined())
            c.params.insert(u"simbolo"_s, valor);
        QCOMPARE(evaluar(c).vista.value(u"simbolo"_s).toString(), simbolo);
    }

    // Only a parameter left out takes the default 0. One that is present but empty, null or not
    // numeric gives null (-1 here), while the text "12" is read as 12.
    void inicial_data()
    {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<double>("inicial");
        QTest::addRow("ausente") << QJsonValue(QJsonValue::Undefined) << 0.0;
        QTest::addRow("número") << QJsonValue(40) << 40.0;
        QTest::addRow("texto 12") << QJsonValue(u"12"_s) << 12.0;
        QTest::addRow("texto vacío") << QJsonValue(u""_s) << -1.0;
        QTest::addRow("null") << QJsonValue(QJsonValue::Null) << -1.0;
        QTest::addRow("texto que no es número") << QJsonValue(u"doce"_s) << -1.0;
    }

    void inicial()
    {
        QFETCH(QJsonValue, valor);
        QFETCH(double, inicial);
        tablero::Contexto c;
        if (!valor.isUndefined())
            c.params.insert(u"inicial"_s, valor);
        // A column name is set in every row to show that it is passed to the view and leaves
        // _inicial as the parameter gave it.
        c.params.insert(u"columnaInicial"_s, u"stock"_s);
        const tablero::Resultado r = evaluar(c);
        QCOMPARE(numeroONegativo(r.vista.value(u"_inicial"_s)), inicial);
        QCOMPARE(r.vista.value(u"_columnaInicial"_s).toString(), u"stock"_s);
    }

    void maximoYTarjetas_data()
    {
        QTest::addColumn<QList<tablero::Valor>>("valores");
        QTest::addColumn<double>("numero");
        QTest::addRow("valor") << QList<tablero::Valor>{QVariant(30)} << 30.0;
        QTest::addRow("columna: su último número") << QList<tablero::Valor>{tablero::ColumnaDeTabla{columnaDeNumeros(), 0}}
                                                   << 25.0;
        // A text on a pin is not converted, even "30", unlike the text "12" of the parameter
        // inicial.
        QTest::addRow("texto") << QList<tablero::Valor>{QVariant(u"30"_s)} << -1.0;
        QTest::addRow("vacío") << QList<tablero::Valor>{tablero::Valor()} << -1.0;
    }

    void maximoYTarjetas()
    {
        QFETCH(QList<tablero::Valor>, valores);
        QFETCH(double, numero);
        tablero::Contexto c;
        // Both pins get the same values because they follow the same reading rule, so one expected
        // number serves for the two.
        c.entradas.insert(u"maximo"_s, valores);
        c.entradas.insert(u"tarjetas"_s, valores);
        const tablero::Resultado r = evaluar(c);
        QCOMPARE(numeroONegativo(r.vista.value(u"maximo"_s)), numero);
        QCOMPARE(numeroONegativo(r.vista.value(u"tarjetas"_s)), numero);
    }

    void pasaElFlujo_data()
    {
        QTest::addColumn<QList<tablero::Valor>>("valores");
        QTest::addColumn<QString>("texto");
        QTest::addRow("el id del proceso") << QList<tablero::Valor>{QString(u"p1"_s)} << u"p1"_s;
        // The empty value and the number 3 are skipped; p2 is the first text, and p3 after it is
        // ignored.
        QTest::addRow("el primer texto") << QList<tablero::Valor>{tablero::Valor(), QVariant(3), QString(u"p2"_s),
                                                                  QString(u"p3"_s)}
                                         << u"p2"_s;
        // A text wrapped in a QVariant is not the QString alternative of Valor, so it does not
        // count as a flow.
        QTest::addRow("sin texto") << QList<tablero::Valor>{QVariant(u"p1"_s)} << QString();
    }

    void pasaElFlujo()
    {
        QFETCH(QList<tablero::Valor>, valores);
        QFETCH(QString, texto);
        tablero::Contexto c;
        c.entradas.insert(u"flujo"_s, valores);
        const tablero::Resultado r = evaluar(c);
        QCOMPARE(std::get<QString>(r.salidas.value(u"flujo"_s)), texto);
        QVERIFY(r.error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(PruebaInventario)
#include "PruebaInventario.moc"
