#include "AlmacenLlavero.h"

#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// Runs against a real Secret Service: inside dbus-run-session with an unlocked
// gnome-keyring (con_llavero.sh). PruebaAlmacenLlaveroSinBus runs with no bus.
class PruebaAlmacenLlavero : public QObject
{
    Q_OBJECT

private:
    AlmacenLlavero m_llavero;

private Q_SLOTS:
    void llaveroDisponibleSinSonda()
    {
        QString error;
        QCOMPARE(m_llavero.leer(u"__sonda__"_s, &error), std::nullopt);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(m_llavero.disponible());
    }

    void llaveroGuardarLeerBorrar_data()
    {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("valor");
        QTest::addRow("empresa") << u"empresa:planta@localhost:5433/zelmora"_s << u"s3creta"_s;
        QTest::addRow("acentos y espacios") << u"local"_s << u"contraseña ñandú con espacios"_s;
        QTest::addRow("clave de pi") << u"pi:estacion_1@planta:5433/zelmora"_s << u"abcd-efgh-jkmn"_s;
    }

    void llaveroGuardarLeerBorrar()
    {
        QFETCH(QString, clave);
        QFETCH(QString, valor);
        QString error;
        QVERIFY2(m_llavero.guardar(clave, u"primero"_s, &error), qPrintable(error));
        QVERIFY2(m_llavero.guardar(clave, valor, &error), qPrintable(error));
        QCOMPARE(m_llavero.leer(clave, &error), std::optional<QString>(valor));
        QVERIFY2(m_llavero.borrar(clave, &error), qPrintable(error));
        QCOMPARE(m_llavero.leer(clave, &error), std::nullopt);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(m_llavero.borrar(clave, &error));  // already gone counts as removed
    }

    // The session's timers keep running while a job is waited for.
    void llaveroAtiendeTemporizadores()
    {
        int disparos = 0;
        QTimer reloj;
        connect(&reloj, &QTimer::timeout, this, [&disparos] { ++disparos; });
        reloj.start(0);
        QString error;
        QVERIFY(m_llavero.guardar(u"reentrada"_s, u"x"_s, &error));
        QVERIFY(m_llavero.borrar(u"reentrada"_s, &error));
        QVERIFY(disparos > 0);
    }

    // A job that outlives its wait must still end on its own, without
    // touching the wait that gave up on it.
    void llaveroTrabajoTardio()
    {
        auto *trabajo = new QKeychain::ReadPasswordJob(u"Ulmavera Suite"_s);
        trabajo->setAutoDelete(true);
        trabajo->setKey(u"__sonda__"_s);
        const QPointer<QKeychain::Job> vivo(trabajo);
        const DesenlaceLlavero d = esperarTrabajo(trabajo, 0);
        if (d.terminado)
            QSKIP("el llavero contestó antes que el temporizador");
        QCOMPARE(d.codigo, QKeychain::OtherError);
        QTRY_VERIFY(vivo.isNull());
        QVERIFY(m_llavero.disponible());
    }
};

QTEST_GUILESS_MAIN(PruebaAlmacenLlavero)
#include "PruebaAlmacenLlavero.moc"
