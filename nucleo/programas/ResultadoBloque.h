#pragma once

#include "Valor.h"

#include <QHash>
#include <QString>

// What one block gave. `errorAntes` belongs to the engine: it marks a block
// left unrun because something upstream failed.
struct ResultadoBloque
{
    QHash<QString, Valor> salidas;
    QString error;
    bool errorAntes = false;
};

// The two shapes most evaluators return: a failure with its text, or one
// value on the output "valor".
inline ResultadoBloque resultadoFallido(const QString &error)
{
    ResultadoBloque r;
    r.error = error;
    return r;
}

inline ResultadoBloque resultadoConValor(const Valor &valor)
{
    ResultadoBloque r;
    r.salidas.insert(QStringLiteral("valor"), valor);
    return r;
}
