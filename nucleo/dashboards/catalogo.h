#pragma once

#include "DefBloque.h"

#include <QList>
#include <QString>

namespace tablero {

struct Documento;
struct Nodo;

// Every block kind, in palette order. Built once, on the first call from any
// thread, and only read afterwards.
const QList<DefBloque> &catalogo();
// The kind of that exact key, or null; the pointer lives as long as the program.
const DefBloque *buscarBloque(const QString &tipo);
// Whether the node is a frame: a page that is published.
bool esMarco(const Nodo &n);
// The input `pin` of the document's node `nodo`, or null when the node, its
// kind or the pin is missing.
const PinDef *entradaDeNodo(const Documento &documento, const QString &nodo, const QString &pin);
// A fresh list from the families, in their fixed order; only the catalogue
// itself and the tests call it.
QList<DefBloque> construirCatalogo();

} // namespace tablero
