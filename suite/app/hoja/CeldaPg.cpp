#include "CeldaPg.h"

#include <QDateTime>

#include <libpq-fe.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Type oids the Qt driver turns into something other than a string.
constexpr unsigned kRegproc = 24;
constexpr unsigned kXid = 28;
constexpr unsigned kCid = 29;
constexpr unsigned kAbstime = 702;
constexpr unsigned kReltime = 703;
constexpr unsigned kDate = 1082;
constexpr unsigned kTimestamp = 1114;
constexpr unsigned kTimetz = 1266;

// Longer numbers than this take the driver's own conversion: both round
// correctly, but only the driver's cuts very long digit strings as it does.
constexpr int kLargoDoble = 40;

bool esDigito(char c)
{
    return c >= '0' && c <= '9';
}

// `cifras` digits at `p`, or -1.
int leerNumero(const char *p, int cifras)
{
    int v = 0;
    for (int i = 0; i < cifras; ++i) {
        if (!esDigito(p[i]))
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
qint64 diasDesdeEpoca(int anio, int mes, int dia)
{
    anio -= mes <= 2;
    const qint64 era = (anio >= 0 ? anio : anio - 399) / 400;
    const int anioEra = int(anio - era * 400);
    const int diaAnio = (153 * (mes + (mes > 2 ? -3 : 9)) + 2) / 5 + dia - 1;
    const int diaEra = anioEra * 365 + anioEra / 4 - anioEra / 100 + diaAnio;
    return era * 146097 + diaEra - 719468;
}

int diasDelMes(int anio, int mes)
{
    static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bisiesto = (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0;
    return mes == 2 && bisiesto ? 29 : dias[mes - 1];
}

// "HH:MM:SS[.ffffff]" at `p` up to `fin`: milliseconds since midnight, the
// fraction rounded to the millisecond from its first four digits as Qt does.
// A fraction that rounds up to a whole second is left to Qt, which carries it
// in a date-time and not in a time.
std::optional<qint64> leerHora(const char *p, const char *fin, const char **resto)
{
    if (fin - p < 8 || p[2] != ':' || p[5] != ':')
        return std::nullopt;
    const int h = leerNumero(p, 2);
    const int m = leerNumero(p + 3, 2);
    const int s = leerNumero(p + 6, 2);
    if (h < 0 || m < 0 || s < 0 || h > 23 || m > 59 || s > 59)
        return std::nullopt;
    p += 8;
    int ms = 0;
    if (p < fin && *p == '.') {
        ++p;
        int diezmilesimas = 0;
        int cifras = 0;
        for (; p < fin && esDigito(*p); ++p, ++cifras) {
            if (cifras < 4)
                diezmilesimas = diezmilesimas * 10 + (*p - '0');
        }
        if (cifras == 0)
            return std::nullopt;
        for (int i = cifras; i < 4; ++i)
            diezmilesimas *= 10;
        ms = (diezmilesimas + 5) / 10;
        if (ms == 1000)
            return std::nullopt;
    }
    *resto = p;
    return ((qint64(h) * 60 + m) * 60 + s) * 1000 + ms;
}

}  // namespace

bool esTextoPg(unsigned tipo)
{
    switch (tipo) {
    case oidPg::kBool:
    case oidPg::kBytea:
    case oidPg::kInt8:
    case oidPg::kInt2:
    case oidPg::kInt4:
    case kRegproc:
    case kXid:
    case kCid:
    case oidPg::kFloat4:
    case oidPg::kFloat8:
    case kAbstime:
    case kReltime:
    case kDate:
    case oidPg::kTime:
    case kTimestamp:
    case oidPg::kTimestamptz:
    case kTimetz:
    case oidPg::kNumeric:
        return false;
    default:
        return true;
    }
}

bool esEnteroPg(unsigned tipo)
{
    return tipo == oidPg::kInt2 || tipo == oidPg::kInt4 || tipo == oidPg::kInt8;
}

std::optional<double> doblePg(unsigned tipo, const CeldaPg &celda)
{
    if (tipo != oidPg::kFloat4 && tipo != oidPg::kFloat8 && tipo != oidPg::kNumeric)
        return std::nullopt;
    if (celda.nula || celda.largo > kLargoDoble)
        return std::nullopt;
    const char *fin = celda.texto + celda.largo;
    double d = 0;
    const auto [ptr, ec] = std::from_chars(celda.texto, fin, d);
    if (ec == std::errc() && ptr == fin && std::isfinite(d))
        return d;
    // The server's own names; from_chars would take "Infinity" only in part.
    const QByteArrayView texto(celda.texto, celda.largo);
    if (texto == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (texto == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (texto == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

std::optional<qint64> instantePg(const CeldaPg &celda)
{
    if (celda.nula)
        return std::nullopt;
    const char *p = celda.texto;
    const char *fin = p + celda.largo;
    if (celda.largo < 22 || p[4] != '-' || p[7] != '-' || p[10] != ' ')
        return std::nullopt;
    const int anio = leerNumero(p, 4);
    const int mes = leerNumero(p + 5, 2);
    const int dia = leerNumero(p + 8, 2);
    if (anio < 1000 || mes < 1 || mes > 12 || dia < 1 || dia > diasDelMes(anio, mes))
        return std::nullopt;
    const char *resto = nullptr;
    const std::optional<qint64> hora = leerHora(p + 11, fin, &resto);
    if (!hora || resto >= fin || (*resto != '+' && *resto != '-'))
        return std::nullopt;
    const int signo = *resto == '-' ? -1 : 1;
    p = resto + 1;
    // "+HH" or "+HH:MM"; "+HH:MM:SS" (old local mean times) goes the slow road.
    const qsizetype largo = fin - p;
    if (largo != 2 && largo != 5)
        return std::nullopt;
    const int hh = leerNumero(p, 2);
    const int mm = largo == 5 && p[2] == ':' ? leerNumero(p + 3, 2) : 0;
    if (hh < 0 || mm < 0)
        return std::nullopt;
    const int desfase = signo * (hh * 3600 + mm * 60);
    return diasDesdeEpoca(anio, mes, dia) * 86400000 + *hora - qint64(desfase) * 1000;
}

std::optional<int> horaPg(const CeldaPg &celda)
{
    if (celda.nula)
        return std::nullopt;
    const char *fin = celda.texto + celda.largo;
    const char *resto = nullptr;
    const std::optional<qint64> hora = leerHora(celda.texto, fin, &resto);
    if (!hora || resto != fin)
        return std::nullopt;
    return int(*hora);
}

QVariant valorComoQt(unsigned tipo, const CeldaPg &celda)
{
    const QByteArray texto = QByteArray::fromRawData(celda.texto, celda.largo);
    switch (tipo) {
    case oidPg::kBool:
        return celda.nula ? QVariant(QMetaType::fromType<bool>()) : QVariant(celda.largo > 0 && celda.texto[0] == 't');
    case oidPg::kInt8:
        if (celda.nula)
            return QVariant(QMetaType::fromType<qlonglong>());
        return texto.startsWith('-') ? QVariant(texto.toLongLong()) : QVariant(qlonglong(texto.toULongLong()));
    case oidPg::kInt2:
    case oidPg::kInt4:
    case kRegproc:
    case kXid:
    case kCid:
        return celda.nula ? QVariant(QMetaType::fromType<int>()) : QVariant(std::atoi(texto.constData()));
    case oidPg::kNumeric:
    case oidPg::kFloat4:
    case oidPg::kFloat8: {
        if (celda.nula)
            return QVariant(QMetaType::fromType<double>());
        bool ok = false;
        double d = texto.toDouble(&ok);
        if (!ok) {
            if (texto.compare("NaN", Qt::CaseInsensitive) == 0)
                d = std::numeric_limits<double>::quiet_NaN();
            else if (texto.compare("Infinity", Qt::CaseInsensitive) == 0)
                d = std::numeric_limits<double>::infinity();
            else if (texto.compare("-Infinity", Qt::CaseInsensitive) == 0)
                d = -std::numeric_limits<double>::infinity();
            else
                return {};
        }
        return d;
    }
    case kAbstime:
    case kReltime:
    case kDate:
        return celda.nula ? QVariant(QMetaType::fromType<QDate>())
                          : QVariant(QDate::fromString(QString::fromLatin1(texto), Qt::ISODate));
    case oidPg::kTime:
    case kTimetz:
        return celda.nula ? QVariant(QMetaType::fromType<QTime>())
                          : QVariant(QTime::fromString(QString::fromLatin1(texto), Qt::ISODate));
    case kTimestamp:
    case oidPg::kTimestamptz:
        return celda.nula ? QVariant(QMetaType::fromType<QDateTime>())
                          : QVariant(QDateTime::fromString(QString::fromLatin1(texto), Qt::ISODate).toLocalTime());
    case oidPg::kBytea: {
        if (celda.nula)
            return QVariant(QMetaType::fromType<QByteArray>());
        size_t largo = 0;
        unsigned char *datos = PQunescapeBytea(reinterpret_cast<const unsigned char *>(texto.constData()), &largo);
        const QByteArray bytes(reinterpret_cast<const char *>(datos), qsizetype(largo));
        PQfreemem(datos);
        return bytes;
    }
    default:
        return celda.nula ? QVariant(QMetaType::fromType<QString>()) : QVariant(QString::fromUtf8(texto));
    }
}
