/*
 * Evaluates the blocks that pick a fixed row, draw one at random or add up a column over a period.
 * Each evaluator checks its parameters before reading, then turns a failed read into a result with
 * an error text. The two row pickers share `elegidos`, the keys already taken in each table: both
 * add to it, but only draws consult it, so a draw depends on what was evaluated before it.
 */
#include "familiasBloques.h"

#include "FuenteDatos.h"
#include "turnos.h"

#include <QCryptographicHash>
#include <QtEndian>

using namespace Qt::StringLiterals;

// Rows and totals of the company tables, read through the evaluation's data
// source.

namespace {

// A missing parameter gives an empty text, which the evaluators treat as not chosen yet.
QString texto(const ContextoBloque &c, const QString &id)
{
    return c.params.value(id).toString();
}


// Later draws of the same evaluation must not take this row again.
void apartar(ContextoBloque &c, const QString &tabla, const Renglon &renglon)
{
    (*c.elegidos)[tabla].insert(renglon.clave.toString());
}

ResultadoBloque evaluarElegir(ContextoBloque &c)
{
    const QString tabla = texto(c, u"tabla"_s);
    const QVariant llave = c.params.value(u"llave"_s);
    if (tabla.isEmpty())
        return resultadoFallido(u"Elige una tabla"_s);
    // The key is tested as text, so 0 is a valid key while a null or blank one is not.
    if (!llave.isValid() || llave.toString().isEmpty())
        return resultadoFallido(u"Elige un renglón"_s);
    QString error;
    const std::optional<Renglon> renglon = c.fuente->fila(tabla, texto(c, u"columna"_s), llave.toString(), &error);
    // No row has two meanings: with an error text the read failed, without one the key is no
    // longer in the table.
    if (!renglon)
        return resultadoFallido(error.isEmpty() ? u"Ya no existe %1 en %2"_s.arg(llave.toString(), tabla) : error);
    apartar(c, tabla, *renglon);
    return resultadoConValor(Valor(*renglon));
}

// The same seed text and block id always give the same position, and two
// blocks of one program draw independently because their ids differ.
qsizetype posicionSorteada(const ContextoBloque &c, qsizetype cuantos)
{
    // The hash only serves to spread the draws repeatably. Its first eight bytes are read as
    // big-endian, so the number is the same on every platform.
    const QByteArray datos = c.semilla + '|' + c.idNodo.toUtf8();
    const QByteArray digest = QCryptographicHash::hash(datos, QCryptographicHash::Sha1);
    const quint64 numero = qFromBigEndian<quint64>(digest.constData());
    // `cuantos` must be above zero, which evaluarAleatorio ensures by returning early on an empty
    // list. A number of 17 over 5 rows gives position 2.
    return qsizetype(numero % quint64(cuantos));
}

// Keys are compared as text, the form in which apartar stores them. The order of the rows is kept,
// because the drawn position is an index into this list.
QList<Renglon> sinElegidos(const QList<Renglon> &renglones, const QSet<QString> &elegidos)
{
    QList<Renglon> libres;
    libres.reserve(renglones.size());
    for (const Renglon &r : renglones) {
        if (!elegidos.contains(r.clave.toString()))
            libres.append(r);
    }
    return libres;
}

ResultadoBloque evaluarAleatorio(ContextoBloque &c)
{
    const QString tabla = texto(c, u"tabla"_s);
    const QString columna = texto(c, u"columna"_s);
    const QString filtro = texto(c, u"filtroTurno"_s);
    if (tabla.isEmpty() || columna.isEmpty())
        return resultadoFallido(u"Elige la tabla y la columna"_s);
    // The shift is required only when a filter column is set. This check must come before the
    // lines below that read its name.
    if (!filtro.isEmpty() && !c.turno)
        return resultadoFallido(u"Fuera de turno"_s);
    QString error;
    const QVariant turno = filtro.isEmpty() ? QVariant() : QVariant(c.turno->nombre);
    const QList<Renglon> renglones = c.fuente->filas(tabla, columna, filtro, turno, &error);
    // The error text is tested, not the list, because a table without rows is a good read and gets
    // its own message below.
    if (!error.isEmpty())
        return resultadoFallido(error);
    // A table nobody has picked from yet gives an empty set, so all its rows stay free.
    const QList<Renglon> libres = sinElegidos(renglones, c.elegidos->value(tabla));
    if (libres.isEmpty()) {
        return resultadoFallido(filtro.isEmpty() ? u"No queda nadie sin estación en %1"_s.arg(tabla)
                                      : u"No queda nadie del turno %1 sin estación"_s.arg(c.turno->nombre));
    }
    // The position depends on how many rows are free: the same seed can land on another row once
    // one has been taken.
    const Renglon &elegido = libres.at(posicionSorteada(c, libres.size()));
    apartar(c, tabla, elegido);
    return resultadoConValor(Valor(elegido));
}

ResultadoBloque evaluarTotal(ContextoBloque &c)
{
    const QString tabla = texto(c, u"tabla"_s);
    const QString columna = texto(c, u"columna"_s);
    const QString tiempo = texto(c, u"columnaTiempo"_s);
    const QString periodo = texto(c, u"periodo"_s);
    if (tabla.isEmpty() || columna.isEmpty() || tiempo.isEmpty() || periodo.isEmpty())
        return resultadoFallido(u"Elige la tabla, la columna, la columna de tiempo y el periodo"_s);
    // The period becomes a window using the shifts and the evaluation's own `ahora`, not the
    // clock. No window means that no shift applies.
    const std::optional<Ventana> ventana = resolverPeriodo(periodo, c.turnos, c.ahora);
    if (!ventana)
        return resultadoFallido(u"Fuera de turno"_s);
    QString error;
    const std::optional<double> total = c.fuente->suma(tabla, columna, tiempo, ventana->desde, ventana->hasta, &error);
    // This tests whether there is a total, not its value, so a sum of 0 is a good result.
    if (!total)
        return resultadoFallido(error.isEmpty() ? u"No se pudo sumar %1"_s.arg(columna) : error);
    return resultadoConValor(Valor(*total));
}

ParamBloque tabla()
{
    return {u"tabla"_s, u"Tabla"_s, u"tabla"_s, QString(), QVariant()};
}

DefBloque bloqueDatos(const QString &tipo, const QString &nombre, const PinBloque &salida)
{
    DefBloque def;
    def.tipo = tipo;
    def.nombre = nombre;
    def.categoria = u"Datos"_s;
    def.salidas = {salida};
    return def;
}

DefBloque elegirTabla()
{
    DefBloque def = bloqueDatos(u"elegir_tabla"_s, u"Elegir de tabla"_s, {u"valor"_s, u"Valor"_s, u"renglon:$tabla"_s, false});
    // The fourth entry of each parameter names the one it depends on: the column hangs on the
    // table, and the row on the column.
    def.params = {tabla(),
                  {u"columna"_s, u"Mostrar"_s, u"columna"_s, u"tabla"_s, QVariant()},
                  {u"llave"_s, u"Renglón"_s, u"renglon"_s, u"columna"_s, QVariant()}};
    def.evaluar = evaluarElegir;
    return def;
}

DefBloque aleatorioColumna()
{
    DefBloque def =
        bloqueDatos(u"aleatorio_columna"_s, u"Aleatorio de columna"_s, {u"valor"_s, u"Valor"_s, u"renglon:$tabla"_s, false});
    // Draws go before the fixed picks that are ready at the same time.
    def.prioridad = 1;
    def.params = {tabla(),
                  {u"columna"_s, u"Columna"_s, u"columna"_s, u"tabla"_s, QVariant()},
                  {u"filtroTurno"_s, u"Solo del turno actual"_s, u"columna_opcional"_s, u"tabla"_s, QVariant()}};
    def.evaluar = evaluarAleatorio;
    return def;
}

DefBloque totalColumna()
{
    DefBloque def = bloqueDatos(u"total_columna"_s, u"Total de columna"_s, {u"valor"_s, u"Total"_s, u"numero"_s, false});
    // Only the period has a default; the other three start empty and make evaluarTotal fail until
    // they are chosen.
    def.params = {tabla(),
                  {u"columna"_s, u"Columna"_s, u"columna_numerica"_s, u"tabla"_s, QVariant()},
                  {u"columnaTiempo"_s, u"Tiempo"_s, u"columna_tiempo"_s, u"tabla"_s, QVariant()},
                  {u"periodo"_s, u"Periodo"_s, u"periodo"_s, QString(), u"turno_actual"_s}};
    def.evaluar = evaluarTotal;
    return def;
}

} // namespace

void agregarBloquesDatosTabla(QList<DefBloque> &catalogo)
{
    catalogo.append(elegirTabla());
    catalogo.append(aleatorioColumna());
    catalogo.append(totalColumna());
}
