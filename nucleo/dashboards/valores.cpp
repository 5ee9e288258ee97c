/*
 * Reads the loosely typed values that blocks exchange (table cells, stored JSON parameters and pin
 * inputs) and turns them into numbers, keys, intervals and texts. A single value that is not a
 * number becomes an empty optional; inside a column it becomes NaN, so that each number keeps the
 * position of its row. reducir works on the column numerosDeColumna extracts, and sumarIncrementos
 * on the steps of incrementosDeContador; both pass over the NaN gaps. Nothing here changes its
 * arguments or keeps state beyond constant tables.
 */
#include "valores.h"

#include <QHash>
#include <QLocale>
#include <QMetaType>

#include <cmath>
#include <limits>
#include <variant>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

// Stands for "no number here" in a list of doubles. It equals nothing, itself included, so it has
// to be looked for with std::isnan.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// An invalid time is earlier than every valid one; two invalid ones are not
// ordered.
bool antes(const QDateTime &a, const QDateTime &b)
{
    if (!b.isValid())
        return false;
    if (!a.isValid())
        return true;
    return a < b;
}

} // namespace

// 0, false and a text of blanks are not empty.
bool esVacio(const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull())
        return true;
    return valor.typeId() == QMetaType::QString && valor.toString().isEmpty();
}

// The reference points into `renglon` or to the shared empty cell, so it must not outlive the row.
const QVariant &celdaOVacia(const QVariantList &renglon, int columna)
{
    static const QVariant vacia;
    if (columna < 0 || columna >= renglon.size())
        return vacia;
    return renglon.at(columna);
}

// A valid QVariant that holds nullptr, unlike a default-built one, which is invalid.
QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

QVariant numeroONulo(std::optional<double> n)
{
    return n ? QVariant(*n) : nulo();
}

std::optional<double> numeroDe(const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull())
        return std::nullopt;
    switch (valor.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
        return std::nullopt;
    default:
        break;
    }
    bool ok = false;
    const double d = valor.toDouble(&ok);
    if (!ok || std::isnan(d))
        return std::nullopt;
    return d;
}

// The default covers only an absent parameter. One that is present but unreadable, such as "abc"
// or a JSON null, gives no number, so the caller can tell the two apart.
std::optional<double> numeroParam(const QJsonObject &params, const QString &id, double porDefecto)
{
    const QJsonValue v = params.value(id);
    if (v.isUndefined())
        return porDefecto;
    return numeroDeJson(v);
}

std::optional<double> numeroDeJson(const QJsonValue &valor)
{
    if (valor.isDouble())
        return valor.toDouble();
    if (!valor.isString())
        return std::nullopt;
    // A stored document keeps the meaning it was saved with: its texts are
    // read in the C locale ("1.500" is 1.5, "1e3" a thousand, "2,5" none),
    // whatever rule the fields that typed them follow now.
    bool ok = false;
    const double d = valor.toString().trimmed().toDouble(&ok);
    if (!ok || std::isnan(d))
        return std::nullopt;
    return d;
}

// Empty values give "", and the rest start with "n" or "t", so none of them shares the key of an
// empty one. A text that converts is keyed as a number: "3.0" and 3 both give "n3". Booleans are
// kept out of the conversion, or true would meet 1.
QString claveDeValor(const QVariant &valor)
{
    if (esVacio(valor))
        return QString();
    if (valor.typeId() != QMetaType::Bool) {
        bool ok = false;
        const double d = valor.toDouble(&ok);
        // 17 digits tell every two doubles apart, while 3 and 3.0 still share
        // a key.
        if (ok && !std::isnan(d))
            return u'n' + QString::number(d, 'g', 17);
    }
    return u't' + valor.toString();
}

// These words are what the parameter stores and what reducir compares, so renaming one leaves
// saved documents with an unknown mode.
QStringList modosReducir()
{
    return {u"ultimo"_s, u"suma"_s, u"promedio"_s, u"conteo"_s};
}

// Must keep the order of modosReducir, since paramReducir hands over both lists side by side.
QStringList textosReducir()
{
    return {u"Último valor"_s, u"Suma"_s, u"Promedio"_s, u"Conteo"_s};
}

