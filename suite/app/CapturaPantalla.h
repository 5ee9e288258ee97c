#pragma once

#include <QList>
#include <QString>
#include <Qt>

class QObject;
class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;

// Screenshots of the main window without anybody at the keyboard: resize,
// play a short script of steps against named items, grab, and end the event
// loop with an exit code (0 once the window was grabbed, 1 without a window).
// Each step waits for the window to draw what the one before changed; a
// "capturar" step grabs at once instead of at the planned moment; a "foto"
// step keeps the window as it stands in a picture of its own and goes on, so
// that one run can leave the screens it passes through.

// One step of the steps text: the key before the first "=", the value after
// it (both trimmed), and the untrimmed text after the "=" for "js" steps.
struct PasoCaptura
{
    QString clave;
    QString valor;
    QString crudo;
};

// One key of a "teclas" step: a typed character, or a key named between
// braces as key sequences name them ("{Return}", "{Ctrl+A}"); Qt::Key_unknown
// for a name that is no key. `texto` is the event's text, what a real
// keyboard gives with that key (textoDeTecla); `nombre` the key as written.
struct TeclaCaptura
{
    int tecla = Qt::Key_unknown;
    Qt::KeyboardModifiers modificadores;
    QString texto;
    QString nombre;
};

// The steps of a steps text: the pieces between ";", empty pieces skipped.
QList<PasoCaptura> pasosCaptura(const QString &pasos);
// The keys of a "teclas" step, in order.
QList<TeclaCaptura> teclasDePaso(const QString &texto);
// The text a keyboard's press of `tecla` with `modificadores` carries: the
// character of a printable key (lower case without Shift), the control
// character of Ctrl with a letter, "\t", "\r", "\b" and DEL for Tab,
// Return/Enter, Backspace and Delete, and nothing for every other named key
// (Escape, arrows, function keys): a name is never typed.
QString textoDeTecla(int tecla, Qt::KeyboardModifiers modificadores);
// A value read as decimal milliseconds, 0 when it does not read, within 0..3600000.
qint64 milisegundosDe(const QString &valor);
// The sum of every "esperar" step, capped at 3600000.
qint64 esperaTotal(const QString &pasos);
// When the grab happens, counted from the call of capturarPantalla.
qint64 momentoCaptura(const QString &pasos);
// Where a "foto" step keeps its picture: a name beside the final picture, or
// an absolute path as it stands.
QString rutaFoto(const QString &rutaPng, const QString &nombre);
// The engine's first root object when it is a Qt Quick window.
QQuickWindow *ventanaRaiz(QQmlApplicationEngine *motor);
// The first item named `nombre` in depth-first pre-order over visual children,
// starting with `desde` itself.
QQuickItem *buscarObjeto(QQuickItem *desde, const QString &nombre);
// A step's value for a property: true, false, an integer or the text itself.
QVariant valorDePaso(const QString &valor);

void capturarPantalla(QQmlApplicationEngine *motor, const QString &rutaPng, const QString &pasos);
// The program is to end: the steps stop where they are, whatever they wait for.
void detenerPasosCaptura();
