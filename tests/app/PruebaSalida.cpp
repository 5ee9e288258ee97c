// The program's end and the window's closing while work is under way: a
// sheet's save is written whole (or, past its bound, rolled back whole) before
// the process goes and the window says it waits for it; a read the network
// never answers does not keep the program from ending. The program's end is
// a child process of this test (the same program, told its part on the
// command line), since only a whole process can end.
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "CancelacionSentencia.h"
#include "CandadoPrueba.h"
#include "ConexionPg.h"
#include "HiloSuelto.h"
#include "ProxyDetenible.h"
#include "abrirYEsperar.h"
#include "hoja/ModeloHoja.h"
#include "sesion/EntornoSesion.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>
#include <string>

#include <sys/prctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFilas = 2000;
const QString kTabla = u"sal.filas"_s;

// What the child needs to reach the base, handed in its environment.
ConexionBd conexionDelHijo()
{
    ConexionBd bd;
    bd.host = qEnvironmentVariable("ULMAVERA_HIJO_HOST");
    bd.puerto = qEnvironmentVariableIntValue("ULMAVERA_HIJO_PUERTO");
    bd.base = qEnvironmentVariable("ULMAVERA_HIJO_BASE");
    bd.usuario = qEnvironmentVariable("ULMAVERA_HIJO_USUARIO");
    bd.esperaS = 5;
    return bd;
}

void decir(const char *linea)
{
    std::cout << linea << std::endl;
}

QString filasPegadas()
{
    QStringList lineas;
    for (int i = 1; i <= kFilas; ++i)
        lineas.append(u"%1\tpegada %1"_s.arg(i));
    return lineas.join(u'\n');
}

// A sheet holding many pasted rows, not yet saved.
bool pegarFilas(ModeloHoja &hoja, const QString &clave)
{
    hoja.contrasenaLocal = [clave] { return clave; };
    hoja.enLocal = true;
    QSignalSpy fin(&hoja, &ModeloHoja::lecturaTerminada);
    if (!hoja.abrir(kTabla) || !esperarLectura(fin))
        return false;
    return hoja.pegarTexto(0, 0, filasPegadas()).value(u"renglonesNuevos"_s).toInt() == kFilas;
}

// The program ends while its save waits for the table: the end waits for it.
int hijoGuardado(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    {
        ModeloHoja hoja(conexionDelHijo(), QString());
        if (!pegarFilas(hoja, qEnvironmentVariable("ULMAVERA_HIJO_CLAVE"))) {
            decir("no pegó");
            return 3;
        }
        // The parent holds the table now.
        decir("pegadas");
        std::string linea;
        std::getline(std::cin, linea);
        if (!hoja.guardar() || !hoja.guardando()) {
            decir("no guardó");
            return 3;
        }
    }
    decir("fin");
    return salirDelPrograma(0);
}

// The program ends while a read of a thread it let go waits on a network that
// stopped answering.
int hijoAtascado(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    struct Estado
    {
        std::atomic<int> paso{0};
        CancelacionSentencia cancelacion;
    };
    auto estado = std::make_shared<Estado>();
    const ConexionBd bd = conexionDelHijo();
    const QString clave = qEnvironmentVariable("ULMAVERA_HIJO_CLAVE");
    QThread *hilo = QThread::create([estado, bd, clave] {
        if (!bd.abrir(u"atascada"_s, nullptr, clave)) {
            estado->paso = -1;
            return;
        }
        QSqlDatabase db = QSqlDatabase::database(u"atascada"_s, false);
        estado->paso = 1;
        while (estado->paso == 1)
            QThread::msleep(5);
        estado->cancelacion.vigilar(conexionPg(db));
        estado->paso = 3;
        QSqlQuery(db).exec(u"SELECT 1"_s);
        estado->cancelacion.soltar();
        db.close();
        db = {};
        QSqlDatabase::removeDatabase(u"atascada"_s);
    });
    hilo->start();
    QDeadlineTimer plazo(30000);
    while (estado->paso == 0 && !plazo.hasExpired())
        QThread::msleep(5);
    if (estado->paso != 1) {
        decir("no conectó");
        return 3;
    }
    decir("conectado");
    std::string linea;
    std::getline(std::cin, linea);
    estado->paso = 2;
    while (estado->paso != 3)
        QThread::msleep(5);
    // The parent sees the statement held in the relay, and says so.
    decir("enviando");
    std::getline(std::cin, linea);
    soltarHilo(hilo, [estado] { estado->cancelacion.pedir(); });
    decir("fin");
    return salirDelPrograma(0);
}

