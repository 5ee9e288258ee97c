/*
 * Checks start-up from two sides: some tests launch the built program as a child process and
 * search what it logged, others call start-up's functions directly inside the test process. The
 * child runs go through arrancar, which takes its environment from entorno, so the machine's own
 * settings do not choose the outcome. The direct tests change this process's environment, and put
 * it back or clear it before they compare, so that a failed check leaves nothing behind for the
 * next test. The configuration files, pictures and Laboratorio folder of the child runs share one
 * temporary directory.
 */
#include "Arranque.h"

#include <QDir>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

using namespace Qt::StringLiterals;

// The program's start-up, run as a real process. With the debug lines of
// "ulmavera.arranque" on, the program says which store, port and splash it chose.
class PruebaArranque : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Builds the child's environment from this process's own; `variables` holds NAME=value entries
    // and goes in last, so a row can override what is set here.
    QProcessEnvironment entorno(const QStringList &variables) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Dropped first, so that a value exported in the shell or left by another test cannot
        // decide a row that does not set it.
        for (const char *v : {"ULMAVERA_LLAVERO", "ULMAVERA_SIN_CARGA", "ULMAVERA_CARGA", "ULMAVERA_LAB_PUERTO"})
            env.remove(QString::fromLatin1(v));
        env.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);  // no keychain service: the store answers at once
        env.insert(u"QT_LOGGING_RULES"_s, u"ulmavera.arranque.debug=true"_s);
        env.insert(u"ULMAVERA_LAB_DIR"_s, m_dir.filePath(u"lab"_s));
        for (const QString &v : variables) {
            // Split at the first '=': "ULMAVERA_SIN_CARGA=" gives index 18, the name before it and
            // an empty value, so the variable is set but empty. An entry must carry its '='.
            const qsizetype igual = v.indexOf(u'=');
            env.insert(v.left(igual), v.mid(igual + 1));
        }
        return env;
    }

    // Starts the program and returns its warning log up to the choice line
    // (or all of it when the program ends by itself).
    QString arrancar(const QStringList &args, const QStringList &variables, int *codigo = nullptr)
    {
        // When the program does not start, the result is empty and `codigo` stays untouched; it
        // stays untouched too when the run is killed at the choice line.
        QProcess p;
        p.setProcessEnvironment(entorno(variables));
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(QStringLiteral(ULMAVERA_PROGRAMA), args);
        if (!p.waitForStarted(10000))
            return {};
        QString log;
        QElapsedTimer reloj;
        reloj.start();
        while (reloj.elapsed() < 30000) {
            // Waits in steps of 100 ms, so the log is looked at between them while the program
            // still runs.
            if (p.waitForFinished(100))
                break;
            log += QString::fromUtf8(p.readAllStandardError());
            // Without a capture the program would stay open, so it is killed once it has logged
            // its choice. The list compares whole arguments: "--captura-pasos" alone does not
            // count as "--captura".
            if (log.contains(u"ulmavera.arranque:"_s) && !args.contains(u"--captura"_s)) {
                p.kill();
                p.waitForFinished(5000);
                return log;
            }
        }
        // Standard output is added after the log, since the help text may come by that channel.
        log += QString::fromUtf8(p.readAllStandardError()) + QString::fromUtf8(p.readAllStandardOutput());
        // A crash gives -999, which no normal exit can return.
        if (codigo)
            *codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -999;
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
        return log;
    }

