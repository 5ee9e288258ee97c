/*
 * Defines the card, the table view, the gallery and the text block, and adds them to the list in
 * that order. Each one joins its pins, its parameters with their defaults, and the functions that
 * evaluate it and give its outputs. Only the gallery has outputs of its own; the other three share
 * sinSalidas.
 */
#include "barras.h"
#include "familias.h"
#include "galeria.h"
#include "piezasBloque.h"
#include "valores.h"
#include "vistas.h"

#include <QVariantList>

#include <array>

using namespace Qt::StringLiterals;

// Cards, table views, galleries and texts.
namespace tablero {

namespace {

// Gives one label per key and in the same order, as opciones and textos are read side by side; an
// empty list gives an empty one.
QStringList etiquetasDeFormatos(const QStringList &claves)
{
    QStringList textos;
    for (const QString &clave : claves)
        textos.append(textoFormato(clave));
    return textos;
}

DefBloque defTarjeta()
{
    DefBloque d = tipoDe(u"tarjeta"_s, u"Tarjeta"_s, u"Gráficas"_s, true, 260, 160);
    d.entradas = {pin(u"valor"_s, u"Valor"_s, u"numero"_s, false, false)};
    // A column that arrives here is summed unless the user picks another mode, whereas the kanban
    // block starts from "ultimo" for the same parameter.
    ParamDef reducir = parametro(u"reducir"_s, u"Si llega una columna"_s, u"opcion"_s, u"suma"_s);
    reducir.opciones = modosReducir();
    reducir.textos = textosReducir();
    d.params.append(reducir);
    ParamDef formato = parametro(u"formato"_s, u"Formato"_s, u"opcion"_s, u"numero"_s);
    formato.opciones = formatosNumero();
    formato.textos = etiquetasDeFormatos(formato.opciones);
    d.params.append(formato);
    d.params.append(parametro(u"decimales"_s, u"Decimales"_s, u"numero"_s, 0));
    d.params.append(parametro(u"unidad"_s, u"Unidad"_s, u"texto"_s, u""_s));
    d.salidas = sinSalidas;
    d.evaluar = evaluarTarjeta;
    return d;
}

DefBloque defTablaVista()
{
    DefBloque d = tipoDe(u"tablavista"_s, u"Tabla (vista)"_s, u"Gráficas"_s, true, 520, 360);
    d.entradas = {pin(u"tabla"_s, u"Tabla"_s, u"tabla"_s, false, false)};
    // The default is an empty list, which the label presents to the user as all columns.
    d.params.append(parametro(u"columnas"_s, u"Columnas (vacío = todas)"_s, u"columnas"_s, QVariantList()));
    d.params.append(parametro(u"maxRenglones"_s, u"Máximo de renglones"_s, u"numero"_s, 200));
    ParamDef formatos = parametro(u"formatos"_s, u"Formato de las columnas"_s, u"formatos"_s, QVariantList());
    formatos.opciones = opcionesFormatoColumna();
    d.params.append(formatos);
    d.salidas = sinSalidas;
    d.evaluar = evaluarTablaVista;
    return d;
}

DefBloque defGaleria()
{
    DefBloque d = tipoDe(u"galeria"_s, u"Galería"_s, u"Gráficas"_s, true, 720, 420);
    d.entradas = {pin(u"tabla"_s, u"Tabla"_s, u"tabla"_s, false, false)};
    // Each entry holds id, label and parameter type, in the order the loop below unpacks them. A
    // new entry also needs the array size raised from 8. The last one is free text, the others
    // name a column of the incoming table.
    const std::array<std::array<QString, 3>, 8> params{{
        {u"colGrupo"_s, u"Columna del grupo"_s, u"columna"_s},
        {u"colTitulo"_s, u"Columna del título"_s, u"columna"_s},
        {u"colImagen"_s, u"Columna de la foto"_s, u"columna"_s},
        {u"colDetalle"_s, u"Columna del detalle"_s, u"columna"_s},
        {u"colValor"_s, u"Columna del precio (opcional)"_s, u"columna"_s},
        {u"colLlave"_s, u"Columna de la llave"_s, u"columna"_s},
        {u"colPredeterminada"_s, u"Columna de la opción recomendada"_s, u"columna"_s},
        {u"unidad"_s, u"Unidad del precio (por ejemplo $)"_s, u"texto"_s},
    }};
    // They all start as empty text, so a new gallery has no column chosen yet.
    for (const auto &[id, nombre, clase] : params)
        d.params.append(parametro(id, nombre, clase, u""_s));
    // Unlike the other blocks here, the gallery can feed further blocks, so it needs its own
    // function for the pins.
    d.salidas = salidasGaleria;
    d.evaluar = evaluarGaleria;
    return d;
}

DefBloque defTexto()
{
    // No input pins: what it shows can only come from its own parameter.
    DefBloque d = tipoDe(u"texto"_s, u"Texto"_s, u"Gráficas"_s, true, 320, 120);
    d.params.append(parametro(u"texto"_s, u"Texto"_s, u"texto"_s, u""_s));
    d.salidas = sinSalidas;
    d.evaluar = evaluarTexto;
    return d;
}

} // namespace

void agregarBloquesGraficas2(QList<DefBloque> &lista)
{
    lista.append(defTarjeta());
    lista.append(defTablaVista());
    lista.append(defGaleria());
    lista.append(defTexto());
}

} // namespace tablero
