#pragma once

#include <QString>

// One column of an export: its name and the sheet's kind, which decides how a
// value is written.
struct ColumnaExportar
{
    QString nombre;
    QString tipo;
};
