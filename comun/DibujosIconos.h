#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

// The drawings of the icon squares: every file of the module's sets can be
// shown by its name. A name that is not a file of the set (a path, a name
// nobody drew) gives no address, so the square draws its letter and the
// resources are never asked for a file that is not there, which would log a
// warning.
class DibujosIconos : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The drawing `archivo` (without ".svg") of the set for dark or light
    // themes; empty when there is none.
    Q_INVOKABLE QUrl fuente(const QString &archivo, bool oscuro) const;
};
