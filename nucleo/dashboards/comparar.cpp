/*
 * Compares rows with their neighbours inside a group and writes a number and a restart flag for
 * each. The result columns are prepared in a copy of the table; then the input rows are grouped
 * and sorted as lists of positions, and results go back to those positions, so the table keeps its
 * row order. The last earlier row of a group stands in as the one before its first current row.
 * Values are read from the input and written only to the copy, so reusing a column does not
 * disturb the calculation.
 */
#include "comparar.h"

#include "piezasBloque.h"
#include "proceso.h"
#include "renglones.h"
#include "valores.h"

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QVariant>
#include <QVariantList>

#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

// Both salidasComparar and evaluarComparar take the name from here, so the declared pin and the
// column produced agree.
QString compararColumnaResultado(const QString &modo)
{
    return modo == u"duracion"_s ? u"duracion_seg"_s : u"cambio"_s;
}

void compararRellenar(QList<QVariantList> &renglones, qsizetype hasta)
{
    // Only grows rows: resizing a longer one would cut off cells of later columns.
    for (QVariantList &renglon : renglones) {
        if (renglon.size() < hasta)
            renglon.resize(hasta);
    }
}

} // namespace

const QList<ParamDef> &paramsComparar()
{
    static const QList<ParamDef> lista = [] {
        QList<ParamDef> l;
        l.append(parametro(u"por"_s, u"En cada grupo de"_s, u"columnas"_s, QVariantList()));
        l.append(parametro(u"orden"_s, u"En el orden de"_s, u"texto"_s, u"ts"_s));
        l.append(parametro(u"columna"_s, u"Total acumulado (para el aumento)"_s, u"texto"_s, QString()));
        ParamDef modo = parametro(u"modo"_s, u"Qué se calcula"_s, u"opcion"_s, u"aumento"_s);
        modo.opciones = modosComparar();
        modo.textos = textosComparar();
        l.append(modo);
        return l;
    }();
    return lista;
}

QStringList modosComparar()
{
    return {u"aumento"_s, u"duracion"_s};
}

QStringList textosComparar()
{
    return {u"Cuánto aumentó el total"_s, u"Cuánto tiempo pasó"_s};
}

QString modoComparar(const QJsonObject &params)
{
    const QString modo = params.value(u"modo"_s).toString();
    // Only an empty or non-text mode gets the default; an unknown one is returned as it is, for
    // evaluarComparar to refuse.
    return modo.isEmpty() ? u"aumento"_s : modo;
}

QList<PinDef> salidasComparar(const QJsonObject &params, const QJsonArray &esquema)
{
    return salidasDeTabla(esquema, {compararColumnaResultado(modoComparar(params)), u"reinicio"_s});
}

int asegurarColumna(Tabla &tabla, const QString &nombre, TipoColumna tipo)
{
    const int existente = tabla.columna(nombre);
    if (existente >= 0) {
        tabla.columnas[existente].tipo = tipo;
        // Padding stops at the reused column: for index 2, a row of 1 cell grows to 3 and a row of
        // 5 is left alone. Current rows keep their old values here, so the caller has to overwrite
        // them.
        compararRellenar(tabla.renglones, existente + 1);
        compararRellenar(tabla.anteriores, existente + 1);
        for (QVariantList &renglon : tabla.anteriores)
            renglon[existente] = QVariant();
        return existente;
    }
    // Taken before the append, so the old column count is the index of the new column. With 4
    // columns it is 4, and rows are padded to 5 cells.
    const int nueva = int(tabla.columnas.size());
    tabla.columnas.append({nombre, tipo});
    // Padding a row of exactly the old column count appends one empty cell.
    compararRellenar(tabla.renglones, nueva + 1);
    compararRellenar(tabla.anteriores, nueva + 1);
    return nueva;
}

