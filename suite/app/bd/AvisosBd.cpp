/*
 * Relays a lost connection as a signal on the application's thread and answers how many saves are
 * running.
 */
#include "AvisosBd.h"

#include "HiloSuelto.h"

#include <QCoreApplication>

AvisosBd *AvisosBd::instancia()
{
    // Lives as long as the application, on its thread.
    static AvisosBd *avisos = [] {
        auto *a = new AvisosBd;
        a->moveToThread(QCoreApplication::instance()->thread());
        a->setParent(QCoreApplication::instance());
        return a;
    }();
    return avisos;
}

void AvisosBd::notarConexionPerdida()
{
    // Without an application object there is no thread to queue to, so the notice is dropped.
    if (!QCoreApplication::instance())
        return;
    AvisosBd *avisos = instancia();
    QMetaObject::invokeMethod(avisos, [avisos] { Q_EMIT avisos->conexionPerdida(); }, Qt::QueuedConnection);
}

int AvisosBd::guardadosEnCurso() const { return guardadosSueltos(); }
