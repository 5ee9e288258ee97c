/*
 * Groups the rows of a connected table and reduces each group to one row. evaluarAgrupar checks
 * the chosen columns and functions, converts the columns to calculate on, splits the rows by
 * claveDeGrupo and passes each group's row indexes to reducirGrupo. salidasAgrupar builds its pins
 * from the same columnasPor and leerAgregados that the evaluation uses, so the pin names and the
 * column names of the result agree.
 */
#include "agrupar.h"

#include "piezasBloque.h"
#include "valores.h"

#include <QHash>
#include <QJsonValue>
#include <QMetaType>
#include <QPartialOrdering>
#include <QSet>

#include <cmath>
#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

// Between the pieces of a key: a control character no cell text is expected
// to hold, so "a" + "b c" and "a b" + "c" stay apart.
constexpr QChar kSeparador = QChar(0x1F);

// The prefix keeps kinds of cell apart: the text "5" gives "t5", the numbers 5 and 5.0 give "n5",
// and an empty cell gives "-", which the text "-" cannot produce because it becomes "t-".
QString piezaDeClave(const QVariant &celda)
{
    if (esVacio(celda))
        return u"-"_s;
    const int tipo = celda.typeId();
    if (tipo == QMetaType::QString)
        return u"t"_s + celda.toString();
    // Tested before the conversion to a number, where true would become 1 and fall into the group
    // of the number 1.
    if (tipo == QMetaType::Bool)
        return celda.toBool() ? u"b1"_s : u"b0"_s;
    bool ok = false;
    const double numero = celda.toDouble(&ok);
    // A cell with no numeric form carries its type id, so that two types printing the same text
    // keep separate keys.
    if (!ok)
        return u"o%1:%2"_s.arg(tipo).arg(celda.toString());
    // A whole number below 2^53 writes the same digits either way, and the
    // integer form is several times cheaper.
    if (std::abs(numero) < 9007199254740992.0 && numero == std::trunc(numero))
        return u"n"_s + QString::number(qint64(numero));
    // Seventeen significant digits tell any two different doubles apart: 0.1 + 0.2 and 0.3 do not
    // share a group.
    return u"n"_s + QString::number(numero, 'g', 17);
}

// The other functions return a cell of the column itself, so evaluarAgrupar keeps that column's
// kind for them.
bool tipoNumerico(const QString &funcion)
{
    return funcion == u"suma"_s || funcion == u"conteo"_s || funcion == u"promedio"_s;
}

// The row picked by minimo (signo -1) or maximo (signo 1); -1 when none takes part.
qsizetype elegirExtremo(const Tabla &tabla, int columna, const QList<double> &numeros,
                        const QList<qsizetype> &filas, int signo)
{
    const bool porNumero = columna >= 0 && columna < tabla.columnas.size()
        && tabla.columnas.at(columna).tipo == TipoColumna::numero;
    qsizetype elegida = -1;
    double numeroElegido = 0;
    QVariant celdaElegida;
    for (const qsizetype fila : filas) {
        if (porNumero) {
            const double n = numeros.value(fila, std::nan(""));
            if (std::isnan(n))
                continue;
            // The strict comparison keeps the earlier row on a tie: for maximo over 4, 7, 7 the
            // first 7 stays.
            if (elegida < 0 || (signo < 0 ? n < numeroElegido : n > numeroElegido)) {
                elegida = fila;
                numeroElegido = n;
            }
        } else {
            const QVariant celda = celdaOVacia(tabla.renglones.at(fila), columna);
            if (esVacio(celda))
                continue;
            if (elegida < 0) {
                elegida = fila;
                celdaElegida = celda;
                continue;
            }
            // Two cells that cannot be ordered compare as neither less nor greater, which leaves
            // the earlier choice in place.
            const QPartialOrdering orden = QVariant::compare(celda, celdaElegida);
            if ((signo < 0 && orden == QPartialOrdering::Less) || (signo > 0 && orden == QPartialOrdering::Greater)) {
                elegida = fila;
                celdaElegida = celda;
            }
        }
    }
    // The row is returned instead of the value, so that reducirGrupo can hand over the cell as the
    // table holds it.
    return elegida;
}

} // namespace

// evaluarAgrupar rejects a function that is not listed here, and reducirGrupo gives null for one
// it has no branch for; a new function needs both, and a label at the same position in
// textosAgrupar.
QStringList funcionesAgrupar()
{
    return {u"suma"_s, u"conteo"_s, u"promedio"_s, u"minimo"_s, u"maximo"_s, u"primero"_s, u"ultimo"_s};
}

