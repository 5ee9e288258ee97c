#pragma once

#include "dashboards/Columna.h"
#include "dashboards/Documento.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// What the dashboards model derives from the list of readable tables alone,
// without asking the base again: the tables that can become process boxes of
// a value-stream map (`estaciones`) and the practice tables that hold the
// catalogues of states, machines and demand. Pure functions; the only outside
// thing they read is the practice line's template, once per process.

// What the practice line's template tells of the line: the title of its page,
// the machine tables along the flow and the columns its kanban and its first
// inventory read. Every field is empty when the template cannot be read.
struct PlantillaLinea
{
    QString titulo;
    // Table name → title of its table block, for each process of the flow.
    QHash<QString, QString> tituloTabla;
    // Table name → place of its process along the flow, from 1.
    QHash<QString, int> ordenTabla;
    QString colDemanda;
    QString colReposicion;
    QString colMargen;
    QString colContenedor;
    QString colInicial;
};

// The resource holding the practice line's template.
const QString &rutaPlantillaLinea();
// The dashboard a resource or file holds; nothing when it is missing or is no
// dashboard.
std::optional<tablero::Documento> documentoDeRecurso(const QString &ruta);

// The template of the running program, read on first use and kept.
const PlantillaLinea &plantillaLinea();
// Reads a template file; a file that is missing or is no dashboard gives an
// empty record.
PlantillaLinea leerPlantillaLinea(const QString &ruta);
PlantillaLinea plantillaDeDocumento(const tablero::Documento &documento);

// {estados, maquinas, demanda}, each the first practice table without a
// station whose columns hold every column that catalogue needs, or "".
QVariantMap catalogosDePractica(const QVariantList &tablas);
QVariantMap catalogosDePractica(const QVariantList &tablas, const PlantillaLinea &plantilla);

// Every table but the catalogues, with a title, its place in the practice
// line (-1 when it has none) and the columns proposed for good pieces, bad
// pieces and state, sorted by antesEnEstaciones.
QVariantList estacionesDe(const QVariantList &tablas, const QVariantMap &catalogos);
QVariantList estacionesDe(const QVariantList &tablas, const QVariantMap &catalogos, const PlantillaLinea &plantilla);
// Stations first, those of the practice line in its order, then the other
// stations by name, then the tables without one by name.
bool antesEnEstaciones(const QVariantMap &a, const QVariantMap &b);

QList<tablero::Columna> columnasDeMapa(const QVariantMap &tabla);
// The first table of the list with exactly that name, or an empty map.
QVariantMap tablaDeLista(const QVariantList &tablas, const QString &nombre);
