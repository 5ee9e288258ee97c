#include "HiloAparte.h"

#include "HiloSuelto.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

// What a person does to a window: the pointer and its buttons, the wheel,
// keys and what an input method composes, touch, a pen, a drag let go.
bool esEntrada(const QEvent &evento)
{
    if (evento.isInputEvent())
        return true;
    switch (evento.type()) {
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Drops the person's input for as long as it lives. Left waiting in the
// window system's queue instead, a click made during the work would land
// afterwards on whatever is under the pointer by then.
class SinEntrada final : public QObject
{
public:
    SinEntrada() { QCoreApplication::instance()->installEventFilter(this); }
    ~SinEntrada() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *evento) override { return esEntrada(*evento); }
};

}  // namespace

void enHiloAparte(const std::function<void()> &trabajo)
{
    const std::unique_ptr<QThread> hilo(QThread::create(trabajo));
    QEventLoop espera;
    QObject::connect(hilo.get(), &QThread::finished, &espera, &QEventLoop::quit);
    {
        const SinEntrada sinEntrada;
        hilo->start();
        espera.exec();
        // What reached the window system's queue as the work ended goes too.
        QCoreApplication::processEvents();
    }
    hilo->wait();
}

bool enHiloAparte(const std::function<void()> &trabajo, std::chrono::milliseconds plazo)
{
    QThread *hilo = QThread::create(trabajo);
    const QPointer<QThread> vivo(hilo);
    // Deletes itself once it ends, and the program's end waits for it.
    vigilarHilo(hilo);
    QEventLoop espera;
    QObject::connect(hilo, &QThread::finished, &espera, &QEventLoop::quit);
    QTimer::singleShot(plazo, &espera, &QEventLoop::quit);
    {
        const SinEntrada sinEntrada;
        hilo->start();
        espera.exec();
        QCoreApplication::processEvents();
    }
    if (!vivo || vivo->isFinished())
        return true;
    vivo->requestInterruption();
    return false;
}
