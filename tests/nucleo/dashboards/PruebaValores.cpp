#include "dashboards/valores.h"

#include <QDateTime>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

class PruebaValores : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void esVacio_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<bool>("vacio");
        QTest::addRow("inválido") << QVariant() << true;
        QTest::addRow("nulo") << QVariant::fromValue(nullptr) << true;
        QTest::addRow("texto vacío") << QVariant(u""_s) << true;
        QTest::addRow("texto nulo") << QVariant(QString()) << true;
        QTest::addRow("blancos") << QVariant(u"  "_s) << false;
        QTest::addRow("cero") << QVariant(0) << false;
        QTest::addRow("falso") << QVariant(false) << false;
        QTest::addRow("fecha") << QVariant(QDateTime(QDate(2026, 1, 1), QTime(0, 0))) << false;
    }

    void esVacio()
    {
        QFETCH(QVariant, valor);
        QFETCH(bool, vacio);
        QCOMPARE(tablero::esVacio(valor), vacio);
    }

    void numerosDeColumna()
    {
        tablero::Tabla t;
        t.columnas = {{u"a"_s, tablero::TipoColumna::numero}, {u"b"_s, tablero::TipoColumna::texto}};
        t.renglones = {
            {3, u"x"_s},
            {2.5, u"12"_s},
            {QVariant(), true},
            {u"12"_s},
            {true, qint64(7)},
            {QDateTime(QDate(2026, 1, 1), QTime(0, 0)), 1.5f},
            {},
        };
        const QList<double> a = tablero::numerosDeColumna(t, 0);
        QCOMPARE(a.size(), 7);
        QCOMPARE(a.at(0), 3.0);
        QCOMPARE(a.at(1), 2.5);
        for (int i : {2, 3, 4, 5, 6})
            QVERIFY2(std::isnan(a.at(i)), qPrintable(QString::number(i)));
        const QList<double> b = tablero::numerosDeColumna(t, 1);
        QVERIFY(std::isnan(b.at(0)));
        QVERIFY(std::isnan(b.at(1))); // a text holding a number is not a number
        QVERIFY(std::isnan(b.at(2))); // nor is a yes/no value
        QVERIFY(std::isnan(b.at(3))); // the row has no such cell
        QCOMPARE(b.at(4), 7.0);
        QCOMPARE(b.at(5), 1.5);
        for (int columna : {-1, 2}) {
            const QList<double> fuera = tablero::numerosDeColumna(t, columna);
            QCOMPARE(fuera.size(), 7);
            for (double d : fuera)
                QVERIFY(std::isnan(d));
        }
        QVERIFY(tablero::numerosDeColumna(tablero::Tabla(), 0).isEmpty());
    }
};

QTEST_GUILESS_MAIN(PruebaValores)
#include "PruebaValores.moc"
