#pragma once

#include "Agente.h"
#include "ContextoSimulacion.h"

#include <QSharedPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The hooks of the Laboratorio's piece generator and statistics blocks, and
// the text the canvas shows for a station's end time.
void iniciarGenerador(ContextoSimulacion &contexto, QVariantMap &estado);

void contarPorEstacion(QVariantMap &estado, const Agente &agente, bool contarRechazos);
void iniciarHoraTermina(ContextoSimulacion &contexto, QVariantMap &estado);
void llegaHoraTermina(ContextoSimulacion &contexto, const QString &entrada, const Agente &agente,
                      QVariantMap &estado);
QString horaTerminaTexto(const QVariantMap &estado, const QString &estacion);

// The table view's history of the pieces that reached it, under "historial"
// in the node's state, and the rows the Laboratorio reads from it.
struct HistorialAgentes;
void registrarEnHistorial(ContextoSimulacion &contexto, const QString &entrada, const Agente &agente,
                          QVariantMap &estado);
QSharedPointer<HistorialAgentes> historialDe(const QVariantMap &estado);
qint64 totalHistorial(const QVariantMap &estado);
QVariantMap filaHistorial(const QVariantMap &estado, qint64 indice);
QVariantList filasHistorial(const QVariantMap &estado, const QString &intervalo, int n);
