#pragma once

#include "cambiosEstructura.h"
#include "citasSql.h"
#include "esperasSql.h"
#include "planesRecordados.h"
#include "reservaAparte.h"
#include "reservaTablas.h"
#include "textosGuardas.h"
#include "transaccionesSql.h"

// The few checks that stand between a name that came from outside (a stored
// program, a document, a screen) and the SQL text. Every engine and every
// section uses these same functions, so there is one place to get them right.