// The program ends while the sheet's read waits on a network that stopped
// answering: the sheet let its reader go, and the end still waits for it.
int hijoHojaAtascada(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    {
        ModeloHoja hoja(conexionDelHijo(), QString());
        const QString clave = qEnvironmentVariable("ULMAVERA_HIJO_CLAVE");
        hoja.contrasenaLocal = [clave] { return clave; };
        hoja.enLocal = true;
        QSignalSpy fin(&hoja, &ModeloHoja::lecturaTerminada);
        if (!hoja.abrir(kTabla) || !esperarLectura(fin)) {
            decir("no abrió");
            return 3;
        }
        // The reader keeps its connection; the parent stops the relay now.
        decir("abierta");
        std::string linea;
        std::getline(std::cin, linea);
        if (!hoja.abrir(kTabla)) {
            decir("no leyó");
            return 3;
        }
        decir("leyendo");
        std::getline(std::cin, linea);
    }
    decir("fin");
    return salirDelPrograma(0);
}

// A process's parent and one-word name, from /proc; 0 when it is gone or a
// zombie (it runs no more).
pid_t padreVivo(const QString &pid, QString *nombre = nullptr)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray linea = stat.readAll();
    const qsizetype abre = linea.indexOf('(');
    const qsizetype cierra = linea.lastIndexOf(')');
    if (abre < 0 || cierra < abre)
        return 0;
    const QList<QByteArray> resto = linea.mid(cierra + 2).split(' ');
    if (resto.size() < 2 || resto.at(0) == "Z" || resto.at(0) == "X")
        return 0;
    if (nombre)
        *nombre = QString::fromUtf8(linea.mid(abre + 1, cierra - abre - 1));
    return pid_t(resto.at(1).toInt());
}

// The processes still running whose parent is `padre`, as "pid name".
QStringList hijosVivos(pid_t padre)
{
    QStringList vivos;
    const QStringList pids = QDir(u"/proc"_s).entryList({u"[0-9]*"_s}, QDir::Dirs);
    for (const QString &pid : pids) {
        QString nombre;
        if (padreVivo(pid, &nombre) == padre)
            vivos.append(pid + u' ' + nombre);
    }
    return vivos;
}

// The program the ends are asked of: another build of it when
// ULMAVERA_PROGRAMA_PRUEBA names one.
QString programa()
{
    return qEnvironmentVariableIsEmpty("ULMAVERA_PROGRAMA_PRUEBA") ? QStringLiteral(ULMAVERA_PROGRAMA)
                                                                  : qEnvironmentVariable("ULMAVERA_PROGRAMA_PRUEBA");
}

// A folder the Laboratorio's server user may enter (the program runs it as
// that user when the test runs as root), and a free port for its server.
quint16 lugarParaLab(const QTemporaryDir &dir)
{
    if (!QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup
                                               | QFile::ExeOther))
        return 0;
    QTcpServer libre;
    return libre.listen(QHostAddress::LocalHost, 0) ? libre.serverPort() : 0;
}

}  // namespace

class PruebaSalida : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void guardadoAlTerminarPrograma();
    void guardadoAlCerrarVentana();
    void lecturaAtascadaNoDetieneElFin();
    void finConHojaAtascada();
    void finConTableroAtascado_data();
    void finConTableroAtascado();
    void finSinNadaEnCurso_data();
    void finSinNadaEnCurso();

private:
    QProcess *hijo(const QString &parte, quint16 puerto = 0);
    int filasGuardadas();
    // Waits for `linea` on the child's output; false when it ended first.
    static bool esperarLinea(QProcess &p, const QByteArray &linea, QByteArray *salida);
    // After the program ended: nothing it started still runs (this test
    // adopts what it leaves behind) and the Laboratorio's server is stopped.
    static void nadaQuedaCorriendo(const QString &lab);

    BaseDePrueba m_base{u"salida"_s};
};

void PruebaSalida::initTestCase()
{
    // What a program of these tests leaves running (the Laboratorio's server,
    // a program of its own) becomes this test's child once its parent goes.
    QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    REQUIERE_BASE(m_base);
    QVERIFY(m_base.ejecutar(u"CREATE SCHEMA sal; CREATE TABLE sal.filas (id int PRIMARY KEY, nombre text)"_s));
}

void PruebaSalida::init()
{
    QVERIFY(m_base.ejecutar(u"TRUNCATE sal.filas"_s));
}

