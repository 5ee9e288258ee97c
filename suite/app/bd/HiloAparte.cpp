#include "HiloAparte.h"

#include <QEventLoop>
#include <QThread>

#include <memory>

void enHiloAparte(const std::function<void()> &trabajo)
{
    const std::unique_ptr<QThread> hilo(QThread::create(trabajo));
    QEventLoop espera;
    QObject::connect(hilo.get(), &QThread::finished, &espera, &QEventLoop::quit);
    hilo->start();
    espera.exec(QEventLoop::ExcludeUserInputEvents);
    hilo->wait();
}