// For a column with the cells 4, empty, "x" and 6, "ultimo" gives 6, "suma" 10, "promedio" 5 and
// "conteo" 3, because counting takes any cell that is not empty. With no rows, "conteo" gives 0
// and the other modes no number.
std::optional<double> reducir(const Valor *valor, const QString &modo)
{
    if (!valor)
        return std::nullopt;
    // A single value ignores the mode, even "conteo".
    if (const auto *v = std::get_if<QVariant>(valor))
        return numeroDe(*v);
    const auto *c = std::get_if<ColumnaDeTabla>(valor);
    if (!c || !c->tabla || c->indice < 0 || c->indice >= c->tabla->columnas.size())
        return std::nullopt;
    const Tabla &t = *c->tabla;
    if (modo == u"conteo") {
        int cuantos = 0;
        for (const QVariantList &renglon : t.renglones) {
            if (c->indice < renglon.size() && !esVacio(renglon.at(c->indice)))
                ++cuantos;
        }
        return double(cuantos);
    }
    const QList<double> numeros = numerosDeColumna(t, c->indice);
    if (modo == u"ultimo") {
        for (qsizetype i = numeros.size() - 1; i >= 0; --i) {
            if (!std::isnan(numeros.at(i)))
                return numeros.at(i);
        }
        return std::nullopt;
    }
    if (modo != u"suma" && modo != u"promedio")
        return std::nullopt;
    double suma = 0;
    int cuantos = 0;
    for (double n : numeros) {
        if (std::isnan(n))
            continue;
        suma += n;
        ++cuantos;
    }
    // No numbers means no result: a sum of 0 would look like a real total, and the average would
    // divide by zero.
    if (cuantos == 0)
        return std::nullopt;
    return modo == u"suma" ? suma : suma / cuantos;
}

QList<double> numerosDeColumna(const Tabla &tabla, int columna)
{
    // Starting with NaN in every place lets the loop simply skip short rows, empty cells, texts
    // and booleans.
    QList<double> numeros(tabla.renglones.size(), kNan);
    if (columna < 0)
        return numeros;
    for (qsizetype i = 0; i < tabla.renglones.size(); ++i) {
        const QVariantList &renglon = tabla.renglones.at(i);
        if (columna >= renglon.size())
            continue;
        const QVariant &celda = renglon.at(columna);
        if (!celda.isValid() || celda.isNull())
            continue;
        // The usual database kinds first: the general conversion costs more
        // than the rest of the loop on a table of 100000 rows.
        switch (celda.typeId()) {
        case QMetaType::QString:
        case QMetaType::Bool:
            continue;
        case QMetaType::Double:
            numeros[i] = celda.toDouble();
            continue;
        case QMetaType::LongLong:
            numeros[i] = double(celda.toLongLong());
            continue;
        case QMetaType::Int:
            numeros[i] = celda.toInt();
            continue;
        default:
            break;
        }
        bool ok = false;
        const double d = celda.toDouble(&ok);
        if (ok)
            numeros[i] = d;
    }
    return numeros;
}

// One entry per reading, with the change and whether the counter restarted. After a previous
// reading of 4, the readings 5, 8, NaN, 3 give 1, 3, 0 and 3, the last marked as a restart.
QList<Incremento> incrementosDeContador(const QList<double> &lecturas, std::optional<double> anterior)
{
    QList<Incremento> incrementos;
    incrementos.reserve(lecturas.size());
    // Without a previous reading the count starts from 0, so the first reading enters whole.
    double referencia = anterior && !std::isnan(*anterior) ? *anterior : 0.0;
    for (double h : lecturas) {
        // `referencia` is left as it was: the next reading is measured from the last known one,
        // and what was made during the gap is not lost.
        if (std::isnan(h)) {
            incrementos.append({0, false});
            continue;
        }
        // Lower than before: the counter started again, and all it shows was
        // made since.
        if (h < referencia)
            incrementos.append({h, true});
        else
            incrementos.append({h - referencia, false});
        referencia = h;
    }
    return incrementos;
}

