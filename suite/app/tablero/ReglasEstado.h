#pragma once

#include <QDateTime>
#include <QString>

// The state of one board row at one moment: 0 producing, 1 stopped, 2 no data,
// and the seconds without production while stopped.
struct EstadoFila
{
    int estado = 2;
    qint64 segundos = 0;
};

// What one evaluation of a row looks at.
struct EntradaEstado
{
    QDateTime inicio;
    QDateTime ultimoAvance;
    QDateTime ultimaLectura;
    QString tipo;
    bool baseConectada = true;
};

// When a station counts as producing, stopped or silent: a reading older than
// maxSegundosSinLectura means no data; no progress for umbralParoS seconds
// means stopped. The threshold always stays within 5 to 600 s.
class ReglasEstado
{
public:
    ReglasEstado(int umbralParoS, int maxSegundosSinLectura);

    EstadoFila evaluar(const EntradaEstado &entrada, const QDateTime &ahora) const;
    void fijarUmbral(int umbralParoS);
    int umbralParoS() const { return m_umbralParoS; }
    int maxSegundosSinLectura() const { return m_maxSegundosSinLectura; }

    // "Revisar Línea 1 · Corte: lleva 2:05 sin producir (OP-1). Avisar a mantenimiento."
    static QString textoAccion(int linea, const QString &proceso, qint64 segundos, const QString &orden);

private:
    int m_umbralParoS;
    int m_maxSegundosSinLectura;
};
