/*
 * Tests RelojPlanta, which adds an offset to a time source when its origin is "base" and gives the
 * source's time unchanged when it is "pc". sincronizar sets the offset from a base time, or clears
 * it when given an invalid one, and fijarOrigenTexto picks the origin. Most tests pass in a source
 * under their control, so results can be compared to the millisecond. The cambio signal is counted
 * separately for both calls.
 */
#include "oficina/RelojPlanta.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Close to midnight on purpose of the rows below: 90 seconds more is 00:00:40 on the next day, so
// the date has to move along with the time.
const QDateTime fijo(QDate(2024, 3, 9), QTime(23, 59, 10));
}

// A clock over a fixed source: what it says after a synchronisation and an
// origin, and when it tells the screens to read it again.
class PruebaRelojPlanta : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nuevo()
    {
        RelojPlanta reloj;
        // Before any synchronisation the origin is already "base" with no base time behind it, so
        // sinBase is true and the clock falls back on the PC's time.
        QCOMPARE(reloj.origen(), u"base"_s);
        QVERIFY(reloj.sinBase());
        const QDateTime antes = QDateTime::currentDateTime();
        const QDateTime ahora = reloj.ahora();
        // The default source is the running clock, so a small difference is allowed for the time
        // between the two readings.
        QVERIFY(qAbs(antes.msecsTo(ahora)) < 1000);
    }

    void origenTexto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("origen");
        QTest::addRow("pc") << u"pc"_s << u"pc"_s;
        QTest::addRow("mayúsculas") << u"PC"_s << u"base"_s;
        QTest::addRow("vacío") << QString() << u"base"_s;
        QTest::addRow("espacio delante") << u" pc"_s << u"base"_s;
        QTest::addRow("espacio detrás") << u"pc "_s << u"base"_s;
        QTest::addRow("base") << u"base"_s << u"base"_s;
        QTest::addRow("cualquiera") << u"servidor"_s << u"base"_s;
    }
    void origenTexto()
    {
        QFETCH(QString, texto);
        QFETCH(QString, origen);
        RelojPlanta reloj;
        // Starts from "pc" so that a fall back to "base" is visible. From a new clock, text that
        // was simply ignored would give the same result.
        reloj.fijarOrigenTexto(u"pc"_s);
        reloj.fijarOrigenTexto(texto);
        QCOMPARE(reloj.origen(), origen);
    }

    void cambioSoloSiCambiaElOrigen_data()
    {
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<int>("cambios");
        QTest::addRow("base de nuevo") << QStringList{u"base"_s} << 0;
        // "Pc" is not exactly "pc", so it reads as "base", which is the origin already: no signal.
        QTest::addRow("otro texto que es base") << QStringList{u"Pc"_s} << 0;
        QTest::addRow("a pc") << QStringList{u"pc"_s} << 1;
        QTest::addRow("pc dos veces") << QStringList{u"pc"_s, u"pc"_s} << 1;
        // The empty text reads as "base", so this is a change there and a change back.
        QTest::addRow("pc y vuelta") << QStringList{u"pc"_s, u""_s} << 2;
    }
    void cambioSoloSiCambiaElOrigen()
    {
        QFETCH(QStringList, textos);
        QFETCH(int, cambios);
        RelojPlanta reloj;
        QSignalSpy cambio(&reloj, &RelojPlanta::cambio);
        for (const QString &texto : textos)
            reloj.fijarOrigenTexto(texto);
        QCOMPARE(cambio.size(), cambios);
    }

    // Each row: the base time as an offset from the source (or none), the
    // origin chosen afterwards, and what the clock says then.
    void desfase_data()
    {
        QTest::addColumn<bool>("conBase");
        QTest::addColumn<qint64>("adelantoMs");
        QTest::addColumn<QString>("origen");
        QTest::addColumn<qint64>("esperadoMs");
        QTest::addColumn<bool>("sinBase");
        QTest::addColumn<QString>("hora");
        // 23:59:10 plus 90 s is 00:00:40, shown as 00:00 because horaTexto stops at the minute.
        QTest::addRow("90 s adelante, base")
            << true << 90000LL << u"base"_s << 90000LL << false << u"2024-03-10 00:00"_s;
        // The offset is known but not applied, so the expected difference is 0 while sinBase stays
        // false.
        QTest::addRow("90 s adelante, pc") << true << 90000LL << u"pc"_s << 0LL << false << u"2024-03-09 23:59"_s;
        QTest::addRow("atrasada un día") << true << -86400000LL << u"base"_s << -86400000LL << false
                                         << u"2024-03-08 23:59"_s;
        QTest::addRow("igual a la pc") << true << 0LL << u"base"_s << 0LL << false << u"2024-03-09 23:59"_s;
        QTest::addRow("sin hora de la base") << false << 0LL << u"base"_s << 0LL << true << u"2024-03-09 23:59"_s;
        // With "pc" chosen no base time is needed, so sinBase is false here, unlike in the row
        // above.
        QTest::addRow("sin hora de la base, pc") << false << 0LL << u"pc"_s << 0LL << false << u"2024-03-09 23:59"_s;
    }
    void desfase()
    {
        QFETCH(bool, conBase);
        QFETCH(qint64, adelantoMs);
        QFETCH(QString, origen);
        QFETCH(qint64, esperadoMs);
        QFETCH(bool, sinBase);
        QFETCH(QString, hora);
        RelojPlanta reloj([] { return fijo; });
        // An invalid QDateTime stands for a base that gave no time.
        reloj.sincronizar(conBase ? fijo.addMSecs(adelantoMs) : QDateTime());
        reloj.fijarOrigenTexto(origen);
        QCOMPARE(fijo.msecsTo(reloj.ahora()), esperadoMs);
        QCOMPARE(reloj.sinBase(), sinBase);
        QCOMPARE(reloj.horaTexto(), hora);
        // The callable handed out by funcion must agree with ahora, offset included.
        QCOMPARE(fijo.msecsTo(reloj.funcion()()), esperadoMs);
    }

    // Changing the origin only decides whether the offset is applied. It must survive the time
    // spent on "pc", or going back to "base" would need a new synchronisation.
    void elOrigenNoBorraElDesfase()
    {
        RelojPlanta reloj([] { return fijo; });
        reloj.sincronizar(fijo.addSecs(90));
        reloj.fijarOrigenTexto(u"pc"_s);
        QCOMPARE(reloj.ahora(), fijo);
        QVERIFY(!reloj.sinBase());
        reloj.fijarOrigenTexto(u"base"_s);
        QCOMPARE(fijo.msecsTo(reloj.ahora()), qint64(90000));
        QVERIFY(!reloj.sinBase());
    }

    // Unlike setting the origin, a synchronisation signals even when its result is the same. An
    // invalid time signals as well, and it discards the 5 s offset instead of keeping the last
    // good one.
    void sincronizarSiempreAvisa()
    {
        RelojPlanta reloj([] { return fijo; });
        QSignalSpy cambio(&reloj, &RelojPlanta::cambio);
        reloj.sincronizar(fijo.addSecs(5));
        reloj.sincronizar(fijo.addSecs(5));
        QCOMPARE(cambio.size(), 2);
        reloj.sincronizar(QDateTime());
        QCOMPARE(cambio.size(), 3);
        QVERIFY(reloj.sinBase());
        QCOMPARE(reloj.ahora(), fijo);
    }

    // The offset is measured on absolute time, so a server answering in
    // another zone gives the same plant time.
    void horaBaseEnOtraZona()
    {
        RelojPlanta reloj([] { return fijo; });
        // toUTC changes the zone but not the instant, so the offset is still 90 s; comparing
        // wall-clock digits would add the zone difference.
        reloj.sincronizar(fijo.addSecs(90).toUTC());
        QCOMPARE(fijo.msecsTo(reloj.ahora()), qint64(90000));
    }

    // The source is read afresh on each call; a synchronisation later must
    // not be measured against an offset time.
    void fuenteQueAvanza()
    {
        QDateTime pc = fijo;
        // Captured by reference, so moving pc forward moves the clock's source; pc is declared
        // first in order to outlive the clock.
        RelojPlanta reloj([&pc] { return pc; });
        reloj.sincronizar(fijo.addSecs(60));
        pc = pc.addSecs(30);
        QCOMPARE(reloj.ahora(), fijo.addSecs(90));
        // The clock already says pc + 60 s here. Measured against that, the new offset would be 0
        // and the next check would read plain pc; measured against the source it is 60 s again.
        reloj.sincronizar(pc.addSecs(60));
        QCOMPARE(reloj.ahora(), pc.addSecs(60));
    }
};

QTEST_GUILESS_MAIN(PruebaRelojPlanta)
#include "PruebaRelojPlanta.moc"
