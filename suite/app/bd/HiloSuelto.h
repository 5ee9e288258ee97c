#pragma once

#include <QDeadlineTimer>
#include <QThreadPool>

#include <functional>
#include <utility>

class QThread;

// A worker's thread its owner lets go instead of waiting for it on the window's
// thread: it is asked to end (interruption and quit), deletes itself once it
// has, and the program's end waits for it, so that no thread still uses a
// connection while the program goes. Its worker must go with the thread
// (deleteLater on `finished`), taking its connection and password along.
// `cancelar`, from any thread, cancels the statement it may be waiting on.
void soltarHilo(QThread *hilo, std::function<void()> cancelar = {});

// A thread that ends by itself (a read or a save apart) and deletes itself
// once it has; the program's end waits for it as for one let go. A save is
// counted apart: the window does not close while one is being written.
// Call before the thread starts.
void vigilarHilo(QThread *hilo, std::function<void()> cancelar = {});
void vigilarGuardado(QThread *hilo, std::function<void()> cancelar);

// The saves among them still running; AvisosBd says, on the window's thread,
// when the count changes.
int guardadosSueltos();

// How long the window's thread may wait for one thread let go (a
// Laboratorio's worker whose local server may stop next): a statement's bound
// and what a cancel takes to come back, and never past the end's own deadline
// once the end has begun. Past it the thread is the end's to wait for.
QDeadlineTimer plazoEsperaSuelto();

// Waits for every thread let go so far; false when one still runs at the
// deadline. On the thread the program started on.
bool esperarHilosSueltos(QDeadlineTimer plazo = QDeadlineTimer(QDeadlineTimer::Forever));

// The program's end: waits for them, cancels the statements of those still
// running, waits a little more, and deletes those that ended. True when none
// is left; the ones left are stuck (a read the network never answers) and are
// not waited for again. Every call of one program's end shares the deadline
// its first call sets, so that the end never waits longer in all than that
// first call may; a later call, which finds only the threads let go since,
// gives them no more than a statement's bound either.
bool terminarHilosSueltos();

// The program's last step, with its application still there: the threads let
// go end within their bound or are cancelled; when one is stuck (or `sinAtascos`
// says an earlier step left one), the process goes at once, without the
// destructors such a thread still uses. Otherwise returns `codigo`.
int salirDelPrograma(int codigo, bool sinAtascos = true);

// Frees a large value on a worker thread. A plant's catalogue or permissions
// took the window's thread tens of milliseconds to free in the turn that let
// their model go. Only for values no other thread writes: their shared parts
// are counted atomically, so the window's copies stay whole.
template <typename T>
void liberarAparte(T &valor)
{
    if (valor.isEmpty())
        return;
    QThreadPool::globalInstance()->start([v = std::exchange(valor, T())]() mutable { v = T(); });
}
