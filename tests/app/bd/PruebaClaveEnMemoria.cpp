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

QTEST_GUILESS_MAIN(PruebaClaveEnMemoria)
#include "PruebaClaveEnMemoria.moc"
