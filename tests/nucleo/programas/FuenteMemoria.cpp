/*
 * Answers the `FuenteDatos` queries from tables and shifts that a test puts in the public fields.
 * Queries log themselves in `pedidos` before anything can fail; those on tables then go through
 * `buscar` and scan the rows in stored order. A failed check fills `error` and gives an empty
 * result, and `errorTurnos` forces the same for the shifts.
 */
#include "FuenteMemoria.h"

using namespace Qt::StringLiterals;

namespace {

void fallar(QString *error, const QString &texto)
{
    if (error)
        *error = texto;
}

Renglon renglon(const QString &tabla, const FuenteMemoria::Tabla &t, const QVariantMap &fila, const QString &columna)
{
    const QVariant valor = fila.value(columna);
    return {tabla, fila.value(t.llave), valor, valor.toString()};
}

}  // namespace

// Columns are checked against the first row alone, so the rows of a table should share the same
// keys, and an empty table accepts any column. The returned pointer goes into `tablas` and holds
// until that hash is changed.
const FuenteMemoria::Tabla *FuenteMemoria::buscar(const QString &tabla, const QStringList &columnas,
                                                  QString *error) const
{
    const auto t = tablas.constFind(tabla);
    if (t == tablas.cend()) {
        fallar(error, u"No existe la tabla %1"_s.arg(tabla));
        return nullptr;
    }
    for (const QString &c : columnas) {
        if (!t->filas.isEmpty() && !t->filas.first().contains(c)) {
            fallar(error, u"No existe la columna %1 en %2"_s.arg(c, tabla));
            return nullptr;
        }
    }
    return &*t;
}

QList<Turno> FuenteMemoria::turnos(QString *error)
{
    pedidos.append(u"turnos"_s);
    if (!errorTurnos.isEmpty()) {
        fallar(error, errorTurnos);
        return {};
    }
    return listaTurnos;
}

QList<Renglon> FuenteMemoria::filas(const QString &tabla, const QString &columna, const QString &columnaFiltro,
                                    const QVariant &valorFiltro, QString *error)
{
    pedidos.append(u"filas %1 %2 %3=%4"_s.arg(tabla, columna, columnaFiltro, valorFiltro.toString()));
    QStringList columnas{columna};
    if (!columnaFiltro.isEmpty())
        columnas.append(columnaFiltro);
    const Tabla *t = buscar(tabla, columnas, error);
    if (!t)
        return {};
    QList<Renglon> lista;
    for (const QVariantMap &f : t->filas) {
        // Values are compared as text, so a filter of "1" matches a numeric 1.
        if (columnaFiltro.isEmpty() || f.value(columnaFiltro).toString() == valorFiltro.toString())
            lista.append(renglon(tabla, *t, f, columna));
    }
    return lista;
}

// A key that is not found gives `nullopt` with `error` untouched, while a missing table or column
// also sets `error`; callers need that difference to tell a deleted row from a failure. An empty
// `columna` shows the key itself.
std::optional<Renglon> FuenteMemoria::fila(const QString &tabla, const QString &columna, const QVariant &clave,
                                           QString *error)
{
    pedidos.append(u"fila %1 %2 %3"_s.arg(tabla, columna, clave.toString()));
    const Tabla *t = buscar(tabla, columna.isEmpty() ? QStringList() : QStringList{columna}, error);
    if (!t)
        return std::nullopt;
    for (const QVariantMap &f : t->filas) {
        if (f.value(t->llave).toString() == clave.toString())
            return renglon(tabla, *t, f, columna.isEmpty() ? t->llave : columna);
    }
    return std::nullopt;
}

std::optional<double> FuenteMemoria::suma(const QString &tabla, const QString &columna, const QString &columnaTiempo,
                                          const QDateTime &desde, const QDateTime &hasta, QString *error)
{
    pedidos.append(u"suma %1 %2 %3 %4 %5"_s.arg(tabla, columna, columnaTiempo, desde.toString(Qt::ISODate),
                                                hasta.toString(Qt::ISODate)));
    const Tabla *t = buscar(tabla, {columna, columnaTiempo}, error);
    if (!t)
        return std::nullopt;
    double total = 0;
    for (const QVariantMap &f : t->filas) {
        const QDateTime cuando = f.value(columnaTiempo).toDateTime();
        // The window includes `desde` and excludes `hasta`, so adjacent windows never count a row
        // twice. With no row inside, the sum is 0 and not `nullopt`.
        if (cuando >= desde && cuando < hasta)
            total += f.value(columna).toDouble();
    }
    return total;
}