QProcess *PruebaSalida::hijo(const QString &parte, quint16 puerto)
{
    auto *p = new QProcess(this);
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    const ConexionBd bd = m_base.conexion();
    entorno.insert(u"ULMAVERA_HIJO_HOST"_s, puerto ? u"127.0.0.1"_s : bd.host);
    entorno.insert(u"ULMAVERA_HIJO_PUERTO"_s, QString::number(puerto ? puerto : bd.puerto));
    entorno.insert(u"ULMAVERA_HIJO_BASE"_s, bd.base);
    entorno.insert(u"ULMAVERA_HIJO_USUARIO"_s, bd.usuario);
    entorno.insert(u"ULMAVERA_HIJO_CLAVE"_s, m_base.claveSuperusuario());
    p->setProcessEnvironment(entorno);
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start(QCoreApplication::applicationFilePath(), {parte});
    p->waitForStarted(30000);
    return p;
}

int PruebaSalida::filasGuardadas()
{
    return BaseEmpresa::consultar(m_base.superusuario(), u"SELECT count(*) FROM sal.filas"_s).valor.toInt();
}

// Waits for `linea` on the program's log (its errors channel).
static bool esperarError(QProcess &p, const QByteArray &linea, QByteArray *registro)
{
    QDeadlineTimer plazo(180000);
    while (!registro->contains(linea) && !plazo.hasExpired() && p.state() == QProcess::Running) {
        p.waitForReadyRead(200);
        *registro += p.readAllStandardError();
    }
    *registro += p.readAllStandardError();
    return registro->contains(linea);
}

bool PruebaSalida::esperarLinea(QProcess &p, const QByteArray &linea, QByteArray *salida)
{
    QDeadlineTimer plazo(120000);
    while (!salida->contains(linea) && !plazo.hasExpired()) {
        if (p.state() != QProcess::Running && !p.bytesAvailable())
            return false;
        p.waitForReadyRead(200);
        *salida += p.readAllStandardOutput();
    }
    return salida->contains(linea);
}

// The save waits for a table another session holds when the program ends:
// the process stays until the save is written, whole, and then ends cleanly.
void PruebaSalida::guardadoAlTerminarPrograma()
{
    QProcess *p = hijo(u"--hijo-guardado"_s);
    QByteArray salida;
    QVERIFY2(esperarLinea(*p, "pegadas", &salida), salida.constData());
    CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), kTabla, 60000);
    QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
    p->write("guarda\n");
    QVERIFY2(esperarLinea(*p, "fin", &salida), salida.constData());
    // The child is in its end now, which the held table keeps waiting.
    QVERIFY(!p->waitForFinished(500));
    candado.soltar();
    QVERIFY(p->waitForFinished(60000));
    const QByteArray errores = p->readAllStandardError();
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QVERIFY2(p->exitCode() == 0, errores.constData());
    QCOMPARE(filasGuardadas(), kFilas);
}

// Closing the window while a save is written: it stays, says why, and says
// when it may close, after the save's commit.
void PruebaSalida::guardadoAlCerrarVentana()
{
    EntornoSesion e;
    ModeloHoja hoja(m_base.conexion(), QString());
    QVERIFY2(pegarFilas(hoja, m_base.claveSuperusuario()), qPrintable(hoja.mensaje()));
    CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), kTabla, 60000);
    QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
    QVERIFY(hoja.guardar() && hoja.guardando());
    QSignalSpy listo(e.sesion.get(), &Sesion::cierreListo);
    QVERIFY(!e.sesion->pedirCierre());
    QCOMPARE(e.sesion->avisoCierre(),
             u"Guardando la hoja: la ventana se cierra en cuanto termine de guardarse."_s);
    QVERIFY(!e.sesion->pedirCierre());
    QCOMPARE(listo.size(), 0);
    candado.soltar();
    QVERIFY(listo.wait(60000));
    QCOMPARE(listo.size(), 1);
    QCOMPARE(filasGuardadas(), kFilas);
    QVERIFY(e.sesion->avisoCierre().isEmpty());
    QVERIFY(e.sesion->pedirCierre());
    QTRY_VERIFY(!hoja.guardando());
}

