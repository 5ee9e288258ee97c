#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

class QQuickItem;

// The layout check of a screen as it is drawn: every text that shows fits its
// box (or elides or wraps as its item says), is not cut by a clipping parent,
// does not overlap another text, and stands out from what is drawn behind it
// (4.5:1, or 3:1 for large or bold text). Reached from the Qt Quick tests as
// the context property `revision`.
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
    // pictures are kept.
    Q_INVOKABLE QStringList revisar(QQuickItem *raiz, const QVariantMap &opciones = {});

    // Asks the window of `item` for a frame: with nothing else changing, a
    // wait for one would otherwise run its whole timeout.
    Q_INVOKABLE void pedirCuadro(QQuickItem *item) const;
};
