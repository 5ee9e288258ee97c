#pragma once

#include "EntornoQml.h"

#include <QObject>
#include <QString>

class QQmlEngine;

// The Laboratorio's screens under Qt Quick Test as the program shows them:
// its own fonts, and a network that refuses every request and counts it, so
// that a name read as markup and fetching a picture shows up as a count.
class EntornoLaboratorio : public EntornoQml
{
    Q_OBJECT
    // Requests the engine tried to send since the start of the program.
    Q_PROPERTY(int pedidos READ pedidos)
    Q_PROPERTY(int letras MEMBER m_letras CONSTANT)

public:
    EntornoLaboratorio();
    ~EntornoLaboratorio() override;

    static int pedidos();

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *motor);

private:
    int m_letras = 0;
};
