#pragma once

#include "DefBloque.h"

#include <QList>
#include <QString>

namespace tablero {

// Every block kind, in palette order. Built once, on the first call from any
// thread, and only read afterwards.
const QList<DefBloque> &catalogo();
// The kind of that exact key, or null; the pointer lives as long as the program.
const DefBloque *buscarBloque(const QString &tipo);
// A fresh list from the families, in their fixed order; only the catalogue
// itself and the tests call it.
QList<DefBloque> construirCatalogo();

} // namespace tablero
