/*
 * Runs correrSimulacion twice on each fuzzed graph with the same window, seed, data source and
 * progress rule, then compares the two results. FuenteFuzz answers from constants, so the graph
 * and the seed are what varies between inputs. revisarResultado checks the first result by itself
 * before the second run starts, and any broken rule aborts the process.
 */
#include "FuenteDatos.h"
#include "simulacion.h"

#include <QByteArray>
#include <QHash>
#include <QJsonDocument>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

// The simulation runner on any stored graph: it ends (libFuzzer's -timeout
// catches a piece handed round for ever), its result is consistent, its
// errors are its own texts, and two runs of one input agree.

namespace {

void exigirCorrida(bool condicion)
{
    if (!condicion)
        std::abort();
}

// One order, O1 with a goal of 3, and nothing else.
class FuenteFuzz : public FuenteDatos
{
public:
    QList<Turno> turnos(QString *) override { return {{u"Mañana"_s, QTime(6, 0), QTime(14, 0)}}; }
    QList<Renglon> filas(const QString &tabla, const QString &columna, const QString &, const QVariant &,
                         QString *error) override
    {
        // Any other table fails with a text that errorConocido lists, so this failure can surface
        // as the run's error without aborting.
        if (tabla != u"scada.orden"_s) {
            if (error)
                *error = u"No existe la tabla"_s;
            return {};
        }
        // The column picks the value: "meta" gives the number 3, any other column the text "Orden
        // 1".
        return {{tabla, u"O1"_s, columna == u"meta"_s ? QVariant(3) : QVariant(u"Orden 1"_s), u"Orden 1"_s}};
    }
    std::optional<Renglon> fila(const QString &tabla, const QString &columna, const QVariant &clave,
                                QString *error) override
    {
        // Going through filas keeps the table check and its error in one place; an unknown key is
        // no row and sets no error.
        const QList<Renglon> todas = filas(tabla, columna, QString(), QVariant(), error);
        if (todas.isEmpty() || clave.toString() != u"O1"_s)
            return std::nullopt;
        return todas.first();
    }
    std::optional<double> suma(const QString &, const QString &, const QString &, const QDateTime &,
                               const QDateTime &, QString *) override
    {
        return 0.0;
    }
};

bool errorConocido(const QString &e)
{
    static const QStringList fijos{
        u"El rango es demasiado grande"_s,
        u"No existe la tabla"_s,
        u"Elige la estación del Generador"_s,
        u"El Generador necesita una pieza cada 1 segundo o más (cada)"_s,
        u"La variación del Generador tiene que ser 0 o más segundos"_s,
        u"Los rechazos del Generador van de 0 a 100 %"_s,
        u"Conecta una orden a «Hora en que termina la orden»"_s,
    };
    // These messages go on with text that depends on the graph, so only their beginnings can be
    // compared.
    static const QStringList prefijos{u"Revisa «"_s, u"Los cables de piezas hacen un círculo en «"_s,
                                      u"La orden "_s, u"No se encontró la orden "_s};
    if (fijos.contains(e))
        return true;
    for (const QString &p : prefijos) {
        if (e.startsWith(p))
            return true;
    }
    return false;
}

void revisarResultado(const ResultadoSimulacion &r)
{
    // Success and an empty error text must go together, in both directions.
    exigirCorrida(r.bien == r.error.isEmpty());
    exigirCorrida(r.bien || errorConocido(r.error));
    // A failed run must not hand back partial states.
    exigirCorrida(r.bien || r.estados.isEmpty());
    exigirCorrida(r.piezas >= 0 && r.piezas <= 2000001);
    for (const QVariantMap &estado : r.estados) {
        // Keys that begin with an underscore must not appear in the states a run returns.
        for (auto it = estado.cbegin(); it != estado.cend(); ++it)
            exigirCorrida(!it.key().startsWith(u'_'));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano)
{
    const QByteArray texto = QByteArray::fromRawData(reinterpret_cast<const char *>(datos), qsizetype(tamano));
    const QJsonObject grafo = QJsonDocument::fromJson(texto).object();
    // Two hours keep one input quick even for a generator of one piece a second.
    const QDateTime desde(QDate(2026, 3, 29), QTime(0, 30), Qt::UTC);
    // The window goes from 00:30 to 02:30 UTC and so spans 01:00 UTC on the last Sunday of March,
    // when clocks in the European Union go forward.
    const QDateTime hasta = desde.addSecs(7200);
    // Taken from the input's own bytes, the seed varies between inputs yet is the same for both
    // runs.
    const quint32 semilla = quint32(qHash(texto));
    FuenteFuzz fuente;
    int avisos = 0;
    // The callback returns true for its first three calls and false from the fourth on, so longer
    // runs also exercise being told to stop.
    const auto progreso = [&avisos](const QDateTime &) { return ++avisos < 4; };
    const ResultadoSimulacion una = correrSimulacion(grafo, desde, hasta, fuente, semilla, progreso);
    revisarResultado(una);
    // Without the reset the second run would start with the first run's count and could be told to
    // stop earlier, making equal runs differ.
    avisos = 0;
    const ResultadoSimulacion otra = correrSimulacion(grafo, desde, hasta, fuente, semilla, progreso);
    exigirCorrida(una.bien == otra.bien && una.error == otra.error && una.piezas == otra.piezas
                  && una.detenida == otra.detenida && una.estados == otra.estados);
    return 0;
}
