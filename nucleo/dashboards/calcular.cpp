/*
 * Computes a numeric column row by row from two operands, each a table column or a constant.
 * operandoDe turns a parameter into an operand, valorEn reads it at a row, and operar applies the
 * sign. A NaN on either side, or a result that is not finite, ends as an empty cell. Operands are
 * taken from the input table before the output copy is changed, so the result may overwrite a
 * column it is computed from.
 */
#include "calcular.h"

#include "piezasBloque.h"
#include "valores.h"

#include <cmath>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

double operar(QChar op, double a, double b)
{
    switch (op.unicode()) {
    case u'+':
        return a + b;
    case u'−':
        return a - b;
    case u'×':
        return a * b;
    // Only "÷" gets here from evaluarCalcular, which refuses signs outside operaciones(). A zero
    // divisor gives NaN instead of infinity, so 6 ÷ 0 leaves the cell empty.
    default:
        return b == 0 ? std::numeric_limits<double>::quiet_NaN() : a / b;
    }
}

double valorEn(const Operando &o, qsizetype i)
{
    // A negative column marks a constant, the same for every row; a row past the end of the values
    // also falls back to `constante`.
    return o.columna < 0 || i >= o.valores.size() ? o.constante : o.valores.at(i);
}

} // namespace

// Each key must stay a single QChar, since evaluarCalcular passes only op.at(0) to the switch in
// operar. The labels in textosOperaciones follow this same order.
QStringList operaciones()
{
    return {u"+"_s, u"−"_s, u"×"_s, u"÷"_s};
}

QStringList textosOperaciones()
{
    return {u"Sumar (A + B)"_s, u"Restar (A − B)"_s, u"Multiplicar (A × B)"_s, u"Dividir (A ÷ B)"_s};
}

QString nombreResultado(const QJsonObject &params)
{
    const QString nombre = params.value(u"nombre"_s).toString().trimmed();
    return nombre.isEmpty() ? u"resultado"_s : nombre;
}

Operando operandoDe(const Tabla &tabla, const QJsonValue &valor, QString *error)
{
    Operando o;
    // A JSON number is a constant even when a column has that name; only text is tried as a column
    // first.
    if (valor.isDouble()) {
        o.constante = valor.toDouble();
        return o;
    }
    const QString texto = valor.toString().trimmed();
    if (texto.isEmpty()) {
        // `error` is written on failure but not cleared on success, so the caller must pass it in
        // empty to tell the two apart.
        if (error)
            *error = u"Elige los dos números del cálculo."_s;
        return o;
    }
    o.columna = tabla.columna(texto);
    if (o.columna >= 0) {
        o.valores = numerosDeColumna(tabla, o.columna);
        return o;
    }
    if (const std::optional<double> n = numeroDeJson(QJsonValue(texto))) {
        o.constante = *n;
        return o;
    }
    if (error)
        *error = textoSinColumna(texto);
    return o;
}

Resultado evaluarCalcular(const Contexto &contexto)
{
    const std::shared_ptr<Tabla> entrada = tablaDeEntrada(contexto, u"tabla"_s);
    if (!entrada)
        return fallo(u"Falta conectar una tabla."_s);
    const QJsonValue parametroOp = contexto.params.value(u"op"_s);
    // A missing or non-text operation means "+"; an empty text is still text and is refused by the
    // check below.
    const QString op = parametroOp.isString() ? parametroOp.toString() : u"+"_s;
    // Exact keys: a hyphen typed for the minus sign is refused, not guessed.
    if (!operaciones().contains(op))
        return fallo(u"Calcular no sabe hacer \"%1\"."_s.arg(op));
    QString error;
    const Operando a = operandoDe(*entrada, contexto.params.value(u"a"_s), &error);
    if (!error.isEmpty())
        return fallo(error);
    const Operando b = operandoDe(*entrada, contexto.params.value(u"b"_s), &error);
    if (!error.isEmpty())
        return fallo(error);

    const QString nombre = nombreResultado(contexto.params);
    std::shared_ptr<Tabla> salida = copiaParaAmpliar(*entrada, contexto.nodoId);
    int columna = salida->columna(nombre);
    if (columna >= 0) {
        // The existing column is reused in place, so no row is widened. With a = "precio", b = 2,
        // "×" and the result also named "precio", a 5 becomes 10, because the operand was read
        // from the input.
        salida->columnas[columna].tipo = TipoColumna::numero;
    } else {
        columna = int(salida->columnas.size());
        salida->columnas.append({nombre, TipoColumna::numero});
        for (QVariantList &renglon : salida->renglones)
            renglon.append(QVariant());
        for (QVariantList &renglon : salida->anteriores)
            renglon.append(QVariant());
    }
    const QChar simbolo = op.at(0);
    for (qsizetype i = 0; i < salida->renglones.size(); ++i) {
        const double x = valorEn(a, i);
        const double y = valorEn(b, i);
        QVariant celda;
        if (!std::isnan(x) && !std::isnan(y)) {
            const double r = operar(simbolo, x, y);
            // Catches overflow as well as division by zero: 1e308 × 10 is infinite, so the cell
            // stays empty.
            if (std::isfinite(r))
                celda = r;
        }
        salida->renglones[i][columna] = celda;
    }
    return resultadoTabla(salida);
}

} // namespace tablero
