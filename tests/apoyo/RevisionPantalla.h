#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

class QQuickItem;

// The layout check of a screen as it is drawn: every text that shows fits its
// box (or elides or wraps as its item says), is not cut by a clipping parent,
// does not overlap another text or a control it is not part of, and stands out
// from what is drawn behind it (4.5:1, or 3:1 for large or bold text; a text
// with nothing of another colour behind it cannot be seen). What the screen
// cannot do without is marked on its items: `property bool accionPrincipal:
// true` on a bar's main action, which must show whole, inside its bar's
// visible part and under no other control; `property bool textoEsencial:
// true` on a text that must never be elided (a main action's label is one).
// Reached from the Qt Quick tests as the context property `revision`.
class RevisionPantalla : public QObject
{
    Q_OBJECT
    // Where pictures go when ULMAVERA_CAPTURAS is set; empty otherwise.
    Q_PROPERTY(QString capturas READ capturas CONSTANT)

public:
    using QObject::QObject;

    QString capturas() const;

    // The problems of the texts under `raiz`, one line each, empty when all is
    // well. Options: "apagados", colours of disabled text, which is exempt
    // from the contrast check; "nombre", the picture's file name when
    // pictures are kept; "principales" and "esenciales", objectName patterns
    // (a final "*" for any ending) of more main actions and essential texts,
    // each of which must be found on screen.
    Q_INVOKABLE QStringList revisar(QQuickItem *raiz, const QVariantMap &opciones = {});

    // Asks the window of `item` for a frame: with nothing else changing, a
    // wait for one would otherwise run its whole timeout.
    Q_INVOKABLE void pedirCuadro(QQuickItem *item) const;
};
