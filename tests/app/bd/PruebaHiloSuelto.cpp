// The program's end and the threads it let go: its steps (the wait before the
// logout, the last step, the application's own end) share one deadline, so
// that a thread stuck on a network that stopped answering costs the end its
// bound once, not once per step.
#include "HiloSuelto.h"
#include "guardasSql.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// A read whose answer never comes, and whose cancel gets none either: it ends
// only when the test lets it.
struct LecturaSinRespuesta
{
    QSemaphore suelta;
    std::atomic<int> cancelaciones{0};
    QThread *hilo = nullptr;
};

std::shared_ptr<LecturaSinRespuesta> dejarAtascada()
{
    auto lectura = std::make_shared<LecturaSinRespuesta>();
    QSemaphore empezada;
    lectura->hilo = QThread::create([lectura, &empezada] {
        empezada.release();
        lectura->suelta.acquire();
    });
    vigilarHilo(lectura->hilo, [lectura] { ++lectura->cancelaciones; });
    lectura->hilo->start();
    empezada.acquire();
    return lectura;
}

// What a worker leaves on its thread: deleted there as the thread ends,
// slowly, as a connection that closes.
struct Residente : QObject
{
    std::atomic<bool> *borrado = nullptr;
    ~Residente() override
    {
        QThread::msleep(300);
        *borrado = true;
    }
};

}  // namespace

class PruebaHiloSuelto : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Before the end's own tests: they start the end's deadline.
    void soltadoMientrasAcaba();
    void unPlazoParaTodoElFin();
};

// A thread let go while it is ending on its own: it says it is finished
// before what is left on it is deleted, and whoever waits for the threads let
// go must still wait for that.
void PruebaHiloSuelto::soltadoMientrasAcaba()
{
    std::atomic<bool> borrado{false};
    QPointer<QThread> hilo = new QThread;
    auto *residente = new Residente;
    residente->borrado = &borrado;
    residente->moveToThread(hilo);
    connect(hilo, &QThread::finished, residente, &QObject::deleteLater);
    hilo->start();
    hilo->quit();
    QTRY_VERIFY(hilo->isFinished());
    QVERIFY(!borrado);

    soltarHilo(hilo, {});
    QVERIFY(esperarHilosSueltos(QDeadlineTimer(10000)));
    QVERIFY(borrado);
    // Once wholly done it leaves the list, and goes.
    QTRY_VERIFY(hilo.isNull());
}

void PruebaHiloSuelto::unPlazoParaTodoElFin()
{
    QElapsedTimer reloj;
    reloj.start();
    // The wait before the logout: nothing let go yet, and the end's deadline
    // starts.
    QVERIFY(terminarHilosSueltos());
    QVERIFY(reloj.elapsed() < 1000);

    // A read the logout let go gets its statement's bound and the time its
    // cancel takes, not what is left of the whole end's.
    const auto tardia = dejarAtascada();
    QVERIFY(!terminarHilosSueltos());
    const qint64 trasTardia = reloj.elapsed();
    QVERIFY2(trasTardia >= kEsperaSentenciaMs + 1500 && trasTardia < 10000, qPrintable(QString::number(trasTardia)));
    QTRY_COMPARE(tardia->cancelaciones.load(), 1);

    // The next step waits only for what is left of the end's deadline: ten
    // seconds from the end's start, then two after the cancels.
    const auto otra = dejarAtascada();
    QVERIFY(!terminarHilosSueltos());
    const qint64 trasOtra = reloj.elapsed();
    QVERIFY2(trasOtra >= 11500 && trasOtra < 13500, qPrintable(QString::number(trasOtra)));
    QTRY_COMPARE(otra->cancelaciones.load(), 1);

    // Past it, a step still cancels what runs, and waits no more.
    const auto ultima = dejarAtascada();
    QElapsedTimer paso;
    paso.start();
    QVERIFY(!terminarHilosSueltos());
    QVERIFY2(paso.elapsed() < 1000, qPrintable(QString::number(paso.elapsed())));
    QTRY_COMPARE(ultima->cancelaciones.load(), 1);

    // The ones left stuck are no longer the end's: the test ends them.
    for (const auto &lectura : {tardia, otra, ultima}) {
        lectura->suelta.release();
        QVERIFY(lectura->hilo->wait(10000));
        delete lectura->hilo;
    }
}

QTEST_GUILESS_MAIN(PruebaHiloSuelto)
#include "PruebaHiloSuelto.moc"
