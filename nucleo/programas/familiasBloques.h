#pragma once

#include "DefBloque.h"

#include <QList>

// Each family appends its block kinds to the catalogue being built; the order
// of the calls is the order of the palette.
void agregarBloquesOperaciones(QList<DefBloque> &catalogo);
void agregarBloquesDatosTabla(QList<DefBloque> &catalogo);
void agregarBloquesAsignacion(QList<DefBloque> &catalogo);
void agregarBloquesMostrar(QList<DefBloque> &catalogo);

// Simulation-only kinds, which the Laboratorio runs.
void agregarBloquesSimulacion(QList<DefBloque> &catalogo);
void agregarBloquesVer(QList<DefBloque> &catalogo);
void agregarBloquesEstadisticas(QList<DefBloque> &catalogo);
