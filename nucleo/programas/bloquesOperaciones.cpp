/*
 * Builds the constant number block, the four arithmetic blocks and the five comparisons. The
 * two-operand blocks share one pin layout and differ only in the function captured by their
 * evaluar. On evaluation that lambda reads both operands, stops at the first one that is not a
 * number, and otherwise wraps the outcome of the function as a value. Error texts come back
 * through a QString pointer and end in a failed result.
 */
#include "familiasBloques.h"

#include <cmath>

using namespace Qt::StringLiterals;

// Numbers and what is done with them.

namespace {

using Aritmetica = std::function<std::optional<double>(double, double, QString *)>;
using Comparacion = std::function<bool(double, double)>;


// Gives nothing both for a pin with no values and for a value that has no number, so callers
// report the two cases alike. When a pin holds several values, only the first counts.
std::optional<double> numeroDe(const ContextoBloque &c, const QString &entrada)
{
    const QList<Valor> valores = c.entradas.value(entrada);
    return valores.isEmpty() ? std::nullopt : valores.first().comoNumero();
}

// Both operands, or the error that names the first one that is not a number.
std::optional<std::pair<double, double>> leerAyB(const ContextoBloque &c, QString *error)
{
    const std::optional<double> a = numeroDe(c, u"a"_s);
    if (!a) {
        *error = u"La entrada A no es un número"_s;
        return std::nullopt;
    }
    const std::optional<double> b = numeroDe(c, u"b"_s);
    if (!b) {
        *error = u"La entrada B no es un número"_s;
        return std::nullopt;
    }
    return std::pair{*a, *b};
}

// The ids "a" and "b" are the ones leerAyB looks up, so they must change together. The salida
// argument is the type of the result pin: "numero" for arithmetic, "sino" for comparisons.
DefBloque dosNumeros(const QString &tipo, const QString &nombre, const QString &categoria, const QString &salida)
{
    DefBloque def;
    def.tipo = tipo;
    def.nombre = nombre;
    def.categoria = categoria;
    def.entradas = {{u"a"_s, u"A"_s, u"numero"_s, false}, {u"b"_s, u"B"_s, u"numero"_s, false}};
    def.salidas = {{u"valor"_s, u"Resultado"_s, salida, false}};
    return def;
}

// The name goes through UTF-8 because signs such as "÷" take more than one byte. The operation is
// captured by value, since the definition outlives this call.
DefBloque aritmetica(const char *tipo, const char *nombre, Aritmetica operacion)
{
    DefBloque def = dosNumeros(QString::fromLatin1(tipo), QString::fromUtf8(nombre), u"Operaciones"_s, u"numero"_s);
    def.evaluar = [operacion](ContextoBloque &c) {
        QString error;
        const auto ab = leerAyB(c, &error);
        if (!ab)
            return resultadoFallido(error);
        // The error is still empty here, because leerAyB writes it only when it fails. An
        // operation that returns nothing must therefore fill it in, as dividir does.
        const std::optional<double> n = operacion(ab->first, ab->second, &error);
        return n ? resultadoConValor(Valor(*n)) : resultadoFallido(error);
    };
    return def;
}

DefBloque comparacion(const char *tipo, const char *nombre, Comparacion operacion)
{
    DefBloque def = dosNumeros(QString::fromLatin1(tipo), QString::fromUtf8(nombre), u"Lógica"_s, u"sino"_s);
    def.evaluar = [operacion](ContextoBloque &c) {
        QString error;
        const auto ab = leerAyB(c, &error);
        return ab ? resultadoConValor(Valor(operacion(ab->first, ab->second))) : resultadoFallido(error);
    };
    return def;
}

ResultadoBloque evaluarNumero(ContextoBloque &c)
{
    // A missing parameter counts as 0, while one that is present but cannot be read as a number
    // fails.
    bool ok = false;
    const double n = c.params.value(u"valor"_s, 0).toDouble(&ok);
    return ok ? resultadoConValor(Valor(n)) : resultadoFallido(u"El valor no es un número"_s);
}

DefBloque numero()
{
    DefBloque def;
    def.tipo = u"numero"_s;
    def.nombre = u"Número"_s;
    def.categoria = u"Datos"_s;
    def.salidas = {{u"valor"_s, u"Valor"_s, u"numero"_s, false}};
    def.params = {{u"valor"_s, u"Valor"_s, u"numero"_s, QString(), 0}};
    def.evaluar = evaluarNumero;
    return def;
}

std::optional<double> dividir(double a, double b, QString *error)
{
    // Without this test a floating point division would give infinity or NaN instead of an error.
    if (b == 0) {  // also -0
        *error = u"División entre 0"_s;
        return std::nullopt;
    }
    return a / b;
}

} // namespace

void agregarBloquesOperaciones(QList<DefBloque> &catalogo)
{
    catalogo.append(numero());
    catalogo.append(aritmetica("suma", "+", [](double a, double b, QString *) { return std::optional(a + b); }));
    catalogo.append(aritmetica("resta", "−", [](double a, double b, QString *) { return std::optional(a - b); }));
    catalogo.append(aritmetica("multiplica", "×", [](double a, double b, QString *) { return std::optional(a * b); }));
    catalogo.append(aritmetica("divide", "÷", dividir));
    catalogo.append(comparacion("mayor", ">", [](double a, double b) { return a > b; }));
    catalogo.append(comparacion("menor", "<", [](double a, double b) { return a < b; }));
    // Only equality forgives the binary noise of sums such as 0.1 + 0.2.
    catalogo.append(comparacion("igual", "=", [](double a, double b) { return std::abs(a - b) < 1e-9; }));
    // The ordered comparisons are exact: 0.3 against 0.1 + 0.2 passes "igual" but not
    // "mayor_igual", as the sum is slightly above 0.3.
    catalogo.append(comparacion("mayor_igual", "≥", [](double a, double b) { return a >= b; }));
    catalogo.append(comparacion("menor_igual", "≤", [](double a, double b) { return a <= b; }));
}
