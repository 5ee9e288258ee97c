#pragma once

#include <QString>

// The tags the system writes into the comments of tables and schemas, parts
// separated by ";". The snapshot reader, the dashboard catalogue, the
// structure reader and the practice line all read them here, so that one
// comment means the same everywhere.

// Tags are compared exactly: a hand-written "Ulmavera:practica" is no tag.
void leerEtiquetasTabla(const QString &descripcion, bool *practica, bool *soloAgregar, QString *estacion);
void leerMarcasTabla(const QString &descripcion, bool *practica, bool *soloAgregar);
