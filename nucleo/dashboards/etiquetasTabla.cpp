#include "etiquetasTabla.h"

#include <QStringList>

using namespace Qt::StringLiterals;

void leerEtiquetasTabla(const QString &descripcion, bool *practica, bool *soloAgregar, QString *estacion)
{
    bool esPractica = false;
    bool esSoloAgregar = false;
    QString laEstacion;
    // Collector tables carry their station under a prefix of their own.
    static const QString prefijos[] = {u"estacion="_s, u"ulmavera:collector:estacion="_s};
    for (const QString &crudo : descripcion.split(u';')) {
        const QString parte = crudo.trimmed();
        if (parte == u"ulmavera:practica"_s)
            esPractica = true;
        if (parte == u"solo-agregar"_s)
            esSoloAgregar = true;
        for (const QString &prefijo : prefijos) {
            // An empty "estacion=" does not hide a later tag that names one.
            if (laEstacion.isEmpty() && parte.startsWith(prefijo))
                laEstacion = parte.mid(prefijo.size()).trimmed();
        }
    }
    if (practica)
        *practica = esPractica;
    if (soloAgregar)
        *soloAgregar = esSoloAgregar;
    if (estacion)
        *estacion = laEstacion;
}

void leerMarcasTabla(const QString &descripcion, bool *practica, bool *soloAgregar)
{
    leerEtiquetasTabla(descripcion, practica, soloAgregar, nullptr);
}
