/*
 * Makes provisional passwords and turns a password into the SCRAM verifier text of a role. For a
 * verifier the password is first normalised, then stretched with the salt into a salted key, from
 * which two separate keys are derived and written out in base64. The normaliser runs on whole code
 * points: it maps, composes, then checks, and falls back to the untouched input when a check
 * fails. Salts and provisional passwords draw on the system's random generator.
 */
#include "Contrasenas.h"

#include <QCryptographicHash>
#include <QList>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// One stretch of code points, both ends included; a single character has the same value at both
// ends.
struct Rango
{
    char32_t desde;
    char32_t hasta;
};

bool enRangos(char32_t c, std::initializer_list<Rango> rangos)
{
    return std::any_of(rangos.begin(), rangos.end(), [c](const Rango &r) { return c >= r.desde && c <= r.hasta; });
}

// RFC 3454, table C.1.2.
bool esEspacioNoAscii(char32_t c)
{
    return enRangos(c, {{0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200B}, {0x202F, 0x202F},
                        {0x205F, 0x205F}, {0x3000, 0x3000}});
}

// RFC 3454, table B.1.
bool seQuita(char32_t c)
{
    return enRangos(c, {{0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x1806, 0x1806}, {0x180B, 0x180D}, {0x200B, 0x200D},
                        {0x2060, 0x2060}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}});
}

// RFC 4013 section 2.3: tables C.1.2, C.2.1, C.2.2, C.3, C.4, C.5, C.6, C.7,
// C.8 and C.9 of RFC 3454.
bool esProhibido(char32_t c)
{
    if (esEspacioNoAscii(c))
        return true;
    // Masking the lowest bit makes one test cover both: 0x1FFFE and 0x1FFFF each give 0xFFFE,
    // while 0x1FFFD gives 0xFFFC and passes on.
    if ((c & 0xFFFE) == 0xFFFE)  // the last two code points of every plane (C.4)
        return true;
    return enRangos(c, {{0x0000, 0x001F},     {0x007F, 0x009F},   {0x0340, 0x0341},   {0x06DD, 0x06DD},
                        {0x070F, 0x070F},     {0x180E, 0x180E},   {0x200C, 0x200F},   {0x2028, 0x202E},
                        {0x2060, 0x2063},     {0x206A, 0x206F},   {0x2FF0, 0x2FFB},   {0xD800, 0xF8FF},
                        {0xFDD0, 0xFDEF},     {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFD},   {0x1D173, 0x1D17A},
                        {0xE0001, 0xE0001},   {0xE0020, 0xE007F}, {0xF0000, 0xFFFFD}, {0x100000, 0x10FFFD}});
}

// Table A.1 of RFC 3454 lists what Unicode 3.2 had not assigned yet.
bool sinAsignarEn32(char32_t c)
{
    const QChar::UnicodeVersion v = QChar::unicodeVersion(c);
    return v == QChar::Unicode_Unassigned || v > QChar::Unicode_3_2;
}

bool esDerechaAIzquierda(char32_t c)
{
    const QChar::Direction d = QChar::direction(c);
    return d == QChar::DirR || d == QChar::DirAL;
}

bool esIzquierdaADerecha(char32_t c) { return QChar::direction(c) == QChar::DirL; }

// RFC 3454 section 6: with any right-to-left character there may be no
// left-to-right one, and the text must start and end right-to-left.
bool cumpleBidi(const QList<uint> &cs)
{
    // An empty list also leaves here, so first() and last() below always have an element to read.
    if (std::none_of(cs.begin(), cs.end(), esDerechaAIzquierda))
        return true;
    if (std::any_of(cs.begin(), cs.end(), esIzquierdaADerecha))
        return false;
    return esDerechaAIzquierda(cs.first()) && esDerechaAIzquierda(cs.last());
}

bool esAscii(const QString &texto)
{
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() < 0x80; });
}

QString mapear(const QString &texto)
{
    QList<uint> salida;
    // Working on UCS-4 keeps a character outside the basic plane whole, where QString holds it as
    // two surrogates that the tables would not match.
    for (const uint c : texto.toUcs4()) {
        // The order matters for U+200B, which is in both tables: tested here first, it becomes a
        // space instead of disappearing.
        if (esEspacioNoAscii(c))
            salida.append(u' ');
        else if (!seQuita(c))
            salida.append(c);
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(salida.constData()), salida.size());
}

