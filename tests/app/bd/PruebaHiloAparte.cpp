#include "HiloAparte.h"

#include <QInputDevice>
#include <QMetaEnum>
#include <QPointingDevice>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A window that writes down the person's input it is given and tells when it
// was asked to draw.
class VentanaQueAnota final : public QWindow
{
public:
    QStringList entradas;
    QSemaphore dibujos;

protected:
    bool event(QEvent *evento) override
    {
        switch (evento->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchEnd:
            entradas.append(QString::fromLatin1(QMetaEnum::fromType<QEvent::Type>().valueToKey(evento->type())));
            break;
        case QEvent::UpdateRequest:
            dibujos.release();
            break;
        default:
            break;
        }
        return QWindow::event(evento);
    }
};

using Gesto = std::function<void(QWindow *)>;

}  // namespace

Q_DECLARE_METATYPE(Gesto)

// The thread the local server's programs run on while the window's thread
// goes on: what the person does to the window meanwhile never acts, neither
// then nor once the work is done.
class PruebaHiloAparte : public QObject
{
    Q_OBJECT

    QPointingDevice *m_pantallaTactil = nullptr;

private Q_SLOTS:
    // The devices are made here: made on first use by a gesture on the work's
    // thread, they would belong to no thread the application knows.
    void initTestCase()
    {
        m_pantallaTactil = QTest::createTouchDevice();
        QVERIFY(QInputDevice::primaryKeyboard());
        QVERIFY(QPointingDevice::primaryPointingDevice());
    }

    void entradaDescartada_data()
    {
        QTest::addColumn<Gesto>("gesto");
        QTest::addRow("clic") << Gesto([](QWindow *v) { QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(40, 40)); });
        QTest::addRow("tecla") << Gesto([](QWindow *v) { QTest::keyClick(v, Qt::Key_Return); });
        QPointingDevice *pantalla = m_pantallaTactil;
        QTest::addRow("toque") << Gesto([pantalla](QWindow *v) {
            QTest::touchEvent(v, pantalla).press(0, QPoint(40, 40), v).commit();
            QTest::touchEvent(v, pantalla).release(0, QPoint(40, 40), v).commit();
        });
    }

    // The gesture is made by the window system from another thread, as a
    // person's click arrives, while the work runs; the work then waits until
    // the window has drawn once more, so the window's thread was free.
    void entradaDescartada()
    {
        QFETCH(Gesto, gesto);
        VentanaQueAnota ventana;
        ventana.resize(200, 200);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));

        bool dibujo = false;
        enHiloAparte([&] {
            gesto(&ventana);
            QMetaObject::invokeMethod(&ventana, &QWindow::requestUpdate, Qt::QueuedConnection);
            // Bounded only so that a broken loop ends the test.
            dibujo = ventana.dibujos.tryAcquire(1, 60000);
        });
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QVERIFY2(dibujo, "la ventana no dibujó mientras corría el trabajo");
        QVERIFY2(ventana.entradas.isEmpty(), qPrintable(ventana.entradas.join(u", "_s)));

        // The same gesture outside the work reaches the window.
        gesto(&ventana);
        QCoreApplication::processEvents();
        QVERIFY2(!ventana.entradas.isEmpty(), "el gesto no llega a la ventana ni fuera del trabajo");
    }
};

QTEST_MAIN(PruebaHiloAparte)
#include "PruebaHiloAparte.moc"
