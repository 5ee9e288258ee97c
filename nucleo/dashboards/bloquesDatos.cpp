/*
 * Defines the blocks that read, stack and group tables, and evaluates the first two. evaluarTabla
 * looks a table up in the snapshot, cuts it to the chosen period and hands on its own record of
 * it. evaluarCombinar works in two passes: the first settles the columns of the result, the second
 * copies the rows of each input into them. Both name their result after the node, and
 * evaluarBarras relies on such names to tell whether two columns belong together.
 */
#include "bloquesDatos.h"

#include "agrupar.h"
#include "familias.h"
#include "periodos.h"
#include "piezasBloque.h"

#include <QHash>
#include <QJsonValue>

#include <memory>
#include <utility>
#include <variant>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

// Used for the column that evaluarCombinar adds and for the pin that salidasCombinar declares; the
// two must stay equal or the pin would point at no column.
const QString kOrigen = u"Origen"_s;

DefBloque defTabla()
{
    DefBloque d;
    d.tipo = u"tabla"_s;
    d.nombre = u"Tabla"_s;
    d.categoria = u"Datos"_s;
    d.params.append(parametro(u"tabla"_s, u"Tabla"_s, u"tabla"_s, QString()));
    ParamDef periodo = parametro(u"periodo"_s, u"Periodo"_s, u"opcion"_s, u"todo"_s);
    periodo.opciones = opcionesPeriodo();
    periodo.textos = textosPeriodo();
    periodo.ayudas = ayudasPeriodo();
    d.params.append(periodo);
    // The two limits differ only in id and label. Through segun and cuando both depend on the
    // value chosen in periodo, as horas does below with its own set of values.
    for (const auto &[id, nombre] : {std::pair{u"desde"_s, u"Desde"_s}, std::pair{u"hasta"_s, u"Hasta"_s}}) {
        ParamDef p = parametro(id, nombre, u"texto"_s, QString());
        p.segun = u"periodo"_s;
        p.cuando = cuandoRango();
        d.params.append(p);
    }
    ParamDef horas = parametro(u"horas"_s, u"Horas"_s, u"numero"_s, 8.0);
    horas.segun = u"periodo"_s;
    horas.cuando = cuandoHoras();
    d.params.append(horas);
    // The pins follow the schema alone, so the parameters are ignored here.
    d.salidas = [](const QJsonObject &, const QJsonArray &esquema) { return salidasDeEsquema(esquema); };
    d.evaluar = evaluarTabla;
    return d;
}

DefBloque defCombinar()
{
    DefBloque d;
    d.tipo = u"combinar"_s;
    d.nombre = u"Combinar"_s;
    d.categoria = u"Datos"_s;
    PinDef tablas;
    tablas.id = u"tablas"_s;
    tablas.nombre = u"Tablas"_s;
    tablas.tipo = u"tabla"_s;
    // Lets several tables reach the one pin; evaluarCombinar walks through the whole list.
    tablas.varias = true;
    d.entradas.append(tablas);
    d.salidas = salidasCombinar;
    d.evaluar = evaluarCombinar;
    return d;
}

DefBloque defAgrupar()
{
    DefBloque d;
    d.tipo = u"agrupar"_s;
    d.nombre = u"Agrupar"_s;
    d.categoria = u"Datos"_s;
    d.entradas.append(pinTabla());
    d.params.append(parametro(u"por"_s, u"Agrupar por"_s, u"columnas"_s, QJsonArray()));
    ParamDef agregados = parametro(u"agregados"_s, u"Calcular"_s, u"agregados"_s, QJsonArray());
    agregados.opciones = funcionesAgrupar();
    agregados.textos = textosAgrupar();
    d.params.append(agregados);
    d.salidas = salidasAgrupar;
    d.evaluar = evaluarAgrupar;
    return d;
}

// Ranges of several tables: the earliest start and the latest end that any
// of them knows.
void ampliarVentana(Tabla &r, const Tabla &t)
{
    // An invalid limit in t changes nothing, and an invalid one in r gives way to the first valid
    // one. Ranges 08:00 to 12:00 and 06:00 to 10:00 of one day end up as 06:00 to 12:00.
    if (t.desde.isValid() && (!r.desde.isValid() || r.desde > t.desde))
        r.desde = t.desde;
    if (t.hasta.isValid() && (!r.hasta.isValid() || r.hasta < t.hasta))
        r.hasta = t.hasta;
}

// Appends each source row to destino, rearranged: cell j goes to place lugares[j], and a negative
// place drops it. n is the width of the new rows and must be at least 1, because the last place is
// kept for the title.
void copiarRenglones(const QList<QVariantList> &origen, const QList<int> &lugares, qsizetype n,
                     const QString &titulo, QList<QVariantList> &destino)
{
    destino.reserve(destino.size() + origen.size());
    for (const QVariantList &renglon : origen) {
        // The row starts with n empty variants, so columns that this table lacks stay empty.
        QVariantList nuevo(n);
        // A row may be shorter or longer than the column list; only the cells that have both a
        // value and a place are copied.
        const qsizetype hasta = std::min(renglon.size(), lugares.size());
        for (qsizetype j = 0; j < hasta; ++j) {
            const int lugar = lugares.at(j);
            if (lugar >= 0)
                nuevo[lugar] = renglon.at(j);
        }
        nuevo[n - 1] = titulo;
        destino.append(std::move(nuevo));
    }
}

} // namespace

