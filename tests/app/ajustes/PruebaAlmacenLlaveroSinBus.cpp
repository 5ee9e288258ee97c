#include "AlmacenLlavero.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;

// Runs with no session bus at all, as a PC without a keychain service: every
// call fails at once, with one clear message.
class PruebaAlmacenLlaveroSinBus : public QObject
{
    Q_OBJECT

private:
    AlmacenLlavero m_llavero;

private Q_SLOTS:
    void sinServicio()
    {
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(!m_llavero.disponible());
        QString error;
        QVERIFY(!m_llavero.guardar(u"local"_s, u"x"_s, &error));
        QCOMPARE(error, u"No hay llavero en esta PC"_s);
        error.clear();
        QCOMPARE(m_llavero.leer(u"local"_s, &error), std::nullopt);
        QCOMPARE(error, u"No hay llavero en esta PC"_s);
        error.clear();
        QVERIFY(!m_llavero.borrar(u"local"_s, &error));
        QCOMPARE(error, u"No hay llavero en esta PC"_s);
        QVERIFY(reloj.elapsed() < kEsperaLlaveroMs);
    }
};

QTEST_GUILESS_MAIN(PruebaAlmacenLlaveroSinBus)
#include "PruebaAlmacenLlaveroSinBus.moc"
