/*
 * Builds the block definitions the runner's tests place in a simulated graph, together with a
 * small builder for that graph's JSON. The factories fill a `DefBloque` with names, ports and
 * lambdas; the lambdas keep nothing of their own and leave what they observe in the node's state
 * map. A typical path has `emisor` create pieces, `pasa` forward them and `registro` store them,
 * over ports named "piezas". `GrafoPrueba` gathers nodes and cables through chained calls, and
 * `objeto` wraps them into one document.
 */
#include "BloquesPrueba.h"

#include "catalogo.h"

#include <QVariantList>

using namespace Qt::StringLiterals;

namespace {

// Reads the list out, extends the copy and stores it back, since `value` returns a copy and
// appending to that alone would leave the state unchanged. A missing key reads as an empty list,
// so the first call creates it.
void agregarAlEstado(QVariantMap &estado, const QString &clave, const QVariant &valor)
{
    QVariantList lista = estado.value(clave).toList();
    lista.append(valor);
    estado.insert(clave, lista);
}

DefBloque agenda()
{
    DefBloque def;
    def.tipo = u"pruebaAgenda"_s;
    def.nombre = u"Agenda de prueba"_s;
    def.alIniciar = [](ContextoSimulacion &c, QVariantMap &estado) {
        // The event runs after this lambda has returned and writes through this pointer, so the
        // state map must stay alive at the same address until the last scheduled event has run.
        QVariantMap *propio = &estado;
        for (const QVariant &v : parametroNodo(estado, u"eventos"_s).toList()) {
            const QVariantMap e = v.toMap();
            const QString marca = e.value(u"marca"_s).toString();
            c.programar(c.ahora.addSecs(e.value(u"s"_s).toInt()),
                        [propio, marca] { agregarAlEstado(*propio, u"corridos"_s, marca); });
        }
    };
    return def;
}

// Missing keys fall back to zero, empty text and false, so a piece without "s" is due at `desde`
// itself. With `desde` at 10:00:00 and "s" 90, its time is 10:01:30.
Agente agentePrueba(const QDateTime &desde, const QVariantMap &p)
{
    return {desde.addSecs(p.value(u"s"_s).toInt()), p.value(u"estacion"_s).toString(), p.value(u"rechazo"_s).toBool(),
            0};
}

DefBloque emisor()
{
    DefBloque def;
    def.tipo = u"pruebaEmisor"_s;
    def.nombre = u"Emisor de prueba"_s;
    def.salidas = {{u"piezas"_s, u"Piezas"_s, u"agentes"_s, false}};
    def.alIniciar = [](ContextoSimulacion &c, QVariantMap &estado) {
        const bool yaMismo = parametroNodo(estado, u"alIniciar"_s).toBool();
        for (const QVariant &v : parametroNodo(estado, u"piezas"_s).toList()) {
            const Agente a = agentePrueba(c.ahora, v.toMap());
            // Emitting at once does not change the piece's own time: one with "s" 60 leaves during
            // the start but still carries a time one minute later.
            if (yaMismo) {
                c.emitir(u"piezas"_s, a);
                continue;
            }
            // The scheduled lambda takes copies of the emitter and the piece, so it holds no
            // reference to `c` or to the loop variable, which is gone by then.
            const auto emitir = c.emitir;
            c.programar(a.hora, [emitir, a] { emitir(u"piezas"_s, a); });
        }
    };
    return def;
}

DefBloque registro()
{
    DefBloque def;
    def.tipo = u"pruebaRegistro"_s;
    def.nombre = u"Registro de prueba"_s;
    def.entradas = {{u"piezas"_s, u"Piezas"_s, u"agentes"_s, true}};
    def.alLlegarAgente = [](ContextoSimulacion &, const QString &entrada, const Agente &a, QVariantMap &estado) {
        agregarAlEstado(estado, u"piezas"_s,
                        QVariantMap{{u"hora"_s, a.hora.toMSecsSinceEpoch()},
                                    {u"estacion"_s, a.estacion},
                                    {u"rechazo"_s, a.rechazo},
                                    {u"id"_s, a.id},
                                    {u"entrada"_s, entrada}});
        // Adds one flag per arrival, so "conParams" and "piezas" grow together and the same index
        // in both lists describes the same piece.
        agregarAlEstado(estado, u"conParams"_s, estado.contains(u"_desde"_s));
    };
    return def;
}

DefBloque pasa()
{
    DefBloque def;
    def.tipo = u"pruebaPasa"_s;
    def.nombre = u"Paso de prueba"_s;
    def.entradas = {{u"piezas"_s, u"Piezas"_s, u"agentes"_s, true}};
    def.salidas = {{u"piezas"_s, u"Piezas"_s, u"agentes"_s, false}};
    // Emits from within the arrival itself, without scheduling anything, so the piece goes on with
    // its time, station and id untouched.
    def.alLlegarAgente = [](ContextoSimulacion &c, const QString &, const Agente &a, QVariantMap &) {
        c.emitir(u"piezas"_s, a);
    };
    return def;
}

DefBloque entradas()
{
    DefBloque def;
    def.tipo = u"pruebaEntradas"_s;
    def.nombre = u"Entradas de prueba"_s;
    // The matches go into a separate map that is stored after the loop, so the state is not
    // modified while it is being walked. `mid(5)` drops the prefix: "_ent_valor" is kept as
    // "valor".
    def.alIniciar = [](ContextoSimulacion &, QVariantMap &estado) {
        QVariantMap vistas;
        for (auto it = estado.cbegin(); it != estado.cend(); ++it) {
            if (it.key().startsWith(u"_ent_"_s))
                vistas.insert(it.key().mid(5), it.value());
        }
        estado.insert(u"entradas"_s, vistas);
    };
    return def;
}

DefBloque fallaInicio()
{
    DefBloque def;
    def.tipo = u"pruebaFallaInicio"_s;
    def.nombre = u"Falla al iniciar"_s;
    def.alIniciar = [](ContextoSimulacion &, QVariantMap &estado) { estado.insert(u"_error"_s, u"falla"_s); };
    return def;
}

DefBloque fallaLlegada()
{
    DefBloque def;
    def.tipo = u"pruebaFallaLlegada"_s;
    def.nombre = u"Falla al llegar"_s;
    def.entradas = {{u"piezas"_s, u"Piezas"_s, u"agentes"_s, true}};
    def.alLlegarAgente = [](ContextoSimulacion &, const QString &, const Agente &, QVariantMap &estado) {
        estado.insert(u"_error"_s, u"falla"_s);
    };
    return def;
}

} // namespace