// A read the network never answers: the program's end cancels it, waits a
// bounded while, and goes all the same.
void PruebaSalida::lecturaAtascadaNoDetieneElFin()
{
    const ConexionBd bd = m_base.conexion();
    ProxyDetenible proxy(bd.host, quint16(bd.puerto));
    QVERIFY(proxy.puerto() != 0);
    QProcess *p = hijo(u"--hijo-atascado"_s, proxy.puerto());
    QByteArray salida;
    QVERIFY2(esperarLinea(*p, "conectado", &salida), salida.constData());
    proxy.detener();
    p->write("sigue\n");
    QVERIFY2(esperarLinea(*p, "enviando", &salida), salida.constData());
    QTRY_VERIFY_WITH_TIMEOUT(proxy.retenidos() > 0, 30000);
    p->write("suelta\n");
    QVERIFY2(esperarLinea(*p, "fin", &salida), salida.constData());
    const auto matar = qScopeGuard([p] {
        p->kill();
        p->waitForFinished(5000);
    });
    QVERIFY2(p->waitForFinished(60000), "el programa no terminó con una lectura atascada");
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 0);
}

// The sheet's read waits in a relay that stopped forwarding when the sheet
// goes and the program ends: the end counts its reader among the threads it
// waits for, gives up on it within its bound, and goes at once, without the
// destructors that would take the driver from under that read. Before, the
// end did not know of it.
void PruebaSalida::finConHojaAtascada()
{
    const ConexionBd bd = m_base.conexion();
    ProxyDetenible proxy(bd.host, quint16(bd.puerto));
    QVERIFY(proxy.puerto() != 0);
    QProcess *p = hijo(u"--hijo-hoja-atascada"_s, proxy.puerto());
    const auto matar = qScopeGuard([p] {
        p->kill();
        p->waitForFinished(5000);
    });
    QByteArray salida;
    QVERIFY2(esperarLinea(*p, "abierta", &salida), salida.constData());
    proxy.detener();
    p->write("lee\n");
    QVERIFY2(esperarLinea(*p, "leyendo", &salida), salida.constData());
    QTRY_VERIFY_WITH_TIMEOUT(proxy.retenidos() > 0, 30000);
    p->write("termina\n");
    QVERIFY2(esperarLinea(*p, "fin", &salida), salida.constData());
    QVERIFY2(p->waitForFinished(60000), "el programa no terminó con una lectura de la hoja atascada");
    const QString log = QString::fromUtf8(p->readAllStandardError());
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QVERIFY2(p->exitCode() == 0, qPrintable(log));
    QVERIFY2(log.contains(u"El programa termina con 1 hilos que no respondieron."_s), qPrintable(log));
}

void PruebaSalida::finConTableroAtascado_data()
{
    QTest::addColumn<QString>("fin");
    QTest::addRow("SIGTERM") << u"señal"_s;
    QTest::addRow("Qt.quit") << u"quit"_s;
    QTest::addRow("cerrar la sesión y luego el programa") << u"salir"_s;
    QTest::addRow("cerrar la ventana") << u"cerrar"_s;
}