double sumarIncrementos(const QList<double> &lecturas, std::optional<double> anterior)
{
    double suma = 0;
    for (const Incremento &i : incrementosDeContador(lecturas, anterior))
        suma += i.cambio;
    return suma;
}

// Each reading holds until the next one, and the last until `hasta`, all cut to the window. With
// readings at 8:00 and 9:00, a window from 8:30 to 10:00 and a previous start at 7:00, the
// previous stretch falls away, row 0 covers 8:30 to 9:00 and row 1 covers 9:00 to 10:00. `horas`
// is expected in ascending order.
QList<IntervaloRenglon> intervalosDeRenglones(const QList<QDateTime> &horas, const QDateTime &desde,
                                              const QDateTime &hasta, std::optional<QDateTime> inicioPrevio)
{
    QList<IntervaloRenglon> intervalos;
    intervalos.reserve(horas.size() + 1);
    auto agregar = [&](int renglon, QDateTime inicio, QDateTime fin) {
        if (desde.isValid() && antes(inicio, desde))
            inicio = desde;
        if (hasta.isValid() && antes(hasta, fin))
            fin = hasta;
        // Stretches that end up empty or reversed are dropped, so the result may be shorter than
        // `horas`; the row position kept in each one leads back to its reading.
        if (antes(inicio, fin))
            intervalos.append({renglon, inicio, fin});
    };
    // Position -1 marks the stretch before the first row, owed to a reading that is not in
    // `horas`.
    if (inicioPrevio && inicioPrevio->isValid())
        agregar(-1, *inicioPrevio, horas.isEmpty() ? hasta : horas.first());
    // With an invalid `hasta` the last reading has no end, and `antes` drops it.
    for (qsizetype i = 0; i < horas.size(); ++i)
        agregar(int(i), horas.at(i), i + 1 < horas.size() ? horas.at(i + 1) : hasta);
    return intervalos;
}

// The first table that is not null among the pin's values; the caller shares it with the context
// and gets no copy.
std::shared_ptr<Tabla> tablaDeEntrada(const Contexto &contexto, const QString &pin)
{
    const auto lugar = contexto.entradas.constFind(pin);
    if (lugar == contexto.entradas.cend())
        return nullptr;
    for (const Valor &v : *lugar) {
        if (const auto *t = std::get_if<std::shared_ptr<Tabla>>(&v); t && *t)
            return *t;
    }
    return nullptr;
}

QStringList listaDeTextos(const QJsonValue &valor)
{
    // A lone text is read as a list of one. Entries that are not texts come out empty and are
    // dropped below: ["a", "", 3, "a", "b"] gives "a", "b".
    const QJsonArray elementos = valor.isString() ? QJsonArray{valor} : valor.toArray();
    QStringList textos;
    for (const QJsonValue &e : elementos) {
        const QString texto = e.toString();
        if (!texto.isEmpty() && !textos.contains(texto))
            textos.append(texto);
    }
    return textos;
}

QStringList formatosNumero()
{
    return {u"numero"_s, u"porcentaje"_s, u"moneda"_s};
}

QString textoFormato(const QString &formato)
{
    static const QHash<QString, QString> textos{
        {u"numero"_s, u"Número"_s},
        {u"porcentaje"_s, u"Porcentaje"_s},
        {u"moneda"_s, u"Moneda"_s},
    };
    // An unknown format is shown by its own id.
    return textos.value(formato, formato);
}

// 1234.5 with one decimal gives "1,234.5" as "moneda", "1234.5 %" as "porcentaje" and "1234.5" for
// any other format. The percentage is not multiplied by 100, and no currency sign is added.
QString formatearNumero(double numero, const QString &formato, int decimales)
{
    if (formato == u"moneda") {
        // English groups thousands with "," and keeps "." as the point.
        static const QLocale ingles(QLocale::English, QLocale::AnyScript, QLocale::AnyTerritory);
        return ingles.toString(numero, 'f', decimales);
    }
    const QString texto = QLocale::c().toString(numero, 'f', decimales);
    if (formato == u"porcentaje")
        return texto + u" %"_s;
    return texto;
}

} // namespace tablero
