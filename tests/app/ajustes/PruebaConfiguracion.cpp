/*
 * Checks that the settings ini is read with its fallbacks, limits and warnings, and that what is
 * saved can be read back. escribirIni gives each case a file of its own, and the path it returns
 * is what ties the separate read and write functions together. Two tables drive the reading tests;
 * the later tests save first and then read through the same path, or make the save fail on
 * purpose.
 */
#include "Configuracion.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// One ini file per row: the text of the file, then what each reader gives.
class PruebaConfiguracion : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Stores the text as UTF-8, so accented values in the rows reach the reader intact, and
    // returns the path of the new file.
    QString escribirIni(const QString &contenido)
    {
        // Static, so the count runs on across rows and tests. QSettings objects on one path share
        // their state within a process, and a fresh name keeps one row's values out of the next.
        static int n = 0;
        const QString ruta = m_dir.filePath(u"zelmora-%1.ini"_s.arg(++n));
        QFile f(ruta);
        // QVERIFY leaves the function with a bare return, which does not fit one that returns a
        // QString, so a failed open aborts the run instead.
        if (!f.open(QIODevice::WriteOnly))
            qFatal("no se pudo escribir el ini de prueba");
        f.write(contenido.toUtf8());
        // The QFile closes as it goes out of scope here, which flushes the text before the caller
        // opens the path.
        return ruta;
    }

