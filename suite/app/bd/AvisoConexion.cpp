/*
 * Turns a call from whichever thread into a signal emitted on the application's thread.
 */
#include "AvisoConexion.h"

#include <QCoreApplication>

AvisoConexion *AvisoConexion::instancia()
{
    // Lives as long as the application, on its thread.
    static AvisoConexion *aviso = [] {
        auto *a = new AvisoConexion;
        // The move comes first, since Qt refuses a parent living in another thread.
        a->moveToThread(QCoreApplication::instance()->thread());
        a->setParent(QCoreApplication::instance());
        return a;
    }();
    return aviso;
}

void AvisoConexion::notar()
{
    if (!QCoreApplication::instance())
        return;
    AvisoConexion *aviso = instancia();
    QMetaObject::invokeMethod(aviso, [aviso] { Q_EMIT aviso->perdida(); }, Qt::QueuedConnection);
}
