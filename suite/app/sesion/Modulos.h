#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// One entry of the fixed catalogue of sections the office frame may show.
struct Modulo
{
    QString id;
    QString letra;
    QString archivo;
    QString nombre;
    bool disponible = true;
};

// The catalogue in its order, or only the board when `soloTablero`.
QList<Modulo> modulos(bool soloTablero);

// What to show: everything with `todos`; otherwise the catalogue without
// Administración, narrowed to `permitidos` when the company gives a list.
QList<Modulo> modulosVisibles(const std::optional<QStringList> &permitidos, bool todos, bool soloTablero);

// The record the icon bar draws.
QVariantMap iconoDe(const Modulo &modulo, bool hayLocal);