private Q_SLOTS:
    void eleccion_data()
    {
        QTest::addColumn<bool>("captura");
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QString>("esperado");

        // `esperado` is a fragment of the log, not the whole line. Here the capture wins over the
        // load that was asked for.
        QTest::addRow("captura sin carga aunque pidan B")
            << true << QStringList{u"ULMAVERA_CARGA=B"_s, u"ULMAVERA_LLAVERO=memoria"_s} << u"almacen=memoria puerto=5440 carga=no"_s;
        // Being set is enough, even with no value: the splash is left out in a run without
        // capture.
        QTest::addRow("sin carga vacía") << false << QStringList{u"ULMAVERA_SIN_CARGA="_s, u"ULMAVERA_LLAVERO=memoria"_s}
                                         << u"almacen=memoria puerto=5440 carga=no"_s;
        QTest::addRow("carga B") << false << QStringList{u"ULMAVERA_CARGA=B"_s, u"ULMAVERA_LLAVERO=memoria"_s}
                                 << u"carga=B"_s;
        QTest::addRow("carga a minúscula al azar")
            << false << QStringList{u"ULMAVERA_CARGA=a"_s, u"ULMAVERA_LLAVERO=memoria"_s} << u"carga=azar"_s;
        // The store's name is compared with its case: "Memoria" is not "memoria", and the keyring
        // is chosen.
        QTest::addRow("Memoria es el llavero") << true << QStringList{u"ULMAVERA_LLAVERO=Memoria"_s}
                                               << u"almacen=llavero"_s;
        // The space that ends the fragment closes the number: "puerto=54401" would not match.
        QTest::addRow("puerto cero") << true << QStringList{u"ULMAVERA_LAB_PUERTO=0"_s, u"ULMAVERA_LLAVERO=memoria"_s}
                                     << u"puerto=5440 "_s;
        QTest::addRow("puerto letras")
            << true << QStringList{u"ULMAVERA_LAB_PUERTO=abc"_s, u"ULMAVERA_LLAVERO=memoria"_s} << u"puerto=5440 "_s;
        QTest::addRow("puerto 5441") << true << QStringList{u"ULMAVERA_LAB_PUERTO=5441"_s, u"ULMAVERA_LLAVERO=memoria"_s}
                                     << u"puerto=5441 "_s;
    }

    void eleccion()
    {
        QFETCH(bool, captura);
        QFETCH(QStringList, variables);
        QFETCH(QString, esperado);
        QStringList args{u"--config"_s, m_dir.filePath(u"zelmora.ini"_s), u"--ventana"_s};
        if (captura)
            args << u"--captura"_s << m_dir.filePath(u"c.png"_s);
        else
            args << u"--captura-pasos"_s << u"nada"_s;  // ignored without --captura
        int codigo = 0;
        const QString log = arrancar(args, variables, &codigo);
        QVERIFY2(log.contains(esperado), qPrintable(log));
        // Only the capture runs end by themselves and so have an exit code to check.
        if (captura) {
            QCOMPARE(codigo, 0);
            // A picture that cannot be read loads as a null image of width 0 and fails here too.
            QVERIFY(QImage(m_dir.filePath(u"c.png"_s)).width() >= 960);
        }
    }

    // The Laboratorio's port as start-up reads it: an integer with automatic
    // base; anything not a port gives 5440, a number beyond 65535 with a warning.
    void puertoLab_data()
    {
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<int>("puerto");
        QTest::addColumn<bool>("avisa");

        // A null array stands for no variable at all; the next row's is empty but not null, and
        // sets the variable to nothing.
        QTest::addRow("sin variable") << QByteArray() << 5440 << false;
        QTest::addRow("vacía") << QByteArray("") << 5440 << false;
        QTest::addRow("cero") << QByteArray("0") << 5440 << false;
        QTest::addRow("negativo") << QByteArray("-3") << 5440 << false;
        QTest::addRow("letras") << QByteArray("abc") << 5440 << false;
        QTest::addRow("5450") << QByteArray("5450") << 5450 << false;
        QTest::addRow("hexadecimal 0x1540") << QByteArray("0x1540") << 5440 << false;
        // 0x152a is 4096 + 1280 + 32 + 10 = 5418, which differs from the default; 0x1540 is 5440
        // itself. In the octal row, 012 is 8 + 2 = 10.
        QTest::addRow("hexadecimal 0x152a") << QByteArray("0x152a") << 5418 << false;
        QTest::addRow("octal") << QByteArray("012") << 10 << false;
        QTest::addRow("el mayor") << QByteArray("65535") << 65535 << false;
        QTest::addRow("70000") << QByteArray("70000") << 5440 << true;
    }

    void puertoLab()
    {
        QFETCH(QByteArray, valor);
        QFETCH(int, puerto);
        QFETCH(bool, avisa);
        if (valor.isNull())
            qunsetenv("ULMAVERA_LAB_PUERTO");
        else
            qputenv("ULMAVERA_LAB_PUERTO", valor);
        // Announced before the call: QtTest fails the test when an expected message never comes,
        // so this also checks that the warning is given.
        if (avisa) {
            QTest::ignoreMessage(QtWarningMsg, qPrintable(u"ULMAVERA_LAB_PUERTO=%1 no es un puerto válido (el mayor "
                                                          "es 65535); la base del Laboratorio usa el 5440."_s
                                                              .arg(QString::fromLatin1(valor))));
        }
        // The `::` reaches start-up's function; without it the name would mean this slot.
        const int leido = ::puertoLab();
        qunsetenv("ULMAVERA_LAB_PUERTO");
        QCOMPARE(leido, puerto);
    }

    // As root the server's user cannot enter root's home: the base's default
    // folder is one that user can reach. A folder given is kept as given.
    void directorioLab()
    {
        // Kept apart from the value, so that a variable set to nothing is put back as such and an
        // unset one is unset again.
        const bool habia = qEnvironmentVariableIsSet("ULMAVERA_LAB_DIR");
        const QByteArray antes = qgetenv("ULMAVERA_LAB_DIR");
        qunsetenv("ULMAVERA_LAB_DIR");
        const QString porDefecto = ::directorioLab();
        qputenv("ULMAVERA_LAB_DIR", "/tmp/otra lab");
        const QString dado = ::directorioLab();
        if (habia)
            qputenv("ULMAVERA_LAB_DIR", antes);
        else
            qunsetenv("ULMAVERA_LAB_DIR");
        // For other users only the end of the path is compared; what comes before it may vary.
        if (geteuid() == 0)
            QCOMPARE(porDefecto, u"/var/lib/ulmavera-pg/laboratorio"_s);
        else
            QVERIFY2(porDefecto.endsWith(u"/Ulmavera/laboratorio"_s), qPrintable(porDefecto));
        QCOMPARE(dado, u"/tmp/otra lab"_s);
    }

    void ayuda()
    {
        int codigo = -1;
        // `codigo` starts at -1, so a program that never started, or that went on to log its
        // choice and was killed, fails the next check.
        const QString salida = arrancar({u"--help"_s}, {}, &codigo);
        QCOMPARE(codigo, 0);
        QVERIFY2(salida.contains(u"Ruta del archivo de configuración"_s), qPrintable(salida));
        // The capture and window options work but are not listed: neither word may appear anywhere
        // in the output.
        QVERIFY(!salida.contains(u"captura"_s));
        QVERIFY(!salida.contains(u"ventana"_s));
    }

    void avisosAntesDeLaVentana()
    {
        const QString ini = m_dir.filePath(u"viejo.ini"_s);
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[oficina]\ndb_password=secreta\n");
        f.close();
        const QString log = arrancar({u"--config"_s, ini, u"--captura"_s, m_dir.filePath(u"v.png"_s)},
                                     {u"ULMAVERA_LLAVERO=memoria"_s});
        const qsizetype aviso = log.indexOf(u"Se ignoró db_password en [oficina]"_s);
        QVERIFY2(aviso >= 0, qPrintable(log));
        // The position in the log stands for the order in time. If the choice line is missing,
        // indexOf gives -1 and this fails as well.
        QVERIFY(aviso < log.indexOf(u"ulmavera.arranque:"_s));
        // The warning may name the key and its section, but not the password's value.
        QVERIFY(!log.contains(u"secreta"_s));
    }

    // The canvas question's buttons, as Qt Quick makes them from the platform's
    // standard texts, read in Spanish once start-up loaded Qt's catalogues.
    void botonesEstandarEnCastellano()
    {
        // Loaded before the box is created, so that its buttons take their texts from the
        // catalogues.
        QVERIFY(cargarTraduccionesQt());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Save"), u"Guardar"_s);
        QQmlEngine motor;
        QQmlComponent componente(&motor);
        componente.setData("import QtQuick.Controls\n"
                           "DialogButtonBox {\n"
                           "    standardButtons: DialogButtonBox.Save | DialogButtonBox.Discard | DialogButtonBox.Cancel\n"
                           "    function texto(cual) { const b = standardButton(cual); return b ? b.text : \"\" }\n"
                           "}\n",
                           QUrl());
        // The caller owns what create() returns. Declared after the engine, the box is destroyed
        // before it.
        std::unique_ptr<QObject> caja(componente.create());
        QVERIFY2(caja, qPrintable(componente.errorString()));
        const QList<std::pair<int, QString>> esperados = {
            {0x00000800, u"Guardar"_s},   // QPlatformDialogHelper::Save
            {0x00800000, u"Descartar"_s}, // Discard
            {0x00400000, u"Cancelar"_s},  // Cancel
        };
        for (const auto &[cual, texto] : esperados) {
            QVariant leido;
            // A function written in QML is invoked with QVariant for its arguments and its result,
            // whatever they hold.
            QVERIFY(QMetaObject::invokeMethod(caja.get(), "texto", Q_RETURN_ARG(QVariant, leido), Q_ARG(QVariant, cual)));
            QCOMPARE(leido.toString(), texto);
        }
    }

    void pathConProgramasPrimero()
    {
        const QByteArray antes = qgetenv("PATH");
        extenderPath();
        const QByteArray despues = qgetenv("PATH");
        // Restored before the checks, which leave the function when they fail.
        qputenv("PATH", antes);
        // cleanPath resolves the "..": from /x/app the folder is /x/postgres/bin. The separator
        // after it makes the whole first entry match, not just its beginning.
        const QString esperado = QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/../postgres/bin"_s)
                                 + QDir::listSeparator();
        QVERIFY2(QString::fromLocal8Bit(despues).startsWith(esperado), despues.constData());
        QVERIFY(despues.endsWith(antes));
    }
};

// The Qt Quick buttons need a GUI application, which a guiless main would not create.
QTEST_MAIN(PruebaArranque)
#include "PruebaArranque.moc"