QStringList textosAgrupar()
{
    return {u"Suma"_s, u"Conteo"_s, u"Promedio"_s, u"Mínimo"_s, u"Máximo"_s, u"Primero"_s, u"Último"_s};
}

// A missing parameter gives an empty list, which evaluarAgrupar takes as one group for the whole
// table.
QStringList columnasPor(const QJsonObject &params)
{
    const QJsonValue por = params.value(u"por"_s);
    const QJsonArray elementos = por.isString() ? QJsonArray{por} : por.toArray();
    QStringList columnas;
    for (const QJsonValue &e : elementos) {
        const QString nombre = e.toString();
        if (!nombre.isEmpty() && !columnas.contains(nombre))
            columnas.append(nombre);
    }
    return columnas;
}

QList<Agregado> leerAgregados(const QJsonObject &params, const QStringList &por)
{
    // The grouping columns share the result table with the calculations, so their names are taken
    // from the start. Grouping by "x" with two sums of "x" names the sums "x (suma)" and "x (suma)
    // 2".
    QSet<QString> enUso(por.cbegin(), por.cend());
    QList<Agregado> agregados;
    for (const QJsonValue &e : params.value(u"agregados"_s).toArray()) {
        const QJsonObject o = e.toObject();
        Agregado a;
        a.columna = o.value(u"columna"_s).toString();
        a.funcion = o.value(u"funcion"_s).toString();
        a.nombre = a.columna;
        if (enUso.contains(a.nombre)) {
            a.nombre = u"%1 (%2)"_s.arg(a.columna, a.funcion);
            for (int n = 2; enUso.contains(a.nombre); ++n)
                a.nombre = u"%1 (%2) %3"_s.arg(a.columna, a.funcion).arg(n);
        }
        enUso.insert(a.nombre);
        agregados.append(a);
    }
    return agregados;
}

QList<PinDef> salidasAgrupar(const QJsonObject &params, const QJsonArray &)
{
    const QStringList por = columnasPor(params);
    QList<PinDef> pines{pinTabla()};
    for (const QString &c : por)
        pines.append(pinColumna(c));
    for (const Agregado &a : leerAgregados(params, por)) {
        if (!a.columna.isEmpty())
            pines.append(pinColumna(a.nombre));
    }
    return pines;
}

// A row shorter than the index reads as a null cell. With no columns the key is empty for every
// row, so they all fall into one group.
QString claveDeGrupo(const QVariantList &renglon, const QList<int> &columnas)
{
    QString clave;
    for (qsizetype i = 0; i < columnas.size(); ++i) {
        if (i > 0)
            clave += kSeparador;
        clave += piezaDeClave(renglon.value(columnas.at(i)));
    }
    return clave;
}

// For a group without rows conteo gives 0 and the other functions give null.
QVariant reducirGrupo(const QString &funcion, const Tabla &tabla, int columna, const QList<double> &numeros,
                      const QList<qsizetype> &filas)
{
    // Counts rows, whatever the cell holds: three rows with one empty cell give 3.
    if (funcion == u"conteo"_s)
        return QVariant::fromValue(qint64(filas.size()));
    if (funcion == u"primero"_s) {
        for (const qsizetype fila : filas) {
            const QVariant celda = celdaOVacia(tabla.renglones.at(fila), columna);
            if (!esVacio(celda))
                return celda;
        }
        return {};
    }
    if (funcion == u"ultimo"_s) {
        for (auto fila = filas.crbegin(); fila != filas.crend(); ++fila) {
            const QVariant celda = celdaOVacia(tabla.renglones.at(*fila), columna);
            if (!esVacio(celda))
                return celda;
        }
        return {};
    }
    if (funcion == u"suma"_s || funcion == u"promedio"_s) {
        double suma = 0;
        qsizetype cuantos = 0;
        for (const qsizetype fila : filas) {
            const double n = numeros.value(fila, std::nan(""));
            if (!std::isnan(n)) {
                suma += n;
                ++cuantos;
            }
        }
        // Null keeps a sum of nothing distinct from a sum of 0 and avoids dividing by zero. Rows
        // without a number do not weigh on the average either: 4, NaN and 8 give 12 / 2 = 6.
        if (cuantos == 0)
            return {};
        return funcion == u"suma"_s ? suma : suma / double(cuantos);
    }
    if (funcion == u"minimo"_s || funcion == u"maximo"_s) {
        const qsizetype fila = elegirExtremo(tabla, columna, numeros, filas, funcion == u"minimo"_s ? -1 : 1);
        return fila < 0 ? QVariant() : celdaOVacia(tabla.renglones.at(fila), columna);
    }
    return {};
}

