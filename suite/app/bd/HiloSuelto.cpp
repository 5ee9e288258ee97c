#include "HiloSuelto.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QThread>

namespace {

QMutex s_candadoSueltos;
QList<QThread *> s_sueltos;
bool s_esperaAlSalir = false;

// True only for the one caller that took it off the list, who deletes it.
bool retirar(QThread *hilo)
{
    const QMutexLocker candado(&s_candadoSueltos);
    return s_sueltos.removeOne(hilo);
}

// Inside QCoreApplication's destructor, whose event loop will not delete them.
void esperarAlSalir()
{
    esperarHilosSueltos();
    const QMutexLocker candado(&s_candadoSueltos);
    qDeleteAll(s_sueltos);
    s_sueltos.clear();
}

}  // namespace

void soltarHilo(QThread *hilo)
{
    hilo->setParent(nullptr);
    {
        const QMutexLocker candado(&s_candadoSueltos);
        s_sueltos.append(hilo);
        if (!s_esperaAlSalir) {
            qAddPostRoutine(esperarAlSalir);
            s_esperaAlSalir = true;
        }
    }
    // Queued to the thread the QThread object lives on: deleted there, after
    // its own `finished` is over.
    QObject::connect(hilo, &QThread::finished, hilo, [hilo] {
        if (retirar(hilo))
            hilo->deleteLater();
    });
    hilo->requestInterruption();
    hilo->quit();
    if (hilo->isFinished() && retirar(hilo))
        hilo->deleteLater();
}

bool esperarHilosSueltos(QDeadlineTimer plazo)
{
    QList<QThread *> hilos;
    {
        const QMutexLocker candado(&s_candadoSueltos);
        hilos = s_sueltos;
    }
    bool todos = true;
    for (QThread *hilo : std::as_const(hilos))
        todos = hilo->wait(plazo) && todos;
    return todos;
}
