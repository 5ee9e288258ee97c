#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <QVariant>

#include <optional>

// One value as libpq hands it over in text form, borrowed from its result:
// valid only until the next row is read.
struct CeldaPg
{
    const char *texto = nullptr;
    int largo = 0;
    bool nula = true;
};

// One row of an export as it comes off the wire: the type of each column (the
// server's type oid) and its cells.
struct FilaPg
{
    const unsigned *tipos = nullptr;
    const CeldaPg *celdas = nullptr;
    qsizetype n = 0;
};

// Type oids of the server whose text the export reads itself.
namespace oidPg {
inline constexpr unsigned kBool = 16;
inline constexpr unsigned kBytea = 17;
inline constexpr unsigned kInt8 = 20;
inline constexpr unsigned kInt2 = 21;
inline constexpr unsigned kInt4 = 23;
inline constexpr unsigned kFloat4 = 700;
inline constexpr unsigned kFloat8 = 701;
inline constexpr unsigned kDate = 1082;
inline constexpr unsigned kTime = 1083;
inline constexpr unsigned kTimestamp = 1114;
inline constexpr unsigned kTimestamptz = 1184;
inline constexpr unsigned kTimetz = 1266;
inline constexpr unsigned kNumeric = 1700;
}  // namespace oidPg

// The value of a cell that keeps what the server wrote: the type Qt's
// PostgreSQL driver would make of it (a numeric as its decimal text) where
// that type holds it, else the server's own text (infinity, BC, years past
// 9999, 24:00:00, a time with its zone). A fraction of a second never
// carries into the next second.
QVariant valorPg(unsigned tipo, const CeldaPg &celda);

// A type that the Qt driver reads as a string, whose text therefore stands
// as it came.
bool esTextoPg(unsigned tipo);

// The server's text of a whole number (int2, int4, int8) is already the text
// Qt would give; this only says whether it is one.
bool esEnteroPg(unsigned tipo);

// A float4, float8 or numeric as the double Qt makes of it (NaN and the
// infinities included); nothing when the text is not a number.
std::optional<double> doblePg(unsigned tipo, const CeldaPg &celda);

// A date and time as the server writes it (DateStyle ISO) with a year of 1
// to 9999 after Christ: its wall clock in milliseconds since 1970-01-01 read
// as UTC, the offset it names in seconds east of UTC (when it names one), and
// whether those milliseconds hold it whole. The fraction is rounded to the
// millisecond but never up to the next second.
struct MomentoPg
{
    qint64 reloj = 0;
    std::optional<int> desfase;
    bool exacto = true;
};
std::optional<MomentoPg> momentoPg(QByteArrayView texto);

// A timestamptz of that shape as milliseconds since the epoch; nothing for
// any other shape (infinity, BC, five-digit years).
std::optional<qint64> instantePg(const CeldaPg &celda);

// A time written "HH:MM:SS[.ffffff]" below 24:00, as milliseconds since
// midnight, the fraction as in momentoPg; nothing for any other shape.
// `exacta`, when given, tells whether the milliseconds hold it whole.
std::optional<int> horaPg(QByteArrayView texto, bool *exacta = nullptr);
std::optional<int> horaPg(const CeldaPg &celda);

// A decimal text as a double when a double holds its size: nothing for
// NaN, the infinities and numbers beyond a double's range either way.
std::optional<double> dobleFinito(QStringView texto);

// A double as the server writes it: NaN and the infinities by their
// PostgreSQL names, any other value to `cifras` significant digits.
QString textoDoble(double numero, int cifras);

// Whether a cell's value came as text (the server's own, or a person's)
// rather than as a value the driver made of it.
bool esTexto(const QVariant &valor);

// A decimal number held exactly: 0.`cifras` × 10^`exponente`, with no zero at
// either end of `cifras`; zero has no digits and sign 0. Every numeric text
// and every double has one, so two numbers a double cannot tell apart are
// still two here.
struct DecimalExacto
{
    int signo = 0;
    QByteArray cifras;
    int exponente = 0;
};

// A finite decimal text ("-12.30", "0.5", "1e-5"); nothing for NaN, the
// infinities and anything else.
std::optional<DecimalExacto> decimalDeTexto(QByteArrayView texto);
// A finite double exactly, every one of its binary digits in decimal.
DecimalExacto decimalDeDoble(double finito);
// Less than, equal to or greater than zero as `a` is below, at or above `b`.
int compararDecimales(const DecimalExacto &a, const DecimalExacto &b);

// A double's text for a file that must give the same double back: 15
// significant digits where they read back as it, else the shortest text that
// does (17 digits at most). NaN and the infinities by the server's names.
QString textoDobleExacto(double numero);

// A date, a time or a date and time as the server writes it (DateStyle ISO:
// "2026-03-02 09:00:00.123456+00", "0044-03-15 BC", "12345-01-01", "24:00:00",
// "10:00:00+05:30"), down to the microsecond: the days since 1970-01-01 and
// the microseconds of that day on its own clock, the offset it names in
// seconds east of UTC. Nothing for any other text (infinity among them).
struct LugarPg
{
    qint64 dias = 0;
    qint64 micros = 0;
    std::optional<int> desfase;
};
std::optional<LugarPg> fechaPg(QByteArrayView texto);
std::optional<LugarPg> horaExactaPg(QByteArrayView texto);
