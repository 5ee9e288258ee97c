#pragma once

#include <QObject>

class QQuickItem;

// Keys held down, which Qt Quick Test cannot send: the press, the presses the
// platform repeats while the key stays down (marked as automatic repeats) and
// the release, delivered to the window of an item as the platform does.
// Reached from the tests as the singleton `TeclasRepetidas` of module
// `PruebasGraficas`.
class TeclasRepetidas : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Makes the singleton known; once the test engine exists, so that the
    // engine's own types are registered first. Later calls do nothing.
    static void registrar();

    // Holds `tecla` down on the window of `item`, which must hold the focus,
    // for `repeticiones` automatic repeats, then lets it go.
    Q_INVOKABLE void mantener(QQuickItem *item, int tecla, int repeticiones) const;
};
