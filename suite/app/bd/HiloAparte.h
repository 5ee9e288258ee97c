#pragma once

#include <functional>

// Runs `trabajo` on a thread of its own while the caller's thread keeps turning
// its event loop, so that a window on it goes on drawing; returns once the work
// ends. Input waits meanwhile, so that nothing the user does can start a second
// operation on the same resource; the caller still gets its answer when the
// call returns, in the same order. For work that takes seconds (the local
// server's programs), on the thread of the window.
void enHiloAparte(const std::function<void()> &trabajo);
