/*
 * Checks the local JSON copies on disk: how a key becomes a file name, which fields are dropped
 * before writing, the permissions left behind, replacement, and the time given back on reading.
 * The tests share one directory, which init() removes before each of them, so a test writes
 * whatever it reads. Where a damaged or aged file is needed, the test goes straight to the path
 * from rutaCopia() and then reads through leerCopia().
 */
#include "CopiaLocal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Malformed text, or a root that is no object, gives an empty object without any error, so a typo
// in a literal shows up as {}.
QJsonObject json(const char *texto) { return QJsonDocument::fromJson(texto).object(); }
}  // namespace

class PruebaCopiaLocal : public QObject
{
    Q_OBJECT

private:
    // Worked out here apart from the code under test, so that nombres() can hold rutaCopia()
    // against it.
    static QString carpeta()
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + u"/copia"_s;
    }

private Q_SLOTS:
    // Qt Test calls this before each data row too, so no row finds the copy of the one before.
    void init() { QDir(carpeta()).removeRecursively(); }

    void nombres_data()
    {
        QTest::addColumn<QString>("prefijo");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("puerto");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("archivo");
        QTest::addRow("tablero") << u"tablero"_s << u"localhost"_s << 5433 << u"zelmora"_s
                                 << u"tablero-localhost-5433-zelmora"_s << u"tablero-localhost-5433-zelmora.json"_s;
        // The key keeps its text; in the file name the space and the slash become underscores, so
        // "mi base/2" ends as mi_base_2.
        QTest::addRow("barra y espacio") << u"logistica"_s << u"10.0.0.5"_s << 5432 << u"mi base/2"_s
                                         << u"logistica-10.0.0.5-5432-mi base/2"_s
                                         << u"logistica-10.0.0.5-5432-mi_base_2.json"_s;
        // Dots stay and slashes go: "../../etc" turns into ".._.._etc", one file name instead of a
        // climb out of the directory.
        QTest::addRow("subir de carpeta") << u"tablero"_s << u"../../etc"_s << 1 << u"x"_s
                                          << u"tablero-../../etc-1-x"_s << u"tablero-.._.._etc-1-x.json"_s;
        QTest::addRow("acento") << u"tablero"_s << u"planta"_s << 5433 << u"producción"_s
                                << u"tablero-planta-5433-producción"_s << u"tablero-planta-5433-producci_n.json"_s;
    }

    void nombres()
    {
        QFETCH(QString, prefijo);
        QFETCH(QString, host);
        QFETCH(int, puerto);
        QFETCH(QString, base);
        QFETCH(QString, nombre);
        QFETCH(QString, archivo);
        QCOMPARE(claveCopia(prefijo, host, puerto, base), nombre);
        // Takes the expected key, not the computed one, so a fault in claveCopia() does not hide
        // one in rutaCopia().
        QCOMPARE(rutaCopia(nombre), carpeta() + u'/' + archivo);
    }

    void secretos_data()
    {
        QTest::addColumn<QJsonObject>("objeto");
        QTest::addColumn<QJsonObject>("limpio");
        // Case does not matter, and the word may be part of a longer key, as in db_password. A key
        // that is just "clave" stays, and the emptied "anidado" remains as {}.
        QTest::addRow("todas las profundidades")
            << json(R"({"Contrasena":"x","carpetas":[{"db_password":"y","nombre":"A"},{"nombre":"B"}],)"
                    R"("anidado":{"clave_secreta":"z"},"clave":"pública"})")
            << json(R"({"carpetas":[{"nombre":"A"},{"nombre":"B"}],"anidado":{},"clave":"pública"})");
        // Arrays inside arrays are walked too. The text "contrasena" survives because it is a
        // value, not a key.
        QTest::addRow("arreglos dentro de arreglos")
            << json(R"({"a":[[{"PASSWORD":1,"b":2}],3,"contrasena"]})") << json(R"({"a":[[{"b":2}],3,"contrasena"]})");
        QTest::addRow("sin secretos") << json(R"({"n":1,"t":"x","v":null,"b":true})")
                                      << json(R"({"n":1,"t":"x","v":null,"b":true})");
    }

    void secretos()
    {
        QFETCH(QJsonObject, objeto);
        QFETCH(QJsonObject, limpio);
        QCOMPARE(quitarSecretos(objeto), limpio);
        // Handed the object with its secrets still in, so the removal has to happen inside.
        QVERIFY(guardarCopia(u"secretos"_s, objeto));
        QDateTime hora;
        QCOMPARE(leerCopia(u"secretos"_s, &hora), limpio);
        QVERIFY(hora.isValid());
        // Reads the raw bytes: leerCopia() could drop on reading what had been written by mistake.
        QFile f(rutaCopia(u"secretos"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray texto = f.readAll();
        QVERIFY(!texto.contains('\n'));
        QCOMPARE(texto, QJsonDocument(limpio).toJson(QJsonDocument::Compact));
    }

    void soloElDueno()
    {
        QVERIFY(guardarCopia(u"tablero-h-1-b"_s, json(R"({"carpetas":[]})")));
        QCOMPARE(QFileInfo(rutaCopia(u"tablero-h-1-b"_s)).permissions(),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(QFileInfo(carpeta()).permissions(),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                     | QFile::ExeUser);
    }

    void carpetaAbiertaSeCierra()
    {
        QVERIFY(QDir().mkpath(carpeta()));
        // Mode 0755 on a directory that already exists: guardarCopia() has to narrow it, not just
        // create new ones closed.
        QVERIFY(QFile::setPermissions(carpeta(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        QVERIFY(guardarCopia(u"x"_s, json(R"({"a":1})")));
        QVERIFY(!(QFileInfo(carpeta()).permissions() & (QFile::ReadOther | QFile::ReadGroup)));
    }

    void reemplaza()
    {
        QVERIFY(guardarCopia(u"x"_s, json(R"({"a":1})")));
        QVERIFY(guardarCopia(u"x"_s, json(R"({"b":2})")));
        // The second save replaces the first whole, so "a" is gone; the time pointer may be null.
        QCOMPARE(leerCopia(u"x"_s, nullptr), json(R"({"b":2})"));
    }

    // Marking keeps the bytes and moves the time the notice shows.
    void marcarLeida()
    {
        QVERIFY(!marcarCopiaLeida(u"x"_s));
        QVERIFY(!QFile::exists(rutaCopia(u"x"_s)));
        QVERIFY(guardarCopia(u"x"_s, json(R"({"a":1})")));
        const QDateTime vieja(QDate(2001, 2, 3), QTime(4, 5));
        {
            QFile f(rutaCopia(u"x"_s));
            // ReadWrite, since WriteOnly alone would truncate the copy. The block closes the file
            // before it is read.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(vieja, QFileDevice::FileModificationTime));
        }
        QDateTime hora;
        leerCopia(u"x"_s, &hora);
        QCOMPARE(hora, vieja);
        // Two seconds of slack for file systems that keep times more coarsely than the clock.
        const QDateTime antes = QDateTime::currentDateTime().addSecs(-2);
        QVERIFY(marcarCopiaLeida(u"x"_s));
        QCOMPARE(leerCopia(u"x"_s, &hora), json(R"({"a":1})"));
        QVERIFY2(hora >= antes, qPrintable(hora.toString(Qt::ISODate)));
        QCOMPARE(QFileInfo(rutaCopia(u"x"_s)).permissions(),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }

    void lecturasVacias_data()
    {
        QTest::addColumn<QByteArray>("contenido");  // empty: no file
        QTest::addRow("nunca escrita") << QByteArray();
        QTest::addRow("un arreglo") << QByteArray("[1,2]");
        QTest::addRow("texto roto") << QByteArray("{\"a\":");
        QTest::addRow("un número") << QByteArray("7");
    }

    void lecturasVacias()
    {
        QFETCH(QByteArray, contenido);
        const QDateTime antes(QDate(2001, 2, 3), QTime(4, 5));
        QDateTime hora = antes;
        if (!contenido.isEmpty()) {
            QVERIFY(QDir().mkpath(carpeta()));
            QFile f(rutaCopia(u"otra"_s));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenido);
        }
        // Broken text and a root that is no object both read as empty, like a missing file. The
        // time tells them apart: it stays as passed in without a file, and is set when there is
        // one.
        QCOMPARE(leerCopia(u"otra"_s, &hora), QJsonObject());
        QCOMPARE(hora == antes, contenido.isEmpty());
    }
};

QTEST_GUILESS_MAIN(PruebaCopiaLocal)
#include "PruebaCopiaLocal.moc"
