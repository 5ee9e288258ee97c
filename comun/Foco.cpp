/*
 * Asks Qt's item tree about ancestry; a null item or area answers false.
 */
#include "Foco.h"

bool Foco::dentroDe(const QQuickItem *item, const QQuickItem *zona) const
{
    return item && zona && zona->isAncestorOf(item);
}
