/*
 * Turns what reached a page block into the map a screen draws: one number, the first rows of a
 * table, or a fixed text. The evaluators read pins and parameters from Contexto and answer with a
 * Resultado. A pin left unconnected, a choice not made or a lack of data becomes a "falta" entry
 * in the view, while a column the table lacks goes through vistaDeError. For a table the shown
 * names are settled first, and indices, formats and titles are lists parallel to them, so one
 * position means the same column in all.
 */
#include "vistas.h"

#include "piezasBloque.h"
#include "reglas.h"
#include "valores.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

// What a table view sends when told nothing, or something below one row.
constexpr double kRenglonesPorDefecto = 200;
// A ceiling that keeps one view from carrying a whole large table.
constexpr double kRenglonesMaximo = 1000000;

// An absent parameter and one that is not a JSON string, a number included, both read as empty
// text.
QString textoParam(const QJsonObject &params, const QString &id)
{
    return params.value(id).toString();
}

} // namespace

QVariant textoDeCelda(const QVariant &celda)
{
    // Narrower than esVacio: a cell holding an empty text is not null and stays that text.
    if (!celda.isValid() || celda.isNull())
        return nulo();
    if (celda.typeId() == QMetaType::QDateTime)
        return celda.toDateTime().toString(Qt::ISODate);
    // A picture would make the view as large as the picture; the table only
    // says there is one.
    if (celda.typeId() == QMetaType::QString && celda.toString().startsWith(u"data:image/"_s))
        return u"(imagen)"_s;
    // Numbers keep their type, which evaluarTablaVista needs: numeroDe takes no texts.
    return celda;
}

QStringList opcionesFormatoColumna()
{
    return QStringList{u"texto"_s} + formatosNumero();
}

QStringList formatosDeColumnas(const QJsonValue &formatos, const QStringList &columnas)
{
    static const QStringList claves = opcionesFormatoColumna();
    QHash<QString, QString> porColumna;
    for (const QJsonValue &elemento : formatos.toArray()) {
        const QJsonObject o = elemento.toObject();
        const QString formato = o.value(u"formato"_s).toString();
        // An unknown key is skipped, so it cannot displace a good one: "moneda" and then an
        // unknown key for the same column leaves "moneda".
        if (claves.contains(formato))
            porColumna.insert(o.value(u"columna"_s).toString(), formato);
    }
    QStringList resultado;
    resultado.reserve(columnas.size());
    for (const QString &columna : columnas)
        resultado.append(porColumna.value(columna));
    return resultado;
}

QStringList titulosDeColumnas(const QJsonValue &formatos, const QStringList &columnas)
{
    QHash<QString, QString> porColumna;
    for (const QJsonValue &elemento : formatos.toArray()) {
        const QJsonObject o = elemento.toObject();
        const QString titulo = o.value(u"titulo"_s).toString().trimmed();
        const QString columna = o.value(u"columna"_s).toString();
        // A blank title does not take the column's place: "  ", "Total " and "Suma" for one column
        // give "Total".
        if (!titulo.isEmpty() && !porColumna.contains(columna))
            porColumna.insert(columna, titulo);
    }
    QStringList resultado;
    resultado.reserve(columnas.size());
    for (const QString &columna : columnas)
        resultado.append(porColumna.value(columna, columna));
    return resultado;
}

Resultado evaluarTarjeta(const Contexto &contexto)
{
    Resultado r;
    // Set whole before any check, so an early return still carries every key, with a null number
    // and an empty text beside "falta".
    r.vista = QVariantMap{{u"tipo"_s, u"tarjeta"_s},
                          {u"valor"_s, nulo()},
                          {u"texto"_s, QString()},
                          {u"unidad"_s, textoParam(contexto.params, u"unidad"_s)}};
    const QList<Valor> llegados = contexto.entradas.value(u"valor"_s);
    if (llegados.isEmpty()) {
        r.vista.insert(u"falta"_s, u"Falta conectar un valor"_s);
        return r;
    }
    const Valor &valor = llegados.first();
    const auto *columna = std::get_if<ColumnaDeTabla>(&valor);
    // Null for a plain value, which then skips both checks that need a table.
    const Tabla *tabla = columna ? columna->tabla.get() : nullptr;
    if (tabla && tabla->faltaElegir) {
        r.vista.insert(u"falta"_s, u"Elige una opción"_s);
        return r;
    }
    const QJsonValue parametroModo = contexto.params.value(u"reducir"_s);
    const QString modo = parametroModo.isString() ? parametroModo.toString() : u"suma"_s;
    const std::optional<double> x = reducir(&valor, modo);
    // An infinite or NaN result also reads as no data, so neither reaches the view or
    // formatearNumero.
    if (!x || !std::isfinite(*x)) {
        r.vista.insert(u"falta"_s, u"Sin datos"_s);
        return r;
    }
    // Absent or unreadable gives 0; the rest is clamped and then cut to a whole number: 2.7 gives
    // 2, 15 gives 10 and -3 gives 0.
    const double pedidos = numeroParam(contexto.params, u"decimales"_s, 0).value_or(0);
    const int decimales = int(std::clamp(pedidos, 0.0, 10.0));
    r.vista.insert(u"valor"_s, *x);
    if (tabla && tabla->sinPareja > 0)
        r.vista.insert(u"aviso"_s, textoSinPareja(tabla->sinPareja));
    r.vista.insert(u"texto"_s, formatearNumero(*x, textoParam(contexto.params, u"formato"_s), decimales));
    return r;
}