// The real program, its company reached through a relay, with the TV board's
// folder open: the relay stops forwarding while the board's reader waits for
// its answer, and the program still ends (a signal, Qt.quit, a logout and then
// the end), within the end's bounds for the threads let go. Before, the
// logout waited for the reader's thread without a deadline.
void PruebaSalida::finConTableroAtascado()
{
    QFETCH(QString, fin);
    BaseDePrueba base{u"salida_tablero"_s};
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    // The demo plant: the board's reads find what they read, and its reader
    // keeps its connection between them.
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    QVERIFY2(empresa.cargarDemo(&error), qPrintable(error));
    const QString cuenta = empresa.crearAdministrador(u"fin"_s);
    QVERIFY(!cuenta.isEmpty());
    const ConexionBd bd = base.conexion();
    ProxyDetenible proxy(bd.host, quint16(bd.puerto));
    QVERIFY(proxy.puerto() != 0);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const quint16 puertoLab = lugarParaLab(dir);
    QVERIFY(puertoLab != 0);
    const QString ini = dir.filePath(u"zelmora.ini"_s);
    {
        // A board read every half second: its read is on the relay long
        // before the folders' list gives up on it.
        QSettings ajustes(ini, QSettings::IniFormat);
        ajustes.setValue(u"tablero/lectura_ms"_s, 500);
    }
    QStringList pasos{
        u"tamano=1280x760"_s,
        u"js=Sesion.conectarEmpresa(\"127.0.0.1\", %1, \"%2\", \"%3\", \"%4\", \"preferir\")"_s
            .arg(QString::number(proxy.puerto()), bd.base, cuenta, base.claveRoles()),
        u"clic=conmutadorTablero_tarjetas"_s,
        u"esperarObjeto=carpeta_actual"_s,
        u"js=Sesion.abrirCarpetaTablero(\"actual\")"_s,
        // The folders' read gave up on the stopped relay.
        u"esperarQue=Sesion.carpetasAviso.length > 0"_s,
    };
    if (fin == u"quit")
        pasos << u"js=Qt.quit()"_s;
    else if (fin == u"cerrar")
        // The steps would otherwise end the program at the picture.
        pasos << u"js=ventana.close()"_s << u"esperar=600000"_s;
    else if (fin == u"salir")
        pasos << u"js=Sesion.salir()"_s << u"esperarQue=!Sesion.autenticado"_s;
    else
        // The test's signal comes while the steps wait here.
        pasos << u"foto=atascado.png"_s << u"esperar=600000"_s;
    pasos << u"capturar"_s;

    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(u"ULMAVERA_LLAVERO"_s, u"memoria"_s);
    entorno.insert(u"ULMAVERA_LAB_DIR"_s, dir.filePath(u"lab"_s));
    entorno.insert(u"XDG_CACHE_HOME"_s, dir.filePath(u"cache"_s));
    entorno.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    entorno.insert(u"ULMAVERA_LAB_PUERTO"_s, QString::number(puertoLab));
    p.setProcessEnvironment(entorno);
    p.start(programa(),
            {u"--config"_s, ini, u"--captura"_s, dir.filePath(u"fin.png"_s), u"--captura-pasos"_s, pasos.join(u';')});
    QVERIFY(p.waitForStarted(30000));
    const auto matar = qScopeGuard([&p] {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(10000);
        }
    });

    // The board's reader has read once, on its own connection.
    QSqlDatabase super = base.superusuario();
    QTRY_VERIFY_WITH_TIMEOUT(BaseEmpresa::consultar(super,
                                                    u"SELECT count(*) FROM pg_stat_activity WHERE usename = ? "
                                                    "AND application_name ~ '^tablero_[0-9]+$' AND query <> ''"_s,
                                                    {cuenta})
                                     .valor.toInt()
                                 > 0,
                             120000);
    proxy.detener();
    // Its next read waits in the relay for an answer that never comes.
    QTRY_VERIFY_WITH_TIMEOUT(proxy.retenidos() > 0, 30000);
    if (fin == u"señal") {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(u"atascado.png"_s)), 120000);
        ::kill(pid_t(p.processId()), SIGTERM);
    }
    QVERIFY2(p.waitForFinished(90000),
             qPrintable(u"el programa no terminó:\n"_s + QString::fromUtf8(p.readAllStandardError()).right(4000)));
    const QString log = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY2(p.exitCode() == 0, qPrintable(log));
    QVERIFY2(!log.contains(u"captura:"_s), qPrintable(log));
    // The Laboratorio the program made and started at its start is stopped.
    QVERIFY2(QFileInfo::exists(dir.filePath(u"lab/PG_VERSION"_s)), qPrintable(log));
    nadaQuedaCorriendo(dir.filePath(u"lab"_s));
}

void PruebaSalida::nadaQuedaCorriendo(const QString &lab)
{
    // A server the program stopped may still be going for a moment.
    QTRY_VERIFY_WITH_TIMEOUT(hijosVivos(::getpid()).isEmpty(), 30000);
    QVERIFY2(!QFileInfo::exists(lab + u"/postmaster.pid"_s), qPrintable(lab));
}

void PruebaSalida::finSinNadaEnCurso_data()
{
    QTest::addColumn<QString>("fin");
    QTest::addRow("cerrar la ventana") << u"cerrar"_s;
    QTest::addRow("cerrar la ventana mientras se crea el Laboratorio") << u"cerrar creando"_s;
    QTest::addRow("SIGTERM mientras initdb crea el Laboratorio") << u"señal en initdb"_s;
}

