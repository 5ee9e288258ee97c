#include "Programa.h"

#include <QSet>

bool Programa::alcanza(const QString &desde, const QString &hacia) const
{
    // Neighbours collected once, so long chains cost linear time. An explicit
    // stack, because stored graphs may be deep.
    QHash<QString, QList<QString>> siguientes;
    for (const Cable &c : cables)
        siguientes[c.desde].append(c.hacia);
    QList<QString> pila{desde};
    QSet<QString> vistos;
    while (!pila.isEmpty()) {
        const QString id = pila.takeLast();
        if (id == hacia)
            return true;
        if (vistos.contains(id))
            continue;
        vistos.insert(id);
        pila.append(siguientes.value(id));
    }
    return false;
}
