#pragma once

#include <QStringList>

namespace guardas::detalle {

// SET statements, never set_config: a SELECT takes a REPEATABLE READ
// transaction's snapshot, and a transaction that bounds its waits before its
// LOCK TABLE would then judge the catalogue as it was before the lock. A
// utility statement (SET, LOCK, SAVEPOINT) takes no snapshot. The two bounds
// travel apart, so that a lock may give up before a statement would.
QStringList sentenciasEspera(int candadoMs, int sentenciaMs, bool local);

}  // namespace guardas::detalle
