/*
 * Checks the gauge block through the catalogue, the way a dashboard would reach it: each
 * evaluation looks the block up by its id, hands it a context of parameters and input pins, and
 * reads the result's view map. The view either holds the drawn figures or one message under
 * "error" or "falta", and the data-driven cases name which key to look at. Shared helpers build
 * the context and a small column with an empty cell, so a case differs just in its parameters and
 * values.
 */
#include "dashboards/catalogo.h"
#include "dashboards/medidor.h"

#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

using tablero::TipoColumna;

// QTest stores the cells of a data table by their meta type, so the QList<tablero::Valor> column
// of casos_data needs the element type declared here, outside any namespace and before its first
// use.
Q_DECLARE_METATYPE(tablero::Valor)

namespace {

// One numeric column: 3, 4 and an empty cell.
tablero::Valor columnaTresCuatro(bool faltaElegir = false)
{
    auto t = std::make_shared<tablero::Tabla>();
    t->columnas = {{u"x"_s, TipoColumna::numero}};
    t->renglones = {{3}, {4}, {QVariant()}};
    t->faltaElegir = faltaElegir;
    return tablero::ColumnaDeTabla{t, 0};
}

tablero::Contexto contexto(const QJsonObject &params, const QList<tablero::Valor> &valor,
                           const QList<tablero::Valor> &meta = {})
{
    tablero::Contexto c;
    c.nodoId = u"m1"_s;
    c.params = params;
    // An empty list leaves the pin out of the map altogether, which is how these tests express
    // "not connected".
    if (!valor.isEmpty())
        c.entradas.insert(u"valor"_s, valor);
    if (!meta.isEmpty())
        c.entradas.insert(u"meta"_s, meta);
    return c;
}

tablero::Resultado evaluar(const tablero::Contexto &c)
{
    // The lookup result is dereferenced unchecked: if the id were not in the catalogue, this would
    // crash rather than fail. registro() tests the pointer, and QTest runs it first because slots
    // run in declaration order.
    return tablero::buscarBloque(u"medidor"_s)->evaluar(c);
}

const tablero::Valor kNumero = QVariant(58.333333333333336);

} // namespace

