/*
 * Checks how opening and closing the local base to the network changes postgresql.conf and
 * pg_hba.conf, what message comes back and when the server is stopped and started, with no
 * PostgreSQL needed. The text helpers are tested on plain strings. The cases on a base build a
 * data folder, hand a BaseLocal the shell scripts, and then compare the files, the message and the
 * log of calls. Test and scripts share nothing but files in one temporary folder, made anew for
 * each case, so marker files must be in place before the call under test.
 */
#include "ConexionBd.h"
#include "ProveedorLocalNulo.h"
#include "laboratorio/BaseLocal.h"
#include "laboratorio/ProveedorLocalPg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

// Opening the local server to the network, its text helpers and the
// providers, over fake PostgreSQL programs: a pg_ctl that keeps its running
// state in a file and writes down each call with the settings it saw.
class PruebaBaseLocalRed : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // Only builds the path and creates nothing; it needs the folder that init makes.
    QString ruta(const QString &nombre) const { return m_dir->filePath(nombre); }
    QString datos() const { return ruta(u"lab/laboratorio"_s); }
    QString conf() const { return datos() + u"/postgresql.conf"_s; }
    QString hba() const { return datos() + u"/pg_hba.conf"_s; }

    static QByteArray leer(const QString &archivo)
    {
        QFile f(archivo);
        // A file that is missing or cannot be opened reads as empty, so an empty result does not
        // prove that the file is there.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static bool escribir(const QString &archivo, const QByteArray &contenido)
    {
        QFile f(archivo);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(contenido) == contenido.size();
    }

    static void guion(const QString &archivo, const QString &cuerpo)
    {
        QDir().mkpath(QFileInfo(archivo).absolutePath());
        escribir(archivo, (u"#!/bin/sh\n"_s + cuerpo + u'\n').toUtf8());
        // Others may read and run the script because, as root, root owns it while the server's
        // user runs it.
        QFile::setPermissions(archivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                           | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }

    // pg_ctl: "status" answers 0 while the file "encendido" exists; "stop"
    // removes it; "start" fails once when "fallar" exists, else makes it. Each
    // call adds its verb and, on a start, the listen_addresses it found.
    ProgramasPostgres falsos() const
    {
        const QString bin = ruta(u"pg/bin"_s);
        const QString estado = ruta(u"encendido"_s);
        const QString fallar = ruta(u"fallar"_s);
        const QString llamadas = ruta(u"llamadas"_s);
        guion(bin + u"/initdb"_s, u"exit 1"_s);
        guion(bin + u"/postgres"_s, u"exit 0"_s);
        // The loop leaves the last argument in "ultimo", since the verb comes after the options.
        // Status 3 is what the real pg_ctl answers when no server runs. A start is logged before
        // it can fail, so failed starts show up too. The grep also finds commented lines, and tail
        // keeps the last match: with confInicial the log reads "start listen_addresses =
        // 'localhost'". "fallar" is removed when used, so the start after it works. A status call
        // leaves no trace in the log.
        guion(bin + u"/pg_ctl"_s,
              u"for ultimo in \"$@\"; do :; done\n"
              "case \"$ultimo\" in\n"
              "status) [ -e '%1' ] && exit 0; exit 3 ;;\n"
              "stop) echo stop >> '%3'; rm -f '%1' ;;\n"
              "start) echo \"start $(grep listen_addresses '%4/postgresql.conf' | tail -n 1)\" >> '%3'\n"
              "  if [ -e '%2' ]; then rm -f '%2'; echo 'no arranca'; exit 1; fi\n"
              "  touch '%1' ;;\n"
              "esac\nexit 0"_s.arg(estado, fallar, llamadas, datos()));
        return BaseLocal::buscarProgramas(bin);
    }

    QStringList llamadas() const
    {
        // The log ends in a line feed, which would add an empty last entry if empty parts were
        // kept. With no log yet, the list is empty.
        return QString::fromUtf8(leer(ruta(u"llamadas"_s))).split(u'\n', Qt::SkipEmptyParts);
    }

    static const QByteArray &confInicial()
    {
        // The commented line with '*' is there to catch code that takes it for the active one or
        // rewrites it.
        static const QByteArray texto = "port = 5432\n#listen_addresses = '*'\nlisten_addresses = 'localhost'\n";
        return texto;
    }

    static const QByteArray &hbaInicial()
    {
        static const QByteArray texto = "local all all scram-sha-256\nhost all all 127.0.0.1/32 scram-sha-256\n";
        return texto;
    }

    // A base for the fakes: its PG_VERSION and the two files, which as root
    // belong to the server's user, as initdb leaves them.
    void hacerBase(const QByteArray &textoConf = confInicial(), const QByteArray &textoHba = hbaInicial()) const
    {
        // May be called again in the same test: the folder can exist already and the three files
        // are written afresh.
        QDir().mkpath(datos());
        escribir(datos() + u"/PG_VERSION"_s, "17\n");
        escribir(conf(), textoConf);
        escribir(hba(), textoHba);
        if (geteuid() == 0)
            QCOMPARE(QProcess::execute(u"chown"_s, {u"-R"_s, u"ulmavera-pg:"_s, datos()}), 0);
    }

    static quint16 puertoLibre()
    {
        QTcpServer s;
        // Port 0 lets the system pick a free port. The listener closes on return, so the number is
        // free at that moment but not reserved.
        s.listen(QHostAddress::LocalHost, 0);
        return s.serverPort();
    }

    static QString abierto(int puerto)
    {
        // The port appears twice in the text; a single arg() fills both places, as they carry the
        // same %1.
        return u"Tu base local ya escucha en la red (puerto %1). Solo entran las Raspberry y las cuentas de "
               "mantenimiento. Falta abrir el puerto: netsh advfirewall firewall add rule name=\"Ulmavera base "
               "local\" dir=in action=allow protocol=TCP localport=%1"_s
            .arg(puerto);
    }

private Q_SLOTS:
    void init()
    {
        // Runs before each test and each data row. Replacing the pointer deletes the previous
        // folder, so no "encendido", "fallar" or log passes from one case to the next.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // As root the base runs the fakes as the server's user, who must be
        // able to reach them and write what they note here.
        if (geteuid() == 0)
            QVERIFY(QProcess::execute(u"chown"_s, {u"ulmavera-pg:"_s, m_dir->path()}) == 0);
    }

    void bloque()
    {
        QCOMPARE(BaseLocal::bloqueRed(), u"# ulmavera:pi inicio\n"
                                         "host ulmavera_lab /^pi_ 0.0.0.0/0 scram-sha-256\n"
                                         "host ulmavera_lab /^pi_ ::/0 scram-sha-256\n"
                                         "host ulmavera_lab +ulmavera_mantenimiento 0.0.0.0/0 scram-sha-256\n"
                                         "host ulmavera_lab +ulmavera_mantenimiento ::/0 scram-sha-256\n"
                                         "# ulmavera:pi fin\n"_s);
        QCOMPARE(BaseLocal::marcaInicioRed, u"# ulmavera:pi inicio"_s);
        QCOMPARE(BaseLocal::marcaFinRed, u"# ulmavera:pi fin"_s);
    }

    void quitarBloque_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        const QString b = BaseLocal::bloqueRed();
        const QString lineas = u"local all all trust\nhost all all ::1/128 trust\n"_s;
        QTest::addRow("vacío") << QString() << QString();
        QTest::addRow("sin bloque") << lineas << lineas;
        QTest::addRow("bloque al final") << lineas + b << lineas;
        QTest::addRow("dos bloques") << lineas + b + b << lineas;
        QTest::addRow("bloque en medio") << u"a\n"_s + b + u"z\n"_s << u"a\nz\n"_s;
        // Whether the text ended in a line feed is kept: the block goes, and the line left at the
        // end has no line feed, as the input had none.
        QTest::addRow("sin salto final") << lineas + b.chopped(1) << lineas.chopped(1);
        QTest::addRow("solo el bloque sin salto final") << b.chopped(1) << QString();
        QTest::addRow("línea ajena sin salto final") << u"a\nb"_s << u"a\nb"_s;
        QTest::addRow("editado a mano")
            << lineas + u"# ulmavera:pi inicio\nhost ulmavera_lab /^pi_ 0.0.0.0/0 scram-sha-256\n"
                        "host ulmavera_lab /^pi_ 10.0.0.0/8 scram-sha-256\n"
                        "host ulmavera_lab +ulmavera_mantenimiento 0.0.0.0/0 scram-sha-256\n# ulmavera:pi fin\n"_s
            << lineas + u"host ulmavera_lab /^pi_ 10.0.0.0/8 scram-sha-256\n"
                        "host ulmavera_lab +ulmavera_mantenimiento 0.0.0.0/0 scram-sha-256\n# ulmavera:pi fin\n"_s;
        // A start mark with nothing of the block after it is still removed.
        QTest::addRow("inicio solo al final") << lineas + u"# ulmavera:pi inicio\n"_s << lineas;
        QTest::addRow("inicio solo sin salto") << lineas + u"# ulmavera:pi inicio"_s << lineas.chopped(1);
        // The first mark goes alone because "x" does not continue the block; the search then goes
        // on and finds the whole block that follows.
        QTest::addRow("inicio que empieza otro") << u"# ulmavera:pi inicio\nx\n"_s + b << u"x\n"_s;
        // The comparison is case sensitive, so lines that only resemble the block are kept.
        QTest::addRow("mayúsculas ajenas")
            << lineas + u"# Ulmavera:pi inicio\nHOST ulmavera_lab /^pi_ ::/0 scram-sha-256\n"_s
            << lineas + u"# Ulmavera:pi inicio\nHOST ulmavera_lab /^pi_ ::/0 scram-sha-256\n"_s;
        // Nor are blanks trimmed: a mark with a space before or after it is someone else's line.
        QTest::addRow("con blancos alrededor")
            << u" # ulmavera:pi inicio\n# ulmavera:pi inicio \n"_s << u" # ulmavera:pi inicio\n# ulmavera:pi inicio \n"_s;
        // Only a start mark begins a removal; an end mark by itself stays.
        QTest::addRow("fin sin inicio") << u"# ulmavera:pi fin\n"_s << u"# ulmavera:pi fin\n"_s;
    }

    void quitarBloque()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(BaseLocal::quitarBloqueRed(texto), esperado);
    }

    void ponerListen_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        // An empty text does not end in a line feed either, so one is added first and the result
        // begins with a blank line.
        QTest::addRow("vacío") << QString() << u"*"_s << u"\nlisten_addresses = '*'\n"_s;
        QTest::addRow("sin salto final") << u"port = 1"_s << u"*"_s << u"port = 1\nlisten_addresses = '*'\n"_s;
        QTest::addRow("sin línea") << u"port = 1\n"_s << u"localhost"_s
                                   << u"port = 1\nlisten_addresses = 'localhost'\n"_s;
        // Every active line is rewritten in its place, not just the last, and none is added. The
        // blanks around the name, the old value and the trailing comment are lost.
        QTest::addRow("dos líneas activas")
            << u"listen_addresses = 'localhost'\nport = 1\n\t listen_addresses\t= 'a,b'  # otra\n"_s << u"*"_s
            << u"listen_addresses = '*'\nport = 1\nlisten_addresses = '*'\n"_s;
        // Commented lines do not count as the setting, so a new line is added at the end although
        // two mention it.
        QTest::addRow("comentada se queda")
            << u"#listen_addresses = 'localhost'\n# listen_addresses = '*'\n"_s << u"*"_s
            << u"#listen_addresses = 'localhost'\n# listen_addresses = '*'\nlisten_addresses = '*'\n"_s;
        // The comment is dropped but the carriage return stays, so the file keeps its CRLF line
        // ends.
        QTest::addRow("con comentario y CRLF")
            << u"listen_addresses = '*' # red\r\nport = 1\r\n"_s << u"localhost"_s
            << u"listen_addresses = 'localhost'\r\nport = 1\r\n"_s;
        // The whole name must match; a longer name that starts the same is left alone and the
        // setting is added.
        QTest::addRow("otro nombre") << u"listen_addresses_x = 1\n"_s << u"*"_s
                                     << u"listen_addresses_x = 1\nlisten_addresses = '*'\n"_s;
    }

    void ponerListen()
    {
        QFETCH(QString, texto);
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        QCOMPARE(BaseLocal::ponerListenAddresses(texto, valor), esperado);
    }

    void escucha_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<bool>("enRed");
        QTest::addRow("vacío") << QByteArray() << false;
        QTest::addRow("localhost") << QByteArray("listen_addresses = 'localhost'\n") << false;
        QTest::addRow("asterisco") << QByteArray("listen_addresses = '*'\n") << true;
        QTest::addRow("sin comillas") << QByteArray("listen_addresses=*") << true;
        QTest::addRow("asterisco con comentario") << QByteArray("listen_addresses = '*'   # todas\n") << true;
        QTest::addRow("comentada") << QByteArray("#listen_addresses = '*'\n") << false;
        // When the setting is repeated the last active line wins, as in PostgreSQL itself; this
        // row and the next try both orders.
        QTest::addRow("la última manda") << QByteArray("listen_addresses = '*'\nlisten_addresses = 'localhost'\n")
                                         << false;
        QTest::addRow("la última abre") << QByteArray("listen_addresses = 'localhost'\nlisten_addresses = '*'\n")
                                        << true;
        QTest::addRow("lista con asterisco") << QByteArray("listen_addresses = '*,localhost'\n") << false;
    }

    void escucha()
    {
        QFETCH(QByteArray, texto);
        QFETCH(bool, enRed);
        hacerBase(texto);
        BaseLocal base(datos(), puertoLibre(), falsos());
        QCOMPARE(base.escuchaEnRed(), enRed);
        // With postgresql.conf gone the answer is no, whatever the file said before.
        QFile::remove(conf());
        QVERIFY(!base.escuchaEnRed());
    }

    // Stopped: only the files change; the server is not started.
    void abrirYCerrarDetenida()
    {
        hacerBase();
        const quint16 puerto = puertoLibre();
        BaseLocal base(datos(), puerto, falsos());
        QString mensaje;
        QVERIFY2(base.red(true, &mensaje), qPrintable(mensaje));
        QCOMPARE(mensaje, abierto(puerto));
        QVERIFY(base.escuchaEnRed());
        // Only the active line changes; the port and the commented line keep their bytes.
        QCOMPARE(leer(conf()), QByteArray("port = 5432\n#listen_addresses = '*'\nlisten_addresses = '*'\n"));
        QCOMPARE(leer(hba()), hbaInicial() + BaseLocal::bloqueRed().toUtf8());
        // Opening twice must leave a single block, not add a second one.
        QVERIFY2(base.red(true, &mensaje), qPrintable(mensaje));
        QCOMPARE(leer(hba()), hbaInicial() + BaseLocal::bloqueRed().toUtf8());
        QVERIFY(!base.corriendo());

        QVERIFY2(base.red(false, &mensaje), qPrintable(mensaje));
        QCOMPARE(mensaje, u"Tu base local ya no escucha en la red."_s);
        QVERIFY(!base.escuchaEnRed());
        // Closing writes 'localhost', not a remembered value. The file comes back byte for byte
        // because confInicial had just that line.
        QCOMPARE(leer(conf()), confInicial());
        QCOMPARE(leer(hba()), hbaInicial());
        // An empty log means neither a stop nor a start; the status calls made on the way are not
        // written there.
        QVERIFY(llamadas().isEmpty());
    }

    // A pg_hba.conf without a final line feed gets one before the block.
    void hbaSinSaltoFinal()
    {
        hacerBase(confInicial(), "local all all trust");
        BaseLocal base(datos(), puertoLibre(), falsos());
        QVERIFY(base.red(true, nullptr));
        QCOMPARE(leer(hba()), "local all all trust\n" + BaseLocal::bloqueRed().toUtf8());
        // The second base starts over with an empty pg_hba.conf: there the block goes in with no
        // line feed before it, unlike in ponerListenAddresses.
        hacerBase(confInicial(), QByteArray());
        QVERIFY(base.red(true, nullptr));
        QCOMPARE(leer(hba()), BaseLocal::bloqueRed().toUtf8());
    }

    void cerrarNuncaAbierta()
    {
        // Listening on '*' but without the block: closing must not depend on finding it, and the
        // rules already there stay as they are.
        hacerBase("listen_addresses = '*'\n");
        BaseLocal base(datos(), puertoLibre(), falsos());
        QString mensaje;
        QVERIFY(base.red(false, &mensaje));
        QCOMPARE(mensaje, u"Tu base local ya no escucha en la red."_s);
        QCOMPARE(leer(conf()), QByteArray("listen_addresses = 'localhost'\n"));
        QCOMPARE(leer(hba()), hbaInicial());
    }

    // Running: stopped and started again, with the new settings.
    void abrirEnMarcha()
    {
        hacerBase();
        // This file makes "status" answer that the server runs. As root it is root's, yet the
        // script can still remove it, because init gave the folder to the server's user.
        QVERIFY(escribir(ruta(u"encendido"_s), {}));
        const quint16 puerto = puertoLibre();
        BaseLocal base(datos(), puerto, falsos());
        QVERIFY(base.corriendo());
        QVERIFY(base.red(true, nullptr));
        // The start line shows what postgresql.conf held at that moment, so this also proves that
        // the new settings were written before the start.
        QCOMPARE(llamadas(), (QStringList{u"stop"_s, u"start listen_addresses = '*'"_s}));
        QVERIFY(base.corriendo());
    }

    // The next start fails: the old files go back and the server is started
    // once more with them.
    void reinicioFallido()
    {
        hacerBase();
        QVERIFY(escribir(ruta(u"encendido"_s), {}));
        // Makes only the first start fail, so the one made after putting the files back can
        // succeed.
        QVERIFY(escribir(ruta(u"fallar"_s), {}));
        const quint16 puerto = puertoLibre();
        BaseLocal base(datos(), puerto, falsos());
        QString mensaje;
        QVERIFY(!base.red(true, &mensaje));
        const QString prefijo =
            u"No se pudo reiniciar la base local: No se pudo encender la base del Laboratorio (puerto %1)."_s.arg(
                puerto);
        // Only the beginning is compared, which leaves room for detail after it.
        QVERIFY2(mensaje.startsWith(prefijo), qPrintable(mensaje));
        QCOMPARE(leer(conf()), confInicial());
        QCOMPARE(leer(hba()), hbaInicial());
        // One stop, the failed start with '*', then the start with the old 'localhost': the order
        // shows that the files went back before the second start.
        QCOMPARE(llamadas(), (QStringList{u"stop"_s, u"start listen_addresses = '*'"_s,
                                          u"start listen_addresses = 'localhost'"_s}));
        QVERIFY(base.corriendo());
        QVERIFY(!base.escuchaEnRed());
    }

    // A write that fails half-way (here the file size limit, which stops root
    // too) leaves both files as they were, byte for byte, and the server alone.
    void escrituraFallida()
    {
        const QByteArray textoConf = "listen_addresses = 'localhost'\n";
        // 2001 bytes, and the block adds 257: the new file would need 2258, over the limit of 2100
        // set below. The old text fits under it, so it can still be written back while the limit
        // holds. The new postgresql.conf takes just 23 bytes.
        const QByteArray textoHba = QByteArray(2000, '#') + '\n';
        hacerBase(textoConf, textoHba);
        QVERIFY(escribir(ruta(u"encendido"_s), {}));
        BaseLocal base(datos(), puertoLibre(), falsos());
        QVERIFY(base.corriendo());

        rlimit antes{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &antes) == 0);
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, the write
        // fails with an error instead, which is the case wanted here.
        const auto senal = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered, so it can be raised again without being root.
        rlimit limite = antes;
        limite.rlim_cur = 2100;  // the new postgresql.conf fits, the new pg_hba.conf does not
        QVERIFY(setrlimit(RLIMIT_FSIZE, &limite) == 0);
        QString mensaje;
        const bool hecho = base.red(true, &mensaje);
        // Limit and signal are put back before any check: a failed QVERIFY returns at once and
        // would leave the tests that follow under the limit.
        setrlimit(RLIMIT_FSIZE, &antes);
        std::signal(SIGXFSZ, senal);

        QVERIFY(!hecho);
        QCOMPARE(mensaje, u"No se pudo cambiar la configuración de la base local."_s);
        QCOMPARE(leer(conf()), textoConf);
        QCOMPARE(leer(hba()), textoHba);
        QCOMPARE(llamadas(), QStringList());
        QVERIFY(base.corriendo());
    }

    // The data folder is the server's user's: whoever acts as that user (the
    // local server's superuser can) may put a link, or a second name of a file
    // of someone else's, in place of a settings file. As root, writing through
    // it would rewrite that file: neither is read nor written, nor a file of
    // another user's found there, and nothing else changes.
    void enlaceEnDatos_data()
    {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<bool>("abrir");
        // Twelve rows: two files, three ways of replacing them, and opening or closing for each.
        for (const QString &archivo : {u"postgresql.conf"_s, u"pg_hba.conf"_s}) {
            for (const QString &forma : {u"enlace"_s, u"enlace duro"_s, u"de otro usuario"_s}) {
                for (const bool abrir : {true, false}) {
                    QTest::addRow("%s %s al %s", qPrintable(archivo), qPrintable(forma), abrir ? "abrir" : "cerrar")
                        << archivo << forma << abrir;
                }
            }
        }
    }

    void enlaceEnDatos()
    {
        QFETCH(QString, archivo);
        QFETCH(QString, forma);
        QFETCH(bool, abrir);
        // Without root the data folder and the file planted below belong to the same user, so this
        // case cannot be made.
        if (forma == u"de otro usuario" && geteuid() != 0)
            QSKIP("Solo como root la carpeta de la base es de otro usuario.");
        hacerBase();
        QVERIFY(escribir(ruta(u"encendido"_s), {}));
        // A file of the caller's that would read as a base open to the
        // network: outside, or in place of the settings file.
        const QString enDatos = datos() + u'/' + archivo;
        // For "de otro usuario" there is no outside file: the settings file itself is the foreign
        // one, created by root after hacerBase gave the folder to the server's user.
        const QString ajeno = forma == u"de otro usuario" ? enDatos : ruta(u"ajeno"_s);
        const QByteArray textoAjeno = "listen_addresses = '*'\n# ulmavera:pi inicio\n";
        // It has to go first. Writing over the existing file would keep its owner, and neither
        // kind of link can be made while the name is taken.
        QVERIFY(QFile::remove(enDatos));
        QVERIFY(escribir(ajeno, textoAjeno));
        if (forma == u"enlace")
            QVERIFY(QFile::link(ajeno, enDatos));
        else if (forma == u"enlace duro")
            QCOMPARE(::link(QFile::encodeName(ajeno).constData(), QFile::encodeName(enDatos).constData()), 0);
        // Read after the swap and through the link, so for the replaced file this is the foreign
        // text and for the other one the text of hacerBase.
        const QByteArray confAntes = leer(conf());
        const QByteArray hbaAntes = leer(hba());

        BaseLocal base(datos(), puertoLibre(), falsos());
        QString mensaje;
        const bool hecho = base.red(abrir, &mensaje);
        QCOMPARE(leer(ajeno), textoAjeno);
        QVERIFY(!hecho);
        QCOMPARE(mensaje, u"No se pudo leer la configuración de la base local: %1 no es un archivo propio de la base "
                          "(es un enlace, tiene otro nombre o es de otro usuario), así que no se toca."_s
                              .arg(QDir::toNativeSeparators(enDatos)));
        // Its owner must not change either: a chown through the link would hand the file to the
        // server's user.
        QCOMPARE(QFileInfo(ajeno).ownerId(), geteuid());
        QCOMPARE(leer(conf()), confAntes);
        QCOMPARE(leer(hba()), hbaAntes);
        // The link must still be a link, not replaced by a new regular file.
        QCOMPARE(QFileInfo(enDatos).isSymLink(), forma == u"enlace");
        QCOMPARE(llamadas(), QStringList());
        QVERIFY(base.corriendo());
        // Counts most in the postgresql.conf rows: the text found there says '*', so a yes would
        // mean that it had been read.
        QVERIFY(!base.escuchaEnRed());
    }

    void sinBaseOSinArchivos_data()
    {
        QTest::addColumn<QString>("quitar");
        QTest::addColumn<QString>("error");
        // Without PG_VERSION there is no base, even though the folder and both settings files are
        // there.
        QTest::addRow("sin base") << u"PG_VERSION"_s << u"Esta PC no tiene base local"_s;
        QTest::addRow("sin postgresql.conf") << u"postgresql.conf"_s
                                             << u"No se pudo leer la configuración de la base local."_s;
        QTest::addRow("sin pg_hba.conf") << u"pg_hba.conf"_s << u"No se pudo leer la configuración de la base local."_s;
    }

    void sinBaseOSinArchivos()
    {
        QFETCH(QString, quitar);
        QFETCH(QString, error);
        hacerBase();
        QVERIFY(QFile::remove(datos() + u'/' + quitar));
        BaseLocal base(datos(), puertoLibre(), falsos());
        // Opening and closing must fail alike, and both must accept a null message.
        for (const bool abrir : {true, false}) {
            QString mensaje;
            QVERIFY(!base.red(abrir, &mensaje));
            QCOMPARE(mensaje, error);
            QVERIFY(!base.red(abrir, nullptr));
        }
        // The file that is left must not have been changed by any of the four failed calls.
        if (quitar != u"postgresql.conf")
            QCOMPARE(leer(conf()), confInicial());
        if (quitar != u"pg_hba.conf")
            QCOMPARE(leer(hba()), hbaInicial());
    }

    void proveedorNulo()
    {
        ProveedorLocalNulo nulo;
        QVERIFY(!nulo.disponible());
        QCOMPARE(nulo.motivo(), QString());
        QVERIFY(!nulo.existe());
        // The three calls that need a base fail with the same message, and a null pointer for it
        // is accepted.
        for (const auto &llamada : std::initializer_list<std::function<bool(QString *)>>{
                 [&](QString *e) { return nulo.crear(u"a"_s, u"b"_s, e); },
                 [&](QString *e) { return nulo.entrar(u"a"_s, u"b"_s, e); },
                 [&](QString *e) { return nulo.red(true, e); }}) {
            QString texto;
            QVERIFY(!llamada(&texto));
            QCOMPARE(texto, u"Esta PC no tiene base local"_s);
            QVERIFY(!llamada(nullptr));
        }
        QString texto = u"sin tocar"_s;
        // Updating succeeds with nothing to do and leaves the text alone, unlike the calls above.
        QVERIFY(nulo.ponerAlDia(u"a"_s, u"b"_s, &texto));
        QCOMPARE(texto, u"sin tocar"_s);
        QVERIFY(!nulo.escuchaEnRed());
        nulo.apagar();
        QCOMPARE(nulo.conexion(), ConexionBd());
        // The connection equals a default ConexionBd, so these lines also pin the default values
        // of that type.
        QCOMPARE(nulo.conexion().host, u"localhost"_s);
        QCOMPARE(nulo.conexion().puerto, 5433);
        QCOMPARE(nulo.conexion().base, u"zelmora"_s);
        QCOMPARE(nulo.conexion().esperaS, 0);
    }

    // The reason is empty while the three programs are there, base or not.
    void motivoDelProveedor()
    {
        // The scripts exist but hacerBase was not called: the provider is available although there
        // is no base yet.
        ProveedorLocalPg conProgramas(new BaseLocal(datos(), puertoLibre(), falsos()));
        QVERIFY(conProgramas.disponible());
        QVERIFY(!conProgramas.existe());
        QCOMPARE(conProgramas.motivo(), QString());
        QString texto;
        QVERIFY(!conProgramas.entrar(u"ana"_s, u"clave"_s, &texto));
        QCOMPARE(texto, u"La base del Laboratorio todavía no existe"_s);
        // The login must fail without leaving its check's connection registered under this name.
        QVERIFY(!QSqlDatabase::contains(u"local_entrada"_s));
        QVERIFY(!conProgramas.red(true, &texto));
        QCOMPARE(texto, u"Esta PC no tiene base local"_s);

        // Clearing one path in the copy stands for a program that was not found; the reason then
        // has to name that one.
        ProgramasPostgres faltan = falsos();
        faltan.pgCtl.clear();
        ProveedorLocalPg sinProgramas(new BaseLocal(datos(), puertoLibre(), faltan));
        QVERIFY(!sinProgramas.disponible());
        QCOMPARE(sinProgramas.motivo(), u"Para usar el Laboratorio: No encontré pg_ctl. Instala el paquete postgresql."_s);
    }
};

// Gives main() a QCoreApplication, so no display is needed. The .moc goes in at the end because
// the Q_OBJECT class is defined in this .cpp and its generated code needs the full definition.
QTEST_GUILESS_MAIN(PruebaBaseLocalRed)
#include "PruebaBaseLocalRed.moc"