Resultado evaluarComparar(const Contexto &contexto)
{
    const std::shared_ptr<Tabla> entrada = tablaDeEntrada(contexto, u"tabla"_s);
    if (!entrada)
        return fallo(u"Falta conectar una tabla."_s);
    const QString modo = modoComparar(contexto.params);
    if (!modosComparar().contains(modo))
        return fallo(u"Comparar no sabe el modo \"%1\"."_s.arg(modo));
    const bool duracion = modo == u"duracion"_s;

    QList<int> columnasGrupo;
    for (const QString &nombre : listaDeTextos(contexto.params.value(u"por"_s))) {
        const int c = entrada->columna(nombre);
        if (c < 0)
            return fallo(textoSinColumna(nombre));
        columnasGrupo.append(c);
    }
    const QString orden = textoParam(contexto, paramsComparar(), u"orden"_s);
    // Mode aumento accepts an empty order column, passed on to the sorting as -1; duracion needs
    // one, because its times are read from it.
    const int columnaOrden = orden.isEmpty() ? -1 : entrada->columna(orden);
    if (!orden.isEmpty() && columnaOrden < 0)
        return fallo(textoSinColumna(orden));
    if (duracion && orden.isEmpty())
        return fallo(u"Elige la columna de la hora."_s);
    int columnaTotal = -1;
    if (!duracion) {
        const QString columna = contexto.params.value(u"columna"_s).toString();
        if (columna.isEmpty())
            return fallo(u"Elige la columna que se compara."_s);
        columnaTotal = entrada->columna(columna);
        if (columnaTotal < 0)
            return fallo(textoSinColumna(columna));
    }

    // Rows may hold fewer cells than the table has columns; padded to the
    // column count first, the two result cells written by index land under
    // their own columns, also when a result column is reused.
    std::shared_ptr<Tabla> salida = copiaParaAmpliar(*entrada, contexto.nodoId);
    const int columnaResultado = asegurarColumna(*salida, compararColumnaResultado(modo), TipoColumna::numero);
    const int columnaReinicio = asegurarColumna(*salida, u"reinicio"_s, TipoColumna::sino);
    // Clears every row, since a reused column still holds its old values. Rows that get no result
    // later keep an empty number and a false flag.
    for (QVariantList &renglon : salida->renglones) {
        renglon[columnaResultado] = QVariant();
        renglon[columnaReinicio] = false;
    }

    // For each group key, remembers the position of its last earlier row once sorted. last() needs
    // every group to hold at least one row.
    QStringList clavesPrevias;
    const QList<QList<int>> gruposPrevios = agruparRenglones(entrada->anteriores, columnasGrupo, &clavesPrevias);
    QHash<QString, int> previoDeClave;
    for (qsizetype g = 0; g < gruposPrevios.size(); ++g) {
        QList<int> posiciones = gruposPrevios.at(g);
        ordenarPorColumna(posiciones, entrada->anteriores, columnaOrden);
        previoDeClave.insert(clavesPrevias.at(g), posiciones.last());
    }

    const QDateTime inicio = entrada->desde;
    const QDateTime fin = finDeVentana(contexto, *entrada);
    const QList<QVariantList> &renglones = entrada->renglones;

    QStringList claves;
    const QList<QList<int>> grupos = agruparRenglones(renglones, columnasGrupo, &claves);
    for (qsizetype g = 0; g < grupos.size(); ++g) {
        QList<int> posiciones = grupos.at(g);
        ordenarPorColumna(posiciones, renglones, columnaOrden);
        const auto lugarPrevio = previoDeClave.constFind(claves.at(g));
        // Points into the input's earlier rows, which stay unchanged during the loop; null when
        // the group has no earlier row.
        const QVariantList *previo =
            lugarPrevio == previoDeClave.cend() ? nullptr : &entrada->anteriores.at(lugarPrevio.value());

        if (duracion) {
            // The two lists run in parallel: horas[i] is the time of table row conHora[i]. A row
            // without a valid time enters neither, so its duration stays empty.
            QList<int> conHora;
            QList<QDateTime> horas;
            conHora.reserve(posiciones.size());
            horas.reserve(posiciones.size());
            for (int p : posiciones) {
                const QDateTime hora = celdaOVacia(renglones.at(p), columnaOrden).toDateTime();
                if (!hora.isValid())
                    continue;
                conHora.append(p);
                horas.append(hora);
                // Starts at zero so that a row with a time but no interval reads as 0 seconds, not
                // as unknown.
                salida->renglones[p][columnaResultado] = 0.0;
            }
            std::optional<QDateTime> inicioPrevio;
            if (previo) {
                const QDateTime hora = celdaOVacia(*previo, columnaOrden).toDateTime();
                if (hora.isValid())
                    inicioPrevio = hora;
            }
            for (const IntervaloRenglon &i : intervalosDeRenglones(horas, inicio, fin, inicioPrevio)) {
                // `renglon` is an index into `horas`, not into the table, hence the step through
                // conHora. A negative one names no current row and writes nothing. An interval
                // from 08:00:00.000 to 08:01:30.500 is 90500 ms, stored as 90.5.
                if (i.renglon >= 0)
                    salida->renglones[conHora.at(i.renglon)][columnaResultado] =
                        double(i.desde.msecsTo(i.hasta)) / 1000.0;
            }
            continue;
        }

        QList<double> lecturas;
        lecturas.reserve(posiciones.size());
        for (int p : posiciones) {
            const std::optional<double> n = numeroDe(celdaOVacia(renglones.at(p), columnaTotal));
            // NaN holds the place of a missing reading; dropping it would shift the list, and
            // incrementos.at(i) would no longer belong to posiciones.at(i).
            lecturas.append(n ? *n : std::numeric_limits<double>::quiet_NaN());
        }
        // Stays without a value both when there is no earlier row and when its cell holds no
        // number.
        const std::optional<double> lecturaPrevia =
            previo ? numeroDe(celdaOVacia(*previo, columnaTotal)) : std::optional<double>();
        const QList<Incremento> incrementos = incrementosDeContador(lecturas, lecturaPrevia);
        for (qsizetype i = 0; i < posiciones.size(); ++i) {
            QVariantList &renglon = salida->renglones[posiciones.at(i)];
            // A row without a reading keeps its change empty, yet its restart flag is still
            // written.
            if (!std::isnan(lecturas.at(i)))
                renglon[columnaResultado] = incrementos.at(i).cambio;
            renglon[columnaReinicio] = incrementos.at(i).reinicio;
        }
    }
    return resultadoDeTabla(salida);
}

} // namespace tablero
