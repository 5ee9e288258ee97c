#pragma once

#include <QSet>
#include <QVariantList>

// One row held by a sheet: what it shows now and what the base had.
struct FilaHoja
{
    QVariantList valores;     // one per column; a null QVariant is SQL NULL
    QVariantList originales;  // as read from the base
    bool nueva = false;
    bool conError = false;
    QSet<int> cambiadas;
};
