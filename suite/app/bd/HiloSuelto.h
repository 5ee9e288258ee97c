#pragma once

#include <QDeadlineTimer>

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
