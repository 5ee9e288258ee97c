#include "ordenHoja.h"

#include "CeldaPg.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMicrosDia = qint64(86400) * 1000000;
constexpr qint64 kDiaJulianoEpoca = 2440588;  // 1970-01-01

enum class Orden { Numero, Instante, Reloj, Hora, HoraConZona, Fecha, SiNo, Bytes, Texto };

// The server's ascending order, group by group. A text that reads as no value
// of the column gets a group of its own, ordered by its letters, so that the
// order stays one a sort can rely on. An empty cell, read or emptied by
// typing, is last in every column, as the server puts NULL.
enum Grupo { kMenosInfinito, kValor, kInfinito, kNaN, kIlegible, kNulo };

struct Clave
{
    int grupo = kNulo;
    DecimalExacto numero;
    // A double is compared as one with another double; its exact decimal is
    // worked out only where the column also holds decimal texts.
    std::optional<double> doble;
    qint64 dias = 0;
    qint64 micros = 0;
    qint64 zona = 0;
    QString texto;
    QByteArray bytes;
};

Orden ordenDe(const ColumnaHoja &c)
{
    const QString &tipo = c.tipoValor();
    const QString &base = c.tipoBaseValor();
    if (tipo == u"entero" || tipo == u"flotante")
        return Orden::Numero;
    if (tipo == u"fechahora")
        return base == u"timestamp" ? Orden::Reloj : Orden::Instante;
    if (tipo == u"hora")
        return base == u"timetz" ? Orden::HoraConZona : Orden::Hora;
    if (base == u"date")
        return Orden::Fecha;
    if (tipo == u"sino")
        return Orden::SiNo;
    if (tipo == u"imagen")
        return Orden::Bytes;
    return Orden::Texto;
}

Clave ilegible(const QVariant &v)
{
    Clave k;
    k.grupo = kIlegible;
    k.texto = v.toString();
    return k;
}

Clave deGrupo(int grupo)
{
    Clave k;
    k.grupo = grupo;
    return k;
}

Clave claveNumero(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        if (std::isnan(d))
            return deGrupo(kNaN);
        if (std::isinf(d))
            return deGrupo(d > 0 ? kInfinito : kMenosInfinito);
        Clave k;
        k.grupo = kValor;
        k.doble = d;
        return k;
    }
    // A numeric as the server wrote it or as typed, and every whole number,
    // by its decimal text: no digit is lost on the way.
    const QString texto = v.toString().trimmed();
    if (esTexto(v)) {
        if (texto.compare(u"NaN"_s, Qt::CaseInsensitive) == 0)
            return deGrupo(kNaN);
        if (texto.compare(u"Infinity"_s, Qt::CaseInsensitive) == 0
            || texto.compare(u"+Infinity"_s, Qt::CaseInsensitive) == 0)
            return deGrupo(kInfinito);
        if (texto.compare(u"-Infinity"_s, Qt::CaseInsensitive) == 0)
            return deGrupo(kMenosInfinito);
    }
    const std::optional<DecimalExacto> numero = decimalDeTexto(texto.toLatin1());
    if (!numero)
        return ilegible(v);
    Clave k;
    k.grupo = kValor;
    k.numero = *numero;
    return k;
}

void normalizar(Clave &k)
{
    k.dias += k.micros / kMicrosDia;
    k.micros %= kMicrosDia;
    if (k.micros < 0) {
        k.micros += kMicrosDia;
        --k.dias;
    }
}

// The server's text: infinities by name, the rest to the microsecond. A
// moment with its zone counts as the instant it names; a time with zone as
// the server compares it, by its UTC time and then by its zone.
Clave claveTextoTemporal(const QVariant &v, Orden orden)
{
    const QByteArray texto = v.toString().trimmed().toLatin1();
    if (texto == "infinity")
        return deGrupo(kInfinito);
    if (texto == "-infinity")
        return deGrupo(kMenosInfinito);
    const bool esHora = orden == Orden::Hora || orden == Orden::HoraConZona;
    const std::optional<LugarPg> lugar = esHora ? horaExactaPg(texto) : fechaPg(texto);
    if (!lugar)
        return ilegible(v);
    Clave k;
    k.grupo = kValor;
    k.dias = lugar->dias;
    k.micros = lugar->micros;
    const qint64 desfase = lugar->desfase.value_or(0);
    if (orden == Orden::HoraConZona) {
        k.micros -= desfase * 1000000;
        k.zona = -desfase;
    } else if (orden == Orden::Instante) {
        k.micros -= desfase * 1000000;
        normalizar(k);
    }
    return k;
}

