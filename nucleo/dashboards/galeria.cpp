/*
 * Groups the rows of the incoming table, settles on at most one row per group and returns both the
 * view to draw and a filter holding the chosen keys. evaluarGaleria stops early with a message
 * when the table, the key column or the title column is not set, then turns column names into
 * indexes through indiceDeParam. From there rows travel as indexes into the table, and cells are
 * read only when a text, a number or a key is needed. A click outranks the recommended row that
 * esVerdadero recognises.
 */
#include "galeria.h"

#include "Filtro.h"
#include "piezasBloque.h"
#include "valores.h"
#include "vistas.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

const QString kTipoGaleria = u"galeria"_s;

// Holds row indexes, not copies of rows, in ascending table order; they are meaningful only
// together with the table they were taken from.
struct Grupo
{
    QString nombre;
    QList<qsizetype> renglones;
};

QString textoDe(const Tabla &t, qsizetype renglon, int columna)
{
    return celdaOVacia(t.renglones.at(renglon), columna).toString();
}

} // namespace

QList<PinDef> salidasGaleria(const QJsonObject &, const QJsonArray &)
{
    static const QList<PinDef> pines{{u"seleccion"_s, u"Selección"_s, u"filtro"_s, false, false}};
    return pines;
}

int indiceDeParam(const Tabla &tabla, const QJsonObject &params, const QString &id, QString &error)
{
    const QString nombre = params.value(id).toString();
    // An unset parameter gives -1 without an error, which is what lets the optional columns stay
    // optional.
    if (nombre.isEmpty())
        return -1;
    const int indice = tabla.columna(nombre);
    // Since the first missing column keeps the message, the order of the calls decides which one
    // is reported: with colGrupo and colValor both missing, the user reads about colGrupo.
    if (indice < 0 && error.isEmpty())
        error = textoSinColumna(nombre);
    return indice;
}

bool esVerdadero(const QVariant &celda)
{
    if (!celda.isValid() || celda.isNull())
        return false;
    if (celda.typeId() == QMetaType::Bool)
        return celda.toBool();
    // Text is settled here and never reaches the numeric test: " Sí " counts as a yes after
    // trimming and lowering, while the text "2" is a no although the number 2 is a yes.
    if (celda.typeId() == QMetaType::QString) {
        static const QStringList si{u"sí"_s, u"si"_s, u"true"_s, u"1"_s, u"s"_s, u"yes"_s};
        return si.contains(celda.toString().trimmed().toLower());
    }
    const std::optional<double> numero = numeroDe(celda);
    return numero && *numero != 0;
}

