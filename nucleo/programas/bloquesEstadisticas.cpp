#include "FuenteDatos.h"
#include "bloquesLaboratorio.h"
#include "familiasBloques.h"
#include "soloLaboratorio.h"

#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

// Counters at the end of a cable of pieces. Each station counts on its own.

namespace {

// Adds to a station's count in place. The map is taken out of the state first
// so that the change does not copy it: one piece costs the same however many
// pieces came before.
qint64 sumarEstacion(QVariantMap &estado, const QString &estacion, qint64 suma)
{
    QVariant &guardado = estado[u"porEstacion"_s];
    QVariantMap porEstacion = guardado.toMap();
    guardado = QVariant();
    QVariant &cuenta = porEstacion[estacion];
    const qint64 nueva = cuenta.toLongLong() + suma;
    cuenta = QVariant(nueva);
    guardado = QVariant(porEstacion);
    return nueva;
}

PinBloque piezasEstadistica()
{
    return {u"piezas"_s, u"Piezas"_s, u"agentes"_s, true};
}

DefBloque estadistica(const QString &tipo, const QString &nombre, bool contarRechazos)
{
    DefBloque def;
    def.tipo = tipo;
    def.nombre = nombre;
    def.categoria = u"Estadísticas"_s;
    def.soloSimulacion = true;
    def.entradas = {piezasEstadistica()};
    def.evaluar = soloLaboratorio;
    def.alLlegarAgente = [contarRechazos](ContextoSimulacion &, const QString &, const Agente &agente,
                                          QVariantMap &estado) { contarPorEstacion(estado, agente, contarRechazos); };
    return def;
}

DefBloque horaTerminaOrden()
{
    DefBloque def = estadistica(u"horaTerminaOrden"_s, u"Hora en que termina la orden"_s, false);
    def.entradas.append({u"orden"_s, u"Orden"_s, u"renglon:scada.orden"_s, false});
    def.alIniciar = iniciarHoraTermina;
    def.alLlegarAgente = llegaHoraTermina;
    return def;
}

// The goal as a whole number of pieces; none when the order gives no goal a
// station could reach. A goal under one piece would be cut to 0 and the order
// would silently never end.
std::optional<qint64> metaDeOrden(const QVariant &valor)
{
    bool ok = false;
    const double numero = valor.toDouble(&ok);
    if (!ok || !(numero > 0))
        return std::nullopt;
    // A goal under one piece cuts to 0, which no count reaches: the block then
    // shows that the order does not end in the range, so nothing goes silent.
    const double meta = std::trunc(numero);
    // More pieces than a run can ever make: the order just does not end.
    if (meta >= 9.0e18)
        return std::numeric_limits<qint64>::max();
    return qint64(meta);
}

} // namespace

void contarPorEstacion(QVariantMap &estado, const Agente &agente, bool contarRechazos)
{
    sumarEstacion(estado, agente.estacion, agente.rechazo == contarRechazos ? 1 : 0);
}

void iniciarHoraTermina(ContextoSimulacion &contexto, QVariantMap &estado)
{
    const QVariantMap orden = estado.value(u"_ent_orden"_s).toMap();
    if (orden.isEmpty()) {
        estado.insert(u"_error"_s, u"Conecta una orden a «Hora en que termina la orden»"_s);
        return;
    }
    const QString tabla = orden.value(u"tabla"_s).toString();
    const QVariant llave = orden.value(u"llave"_s);
    QString error;
    const std::optional<Renglon> fila =
        contexto.fuente ? contexto.fuente->fila(tabla, u"meta"_s, llave, &error) : std::nullopt;
    if (!fila) {
        estado.insert(u"_error"_s, error.isEmpty() ? u"No se encontró la orden %1 en %2"_s.arg(llave.toString(), tabla)
                                                   : error);
        return;
    }
    const std::optional<qint64> meta = metaDeOrden(fila->valor);
    if (!meta) {
        estado.insert(u"_error"_s, u"La orden %1 no tiene una meta de piezas"_s.arg(llave.toString()));
        return;
    }
    estado.insert(u"meta"_s, *meta);
    estado.insert(u"orden"_s, llave.toString());
}

void llegaHoraTermina(ContextoSimulacion &, const QString &, const Agente &agente, QVariantMap &estado)
{
    const qint64 cuenta = sumarEstacion(estado, agente.estacion, agente.rechazo ? 0 : 1);
    if (agente.rechazo || cuenta != estado.value(u"meta"_s).toLongLong())
        return;
    QVariant &guardado = estado[u"terminaPorEstacion"_s];
    QVariantMap termina = guardado.toMap();
    if (!termina.contains(agente.estacion)) {
        termina.insert(agente.estacion, qint64(agente.hora.toMSecsSinceEpoch()));
        guardado = QVariant(termina);
    }
}

QString horaTerminaTexto(const QVariantMap &estado, const QString &estacion)
{
    const QVariantMap termina = estado.value(u"terminaPorEstacion"_s).toMap();
    const auto hora = termina.constFind(estacion);
    if (hora == termina.cend())
        return u"No termina en el rango"_s;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(hora->toLongLong());
    return local.toString(local.time().second() != 0 ? u"HH:mm:ss"_s : u"HH:mm"_s);
}

void agregarBloquesEstadisticas(QList<DefBloque> &catalogo)
{
    catalogo.append(estadistica(u"piezasBuenas"_s, u"Piezas buenas"_s, false));
    catalogo.append(estadistica(u"rechazosEstacion"_s, u"Rechazos por estación"_s, true));
    catalogo.append(horaTerminaOrden());
}
