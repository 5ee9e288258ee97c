// The kept password handed from one holder to another: the characters move
// with it, so the single wipe still reaches them, and what the receiver held
// before is wiped first.
#include "ClaveEnMemoria.h"
#include "VigiaClave.h"

#include <QtTest>

#include <utility>

using namespace Qt::StringLiterals;

class PruebaClaveEnMemoria : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entregada_data();
    void entregada();
    void tomada_data();
    void tomada();
};

void PruebaClaveEnMemoria::entregada_data()
{
    QTest::addColumn<bool>("asignada");
    QTest::addColumn<QString>("previa");
    QTest::addColumn<QStringList>("borradas");
    // What each wipe left, in order: zeros the length of the text wiped.
    const QString ceros5(5, QChar(0));
    const QString ceros6(6, QChar(0));
    QTest::addRow("al construir") << false << QString() << QStringList{ceros6};
    QTest::addRow("a una vacía") << true << QString() << QStringList{ceros6};
    QTest::addRow("a una con clave") << true << u"vieja"_s << QStringList{ceros5, ceros6};
}

void PruebaClaveEnMemoria::entregada()
{
    QFETCH(bool, asignada);
    QFETCH(QString, previa);
    QFETCH(QStringList, borradas);
    const QString clave = u"nueva!"_s;
    VigiaClave vigia;
    QStringList vistas;
    {
        ClaveEnMemoria origen;
        origen.fijar(clave);
        const QChar *datos = origen.texto().constData();
        ClaveEnMemoria destino;
        destino.fijar(previa);
        if (asignada) {
            destino = std::move(origen);
        } else {
            ClaveEnMemoria construida(std::move(origen));
            destino = std::move(construida);
        }
        if (!previa.isEmpty()) {
            QCOMPARE(vigia.veces(), 1);
            vistas.append(vigia.ultima());
        }
        // The same characters, not a copy left unwiped behind.
        QCOMPARE(destino.texto().constData(), datos);
        QCOMPARE(destino.texto(), clave);
        QVERIFY(origen.isEmpty());
    }
    vistas.append(vigia.ultima());
    vigia.soltar();
    QCOMPARE(vigia.veces(), borradas.size());
    QCOMPARE(vistas, borradas);
    QCOMPARE(clave, u"nueva!"_s);
}

// A taken text gives up its characters: the holder keeps that very buffer, so
// no copy stays behind unwiped in the string it came from. A buffer someone
// else shares is copied instead, and the other holder's text is left whole.
void PruebaClaveEnMemoria::tomada_data()
{
    QTest::addColumn<bool>("compartida");
    QTest::addRow("sola") << false;
    QTest::addRow("compartida") << true;
}

void PruebaClaveEnMemoria::tomada()
{
    QFETCH(bool, compartida);
    VigiaClave vigia;
    {
        QString tomada = QString::fromUtf8("clave ñ!");
        const QString otra = compartida ? tomada : QString();
        const QChar *datos = tomada.constData();
        ClaveEnMemoria clave;
        clave.tomar(std::move(tomada));
        QCOMPARE(clave.texto(), u"clave ñ!"_s);
        if (compartida) {
            QVERIFY(clave.texto().constData() != datos);
            QCOMPARE(tomada, u"clave ñ!"_s);
        } else {
            QCOMPARE(clave.texto().constData(), datos);
            QVERIFY(tomada.isEmpty());
            QVERIFY(tomada.constData() != datos);
        }
        clave.borrar();
        QCOMPARE(otra, compartida ? u"clave ñ!"_s : QString());
    }
    vigia.soltar();
    QCOMPARE(vigia.borradas(), QStringList{QString(8, QChar(0))});
}

QTEST_GUILESS_MAIN(PruebaClaveEnMemoria)
#include "PruebaClaveEnMemoria.moc"