QByteArray hmac(const QByteArray &clave, const QByteArray &mensaje)
{
    return QMessageAuthenticationCode::hash(mensaje, clave, QCryptographicHash::Sha256);
}

QByteArray salNueva()
{
    QByteArray sal(16, Qt::Uninitialized);
    // Four 32-bit words fill exactly the 16 bytes left uninitialised above.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(sal.data()), 4);
    return sal;
}

const QString &alfabeto()
{
    static const QString letras = u"abcdefghjkmnpqrstuvwxyz23456789"_s;
    return letras;
}

}  // namespace

QString contrasenaProvisional()
{
    QString texto;
    for (int grupo = 0; grupo < 3; ++grupo) {
        if (grupo > 0)
            texto += u'-';
        // The upper bound is excluded, so with 31 characters the index runs from 0 to 30; three
        // groups of four and two dashes give 14 characters.
        for (int i = 0; i < 4; ++i)
            texto += alfabeto().at(QRandomGenerator::system()->bounded(int(alfabeto().size())));
    }
    return texto;
}

QString normalizarContrasena(const QString &texto)
{
    if (esAscii(texto))
        return texto;
    const QString mapeado = mapear(texto);
    // A text made only of dropped characters, such as a lone soft hyphen, maps to nothing and is
    // kept as typed rather than becoming an empty password.
    if (mapeado.isEmpty())
        return texto;
    const QString normal = mapeado.normalized(QString::NormalizationForm_KC);
    const QList<uint> cs = normal.toUcs4();
    // The check runs on the composed text, since compatibility composition can replace characters
    // that the mapping let through.
    const bool prohibido = std::any_of(cs.begin(), cs.end(), [](uint c) { return esProhibido(c) || sinAsignarEn32(c); });
    if (prohibido || !cumpleBidi(cs))
        return texto;
    return normal;
}

QByteArray derivarClave(const QByteArray &contrasenaUtf8, const QByteArray &sal, int iteraciones)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, contrasenaUtf8);
    mac.addData(sal);
    // The block number 1 as four big-endian bytes; the length is given because the literal starts
    // with zero bytes.
    mac.addData("\x00\x00\x00\x01", 4);
    QByteArray u = mac.result();
    QByteArray resultado = u;
    // The first round is already in the result, so 4096 iterations mean 4095 passes here, and a
    // count of 1 or less gives the first round alone. Each pass hashes the previous output and
    // folds it in with XOR; reset() keeps the key.
    for (int i = 2; i <= iteraciones; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        char *r = resultado.data();
        const char *x = u.constData();
        for (qsizetype b = 0; b < resultado.size(); ++b)
            r[b] = char(r[b] ^ x[b]);
    }
    return resultado;
}

QString verificadorScram(const QString &contrasena, const QByteArray &sal, int iteraciones)
{
    const QByteArray s = sal.isEmpty() ? salNueva() : sal;
    // The normalised form and its bytes are this call's own copies of the
    // password: zeros over them before they are freed.
    QString normalizada = normalizarContrasena(contrasena);
    QByteArray bytes = normalizada.toUtf8();
    const QByteArray salada = derivarClave(bytes, s, iteraciones);
    if (!bytes.isEmpty() && bytes.isDetached())
        explicit_bzero(bytes.data(), size_t(bytes.size()));
    // An ASCII password comes back sharing the caller's data, so it is left alone: only a buffer
    // held by this call alone is overwritten.
    if (!normalizada.isEmpty() && normalizada.constData() != contrasena.constData() && normalizada.isDetached())
        explicit_bzero(normalizada.data(), size_t(normalizada.size()) * sizeof(QChar));
    const QByteArray clienteClave = hmac(salada, QByteArrayLiteral("Client Key"));
    // The server keeps only this hash of the client key, enough to check a login's proof but not
    // to produce one.
    const QByteArray guardada = QCryptographicHash::hash(clienteClave, QCryptographicHash::Sha256);
    const QByteArray servidor = hmac(salada, QByteArrayLiteral("Server Key"));
    // The layout is iterations and salt, then the stored and server keys. The salt and count must
    // be the very ones used above, or no login would match.
    return u"SCRAM-SHA-256$%1:%2$%3:%4"_s.arg(QString::number(iteraciones), QString::fromLatin1(s.toBase64()),
                                              QString::fromLatin1(guardada.toBase64()),
                                              QString::fromLatin1(servidor.toBase64()));
}
