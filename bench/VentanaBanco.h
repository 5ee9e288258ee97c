#pragma once

#include <QByteArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QString>
#include <QUrl>

#include <cstdio>
#include <memory>

// What the screen benchmarks set up before their first window, the same way
// in each.
namespace banco {

// The program's own style, as main() sets it, before any QML engine.
inline void usarEstilo()
{
    QQuickStyle::setStyle(QStringLiteral("Ulmavera.Estilo"));
    QQuickStyle::setFallbackStyle(QStringLiteral("Fusion"));
}

// A scene of the program's QML types written out in `qml`; null, with the
// engine's complaint on stderr, when it cannot be made.
inline std::unique_ptr<QObject> crearEscena(QQmlEngine &motor, const QByteArray &qml)
{
    QQmlComponent componente(&motor);
    componente.setData(qml, QUrl());
    std::unique_ptr<QObject> raiz(componente.create());
    if (!raiz)
        std::fprintf(stderr, "%s\n", qPrintable(componente.errorString()));
    return raiz;
}

// `fuente` in a view of the program's size, over the program's QML modules;
// false when it does not load. Showing it is the caller's, once its scene is set.
inline bool abrirVista(QQuickView &vista, const QUrl &fuente)
{
    vista.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    vista.setResizeMode(QQuickView::SizeRootObjectToView);
    vista.resize(1280, 760);
    vista.setSource(fuente);
    return vista.status() == QQuickView::Ready;
}

// How the window draws: without a graphics card (offscreen, or OpenGL
// through llvmpipe) every frame is rasterised by the processor.
inline const char *nombreApi(const QQuickWindow &ventana)
{
    const QSGRendererInterface *interfaz = ventana.rendererInterface();
    switch (interfaz ? interfaz->graphicsApi() : QSGRendererInterface::Unknown) {
    case QSGRendererInterface::Software:
        return "software";
    case QSGRendererInterface::OpenGL:
        return "OpenGL";
    case QSGRendererInterface::Direct3D11:
        return "Direct3D 11";
    case QSGRendererInterface::Vulkan:
        return "Vulkan";
    default:
        return "otra";
    }
}

}  // namespace banco
