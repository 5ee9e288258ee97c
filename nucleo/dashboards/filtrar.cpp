/*
 * Builds a new table from the input rows that satisfy the block's conditions and the cabled
 * selection. The input, the conditions and the selection are checked in that order, and the first
 * problem ends the block before an output table exists. Each condition value is prepared once by
 * comparandoDe, then cumple tests cells against it, using comparar where order matters. The
 * single-cell functions take the same path, so they agree with the row loop.
 */
#include "filtrar.h"

#include "piezasBloque.h"
#include "valores.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

// These keys must match the spelling in comparaciones(), which decides what evaluarFiltrar
// accepts.
const QString kDistinto = u"≠"_s;
const QString kContiene = u"contiene"_s;
const QString kVacio = u"vacío"_s;
const QString kNoVacio = u"no vacío"_s;

// The value of a condition read once in every form a column kind compares it
// in, so that the row loop never parses it again.
struct Comparando
{
    std::optional<double> numero;
    QDateTime fecha;
    QString texto;
};

Comparando comparandoDe(const QJsonValue &valor)
{
    Comparando c;
    c.numero = numeroDeJson(valor);
    // A null value becomes empty text.
    c.texto = valor.toVariant().toString();
    // Text that is not an ISO date leaves this invalid, and comparar then reports no result for a
    // date column.
    c.fecha = QDateTime::fromString(c.texto, Qt::ISODate);
    return c;
}

