/*
 * Turns a row's timestamps into a state and its stopped seconds, keeping nothing between calls
 * except two limits. The no-data checks come first, so a silent station is not reported as
 * stopped.
 */
#include "ReglasEstado.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

int acotarUmbral(int segundos) { return std::clamp(segundos, 5, 600); }

}  // namespace

ReglasEstado::ReglasEstado(int umbralParoS, int maxSegundosSinLectura)
    : m_umbralParoS(acotarUmbral(umbralParoS))
    , m_maxSegundosSinLectura(maxSegundosSinLectura)
{
}

void ReglasEstado::fijarUmbral(int umbralParoS) { m_umbralParoS = acotarUmbral(umbralParoS); }

EstadoFila ReglasEstado::evaluar(const EntradaEstado &entrada, const QDateTime &ahora) const
{
    const EstadoFila sinDatos{2, 0};
    if (!entrada.baseConectada || !entrada.ultimaLectura.isValid())
        return sinDatos;
    // A reading stamped after now (clocks of the collectors run ahead) is recent.
    if (entrada.ultimaLectura.secsTo(ahora) > m_maxSegundosSinLectura)
        return sinDatos;
    if (entrada.tipo == u"sin_respuesta")
        return sinDatos;

    // Progress from before the assignment began belongs to someone else.
    const QDateTime referencia =
        entrada.ultimoAvance.isValid() && entrada.ultimoAvance >= entrada.inicio ? entrada.ultimoAvance : entrada.inicio;
    // A reference later than the clock counts as zero seconds, hence producing. With a threshold
    // of 30, 29 seconds still gives {0, 0}, while 30 gives {1, 30}.
    const qint64 segundos = std::max<qint64>(0, referencia.secsTo(ahora));
    if (segundos < m_umbralParoS)
        return {0, 0};
    return {1, segundos};
}

QString ReglasEstado::textoAccion(int linea, const QString &proceso, qint64 segundos, const QString &orden)
{
    // Minutes are not carried into hours: 3725 seconds reads 62:05. The padding to two digits
    // keeps 125 from reading 2:5.
    const QString tiempo = u"%1:%2"_s.arg(segundos / 60).arg(segundos % 60, 2, 10, QChar(u'0'));
    return u"Revisar Línea %1 · %2: lleva %3 sin producir (%4). Avisar a mantenimiento."_s.arg(
        QString::number(linea), proceso, tiempo, orden);
}
