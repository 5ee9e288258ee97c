// The program's end and the window's closing while work is under way: a
// sheet's save is written whole (or, past its bound, rolled back whole) before
// the process goes and the window says it waits for it; a read the network
// never answers does not keep the program from ending. The program's end is
// a child process of this test (the same program, told its part on the
// command line), since only a whole process can end.
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "hoja/CancelacionExportacion.h"
#include "CandadoPrueba.h"
#include "ConexionPg.h"
#include "HiloSuelto.h"
#include "ProxyDetenible.h"
#include "abrirYEsperar.h"
#include "hoja/ModeloHoja.h"
#include "sesion/EntornoSesion.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <iostream>
#include <memory>
#include <string>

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
        CancelacionExportacion cancelacion;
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
    QThread::msleep(300);
    soltarHilo(hilo, [estado] { estado->cancelacion.pedir(); });
    decir("fin");
    return salirDelPrograma(0);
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

private:
    QProcess *hijo(const QString &parte, quint16 puerto = 0);
    int filasGuardadas();
    // Waits for `linea` on the child's output; false when it ended first.
    static bool esperarLinea(QProcess &p, const QByteArray &linea, QByteArray *salida);

    BaseDePrueba m_base{u"salida"_s};
};

void PruebaSalida::initTestCase()
{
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
    QVERIFY2(esperarLinea(*p, "fin", &salida), salida.constData());
    const auto matar = qScopeGuard([p] {
        p->kill();
        p->waitForFinished(5000);
    });
    QVERIFY2(p->waitForFinished(60000), "el programa no terminó con una lectura atascada");
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 0);
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--hijo-guardado") == 0)
        return hijoGuardado(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--hijo-atascado") == 0)
        return hijoAtascado(argc, argv);
    QCoreApplication app(argc, argv);
    PruebaSalida prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "PruebaSalida.moc"
