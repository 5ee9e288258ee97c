#pragma once

#include "Agente.h"
#include "ContextoSimulacion.h"

#include <QString>
#include <QVariantMap>

// The hooks of the Laboratorio's piece generator and statistics blocks, and
// the text the canvas shows for a station's end time.
void iniciarGenerador(ContextoSimulacion &contexto, QVariantMap &estado);

void contarPorEstacion(QVariantMap &estado, const Agente &agente, bool contarRechazos);
void iniciarHoraTermina(ContextoSimulacion &contexto, QVariantMap &estado);
void llegaHoraTermina(ContextoSimulacion &contexto, const QString &entrada, const Agente &agente,
                      QVariantMap &estado);
QString horaTerminaTexto(const QVariantMap &estado, const QString &estacion);
