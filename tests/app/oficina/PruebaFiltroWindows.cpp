/*
 * Checks which native messages make FiltroWindows run the callback it was built with. The table
 * sends one message per row to a fresh filter and compares the number of callback runs; the last
 * test sends one message twice to the same filter. Both use a local counter captured by reference,
 * so it is declared before the filter.
 */
#include "oficina/FiltroWindows.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace mensajes_windows;

// Fake Windows messages, as the application's dispatcher would hand them over.
class PruebaFiltroWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mensajes_data()
    {
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<quint32>("mensaje");
        QTest::addColumn<quintptr>("parametro");
        QTest::addColumn<int>("bloqueos");
        const QByteArray win = "windows_generic_MSG";
        QTest::addRow("sesión bloqueada") << win << cambioSesion << sesionBloqueada << 1;
        QTest::addRow("sesión desbloqueada") << win << cambioSesion << sesionDesbloqueada << 0;
        // The next two rows carry the same message as a lock with another parameter, so matching
        // the message alone would fail here.
        QTest::addRow("inicio de sesión") << win << cambioSesion << quintptr(5) << 0;
        QTest::addRow("conexión remota") << win << cambioSesion << quintptr(3) << 0;
        QTest::addRow("va a suspender") << win << energia << vaASuspender << 1;
        QTest::addRow("reanuda tras suspender") << win << energia << reanudaSuspension << 0;
        QTest::addRow("reanuda sola") << win << energia << reanudaSola << 0;
        // The reverse case: the parameter matches a lock but the message does not.
        QTest::addRow("otro mensaje con el mismo parámetro") << win << quint32(0x000F) << sesionBloqueada << 0;
        // The type string decides first. Message and parameter are those of the lock row, yet 0
        // runs are expected for this type.
        QTest::addRow("bloqueo visto por el despachador")
            << QByteArray("windows_dispatcher_MSG") << cambioSesion << sesionBloqueada << 0;
        QTest::addRow("evento de X11") << QByteArray("xcb_generic_event_t") << cambioSesion << sesionBloqueada << 0;
    }
    void mensajes()
    {
        QFETCH(QByteArray, tipo);
        QFETCH(quint32, mensaje);
        QFETCH(quintptr, parametro);
        QFETCH(int, bloqueos);
        int vistos = 0;
        FiltroWindows filtro([&vistos] { ++vistos; });
        MensajeWindows m;
        m.mensaje = mensaje;
        m.wParam = parametro;
        // An arbitrary starting value. The filter must return false and leave it as it is, even in
        // rows where the callback runs.
        qintptr resultado = 12345;
        QVERIFY(!filtro.nativeEventFilter(tipo, &m, &resultado));
        QCOMPARE(vistos, bloqueos);
        QCOMPARE(resultado, qintptr(12345));
    }

    // A suspend broadcast reaches every top-level window: each one counts.
    void repetidosNoSeJuntan()
    {
        int vistos = 0;
        FiltroWindows filtro([&vistos] { ++vistos; });
        MensajeWindows m;
        m.mensaje = energia;
        m.wParam = vaASuspender;
        // No result pointer is given here, so the filter has to work without one.
        filtro.nativeEventFilter("windows_generic_MSG", &m, nullptr);
        filtro.nativeEventFilter("windows_generic_MSG", &m, nullptr);
        QCOMPARE(vistos, 2);
    }
};

QTEST_GUILESS_MAIN(PruebaFiltroWindows)
#include "PruebaFiltroWindows.moc"