private Q_SLOTS:
    void lectura_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("puerto");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("tls");
        QTest::addColumn<int>("espera");
        QTest::addColumn<QStringList>("advertencias");

        // The null string is a marker: lectura tests it with isNull and then uses a path where no
        // file was written.
        QTest::addRow("sin archivo") << QString() << u""_s << 0 << u""_s << u""_s << u"preferir"_s << 0 << QStringList{};
        QTest::addRow("oficina vieja")
            << u"[oficina]\ndb_host=srv\ndb_puerto=5432\ndb_nombre=planta\ndb_usuario=ana\n"_s << u"srv"_s << 5432
            << u"planta"_s << u"ana"_s << u"preferir"_s << 0
            << QStringList{u"[oficina] con db_host, db_puerto y db_nombre está en desuso: ponlos en [produccion]"_s};
        QTest::addRow("host solo en capitan")
            << u"[capitan]\ndb_host=cap\n"_s << u"cap"_s << 0 << u""_s << u""_s << u"preferir"_s << 0
            << QStringList{u"Se ignoró [capitan]: el capitán entra con su propio usuario"_s};
        QTest::addRow("usuario solo en tablero")
            << u"[tablero]\ndb_usuario=luis\n"_s << u""_s << 0 << u""_s << u""_s << u"preferir"_s << 0
            << QStringList{u"[tablero] con db_host, db_puerto y db_nombre está en desuso: ponlos en [produccion]"_s};
        // The fallback works key by key, not by section: the host is nuevo from [produccion],
        // while the port, absent there, is 6000 from [oficina].
        QTest::addRow("produccion gana a oficina")
            << u"[produccion]\ndb_host=nuevo\n[oficina]\ndb_host=viejo\ndb_puerto=6000\n"_s << u"nuevo"_s << 6000
            << u""_s << u""_s << u"preferir"_s << 0
            << QStringList{u"[oficina] con db_host, db_puerto y db_nombre está en desuso: ponlos en [produccion]"_s};
        QTest::addRow("password en produccion sin aviso")
            << u"[produccion]\ndb_password=x\n"_s << u""_s << 0 << u""_s << u""_s << u"preferir"_s << 0 << QStringList{};
        QTest::addRow("password en oficina")
            << u"[oficina]\ndb_password=x\n"_s << u""_s << 0 << u""_s << u""_s << u"preferir"_s << 0
            << QStringList{u"Se ignoró db_password en [oficina]"_s};
        QTest::addRow("modo tv")
            << u"[suite]\nmodo=tv\n"_s << u""_s << 0 << u""_s << u""_s << u"preferir"_s << 0
            << QStringList{u"Se ignoró modo=tv en [suite]: la Suite ya no tiene modo TV ni equipo"_s};
        // Warnings come in a fixed order, not that of the file: passwords first, with [tablero]
        // before [capitan], then modo before equipo although equipo is written first, and the
        // notice about the whole [capitan] section last.
        QTest::addRow("orden de avisos")
            << u"[suite]\nequipo=7\nmodo=tv\n[capitan]\ndb_password=x\ndb_nombre=z\n[tablero]\ndb_password=y\n"_s << u""_s
            << 0 << u"z"_s << u""_s << u"preferir"_s << 0
            << QStringList{u"Se ignoró db_password en [tablero]"_s, u"Se ignoró db_password en [capitan]"_s,
                           u"Se ignoró modo=tv en [suite]: la Suite ya no tiene modo TV ni equipo"_s,
                           u"Se ignoró equipo=7 en [suite]: la Suite ya no tiene modo TV ni equipo"_s,
                           u"Se ignoró [capitan]: el capitán entra con su propio usuario"_s};
        // The quotes make QSettings keep the outer blanks, so it is the reader that has to trim
        // and lower the case: " Verificar " gives verificar.
        QTest::addRow("tls en mayúsculas") << u"[produccion]\ndb_tls=\" Verificar \"\n"_s << u""_s << 0 << u""_s << u""_s
                                           << u"verificar"_s << 0 << QStringList{};
        // Unrecognised text gives exigir, whereas an absent key gives preferir, so a misspelt mode
        // does not quietly turn into the default.
        QTest::addRow("tls desconocido") << u"[produccion]\ndb_tls=sí\n"_s << u""_s << 0 << u""_s << u""_s << u"exigir"_s
                                         << 0 << QStringList{};
        QTest::addRow("espera negativa") << u"[produccion]\ndb_espera_s=-3\n"_s << u""_s << 0 << u""_s << u""_s
                                         << u"preferir"_s << 0 << QStringList{};
        // Text that is not a number reads as 0 for both the wait and the port, the same as an
        // absent key.
        QTest::addRow("espera texto") << u"[produccion]\ndb_espera_s=mucho\ndb_puerto=abc\n"_s << u""_s << 0 << u""_s
                                      << u""_s << u"preferir"_s << 0 << QStringList{};
        QTest::addRow("espera válida") << u"[produccion]\ndb_espera_s=12\n"_s << u""_s << 0 << u""_s << u""_s
                                       << u"preferir"_s << 12 << QStringList{};
    }

    void lectura()
    {
        QFETCH(QString, ini);
        const QString ruta = ini.isNull() ? m_dir.filePath(u"no-existe.ini"_s) : escribirIni(ini);
        const ConexionBd bd = produccionGuardada(ruta);
        // QTEST fetches the expected value from the named column itself, so only the ini text
        // needs a QFETCH above.
        QTEST(bd.host, "host");
        QTEST(bd.puerto, "puerto");
        QTEST(bd.base, "base");
        QTEST(bd.usuario, "usuario");
        QTEST(bd.tls, "tls");
        QTEST(bd.esperaS, "espera");
        QTEST(Configuracion(ruta).advertenciasDe({u"suite"_s, u"tablero"_s, u"oficina"_s, u"capitan"_s}),
              "advertencias");
    }

    void advertenciasPorSeccion()
    {
        // Two sections deserve a warning here, but only those named in the call are reported.
        const Configuracion c(escribirIni(u"[oficina]\ndb_password=x\n[suite]\nmodo=tv\n"_s));
        QCOMPARE(c.advertenciasDe({u"suite"_s}),
                 QStringList{u"Se ignoró modo=tv en [suite]: la Suite ya no tiene modo TV ni equipo"_s});
        // Section names are matched by exact case, so "Oficina" finds nothing although [oficina]
        // holds a password.
        QCOMPARE(c.advertenciasDe({u"Oficina"_s}), QStringList{});
    }

    void valoresSueltos_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("conectada");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<int>("lecturaMs");
        QTest::addColumn<int>("umbralS");

        // This row fixes the defaults that the others vary one at a time: not connected, base
        // time, 2000 ms between readings and a threshold of 30 s.
        QTest::addRow("vacío") << u""_s << false << u"base"_s << 2000 << 30;
        QTest::addRow("hora pc") << u"[suite]\nhora=pc\n"_s << false << u"pc"_s << 2000 << 30;
        // The value is compared by exact case, unlike db_tls: only the lower-case pc leaves the
        // default.
        QTest::addRow("hora PC es base") << u"[suite]\nhora=PC\n"_s << false << u"base"_s << 2000 << 30;
        QTest::addRow("conectada") << u"[produccion]\nconectada=true\n"_s << true << u"base"_s << 2000 << 30;
        // The threshold is held between 5 and 600 seconds: 2 is raised to 5, and 1000 in the next
        // row is cut to 600.
        QTest::addRow("umbral bajo") << u"[tablero]\numbral_paro_s=2\n"_s << false << u"base"_s << 2000 << 5;
        QTest::addRow("umbral alto") << u"[tablero]\numbral_paro_s=1000\n"_s << false << u"base"_s << 2000 << 600;
        // Bad text ends at the lower limit of 5, not at the default of 30, which is for an absent
        // key.
        QTest::addRow("umbral texto") << u"[tablero]\numbral_paro_s=abc\n"_s << false << u"base"_s << 2000 << 5;
        // A zero or negative interval would poll the company server in a busy loop.
        QTest::addRow("lectura cero") << u"[tablero]\nlectura_ms=0\n"_s << false << u"base"_s << kLecturaMinimaMs << 30;
        QTest::addRow("lectura negativa")
            << u"[tablero]\nlectura_ms=-50\n"_s << false << u"base"_s << kLecturaMinimaMs << 30;
        QTest::addRow("lectura válida") << u"[tablero]\nlectura_ms=5000\n"_s << false << u"base"_s << 5000 << 30;
    }

    void valoresSueltos()
    {
        QFETCH(QString, ini);
        const QString ruta = escribirIni(ini);
        QTEST(conectadaGuardada(ruta), "conectada");
        QTEST(horaGuardada(ruta), "hora");
        const AjustesTablero t = tableroGuardado(ruta);
        QTEST(t.lecturaMs, "lecturaMs");
        QTEST(t.umbralParoS, "umbralS");
    }

    void escrituraIdaYVuelta()
    {
        const QString ruta = escribirIni(u"[oficina]\ndb_host=viejo\n"_s);
        ConexionBd bd;
        bd.host = u"srv.planta"_s;
        bd.puerto = 5544;
        bd.base = u"zelmora"_s;
        // A user name with a placeholder in it must come back unchanged; text put through arg()
        // could lose the %3.
        bd.usuario = u"ana%3"_s;
        bd.tls = QString();
        bd.esperaS = 9;
        QVERIFY(guardarProduccion(ruta, bd));
        // The old section still names viejo as host, so equality here also proves that the saved
        // [produccion] values win over it.
        const ConexionBd leida = produccionGuardada(ruta);
        bd.tls = u"preferir"_s;  // an empty mode is stored as "preferir"
        QCOMPARE(leida, bd);
        // The old section stays and keeps warning.
        QCOMPARE(QSettings(ruta, QSettings::IniFormat).value(u"oficina/db_host"_s).toString(), u"viejo"_s);

        // Saving "PC" reports success, yet reading gives base; the return value tells that the
        // write worked, not that the text was a known mode.
        QVERIFY(guardarHora(ruta, u"PC"_s));
        QCOMPARE(horaGuardada(ruta), u"base"_s);
        QVERIFY(guardarHora(ruta, u"pc"_s));
        QCOMPARE(horaGuardada(ruta), u"pc"_s);
        QVERIFY(guardarConectada(ruta, true));
        QVERIFY(conectadaGuardada(ruta));
        QVERIFY(guardarUsuarioLocal(ruta, u"mía"_s));
        QCOMPARE(usuarioLocalGuardado(ruta), u"mía"_s);
    }

    void escrituraFallidaSeDice()
    {
        // Root ignores the permission bits, so the read-only file below would not stop the write.
        if (geteuid() == 0)
            QSKIP("root escribe en cualquier archivo");
        const QString ruta = escribirIni(u"[produccion]\ndb_host=a\n"_s);
        QFile::setPermissions(ruta, QFileDevice::ReadOwner);
        // This has to be set before the call that warns, and Qt Test fails the case if the message
        // never arrives, so the warning itself is checked too.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"No se pudo guardar"_s));
        QVERIFY(!guardarConectada(ruta, true));
        // After the failed save the reader still gives false, so the rejected value does not
        // linger in memory.
        QVERIFY(!conectadaGuardada(ruta));
    }

    void escrituraEnCarpetaInexistente()
    {
        // A path whose folder is a file cannot be written, even by root.
        const QString archivo = escribirIni(u""_s);
        const QString ruta = archivo + u"/zelmora.ini"_s;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"No se pudo guardar"_s));
        QVERIFY(!guardarHora(ruta, u"pc"_s));
    }
};

// The guiless main creates a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(PruebaConfiguracion)
#include "PruebaConfiguracion.moc"
