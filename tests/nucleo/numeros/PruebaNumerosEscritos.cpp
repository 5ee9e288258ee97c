/*
 * Data-driven Qt Test checks of leerEntero and leerDecimal, which turn typed text into a
 * NumeroEscrito that is valid, empty or rejected with a Spanish message. Qt Test pairs a slot with
 * the slot of the same name plus _data: the _data slot fills a table, then the test slot runs once
 * per row and reads its columns by name. The test object holds no state, so rows don't depend on
 * one another. Messages are compared word for word, so a change of wording in the readers has to
 * be repeated in these tables.
 */
#include "numerosEscritos.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Only fits rows read by leerDecimal: limites() casts the limits of whole-number rows to qint64,
// and infinity has no qint64 value.
constexpr double sinLimite = std::numeric_limits<double>::infinity();

// Expected from the whole-number reader when the text is not plain digits with an optional sign.
// That includes powers of ten such as 1e3, although its value would be whole.
const QString enteroNueveCifras = u"Escribe un número entero, solo con cifras del 0 al 9."_s;
const QString decimalNueveCifras =
    u"Escribe un número solo con cifras del 0 al 9 y, si lleva decimales, una coma o un punto."_s;
// Expected when the text is a well-formed decimal number but the field takes whole numbers, so the
// person learns that the decimals are the problem and not the characters.
const QString sinDecimales = u"Escribe un número entero, sin decimales."_s;
// The message ends with the digits to type instead, so this constant only fits rows whose digits
// join to 1000; the other rows spell out their own.
const QString miles1000 = u"Escribe el número sin separadores de miles: 1000"_s;
// Handed to leerEntero as the field's own message and expected back only for whole numbers out of
// range. Malformed text keeps the general messages.
const QString cantidad = u"Solo números enteros del 0 al 999999."_s;

} // namespace

