#pragma once

#include "EstadoLinea.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The practice line as its worker keeps it in memory: the machines with what
// their history rows need, the line parameters, the state codes and the
// model. Plain values: a copy is deep, so a failed step puts the copy back.

enum class TipoColumnaPropia {
    Real = 0,    // float8, float4, numeric
    Entero = 1,  // int8, int4, int2
    SiNo = 2,    // bool
};

// A machine's own sensor column that its history rows fill.
struct ColumnaPropia
{
    QString columna;
    TipoColumnaPropia tipo = TipoColumnaPropia::Real;
    std::optional<double> centro;     // absent: the machine's real cycle
    std::optional<double> variacion;  // absent: a running count of pieces
    quint32 semilla = 0;
};

struct MaquinaLinea
{
    QString estacion;
    QString nombre;  // for messages
    QString tabla;   // its history table in schema practica, as the catalogue confirmed it
    double cicloRealSeg = 0;
    QList<ColumnaPropia> columnas;
    QString sqlInsertar;
    qint64 ultimoN = 0;
    qint64 ultimasBuenas = 0;
    qint64 ultimasMalas = 0;
    QDateTime paradaHasta;  // invalid: no stop
};

struct DatosLinea
{
    QList<MaquinaLinea> maquinas;
    ParametrosLinea parametros;
    CodigosEstado codigos;
    std::optional<EstadoLinea> estado;
};

// The columns every history row fills, in insert order.
inline QStringList columnasFijas()
{
    return {QStringLiteral("estacion_id"),   QStringLiteral("n"),           QStringLiteral("ts"),
            QStringLiteral("tipo"),          QStringLiteral("piezas_buenas"), QStringLiteral("piezas_malas"),
            QStringLiteral("estado_plc"),    QStringLiteral("codigo_alarma")};
}
