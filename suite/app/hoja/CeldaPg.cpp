/*
 * Reads the text PostgreSQL sends for a cell. valorPg turns it into the QVariant for its type,
 * while doblePg, instantePg and horaPg give plain numbers without one. momentoPg works in
 * milliseconds; fechaPg and horaExactaPg keep microseconds and accept more shapes. These date and
 * time readers stand on the same small digit and offset parsers, which return empty for a shape
 * they do not know, so that the caller can choose another reading. Decimals are split into sign,
 * digits and exponent to be compared without rounding.
 */
#include "CeldaPg.h"

#include <QDateTime>
#include <QLocale>

#include <libpq-fe.h>

#include <algorithm>
#include <array>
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
        // No end is checked here: the caller must have made sure that `cifras` characters can be
        // read. A digit string cannot give -1, so that result is free to mean failure.
        if (!esDigito(p[i]))
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
qint64 diasDesdeEpoca(int anio, int mes, int dia)
{
    // The year is counted from March, so January and February belong to the one before and the
    // leap day falls at its end.
    anio -= mes <= 2;
    // Division truncates towards zero, so negative years are shifted first to round down: year -1
    // gives -400 / 400 = era -1, and anioEra is 399.
    const qint64 era = (anio >= 0 ? anio : anio - 399) / 400;
    const int anioEra = int(anio - era * 400);
    const int diaAnio = (153 * (mes + (mes > 2 ? -3 : 9)) + 2) / 5 + dia - 1;
    const int diaEra = anioEra * 365 + anioEra / 4 - anioEra / 100 + diaAnio;
    // For 1970-01-01 the year becomes 1969, era 4 and anioEra 369; diaAnio is 306 and diaEra
    // 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + diaEra - 719468;
}

// `mes` indexes the table, so callers must check that it is 1 to 12 first. Years of zero or below
// work too, as the remainders are only compared with zero: year 0 is a leap year.
int diasDelMes(int anio, int mes)
{
    static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bisiesto = (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0;
    return mes == 2 && bisiesto ? 29 : dias[mes - 1];
}

// "HH:MM:SS[.ffffff]" at `p` up to `fin`: milliseconds since midnight, the
// fraction rounded to the millisecond from its first four digits as Qt does,
// but never up to the next second: a time shown or written must not name a
// second the value has not reached.
std::optional<qint64> leerHora(const char *p, const char *fin, const char **resto, bool *exacta)
{
    // The length comes first: it makes the fixed positions below readable.
    if (fin - p < 8 || p[2] != ':' || p[5] != ':')
        return std::nullopt;
    const int h = leerNumero(p, 2);
    const int m = leerNumero(p + 3, 2);
    const int s = leerNumero(p + 6, 2);
    if (h < 0 || m < 0 || s < 0 || h > 23 || m > 59 || s > 59)
        return std::nullopt;
    p += 8;
    int ms = 0;
    *exacta = true;
    if (p < fin && *p == '.') {
        ++p;
        int diezmilesimas = 0;
        int cifras = 0;
        for (; p < fin && esDigito(*p); ++p, ++cifras) {
            // Digits after the fourth do not alter the result; one that is not zero only marks it
            // as inexact.
            if (cifras < 4)
                diezmilesimas = diezmilesimas * 10 + (*p - '0');
            else if (*p != '0')
                *exacta = false;
        }
        if (cifras == 0)
            return std::nullopt;
        // Short fractions are padded to four digits: ".5" becomes 5000 and then 500 ms.
        for (int i = cifras; i < 4; ++i)
            diezmilesimas *= 10;
        if (diezmilesimas % 10 != 0)
            *exacta = false;
        // ".1235" gives 1240 / 10 = 124 ms, and ".9996" would give 1000 but stays at 999.
        ms = std::min((diezmilesimas + 5) / 10, 999);
    }
    *resto = p;
    return ((qint64(h) * 60 + m) * 60 + s) * 1000 + ms;
}

// "+HH", "+HH:MM" or "+HH:MM:SS" from `p` to `fin`, in seconds east of UTC.
std::optional<int> leerDesfase(const char *p, const char *fin)
{
    if (p >= fin || (*p != '+' && *p != '-'))
        return std::nullopt;
    const int signo = *p == '-' ? -1 : 1;
    ++p;
    // The length must match one of the three shapes exactly, so nothing may follow the offset.
    const qsizetype largo = fin - p;
    if (largo != 2 && largo != 5 && largo != 8)
        return std::nullopt;
    if ((largo >= 5 && p[2] != ':') || (largo == 8 && p[5] != ':'))
        return std::nullopt;
    const int hh = leerNumero(p, 2);
    const int mm = largo >= 5 ? leerNumero(p + 3, 2) : 0;
    const int ss = largo == 8 ? leerNumero(p + 6, 2) : 0;
    if (hh < 0 || mm < 0 || ss < 0)
        return std::nullopt;
    // The sign covers the minutes and seconds too: "-03:30" is -(10800 + 1800) = -12600.
    return signo * (hh * 3600 + mm * 60 + ss);
}

// "HH:MM:SS[.ffffff]" at `p`: microseconds since midnight, every digit the
// server keeps. 24:00:00 only where `conVeinticuatro` allows it.
std::optional<qint64> leerMicros(const char *p, const char *fin, const char **resto, bool conVeinticuatro)
{
    if (fin - p < 8 || p[2] != ':' || p[5] != ':')
        return std::nullopt;
    const int h = leerNumero(p, 2);
    const int m = leerNumero(p + 3, 2);
    const int s = leerNumero(p + 6, 2);
    if (h < 0 || m < 0 || s < 0 || h > (conVeinticuatro ? 24 : 23) || m > 59 || s > 59)
        return std::nullopt;
    p += 8;
    qint64 fraccion = 0;
    if (p < fin && *p == '.') {
        ++p;
        int cifras = 0;
        for (; p < fin && esDigito(*p); ++p, ++cifras) {
            // Digits beyond the sixth are passed over without rounding.
            if (cifras < 6)
                fraccion = fraccion * 10 + (*p - '0');
        }
        if (cifras == 0)
            return std::nullopt;
        // Padded to six digits, so ".25" becomes 250000 microseconds.
        for (int i = cifras; i < 6; ++i)
            fraccion *= 10;
    }
    const qint64 micros = ((qint64(h) * 60 + m) * 60 + s) * 1000000 + fraccion;
    // Hour 24 stands only for the exact end of the day; 24:00:01 is refused.
    if (h == 24 && micros != qint64(86400) * 1000000)
        return std::nullopt;
    *resto = p;
    return micros;
}

}  // namespace

