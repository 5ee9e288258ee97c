#include "HiloAparte.h"

#include "FinPrograma.h"
#include "TrabajadorBd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

using namespace Qt::StringLiterals;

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

// The work as one job of a worker of its own, which opens whatever it needs
// its own way; zero `plazo`: no bound.
TrabajadorBd *trabajoDeEspera(const std::function<void()> &trabajo, std::chrono::milliseconds plazo)
{
    TrabajadorBd::Opciones opciones;
    opciones.nombreHilo = u"aparte"_s;
    opciones.plazo = plazo;
    opciones.apertura = TrabajadorBd::Apertura::DelTrabajo;
    return TrabajadorBd::lanzar(nullptr, ConexionBd(), std::move(opciones), ClaveEnMemoria(),
                                [trabajo](const QSqlDatabase &, CancelacionSentencia &) {
                                    trabajo();
                                    return true;
                                });
}

// Turns the window's loop, the person's input dropped, until the worker
// answers (true) or tells it is past its bound.
bool esperarRespuesta(TrabajadorBd *trabajador)
{
    QEventLoop espera;
    bool respondio = false;
    QObject::connect(trabajador, &TrabajadorBd::terminado, &espera, [&] {
        respondio = true;
        espera.quit();
    });
    QObject::connect(trabajador, &TrabajadorBd::sinRespuesta, &espera, &QEventLoop::quit);
    {
        const SinEntrada sinEntrada;
        // The program's end asked meanwhile waits for this answer: the work
        // writes into its caller's frame.
        const EsperaPropia propia;
        espera.exec();
        // What reached the window system's queue as the work ended goes too.
        QCoreApplication::processEvents();
    }
    return respondio;
}

}  // namespace

void enHiloAparte(const std::function<void()> &trabajo)
{
    esperarRespuesta(trabajoDeEspera(trabajo, std::chrono::milliseconds(0)));
}

bool enHiloAparte(const std::function<void()> &trabajo, std::chrono::milliseconds plazo)
{
    TrabajadorBd *trabajador = trabajoDeEspera(trabajo, plazo);
    if (esperarRespuesta(trabajador))
        return true;
    // Past its bound the work is let go: it answers nobody, and the
    // program's end waits for its thread within its bound.
    trabajador->soltar();
    return false;
}
