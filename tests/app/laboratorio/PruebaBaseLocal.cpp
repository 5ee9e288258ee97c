/*
 * Puts BaseLocal through creating, starting, stopping and reporting its server without a real
 * PostgreSQL. Each test gets a fresh temporary folder, falsos() fills pg/bin in it with scripts,
 * and a BaseLocal built on their paths is put to work. The scripts append their name and arguments
 * to one file, which tests compare to prove what ran, in which order, or that nothing did. Tests
 * about a busy port hold a real listening socket. Messages for the user are compared as text, so a
 * new wording in BaseLocal has to be matched here.
 */
#include "laboratorio/BaseLocal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The local server's own logic over fake PostgreSQL programs: shell scripts
// that write down how they were called, so that a refusal can be shown to
// come before any program ran.
class PruebaBaseLocal : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // Paths built here vanish with the temporary folder: when the next init() replaces m_dir, or
    // when the test object goes.
    QString ruta(const QString &nombre) const { return m_dir->filePath(nombre); }
    QString llamadas() const { return ruta(u"llamadas"_s); }

    // A file that cannot be opened reads as empty, just like an empty one, so a test for which the
    // difference matters must check existence itself.
    static QByteArray leer(const QString &archivo)
    {
        QFile f(archivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Replaces what was there. It is true only when the file opened and took the whole of
    // contenido; no folder is made here, so a missing parent gives false.
    static bool escribir(const QString &archivo, const QByteArray &contenido)
    {
        QFile f(archivo);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(contenido) == contenido.size();
    }

    // Makes the parent folders, puts cuerpo under a /bin/sh line and sets mode 755. An existing
    // script is replaced, which lets a test swap one fake after falsos() has made it.
    static QString guion(const QString &archivo, const QString &cuerpo)
    {
        QDir().mkpath(QFileInfo(archivo).absolutePath());
        escribir(archivo, (u"#!/bin/sh\n"_s + cuerpo + u'\n').toUtf8());
        QFile::setPermissions(archivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                           | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        return archivo;
    }

    // Single quotes keep the shell from expanding anything in the path. A quote inside texto would
    // end them early, so only paths without one may come here.
    static QString comillas(const QString &texto) { return u"'"_s + texto + u"'"_s; }

    // Each call of a fake program is one line of "llamadas": its name and its
    // arguments, each followed by "|".
    QString anotar(const QString &nombre) const
    {
        // The shell's printf repeats its format for each argument, so `initdb -D /x` leaves
        // `initdb|-D|/x|` and echo ends the line. arg() fills only %1 and %2, so %s reaches the
        // script as it stands.
        return u"{ printf '%s|' %1 \"$@\"; echo; } >> %2"_s.arg(nombre, comillas(llamadas()));
    }

    // Empty when no program ran, because a missing file reads as empty.
    QStringList lineasLlamadas() const
    {
        return QString::fromUtf8(leer(llamadas())).split(u'\n', Qt::SkipEmptyParts);
    }

    // A bin folder with the three programs; pg_ctl answers "status" with
    // `estado` and runs `arranque` on "start" ($2 the data folder, $6 the log).
    ProgramasPostgres falsos(int estado = 3, const QString &arranque = u"exit 0"_s,
                             const QString &initdb = u"exit 1"_s) const
    {
        const QString bin = ruta(u"pg/bin"_s);
        // The call is written down before the body runs, so it is on record even when the body
        // fails. The default body does fail: a test that needs crear to get past initdb passes its
        // own.
        guion(bin + u"/initdb"_s, anotar(u"initdb"_s) + u'\n' + initdb);
        // The loop leaves the last argument in $ultimo, which is where pg_ctl's command comes: `-D
        // datos status` gives status. Other commands, such as stop, exit 0. estado is filled in
        // before arranque, so a % inside arranque is left alone.
        guion(bin + u"/pg_ctl"_s, anotar(u"pg_ctl"_s)
                                      + u"\nfor ultimo in \"$@\"; do :; done\ncase \"$ultimo\" in\n"
                                        "status) exit %1 ;;\nstart) %2 ;;\nesac\nexit 0"_s.arg(estado)
                                            .arg(arranque));
        guion(bin + u"/postgres"_s, anotar(u"postgres"_s));
        return BaseLocal::buscarProgramas(bin);
    }

    // A base that exists for the fakes: only its PG_VERSION.
    QString baseHecha(const QString &datos) const
    {
        QDir().mkpath(datos);
        // PG_VERSION alone is enough for crear to answer that a base exists and for encender to go
        // on to pg_ctl.
        escribir(datos + u"/PG_VERSION"_s, "17\n");
        return datos;
    }

    // Port 0 asks the system for a free one. The socket closes when s goes, so the caller can have
    // the port bound again; a test that needs it taken keeps its own QTcpServer alive instead.
    static quint16 puertoLibre()
    {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        return s.serverPort();
    }

private Q_SLOTS:
    void init()
    {
        // Qt Test runs init() before each test function and each data row, so no row sees the
        // files or the recorded calls of another.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // As root the base runs the fakes as the server's user, who must be
        // able to write down its calls here.
        if (geteuid() == 0)
            QVERIFY(QProcess::execute(u"chown"_s, {u"ulmavera-pg:"_s, m_dir->path()}) == 0);
    }

    void buscarYDisponible_data()
    {
        // hay tells what to put in the folder: a plain name is a runnable script, the ending
        // -noejec a file without the execute bit, -carpeta a folder. encontrados is what the
        // search must accept. With several missing, the message names the first in the order
        // initdb, pg_ctl, postgres.
        QTest::addColumn<QStringList>("hay");
        QTest::addColumn<QStringList>("encontrados");
        QTest::addColumn<QString>("error");

        const QString todos = u"initdb pg_ctl postgres"_s;
        QTest::addRow("los tres") << todos.split(u' ') << todos.split(u' ') << QString();
        QTest::addRow("falta pg_ctl") << QStringList{u"initdb"_s, u"postgres"_s}
                                      << QStringList{u"initdb"_s, u"postgres"_s}
                                      << u"No encontré pg_ctl. Instala el paquete postgresql."_s;
        QTest::addRow("falta postgres") << QStringList{u"initdb"_s, u"pg_ctl"_s} << QStringList{u"initdb"_s, u"pg_ctl"_s}
                                        << u"No encontré postgres. Instala el paquete postgresql."_s;
        QTest::addRow("faltan los tres") << QStringList() << QStringList()
                                         << u"No encontré initdb. Instala el paquete postgresql."_s;
        QTest::addRow("initdb sin permiso de ejecución")
            << QStringList{u"initdb-noejec"_s, u"pg_ctl"_s, u"postgres"_s} << QStringList{u"pg_ctl"_s, u"postgres"_s}
            << u"No encontré initdb. Instala el paquete postgresql."_s;
        QTest::addRow("postgres es una carpeta") << QStringList{u"initdb"_s, u"pg_ctl"_s, u"postgres-carpeta"_s}
                                                 << QStringList{u"initdb"_s, u"pg_ctl"_s}
                                                 << u"No encontré postgres. Instala el paquete postgresql."_s;
    }

    void buscarYDisponible()
    {
        QFETCH(QStringList, hay);
        QFETCH(QStringList, encontrados);
        QFETCH(QString, error);
        const QString bin = ruta(u"bin"_s);
        QDir().mkpath(bin);
        // section(u'-', 0, 0) drops the ending, so `initdb-noejec` becomes a file called `initdb`.
        for (const QString &h : hay) {
            if (h.endsWith(u"-noejec"_s))
                escribir(bin + u'/' + h.section(u'-', 0, 0), "#!/bin/sh\n");
            else if (h.endsWith(u"-carpeta"_s))
                QDir().mkpath(bin + u'/' + h.section(u'-', 0, 0));
            else
                guion(bin + u'/' + h, u"exit 0"_s);
        }
        // The search looks in the folder given and nowhere else (not in PATH).
        const QByteArray path = qgetenv("PATH");
        // A full set of fakes sits where PATH now points, so a search that fell back to PATH would
        // find the missing program and fail the comparison below. PATH goes back before the first
        // check, since a failed check returns at once.
        qputenv("PATH", QFile::encodeName(ruta(u"pg/bin"_s)));
        falsos();
        const ProgramasPostgres p = BaseLocal::buscarProgramas(bin);
        qputenv("PATH", path);
        const QStringList rutas{p.initdb, p.pgCtl, p.postgres};
        const QStringList nombres{u"initdb"_s, u"pg_ctl"_s, u"postgres"_s};
        // What was not accepted must have an empty path: in `falta pg_ctl`, p.pgCtl is empty and
        // the other two are full paths inside bin.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rutas.at(i), encontrados.contains(nombres.at(i)) ? bin + u'/' + nombres.at(i) : QString());
        // The search knows only the programs; the data folder is filled in by BaseLocal, as
        // datosAbsolutaYLimpia checks.
        QVERIFY(p.datos.isEmpty());

        BaseLocal base(ruta(u"lab/laboratorio"_s), 5440, p);
        // Starting from a known text shows that disponible leaves motivo alone when nothing is
        // missing.
        QString motivo = u"sin tocar"_s;
        QCOMPARE(base.disponible(&motivo), error.isEmpty());
        QCOMPARE(motivo, error.isEmpty() ? u"sin tocar"_s : error);
        QCOMPARE(base.disponible(nullptr), error.isEmpty());
    }

    // A program found at start-up and gone later is missing too.
    void programaQueDesaparece()
    {
        const ProgramasPostgres p = falsos();
        BaseLocal base(ruta(u"lab/laboratorio"_s), 5440, p);
        QVERIFY(base.disponible(nullptr));
        // The second question goes to the same object, so the answer cannot be one kept from the
        // first.
        QVERIFY(QFile::remove(p.pgCtl));
        QString motivo;
        QVERIFY(!base.disponible(&motivo));
        QCOMPARE(motivo, u"No encontré pg_ctl. Instala el paquete postgresql."_s);
    }

    void datosAbsolutaYLimpia()
    {
        const QString antes = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir->path()));
        // The folder is given relative, with `..`, `.` and a final slash; it must come out as
        // lab/laboratorio under the folder that was current at this moment.
        BaseLocal base(u"uno/../lab/./laboratorio/"_s, 5450, falsos());
        // The old current folder is back before datos() is read, so the path must have been made
        // absolute in the constructor.
        QDir::setCurrent(antes);
        QCOMPARE(base.datos(), QDir(m_dir->path()).canonicalPath() + u"/lab/laboratorio"_s);
        QCOMPARE(base.programas().datos, base.datos());
        QCOMPARE(base.puerto(), 5450);
        // The log lies beside the data folder and takes its name from it: laboratorio gives
        // laboratorio-postgres.log. Inside, it would be wiped along with a failed creation.
        QCOMPARE(base.registroServidor(), QDir(m_dir->path()).canonicalPath() + u"/lab/laboratorio-postgres.log"_s);
        const ConexionBd bd = base.conexion();
        QCOMPARE(bd.host, u"localhost"_s);
        QCOMPARE(bd.puerto, 5450);
        QCOMPARE(bd.base, u"ulmavera_lab"_s);
        QVERIFY(bd.usuario.isEmpty());
        QVERIFY(bd.tls.isEmpty());
        QCOMPARE(bd.esperaS, 0);
    }

    void correrPrograma_data()
    {
        // salida is what the program wrote on both streams, trimmed at the ends only: the blank
        // before `dos` stays, the ones around the whole go. A crash and a timeout both give -1,
        // but the crash keeps what was printed and the timeout puts a message in its place, with
        // the script's name without .sh.
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<int>("esperaMs");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("salida");

        QTest::addRow("sin salida") << u"exit 0"_s << 10000 << 0 << QString();
        QTest::addRow("saltos finales") << u"printf 'hola\\n\\n\\n'"_s << 10000 << 0 << u"hola"_s;
        QTest::addRow("blancos alrededor") << u"printf '  \\n uno\\n dos \\n\\n'"_s << 10000 << 0 << u"uno\n dos"_s;
        QTest::addRow("eñe en UTF-8") << u"printf 'a\\303\\261o\\n'"_s << 10000 << 0 << u"año"_s;
        QTest::addRow("errores mezclados") << u"echo uno; echo dos >&2; echo tres; exit 4"_s << 10000 << 4
                                           << u"uno\ndos\ntres"_s;
        // $$ is the shell's own process, so the script dies by a signal and has no exit code to
        // give.
        QTest::addRow("se cae") << u"echo antes; kill -SEGV $$"_s << 10000 << -1 << u"antes"_s;
        // exec puts sleep in the shell's place, so stopping the process stops the sleep as well
        // and no child is left holding the output open.
        QTest::addRow("tarda demasiado") << u"echo empieza; exec sleep 30"_s << 300 << -1
                                         << u"lento tardó demasiado."_s;
    }

    void correrPrograma()
    {
        QFETCH(QString, cuerpo);
        QFETCH(int, esperaMs);
        QFETCH(int, codigo);
        QFETCH(QString, salida);
        const QString programa = guion(ruta(u"lento.sh"_s), cuerpo);
        QString leida = u"sin tocar"_s;
        QElapsedTimer reloj;
        reloj.start();
        QCOMPARE(BaseLocal::correrPrograma(programa, {}, &leida, esperaMs), codigo);
        QCOMPARE(leida, salida);
        // 8 s is far above the 300 ms allowed to the slow row and far below its 30 s of sleep, so
        // a wait that is not cut short fails here.
        QVERIFY(reloj.elapsed() < 8000);
        // The output pointer is optional: a second run without it must give the same code.
        QCOMPARE(BaseLocal::correrPrograma(programa, {}, nullptr, esperaMs), codigo);
    }

    void argumentosTalCual()
    {
        // The brackets show where each argument starts and ends. With no shell in between, `-p
        // 5440` stays one argument, $HOME is not expanded, and the empty argument arrives as `[]`
        // instead of being lost.
        const QString programa = guion(ruta(u"eco"_s), u"printf '[%s]' \"$@\""_s);
        QString salida;
        QCOMPARE(BaseLocal::correrPrograma(programa, {u"-p 5440"_s, u"$HOME"_s, u"a\"b"_s, QString()}, &salida, 10000),
                 0);
        QCOMPARE(salida, u"[-p 5440][$HOME][a\"b][]"_s);
    }

    void programaQueNoArranca()
    {
        const QString programa = ruta(u"no/existe"_s);
        QString salida;
        // The code is -1 as for a crash or a timeout, so it is the text that tells the caller the
        // program never started.
        QCOMPARE(BaseLocal::correrPrograma(programa, {}, &salida, 10000), -1);
        QCOMPARE(salida, u"No se pudo lanzar %1."_s.arg(programa));
    }

    // initdb reads the password from a file of its own, never from its
    // arguments; the file is the password and one line feed, readable by its
    // owner only, and gone when crear returns.
    void claveSoloEnArchivo()
    {
        // Blanks, a letter outside ASCII, something that looks like an option, a $ and quotes:
        // each would come out changed if the password went through a shell or lost its UTF-8.
        const QString clave = u"clave ñ -U $x 'y'"_s;
        const QString copia = ruta(u"copia-clave"_s);
        const QString modo = ruta(u"modo-clave"_s);
        const QString archivoClave = ruta(u"archivo-clave"_s);
        // This initdb finds its --pwfile argument and copies the file, its mode and its path while
        // they can still be seen, since crear removes the file before it returns. Then it leaves a
        // half-made data folder, $2 being the value of -D, and fails.
        const ProgramasPostgres p =
            falsos(3, u"exit 0"_s,
                   u"for a in \"$@\"; do case \"$a\" in --pwfile=*) f=\"${a#--pwfile=}\";; esac; done\n"
                   "cp \"$f\" %1; stat -c %a \"$f\" > %2; printf '%s' \"$f\" > %3\n"
                   "mkdir -p \"$2\"; touch \"$2/a medias\"\n"
                   "echo 'initdb: error: falló ñ'; exit 1"_s.arg(comillas(copia), comillas(modo), comillas(archivoClave)));
        const QString datos = ruta(u"lab/laboratorio"_s);
        BaseLocal base(datos, puertoLibre(), p);
        QString error;
        QVERIFY(!base.crear(u"ana"_s, clave, &error));

        const QStringList lineas = lineasLlamadas();
        // Only initdb was called: once it fails, crear does not go on to pg_ctl.
        QCOMPARE(lineas.size(), 1);
        const QString pwfile = QString::fromUtf8(leer(archivoClave));
        QVERIFY(!pwfile.isEmpty());
        // The order counts for the fakes too: their bodies take $2 as the data folder, so -D has
        // to come first.
        QCOMPARE(lineas.first(), u"initdb|-D|%1|-U|ana|--pwfile=%2|--auth=scram-sha-256|--encoding=UTF8|"_s.arg(datos, pwfile));
        QVERIFY(!lineas.first().contains(clave));
        QCOMPARE(leer(copia), (clave + u'\n').toUtf8());
        QCOMPARE(leer(modo).trimmed(), QByteArray("600"));
        QVERIFY(!QFileInfo::exists(pwfile));

        // The failure keeps initdb's words in a log beside the data folder,
        // and what initdb left behind goes.
        const QString prefijo = u"No se pudo crear la base del Laboratorio. Detalle en: "_s;
        QVERIFY2(error.startsWith(prefijo), qPrintable(error));
        const QString registro = error.mid(prefijo.size());
        QVERIFY2(QFileInfo(registro).fileName().contains(
                     QRegularExpression(u"^initdb-\\d{8}-\\d{6}\\.log$"_s)),
                 qPrintable(registro));
        QCOMPARE(QFileInfo(registro).absolutePath(), ruta(u"lab/registros"_s));
        QCOMPARE(leer(registro), QByteArray("initdb: error: falló ñ\n"));
        // The folder did not exist before the call, so it goes altogether.
        // carpetaVaciaSeQuedaVacia covers the one that did exist and has to stay.
        QVERIFY(!QFileInfo::exists(datos));
        QVERIFY(!base.existe());
    }

    void initdbSinRegistros()
    {
        const QString datos = ruta(u"lab/laboratorio"_s);
        QDir().mkpath(ruta(u"lab"_s));
        // A plain file where the registros folder should be keeps the failure log from being
        // written. The message then ends without `Detalle en`, so the user is not sent to a log
        // that does not exist.
        escribir(ruta(u"lab/registros"_s), "no soy una carpeta\n");
        BaseLocal base(datos, puertoLibre(), falsos());
        QString error;
        QVERIFY(!base.crear(u"ana"_s, u"clave"_s, &error));
        QCOMPARE(error, u"No se pudo crear la base del Laboratorio."_s);
    }

    // Refusals that come before any program runs and before any folder is made.
    void rechazosPrevios_data()
    {
        QTest::addColumn<QString>("carpeta");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("error");

        const QString saltos = u"La contraseña de la base local no puede llevar saltos de línea."_s;
        const QString vacios = u"Escribe un usuario y una contraseña."_s;
        // The password is handed over as one line of a file, so a line break inside it would cut
        // it short. LF, CR and a break at the very end are all refused, not trimmed.
        QTest::addRow("clave con LF") << u"lab"_s << u"ana"_s << u"clave\nresto"_s << saltos;
        QTest::addRow("clave con CR") << u"lab"_s << u"ana"_s << u"clave\rresto"_s << saltos;
        QTest::addRow("clave con CRLF al final") << u"lab"_s << u"ana"_s << u"clave\r\n"_s << saltos;
        // A user made only of blanks counts as empty.
        QTest::addRow("usuario en blanco") << u"lab"_s << u" \t"_s << u"clave"_s << vacios;
        QTest::addRow("clave vacía") << u"lab"_s << u"ana"_s << QString() << vacios;
        // One row for each character named in the refusal, placed in the middle of the folder's
        // name: `$` gives `la$b`. LF and CR are spelled out in the row's title to keep it on one
        // line.
        for (const QString &c : {u"\""_s, u"`"_s, u"$"_s, u"\\"_s, u"\n"_s, u"\r"_s}) {
            QTest::addRow("carpeta con %s", qPrintable(c == u"\n"_s ? u"LF"_s : c == u"\r"_s ? u"CR"_s : c))
                << u"la%1b"_s.arg(c) << u"ana"_s << u"clave"_s << u"shell"_s;
        }
    }

    void rechazosPrevios()
    {
        QFETCH(QString, carpeta);
        QFETCH(QString, usuario);
        QFETCH(QString, clave);
        QFETCH(QString, error);
        const QString datos = ruta(carpeta + u"/laboratorio"_s);
        BaseLocal base(datos, puertoLibre(), falsos(0));
        // `shell` is only a mark. The message carries the full path, and that is not known in the
        // _data function, which runs before init() has made the folder for the row.
        if (error == u"shell"_s) {
            error = u"La carpeta %1 lleva \", `, $, \\ o un salto de línea, que PostgreSQL no admite en su ruta. "
                    "Elige otra carpeta para la base del Laboratorio."_s
                        .arg(datos);
        }
        QString texto;
        QVERIFY(!base.crear(usuario, clave, &texto));
        QCOMPARE(texto, error);
        QVERIFY(!QFileInfo::exists(llamadas()));
        QVERIFY(!QFileInfo::exists(ruta(carpeta)));
        // The error pointer is optional: the refusal is the same without it.
        QVERIFY(!base.crear(usuario, clave, nullptr));
    }

    // pg_ctl puts the folder into a shell command: a base that already sits
    // in such a folder is not started either.
    void encenderRechazaCarpetaShell()
    {
        // Double quotes would not stop a shell from running the `touch x` in this name. The base
        // is there, PG_VERSION included, so the refusal can only be about the path.
        const QString datos = baseHecha(ruta(u"a$(touch x)b/laboratorio"_s));
        BaseLocal base(datos, puertoLibre(), falsos());
        QString error;
        QVERIFY(!base.encender(&error));
        QVERIFY2(error.startsWith(u"La carpeta %1 lleva"_s.arg(datos)), qPrintable(error));
        QVERIFY(!QFileInfo::exists(llamadas()));
    }

    // Someone's folder is never handed to initdb, whose failure would wipe it.
    void carpetaConArchivosSeRespeta_data()
    {
        // dentro says what occupies the data folder: a name is a file, a final slash makes it a
        // folder, and an empty text means that the data path is itself a plain file.
        QTest::addColumn<QString>("dentro");
        QTest::addRow("un archivo") << u"mio.txt"_s;
        QTest::addRow("un archivo oculto") << u".oculto"_s;
        QTest::addRow("una carpeta vacía") << u"sub/"_s;
        QTest::addRow("la carpeta es un archivo") << QString();
    }

    void carpetaConArchivosSeRespeta()
    {
        QFETCH(QString, dentro);
        const QString datos = ruta(u"lab/laboratorio"_s);
        if (dentro.isEmpty()) {
            QDir().mkpath(ruta(u"lab"_s));
            QVERIFY(escribir(datos, "mío\n"));
        } else if (dentro.endsWith(u'/')) {
            QVERIFY(QDir().mkpath(datos + u'/' + dentro));
        } else {
            QVERIFY(QDir().mkpath(datos));
            QVERIFY(escribir(datos + u'/' + dentro, "mío\n"));
        }
        // If this initdb ran it would delete the folder, so a missing check would show both in the
        // recorded calls and in the contents compared at the end.
        BaseLocal base(datos, puertoLibre(), falsos(3, u"exit 0"_s, u"rm -rf \"$2\"; exit 1"_s));
        QString error;
        QVERIFY(!base.crear(u"ana"_s, u"clave"_s, &error));
        QCOMPARE(error, u"En %1 ya hay archivos. La base del Laboratorio necesita una carpeta vacía o que todavía no "
                        "exista."_s
                            .arg(datos));
        QVERIFY(!QFileInfo::exists(llamadas()));
        if (dentro.isEmpty())
            QCOMPARE(leer(datos), QByteArray("mío\n"));
        else if (dentro.endsWith(u'/'))
            QVERIFY(QFileInfo(datos + u'/' + dentro).isDir());
        else
            QCOMPARE(leer(datos + u'/' + dentro), QByteArray("mío\n"));
    }

    // An empty folder goes to initdb; when a later step fails, what initdb
    // put in it goes and the folder stays, as it was.
    void carpetaVaciaSeQuedaVacia()
    {
        const QString datos = ruta(u"lab/laboratorio"_s);
        QVERIFY(QDir().mkpath(datos));
        // The held port is the later step that fails: initdb ends well here, and the refusal comes
        // when the server is about to start.
        QTcpServer ocupa;
        QVERIFY(ocupa.listen(QHostAddress::LocalHost, 0));
        // As initdb, it leaves the settings file the base then appends to.
        BaseLocal base(datos, ocupa.serverPort(),
                       falsos(3, u"exit 0"_s,
                              u"echo 17 > \"$2/PG_VERSION\"; : > \"$2/postgresql.conf\"; mkdir \"$2/base\"; exit 0"_s));
        QString error;
        QVERIFY(!base.crear(u"ana"_s, u"clave"_s, &error));
        QCOMPARE(error, u"El puerto %1 está ocupado por otro programa. Ciérralo y vuelve a entrar al Laboratorio."_s.arg(
                            ocupa.serverPort()));
        QVERIFY(QFileInfo(datos).isDir());
        // Hidden and system entries are asked for by name because isEmpty() passes over them by
        // default, and a leftover dot file would go unseen.
        QVERIFY(QDir(datos).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
        QCOMPARE(lineasLlamadas().first().section(u'|', 0, 0), u"initdb"_s);
        // pg_ctl may have been asked for its status, but the port is tried before any start.
        QVERIFY(!lineasLlamadas().join(u'\n').contains(u"|start|"_s));
    }

    // After initdb the configuration takes the lines that keep the server to
    // this PC, and a licence notice beside the data folder.
    void configuracionYAviso()
    {
        const QString datos = ruta(u"lab/laboratorio"_s);
        // The held port makes crear fail once the settings are written, so no server has to be
        // imitated.
        QTcpServer ocupa;
        QVERIFY(ocupa.listen(QHostAddress::LocalHost, 0));
        const QString copia = ruta(u"conf-copiada"_s);
        ProgramasPostgres p = falsos(3, u"exit 0"_s,
                                     u"mkdir -p \"$2\"; echo 17 > \"$2/PG_VERSION\"; printf '# inicial\\n' > \"$2/postgresql.conf\""_s);
        // Replaces the pg_ctl from falsos() with one that copies the settings whenever it is
        // called. The failed crear removes the data folder, so this copy is the only one left to
        // look at.
        guion(p.pgCtl, u"cp \"$2/postgresql.conf\" %1; exit 1"_s.arg(comillas(copia)));
        QVERIFY(escribir(ruta(u"pg/COPYRIGHT"_s), "Aviso de PostgreSQL\n"));
        BaseLocal base(datos, ocupa.serverPort(), p);
        QVERIFY(!base.crear(u"ana"_s, u"clave"_s, nullptr));
        // The lines go after what initdb wrote, with a blank line between. PostgreSQL keeps the
        // last value given for a setting, so being at the end lets them win over earlier ones.
        QCOMPARE(leer(copia), QByteArray("# inicial\n\nlisten_addresses = 'localhost'\nunix_socket_directories = ''\n"));
        // The notice outlives the failed creation because it lies outside the data folder.
        QCOMPARE(leer(ruta(u"lab/AVISO-PostgreSQL.txt"_s)), QByteArray("Aviso de PostgreSQL\n"));
    }

    void crearSobreBaseExistente()
    {
        const QString datos = baseHecha(ruta(u"lab/laboratorio"_s));
        BaseLocal base(datos, puertoLibre(), falsos());
        QString error;
        QVERIFY(!base.crear(u"ana"_s, u"clave"_s, &error));
        // PG_VERSION is also a file in the folder, yet the answer is not the one about a folder
        // with files: the question whether a base exists comes first.
        QCOMPARE(error, u"Ya existe una base local en %1."_s.arg(datos));
        QVERIFY(QFileInfo::exists(datos + u"/PG_VERSION"_s));
    }

    void encenderSinBase()
    {
        BaseLocal base(ruta(u"lab/laboratorio"_s), puertoLibre(), falsos());
        QString error;
        QVERIFY(!base.encender(&error));
        QCOMPARE(error, u"La base del Laboratorio todavía no existe."_s);
        QVERIFY(!base.corriendo());
        // Without a base, corriendo() and apagar() have nothing to ask pg_ctl, and the missing
        // calls file shows that they do not.
        base.apagar();
        QVERIFY(!QFileInfo::exists(llamadas()));
    }

    // A server that is already up is taken as it is, even with its port held.
    void enMarchaSinSondeo()
    {
        const QString datos = baseHecha(ruta(u"lab/laboratorio"_s));
        // The port is held just as the running server would hold it: trying the port before asking
        // for the status would turn the Laboratorio away from its own server.
        QTcpServer ocupa;
        QVERIFY(ocupa.listen(QHostAddress::LocalHost, 0));
        BaseLocal base(datos, ocupa.serverPort(), falsos(0));
        QString error;
        QVERIFY2(base.encender(&error), qPrintable(error));
        QCOMPARE(lineasLlamadas(), QStringList{u"pg_ctl|-D|%1|status|"_s.arg(datos)});
        QVERIFY(base.corriendo());
    }

    void pidViejo_data()
    {
        // estado is the exit code of `pg_ctl status`. Only 3 says that no server runs; with 4 or 1
        // the pid file might belong to a live one, so it stays. In all three rows encender still
        // goes on to start.
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("seBorra");
        QTest::addRow("3: no corre, se borra") << 3 << true;
        QTest::addRow("4: carpeta ilegible, se queda") << 4 << false;
        QTest::addRow("1: otro fallo, se queda") << 1 << false;
    }

    void pidViejo()
    {
        QFETCH(int, estado);
        QFETCH(bool, seBorra);
        const QString datos = baseHecha(ruta(u"lab/laboratorio"_s));
        QVERIFY(escribir(datos + u"/postmaster.pid"_s, "4242\n"));
        const quint16 puerto = puertoLibre();
        // The fake start writes `pid` only if the file is there when it runs, so the missing line
        // proves that the removal comes before the start, not after it.
        BaseLocal base(datos, puerto, falsos(estado, u"[ -f \"$2/postmaster.pid\" ] && echo pid >> %1; exit 0"_s.arg(
                                                         comillas(llamadas()))));
        QString error;
        QVERIFY2(base.encender(&error), qPrintable(error));
        QCOMPARE(QFileInfo::exists(datos + u"/postmaster.pid"_s), !seBorra);
        // `-p` and the port travel as one argument, the value of -o. Counting -D, the folder, -o,
        // that value and -l, the log is the sixth, which is why the fakes write to $6.
        const QStringList esperadas{
            u"pg_ctl|-D|%1|status|"_s.arg(datos),
            u"pg_ctl|-D|%1|-o|-p %2|-l|%3|-w|-t|15|start|"_s.arg(datos).arg(puerto).arg(base.registroServidor())};
        QCOMPARE(lineasLlamadas(), seBorra ? esperadas : esperadas + QStringList{u"pid"_s});
        // corriendo() asks pg_ctl again instead of remembering the start, and the fake still
        // answers with a code other than 0.
        QVERIFY(!base.corriendo());
    }

    void puertoOcupado()
    {
        const QString datos = baseHecha(ruta(u"lab/laboratorio"_s));
        QTcpServer ocupa;
        QVERIFY(ocupa.listen(QHostAddress::LocalHost, 0));
        BaseLocal base(datos, ocupa.serverPort(), falsos(3));
        QString error;
        QVERIFY(!base.encender(&error));
        QCOMPARE(error, u"El puerto %1 está ocupado por otro programa. Ciérralo y vuelve a entrar al Laboratorio."_s.arg(
                            ocupa.serverPort()));
        // status alone is on record: the port is tried after it and before start.
        QCOMPARE(lineasLlamadas(), QStringList{u"pg_ctl|-D|%1|status|"_s.arg(datos)});
        // No program failed, so there is no output to keep and the folder for failure logs is not
        // made.
        QVERIFY(!QFileInfo::exists(ruta(u"lab/registros"_s)));
    }

    // A failed start keeps pg_ctl's words and what the server wrote to its log
    // during this attempt only, at most 64 KiB of it.
    void arranqueFallido_data()
    {
        // previo is the server's log before the attempt, arranque the shell code run on start, and
        // detalle the whole failure log expected afterwards.
        QTest::addColumn<QByteArray>("previo");
        QTest::addColumn<QString>("arranque");
        QTest::addColumn<QByteArray>("detalle");

        const QString sale = u"echo 'pg_ctl: no se pudo iniciar'; exit 1"_s;
        QTest::addRow("nada nuevo en el registro") << QByteArray("viejo\n") << sale
                                                   << QByteArray("pg_ctl: no se pudo iniciar\n");
        // The log held 6 bytes, so only what lies beyond them counts as this attempt. Its final
        // blank line is trimmed and one line feed put back.
        QTest::addRow("solo lo de este intento")
            << QByteArray("viejo\n") << u"printf 'FATAL: ñ\\n\\n' >> \"$6\"; "_s + sale
            << QByteArray("pg_ctl: no se pudo iniciar\n\n--- postgres.log ---\nFATAL: ñ\n");
        QTest::addRow("sin registro previo") << QByteArray() << u"printf 'FATAL: uno\\n' >> \"$6\"; "_s + sale
                                             << QByteArray("pg_ctl: no se pudo iniciar\n\n--- postgres.log ---\nFATAL: uno\n");
        // The start leaves 5 bytes where there were 18, so nothing lies beyond the old length and
        // the postgres.log section is left out.
        QTest::addRow("registro más corto que antes")
            << QByteArray("viejo viejo viejo\n") << u"printf 'corto' > \"$6\"; "_s + sale
            << QByteArray("pg_ctl: no se pudo iniciar\n");
        // 70000 bytes are written and 65536 kept. They are all the same letter, so this row checks
        // the amount and not which end is kept.
        QTest::addRow("a lo sumo 64 KiB")
            << QByteArray("viejo\n") << u"head -c 70000 /dev/zero | tr '\\0' x >> \"$6\"; "_s + sale
            << QByteArray("pg_ctl: no se pudo iniciar\n\n--- postgres.log ---\n") + QByteArray(65536, 'x') + '\n';
        // With no words from pg_ctl its part is empty, and the detail opens with the two line
        // feeds that set the next section apart.
        QTest::addRow("pg_ctl mudo") << QByteArray() << u"echo 'FATAL: dos' >> \"$6\"; exit 1"_s
                                     << QByteArray("\n\n--- postgres.log ---\nFATAL: dos\n");
    }

    void arranqueFallido()
    {
        QFETCH(QByteArray, previo);
        QFETCH(QString, arranque);
        QFETCH(QByteArray, detalle);
        const QString datos = baseHecha(ruta(u"lab/laboratorio"_s));
        const quint16 puerto = puertoLibre();
        BaseLocal base(datos, puerto, falsos(3, arranque));
        if (!previo.isEmpty())
            QVERIFY(escribir(base.registroServidor(), previo));
        QString error;
        QVERIFY(!base.encender(&error));
        const QString prefijo = u"No se pudo encender la base del Laboratorio (puerto %1). Detalle en: "_s.arg(puerto);
        QVERIFY2(error.startsWith(prefijo), qPrintable(error));
        const QString registro = error.mid(prefijo.size());
        QVERIFY(QFileInfo(registro).fileName().contains(QRegularExpression(u"^pg_ctl-\\d{8}-\\d{6}\\.log$"_s)));
        QCOMPARE(leer(registro), detalle);
        // A failed start leaves the base where it is, unlike a failed crear, which clears away
        // what it made.
        QVERIFY(QFileInfo::exists(datos + u"/PG_VERSION"_s));
    }

    void arranqueFallidoSinRegistros()
    {
        const QString datos = baseHecha(ruta(u"lab/laboratorio"_s));
        // The failure log cannot be written with a file in the folder's place, so the message must
        // do without `Detalle en`, as in initdbSinRegistros.
        QVERIFY(escribir(ruta(u"lab/registros"_s), "no soy una carpeta\n"));
        const quint16 puerto = puertoLibre();
        BaseLocal base(datos, puerto, falsos(3, u"exit 1"_s));
        QString error;
        QVERIFY(!base.encender(&error));
        QCOMPARE(error, u"No se pudo encender la base del Laboratorio (puerto %1)."_s.arg(puerto));
    }

    // The server's log and the failure logs record failed statements and the
    // names in failed logins: readable by their owner only, whatever the umask
    // of the start, and a log left readable by an older run is closed too. A
    // link in place of the log is not followed: as root, the file it points to
    // is neither written nor handed to the server's user.
    void registrosSoloDelDueno_data()
    {
        // The masks are octal. With 0 nothing is taken away from a new file's mode, so a log made
        // without an explicit one would be open to everyone.
        QTest::addColumn<int>("mascara");
        QTest::addColumn<QString>("previo");
        QTest::addRow("máscara 000") << 0 << QString();
        QTest::addRow("máscara 022") << 022 << QString();
        QTest::addRow("registros viejos legibles") << 022 << u"legibles"_s;
        QTest::addRow("enlace en lugar del registro") << 022 << u"enlace"_s;
    }

    void registrosSoloDelDueno()
    {
        QFETCH(int, mascara);
        QFETCH(QString, previo);
        const mode_t antes = ::umask(mode_t(mascara));
        // The umask belongs to the whole process. The guard restores it on every way out, a failed
        // check included, so later tests do not inherit it.
        const auto devolver = qScopeGuard([antes] { ::umask(antes); });
        const QString datos = baseHecha(ruta(u"lab/laboratorio"_s));
        BaseLocal base(datos, puertoLibre(), falsos(3, u"echo 'FATAL: clave de ana' >> \"$6\"; exit 1"_s));
        const QString log = base.registroServidor();
        const QString ajeno = ruta(u"ajeno"_s);
        const QFile::Permissions deTodos = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                           | QFile::ReadGroup | QFile::ReadOther;
        if (previo == u"legibles") {
            QVERIFY(escribir(log, "viejo\n"));
            QVERIFY(QDir().mkpath(ruta(u"lab/registros"_s)));
            // The folder needs the execute bits besides the 644 of deTodos, or it could not be
            // entered.
            QVERIFY(QFile::setPermissions(ruta(u"lab/registros"_s), deTodos | QFile::ExeOwner | QFile::ExeUser
                                                                          | QFile::ExeGroup | QFile::ExeOther));
            QVERIFY(escribir(ruta(u"lab/registros/initdb-20260101-000000.log"_s), "viejo\n"));
            QVERIFY(QFile::setPermissions(log, deTodos));
        } else if (previo == u"enlace") {
            QVERIFY(escribir(ajeno, "de otro\n"));
            QVERIFY(QFile::setPermissions(ajeno, deTodos));
            // The first argument is the target and the second the link, so opening log by its path
            // leads to ajeno.
            QVERIFY(QFile::link(ajeno, log));
        }

        QString error;
        QVERIFY(!base.encender(&error));
        const qsizetype en = error.indexOf(u"Detalle en: "_s);
        QVERIFY2(en >= 0, qPrintable(error));
        // `Detalle en: ` is 12 characters long, so what follows is the path of the failure log.
        const QFileInfo registro(error.mid(en + 12));
        const QFile::Permissions ajenos = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(registro.permissions() & ajenos, QFile::Permissions());
        QCOMPARE(QFileInfo(ruta(u"lab/registros"_s)).permissions() & ajenos, QFile::Permissions());
        if (previo == u"enlace") {
            QVERIFY(QFileInfo(log).isSymLink());
            QCOMPARE(QFileInfo(ajeno).ownerId(), geteuid());
            // Qt's User flags tell what the current user may do, not what the mode says, so they
            // are left out when comparing with the mode set above.
            const QFile::Permissions sinUsuario = ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
            QCOMPARE(QFileInfo(ajeno).permissions() & sinUsuario, deTodos & sinUsuario);
            // Only the server's user writes through it, with its own rights.
            if (geteuid() == 0)
                QCOMPARE(leer(ajeno), QByteArray("de otro\n"));
            // QFileInfo would follow the link, and the checks below would then look at ajeno,
            // whose open mode has to stay as it was.
            return;
        }
        QCOMPARE(QFileInfo(log).permissions() & ajenos, QFile::Permissions());
        // The end is compared and not the whole, because in the row with old logs `viejo` comes
        // first.
        QVERIFY(leer(log).endsWith("FATAL: clave de ana\n"));
        if (geteuid() == 0)
            QCOMPARE(QFileInfo(log).owner(), u"ulmavera-pg"_s);
    }

    void apagarYCorriendo()
    {
        const QString datos = baseHecha(ruta(u"lab/laboratorio"_s));
        BaseLocal base(datos, puertoLibre(), falsos(3));
        base.apagar();
        QVERIFY(!base.corriendo());
        // apagar sends stop without asking for the status first. The fast mode drops open sessions
        // instead of waiting for them, and -w with -t 30 waits up to 30 s for the server to be
        // down.
        QCOMPARE(lineasLlamadas(), (QStringList{u"pg_ctl|-D|%1|-m|fast|-w|-t|30|stop|"_s.arg(datos),
                                                u"pg_ctl|-D|%1|status|"_s.arg(datos)}));
        ProgramasPostgres sinPgCtl = base.programas();
        // With no path for pg_ctl there is nothing to run: apagar() returns and corriendo()
        // answers no.
        sinPgCtl.pgCtl.clear();
        BaseLocal sinPrograma(datos, 5440, sinPgCtl);
        // The earlier calls are deleted so that the last check sees only what sinPrograma did.
        QFile::remove(llamadas());
        sinPrograma.apagar();
        QVERIFY(!sinPrograma.corriendo());
        QVERIFY(!QFileInfo::exists(llamadas()));
    }
};

// The guiless main makes a QCoreApplication, so no display is needed. The .moc include has to stay
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(PruebaBaseLocal)
#include "PruebaBaseLocal.moc"
