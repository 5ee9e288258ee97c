/*
 * Checks how a theme name is cleaned up, stored in an ini file beside the main one and read back.
 * Writing is strict and takes exact names, while reading is lenient: foreign text is mapped to a
 * known theme and a missing file gives negro. The tests that touch the disk build their own
 * QTemporaryDir, so no stored theme carries over from one row to the next.
 */
#include "Apariencia.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class PruebaApariencia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void archivo()
    {
        QCOMPARE(archivoApariencia(u"/home/ana/.config/Zelmora/zelmora.ini"_s),
                 u"/home/ana/.config/Zelmora/apariencia.ini"_s);
        QCOMPARE(archivoApariencia(u"zelmora.ini"_s), QDir::current().filePath(u"apariencia.ini"_s));
        QCOMPARE(temas(), (QStringList{u"negro"_s, u"gris"_s, u"blanco"_s, u"vainilla"_s}));
    }

    void normalizar_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("tema");
        // Blanks and case are ignored and the synonym is mapped, so " Claro " ends as blanco.
        QTest::addRow("claro con blancos") << u" Claro "_s << u"blanco"_s;
        QTest::addRow("oscuro") << u"Oscuro"_s << u"negro"_s;
        QTest::addRow("gris") << u"Gris"_s << u"gris"_s;
        QTest::addRow("vainilla") << u"VAINILLA\t"_s << u"vainilla"_s;
        QTest::addRow("desconocido") << u"rosa"_s << u"negro"_s;
        QTest::addRow("vacío") << QString() << u"negro"_s;
    }

    void normalizar()
    {
        QFETCH(QString, texto);
        QFETCH(QString, tema);
        QCOMPARE(normalizarTema(texto), tema);
    }

    void guardarYLeer_data()
    {
        QTest::addColumn<QString>("tema");
        QTest::addColumn<bool>("bien");
        QTest::addColumn<QString>("leido");
        QTest::addRow("vainilla") << u"vainilla"_s << true << u"vainilla"_s;
        QTest::addRow("blanco") << u"blanco"_s << true << u"blanco"_s;
        QTest::addRow("con capital") << u"Gris"_s << false << u"gris"_s;
        QTest::addRow("sinónimo") << u"claro"_s << false << u"gris"_s;
        QTest::addRow("vacío") << QString() << false << u"gris"_s;
    }

    // The file starts with "gris": a refused name leaves it untouched.
    void guardarYLeer()
    {
        QFETCH(QString, tema);
        QFETCH(bool, bien);
        QFETCH(QString, leido);
        QTemporaryDir dir;
        const QString archivo = archivoApariencia(dir.filePath(u"zelmora.ini"_s));
        QVERIFY(guardarTema(archivo, u"gris"_s));
        QCOMPARE(guardarTema(archivo, tema), bien);
        QCOMPARE(leerTema(archivo), leido);
        // The raw value is checked too because leerTema accepts other spellings: had the refused
        // "Gris" been written, leerTema would still give gris and hide it.
        QCOMPARE(QSettings(archivo, QSettings::IniFormat).value(u"apariencia/tema"_s).toString(), leido);
    }

    void leerSinArchivo()
    {
        QTemporaryDir dir;
        QCOMPARE(leerTema(dir.filePath(u"no/existe/apariencia.ini"_s)), u"negro"_s);
    }

    void leerValorAjeno()
    {
        QTemporaryDir dir;
        const QString archivo = dir.filePath(u"apariencia.ini"_s);
        // The temporary QSettings is destroyed at the end of this statement and writes its change
        // out then, so leerTema finds it on disk.
        QSettings(archivo, QSettings::IniFormat).setValue(u"apariencia/tema"_s, u" Claro"_s);
        QCOMPARE(leerTema(archivo), u"blanco"_s);
    }

    void guardarEnCarpetaImposible()
    {
        QTemporaryDir dir;
        // A plain file takes the place of the folder, so the ini below it cannot be created
        // whatever rights the user has.
        QFile bloqueo(dir.filePath(u"soy_un_archivo"_s));
        QVERIFY(bloqueo.open(QIODevice::WriteOnly));
        bloqueo.close();
        QVERIFY(!guardarTema(dir.filePath(u"soy_un_archivo/apariencia.ini"_s), u"gris"_s));
    }
};

QTEST_GUILESS_MAIN(PruebaApariencia)
#include "PruebaApariencia.moc"
