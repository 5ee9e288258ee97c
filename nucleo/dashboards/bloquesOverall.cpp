#include "familias.h"

using namespace Qt::StringLiterals;

// The overall figures: declared here, built by their own family.
namespace tablero {

namespace {

DefBloque tipoDe(const QString &tipo, const QString &nombre, const QString &categoria, bool visual, double ancho,
                 double alto)
{
    DefBloque d;
    d.tipo = tipo;
    d.nombre = nombre;
    d.categoria = categoria;
    d.visual = visual;
    d.ancho = ancho;
    d.alto = alto;
    return d;
}

} // namespace

void agregarBloquesOverall(QList<DefBloque> &lista)
{
    lista.append(tipoDe(u"comparar"_s, u"Comparar con el renglón anterior"_s, u"Datos"_s, false, 240, 0));
    lista.append(tipoDe(u"oee"_s, u"OEE"_s, u"Cálculos"_s, false, 240, 0));
    lista.append(tipoDe(u"medidor"_s, u"Medidor"_s, u"Gráficas"_s, true, 320, 240));
}

} // namespace tablero
