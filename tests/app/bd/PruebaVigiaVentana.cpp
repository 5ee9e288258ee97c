// The tests' check of what the window's thread sends to the base on a timer's
// tick or a thread's reply: the statements it writes down, with the owner,
// and those it leaves out (a person's, a thread's own, the step player's
// single shots).
#include "BaseDePrueba.h"
#include "CandadoPrueba.h"
#include "ConexionBd.h"
#include "VigiaVentana.h"
#include "guardasSql.h"
#include "hoja/ModeloHoja.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QSqlDatabase>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// As the program's own application: the check sees each event delivered.
class AplicacionVigilada final : public QCoreApplication
{
public:
    using QCoreApplication::QCoreApplication;

    bool notify(QObject *receptor, QEvent *evento) override
    {
        const vigiaVentana::Entrega entrega(receptor, evento);
        return QCoreApplication::notify(receptor, evento);
    }
};

QString rutaVigia()
{
    return qEnvironmentVariable("ULMAVERA_VIGIA_VENTANA");
}

QString anotado()
{
    QFile archivo(rutaVigia());
    return archivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(archivo.readAll()) : QString();
}

}  // namespace

// A section's model, owner of the timer that ticks.
class ModeloConReloj : public QObject
{
    Q_OBJECT
};

class PruebaVigiaVentana : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void anota_data();
    void anota();

private:
    // Runs `sql` on the window's connection; returns once it has run.
    void leer(const QString &sql);
    // Turns the event loop until `hecho`.
    static void esperar(const bool &hecho);

    BaseDePrueba m_base{u"vigia_ventana"_s};
    const QString m_conexion = u"vigia_ventana"_s;
};

void PruebaVigiaVentana::initTestCase()
{
    REQUIERE_BASE(m_base);
    QVERIFY(vigiaVentana::activa());
    QVERIFY(m_base.ejecutar(u"CREATE TABLE public.retenida (id int)"_s));
    QVERIFY(m_base.ejecutar(u"CREATE SCHEMA IF NOT EXISTS scada; CREATE TABLE scada.turno (nombre text, inicio time); "
                            "INSERT INTO scada.turno VALUES ('Mañana', '06:00'), ('Tarde', '14:00')"_s));
    QString error;
    QVERIFY2(m_base.conexion().abrir(m_conexion, &error, m_base.claveSuperusuario()), qPrintable(error));
}

void PruebaVigiaVentana::init()
{
    QFile::remove(rutaVigia());
}

void PruebaVigiaVentana::leer(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(m_conexion, false));
    q.exec(sql);
}