Resultado evaluarAgrupar(const Contexto &contexto)
{
    std::shared_ptr<Tabla> entrada;
    // The first table that is not null is taken; later ones on the same input are ignored.
    for (const Valor &v : contexto.entradas.value(u"tabla"_s)) {
        const auto *t = std::get_if<std::shared_ptr<Tabla>>(&v);
        if (t && *t) {
            entrada = *t;
            break;
        }
    }
    if (!entrada)
        return fallo(u"Falta conectar una tabla."_s);
    const Tabla &t = *entrada;

    const QStringList por = columnasPor(contexto.params);
    const QList<Agregado> agregados = leerAgregados(contexto.params, por);

    // The window and the state flags follow the input. The rows in `anteriores` are neither
    // grouped nor carried over.
    auto r = std::make_shared<Tabla>();
    r->nombre = contexto.nodoId;
    r->desde = t.desde;
    r->hasta = t.hasta;
    r->practica = t.practica;
    r->completa = t.completa;
    r->faltaElegir = t.faltaElegir;
    r->sinPareja = t.sinPareja;

    // Columns are added here in the order the cells are appended below: first the grouping
    // columns, then the calculations.
    QList<int> indicesPor;
    for (const QString &nombre : por) {
        const int i = t.columna(nombre);
        if (i < 0)
            return fallo(textoSinColumna(nombre));
        indicesPor.append(i);
        r->columnas.append(t.columnas.at(i));
    }

    const QStringList funciones = funcionesAgrupar();
    // Position k means the same calculation in agregados, indicesAgregados and numeros, so the
    // three must grow together.
    QList<int> indicesAgregados;
    QList<QList<double>> numeros;
    for (const Agregado &a : agregados) {
        if (a.columna.isEmpty())
            return fallo(u"Elige la columna de cada cálculo."_s);
        if (!funciones.contains(a.funcion))
            return fallo(u"Agrupar no sabe calcular \"%1\"."_s.arg(a.funcion));
        const int i = t.columna(a.columna);
        if (i < 0)
            return fallo(textoSinColumna(a.columna));
        indicesAgregados.append(i);
        numeros.append(numerosDeColumna(t, i));
        r->columnas.append(Columna{a.nombre, tipoNumerico(a.funcion) ? TipoColumna::numero : t.columnas.at(i).tipo});
    }

    // One pass: the groups in the order of their first row, each group's rows
    // in table order.
    QHash<QString, qsizetype> grupoDe;
    QList<QList<qsizetype>> grupos;
    for (qsizetype fila = 0; fila < t.renglones.size(); ++fila) {
        const QString clave = claveDeGrupo(t.renglones.at(fila), indicesPor);
        auto lugar = grupoDe.find(clave);
        if (lugar == grupoDe.end()) {
            // The size before the append is the index the new group is about to take. Keys A, B, A
            // give the groups {0, 2} and {1}.
            lugar = grupoDe.insert(clave, grupos.size());
            grupos.append(QList<qsizetype>());
        }
        grupos[*lugar].append(fila);
    }
    // A total over an empty table still yields one row, while grouping an empty table by a column
    // yields none.
    if (por.isEmpty() && grupos.isEmpty())
        grupos.append(QList<qsizetype>());

    r->renglones.reserve(grupos.size());
    for (const QList<qsizetype> &filas : grupos) {
        QVariantList renglon;
        renglon.reserve(indicesPor.size() + agregados.size());
        // The group's first row lends its cells; the others have the same key, though perhaps
        // another numeric type.
        for (const int i : indicesPor)
            renglon.append(filas.isEmpty() ? QVariant() : t.renglones.at(filas.first()).value(i));
        for (qsizetype k = 0; k < agregados.size(); ++k)
            renglon.append(reducirGrupo(agregados.at(k).funcion, t, indicesAgregados.at(k), numeros.at(k), filas));
        r->renglones.append(std::move(renglon));
    }
    return resultadoTabla(r);
}

} // namespace tablero