// False does not mean that valorPg gives something other than a string: numeric, date and timetz
// are listed here and still come out of it as QString.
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
    case oidPg::kDate:
    case oidPg::kTime:
    case oidPg::kTimestamp:
    case oidPg::kTimestamptz:
    case oidPg::kTimetz:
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
    // An empty result does not mean a null cell alone: another type, a long number or an
    // unreadable text give it too.
    if (celda.nula || celda.largo > kLargoDoble)
        return std::nullopt;
    const char *fin = celda.texto + celda.largo;
    double d = 0;
    const auto [ptr, ec] = std::from_chars(celda.texto, fin, d);
    // The whole text must be consumed. A number out of range, such as 1e400, comes back with an
    // error and ends as empty.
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

std::optional<MomentoPg> momentoPg(QByteArrayView texto)
{
    const char *p = texto.data();
    const char *fin = p + texto.size();
    // At least 19 characters make the fixed positions readable. The dash at position 4 demands a
    // four-digit year, so longer years are refused here and left to fechaPg.
    if (texto.size() < 19 || p[4] != '-' || p[7] != '-' || p[10] != ' ')
        return std::nullopt;
    const int anio = leerNumero(p, 4);
    const int mes = leerNumero(p + 5, 2);
    const int dia = leerNumero(p + 8, 2);
    if (anio < 1 || mes < 1 || mes > 12 || dia < 1 || dia > diasDelMes(anio, mes))
        return std::nullopt;
    const char *resto = nullptr;
    MomentoPg m;
    const std::optional<qint64> hora = leerHora(p + 11, fin, &resto, &m.exacto);
    if (!hora)
        return std::nullopt;
    // The wall clock counted as if it were UTC; the offset is kept apart and not yet applied.
    m.reloj = diasDesdeEpoca(anio, mes, dia) * 86400000 + *hora;
    if (resto == fin)
        return m;
    // An era ("BC") or anything else after the time is not this shape.
    m.desfase = leerDesfase(resto, fin);
    if (!m.desfase)
        return std::nullopt;
    return m;
}

