#pragma once

#include <QString>
#include <QStringView>

#include <limits>

// A number as a person typed it in a field. The number kept is exactly the one
// the text means, or the text is refused with the words to show under the
// field: "1,000" is never read as 1, nor "12abc" as 12.
//
// What is accepted: surrounding spaces, one leading "-" or "+", the digits 0 to
// 9 and, in a decimal field, one "." or "," as the decimal separator and a
// power of ten after "e" ("1.23456789012e+12", the form in which screens show
// very large and very small numbers). A point is the decimal point in every
// field: "2.125" is two and an eighth. A comma is a decimal separator too,
// except before exactly three digits that end the number after one to three
// leading ones ("2,125", "1,000"): a thousand to some readers and a decimal to
// others, so it is refused. Grouping that cannot be a decimal ("1,000,000",
// "1 000", "1.000,5") is refused everywhere, and a whole-number field refuses
// any separator.
struct NumeroEscrito
{
    enum class Estado { Vacio, Valido, Rechazado };

    Estado estado = Estado::Vacio;
    // When valid: the number, finite and never -0.
    double valor = 0;
    // When valid from leerEntero: the number itself.
    qint64 entero = 0;
    // When valid: the number as plain decimal text, point as the separator, no
    // sign for zero, no leading zeros, the decimals as typed ("-12.50", "0.5",
    // "1000"; "1.5e3" gives "1500"), for a column that keeps decimals exactly.
    QString texto;
    // When refused: why, in Spanish, for the line under the field.
    QString mensaje;

    bool valido() const { return estado == Estado::Valido; }
    bool vacio() const { return estado == Estado::Vacio; }
    bool rechazado() const { return estado == Estado::Rechazado; }
};

// A whole number from `minimo` to `maximo` (both included). Outside them the
// text is refused with `fueraDeRango`, or with a message naming the limits
// when that is empty.
NumeroEscrito leerEntero(QStringView texto, qint64 minimo = std::numeric_limits<qint64>::min(),
                         qint64 maximo = std::numeric_limits<qint64>::max(), const QString &fueraDeRango = {});

// A decimal number from `minimo` to `maximo` (both included; infinite for no
// limit), with a decimal comma or point. Outside them, or too large for a
// double, the text is refused with `fueraDeRango` or a message of its own.
NumeroEscrito leerDecimal(QStringView texto, double minimo = -std::numeric_limits<double>::infinity(),
                          double maximo = std::numeric_limits<double>::infinity(),
                          const QString &fueraDeRango = {});