void agregarBloquesDatos(QList<DefBloque> &lista)
{
    lista.append(defTabla());
    lista.append(defCombinar());
    lista.append(defAgrupar());
}

Resultado evaluarTabla(const Contexto &contexto)
{
    const QString nombre = contexto.params.value(u"tabla"_s).toString();
    if (nombre.isEmpty())
        return fallo(u"Elige una tabla."_s);
    // An error recorded for this table in the snapshot is reported before the look-up, so the user
    // sees its cause and not just that the table was not found.
    if (contexto.foto) {
        const auto error = contexto.foto->errores.constFind(nombre);
        if (error != contexto.foto->errores.cend())
            return fallo(error.value());
    }
    const std::shared_ptr<Tabla> tabla = contexto.foto ? contexto.foto->tablas.value(nombre) : nullptr;
    if (!tabla)
        return fallo(u"No se encontró la tabla %1"_s.arg(nombre));
    // The parameters are checked before leerPeriodo reads them, so a problem in them ends here
    // with its own message.
    const QString problema = revisarPeriodo(contexto.params);
    if (!problema.isEmpty())
        return fallo(problema);
    const Periodo periodo = leerPeriodo(contexto.params);
    const int columnaHora = tabla->columnaHora();
    if (periodo.tipo != TipoPeriodo::todo && columnaHora < 0)
        return fallo(u"Esta tabla no tiene fecha y hora. Elige el periodo Todo."_s);
    // foto needs no further test: tabla can only be non-null when it came from the snapshot.
    const std::shared_ptr<Tabla> recortada = recortarAPeriodo(tabla, periodo, contexto.foto->hora, columnaHora);
    // A copy of the record only: the rows stay shared with the snapshot.
    auto propia = std::make_shared<Tabla>(*recortada);
    // Two nodes that read the same snapshot table get different names, so a bar chart treats their
    // columns as coming from different blocks.
    propia->nombre = contexto.nodoId;
    return resultadoTabla(propia);
}

// Columns are matched by name, in order of first appearance. Tables (x, y) and (y, z) give x, y,
// z, Origen; the second table's places are 1 and 2, so its row (5, 7) becomes empty, 5, 7 and its
// title.
Resultado evaluarCombinar(const Contexto &contexto)
{
    const QList<Valor> valores = contexto.entradas.value(u"tablas"_s);
    const QStringList titulos = contexto.origenes.value(u"tablas"_s);
    QList<std::pair<const Tabla *, QString>> tablas;
    for (qsizetype i = 0; i < valores.size(); ++i) {
        const auto *t = std::get_if<std::shared_ptr<Tabla>>(&valores.at(i));
        // The title is taken with the original index i, so skipping an unusable value does not
        // shift the titles of the others. The raw pointers stay valid because valores holds the
        // shared ones until the function returns.
        if (t && *t)
            tablas.append({t->get(), titulos.value(i)});
    }
    if (tablas.isEmpty())
        return fallo(u"Falta conectar una tabla."_s);

    auto r = std::make_shared<Tabla>();
    r->nombre = contexto.nodoId;
    QHash<QString, int> lugarDe;
    for (const auto &[t, titulo] : tablas) {
        for (const Columna &c : t->columnas) {
            // An Origen column that comes in, as from another Combinar, is left out, since this
            // block writes its own. For a repeated name the first table's column definition stays.
            if (c.nombre == kOrigen || lugarDe.contains(c.nombre))
                continue;
            lugarDe.insert(c.nombre, int(r->columnas.size()));
            r->columnas.append(c);
        }
    }
    // Origen has to go last, because copiarRenglones writes the title at n - 1.
    r->columnas.append(Columna{kOrigen, TipoColumna::texto});
    const qsizetype n = r->columnas.size();

    for (const auto &[t, titulo] : tablas) {
        QList<int> lugares;
        lugares.reserve(t->columnas.size());
        for (const Columna &c : t->columnas)
            lugares.append(c.nombre == kOrigen ? -1 : lugarDe.value(c.nombre, -1));
        copiarRenglones(t->renglones, lugares, n, titulo, r->renglones);
        copiarRenglones(t->anteriores, lugares, n, titulo, r->anteriores);
        // One practice table or one with a pending choice marks the whole result, while a single
        // incomplete table is enough to make it incomplete. Unmatched counts add up: 2 and 3 give
        // 5.
        r->practica = r->practica || t->practica;
        r->completa = r->completa && t->completa;
        r->faltaElegir = r->faltaElegir || t->faltaElegir;
        r->sinPareja += t->sinPareja;
        ampliarVentana(*r, *t);
    }
    return resultadoTabla(r);
}

QList<PinDef> salidasCombinar(const QJsonObject &, const QJsonArray &esquema)
{
    QList<PinDef> pines = salidasDeEsquema(esquema);
    // The schema may already list Origen; without this test its pin would appear twice.
    if (!buscarPin(pines, u"col:"_s + kOrigen))
        pines.append(pinColumna(kOrigen));
    return pines;
}

} // namespace tablero