Clave claveTemporal(const QVariant &v, Orden orden)
{
    if (esTexto(v))
        return claveTextoTemporal(v, orden);
    Clave k;
    k.grupo = kValor;
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime momento = v.toDateTime();
        if (!momento.isValid())
            return ilegible(v);
        if (orden == Orden::Instante) {
            k.micros = momento.toMSecsSinceEpoch() * 1000;
        } else {
            // A time without zone is its wall clock, whatever zone carries it.
            k.dias = momento.date().toJulianDay() - kDiaJulianoEpoca;
            k.micros = qint64(momento.time().msecsSinceStartOfDay()) * 1000;
        }
        normalizar(k);
        return k;
    }
    case QMetaType::QTime:
        if (!v.toTime().isValid())
            return ilegible(v);
        k.micros = qint64(v.toTime().msecsSinceStartOfDay()) * 1000;
        return k;
    case QMetaType::QDate:
        if (!v.toDate().isValid())
            return ilegible(v);
        k.dias = v.toDate().toJulianDay() - kDiaJulianoEpoca;
        return k;
    default:
        return ilegible(v);
    }
}

// A yes or no, its bytes or its text: false before true, bytes and texts by
// their codes, as the values compare among themselves.
Clave claveSimple(const QVariant &v, Orden orden)
{
    Clave k;
    k.grupo = kValor;
    if (orden == Orden::SiNo)
        k.dias = v.toBool() ? 1 : 0;
    else if (orden == Orden::Bytes)
        k.bytes = v.toByteArray();
    else
        k.texto = v.toString();
    return k;
}

Clave claveDe(const QVariant &v, Orden orden)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (orden) {
    case Orden::Numero:
        return claveNumero(v);
    case Orden::SiNo:
    case Orden::Bytes:
    case Orden::Texto:
        return claveSimple(v, orden);
    default:
        return claveTemporal(v, orden);
    }
}

int comparar(const Clave &a, const Clave &b, Orden orden)
{
    if (a.grupo != b.grupo)
        return a.grupo < b.grupo ? -1 : 1;
    if (a.grupo == kIlegible)
        return a.texto.compare(b.texto);
    if (a.grupo != kValor)
        return 0;
    if (orden == Orden::Texto)
        return a.texto.compare(b.texto);
    if (orden == Orden::Bytes)
        return a.bytes.compare(b.bytes);
    if (orden == Orden::Numero && a.doble && b.doble)
        return *a.doble < *b.doble ? -1 : (*b.doble < *a.doble ? 1 : 0);
    if (orden == Orden::Numero)
        return compararDecimales(a.numero, b.numero);
    const auto x = std::tie(a.dias, a.micros, a.zona);
    const auto y = std::tie(b.dias, b.micros, b.zona);
    return x < y ? -1 : (y < x ? 1 : 0);
}

}  // namespace

void ordenarPorColumna(QList<FilaHoja> &filas, const ColumnaHoja &columna, int indice)
{
    const Orden orden = ordenDe(columna);
    // Each cell is read once; the sort then compares what it stands for.
    std::vector<Clave> claves;
    claves.reserve(size_t(filas.size()));
    for (const FilaHoja &f : std::as_const(filas))
        claves.push_back(claveDe(f.valores.value(indice), orden));
    const bool mixta = std::any_of(claves.cbegin(), claves.cend(),
                                   [](const Clave &k) { return k.grupo == kValor && !k.doble; });
    for (Clave &k : claves) {
        if (mixta && k.doble)
            k.numero = decimalDeDoble(*k.doble);
    }
    std::vector<qsizetype> lugares(size_t(filas.size()));
    std::iota(lugares.begin(), lugares.end(), 0);
    std::stable_sort(lugares.begin(), lugares.end(), [&](qsizetype a, qsizetype b) {
        return comparar(claves[size_t(a)], claves[size_t(b)], orden) < 0;
    });
    QList<FilaHoja> ordenadas;
    ordenadas.reserve(filas.size());
    for (qsizetype i : lugares)
        ordenadas.append(std::move(filas[i]));
    filas = std::move(ordenadas);
}
