#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tablero {

// The keys chosen in a gallery. A consumer applies it only while `activo`: a
// default one stands for no gallery at all.
struct Filtro
{
    // The key column the keys belong to.
    QString columna;
    QVariantList llaves;
    bool activo = false;
    // Every group of the gallery has a choice: `sinElegir` is empty.
    bool completo = false;
    QStringList sinElegir;
};

} // namespace tablero
