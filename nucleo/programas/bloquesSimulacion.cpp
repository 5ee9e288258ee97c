#include "bloquesLaboratorio.h"
#include "familiasBloques.h"
#include "simulacion.h"
#include "soloLaboratorio.h"

#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <memory>
#include <optional>
#include <random>

using namespace Qt::StringLiterals;

ResultadoBloque soloLaboratorio(ContextoBloque &)
{
    ResultadoBloque r;
    r.error = u"Este bloque solo funciona en el Laboratorio"_s;
    return r;
}

namespace {

// One generator node during one run. The chain of its pieces keeps it alive:
// each pending piece event holds it, so it goes with the last piece or with
// the dropped agenda.
struct GeneradorEnCurso
{
    std::function<void(const QString &, const Agente &)> emitir;
    std::function<void(const QDateTime &, std::function<void()>)> programar;
    qint64 cada = 0;
    qint64 variacion = 0;
    double rechazos = 0;
    std::mt19937 motor;
    QDateTime desde;
    qint64 hastaMs = 0;
    QVariantMap *estado = nullptr;
    QString estacion;
};

// The two draws are built by hand from the engine's 32-bit outputs, not with
// the standard distributions, whose results differ between libraries: a seed
// must give the same run everywhere.
double realGenerador(std::mt19937 &motor)
{
    const quint64 a = quint32(motor());
    const quint64 b = quint32(motor());
    return double((b << 21) + (a >> 11)) * 0x1.0p-53;
}

// Uniform in [0, maximo], without the bias of a plain modulo.
quint64 enteroGenerador(std::mt19937 &motor, quint64 maximo)
{
    const quint64 n = maximo + 1;
    quint64 p = quint64(quint32(motor())) * n;
    quint64 bajo = p & 0xffffffffu;
    if (bajo < n) {
        const quint64 umbral = ((quint64(1) << 32) - n) % n;
        while (bajo < umbral) {
            p = quint64(quint32(motor())) * n;
            bajo = p & 0xffffffffu;
        }
    }
    return p >> 32;
}

// A whole number of seconds the generator can work with.
std::optional<qint64> segundosGenerador(const QVariant &valor)
{
    bool ok = false;
    const double x = valor.toDouble(&ok);
    if (!ok || !std::isfinite(x) || std::floor(x) != x || x < -1e9 || x > 1e9)
        return std::nullopt;
    return qint64(x);
}

void programarSiguiente(const std::shared_ptr<GeneradorEnCurso> &g, qint64 t);

void generarPieza(const std::shared_ptr<GeneradorEnCurso> &g, qint64 t)
{
    const bool rechazo = g->rechazos > 100 * realGenerador(g->motor);
    QVariantMap &estado = *g->estado;
    for (const QString &clave : {u"generados"_s, rechazo ? u"rechazos"_s : u"buenas"_s}) {
        QVariant &cuenta = estado[clave];
        cuenta = QVariant(cuenta.toLongLong() + 1);
    }
    g->emitir(u"piezas"_s, Agente{horaSimulada(t, g->desde), g->estacion, rechazo, 0});
    programarSiguiente(g, t);
}

void programarSiguiente(const std::shared_ptr<GeneradorEnCurso> &g, qint64 t)
{
    qint64 hueco = g->cada;
    if (g->variacion > 0)
        hueco = g->cada - g->variacion + qint64(enteroGenerador(g->motor, quint64(2 * g->variacion)));
    // Two pieces of one generator never share a second.
    hueco = qMax<qint64>(hueco, 1);
    const qint64 siguiente = t + hueco * 1000;
    if (siguiente > g->hastaMs)
        return;
    // The agenda orders instants: a time in UTC gets there without a trip
    // through the local clock.
    g->programar(QDateTime::fromMSecsSinceEpoch(siguiente, Qt::UTC), [g, siguiente] { generarPieza(g, siguiente); });
}

} // namespace

void iniciarGenerador(ContextoSimulacion &contexto, QVariantMap &estado)
{
    const QString estacion = parametroNodo(estado, u"estacion"_s).toString().trimmed();
    const std::optional<qint64> cada = segundosGenerador(parametroNodo(estado, u"cada"_s));
    const QVariant variacionParam = parametroNodo(estado, u"variacion"_s);
    const std::optional<qint64> variacion = variacionParam.isValid() ? segundosGenerador(variacionParam) : 0;
    const QVariant rechazosParam = parametroNodo(estado, u"rechazos"_s);
    bool rechazosOk = true;
    const double rechazos = rechazosParam.isValid() ? rechazosParam.toDouble(&rechazosOk) : 0.0;

    if (estacion.isEmpty()) {
        estado.insert(u"_error"_s, u"Elige la estación del Generador"_s);
        return;
    }
    if (!cada || *cada <= 0) {
        estado.insert(u"_error"_s, u"El Generador necesita una pieza cada 1 segundo o más (cada)"_s);
        return;
    }
    if (!variacion || *variacion < 0) {
        estado.insert(u"_error"_s, u"La variación del Generador tiene que ser 0 o más segundos"_s);
        return;
    }
    // Written so that a share that is not a number fails too.
    if (!rechazosOk || !(rechazos >= 0 && rechazos <= 100)) {
        estado.insert(u"_error"_s, u"Los rechazos del Generador van de 0 a 100 %"_s);
        return;
    }
    estado.insert(u"generados"_s, qint64(0));
    estado.insert(u"rechazos"_s, qint64(0));
    estado.insert(u"buenas"_s, qint64(0));

    auto g = std::make_shared<GeneradorEnCurso>();
    g->emitir = contexto.emitir;
    g->programar = contexto.programar;
    g->cada = *cada;
    g->variacion = *variacion;
    g->rechazos = rechazos;
    g->motor.seed(contexto.semilla);
    g->desde = contexto.ahora;
    g->hastaMs = estado.value(u"_hasta"_s).toDateTime().toMSecsSinceEpoch();
    g->estado = &estado;
    g->estacion = estacion;
    // The first piece comes one interval after the start, not at it.
    programarSiguiente(g, contexto.ahora.toMSecsSinceEpoch());
}

void agregarBloquesSimulacion(QList<DefBloque> &catalogo)
{
    DefBloque def;
    def.tipo = u"generadorPiezas"_s;
    def.nombre = u"Generador de piezas"_s;
    def.categoria = u"Simulación"_s;
    def.soloSimulacion = true;
    def.salidas = {{u"piezas"_s, u"Piezas"_s, u"agentes"_s, false}};
    const QVariantList tablas{QVariantMap{{u"valor"_s, u"scada.estacion"_s}, {u"texto"_s, u"estacion"_s}}};
    def.params = {{u"tabla"_s, u"Tabla"_s, u"opcion"_s, QString(), tablas},
                  {u"estacion"_s, u"Estación"_s, u"renglon"_s, u"tabla"_s, QVariant()},
                  {u"cada"_s, u"Una pieza cada (s)"_s, u"numero"_s, QString(), 90},
                  {u"variacion"_s, u"Variación ± (s)"_s, u"numero"_s, QString(), 0},
                  {u"rechazos"_s, u"Rechazos (%)"_s, u"numero"_s, QString(), 3}};
    def.evaluar = soloLaboratorio;
    def.alIniciar = iniciarGenerador;
    catalogo.append(def);
}
