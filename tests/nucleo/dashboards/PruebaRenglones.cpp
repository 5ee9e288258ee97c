/*
 * Checks the functions that compare, group, sort and filter table rows, and the one that picks
 * where a time window ends. Rows are lists of QVariant addressed by column index, and a row too
 * short for a column is treated as having an empty cell there. Grouping and sorting work with row
 * indexes, so the expected values are positions in the input and not the rows themselves.
 */
#include "dashboards/renglones.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The day is fixed, so two results differ just by hour and minute.
QVariant hora(int h, int m)
{
    return QDateTime(QDate(2026, 3, 2), QTime(h, m));
}

} // namespace

class PruebaRenglones : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compararValores_data()
    {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<int>("orden");
        // A null QVariant and an empty text are both empty and equal to each other. Empty cells go
        // after any value.
        QTest::addRow("dos vacíos") << QVariant() << QVariant(u""_s) << 0;
        QTest::addRow("vacío al final") << QVariant() << QVariant(1) << 1;
        QTest::addRow("valor antes que vacío") << QVariant(u"z"_s) << QVariant() << -1;
        QTest::addRow("horas") << hora(8, 0) << hora(7, 59) << 1;
        QTest::addRow("horas iguales") << hora(8, 0) << hora(8, 0) << 0;
        QTest::addRow("números") << QVariant(9) << QVariant(10.5) << -1;
        QTest::addRow("3 y 3.0") << QVariant(3) << QVariant(3.0) << 0;
        // A number as text is text: "9" comes after "10".
        QTest::addRow("textos numéricos") << QVariant(u"9"_s) << QVariant(u"10"_s) << 1;
        // A number goes before a text whatever they say: by value 10 would come after "9", yet the
        // result is -1.
        QTest::addRow("número y texto") << QVariant(10) << QVariant(u"9"_s) << -1;
        // Case is not folded: capital B has a lower character code than small a, so "a" comes
        // second.
        QTest::addRow("mayúsculas") << QVariant(u"a"_s) << QVariant(u"B"_s) << 1;
        QTest::addRow("cero no es vacío") << QVariant(0) << QVariant() << -1;
    }

    void compararValores()
    {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        QFETCH(int, orden);
        QCOMPARE(tablero::compararValores(a, b), orden);
        // Swapping the arguments must flip the sign, otherwise a sort based on this comparison
        // would have no consistent order.
        QCOMPARE(tablero::compararValores(b, a), -orden);
    }

    void claveYGrupos()
    {
        QCOMPARE(tablero::claveDeGrupoTexto({u"a"_s, 5}, {0, 1}), u"a\u001f5"_s);
        // The row has no column 3, but its empty part still gets a separator, so the key keeps one
        // place per column.
        QCOMPARE(tablero::claveDeGrupoTexto({u"a"_s}, {0, 3}), u"a\u001f"_s);
        QCOMPARE(tablero::claveDeGrupoTexto({u"a"_s}, {}), QString());
        // Joined with a plain space, both rows would read "a b c" and fall into one group; the
        // control character keeps them apart.
        QVERIFY(tablero::claveDeGrupoTexto({u"a"_s, u"b c"_s}, {0, 1})
                != tablero::claveDeGrupoTexto({u"a b"_s, u"c"_s}, {0, 1}));
        // The number 5 and the text "5" read the same.
        QCOMPARE(tablero::claveDeGrupoTexto({5}, {0}), tablero::claveDeGrupoTexto({u"5"_s}, {0}));

        // Groups appear in the order their key is first seen, and claves runs parallel to them.
        // The row without cells and the one with an empty text share the empty key, giving {3, 4}.
        const QList<QVariantList> r{{u"B"_s}, {u"A"_s}, {u"B"_s}, {}, {u""_s}};
        QStringList claves;
        QCOMPARE(tablero::agruparRenglones(r, {0}, &claves), (QList<QList<int>>{{0, 2}, {1}, {3, 4}}));
        QCOMPARE(claves, (QStringList{u"B"_s, u"A"_s, QString()}));
        // With no grouping columns all rows share one key and form a single group, but no rows
        // give no groups.
        QCOMPARE(tablero::agruparRenglones(r, {}), (QList<QList<int>>{{0, 1, 2, 3, 4}}));
        QVERIFY(tablero::agruparRenglones({}, {}).isEmpty());
    }

    void ordenarPorColumna()
    {
        const QList<QVariantList> r{{hora(8, 2), u"a"_s}, {QVariant(), u"b"_s}, {hora(8, 1), u"c"_s},
                                    {hora(8, 2), u"d"_s}, {}, {hora(8, 1), u"f"_s}};
        // The index list is reordered in place. Rows 2 and 5 hold 8:01, rows 0 and 3 hold 8:02,
        // and rows 1 and 4 are empty.
        QList<int> p{0, 1, 2, 3, 4, 5};
        tablero::ordenarPorColumna(p, r, 0);
        // Stable: equal times and the empty cells keep their order.
        QCOMPARE(p, (QList<int>{2, 5, 0, 3, 1, 4}));
        // A column of -1 means no sorting, so the given order stays.
        QList<int> sin{3, 1, 2};
        tablero::ordenarPorColumna(sin, r, -1);
        QCOMPARE(sin, (QList<int>{3, 1, 2}));
    }

    void renglonesConHora()
    {
        const QList<QVariantList> r{{hora(8, 0)}, {u"no"_s}, {}, {u"2026-03-02T08:05:00"_s}, {QVariant()}};
        const QList<QVariantList> h = tablero::renglonesConHora(r, 0);
        QCOMPARE(h.size(), 2);
        // Text that reads as a time is enough to keep the row, and the cell stays text instead of
        // being converted.
        QCOMPARE(h.at(1).at(0), QVariant(u"2026-03-02T08:05:00"_s));
        QVERIFY(tablero::renglonesConHora(r, -1).isEmpty());
    }

    // The window ends at the earlier of the two times; a missing one is ignored, and with neither
    // the result is an invalid time.
    void finDeVentana_data()
    {
        QTest::addColumn<QVariant>("foto");
        QTest::addColumn<QVariant>("hasta");
        QTest::addColumn<QVariant>("fin");
        QTest::addRow("sin nada") << QVariant() << QVariant() << QVariant();
        QTest::addRow("solo la foto") << hora(9, 0) << QVariant() << hora(9, 0);
        QTest::addRow("solo hasta") << QVariant() << hora(9, 0) << hora(9, 0);
        QTest::addRow("hasta antes") << hora(10, 0) << hora(9, 0) << hora(9, 0);
        QTest::addRow("foto antes") << hora(8, 0) << hora(9, 0) << hora(8, 0);
    }

    void finDeVentana()
    {
        QFETCH(QVariant, foto);
        QFETCH(QVariant, hasta);
        QFETCH(QVariant, fin);
        tablero::Foto f;
        f.hora = foto.toDateTime();
        tablero::Tabla t;
        t.hasta = hasta.toDateTime();
        tablero::Contexto c;
        // The context keeps the address of f, so f must live until the call below. Leaving the
        // pointer unset stands for having no foto.
        if (foto.isValid())
            c.foto = &f;
        QCOMPARE(tablero::finDeVentana(c, t), fin.toDateTime());
    }
};

QTEST_GUILESS_MAIN(PruebaRenglones)
#include "PruebaRenglones.moc"
