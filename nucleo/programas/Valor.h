#pragma once

#include "Asignacion.h"
#include "Renglon.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The value on one pin. Only the field that matches `tipo` means anything;
// the rest keep their defaults.
struct Valor
{
    enum Tipo {
        TipoVacio = 0,
        TipoNumero = 1,
        TipoTexto = 2,
        TipoSino = 3,
        TipoRenglon = 4,
        TipoAsignaciones = 5,
        TipoTarjetas = 6,
    };

    Valor() = default;
    Valor(double n);
    Valor(int n) : Valor(double(n)) {}
    Valor(const QString &t);
    Valor(bool b);
    Valor(const Renglon &r);
    // A bare C string would silently become a yes/no value.
    Valor(const char *) = delete;

    // The number the value stands for. A text that happens to read as a number
    // is not one: blocks that want numbers get them from numbers or rows.
    std::optional<double> comoNumero() const;

    int tipo = TipoVacio;
    double numero = 0;
    QString texto;
    bool sino = false;
    Renglon renglon;
    QList<Asignacion> asignaciones;
    QList<QPair<QString, QString>> tarjetas;
};

// What node previews and board cards show for a value.
QString textoDeValor(const Valor &valor);
