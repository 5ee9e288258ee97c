// The passwords of a session are gone from the real program's memory once the
// person logs out, in the program's own setting: the company password read
// from a real keyring at start, the Laboratorio made and entered with its own
// password, the board, a sheet and Administración opened, then the logout
// (alone, or after disconnecting the company). The program runs as a child of
// this test, which reads the child's memory through /proc: whatever the Qt
// driver, libpq, its SCRAM exchange, the keyring's library or the worker
// threads made of the passwords, no whole copy may be left, nor the end of
// one that a freed block keeps past what the allocator wrote over.
#include "AlmacenClaves.h"
#include "AlmacenLlavero.h"
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "Configuracion.h"
#include "Contrasenas.h"
#include "VigiaClave.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <array>
#include <csignal>

using namespace Qt::StringLiterals;

class PruebaClavePrograma : public QObject
{
    Q_OBJECT

    BaseDePrueba m_base{u"clave_programa"_s};
    // The characters of a password's end that are looked for on their own.
    static constexpr qsizetype kCola = 12;

    static QString claveAlAzar()
    {
        static constexpr char kLetras[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
        QString clave(32, Qt::Uninitialized);
        for (QChar &c : clave)
            c = QChar::fromLatin1(kLetras[QRandomGenerator::system()->bounded(int(sizeof kLetras) - 1)]);
        return clave;
    }

    // What the child logged, for a failure's message.
    static QString registro(QProcess &p, QByteArray &acumulado)
    {
        acumulado += p.readAllStandardError();
        const QString estado = p.state() == QProcess::NotRunning
            ? u"\nterminó (%1, código %2)"_s.arg(p.exitStatus() == QProcess::NormalExit ? u"normal"_s : u"caída"_s)
                  .arg(p.exitCode())
            : QString();
        return QString::fromUtf8(acumulado.right(4000)) + estado;
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIERE_BASE(m_base);
        BaseEmpresa empresa(m_base);
        QString error;
        QVERIFY2(empresa.prepararPlantaAlDia(&error), qPrintable(error));
        // This program runs inside a private session bus with a keyring
        // (con_llavero.sh): the program's own store, not the memory one.
        QVERIFY(AlmacenLlavero().disponible());
    }

    void claveSeVaAlSalir_data()
    {
        QTest::addColumn<QString>("antes");
        QTest::addRow("salir") << QString();
        QTest::addRow("desconectar y salir") << u"js=Sesion.desconectarEmpresa();esperarQue=!Sesion.hayProduccion;"_s;
    }

    void claveSeVaAlSalir()
    {
        QFETCH(QString, antes);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The Laboratorio's server may run as another user, who must reach
        // its folder.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ExeGroup | QFile::ExeOther));
        quint16 puertoLab = 0;
        {
            QTcpServer libre;
            QVERIFY(libre.listen(QHostAddress::LocalHost, 0));
            puertoLab = libre.serverPort();
        }
        BaseEmpresa empresa(m_base);
        static int s_fila = 0;
        const QString cuenta = empresa.crearAdministrador(u"mem%1"_s.arg(++s_fila));
        QVERIFY(!cuenta.isEmpty());
        QString clave = claveAlAzar();
        QVERIFY(m_base.ponerClave(cuenta, verificadorScram(clave, {}, 4096)));
        const HuellaClave huellaEmpresa(clave);
        // A block freed unwiped loses only its first bytes to the
        // allocator's bookkeeping: the rest of the password stays there.
        const HuellaClave colaEmpresa(clave.right(kCola));

        // As an installed Suite keeps it after "Conectar" in Ajustes: the
        // password in the keyring, the company marked connected.
        const QString ini = dir.filePath(u"zelmora.ini"_s);
        ConexionBd bd = m_base.conexion();
        bd.usuario = cuenta;
        bd.tls = u"preferir"_s;
        QVERIFY(guardarProduccion(ini, bd));
        QVERIFY(guardarConectada(ini, true));
        AlmacenLlavero llavero;
        QVERIFY(llavero.guardar(claveEmpresa(bd), clave, nullptr));
        // The Laboratorio is made anew: its password is the run's own.
        QVERIFY(llavero.borrar(claveLocal(), nullptr));
        clave.fill(QChar(0));

        const QString hoja =
            u"esperarQue=Sesion.hoja && Sesion.hoja.tabla === \"scada.turno\" && !Sesion.hoja.cargando"_s;
        const QStringList pasos{
            u"esperarQue=Sesion.autenticado && Sesion.hayProduccion && Sesion.hayLocal"_s,
            u"marco.iconoActivo=tablero"_s,
            u"esperar=1500"_s,
            u"marco.iconoActivo=estructura"_s,
            u"js=Sesion.abrirHoja(\"scada.turno\")"_s,
            hoja,
            u"marco.iconoActivo=administracion"_s,
            u"esperar=3000"_s,
            antes + u"js=Sesion.salir()"_s,
            u"esperarQue=!Sesion.autenticado"_s,
            u"foto=salio.png"_s,
            // Time to be read; the test ends it.
            u"esperar=600000"_s,
        };
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"ULMAVERA_LLAVERO"_s);
        env.insert(u"ULMAVERA_LAB_DIR"_s, dir.filePath(u"lab"_s));
        env.insert(u"ULMAVERA_LAB_PUERTO"_s, QString::number(puertoLab));
        env.insert(u"XDG_CACHE_HOME"_s, dir.filePath(u"cache"_s));
        env.insert(u"QT_LOGGING_RULES"_s, u"ulmavera.arranque.debug=true"_s);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ULMAVERA_PROGRAMA), {u"--config"_s, ini, u"--captura"_s, dir.filePath(u"fin.png"_s),
                                                    u"--captura-pasos"_s, pasos.join(u';')});
        QVERIFY(p.waitForStarted());
        const auto terminar = qScopeGuard([&p] {
            if (p.state() != QProcess::NotRunning) {
                ::kill(pid_t(p.processId()), SIGTERM);
                if (!p.waitForFinished(60000)) {
                    p.kill();
                    p.waitForFinished(10000);
                }
            }
        });
        QByteArray log;
        const QString salio = dir.filePath(u"salio.png"_s);
        QDeadlineTimer plazo(std::chrono::minutes(4));
        while (!QFile::exists(salio) && p.state() == QProcess::Running && !plazo.hasExpired()) {
            p.waitForReadyRead(500);
            log += p.readAllStandardError();
        }
        QVERIFY2(QFile::exists(salio), qPrintable(registro(p, log)));
        QVERIFY2(!log.contains("captura:"), qPrintable(registro(p, log)));

        // The local password, made by the program and kept in the keyring.
        std::optional<QString> local = llavero.leer(claveLocal(), nullptr);
        QVERIFY(local && !local->isEmpty());
        const HuellaClave huellaLocal(*local);
        QVERIFY(local->size() > kCola);
        const HuellaClave colaLocal(local->right(kCola));
        local->fill(QChar(0));

        // What the logout let go ends on its own, within a bound: read until
        // nothing is left, or tell what stayed.
        const qint64 pid = p.processId();
        const std::array<const HuellaClave *, 4> huellas{&huellaEmpresa, &colaEmpresa, &huellaLocal, &colaLocal};
        std::array<HuellaClave::Copias, 4> copias;
        QDeadlineTimer quieto(std::chrono::seconds(60));
        for (;;) {
            bool limpio = true;
            for (size_t i = 0; i < huellas.size(); ++i) {
                copias[i] = huellas[i]->contar(pid);
                limpio = limpio && copias[i].utf8 == 0 && copias[i].utf16 == 0;
            }
            if (limpio || quieto.hasExpired())
                break;
            QThread::msleep(500);
        }
        QVERIFY2(copias[0].utf8 >= 0, "no se pudo leer la memoria del programa");
        QString cuentas;
        const std::array<QString, 4> nombres{u"la contraseña de la empresa"_s, u"su final"_s,
                                             u"la del Laboratorio"_s, u"su final"_s};
        bool limpio = true;
        for (size_t i = 0; i < huellas.size(); ++i) {
            limpio = limpio && copias[i].utf8 == 0 && copias[i].utf16 == 0;
            cuentas += u"%1: %2 en UTF-8 y %3 en UTF-16; "_s.arg(nombres[i]).arg(copias[i].utf8).arg(copias[i].utf16);
        }
        QVERIFY2(limpio, qPrintable(cuentas));
    }
};

QTEST_GUILESS_MAIN(PruebaClavePrograma)
#include "PruebaClavePrograma.moc"
