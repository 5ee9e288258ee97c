#include "HiloSuelto.h"

#include "AvisosBd.h"
#include "guardasSql.h"

#include <QCoreApplication>
#include <QList>
#include <QLoggingCategory>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

Q_LOGGING_CATEGORY(lcHilos, "ulmavera.hilos")

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

struct Suelto
{
    QThread *hilo = nullptr;
    std::function<void()> cancelar;
    bool guardado = false;
};

QMutex s_candadoSueltos;
QList<Suelto> s_sueltos;
int s_guardados = 0;
bool s_esperaAlSalir = false;

// The end waits this long for the threads let go: a save under way is written
// whole (or rolled back at its cancel) before the Laboratorio's server it may
// write to stops.
constexpr std::chrono::milliseconds kEsperaFin = 10s;
// Then the statements of those still running are cancelled, and what the
// server ends comes back within this.
constexpr std::chrono::milliseconds kEsperaTrasCancelar = 2s;
// A thread let go after the end began (a read the session let go as it logged
// out) ends within its statement's bound, or it is stuck.
constexpr std::chrono::milliseconds kEsperaTardios{kEsperaSentenciaMs};

// The end's deadlines, set by its first call: a later one waits only for what
// is left of them.
bool s_finEmpezado = false;
QDeadlineTimer s_finEspera;
QDeadlineTimer s_finCancelados;

// True only for the one caller that took it off the list, who deletes it.
bool retirar(QThread *hilo)
{
    bool eraGuardado = false;
    {
        const QMutexLocker candado(&s_candadoSueltos);
        const auto it = std::find_if(s_sueltos.begin(), s_sueltos.end(),
                                     [hilo](const Suelto &s) { return s.hilo == hilo; });
        if (it == s_sueltos.end())
            return false;
        eraGuardado = it->guardado;
        if (eraGuardado)
            --s_guardados;
        s_sueltos.erase(it);
    }
    if (eraGuardado && QCoreApplication::instance())
        Q_EMIT AvisosBd::instancia()->guardadosCambiaron();
    return true;
}

// Off the list once the thread is wholly done. Its `finished`, and
// isFinished(), come before the objects left on it (a worker, and the
// connection it closes) are deleted there, and whoever waits for the threads
// let go must wait for those too.
void retirarCuandoAcabe(QThread *hilo)
{
    if (!hilo->wait(QDeadlineTimer(0))) {
        QTimer::singleShot(10, hilo, [hilo] { retirarCuandoAcabe(hilo); });
        return;
    }
    if (retirar(hilo))
        hilo->deleteLater();
}

// Inside QCoreApplication's destructor, whose event loop will not delete them.
// A program that did not end them itself (a test) still goes within a bound.
void esperarAlSalir()
{
    terminarHilosSueltos();
}

void registrar(QThread *hilo, std::function<void()> cancelar, bool guardado)
{
    {
        const QMutexLocker candado(&s_candadoSueltos);
        s_sueltos.append({hilo, std::move(cancelar), guardado});
        if (guardado)
            ++s_guardados;
        if (!s_esperaAlSalir) {
            qAddPostRoutine(esperarAlSalir);
            s_esperaAlSalir = true;
        }
    }
    // Queued to the thread the QThread object lives on: deleted there, after
    // its own `finished` is over.
    QObject::connect(hilo, &QThread::finished, hilo, [hilo] { retirarCuandoAcabe(hilo); });
    if (guardado)
        Q_EMIT AvisosBd::instancia()->guardadosCambiaron();
}

}  // namespace

void soltarHilo(QThread *hilo, std::function<void()> cancelar)
{
    hilo->setParent(nullptr);
    registrar(hilo, std::move(cancelar), false);
    hilo->requestInterruption();
    hilo->quit();
    if (hilo->isFinished())
        retirarCuandoAcabe(hilo);
}

void vigilarHilo(QThread *hilo, std::function<void()> cancelar)
{
    registrar(hilo, std::move(cancelar), false);
}

void vigilarGuardado(QThread *hilo, std::function<void()> cancelar)
{
    registrar(hilo, std::move(cancelar), true);
}

int guardadosSueltos()
{
    const QMutexLocker candado(&s_candadoSueltos);
    return s_guardados;
}

QDeadlineTimer plazoEsperaSuelto()
{
    const QDeadlineTimer propio(kEsperaTardios + kEsperaTrasCancelar);
    const QMutexLocker candado(&s_candadoSueltos);
    return s_finEmpezado ? std::min(propio, s_finCancelados) : propio;
}

bool esperarHilosSueltos(QDeadlineTimer plazo)
{
    QList<QThread *> hilos;
    {
        const QMutexLocker candado(&s_candadoSueltos);
        for (const Suelto &s : std::as_const(s_sueltos))
            hilos.append(s.hilo);
    }
    bool todos = true;
    for (QThread *hilo : std::as_const(hilos))
        todos = hilo->wait(plazo) && todos;
    return todos;
}

bool terminarHilosSueltos()
{
    QDeadlineTimer espera;
    QDeadlineTimer cancelados;
    {
        const QMutexLocker candado(&s_candadoSueltos);
        if (!s_finEmpezado) {
            s_finEmpezado = true;
            s_finEspera = QDeadlineTimer(kEsperaFin);
            s_finCancelados = QDeadlineTimer(kEsperaFin + kEsperaTrasCancelar);
            espera = s_finEspera;
        } else {
            espera = std::min(s_finEspera, QDeadlineTimer(kEsperaTardios));
        }
        cancelados = s_finCancelados;
    }
    if (!esperarHilosSueltos(espera)) {
        // A statement the server still runs ends at its cancel; a save so
        // cancelled is rolled back whole.
        QList<std::function<void()>> cancelaciones;
        {
            const QMutexLocker candado(&s_candadoSueltos);
            for (const Suelto &s : std::as_const(s_sueltos)) {
                if (s.cancelar && !s.hilo->isFinished())
                    cancelaciones.append(s.cancelar);
            }
        }
        // Each on a thread of its own that is not waited for: a cancel
        // request crosses the same network, and may get no answer either.
        for (const auto &cancelar : std::as_const(cancelaciones))
            std::thread(cancelar).detach();
        esperarHilosSueltos(std::min(cancelados, QDeadlineTimer(kEsperaTrasCancelar)));
    }
    const QMutexLocker candado(&s_candadoSueltos);
    // A QThread destroyed while it runs ends the process on the spot: the
    // stuck ones are left alone, and not waited for again.
    QList<Suelto> quedan;
    for (const Suelto &s : std::as_const(s_sueltos)) {
        if (s.hilo->isFinished())
            delete s.hilo;
        else
            quedan.append(s);
    }
    s_sueltos.clear();
    s_guardados = 0;
    if (!quedan.isEmpty())
        qCWarning(lcHilos).noquote() << u"El programa termina con %1 hilos que no respondieron."_s.arg(quedan.size());
    return quedan.isEmpty();
}

int salirDelPrograma(int codigo, bool sinAtascos)
{
    if (!terminarHilosSueltos() || !sinAtascos) {
        std::fflush(nullptr);
        std::_Exit(codigo);
    }
    return codigo;
}
