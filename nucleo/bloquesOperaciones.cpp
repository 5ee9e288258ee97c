/*
 * Describes a constant number, four arithmetic blocks and five comparisons, and appends them to
 * the catalogue. The two-input kinds share the shape built by dosNumeros(); their wrappers fix
 * only the category and the output type.
 */
#include "familiasBloques.h"

using namespace Qt::StringLiterals;

// Numbers and what is done with them. The evaluators come with the program
// evaluation; until then these entries give the palette and the cable rules.

namespace {

DefBloque dosNumeros(const QString &tipo, const QString &nombre, const QString &categoria, const QString &salida)
{
    DefBloque def;
    def.tipo = tipo;
    def.nombre = nombre;
    def.categoria = categoria;
    // Keep `a` before `b`: subtraction, division and the order comparisons depend on which side is
    // which.
    def.entradas = {{u"a"_s, u"A"_s, u"numero"_s, false}, {u"b"_s, u"B"_s, u"numero"_s, false}};
    def.salidas = {{u"valor"_s, u"Resultado"_s, salida, false}};
    return def;
}

// Output and inputs are both `numero`, so the types agree when one operation feeds another.
DefBloque aritmetica(const QString &tipo, const QString &nombre)
{
    return dosNumeros(tipo, nombre, u"Operaciones"_s, u"numero"_s);
}

// Takes numbers but gives `sino`, a different type from its own inputs.
DefBloque comparacion(const QString &tipo, const QString &nombre)
{
    return dosNumeros(tipo, nombre, u"Lógica"_s, u"sino"_s);
}

DefBloque numero()
{
    DefBloque def;
    def.tipo = u"numero"_s;
    def.nombre = u"Número"_s;
    def.categoria = u"Datos"_s;
    def.salidas = {{u"valor"_s, u"Valor"_s, u"numero"_s, false}};
    def.params = {{u"valor"_s, u"Valor"_s, u"numero"_s, QString(), 0}};
    return def;
}

} // namespace

// The first argument is the plain type key, the second the symbol shown as its name.
void agregarBloquesOperaciones(QList<DefBloque> &catalogo)
{
    catalogo.append(numero());
    catalogo.append(aritmetica(u"suma"_s, u"+"_s));
    catalogo.append(aritmetica(u"resta"_s, u"−"_s));
    catalogo.append(aritmetica(u"multiplica"_s, u"×"_s));
    catalogo.append(aritmetica(u"divide"_s, u"÷"_s));
    catalogo.append(comparacion(u"mayor"_s, u">"_s));
    catalogo.append(comparacion(u"menor"_s, u"<"_s));
    catalogo.append(comparacion(u"igual"_s, u"="_s));
    catalogo.append(comparacion(u"mayor_igual"_s, u"≥"_s));
    catalogo.append(comparacion(u"menor_igual"_s, u"≤"_s));
}
