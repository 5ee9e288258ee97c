// The real program, offscreen, driven by its own screenshot steps: it logs in
// to a company base on the test server, visits every section and leaves a
// picture of the last one. The same run checks the AddressSanitizer build of
// the program when ULMAVERA_PROGRAMA_PRUEBA names it.
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class PruebaCapturaPrograma : public QObject
{
    Q_OBJECT

    BaseDePrueba m_base{u"captura"_s};
    QString m_cuenta;
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        REQUIERE_BASE(m_base);
        BaseEmpresa empresa(m_base);
        QString error;
        QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
        m_cuenta = empresa.crearCuenta(u"adm"_s, {u"ulmavera_administrador"_s});
        QVERIFY(!m_cuenta.isEmpty());
    }

    void recorrerSecciones()
    {
        const ConexionBd bd = m_base.conexion();
        QStringList pasos{
            u"tamano=1280x760"_s,
            u"js=Sesion.conectarEmpresa(\"%1\", %2, \"%3\", \"%4\", \"%5\", \"preferir\")"_s.arg(
                bd.host, QString::number(bd.puerto), bd.base, m_cuenta, m_base.claveRoles()),
        };
        for (const QString &icono : {u"logistica"_s, u"laboratorio"_s, u"estructura"_s, u"administracion"_s,
                                     u"manuales"_s, u"tablero"_s}) {
            pasos << u"marco.iconoActivo=%1"_s.arg(icono) << u"esperar=100"_s;
            // Programación → Asignaciones → the requests: a click on each of
            // its controls fails the run ("captura: no existe") when the
            // screen is not there.
            if (icono == u"logistica")
                pasos << u"marco.seccionLogistica=asignaciones"_s << u"marco.vistaLienzo=solicitudes"_s
                      << u"esperar=100"_s << u"clic=vacioEscribirSolicitud"_s << u"campoPieza.text=Brida especial"_s
                      << u"clic=mandarTv"_s << u"clic=mensajeSolicitudes"_s << u"marco.vistaLienzo=carpetas"_s;
        }
        pasos << u"marco.seccionTablero=tarjetas"_s << u"clic=conmutadorTablero_publicados"_s;

        const QString png = m_dir.filePath(u"oficina.png"_s);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ULMAVERA_LLAVERO"_s, u"memoria"_s);
        env.insert(u"ULMAVERA_LAB_DIR"_s, m_dir.filePath(u"lab"_s));
        p.setProcessEnvironment(env);
        const QString programa = qEnvironmentVariableIsEmpty("ULMAVERA_PROGRAMA_PRUEBA")
                                     ? QStringLiteral(ULMAVERA_PROGRAMA)
                                     : qEnvironmentVariable("ULMAVERA_PROGRAMA_PRUEBA");
        p.start(programa,
                {u"--config"_s, m_dir.filePath(u"zelmora.ini"_s), u"--captura"_s, png, u"--captura-pasos"_s,
                 pasos.join(u';')});
        QVERIFY(p.waitForFinished(240000));
        const QString log = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(!log.contains(u"Sanitizer"_s), qPrintable(log));
        // What the leak checker's suppressions hid, so that the run shows it.
        const qsizetype ocultas = log.indexOf(u"Suppressions used:"_s);
        if (ocultas >= 0)
            qInfo().noquote() << log.mid(ocultas).section(u"\n---"_s, 0, 0);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(!log.contains(u"captura:"_s), qPrintable(log));
        QVERIFY2(!log.contains(u".qml:"_s), qPrintable(log));
        QVERIFY2(!log.contains(m_base.claveRoles()), "la contraseña llegó al registro");
        const QImage imagen(png);
        QCOMPARE(imagen.size(), QSize(1280, 760));
        // The office is on screen, not an empty window: the frame's colours vary.
        QVERIFY(imagen.pixel(640, 20) != imagen.pixel(40, 300));
        QVERIFY(QFile::exists(m_dir.filePath(u"zelmora.ini"_s)));
    }
};

QTEST_MAIN(PruebaCapturaPrograma)
#include "PruebaCapturaPrograma.moc"
