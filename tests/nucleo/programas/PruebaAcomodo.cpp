#include "acomodo.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QList<NodoAcomodo> nodos(const QString &texto)
{
    // "clave:ancho:alto" separated by spaces; 100×40 when the sizes are left out.
    QList<NodoAcomodo> lista;
    for (const QString &n : texto.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList p = n.split(u':');
        lista.append({p.at(0), p.size() > 1 ? p.at(1).toDouble() : 100, p.size() > 2 ? p.at(2).toDouble() : 40});
    }
    return lista;
}

QList<AristaAcomodo> aristas(const QString &texto)
{
    QList<AristaAcomodo> lista;
    for (const QString &a : texto.split(u' ', Qt::SkipEmptyParts))
        lista.append({a.section(u'>', 0, 0), a.section(u'>', 1)});
    return lista;
}

// Each node as "clave@x,y", in key order.
QStringList lugares(const QHash<QString, QPointF> &posiciones)
{
    QStringList lista;
    for (auto it = posiciones.cbegin(); it != posiciones.cend(); ++it)
        lista.append(u"%1@%2,%3"_s.arg(it.key()).arg(it->x()).arg(it->y()));
    lista.sort();
    return lista;
}

}  // namespace

class PruebaAcomodo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void geometria_data()
    {
        QTest::addColumn<QString>("nodos");
        QTest::addColumn<QString>("aristas");
        QTest::addColumn<QStringList>("esperado");
        QTest::addRow("vacío") << QString() << u"a>b"_s << QStringList{};
        QTest::addRow("sin aristas, una columna") << u"b:50:20 a:80:40 c"_s << QString()
                                                  << QStringList{u"a@0,50"_s, u"b@0,0"_s, u"c@0,120"_s};
        QTest::addRow("cadena") << u"a:100 b:60 c"_s << u"a>b b>c"_s
                                << QStringList{u"a@0,0"_s, u"b@190,0"_s, u"c@340,0"_s};
        QTest::addRow("círculo de dos") << u"a b"_s << u"a>b b>a"_s << QStringList{u"a@0,0"_s, u"b@190,0"_s};
        QTest::addRow("ciclo largo") << u"a b c"_s << u"a>b b>c c>a"_s
                                     << QStringList{u"a@0,0"_s, u"b@190,0"_s, u"c@380,0"_s};
        QTest::addRow("lazos, ajenas y repetidas") << u"a b"_s << u"a>a a>z a>b a>b"_s
                                                   << QStringList{u"a@0,0"_s, u"b@190,0"_s};
        QTest::addRow("camino más largo") << u"a b c"_s << u"a>c a>b b>c"_s
                                          << QStringList{u"a@0,0"_s, u"b@190,0"_s, u"c@380,0"_s};
        QTest::addRow("clave repetida") << u"a:10:10 b a:30:20"_s << u"a>b"_s
                                        << QStringList{u"a@0,0"_s, u"b@120,0"_s};
        QTest::addRow("columna al más ancho") << u"a:50 b:200 c"_s << u"a>c b>c"_s
                                              << QStringList{u"a@0,0"_s, u"b@0,70"_s, u"c@290,0"_s};
    }

    void geometria()
    {
        QFETCH(QString, nodos);
        QFETCH(QString, aristas);
        QFETCH(QStringList, esperado);
        QCOMPARE(lugares(acomodoPorCapas(::nodos(nodos), ::aristas(aristas), 90, 30)), esperado);
    }

    void menosCruces()
    {
        // a→y and b→x cross when the second column keeps the list order.
        const QList<NodoAcomodo> n = nodos(u"a b x y"_s);
        const QList<AristaAcomodo> e = aristas(u"a>y b>x"_s);
        const GrafoCapas g = grafoDeCapas(n, e);
        QCOMPARE(contarCruces({0, 1}, {2, 3}, g), 1);
        QCOMPARE(contarCruces({0, 1}, {3, 2}, g), 0);
        QCOMPARE(lugares(acomodoPorCapas(n, e, 90, 30)),
                 (QStringList{u"a@0,0"_s, u"b@0,70"_s, u"x@190,70"_s, u"y@190,0"_s}));
    }

    void crucesSinCompartirExtremo()
    {
        // b→x crosses a→y and a→z; edges that share an end (a→z, c→z) do not.
        const GrafoCapas g = grafoDeCapas(nodos(u"a b c x y z"_s), aristas(u"a>x a>y b>x c>z a>z"_s));
        QCOMPARE(contarCruces({0, 1, 2}, {3, 4, 5}, g), 2);
        // Only the edges into the given next layer count.
        QCOMPARE(contarCruces({0, 1, 2}, {4, 3}, g), 0);
        QCOMPARE(contarCruces({2, 1, 0}, {5, 3}, g), 1);
    }

    void baricentro_data()
    {
        QTest::addColumn<QList<int>>("capa");
        QTest::addColumn<QList<int>>("orden");
        // Node 2 has no neighbour next door and keeps its own position as its
        // value; 3 and 4 tie at 1 and keep their order.
        QTest::addRow("propio lugar y empates") << QList<int>{2, 3, 4, 5} << QList<int>{2, 5, 3, 4};
        QTest::addRow("sin vecino al final") << QList<int>{5, 4, 3, 2} << QList<int>{5, 4, 3, 2};
    }

    void baricentro()
    {
        QFETCH(QList<int>, capa);
        QFETCH(QList<int>, orden);
        // Neighbours of 3 and 4: node 1 (position 1); of 5: nodes 0 and 1 → 0.5
        // against {0, 1}, but only the ones in the adjacent layer count.
        const QList<QList<int>> vecinos{{}, {}, {9}, {1}, {1}, {0, 1}};
        ordenarPorBaricentro(capa, {0, 1}, vecinos);
        QCOMPARE(capa, orden);
    }
};

QTEST_GUILESS_MAIN(PruebaAcomodo)
#include "PruebaAcomodo.moc"
