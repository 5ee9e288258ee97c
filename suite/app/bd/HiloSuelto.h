#pragma once

#include <QDeadlineTimer>
#include <QThreadPool>

#include <utility>

class QThread;

// A worker's thread its owner lets go instead of waiting for it on the window's
// thread: it is asked to end (interruption and quit), deletes itself once it
// has, and the program's end waits for it, so that no thread still uses a
// connection while the program goes. Its worker must go with the thread
// (deleteLater on `finished`), taking its connection and password along.
void soltarHilo(QThread *hilo);

// Waits for every thread let go so far; false when one still runs at the
// deadline. On the thread the program started on.
bool esperarHilosSueltos(QDeadlineTimer plazo = QDeadlineTimer(QDeadlineTimer::Forever));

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
