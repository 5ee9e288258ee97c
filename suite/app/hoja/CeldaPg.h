#pragma once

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
inline constexpr unsigned kTime = 1083;
inline constexpr unsigned kTimestamptz = 1184;
inline constexpr unsigned kNumeric = 1700;
}  // namespace oidPg

// The value Qt's PostgreSQL driver would have made of the cell: the slow road,
// for the values the fast readers below leave alone, so that an export writes
// the same file whichever road a value took.
QVariant valorComoQt(unsigned tipo, const CeldaPg &celda);

// A type that the Qt driver reads as a string, whose text therefore stands
// as it came.
bool esTextoPg(unsigned tipo);

// The server's text of a whole number (int2, int4, int8) is already the text
// Qt would give; this only says whether it is one.
bool esEnteroPg(unsigned tipo);

// A float4, float8 or numeric as the double Qt makes of it (NaN and the
// infinities included); nothing when the text is not a number.
std::optional<double> doblePg(unsigned tipo, const CeldaPg &celda);

// A timestamptz written "YYYY-MM-DD HH:MM:SS[.ffffff]±HH[:MM[:SS]]" with a year
// of 1000 to 9999, as milliseconds since the epoch rounded as Qt rounds them;
// nothing for any other shape (infinity, BC, five-digit years), which goes the
// slow road.
std::optional<qint64> instantePg(const CeldaPg &celda);

// A time written "HH:MM:SS[.ffffff]" below 24:00, as milliseconds since
// midnight rounded as Qt rounds them; nothing for any other shape.
std::optional<int> horaPg(const CeldaPg &celda);
