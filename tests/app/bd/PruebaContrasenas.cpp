/*
 * Checks the password helpers from the pure functions up to a real login: the shape of a
 * provisional password, the SCRAM-SHA-256 verifier built on derivarClave, and the normalization
 * that decides which spellings count as the same password. The table for normalizarContrasena
 * fixes the exact output, equivalencias shows that verificadorScram applies it, and
 * entraConElVerificador shows that the server and the login agree. Only that last test needs a
 * database.
 */
#include "BaseDePrueba.h"
#include "Contrasenas.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <ctime>

using namespace Qt::StringLiterals;

class PruebaContrasenas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void provisional()
    {
        // The alphabet leaves out i, l, o, 0 and 1, which are easily misread when copied by hand.
        // That leaves 31 symbols in 12 places, about 8e17 passwords, so a repeat among the 500
        // below points to a poor random source and not to bad luck.
        static const QRegularExpression forma(u"^[a-hjkmnp-z2-9]{4}-[a-hjkmnp-z2-9]{4}-[a-hjkmnp-z2-9]{4}$"_s);
        QSet<QString> vistas;
        for (int i = 0; i < 500; ++i) {
            const QString c = contrasenaProvisional();
            QVERIFY2(forma.match(c).hasMatch(), qPrintable(c));
            vistas.insert(c);
        }
        QCOMPARE(vistas.size(), 500);
    }

    // RFC 7677's own example: user "user", password "pencil", this salt and
    // 4096 iterations; its ServerSignature fixes ServerKey, and the proof the
    // ClientKey.
    void vectorConocido()
    {
        const QByteArray sal = QByteArray::fromBase64("W22ZaJ0SNY7soEsUEjb6gQ==");
        const QByteArray salada = derivarClave("pencil", sal, 4096);
        QCOMPARE(salada.size(), 32);
        const QString v = verificadorScram(u"pencil"_s, sal, 4096);
        QVERIFY(v.startsWith(u"SCRAM-SHA-256$4096:W22ZaJ0SNY7soEsUEjb6gQ==$"_s));
        // Cutting at each colon gives "SCRAM-SHA-256$4096", then the salt with StoredKey, then
        // ServerKey, so field 2 is ServerKey. Base64 has no colon, which keeps the cut exact.
        const QByteArray servidor = QByteArray::fromBase64(v.section(u':', 2).toLatin1());
        // The three parts of the exchange joined by commas: the client's first message without its
        // header, the server's first, and the client's last without the proof. One changed byte
        // changes the signature.
        const QByteArray mensaje = "n=user,r=rOprNGfwEbeRWgbNEkqO,r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,"
                                   "s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096,c=biws,r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0";
        const QByteArray firma = QMessageAuthenticationCode::hash(mensaje, servidor, QCryptographicHash::Sha256);
        QCOMPARE(firma.toBase64(), QByteArray("6rriTRBi23WpRR/wtup+mMhUZUn/dB5nLTJRsjl95G4="));
    }

    void verificadorForma()
    {
        // The lengths follow from base64: 22 characters and "==" hold a 16-byte salt, 43 and "="
        // hold a 32-byte SHA-256 key.
        static const QRegularExpression forma(
            u"^SCRAM-SHA-256\\$4096:[A-Za-z0-9+/]{22}==\\$[A-Za-z0-9+/]{43}=:[A-Za-z0-9+/]{43}=$"_s);
        // An empty salt asks for a fresh one, so the same password gives two different verifiers.
        // With a given salt the result is repeatable, as the checks further down need.
        const QString a = verificadorScram(u"clave"_s, {}, 4096);
        const QString b = verificadorScram(u"clave"_s, {}, 4096);
        QVERIFY2(forma.match(a).hasMatch(), qPrintable(a));
        QVERIFY(a != b);
        const QByteArray sal(16, 'x');
        QCOMPARE(verificadorScram(u"clave"_s, sal, 4096), verificadorScram(u"clave"_s, sal, 4096));
        QVERIFY(verificadorScram(u"clave"_s, sal, 4096) != verificadorScram(u"clave"_s, sal, 4095));
        // Zero iterations count as one.
        QCOMPARE(derivarClave("x", sal, 1), derivarClave("x", sal, 0));
        QVERIFY(!verificadorScram(QString(), sal, 4096).isEmpty());
    }

    void normalizar_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::addRow("ascii") << u"Clave 123"_s << u"Clave 123"_s;
        QTest::addRow("ascii con control") << u"a\u0007b"_s << u"a\u0007b"_s;
        QTest::addRow("vacía") << QString() << QString();
        QTest::addRow("acentos") << u"contraseña"_s << u"contraseña"_s;
        // Composition turns n and U+0303 into the single U+00F1, so both ways of typing ñ give one
        // password.
        QTest::addRow("acento compuesto") << u"n\u0303and\u00FA"_s << u"\u00F1and\u00FA"_s;
        QTest::addRow("espacio duro") << u"a\u00A0b"_s << u"a b"_s;
        QTest::addRow("espacio de ancho cero") << u"a\u200Bb"_s << u"a b"_s;
        QTest::addRow("guion suave") << u"a\u00ADb"_s << u"ab"_s;
        // Removing the soft hyphen would leave nothing, so the text stays as it was. Otherwise
        // this password would equal the empty one.
        QTest::addRow("solo guion suave") << u"\u00AD"_s << u"\u00AD"_s;
        QTest::addRow("ancho completo") << u"ｃｌａｖｅ"_s << u"clave"_s;
        QTest::addRow("ligadura") << u"\uFB01n"_s << u"fin"_s;
        // In this and the next three rows the ligature is the witness: normalizing would turn it
        // into "fi". Its survival shows that a text which cannot be prepared is returned whole,
        // not half converted.
        QTest::addRow("uso privado") << u"\uFB01\uE000"_s << u"\uFB01\uE000"_s;
        QTest::addRow("control no ascii") << u"\uFB01\u0085"_s << u"\uFB01\u0085"_s;
        QTest::addRow("sin asignar en 3.2") << u"\uFB01\U0001F600"_s << u"\uFB01\U0001F600"_s;
        QTest::addRow("hebreo con latín") << u"\uFB01\u05D0"_s << u"\uFB01\u05D0"_s;
        QTest::addRow("hebreo solo") << u"\u05D0\u00A0\u05D1"_s << u"\u05D0 \u05D1"_s;
        // The escape takes four hex digits, so the last 1 is a digit of the text. Right-to-left
        // text must also end in a right-to-left character; this one does not, so even its hard
        // space is kept.
        QTest::addRow("hebreo que no cierra") << u"\u05D0\u05D11\u00A0"_s << u"\u05D0\u05D11\u00A0"_s;
    }

    void normalizar()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(normalizarContrasena(texto), esperado);
    }

    void equivalencias()
    {
        const QByteArray sal(16, 's');
        // The fixed salt is what makes these comparable: with a random one, equal passwords would
        // differ too.
        QCOMPARE(verificadorScram(u"a\u00A0b"_s, sal, 4096), verificadorScram(u"a b"_s, sal, 4096));
        QCOMPARE(verificadorScram(u"a\u00ADb"_s, sal, 4096), verificadorScram(u"ab"_s, sal, 4096));
        QVERIFY(verificadorScram(u"\u00AD"_s, sal, 4096) != verificadorScram(QString(), sal, 4096));
    }

    // The server stores what the program computed, and then accepts the
    // password at a real login: the proof that both ends prepare it alike.
    void entraConElVerificador_data()
    {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("entrada");
        QTest::addRow("ascii") << u"Planta-2024"_s << u"Planta-2024"_s;
        QTest::addRow("no ascii") << u"contraseña ñandú"_s << u"contraseña ñandú"_s;
        QTest::addRow("espacio duro") << u"mi\u00A0clave é"_s << u"mi\u00A0clave é"_s;
        QTest::addRow("espacio duro, entra con espacio") << u"mi\u00A0clave é"_s << u"mi clave é"_s;
        QTest::addRow("guion suave") << u"cla\u00ADve ü"_s << u"cla\u00ADve ü"_s;
        QTest::addRow("guion suave, entra sin él") << u"cla\u00ADve ü"_s << u"clave ü"_s;
        QTest::addRow("prohibido") << u"\uFB01n\uE000"_s << u"\uFB01n\uE000"_s;
        QTest::addRow("bidi roto") << u"\uFB01\u05D0"_s << u"\uFB01\u05D0"_s;
        QTest::addRow("solo guion suave") << u"\u00AD"_s << u"\u00AD"_s;
    }

    void entraConElVerificador()
    {
        QFETCH(QString, clave);
        QFETCH(QString, entrada);
        BaseDePrueba base;
        REQUIERE_BASE(base);
        const QString rol = base.crearRol(u"scram"_s);
        QVERIFY(!rol.isEmpty());
        QVERIFY(base.ponerClave(rol, verificadorScram(clave, {}, 4096)));
        ConexionBd bd = base.conexion();
        bd.usuario = rol;
        QString error;
        QVERIFY2(bd.abrir(u"scram"_s, &error, entrada), qPrintable(error));
        QSqlDatabase::removeDatabase(u"scram"_s);
        // The wrong password must be refused, and for that very reason. On a server that let
        // anyone in unasked, the successful login above would prove nothing.
        QVERIFY(!bd.abrir(u"scram_mala"_s, &error, clave + u"x"_s));
        QVERIFY(esFalloDeAutenticacion(error));
        QSqlDatabase::removeDatabase(u"scram_mala"_s);
    }

    // Timed on this thread's processor time: a loaded machine stretches the
    // wall clock, not the work.
    void costeDeUnVerificador()
    {
        const auto cpu = [] {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            // Both parts become milliseconds: 2 s and 500000000 ns give 2000 + 500 = 2500.
            return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
        };
        const double inicio = cpu();
        const int veces = 50;
        for (int i = 0; i < veces; ++i)
            verificadorScram(u"contraseña"_s, {}, 4096);
        const double ms = (cpu() - inicio) / veces;
        qInfo("Un verificador de 4096 iteraciones: %.2f ms", ms);
        QVERIFY2(ms < 100, "construir un verificador no debería tardar tanto");
    }
};

QTEST_GUILESS_MAIN(PruebaContrasenas)
#include "PruebaContrasenas.moc"
