#pragma once

#include "dashboards/Foto.h"

#include <QDateTime>
#include <QStringList>

// A snapshot of the practice line's nine tables as the Laboratorio makes
// them: six machines with `lecturas` readings each, ten seconds apart and
// ending at `fin`, and the catalogues of states, machines and demand.
tablero::Foto fotoPractica(int lecturas, const QDateTime &fin);
// The six machine tables, in line order.
QStringList tablasMaquinasPractica();