class PruebaMedidor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registro()
    {
        const tablero::DefBloque *d = tablero::buscarBloque(u"medidor"_s);
        QVERIFY(d && d->evaluar && d->salidas);
        QCOMPARE(d->categoria, u"Gráficas"_s);
        QCOMPARE(d->entradas.size(), 2);
        QVERIFY(!d->entradas.at(0).opcional && d->entradas.at(1).opcional);
        QStringList ids;
        for (const tablero::ParamDef &p : d->params)
            ids.append(p.id + u'=' + p.porDefecto.toString());
        // Joining id and default in one string pins the order, the names and the defaults with a
        // single comparison.
        QCOMPARE(ids, (QStringList{u"minimo=0"_s, u"maximo=100"_s, u"reducir=ultimo"_s, u"decimales=0"_s,
                                   u"unidad="_s}));
        // Arbitrary parameters and columns go in to show that the gauge offers no output pins even
        // then.
        QVERIFY(d->salidas(QJsonObject{{u"x"_s, 1}}, QJsonArray{QJsonObject{{u"nombre"_s, u"a"_s}}}).isEmpty());
    }

    void vista()
    {
        // The OEE of the practice page: 2 decimals and "%".
        const tablero::Resultado r =
            evaluar(contexto(QJsonObject{{u"decimales"_s, 2}, {u"unidad"_s, u"%"_s}}, {kNumero}));
        QVERIFY(r.error.isEmpty());
        QVERIFY(r.salidas.isEmpty());
        QCOMPARE(r.vista.value(u"tipo"_s), QVariant(u"medidor"_s));
        // The view keeps the full number next to the rounded text, so the needle and the label
        // don't have to share a precision.
        QCOMPARE(r.vista.value(u"valor"_s), QVariant(58.333333333333336));
        QCOMPARE(r.vista.value(u"texto"_s), QVariant(u"58.33"_s));
        QCOMPARE(r.vista.value(u"unidad"_s), QVariant(u"%"_s));
        QCOMPARE(r.vista.value(u"minimo"_s), QVariant(0.0));
        QCOMPARE(r.vista.value(u"maximo"_s), QVariant(100.0));
        // A key that is absent would give an invalid QVariant, whose type id differs from Nullptr.
        // This proves that "meta" is present and holds an explicit null.
        QCOMPARE(r.vista.value(u"meta"_s).typeId(), int(QMetaType::Nullptr));
    }

    // What the vista says: a key ("valor" when it drew) and its text.
    void casos_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QList<tablero::Valor>>("valor");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("texto");
        const QList<tablero::Valor> col{columnaTresCuatro()};
        QTest::addRow("sin parámetros") << QJsonObject() << QList<tablero::Valor>{kNumero} << u"texto"_s << u"58"_s;
        // No value is connected here either, so the row also fixes the precedence: a bad range is
        // reported before a missing value.
        QTest::addRow("mínimo = máximo sin valor") << QJsonObject{{u"minimo"_s, 100}, {u"maximo"_s, 100}}
                                                   << QList<tablero::Valor>() << u"error"_s
                                                   << u"El máximo debe ser mayor que el mínimo."_s;
        QTest::addRow("mínimo sobre máximo") << QJsonObject{{u"minimo"_s, 101}} << col << u"error"_s
                                             << u"El máximo debe ser mayor que el mínimo."_s;
        // A limit written as text is read when it parses. "diez" and an explicit null are errors
        // instead: neither falls back to its default, since 0 to 100 would have passed.
        QTest::addRow("mínimo \"10\"") << QJsonObject{{u"minimo"_s, u"10"_s}} << col << u"minimo"_s << u"10"_s;
        QTest::addRow("mínimo \"diez\"") << QJsonObject{{u"minimo"_s, u"diez"_s}} << col << u"error"_s
                                         << u"El máximo debe ser mayor que el mínimo."_s;
        QTest::addRow("máximo nulo") << QJsonObject{{u"maximo"_s, QJsonValue()}} << col << u"error"_s
                                     << u"El máximo debe ser mayor que el mínimo."_s;
        QTest::addRow("sin valor") << QJsonObject() << QList<tablero::Valor>() << u"falta"_s
                                   << u"Falta conectar un valor"_s;
        // Over 3, 4 and the empty cell: the sum is 7, the count is 2 and the last is 4, so the
        // empty cell is skipped in all three.
        QTest::addRow("suma") << QJsonObject{{u"reducir"_s, u"suma"_s}} << col << u"texto"_s << u"7"_s;
        QTest::addRow("conteo") << QJsonObject{{u"reducir"_s, u"conteo"_s}} << col << u"texto"_s << u"2"_s;
        QTest::addRow("ultimo") << QJsonObject{{u"reducir"_s, u"ultimo"_s}} << col << u"texto"_s << u"4"_s;
        QTest::addRow("reducir no texto: ultimo") << QJsonObject{{u"reducir"_s, 3}} << col << u"texto"_s << u"4"_s;
        // Decimals are held between 0 and 10 and cut to a whole number: 12 gives ten digits, -1
        // gives none, 2.7 gives two. Text that is no number counts as 0.
        QTest::addRow("decimales 12") << QJsonObject{{u"decimales"_s, 12}} << col << u"texto"_s << u"4.0000000000"_s;
        QTest::addRow("decimales -1") << QJsonObject{{u"decimales"_s, -1}} << col << u"texto"_s << u"4"_s;
        QTest::addRow("decimales 2.7") << QJsonObject{{u"decimales"_s, 2.7}} << col << u"texto"_s << u"4.00"_s;
        QTest::addRow("decimales texto") << QJsonObject{{u"decimales"_s, u"dos"_s}} << col << u"texto"_s << u"4"_s;
        QTest::addRow("elige una opción") << QJsonObject{{u"reducir"_s, u"conteo"_s}}
                                          << QList<tablero::Valor>{columnaTresCuatro(true)} << u"falta"_s
                                          << u"Elige una opción"_s;
        // Unlike the limits, a value that arrives as text is not parsed, even when it looks like a
        // number.
        QTest::addRow("texto en valor") << QJsonObject() << QList<tablero::Valor>{QString(u"58"_s)} << u"falta"_s
                                        << u"Sin datos"_s;
        // A single number needs no reducer, so an empty one does no harm. With a column the same
        // setting leaves nothing to show.
        QTest::addRow("reducir vacío con número") << QJsonObject{{u"reducir"_s, u""_s}}
                                                  << QList<tablero::Valor>{kNumero} << u"texto"_s << u"58"_s;
        QTest::addRow("reducir vacío con columna") << QJsonObject{{u"reducir"_s, u""_s}} << col << u"falta"_s
                                                   << u"Sin datos"_s;
        QTest::addRow("valor infinito") << QJsonObject() << QList<tablero::Valor>{QVariant(qInf())} << u"falta"_s
                                        << u"Sin datos"_s;
    }

    void casos()
    {
        QFETCH(QJsonObject, params);
        QFETCH(QList<tablero::Valor>, valor);
        QFETCH(QString, clave);
        QFETCH(QString, texto);
        const tablero::Resultado r = evaluar(contexto(params, valor));
        QCOMPARE(r.vista.value(clave).toString(), texto);
        QCOMPARE(r.vista.value(u"tipo"_s), QVariant(u"medidor"_s));
        QCOMPARE(r.error, clave == u"error"_s ? texto : QString());
        // With a message the view holds its type and that message, and no leftover figures.
        if (clave == u"error"_s || clave == u"falta"_s)
            QCOMPARE(r.vista.size(), 2);
    }

    void meta()
    {
        // Both pins go through the same reducer.
        auto t = std::make_shared<tablero::Tabla>();
        t->columnas = {{u"meta"_s, TipoColumna::numero}};
        t->renglones = {{80}, {90}};
        const tablero::Valor metaColumna = tablero::ColumnaDeTabla{t, 0};
        tablero::Resultado r = evaluar(contexto(QJsonObject{{u"reducir"_s, u"promedio"_s}}, {columnaTresCuatro()},
                                                {metaColumna}));
        // (3 + 4) / 2 for the value, (80 + 90) / 2 for the target. Counting the empty cell would
        // give 7 / 3.
        QCOMPARE(r.vista.value(u"valor"_s), QVariant(3.5));
        QCOMPARE(r.vista.value(u"meta"_s), QVariant(85.0));
        // A target that is text becomes null, the same as a target that isn't connected.
        r = evaluar(contexto(QJsonObject(), {kNumero}, {QString(u"90"_s)}));
        QCOMPARE(r.vista.value(u"meta"_s).typeId(), int(QMetaType::Nullptr));
    }
};

QTEST_GUILESS_MAIN(PruebaMedidor)
#include "PruebaMedidor.moc"
