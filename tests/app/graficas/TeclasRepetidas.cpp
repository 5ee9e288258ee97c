/*
 * Imitates a held key by sending key events straight to the window of an item, and registers that
 * ability for QML once per process.
 */
#include "TeclasRepetidas.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// Space, Return and Enter carry their character; other keys are sent with empty text.
QString textoDeTeclaRepetida(int tecla)
{
    switch (tecla) {
    case Qt::Key_Space:
        return u" "_s;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return u"\r"_s;
    default:
        return QString();
    }
}

}  // namespace

void TeclasRepetidas::registrar()
{
    // Called for each test file's engine; the type is the program's, once.
    static std::once_flag registrada;
    std::call_once(registrada, [] {
        qmlRegisterSingletonType<TeclasRepetidas>("PruebasGraficas", 1, 0, "TeclasRepetidas",
                                                  [](QQmlEngine *, QJSEngine *) { return new TeclasRepetidas; });
    });
}

void TeclasRepetidas::mantener(QQuickItem *item, int tecla, int repeticiones) const
{
    if (item == nullptr || item->window() == nullptr)
        return;
    QQuickWindow *ventana = item->window();
    const QString texto = textoDeTeclaRepetida(tecla);
    // Runs repeticiones + 1 times: with 3, one plain press (i = 0) and three marked as repeats. A
    // negative count sends no press, just the release.
    for (int i = 0; i <= repeticiones; ++i) {
        QKeyEvent pulsada(QEvent::KeyPress, tecla, Qt::NoModifier, texto, i > 0);
        // sendEvent delivers before returning, so an event on the stack is enough.
        QCoreApplication::sendEvent(ventana, &pulsada);
    }
    QKeyEvent suelta(QEvent::KeyRelease, tecla, Qt::NoModifier, texto, false);
    QCoreApplication::sendEvent(ventana, &suelta);
}
