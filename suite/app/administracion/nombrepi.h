#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The name rules of the collector stations, the same as the database's
// ulmavera.normalizar_estacion, checked here before any statement runs.

// The station id as it is stored ("  atl-28  " gives "ATL-28"), or no value
// and the reason in `motivo`.
std::optional<QString> normalizarEstacion(QStringView texto, QString *motivo = nullptr);

// The login role of a station's Pi: "ATL-28" gives "pi_atl_28".
QString rolDePi(const QString &estacion);