// The list is built on the first call and never changes afterwards, so a returned pointer into it
// stays valid for later calls. A type that matches none of these gets whatever `buscarBloque`
// answers.
const DefBloque *buscarBloquePrueba(const QString &tipo)
{
    static const QList<DefBloque> propios{agenda(), emisor(), registro(), pasa(), entradas(), fallaInicio(),
                                          fallaLlegada()};
    for (const DefBloque &def : propios) {
        if (def.tipo == tipo)
            return &def;
    }
    return buscarBloque(tipo);
}

GrafoPrueba &GrafoPrueba::nodo(const QString &id, const QString &tipo, const QVariantMap &params)
{
    nodos.append(QJsonObject{{u"id"_s, id}, {u"tipo"_s, tipo}, {u"params"_s, QJsonObject::fromVariantMap(params)}});
    return *this;
}

// Neither end is checked against `nodos`, so cables may be added before their nodes, or name nodes
// that do not exist.
GrafoPrueba &GrafoPrueba::cable(const QString &desde, const QString &salida, const QString &hacia,
                                const QString &entrada)
{
    cables.append(
        QJsonObject{{u"desde"_s, desde}, {u"salida"_s, salida}, {u"hacia"_s, hacia}, {u"entrada"_s, entrada}});
    return *this;
}

GrafoPrueba &GrafoPrueba::piezas(const QString &desde, const QString &hacia)
{
    return cable(desde, u"piezas"_s, hacia, u"piezas"_s);
}

QJsonObject GrafoPrueba::objeto() const
{
    return {{u"formato"_s, 1}, {u"nodos"_s, nodos}, {u"cables"_s, cables}};
}

// Writes the keys that `agentePrueba` reads, so the result can go straight into the "piezas" list
// of an emitter's params; the two must change together.
QVariantMap piezaPrueba(int s, const QString &estacion, bool rechazo)
{
    return {{u"s"_s, s}, {u"estacion"_s, estacion}, {u"rechazo"_s, rechazo}};
}
