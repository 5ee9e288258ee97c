/*
 * Pins down the key strings under which secrets are filed and the behaviour of the in-memory
 * store. Qt Test runs claves once per row of claves_data, building a ConexionBd from the row and
 * comparing the derived keys with literals. memoria instead walks one AlmacenMemoria through
 * misses, writes and deletions, so its steps depend on their order.
 */
#include "AlmacenClaves.h"
#include "AlmacenMemoria.h"
#include "ConexionBd.h"

#include <QTest>

using namespace Qt::StringLiterals;

class PruebaAlmacenes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void claves_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("puerto");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("empresa");
        QTest::addColumn<QString>("pi");
        QTest::addRow("planta") << u"planta"_s << u"localhost"_s << 5433 << u"zelmora"_s
                                << u"empresa:planta@localhost:5433/zelmora"_s << u"pi:planta@localhost:5433/zelmora"_s;
        // Only the user differs from the row above, yet both keys change, so these two users of
        // one database do not share an entry.
        QTest::addRow("otro usuario") << u"ana"_s << u"localhost"_s << 5433 << u"zelmora"_s
                                      << u"empresa:ana@localhost:5433/zelmora"_s << u"pi:ana@localhost:5433/zelmora"_s;
        // Names that look like placeholders stay exactly as written.
        QTest::addRow("marcadores en los nombres") << u"u%3"_s << u"h%4%1"_s << 6000 << u"b%2"_s
                                                   << u"empresa:u%3@h%4%1:6000/b%2"_s << u"pi:u%3@h%4%1:6000/b%2"_s;
        QTest::addRow("acentos") << u"josé"_s << u"planta.local"_s << 5432 << u"producción"_s
                                 << u"empresa:josé@planta.local:5432/producción"_s
                                 << u"pi:josé@planta.local:5432/producción"_s;
    }

    void claves()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, host);
        QFETCH(int, puerto);
        QFETCH(QString, base);
        QFETCH(QString, empresa);
        QFETCH(QString, pi);
        ConexionBd bd;
        bd.usuario = usuario;
        bd.host = host;
        bd.puerto = puerto;
        bd.base = base;
        bd.tls = u"verificar"_s;
        bd.esperaS = 30;
        QCOMPARE(claveEmpresa(bd), empresa);
        QCOMPARE(clavePi(bd, usuario), pi);
        bd.tls = u"exigir"_s;  // the TLS mode and the time-out play no part
        bd.esperaS = 0;
        QCOMPARE(claveEmpresa(bd), empresa);
        QCOMPARE(claveLocal(), u"local"_s);
    }

    void memoria()
    {
        AlmacenMemoria m;
        QVERIFY(m.disponible());
        // A sentinel rather than an empty string: the last comparison then shows that no call
        // given this pointer changed it, not even the read and the deletion of a missing key.
        QString error = u"intacto"_s;
        QCOMPARE(m.leer(u"nunca"_s, &error), std::nullopt);
        QVERIFY(m.borrar(u"nunca"_s, &error));
        QVERIFY(m.guardar(u"k"_s, u"uno"_s, &error));
        QVERIFY(m.guardar(u"k"_s, u"dos ñ"_s, &error));
        QCOMPARE(m.leer(u"k"_s, &error), std::optional<QString>(u"dos ñ"_s));
        QVERIFY(m.guardar(u"vacío"_s, QString(), &error));
        // A null string that was stored comes back as an optional holding a value, which keeps it
        // distinct from the nullopt of a missing key.
        QCOMPARE(m.leer(u"vacío"_s, &error), std::optional<QString>(QString()));
        // Callers may pass no error pointer, both to delete and to read.
        QVERIFY(m.borrar(u"k"_s, nullptr));
        QCOMPARE(m.leer(u"k"_s, nullptr), std::nullopt);
        QCOMPARE(error, u"intacto"_s);
    }
};

QTEST_GUILESS_MAIN(PruebaAlmacenes)
#include "PruebaAlmacenes.moc"