void PruebaVigiaVentana::esperar(const bool &hecho)
{
    QDeadlineTimer plazo(30000);
    while (!hecho && !plazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void PruebaVigiaVentana::anota_data()
{
    QTest::addColumn<QString>("camino");
    QTest::addColumn<QString>("linea");  // empty: nothing written
    QTest::addRow("el tic de un QTimer de un modelo")
        << u"reloj"_s << u"reloj\tQTimer de ModeloConReloj \"recalculo\"\tvigia_ventana\tSELECT 1\n"_s;
    QTest::addRow("el tic que espera una tabla retenida")
        << u"retenida"_s << u"reloj\tQTimer de ModeloConReloj \"recalculo\"\tvigia_ventana\terror 55P03\n"_s;
    QTest::addRow("un solo disparo dentro de otro evento")
        << u"anidado"_s << u"reloj\tQSingleShotTimer de QEventDispatcherGlib\tvigia_ventana\tSELECT 1\n"_s;
    QTest::addRow("lo que una persona empieza, fuera de todo tic") << u"directo"_s << QString();
    QTest::addRow("un solo disparo desde el bucle, como los pasos") << u"pasos"_s << QString();
    QTest::addRow("la respuesta de otro hilo")
        << u"aviso"_s << u"aviso\tPruebaVigiaVentana\tvigia_ventana\tSELECT 1\n"_s;
    QTest::addRow("el tic de un hilo aparte") << u"hilo"_s << QString();
    // A connection opened again in a reply: its handshake and the driver's
    // first statements go to the server before any statement is watched.
    QTest::addRow("una conexión abierta en una respuesta")
        << u"apertura"_s << u"aviso\tPruebaVigiaVentana\tvigia_apertura\tapertura\n"_s;
    // The plant's shifts of a sheet's filter, asked in a reply: they are
    // read on the sheet's reader, not over the sheet's own connection.
    QTest::addRow("los turnos de la hoja, pedidos en una respuesta") << u"turnos"_s << QString();
}

void PruebaVigiaVentana::anota()
{
    QFETCH(QString, camino);
    QFETCH(QString, linea);
    bool hecho = false;
    if (camino == u"reloj" || camino == u"retenida") {
        std::unique_ptr<CandadoPrueba> candado;
        if (camino == u"retenida") {
            candado = std::make_unique<CandadoPrueba>(m_base.conexion(), m_base.claveSuperusuario(), u"public.retenida"_s,
                                                      3 * kEsperaSentenciaMs);
            QVERIFY2(candado->error().isEmpty(), qPrintable(candado->error()));
        }
        ModeloConReloj modelo;
        auto *reloj = new QTimer(&modelo);
        reloj->setObjectName(u"recalculo"_s);
        reloj->setSingleShot(true);
        const QString sql = camino == u"reloj" ? u"SELECT 1"_s : u"SELECT count(*) FROM public.retenida"_s;
        connect(reloj, &QTimer::timeout, this, [&] {
            leer(sql);
            hecho = true;
        });
        reloj->start(0);
        esperar(hecho);
    } else if (camino == u"anidado") {
        // A queued call (a reply) that waits in a loop of its own, inside
        // which a single shot reads.
        QMetaObject::invokeMethod(
            this,
            [&] {
                QEventLoop bucle;
                QTimer::singleShot(1, &bucle, [&] {
                    leer(u"SELECT 1"_s);
                    bucle.quit();
                });
                bucle.exec();
                hecho = true;
            },
            Qt::QueuedConnection);
        esperar(hecho);
    } else if (camino == u"directo") {
        leer(u"SELECT 1"_s);
        hecho = true;
    } else if (camino == u"pasos") {
        QTimer::singleShot(1, this, [&] {
            leer(u"SELECT 1"_s);
            hecho = true;
        });
        esperar(hecho);
    } else if (camino == u"aviso") {
        std::unique_ptr<QThread> hilo(QThread::create([&] {
            QMetaObject::invokeMethod(
                this,
                [&] {
                    leer(u"SELECT 1"_s);
                    hecho = true;
                },
                Qt::QueuedConnection);
        }));
        hilo->start();
        esperar(hecho);
        QVERIFY(hilo->wait(10000));
    } else if (camino == u"apertura") {
        const ConexionBd bd = m_base.conexion();
        bool abierta = false;
        QMetaObject::invokeMethod(
            this,
            [&] {
                abierta = bd.abrir(u"vigia_apertura"_s, nullptr, m_base.claveSuperusuario());
                hecho = true;
            },
            Qt::QueuedConnection);
        esperar(hecho);
        QSqlDatabase::removeDatabase(u"vigia_apertura"_s);
        QVERIFY(abierta);
    } else if (camino == u"hilo") {
        const ConexionBd bd = m_base.conexion();
        const QString clave = m_base.claveSuperusuario();
        QThread hilo;
        auto *reloj = new QTimer;
        reloj->setSingleShot(true);
        reloj->moveToThread(&hilo);
        std::atomic_bool leido{false};
        connect(reloj, &QTimer::timeout, reloj, [&] {
            const QString nombre = u"vigia_hilo"_s;
            if (bd.abrir(nombre, nullptr, clave))
                QSqlQuery(QSqlDatabase::database(nombre, false)).exec(u"SELECT 1"_s);
            QSqlDatabase::removeDatabase(nombre);
            leido = true;
        });
        connect(&hilo, &QThread::finished, reloj, &QObject::deleteLater);
        connect(&hilo, &QThread::started, reloj, [reloj] { reloj->start(0); });
        hilo.start();
        QTRY_VERIFY_WITH_TIMEOUT(leido, 30000);
        hilo.quit();
        QVERIFY(hilo.wait(10000));
        hecho = true;
    } else if (camino == u"turnos") {
        ModeloHoja hoja(m_base.conexion(), m_base.claveSuperusuario());
        QSignalSpy llegaron(&hoja, &ModeloHoja::turnosChanged);
        QMetaObject::invokeMethod(this, [&] { hoja.leerTurnos(); }, Qt::QueuedConnection);
        QVERIFY(llegaron.wait(30000));
        QCOMPARE(hoja.turnos(), (QStringList{u"Mañana"_s, u"Tarde"_s}));
        hecho = true;
    }
    QVERIFY(hecho);
    QCOMPARE(anotado(), linea);
}

int main(int argc, char **argv)
{
    // On before anything asks: the check reads its file's name once.
    QTemporaryDir dir;
    qputenv("ULMAVERA_VIGIA_VENTANA", dir.filePath(u"vigia.txt"_s).toUtf8());
    AplicacionVigilada app(argc, argv);
    PruebaVigiaVentana prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "PruebaVigiaVentana.moc"