// The program ends, with nothing under way, however it is asked to, within
// the end's bounds: its window closed (Qt's own quit as the last window
// closed was dropped by the next event loop that started, the steps' own
// among them, so that the program went on to its picture or for ever); the
// window closed while the Laboratorio is being made from the window; a
// SIGTERM while initdb makes it at the program's start (lost before: the
// start went on and left the Laboratorio's server running). Nothing it
// started is left running, and a Laboratorio half made is not left to be
// taken for a whole one.
void PruebaSalida::finSinNadaEnCurso()
{
    QFETCH(QString, fin);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const quint16 puertoLab = lugarParaLab(dir);
    QVERIFY(puertoLab != 0);
    const QString lab = dir.filePath(u"lab"_s);

    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(u"ULMAVERA_LAB_DIR"_s, lab);
    entorno.insert(u"ULMAVERA_LAB_PUERTO"_s, QString::number(puertoLab));
    entorno.insert(u"XDG_CACHE_HOME"_s, dir.filePath(u"cache"_s));
    entorno.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    entorno.insert(u"QT_LOGGING_RULES"_s, u"ulmavera.arranque.debug=true"_s);
    QStringList pasos;
    QByteArray enCurso;
    if (fin == u"cerrar") {
        entorno.insert(u"ULMAVERA_LLAVERO"_s, u"memoria"_s);
        pasos << u"esperarQue=Sesion.hayLocal"_s << u"js=ventana.close()"_s;
        enCurso = "paso 2 de 3 (js)";
    } else if (fin == u"cerrar creando") {
        // No keyring: the start makes no Laboratorio, the window makes it,
        // and a timer closes the window while it is being made (initdb alone
        // takes longer than the timer, even on a quiet machine).
        entorno.insert(u"ULMAVERA_LLAVERO"_s, u"sistema"_s);
        entorno.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + dir.filePath(u"sin-bus"_s));
        pasos << u"esperarQue=Sesion.puedeCrearLocal"_s
              << u"js=(function () { Qt.createQmlObject(\"import QtQuick\\nTimer { interval: 300\\n running: true\\n "
                 "onTriggered: ventana.close() }\", ventana)\n Sesion.crearLocal(\"ana_lab\", \"Clave-del-lab-1\") })()"_s;
        enCurso = "paso 2 de 3 (js)";
    } else {
        entorno.insert(u"ULMAVERA_LLAVERO"_s, u"memoria"_s);
    }
    // The program would otherwise go on for ten minutes.
    pasos << u"esperar=600000"_s;

    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(programa(), {u"--config"_s, dir.filePath(u"zelmora.ini"_s), u"--captura"_s, dir.filePath(u"fin.png"_s),
                         u"--captura-pasos"_s, pasos.join(u';')});
    QVERIFY(p.waitForStarted(30000));
    const auto matar = qScopeGuard([&p] {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(10000);
        }
    });
    QByteArray registro;
    if (enCurso.isEmpty()) {
        // initdb, the program's child, is making the Laboratorio now.
        QDeadlineTimer plazo(120000);
        const auto enInitdb = [&p] {
            return hijosVivos(pid_t(p.processId())).filter(QRegularExpression(u" initdb$"_s)).size() > 0;
        };
        while (!enInitdb() && p.state() == QProcess::Running && !plazo.hasExpired())
            QTest::qWait(20);
        registro += p.readAllStandardError();
        QVERIFY2(p.state() == QProcess::Running, registro.constData());
        QVERIFY2(!plazo.hasExpired(), registro.constData());
        QCOMPARE(::kill(pid_t(p.processId()), SIGTERM), 0);
    } else {
        QVERIFY2(esperarError(p, enCurso, &registro), registro.constData());
    }
    // The end's bounds: the threads let go (twelve seconds), the Laboratorio's
    // programs (initdb asked to stop, its server stopped); well within them.
    const bool termino = p.waitForFinished(90000);
    registro += p.readAllStandardError();
    QVERIFY2(termino, qPrintable(u"el programa no terminó:\n"_s + QString::fromUtf8(registro).right(4000)));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY2(p.exitCode() == 0, registro.constData());
    QVERIFY2(!registro.contains("paso 3 de 3"), registro.constData());
    QVERIFY(!QFileInfo::exists(dir.filePath(u"fin.png"_s)));
    nadaQuedaCorriendo(lab);
    if (fin == u"cerrar")
        QVERIFY(QFileInfo::exists(lab + u"/PG_VERSION"_s));
    else
        // Half made, it is gone: the next start makes it whole.
        QVERIFY2(!QFileInfo::exists(lab + u"/PG_VERSION"_s), registro.constData());
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--hijo-guardado") == 0)
        return hijoGuardado(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--hijo-atascado") == 0)
        return hijoAtascado(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--hijo-hoja-atascada") == 0)
        return hijoHojaAtascada(argc, argv);
    QCoreApplication app(argc, argv);
    PruebaSalida prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "PruebaSalida.moc"