Resultado evaluarGaleria(const Contexto &contexto)
{
    const std::shared_ptr<Tabla> entrada = tablaDeEntrada(contexto, u"tabla"_s);
    if (!entrada)
        return vistaSimple(kTipoGaleria, u"falta"_s, u"Falta conectar una tabla"_s);
    const QJsonObject &params = contexto.params;
    // The two required columns are tested before the look-ups because indiceDeParam reports no
    // error for an empty name.
    if (params.value(u"colLlave"_s).toString().isEmpty())
        return vistaSimple(kTipoGaleria, u"falta"_s, u"Elige la columna de la llave"_s);
    if (params.value(u"colTitulo"_s).toString().isEmpty())
        return vistaSimple(kTipoGaleria, u"falta"_s, u"Elige la columna del título"_s);
    const Tabla &t = *entrada;

    QString error;
    const int colGrupo = indiceDeParam(t, params, u"colGrupo"_s, error);
    const int colTitulo = indiceDeParam(t, params, u"colTitulo"_s, error);
    const int colImagen = indiceDeParam(t, params, u"colImagen"_s, error);
    const int colDetalle = indiceDeParam(t, params, u"colDetalle"_s, error);
    const int colValor = indiceDeParam(t, params, u"colValor"_s, error);
    const int colLlave = indiceDeParam(t, params, u"colLlave"_s, error);
    const int colPredeterminada = indiceDeParam(t, params, u"colPredeterminada"_s, error);
    // One check covers all seven look-ups. Past it colLlave and colTitulo are real indexes, and -1
    // in the others can only mean that the column was left unset.
    if (!error.isEmpty())
        return vistaDeError(kTipoGaleria, error);

    QList<Grupo> grupos;
    // Maps a group's name to its place in `grupos`. The hash has no order of its own, so the list
    // keeps the groups as they first appear: rows A, B, A give A with rows 0 and 2, then B with
    // row 1.
    QHash<QString, qsizetype> grupoDe;
    int fotosFallidas = 0;
    for (qsizetype i = 0; i < t.renglones.size(); ++i) {
        const QString nombre = textoDe(t, i, colGrupo);
        auto it = grupoDe.constFind(nombre);
        if (it == grupoDe.cend()) {
            // The size is taken before the append below, so it is exactly the index the new group
            // will get.
            it = grupoDe.insert(nombre, grupos.size());
            grupos.append({nombre, {}});
        }
        grupos[*it].renglones.append(i);
        // The snapshot leaves an empty text where a stored picture could not
        // be shown, and nothing where there is none: only the first counts.
        const QVariant imagen = celdaOVacia(t.renglones.at(i), colImagen);
        if (imagen.isValid() && imagen.typeId() == QMetaType::QString && imagen.toString().isEmpty())
            ++fotosFallidas;
    }

    // Clicks are compared as text with the text of the key cell, so a key matches whatever type
    // either side holds, as long as both convert to the same string.
    QStringList elegidas;
    elegidas.reserve(contexto.seleccion.size());
    for (const QVariant &llave : contexto.seleccion)
        elegidas.append(llave.toString());

    QVariantList listaGrupos;
    listaGrupos.reserve(grupos.size());
    QVariantList llaves;
    QStringList sinElegir;
    for (const Grupo &g : std::as_const(grupos)) {
        // The latest click that names a row of this group decides; clicks in
        // other groups are theirs.
        std::optional<qsizetype> elegido;
        // Clicks must stay the outer loop: with clicks "7", "3" and rows 3, 7 in the group, 7
        // wins; looping over rows first would pick 3. If a key repeats inside the group, its first
        // row is taken.
        for (const QString &texto : std::as_const(elegidas)) {
            for (qsizetype i : g.renglones) {
                if (textoDe(t, i, colLlave) == texto) {
                    elegido = i;
                    break;
                }
            }
            if (elegido)
                break;
        }
        // Reached only when no click fell in the group; of several rows marked yes, the first in
        // table order wins.
        if (!elegido && colPredeterminada >= 0) {
            for (qsizetype i : g.renglones) {
                if (esVerdadero(celdaOVacia(t.renglones.at(i), colPredeterminada))) {
                    elegido = i;
                    break;
                }
            }
        }

        QVariantList opciones;
        opciones.reserve(g.renglones.size());
        for (qsizetype i : g.renglones) {
            const std::optional<double> valor =
                colValor < 0 ? std::nullopt : numeroDe(celdaOVacia(t.renglones.at(i), colValor));
            // A missing value goes out as null, so it can be told from 0. Comparing an empty
            // `elegido` with a row is false, so a group without a choice marks no option.
            opciones.append(QVariantMap{{u"llave"_s, textoDe(t, i, colLlave)},
                                        {u"titulo"_s, textoDe(t, i, colTitulo)},
                                        {u"detalle"_s, textoDe(t, i, colDetalle)},
                                        {u"valor"_s, valor ? QVariant(*valor) : QVariant::fromValue(nullptr)},
                                        {u"imagen"_s, textoDe(t, i, colImagen)},
                                        {u"elegida"_s, elegido == i}});
        }
        // The key as the table holds it, so that a number stays a number.
        if (elegido)
            llaves.append(celdaOVacia(t.renglones.at(*elegido), colLlave));
        else
            sinElegir.append(g.nombre);
        listaGrupos.append(QVariantMap{{u"nombre"_s, g.nombre}, {u"opciones"_s, opciones}});
    }

    Resultado r;
    r.vista = QVariantMap{{u"tipo"_s, kTipoGaleria},
                          {u"grupos"_s, listaGrupos},
                          {u"unidad"_s, params.value(u"unidad"_s).toString()},
                          {u"sinElegir"_s, sinElegir}};
    if (fotosFallidas == 1)
        r.vista.insert(u"aviso"_s, u"1 foto no se pudo mostrar."_s);
    else if (fotosFallidas > 1)
        r.vista.insert(u"aviso"_s, u"%1 fotos no se pudieron mostrar."_s.arg(fotosFallidas));

    // The filter goes out even while some groups lack a choice: `completo` is then false and
    // `sinElegir` names them. Its keys follow the order of the groups, not of the clicks. A table
    // without rows has no groups and so counts as complete, with no keys.
    Filtro filtro;
    filtro.columna = params.value(u"colLlave"_s).toString();
    filtro.llaves = llaves;
    filtro.activo = true;
    filtro.completo = sinElegir.isEmpty();
    filtro.sinElegir = sinElegir;
    r.salidas.insert(u"seleccion"_s, Valor(filtro));
    return r;
}

} // namespace tablero
