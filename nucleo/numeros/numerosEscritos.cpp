#include "numerosEscritos.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

enum class FormaNumero { Entero, Decimal };

// The number once the text is known to mean one: its sign and its digits.
struct CifrasNumero
{
    bool negativo = false;
    QString enteros; // at least one digit, no leading zeros
    QString decimales; // as typed, trailing zeros kept
    QString exponente; // the power of ten after "e", as typed ("+12", "-5"); empty for none
};

NumeroEscrito rechazoNumero(const QString &mensaje)
{
    NumeroEscrito r;
    r.estado = NumeroEscrito::Estado::Rechazado;
    r.mensaje = mensaje;
    return r;
}

QString mensajeCaracteres(FormaNumero forma)
{
    return forma == FormaNumero::Entero
        ? u"Escribe un número entero, solo con cifras del 0 al 9."_s
        : u"Escribe un número solo con cifras del 0 al 9 y, si lleva decimales, una coma o un punto."_s;
}

QString mensajeMiles(const QString &sinMiles)
{
    return u"Escribe el número sin separadores de miles: %1"_s.arg(sinMiles);
}

bool esCifra(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool esSeparador(QChar c)
{
    return c == u',' || c == u'.';
}

// Digits written in groups of three after a first group of one to three, all
// joined by the same separator (a space, a comma or a point), maybe followed by
// decimals after the other separator: "1,000", "1 000 000", "1.000,5". Returns
// the text without the grouping ("1000", "1000000", "1000,5"), or nothing.
QString sinSeparadoresDeMiles(const QString &cuerpo)
{
    static const QRegularExpression forma(
        uR"(^([1-9][0-9]{0,2})((?:([ ,.])[0-9]{3})(?:\3[0-9]{3})*)(?:([,.])([0-9]*))?$)"_s);
    const auto m = forma.match(cuerpo);
    if (!m.hasMatch())
        return {};
    const QString separador = m.captured(3);
    const QString decimal = m.captured(4);
    if (!decimal.isEmpty() && decimal == separador)
        return {};
    QString grupos = m.captured(2);
    grupos.remove(separador);
    return m.captured(1) + grupos + decimal + m.captured(5);
}

QString sinCerosIzquierda(const QString &cifras)
{
    qsizetype i = 0;
    while (i + 1 < cifras.size() && cifras.at(i) == u'0')
        ++i;
    return cifras.mid(i);
}

// A decimal field takes a power of ten after the digits ("1.23456789012e+12",
// "1e-7"), the form in which the sheet and the screens show very large and
// very small numbers. Splits it off; the digits before it are read as any
// other number.
QString partirExponente(QString &cuerpo)
{
    static const QRegularExpression forma(uR"(^(.*[0-9.,])[eE]([+-]?[0-9]+)$)"_s);
    const auto m = forma.match(cuerpo);
    if (!m.hasMatch())
        return {};
    const QString exponente = m.captured(2);
    cuerpo = m.captured(1);
    return exponente;
}

// Reads sign and digits, or says why the text cannot stand for one number.
// `rechazo` is set when it cannot; an empty result with no rechazo is empty text.
std::optional<CifrasNumero> cifrasDe(QStringView texto, FormaNumero forma, NumeroEscrito *rechazo)
{
    const QString limpio = texto.trimmed().toString();
    if (limpio.isEmpty())
        return std::nullopt;

    CifrasNumero n;
    QString cuerpo = limpio;
    if (cuerpo.startsWith(u'-') || cuerpo.startsWith(u'+')) {
        n.negativo = cuerpo.startsWith(u'-');
        cuerpo.remove(0, 1);
    }
    const QString signo = n.negativo ? u"-"_s : QString();
    if (forma == FormaNumero::Decimal)
        n.exponente = partirExponente(cuerpo);
    const QString conExponente = n.exponente.isEmpty() ? QString() : u'e' + n.exponente;

    // Any space left is inside the number (a no-break space too, as some
    // keyboards group thousands with it).
    bool conEspacio = false;
    int separadores = 0;
    for (QChar &c : cuerpo) {
        if (c.isSpace()) {
            c = u' ';
            conEspacio = true;
        } else if (esSeparador(c)) {
            ++separadores;
        } else if (!esCifra(c)) {
            *rechazo = rechazoNumero(mensajeCaracteres(forma));
            return std::nullopt;
        }
    }

    // A point is the decimal point in every field, so a lone point before
    // three digits ("2.125") is a decimal, never a grouping.
    const bool unPunto = !conEspacio && separadores == 1 && cuerpo.contains(u'.');
    const QString sinMiles = unPunto ? QString() : sinSeparadoresDeMiles(cuerpo);
    const bool agrupado = !sinMiles.isEmpty();
    if (forma == FormaNumero::Entero && (conEspacio || separadores > 0)) {
        if (agrupado && !sinMiles.contains(u',') && !sinMiles.contains(u'.'))
            *rechazo = rechazoNumero(mensajeMiles(signo + sinMiles));
        else if (!conEspacio && separadores == 1 && cuerpo.size() > 1)
            *rechazo = rechazoNumero(u"Escribe un número entero, sin decimales."_s);
        else
            *rechazo = rechazoNumero(mensajeCaracteres(forma));
        return std::nullopt;
    }
    if (conEspacio || separadores > 1) {
        *rechazo = rechazoNumero(agrupado ? mensajeMiles(signo + sinMiles + conExponente)
                                 : conEspacio
                                     ? mensajeCaracteres(forma)
                                     : u"Escribe el número con un solo separador decimal: un punto o una coma."_s);
        return std::nullopt;
    }
    if (agrupado) {
        // A comma before exactly three digits, after a group that could lead
        // a grouped thousand: a thousand to some readers, a decimal to others.
        QString comoDecimal = cuerpo;
        comoDecimal.replace(u',', u'.');
        *rechazo = rechazoNumero(
            u"«%1» puede leerse como %2 o como %3: escribe %2 sin la coma, o %3 con punto decimal."_s.arg(
                limpio, signo + sinMiles + conExponente, signo + comoDecimal + conExponente));
        return std::nullopt;
    }

    const qsizetype punto = cuerpo.indexOf(QRegularExpression(u"[,.]"_s));
    const QString enteros = punto < 0 ? cuerpo : cuerpo.left(punto);
    n.decimales = punto < 0 ? QString() : cuerpo.mid(punto + 1);
    if (enteros.isEmpty() && n.decimales.isEmpty()) {
        *rechazo = rechazoNumero(mensajeCaracteres(forma));
        return std::nullopt;
    }
    n.enteros = enteros.isEmpty() ? u"0"_s : sinCerosIzquierda(enteros);
    // "-0" and "-0,00" are zero, which has no sign.
    const bool cero = n.enteros == u"0"_s && std::all_of(n.decimales.cbegin(), n.decimales.cend(), [](QChar c) {
        return c == u'0';
    });
    if (cero)
        n.negativo = false;
    return n;
}

// The digits with the point moved by the power of ten, as plain decimal text:
// "1.23456789012" and 12 give "1234567890120", "1.5" and -3 give "0.0015".
// Only called for a number that fits a double, so the text stays short.
QString sinExponente(const CifrasNumero &n, qint64 exponente)
{
    const QString cifras = n.enteros + n.decimales;
    const qint64 coma = n.enteros.size() + exponente;
    QString enteros;
    QString decimales;
    if (coma <= 0) {
        enteros = u"0"_s;
        decimales = QString(qsizetype(-coma), u'0') + cifras;
    } else if (coma >= cifras.size()) {
        enteros = cifras + QString(qsizetype(coma - cifras.size()), u'0');
    } else {
        enteros = cifras.left(coma);
        decimales = cifras.mid(coma);
    }
    enteros = sinCerosIzquierda(enteros);
    return decimales.isEmpty() ? enteros : enteros + u'.' + decimales;
}

QString mensajeDemasiadasCifras()
{
    return u"El número tiene demasiadas cifras."_s;
}

QString textoLimite(double v)
{
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

QString mensajeRangoEntero(qint64 minimo, qint64 maximo)
{
    const bool sinMinimo = minimo == std::numeric_limits<qint64>::min();
    const bool sinMaximo = maximo == std::numeric_limits<qint64>::max();
    if (sinMinimo && sinMaximo)
        return mensajeDemasiadasCifras();
    if (sinMaximo)
        return u"Escribe un número entero desde %1."_s.arg(minimo);
    if (sinMinimo)
        return u"Escribe un número entero hasta %1."_s.arg(maximo);
    return u"Escribe un número entero del %1 al %2."_s.arg(minimo).arg(maximo);
}

QString mensajeRangoDecimal(double minimo, double maximo)
{
    const bool sinMinimo = std::isinf(minimo);
    const bool sinMaximo = std::isinf(maximo);
    if (sinMinimo && sinMaximo)
        return mensajeDemasiadasCifras();
    if (sinMaximo)
        return u"Escribe un número desde %1."_s.arg(textoLimite(minimo));
    if (sinMinimo)
        return u"Escribe un número hasta %1."_s.arg(textoLimite(maximo));
    return u"Escribe un número entre %1 y %2."_s.arg(textoLimite(minimo), textoLimite(maximo));
}

} // namespace

NumeroEscrito leerEntero(QStringView texto, qint64 minimo, qint64 maximo, const QString &fueraDeRango)
{
    NumeroEscrito r;
    const auto cifras = cifrasDe(texto, FormaNumero::Entero, &r);
    if (!cifras)
        return r;
    const QString escrito = (cifras->negativo ? u"-"_s : QString()) + cifras->enteros;
    bool cabe = false;
    const qint64 v = escrito.toLongLong(&cabe, 10);
    if (!cabe || v < minimo || v > maximo)
        return rechazoNumero(fueraDeRango.isEmpty() ? mensajeRangoEntero(minimo, maximo) : fueraDeRango);
    r.estado = NumeroEscrito::Estado::Valido;
    r.entero = v;
    r.valor = double(v);
    r.texto = escrito;
    return r;
}

NumeroEscrito leerDecimal(QStringView texto, double minimo, double maximo, const QString &fueraDeRango)
{
    NumeroEscrito r;
    const auto cifras = cifrasDe(texto, FormaNumero::Decimal, &r);
    if (!cifras)
        return r;
    QString escrito = cifras->enteros;
    if (!cifras->decimales.isEmpty())
        escrito += u'.' + cifras->decimales;
    bool cabe = false;
    const double absoluto =
        QLocale::c().toDouble(cifras->exponente.isEmpty() ? escrito : escrito + u'e' + cifras->exponente, &cabe);
    // A text of hundreds of digits overflows the double, or underflows it.
    if (!cabe || !std::isfinite(absoluto))
        return rechazoNumero(fueraDeRango.isEmpty() ? mensajeDemasiadasCifras() : fueraDeRango);
    if (!cifras->exponente.isEmpty()) {
        bool corto = false;
        const qint64 exponente = cifras->exponente.toLongLong(&corto);
        if (!corto)
            return rechazoNumero(fueraDeRango.isEmpty() ? mensajeDemasiadasCifras() : fueraDeRango);
        escrito = absoluto == 0 ? u"0"_s : sinExponente(*cifras, exponente);
    }
    // Zero has no sign, whichever way it was written.
    const bool negativo = cifras->negativo && absoluto != 0;
    const double v = negativo ? -absoluto : absoluto;
    if (negativo)
        escrito.prepend(u'-');
    if (v < minimo || v > maximo)
        return rechazoNumero(fueraDeRango.isEmpty() ? mensajeRangoDecimal(minimo, maximo) : fueraDeRango);
    r.estado = NumeroEscrito::Estado::Valido;
    r.valor = v;
    r.texto = escrito;
    return r;
}
