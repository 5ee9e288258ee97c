#include "CapturaPantalla.h"

#include <QCoreApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

using namespace Qt::StringLiterals;

Q_DECLARE_LOGGING_CATEGORY(lcArranque)

namespace {

QQuickWindow *ventanaPrincipal(QQmlApplicationEngine *motor)
{
    const auto raices = motor->rootObjects();
    for (auto it = raices.crbegin(); it != raices.crend(); ++it) {
        if (auto *v = qobject_cast<QQuickWindow *>(*it); v && v->objectName() == u"ventanaPrincipal")
            return v;
    }
    return nullptr;
}

void guardar(QQuickWindow *ventana, const QString &png)
{
    const QImage imagen = ventana->grabWindow();
    const bool ok = !imagen.isNull() && imagen.save(png, "PNG");
    if (!ok)
        qWarning().noquote() << u"No se pudo guardar la captura en %1"_s.arg(png);
    QCoreApplication::exit(ok ? 0 : 1);
}

}  // namespace

void capturarPantalla(QQmlApplicationEngine *motor, const QString &png, const QString &)
{
    QQuickWindow *ventana = ventanaPrincipal(motor);
    if (!ventana) {
        qWarning("No hay ventana principal que capturar");
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
        return;
    }
    // Give the first frames time to settle (fonts, images, bindings) before grabbing.
    QObject::connect(
        ventana, &QQuickWindow::frameSwapped, ventana,
        [ventana, png] {
            qCDebug(lcArranque, "primer cuadro");
            QTimer::singleShot(400, ventana, [ventana, png] { guardar(ventana, png); }); },
        Qt::SingleShotConnection);
    ventana->update();
}
