#pragma once

#include <chrono>
#include <functional>

// Runs `trabajo` as the one job of a worker of its own (`TrabajadorBd`), on its
// thread, while the caller's thread keeps turning its event loop, so that a
// window on it goes on drawing; returns once the work ends. What the person clicks or types meanwhile is dropped, neither acted on
// (nothing can start a second operation on the same resource) nor kept for
// later; the caller gets its answer when the call returns. For work that takes
// seconds (the local server's programs), on the thread of the window.
void enHiloAparte(const std::function<void()> &trabajo);

// The same, giving up the wait at `plazo`: the thread is then let go (the
// program's end waits for it within its bound) and false comes back. What
// `trabajo` writes must then be its own, held by the work and not by the
// caller's frame: it may still run after the call has returned.
bool enHiloAparte(const std::function<void()> &trabajo, std::chrono::milliseconds plazo);