Resultado evaluarTablaVista(const Contexto &contexto)
{
    const std::shared_ptr<Tabla> entrada = tablaDeEntrada(contexto, u"tabla"_s);
    if (!entrada)
        return vistaSimple(u"tabla"_s, u"falta"_s, u"Falta conectar una tabla"_s);
    const Tabla &t = *entrada;

    QStringList nombres = listaDeTextos(contexto.params.value(u"columnas"_s));
    QList<int> indices;
    if (nombres.isEmpty()) {
        // Taken by position, not looked up by name, so two columns with the same name would each
        // show their own cells.
        for (qsizetype j = 0; j < t.columnas.size(); ++j) {
            nombres.append(t.columnas.at(j).nombre);
            indices.append(int(j));
        }
    } else {
        for (const QString &nombre : std::as_const(nombres)) {
            const int j = t.columna(nombre);
            if (j < 0)
                return vistaDeError(u"tabla"_s, textoSinColumna(nombre));
            indices.append(j);
        }
    }

    double limite = numeroParam(contexto.params, u"maxRenglones"_s, kRenglonesPorDefecto).value_or(kRenglonesPorDefecto);
    // Below one row means the default, not an empty table: 0.5 gives 200, 12.9 gives 12. The
    // ceiling applies before the conversion to qsizetype, which a huge double would overflow.
    limite = limite < 1 ? kRenglonesPorDefecto : std::trunc(std::min(limite, kRenglonesMaximo));
    const qsizetype total = t.renglones.size();
    const qsizetype n = std::min(qsizetype(limite), total);

    const QJsonValue parametroFormatos = contexto.params.value(u"formatos"_s);
    const QStringList formatos = formatosDeColumnas(parametroFormatos, nombres);
    // Only money and percent become text here; the screen writes the other
    // numbers itself.
    QList<bool> escritas;
    escritas.reserve(formatos.size());
    for (const QString &f : formatos)
        escritas.append(f == u"moneda" || f == u"porcentaje");

    QVariantList renglones;
    renglones.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QVariantList &renglon = t.renglones.at(i);
        QVariantList celdas;
        celdas.reserve(indices.size());
        for (qsizetype k = 0; k < indices.size(); ++k) {
            // value() gives an invalid cell where the row is shorter than the table, and that
            // becomes null.
            QVariant celda = textoDeCelda(renglon.value(indices.at(k)));
            if (escritas.at(k)) {
                // Judged after textoDeCelda, so times, pictures and texts such as "12" stay as
                // they are; 12.5 as "porcentaje" becomes "12.50 %".
                const std::optional<double> numero = numeroDe(celda);
                if (numero && std::isfinite(*numero))
                    celda = formatearNumero(*numero, formatos.at(k), 2);
            }
            celdas.append(celda);
        }
        // Wrapped in a QVariant so that the row goes in as one element; appending the bare list
        // would spill its cells into the outer list.
        renglones.append(QVariant(celdas));
    }

    Resultado r;
    r.vista = QVariantMap{{u"tipo"_s, u"tabla"_s},
                          {u"columnas"_s, nombres},
                          {u"formatos"_s, formatos},
                          {u"titulos"_s, titulosDeColumnas(parametroFormatos, nombres)},
                          {u"renglones"_s, renglones}};
    if (n < total)
        r.vista.insert(u"aviso"_s, u"Se muestran %1 de %2 renglones."_s.arg(n).arg(total));
    return r;
}

Resultado evaluarTexto(const Contexto &contexto)
{
    return vistaSimple(u"texto"_s, u"texto"_s, textoParam(contexto.params, u"texto"_s));
}

} // namespace tablero