std::optional<qint64> instantePg(const CeldaPg &celda)
{
    if (celda.nula)
        return std::nullopt;
    const std::optional<MomentoPg> m = momentoPg(QByteArrayView(celda.texto, celda.largo));
    if (!m || !m->desfase)
        return std::nullopt;
    // "1970-01-02 01:00:00+02" has a clock of 90000000 ms and an offset of 7200 s, which gives
    // 82800000, or 23:00 UTC on the day before.
    return m->reloj - qint64(*m->desfase) * 1000;
}

std::optional<int> horaPg(QByteArrayView texto, bool *exacta)
{
    const char *fin = texto.data() + texto.size();
    const char *resto = nullptr;
    bool exacto = true;
    const std::optional<qint64> hora = leerHora(texto.data(), fin, &resto, &exacto);
    // Anything after the time, an offset included, makes it unreadable here, and so does 24:00:00,
    // which leerHora refuses.
    if (!hora || resto != fin)
        return std::nullopt;
    // Written only on success, and `exacta` may be null.
    if (exacta)
        *exacta = exacto;
    return int(*hora);
}

std::optional<int> horaPg(const CeldaPg &celda)
{
    if (celda.nula)
        return std::nullopt;
    return horaPg(QByteArrayView(celda.texto, celda.largo));
}

QString textoDoble(double numero, int cifras)
{
    // Infinities and NaN get the same spellings that doblePg reads, so the text can go back
    // through it.
    if (std::isnan(numero))
        return u"NaN"_s;
    if (std::isinf(numero))
        return numero > 0 ? u"Infinity"_s : u"-Infinity"_s;
    return QString::number(numero, 'g', cifras);
}

std::optional<double> dobleFinito(QStringView texto)
{
    bool ok = false;
    const double d = texto.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    // A number too small for a double reads as zero; only a zero is one.
    if (d == 0) {
        // A digit from 1 to 9 before the exponent shows that the text was not zero: "1e-400" is
        // refused, while "0e5" stops at the e and stays zero.
        for (const QChar c : texto) {
            if (c >= u'1' && c <= u'9')
                return std::nullopt;
            if (c == u'e' || c == u'E')
                break;
        }
    }
    return d;
}

