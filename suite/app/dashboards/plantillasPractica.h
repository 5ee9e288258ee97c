#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <utility>

// The ready-made dashboards of the practice line, shipped as resources. The
// dashboards model offers each one while every table it reads is readable,
// and creates it from here when it does not exist yet.

struct PlantillaPractica
{
    // The title of its page: the dashboard made from it is called so.
    QString nombre;
    QString explicacion;
    // As the program writes documents, so a creation stores what it reads back.
    QJsonObject documento;
    // The tables its table blocks read, each once, in document order.
    QStringList tablas;
};

// Resource and explanation of each template, in the order they are offered.
const QList<std::pair<QString, QString>> &rutasPlantillas();
// A resource that cannot be read, is no dashboard or names no page is left
// out, silently.
std::optional<PlantillaPractica> leerPlantillaPractica(const QString &ruta, const QString &explicacion);
QList<PlantillaPractica> leerPlantillasPractica();
// The templates of the running program, read on first use and kept.
const QList<PlantillaPractica> &plantillasCargadas();

// {nombre, explicacion, disponible} per template: available while every
// table it reads is in the list of readable tables.
QVariantList listaPlantillasPractica(const QList<PlantillaPractica> &plantillas, const QVariantList &tablas);
bool plantillaDisponible(const QVariantList &plantillas, const QString &nombre);
