#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>

// Whether a focused item lies inside an area of the screen: a tool behind an
// arrow, a letter beyond the view. QML sees no ancestry question of its own,
// and every screen asks it the same way here.
class Foco : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // True when `item` lies somewhere below `zona` (not `zona` itself).
    Q_INVOKABLE bool dentroDe(const QQuickItem *item, const QQuickItem *zona) const;
};
