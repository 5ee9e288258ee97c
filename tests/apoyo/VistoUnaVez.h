#pragma once

#include <utility>

// QTRY looks at its condition once more after it first holds, and fails when
// it no longer does. A state that lasts only a moment (a table taken between
// two holds, a statement between its cancel and the next) is waited for
// through this: once seen, it stays seen.
template <typename Mirar>
auto vistoUnaVez(Mirar mirar)
{
    return [mirar = std::move(mirar), visto = false]() mutable { return visto = visto || mirar(); };
}