int signo(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

std::optional<int> comparar(const QVariant &celda, TipoColumna tipo, const Comparando &valor)
{
    switch (tipo) {
    case TipoColumna::numero: {
        const std::optional<double> n = numeroDe(celda);
        if (!n || !valor.numero)
            return std::nullopt;
        return signo(*n, *valor.numero);
    }
    case TipoColumna::fecha: {
        const QDateTime f = celda.toDateTime();
        if (!f.isValid() || !valor.fecha.isValid())
            return std::nullopt;
        // Compared as instants, so two times written with different offsets are equal when they
        // name the same moment.
        const qint64 a = f.toMSecsSinceEpoch();
        const qint64 b = valor.fecha.toMSecsSinceEpoch();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    // Yes/no columns are compared as text: a boolean cell and a JSON boolean both read "true" or
    // "false".
    case TipoColumna::texto:
    case TipoColumna::sino:
        break;
    }
    // Text order, not numeric: "10" comes before "9". Case counts here, unlike in "contiene".
    const int r = QString::compare(celda.toString(), valor.texto, Qt::CaseSensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool cumple(const QVariant &celda, const Condicion &condicion, const Comparando &valor)
{
    const QString &op = condicion.op;
    // Both emptiness tests must precede the general rule for empty cells, which would make "vacío"
    // fail on exactly the cells it looks for.
    if (op == kVacio)
        return esVacio(celda);
    if (op == kNoVacio)
        return !esVacio(celda);
    // Nothing is equal to, greater than or contained in an empty cell; it is
    // only different.
    if (esVacio(celda))
        return op == kDistinto;
    // Empty text is found at position 0, so a condition without a value lets every non-empty cell
    // through.
    if (op == kContiene)
        return celda.toString().indexOf(valor.texto, 0, Qt::CaseInsensitive) >= 0;
    const std::optional<int> r = comparar(celda, condicion.tipo, valor);
    // A pair that cannot be compared counts as different: a numeric condition whose value is no
    // number passes "≠" and fails "=", ">" and "≤" alike.
    if (!r)
        return op == kDistinto;
    if (op == u"=")
        return *r == 0;
    if (op == kDistinto)
        return *r != 0;
    if (op == u">")
        return *r > 0;
    if (op == u"≥")
        return *r >= 0;
    if (op == u"<")
        return *r < 0;
    if (op == u"≤")
        return *r <= 0;
    // An unknown key matches nothing. evaluarFiltrar refuses it beforehand, but cumpleCondicion
    // comes here with it unchecked.
    return false;
}

} // namespace

QStringList comparaciones()
{
    return {u"="_s, u"≠"_s, u">"_s, u"≥"_s, u"<"_s, u"≤"_s, u"contiene"_s, u"vacío"_s, u"no vacío"_s};
}

std::optional<int> compararCelda(const QVariant &celda, TipoColumna tipo, const QJsonValue &valor)
{
    return comparar(celda, tipo, comparandoDe(valor));
}

bool cumpleCondicion(const QVariant &celda, const Condicion &condicion)
{
    return cumple(celda, condicion, comparandoDe(condicion.valor));
}

Resultado evaluarFiltrar(const Contexto &contexto)
{
    const std::shared_ptr<Tabla> entrada = tablaDeEntrada(contexto, u"tabla"_s);
    if (!entrada)
        return fallo(u"Falta conectar una tabla."_s);
    const Tabla &t = *entrada;

    static const QStringList claves = comparaciones();
    QList<Condicion> condiciones;
    QList<Comparando> valores;
    // A missing or non-array parameter reads as an empty list, which means no conditions rather
    // than an error.
    for (const QJsonValue &elemento : contexto.params.value(u"condiciones"_s).toArray()) {
        const QJsonObject o = elemento.toObject();
        Condicion c;
        const QString nombre = o.value(u"columna"_s).toString();
        c.columna = t.columna(nombre);
        if (c.columna < 0)
            return fallo(textoSinColumna(nombre));
        c.tipo = t.columnas.at(c.columna).tipo;
        c.op = o.value(u"op"_s).toString();
        if (!claves.contains(c.op))
            return fallo(u"Filtrar no sabe comparar con \"%1\"."_s.arg(c.op));
        // An absent value reads as null, like the one the editor leaves.
        c.valor = o.contains(u"valor"_s) ? o.value(u"valor"_s) : QJsonValue(QJsonValue::Null);
        // valores and condiciones must grow together: the row loop pairs them by position.
        valores.append(comparandoDe(c.valor));
        condiciones.append(c);
    }

    // Read only after every condition was found sound, so that a broken
    // condition is what the user sees first.
    // The pointer below points into this list, so it must outlive the loop
    // (a loop over the hash's temporary copy detaches it, and frees it after).
    const QList<Valor> entradasSeleccion = contexto.entradas.value(u"seleccion"_s);
    const Filtro *seleccion = nullptr;
    for (const Valor &v : entradasSeleccion) {
        if ((seleccion = std::get_if<Filtro>(&v)))
            break;
    }
    // An inactive selection restricts nothing; rows pass as if no gallery were cabled.
    const bool activa = seleccion && seleccion->activo;
    int columnaLlave = -1;
    QSet<QString> elegidas;
    if (activa) {
        columnaLlave = t.columna(seleccion->columna);
        if (columnaLlave < 0)
            return fallo(textoSinColumna(seleccion->columna));
        elegidas.reserve(seleccion->llaves.size());
        // Keys are matched as text, so a numeric 7 chosen there finds a cell holding "7".
        for (const QVariant &llave : seleccion->llaves)
            elegidas.insert(llave.toString());
    }

    auto salida = std::make_shared<Tabla>();
    salida->nombre = contexto.nodoId;
    // The columns and the marks of the input carry over unchanged; only the name, the rows and
    // faltaElegir are this block's own.
    salida->columnas = t.columnas;
    salida->anteriores = t.anteriores;
    salida->desde = t.desde;
    salida->hasta = t.hasta;
    salida->practica = t.practica;
    salida->completa = t.completa;
    salida->sinPareja = t.sinPareja;
    // With two keys chosen but completo false, the rows of those two still go out, marked as
    // awaiting a choice. A mark already on the input is never cleared.
    const bool sinElegir = activa && (elegidas.isEmpty() || !seleccion->completo);
    salida->faltaElegir = sinElegir || t.faltaElegir;
    // Nothing chosen yet: no row is chosen, whatever the conditions say.
    if (activa && elegidas.isEmpty())
        return resultadoTabla(salida);

    for (const QVariantList &renglon : t.renglones) {
        // A row too short to hold the key column reads as empty text, so it passes only if an
        // empty key was chosen.
        if (activa && !elegidas.contains(renglon.value(columnaLlave).toString()))
            continue;
        bool pasa = true;
        // Stops at the first failed condition; without conditions pasa stays true.
        for (qsizetype k = 0; k < condiciones.size() && pasa; ++k) {
            const Condicion &c = condiciones.at(k);
            pasa = cumple(renglon.value(c.columna), c, valores.at(k));
        }
        if (pasa)
            salida->renglones.append(renglon);
    }
    return resultadoTabla(salida);
}

} // namespace tablero
