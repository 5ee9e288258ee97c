#pragma once

// The program's one road to its end. Every way out asks here: the window
// closed, Qt.quit, a signal from outside, the screenshot's grab, a window
// that did not load. The event loop then ends, but never under a wait of the
// program's own (`enHiloAparte`, the local server's programs): ending every
// loop would end that wait too, and its work would go on writing to a caller
// that has returned. Such a wait sees the end asked (`finPedido`) and ends
// its work early; the loop ends when the window's thread is back in it.
// Asked before the loop runs (during start-up, during the Laboratorio's
// creation), the loop never starts. What follows the loop, in `main`, is the
// end itself: the threads let go and the saves (HiloSuelto), the session, the
// Laboratorio's server.

// On the window's thread. The first call's code is the program's.
void pedirFin(int codigo = 0);
// From any thread: the end was asked.
bool finPedido();

// The program's event loop, in place of QGuiApplication::exec: returns at once
// when the end was asked before it would start.
int correrBucle();

// A host that runs the loop more than once in one process (the tests of the
// screenshot steps, each ended by its own grab) starts each run anew.
void olvidarFin();

// Held while a wait of the program's own turns an event loop of its own, on
// the window's thread: the end asked meanwhile ends the program's loop once
// the last one is over.
class EsperaPropia
{
public:
    EsperaPropia();
    ~EsperaPropia();
    EsperaPropia(const EsperaPropia &) = delete;
    EsperaPropia &operator=(const EsperaPropia &) = delete;
};
