#pragma once

#include <QMap>
#include <QString>
#include <QVariantMap>

// The outcome of one run. A stopped run is still good and keeps its partial
// states; a failed one keeps none.
struct ResultadoSimulacion
{
    bool bien = false;
    QString error;
    qint64 piezas = 0;
    bool detenida = false;
    QMap<QString, QVariantMap> estados;
};
