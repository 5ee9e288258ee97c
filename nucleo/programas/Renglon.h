#pragma once

#include <QString>
#include <QVariant>

// A row of a company table as a block program carries it: enough to show it,
// to add it up and to find it again by its key.
struct Renglon
{
    QString tabla;
    QVariant clave;
    QVariant valor;
    QString texto;
};
