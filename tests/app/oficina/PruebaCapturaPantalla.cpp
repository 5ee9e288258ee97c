// The steps text of the screenshot automation: how it is cut and read, when
// the grab happens, and how named items are found.
#include "CapturaPantalla.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QtTest>

using namespace Qt::StringLiterals;

class PruebaCapturaPantalla : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pasos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("claves");
        QTest::addColumn<QStringList>("valores");
        QTest::addColumn<QStringList>("crudos");
        QTest::addRow("vacío") << QString() << QStringList{} << QStringList{} << QStringList{};
        QTest::addRow("piezas vacías") << u";;esperar=5;;"_s << QStringList{u"esperar"_s} << QStringList{u"5"_s}
                                       << QStringList{u"5"_s};
        QTest::addRow("blancos alrededor") << u"  hover =  marco  "_s << QStringList{u"hover"_s}
                                           << QStringList{u"marco"_s} << QStringList{u"  marco  "_s};
        QTest::addRow("js con igual") << u"js= x = 1 == 2"_s << QStringList{u"js"_s} << QStringList{u"x = 1 == 2"_s}
                                      << QStringList{u" x = 1 == 2"_s};
        QTest::addRow("sin igual") << u"algo suelto"_s << QStringList{u"algo suelto"_s} << QStringList{QString()}
                                   << QStringList{QString()};
        QTest::addRow("arrastre con blancos junto al >")
            << u"arrastrar=a > b"_s << QStringList{u"arrastrar"_s} << QStringList{u"a > b"_s} << QStringList{u"a > b"_s};
        QTest::addRow("propiedad") << u"marco.seccionTablero=tarjetas;tamano=800x600"_s
                                   << QStringList{u"marco.seccionTablero"_s, u"tamano"_s}
                                   << QStringList{u"tarjetas"_s, u"800x600"_s} << QStringList{u"tarjetas"_s, u"800x600"_s};
    }
    void pasos()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, claves);
        QFETCH(QStringList, valores);
        QFETCH(QStringList, crudos);
        const QList<PasoCaptura> lista = pasosCaptura(texto);
        QStringList c, v, r;
        for (const PasoCaptura &p : lista) {
            c << p.clave;
            v << p.valor;
            r << p.crudo;
        }
        QCOMPARE(c, claves);
        QCOMPARE(v, valores);
        QCOMPARE(r, crudos);
    }

    void espera_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("captura");
        QTest::addRow("sin pasos") << QString() << qint64(0) << qint64(2500);
        QTest::addRow("tamaño y espera") << u"tamano=1280x760;esperar=1000"_s << qint64(1000) << qint64(3500);
        QTest::addRow("clic sin objeto sube la base") << u"clic=nadie"_s << qint64(0) << qint64(5000);
        QTest::addRow("js en cualquier parte") << u"marco.x=js=1"_s << qint64(0) << qint64(5000);
        QTest::addRow("Clic con mayúscula no cuenta") << u"Clic=nadie"_s << qint64(0) << qint64(2500);
        QTest::addRow("letras") << u"esperar=abc"_s << qint64(0) << qint64(2500);
        QTest::addRow("negativa") << u"esperar=-500"_s << qint64(0) << qint64(2500);
        QTest::addRow("enorme") << u"esperar=99999999"_s << qint64(3600000) << qint64(3602500);
        QTest::addRow("dos enormes") << u"esperar=99999999;esperar=99999999"_s << qint64(3600000)
                                     << qint64(3602500);
        QTest::addRow("blancos") << u"esperar = 250 ;esperar=250"_s << qint64(500) << qint64(3000);
        QTest::addRow("clave con blancos") << u" esperar =100"_s << qint64(100) << qint64(2600);
    }
    void espera()
    {
        QFETCH(QString, texto);
        QFETCH(qint64, total);
        QFETCH(qint64, captura);
        QCOMPARE(esperaTotal(texto), total);
        QCOMPARE(momentoCaptura(texto), captura);
    }

    void valor_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QVariant>("valor");
        QTest::addRow("verdadero") << u"true"_s << QVariant(true);
        QTest::addRow("falso") << u"false"_s << QVariant(false);
        QTest::addRow("True no es booleano") << u"True"_s << QVariant(u"True"_s);
        QTest::addRow("entero") << u"12"_s << QVariant(12);
        QTest::addRow("negativo") << u"-3"_s << QVariant(-3);
        QTest::addRow("decimal es texto") << u"1.5"_s << QVariant(u"1.5"_s);
        QTest::addRow("texto") << u"tarjetas"_s << QVariant(u"tarjetas"_s);
    }
    void valor()
    {
        QFETCH(QString, texto);
        QFETCH(QVariant, valor);
        const QVariant leido = valorDePaso(texto);
        QCOMPARE(leido.metaType(), valor.metaType());
        QCOMPARE(leido, valor);
    }

    // Depth first, pre-order, the starting item included.
    void buscar()
    {
        QQuickItem raiz;
        raiz.setObjectName(u"raiz"_s);
        auto *a = new QQuickItem(&raiz);
        auto *a1 = new QQuickItem(a);
        a1->setObjectName(u"x"_s);
        auto *b = new QQuickItem(&raiz);
        b->setObjectName(u"x"_s);
        auto *suelto = new QObject(&raiz);
        suelto->setObjectName(u"suelto"_s);
        QCOMPARE(buscarObjeto(&raiz, u"raiz"_s), &raiz);
        QCOMPARE(buscarObjeto(&raiz, u"x"_s), a1);
        QCOMPARE(buscarObjeto(b, u"x"_s), b);
        QCOMPARE(buscarObjeto(&raiz, u"suelto"_s), nullptr);
        QCOMPARE(buscarObjeto(&raiz, u" x"_s), nullptr);
        QCOMPARE(buscarObjeto(nullptr, u"x"_s), nullptr);
    }
};

QTEST_MAIN(PruebaCapturaPantalla)
#include "PruebaCapturaPantalla.moc"
