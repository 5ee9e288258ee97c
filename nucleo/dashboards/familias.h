#pragma once

#include "DefBloque.h"

#include <QList>

// The block families. Each appends its kinds at the end of the list it is
// given; the catalogue calls them once, in this order, and that order is the
// palette's.
namespace tablero {

void agregarBloquesDatos(QList<DefBloque> &lista);
void agregarBloquesGraficas(QList<DefBloque> &lista);
void agregarBloquesCalculo(QList<DefBloque> &lista);
void agregarBloquesVsm(QList<DefBloque> &lista);
void agregarBloquesVsm2(QList<DefBloque> &lista);
void agregarBloquesDatos2(QList<DefBloque> &lista);
void agregarBloquesGraficas2(QList<DefBloque> &lista);
void agregarBloquesOverall(QList<DefBloque> &lista);

} // namespace tablero