// The same table of typed texts goes through a whole-number field (0 to 999999,
// with its own message, as the quantity of a request) and through a decimal
// field with no limits (as a demand or a block parameter). Every row is a text
// a person could type; the state, the number and the words must be exactly
// these.
class PruebaNumerosEscritos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entero_data()
    {
        // Each row must stream its values in the order and with the exact types of these columns,
        // which is why the numbers are written as 0LL and not 0.
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<QString>("mensaje");
        // In a whole-number field one comma before exactly three digits is taken as a thousands
        // separator: 1,000 is answered with 1000. A single point is taken as a decimal point, so
        // 1.000 is refused for its decimals even though its value is whole.
        QTest::addRow("coma de miles") << u"1,000"_s << u"rechazado"_s << 0LL << miles1000;
        QTest::addRow("punto con tres cifras") << u"1.000"_s << u"rechazado"_s << 0LL << sinDecimales;
        QTest::addRow("dos y un octavo") << u"2.125"_s << u"rechazado"_s << 0LL << sinDecimales;
        QTest::addRow("coma con tres cifras") << u"2,125"_s << u"rechazado"_s << 0LL
                                              << u"Escribe el número sin separadores de miles: 2125"_s;
        QTest::addRow("espacio de miles") << u"1 000"_s << u"rechazado"_s << 0LL << miles1000;
        QTest::addRow("espacio duro de miles") << u"1\u00a0000"_s << u"rechazado"_s << 0LL << miles1000;
        // Two points can't both be decimal points, so here the point does count as a thousands
        // separator.
        QTest::addRow("dos grupos") << u"1.000.000"_s << u"rechazado"_s << 0LL
                                    << u"Escribe el número sin separadores de miles: 1000000"_s;
        QTest::addRow("coma decimal") << u"1,5"_s << u"rechazado"_s << 0LL << sinDecimales;
        QTest::addRow("punto decimal") << u"1.5"_s << u"rechazado"_s << 0LL << sinDecimales;
        // A thousands group doesn't start with a lone zero, so this comma is a decimal one despite
        // the three digits after it.
        QTest::addRow("cero coma quinientos") << u"0,500"_s << u"rechazado"_s << 0LL << sinDecimales;
        QTest::addRow("menos cero") << u"-0"_s << u"valido"_s << 0LL << QString();
        // Empty is a state of its own: not valid, yet with no message, unlike a rejected text.
        QTest::addRow("vacío") << u""_s << u"vacio"_s << 0LL << QString();
        QTest::addRow("solo espacios") << u"   "_s << u"vacio"_s << 0LL << QString();
        QTest::addRow("espacios alrededor") << u" 12 "_s << u"valido"_s << 12LL << QString();
        QTest::addRow("ceros delante") << u"007"_s << u"valido"_s << 7LL << QString();
        QTest::addRow("signo más") << u"+12"_s << u"valido"_s << 12LL << QString();
        QTest::addRow("letras detrás") << u"12abc"_s << u"rechazado"_s << 0LL << enteroNueveCifras;
        QTest::addRow("hexadecimal") << u"0x10"_s << u"rechazado"_s << 0LL << enteroNueveCifras;
        QTest::addRow("exponente") << u"1e3"_s << u"rechazado"_s << 0LL << enteroNueveCifras;
        QTest::addRow("exponente como lo muestra la hoja")
            << u"1.23456789012e+12"_s << u"rechazado"_s << 0LL << enteroNueveCifras;
        // These characters are digits in Unicode, and a check such as QChar::isDigit would let
        // them through. Only 0 to 9 are accepted.
        QTest::addRow("cifra árabe") << u"\u0663"_s << u"rechazado"_s << 0LL << enteroNueveCifras;
        QTest::addRow("cifra de ancho completo") << u"\uff11\uff12"_s << u"rechazado"_s << 0LL << enteroNueveCifras;
        // A space inside counts as a thousands separator only before a group of three digits; 12 5
        // is plain malformed text.
        QTest::addRow("espacio dentro") << u"12 5"_s << u"rechazado"_s << 0LL << enteroNueveCifras;
        QTest::addRow("solo el signo") << u"-"_s << u"rechazado"_s << 0LL << enteroNueveCifras;
        QTest::addRow("dos signos") << u"--5"_s << u"rechazado"_s << 0LL << enteroNueveCifras;
        QTest::addRow("signo menos tipográfico") << u"\u22125"_s << u"rechazado"_s << 0LL << enteroNueveCifras;
        QTest::addRow("el máximo") << u"999999"_s << u"valido"_s << 999999LL << QString();
        QTest::addRow("uno más que el máximo") << u"1000000"_s << u"rechazado"_s << 0LL << cantidad;
        QTest::addRow("negativo") << u"-1"_s << u"rechazado"_s << 0LL << cantidad;
        // Twenty digits don't fit in a qint64, whose maximum has nineteen. The text is still a
        // well-formed whole number, so the range message is expected and not the one about digits.
        QTest::addRow("más de 64 bits") << u"99999999999999999999"_s << u"rechazado"_s << 0LL << cantidad;
    }

    void entero()
    {
        QFETCH(QString, escrito);
        QFETCH(QString, estado);
        QFETCH(qint64, numero);
        QFETCH(QString, mensaje);
        const NumeroEscrito n = leerEntero(escrito, 0, 999999, cantidad);
        // valido() is asked first, then vacio(); whatever is neither counts as rejected.
        QCOMPARE(n.valido() ? u"valido"_s : n.vacio() ? u"vacio"_s : u"rechazado"_s, estado);
        QCOMPARE(n.mensaje, mensaje);
        // Empty and rejected rows carry 0 in the table, so this also checks that no half-read
        // number is left in the result.
        QCOMPARE(n.entero, numero);
        QCOMPARE(n.valor, double(numero));
        // The text of a valid number is its canonical form: 007 gives 7, +12 gives 12 and -0 gives
        // 0. Otherwise it must be empty.
        QCOMPARE(n.texto, n.valido() ? QString::number(numero) : QString());
    }

    void decimal_data()
    {
        // The expected number is kept as text, not as a double, so that the rows can also pin the
        // trailing zeros: 1.500 must not turn into 1.5.
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        // With decimals allowed, one comma before exactly three digits has two readings, and the
        // reader must refuse rather than choose. It is ambiguous only after one to three digits
        // that don't start with zero: 0,125, 1234,567 and 1,0000 are accepted further down.
        const QString ambiguo =
            u"«1,000» puede leerse como 1000 o como 1.000: escribe 1000 sin la coma, o 1.000 con punto decimal."_s;
        QTest::addRow("coma con tres cifras") << u"1,000"_s << u"rechazado"_s << QString() << ambiguo;
        QTest::addRow("dos mil ciento veinticinco o dos y un octavo")
            << u"2,125"_s << u"rechazado"_s << QString()
            << u"«2,125» puede leerse como 2125 o como 2.125: escribe 2125 sin la coma, o 2.125 con punto decimal."_s;
        QTest::addRow("dos mil quinientos o dos y medio")
            << u"-2,500"_s << u"rechazado"_s << QString()
            << u"«-2,500» puede leerse como -2500 o como -2.500: escribe -2500 sin la coma, o -2.500 con punto decimal."_s;
        QTest::addRow("coma con tres cifras y exponente")
            << u"1,000e3"_s << u"rechazado"_s << QString()
            << u"«1,000e3» puede leerse como 1000e3 o como 1.000e3: escribe 1000e3 sin la coma, o 1.000e3 con punto "
               u"decimal."_s;
        // A point is always the decimal point: these are the numbers the
        // screens show.
        QTest::addRow("punto con tres cifras") << u"1.000"_s << u"valido"_s << u"1.000"_s << QString();
        QTest::addRow("dos y un octavo") << u"2.125"_s << u"valido"_s << u"2.125"_s << QString();
        QTest::addRow("doce y medio con ceros") << u"12.500"_s << u"valido"_s << u"12.500"_s << QString();
        QTest::addRow("un octavo") << u"0.125"_s << u"valido"_s << u"0.125"_s << QString();
        QTest::addRow("uno y medio con ceros") << u"1.500"_s << u"valido"_s << u"1.500"_s << QString();
        QTest::addRow("pi con tres decimales") << u"3.142"_s << u"valido"_s << u"3.142"_s << QString();
        QTest::addRow("negativo con tres decimales") << u"-3.142"_s << u"valido"_s << u"-3.142"_s << QString();
        QTest::addRow("cero coma tres cifras") << u"0,125"_s << u"valido"_s << u"0.125"_s << QString();
        QTest::addRow("dos grupos con punto") << u"1.000.000"_s << u"rechazado"_s << QString()
                                              << u"Escribe el número sin separadores de miles: 1000000"_s;
        // When both separators appear, the last one is the decimal one and the first is dropped
        // from the suggestion: 1,000.5 gives 1000.5, and 1.000,5 below gives 1000,5 with its comma
        // kept.
        QTest::addRow("miles con coma y decimales con punto")
            << u"1,000.5"_s << u"rechazado"_s << QString() << u"Escribe el número sin separadores de miles: 1000.5"_s;
        // Powers of ten, as the sheet and the screens write the largest and
        // the smallest numbers.
        QTest::addRow("doce cifras de la hoja")
            << u"1.23456789012e+12"_s << u"valido"_s << u"1234567890120"_s << QString();
        QTest::addRow("pequeño de la hoja") << u"1e-05"_s << u"valido"_s << u"0.00001"_s << QString();
        QTest::addRow("grande de una pantalla") << u"1e+21"_s << u"valido"_s << u"1000000000000000000000"_s
                                                << QString();
        QTest::addRow("exponente en mayúscula negativo") << u"-1.5E-3"_s << u"valido"_s << u"-0.0015"_s << QString();
        QTest::addRow("exponente cero") << u"2.50e0"_s << u"valido"_s << u"2.50"_s << QString();
        QTest::addRow("exponente de mil") << u"1e3"_s << u"valido"_s << u"1000"_s << QString();
        QTest::addRow("coma y exponente") << u"2,5e2"_s << u"valido"_s << u"250"_s << QString();
        // Zero times any power of ten is zero, so this exponent is accepted although 1e400 is not,
        // and the sign is dropped.
        QTest::addRow("cero con exponente") << u"-0e400"_s << u"valido"_s << u"0"_s << QString();
        QTest::addRow("exponente sin cifras") << u"1e"_s << u"rechazado"_s << QString() << decimalNueveCifras;
        QTest::addRow("exponente sin número") << u"e3"_s << u"rechazado"_s << QString() << decimalNueveCifras;
        QTest::addRow("exponente con decimales") << u"1e3.5"_s << u"rechazado"_s << QString() << decimalNueveCifras;
        QTest::addRow("dos exponentes") << u"1e3e3"_s << u"rechazado"_s << QString() << decimalNueveCifras;
        QTest::addRow("exponente demasiado grande")
            << u"1e400"_s << u"rechazado"_s << QString() << u"El número tiene demasiadas cifras."_s;
        // Too small for a double, it would silently become 0; it is refused with the same message
        // as a number too large.
        QTest::addRow("exponente demasiado pequeño")
            << u"1e-400"_s << u"rechazado"_s << QString() << u"El número tiene demasiadas cifras."_s;
        QTest::addRow("espacio de miles") << u"1 000"_s << u"rechazado"_s << QString() << miles1000;
        QTest::addRow("dos grupos con coma") << u"1,000,000"_s << u"rechazado"_s << QString()
                                             << u"Escribe el número sin separadores de miles: 1000000"_s;
        QTest::addRow("miles con punto y decimales con coma")
            << u"1.000,5"_s << u"rechazado"_s << QString() << u"Escribe el número sin separadores de miles: 1000,5"_s;
        // The groups don't have three digits, so these commas can't be thousands separators and
        // the message asks for a single decimal separator.
        QTest::addRow("dos comas sueltas")
            << u"1,2,3"_s << u"rechazado"_s << QString()
            << u"Escribe el número con un solo separador decimal: un punto o una coma."_s;
        QTest::addRow("coma decimal") << u"1,5"_s << u"valido"_s << u"1.5"_s << QString();
        QTest::addRow("punto decimal") << u"1.5"_s << u"valido"_s << u"1.5"_s << QString();
        QTest::addRow("demanda con coma") << u"52,5"_s << u"valido"_s << u"52.5"_s << QString();
        QTest::addRow("cuatro decimales") << u"1,0000"_s << u"valido"_s << u"1.0000"_s << QString();
        QTest::addRow("cuatro cifras antes de tres") << u"1234,567"_s << u"valido"_s << u"1234.567"_s << QString();
        QTest::addRow("cero coma quinientos") << u"0,500"_s << u"valido"_s << u"0.500"_s << QString();
        // The text is normalised: a missing zero is added in front, a separator with nothing after
        // it is dropped, and so are surplus leading zeros, as in -007,25, which gives -7.25.
        QTest::addRow("sin cifras delante") << u",5"_s << u"valido"_s << u"0.5"_s << QString();
        QTest::addRow("coma al final") << u"5,"_s << u"valido"_s << u"5"_s << QString();
        QTest::addRow("menos cero") << u"-0"_s << u"valido"_s << u"0"_s << QString();
        // The minus sign goes but the typed decimals stay, since only the sign of a zero is
        // meaningless.
        QTest::addRow("menos cero con decimales") << u"-0,00"_s << u"valido"_s << u"0.00"_s << QString();
        QTest::addRow("vacío") << u""_s << u"vacio"_s << QString() << QString();
        QTest::addRow("espacios alrededor") << u" 12 "_s << u"valido"_s << u"12"_s << QString();
        QTest::addRow("negativo con ceros") << u"-007,25"_s << u"valido"_s << u"-7.25"_s << QString();
        QTest::addRow("letras detrás") << u"12abc"_s << u"rechazado"_s << QString() << decimalNueveCifras;
        QTest::addRow("hexadecimal") << u"0x10"_s << u"rechazado"_s << QString() << decimalNueveCifras;
        QTest::addRow("infinito") << u"inf"_s << u"rechazado"_s << QString() << decimalNueveCifras;
        QTest::addRow("no es número") << u"nan"_s << u"rechazado"_s << QString() << decimalNueveCifras;
        QTest::addRow("cifra árabe") << u"\u0663"_s << u"rechazado"_s << QString() << decimalNueveCifras;
        QTest::addRow("espacio dentro") << u"12 5"_s << u"rechazado"_s << QString() << decimalNueveCifras;
        QTest::addRow("solo la coma") << u","_s << u"rechazado"_s << QString() << decimalNueveCifras;
        QTest::addRow("999999") << u"999999"_s << u"valido"_s << u"999999"_s << QString();
        QTest::addRow("1000000") << u"1000000"_s << u"valido"_s << u"1000000"_s << QString();
        // All of these are valid digits, but 400 nines lie beyond the largest double, about
        // 1.8e308.
        QTest::addRow("más que un double")
            << QString(400, u'9') << u"rechazado"_s << QString() << u"El número tiene demasiadas cifras."_s;
    }

    void decimal()
    {
        QFETCH(QString, escrito);
        QFETCH(QString, estado);
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        const NumeroEscrito n = leerDecimal(escrito);
        QCOMPARE(n.valido() ? u"valido"_s : n.vacio() ? u"vacio"_s : u"rechazado"_s, estado);
        QCOMPARE(n.mensaje, mensaje);
        QCOMPARE(n.texto, texto);
        if (n.valido()) {
            QCOMPARE(n.valor, texto.toDouble());
            // -0.0 compares equal to 0.0, so the comparison above can't tell them apart. The sign
            // bit shows that -0 was read as a plain zero.
            QVERIFY(!std::signbit(n.valor) || n.valor < 0);
        }
    }

    // Every finite number, written as the sheet shows it (12 significant
    // digits) and as the screens show it (the shortest text that gives the
    // number back), is read back as that very text means.
    void leeLoMostrado_data()
    {
        QTest::addColumn<double>("numero");
        QTest::addRow("dos y un octavo") << 2.125;
        QTest::addRow("doce y medio") << 12.5;
        QTest::addRow("mil quinientos") << 1500.0;
        QTest::addRow("un décimo") << 0.1;
        QTest::addRow("negativo") << -3.142;
        // With 12 significant digits this is shown as 1.23456789012e+12, which means
        // 1234567890120: the last digit is lost before the text is read.
        QTest::addRow("trece cifras") << 1234567890123.0;
        QTest::addRow("pequeño") << 0.00001234;
        QTest::addRow("muy grande") << -2.5e20;
        QTest::addRow("pasado 1e21") << 1e21;
        // Rounded to 12 digits this goes down, to 1.79769313486e+308, so the shown text still fits
        // in a double.
        QTest::addRow("el mayor double") << std::numeric_limits<double>::max();
        QTest::addRow("el menor normal") << std::numeric_limits<double>::min();
    }

    void leeLoMostrado()
    {
        QFETCH(double, numero);
        for (const QString &mostrado :
             {QString::number(numero, 'g', 12), QString::number(numero, 'g', QLocale::FloatingPointShortest)}) {
            const NumeroEscrito n = leerDecimal(mostrado);
            QVERIFY2(n.valido(), qPrintable(mostrado + u": "_s + n.mensaje));
            // Compared with what the shown text means, not with numero, because the 12-digit form
            // may already have lost digits.
            QCOMPARE(n.valor, mostrado.toDouble());
            // The normalised text, written without an exponent, must lead back to the same number.
            QCOMPARE(n.texto.toDouble(), n.valor);
        }
    }

    // Limits are included; past them the field's own words, or words that name
    // the limits.
    void limites_data()
    {
        // The decimal column chooses the reader. Both kinds of row share the double limits, which
        // hold whole values such as 65535 exactly.
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<double>("minimo");
        QTest::addColumn<double>("maximo");
        QTest::addColumn<QString>("mensaje");
        QTest::addRow("entero en el mínimo") << u"1"_s << false << 1.0 << 65535.0 << QString();
        QTest::addRow("entero en el máximo") << u"65535"_s << false << 1.0 << 65535.0 << QString();
        QTest::addRow("entero pasado el máximo")
            << u"65536"_s << false << 1.0 << 65535.0 << u"Escribe un número entero del 1 al 65535."_s;
        QTest::addRow("entero bajo el mínimo")
            << u"0"_s << false << 1.0 << 65535.0 << u"Escribe un número entero del 1 al 65535."_s;
        QTest::addRow("decimal en el máximo") << u"100000"_s << true << 0.0 << 100000.0 << QString();
        QTest::addRow("decimal pasado el máximo")
            << u"100000,5"_s << true << 0.0 << 100000.0 << u"Escribe un número entre 0 y 100000."_s;
        // With no upper limit the message names only the lower one.
        QTest::addRow("decimal negativo") << u"-0,5"_s << true << 0.0 << sinLimite
                                          << u"Escribe un número desde 0."_s;
        // Minus zero is not below a minimum of 0, so the sign alone must not get it refused.
        QTest::addRow("menos cero en un campo sin negativos") << u"-0"_s << true << 0.0 << 10.0 << QString();
    }

    void limites()
    {
        QFETCH(QString, escrito);
        QFETCH(bool, decimal);
        QFETCH(double, minimo);
        QFETCH(double, maximo);
        QFETCH(QString, mensaje);
        // No message of the field's own is passed, so the readers have to build one from the
        // limits.
        const NumeroEscrito n = decimal ? leerDecimal(escrito, minimo, maximo)
                                        : leerEntero(escrito, qint64(minimo), qint64(maximo));
        QCOMPARE(n.mensaje, mensaje);
        // In this table no message means valid. A row with an empty typed text would not fit,
        // since that has no message either and yet is not valid.
        QCOMPARE(n.valido(), mensaje.isEmpty());
    }
};

// Supplies main() with a QCoreApplication, so the tests run without a display. The moc include
// after it is needed because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(PruebaNumerosEscritos)
#include "PruebaNumerosEscritos.moc"