QVariant valorPg(unsigned tipo, const CeldaPg &celda)
{
    // Wraps the cell's bytes without copying, so they must stay alive during the call. They must
    // also end in a zero byte, because atoi and PQunescapeBytea read up to it and not up to
    // `largo`.
    const QByteArray texto = QByteArray::fromRawData(celda.texto, celda.largo);
    switch (tipo) {
    case oidPg::kBool:
        // A null cell gives a null QVariant that still carries its column's type, here and in the
        // other branches.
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
        // As the driver's high-precision reading: the decimal text itself.
        return celda.nula ? QVariant(QMetaType::fromType<QString>()) : QVariant(QString::fromLatin1(texto));
    case oidPg::kFloat4:
    case oidPg::kFloat8: {
        if (celda.nula)
            return QVariant(QMetaType::fromType<double>());
        bool ok = false;
        double d = texto.toDouble(&ok);
        // What did not read as a number may be one of the special names, in any case; any other
        // text gives an invalid QVariant, not a null double.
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
        return celda.nula ? QVariant(QMetaType::fromType<QDate>())
                          : QVariant(QDate::fromString(QString::fromLatin1(texto), Qt::ISODate));
    case oidPg::kTime:
        if (celda.nula)
            return QVariant(QMetaType::fromType<QTime>());
        if (const std::optional<int> ms = horaPg(celda))
            return QTime::fromMSecsSinceStartOfDay(*ms);
        // A time that QTime cannot hold, such as 24:00:00, is passed on as its text instead of
        // being lost.
        return QString::fromLatin1(texto);
    case oidPg::kTimestamp:
    case oidPg::kTimestamptz: {
        if (celda.nula)
            return QVariant(QMetaType::fromType<QDateTime>());
        const std::optional<MomentoPg> m = momentoPg(texto);
        // Texts outside momentoPg's shape, such as "infinity" or a date with an era, stay as
        // strings.
        if (!m)
            return QString::fromLatin1(texto);
        // With an offset the value is an instant, given as a QDateTime in local time.
        if (m->desfase)
            return QDateTime::fromMSecsSinceEpoch(m->reloj - qint64(*m->desfase) * 1000);
        // A time without zone is a wall clock, read as the driver reads it.
        const QDateTime reloj = QDateTime::fromMSecsSinceEpoch(m->reloj, Qt::UTC);
        // Date and time are taken from the UTC reading and rebuilt as local time, so 10:00 stays
        // 10:00 whatever the zone.
        return QDateTime(reloj.date(), reloj.time());
    }
    case oidPg::kBytea: {
        if (celda.nula)
            return QVariant(QMetaType::fromType<QByteArray>());
        size_t largo = 0;
        unsigned char *datos = PQunescapeBytea(reinterpret_cast<const unsigned char *>(texto.constData()), &largo);
        // Copies the bytes, since libpq's buffer is freed on the next line.
        const QByteArray bytes(reinterpret_cast<const char *>(datos), qsizetype(largo));
        PQfreemem(datos);
        return bytes;
    }
    default:
        return celda.nula ? QVariant(QMetaType::fromType<QString>()) : QVariant(QString::fromUtf8(texto));
    }
}

bool esTexto(const QVariant &valor)
{
    // Goes by the type held, so a null string counts as text, and so does a numeric from valorPg.
    return valor.typeId() == QMetaType::QString || valor.typeId() == QMetaType::QByteArray;
}

std::optional<DecimalExacto> decimalDeTexto(QByteArrayView texto)
{
    const char *p = texto.data();
    const char *fin = p + texto.size();
    int signo = 1;
    if (p < fin && (*p == '-' || *p == '+'))
        signo = *p++ == '-' ? -1 : 1;
    DecimalExacto d;
    qint64 enteras = 0;  // digits before the point, from the first that is not zero
    qint64 ceros = 0;    // zeros after the point before the first digit that is not
    bool conCifras = false;
    bool punto = false;
    for (; p < fin; ++p) {
        if (*p == '.' && !punto) {
            punto = true;
            continue;
        }
        if (!esDigito(*p))
            break;
        conCifras = true;
        // Leading zeros are not stored; those after the point are counted, since they lower the
        // exponent.
        if (d.cifras.isEmpty() && *p == '0') {
            ceros += punto;
            continue;
        }
        d.cifras.append(*p);
        enteras += !punto;
    }
    // Text without a digit, such as "NaN", has no decimal value.
    if (!conCifras)
        return std::nullopt;
    qint64 potencia = 0;
    if (p < fin && (*p == 'e' || *p == 'E')) {
        ++p;
        const int signoPotencia = p < fin && *p == '-' ? -1 : 1;
        if (p < fin && (*p == '-' || *p == '+'))
            ++p;
        if (p == fin)
            return std::nullopt;
        // The cap stops the sum from overflowing on a very long exponent.
        for (; p < fin && esDigito(*p); ++p)
            potencia = std::min<qint64>(potencia * 10 + (*p - '0'), 1000000000);
        potencia *= signoPotencia;
    }
    if (p != fin)
        return std::nullopt;
    // Without trailing zeros 1.50 and 1.5 have the same digits, which compararDecimales relies on.
    while (d.cifras.endsWith('0'))
        d.cifras.chop(1);
    // Every spelling of zero, "-0.00" included, returns the same default value, without sign or
    // exponent.
    if (d.cifras.isEmpty())
        return DecimalExacto{};
    d.signo = signo;
    // The value reads as 0.cifras times ten to the exponent: "12.5" is 125 with exponent 2, and
    // "0.0045" is 45 with exponent -2.
    d.exponente = int(std::clamp<qint64>(enteras - ceros + potencia, -2000000000, 2000000000));
    return d;
}

DecimalExacto decimalDeDoble(double finito)
{
    // 767 significant digits hold any double whole; the rest are zeros.
    std::array<char, 800> texto;
    const auto [fin, error] =
        std::to_chars(texto.data(), texto.data() + texto.size(), finito, std::chars_format::scientific, 770);
    if (error != std::errc())
        return {};
    // The digits are those of the stored binary value, so 0.1 comes out slightly above the decimal
    // text "0.1". An argument that is not finite has no digits to read and would end as zero.
    return decimalDeTexto(QByteArrayView(texto.data(), fin - texto.data())).value_or(DecimalExacto{});
}

int compararDecimales(const DecimalExacto &a, const DecimalExacto &b)
{
    if (a.signo != b.signo)
        return a.signo < b.signo ? -1 : 1;
    if (a.signo == 0)
        return 0;
    int magnitud = 0;
    // The first digit is not zero, so the larger exponent is the larger magnitude.
    if (a.exponente != b.exponente)
        magnitud = a.exponente < b.exponente ? -1 : 1;
    else
        magnitud = std::clamp(a.cifras.compare(b.cifras), -1, 1);
    // Between equal exponents the digits compare as text: 125 comes before 13, as 0.125 does
    // before 0.13. The sign then turns the order for negatives: -2 against -3 has magnitude -1 and
    // gives 1.
    return a.signo * magnitud;
}

QString textoDobleExacto(double numero)
{
    const QString corto = textoDoble(numero, 15);
    // Must come before the comparison below, which NaN would fail even against itself.
    if (!std::isfinite(numero))
        return corto;
    bool ok = false;
    // Fifteen digits are kept if they read back as the same number. 0.1 stays "0.1", but 0.1 + 0.2
    // would become "0.3", a different double, and is written as 0.30000000000000004.
    if (corto.toDouble(&ok) == numero && ok)
        return corto;
    return QString::number(numero, 'g', QLocale::FloatingPointShortest);
}

std::optional<LugarPg> fechaPg(QByteArrayView texto)
{
    const char *p = texto.data();
    const char *fin = p + texto.size();
    // The era closes the text, after the time and its offset.
    const bool antesDeCristo = texto.endsWith(" BC");
    if (antesDeCristo)
        fin -= 3;
    const char *q = p;
    while (q < fin && esDigito(*q))
        ++q;
    // The year may have four to seven digits, and six characters must remain for "-MM-DD".
    if (q - p < 4 || q - p > 7 || fin - q < 6 || q[0] != '-' || q[3] != '-')
        return std::nullopt;
    int anio = 0;
    for (; p < q; ++p)
        anio = anio * 10 + (*p - '0');
    const int mes = leerNumero(q + 1, 2);
    const int dia = leerNumero(q + 4, 2);
    // The server counts no year 0: 1 BC is the year before 1 AD.
    const int astronomico = antesDeCristo ? 1 - anio : anio;
    if (anio < 1 || mes < 1 || mes > 12 || dia < 1 || dia > diasDelMes(astronomico, mes))
        return std::nullopt;
    p = q + 6;
    LugarPg lugar;
    lugar.dias = diasDesdeEpoca(astronomico, mes, dia);
    if (p == fin)
        return lugar;
    if (*p != ' ')
        return std::nullopt;
    const char *resto = nullptr;
    const std::optional<qint64> micros = leerMicros(p + 1, fin, &resto, false);
    if (!micros)
        return std::nullopt;
    lugar.micros = *micros;
    if (resto == fin)
        return lugar;
    // The offset is returned beside the clock and not subtracted from it, unlike in instantePg.
    lugar.desfase = leerDesfase(resto, fin);
    if (!lugar.desfase)
        return std::nullopt;
    return lugar;
}

std::optional<LugarPg> horaExactaPg(QByteArrayView texto)
{
    const char *fin = texto.data() + texto.size();
    const char *resto = nullptr;
    // A time of day, unlike the time in fechaPg, may be 24:00:00, which gives 86400000000
    // microseconds.
    const std::optional<qint64> micros = leerMicros(texto.data(), fin, &resto, true);
    if (!micros)
        return std::nullopt;
    LugarPg lugar;
    lugar.micros = *micros;
    if (resto == fin)
        return lugar;
    lugar.desfase = leerDesfase(resto, fin);
    if (!lugar.desfase)
        return std::nullopt;
    return lugar;
}
