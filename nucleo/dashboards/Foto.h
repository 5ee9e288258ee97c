#pragma once

#include "Tabla.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>

namespace tablero {

// The tables one evaluation sees, all read at the same moment. A requested
// name is either in `tablas` or in `errores`, never in both.
struct Foto
{
    QHash<QString, std::shared_ptr<Tabla>> tablas;
    QHash<QString, QString> errores;
    // "Now" for the blocks: the server's time, or the practice line's
    // simulated time when a practice table was asked for.
    QDateTime hora;
};

} // namespace tablero
