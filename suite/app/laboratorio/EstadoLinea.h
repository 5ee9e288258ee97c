#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QTypeInfo>

#include <optional>

// The practice line in memory: machines in series, a simulated clock in
// milliseconds since 1970-01-01 UTC that jumps from event to event, and a
// linear congruential generator that decides good and bad pieces. Nothing
// here knows of databases or threads.

// One machine as the schema describes it; fixed for the life of a line.
struct ParametrosMaquina
{
    QString estacion;
    double cicloSeg = 0;
    double fraccionMalas = 0;
    int inventarioInicial = 0;
};

// The demand and the kanban sizing; replaceable at any time.
struct ParametrosLinea
{
    double demandaPzasHora = 0;
    double reposicionHoras = 0;
    double margen = 0;
    int piezasContenedor = 1;
    bool siguenKanban = true;
};

// The codes of the four states the line writes, as the schema numbers them.
struct CodigosEstado
{
    int produccion = 0;
    int falla = 0;
    int esperaKanban = 0;
    int sinMaterial = 0;
};

// The changing part of one machine.
struct EstadoMaquina
{
    qint64 buenas = 0;
    qint64 malas = 0;
    qint64 n = 0;
    qint64 avanceMs = 0;
    bool enCurso = false;
    qint64 paradaHastaMs = 0;  // 0: no stop
    int estado = -1;           // -1 before the first evaluation
};

// One completion or change of state, with the machine's totals after it.
struct CambioMaquina
{
    int maquina = 0;  // counted from 1
    QDateTime ts;     // UTC
    qint64 buenas = 0;
    qint64 malas = 0;
    int estado = 0;
};
// A day of events is a long list: growing it moves the events, not copies.
Q_DECLARE_TYPEINFO(CambioMaquina, Q_RELOCATABLE_TYPE);

class EstadoLinea
{
public:
    EstadoLinea(const QList<ParametrosMaquina> &maquinas, const ParametrosLinea &parametros,
                const CodigosEstado &codigos, quint32 semilla, const QDateTime &reloj);

    // The events of `segundos` simulated seconds, in the order they happened;
    // with 0 (or less) only the rules at the present instant.
    QList<CambioMaquina> avanzar(double segundos);
    void fijarParametros(const ParametrosLinea &parametros);
    // An index outside the line is ignored; an invalid time, or the epoch
    // itself, means no stop.
    void fijarParadaHasta(int indice, const QDateTime &hasta);
    QDateTime reloj() const;

    const QList<ParametrosMaquina> &maquinas() const { return m_maquinas; }
    const ParametrosLinea &parametros() const { return m_parametros; }
    const CodigosEstado &codigos() const { return m_codigos; }
    quint32 semilla() const { return m_semilla; }
    qint64 relojMs() const { return m_relojMs; }
    const QList<EstadoMaquina> &estados() const { return m_estados; }

    // Pieces allowed to wait behind a machine while the kanban is followed.
    qint64 limiteKanban() const;
    // How many times avanzar has moved the clock, for the benchmark: one
    // jump per event instant, never one per second.
    qint64 saltosReloj() const { return m_saltos; }

    static qint64 cicloMs(double cicloSeg);

private:
    friend std::optional<EstadoLinea> estadoDesdeJson(const QJsonObject &, const QList<ParametrosMaquina> &,
                                                      const ParametrosLinea &, const CodigosEstado &);

    qint64 disponible(int i) const;
    void evaluar(QList<CambioMaquina> &cambios);
    void sacarPieza(int i);
    CambioMaquina cambio(int i) const;

    QList<ParametrosMaquina> m_maquinas;
    ParametrosLinea m_parametros;
    CodigosEstado m_codigos;
    quint32 m_semilla = 0;
    qint64 m_relojMs = 0;
    QList<EstadoMaquina> m_estados;
    QList<qint64> m_ciclosMs;  // the cycles in ms, worked out once
    qint64 m_saltos = 0;
};

QJsonObject estadoAJson(const EstadoLinea &estado);
std::optional<EstadoLinea> estadoDesdeJson(const QJsonObject &json, const QList<ParametrosMaquina> &maquinas,
                                           const ParametrosLinea &parametros, const CodigosEstado &codigos);
// 64-bit integers travel as decimal strings; anything else through its
// double value, truncated toward zero.
qint64 enteroJson(const QJsonValue &valor);
