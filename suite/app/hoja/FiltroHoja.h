#pragma once

#include <QString>
#include <QVariantList>

// The filter of one sheet column: its type ("hora", "contiene", "entre_num" …)
// and the values it needs.
struct FiltroHoja
{
    QString tipo;
    QVariantList valores;

    friend bool operator==(const FiltroHoja &, const FiltroHoja &) = default;
};
