#pragma once

#include <functional>

// Runs `trabajo` on a thread of its own while the caller's thread keeps turning
// its event loop, so that a window on it goes on drawing; returns once the work
// ends. What the person clicks or types meanwhile is dropped, neither acted on
// (nothing can start a second operation on the same resource) nor kept for
// later; the caller gets its answer when the call returns. For work that takes
// seconds (the local server's programs), on the thread of the window.
void enHiloAparte(const std::function<void()> &trabajo);
