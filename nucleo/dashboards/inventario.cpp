/*
 * Passes the flow's text on to the output and prepares the view of a stock block, with its symbol,
 * its limits and its starting stock. evaluarInventario takes parameter defaults from the list that
 * paramsInventario builds, and takes the maximum and the cards from the input pins through
 * numeroDeEntrada.
 */
#include "inventario.h"

#include "piezasBloque.h"
#include "proceso.h"
#include "valores.h"

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

// The first value on the pin, reduced to its last number.
std::optional<double> numeroDeEntrada(const Contexto &contexto, const QString &pin)
{
    const QList<Valor> valores = contexto.entradas.value(pin);
    // A pin without values has no number, and first() below needs a list that is not empty.
    if (valores.isEmpty())
        return std::nullopt;
    return reducir(&valores.first(), modosReducir().first());
}

} // namespace

const QList<ParamDef> &paramsInventario()
{
    static const QList<ParamDef> lista = [] {
        ParamDef simbolo = parametro(u"simbolo"_s, u"Símbolo"_s, u"opcion"_s, u"triangulo"_s);
        // Keys and captions pair up by position. The key "supermercado" is also compared in
        // evaluarInventario, so both places must change together.
        simbolo.opciones = {u"triangulo"_s, u"supermercado"_s};
        simbolo.textos = {u"Triángulo (empuje)"_s, u"Supermercado (retiro)"_s};
        return QList<ParamDef>{
            parametro(u"inicial"_s, u"Inventario inicial (piezas)"_s, u"numero"_s, 0),
            parametro(u"columnaInicial"_s, u"Inicial desde el catálogo de máquinas (columna)"_s, u"texto"_s,
                      QString()),
            simbolo};
    }();
    return lista;
}

Resultado evaluarInventario(const Contexto &contexto)
{
    // The first text on the pin wins and values of other types are skipped; with no text at all
    // the output still carries an empty string.
    QString flujo;
    for (const Valor &v : contexto.entradas.value(u"flujo"_s)) {
        if (const auto *texto = std::get_if<QString>(&v)) {
            flujo = *texto;
            break;
        }
    }
    const std::optional<double> inicial =
        numeroParam(contexto.params, u"inicial"_s, defectoParam(paramsInventario(), u"inicial"_s).toDouble());
    // Only the exact key: the editor writes nothing else, and anything else
    // draws the plain push triangle.
    const bool supermercado = textoParam(contexto, paramsInventario(), u"simbolo"_s) == u"supermercado"_s;

    Resultado r;
    r.salidas.insert(u"flujo"_s, Valor(flujo));
    // `piezas`, `lleno` and `aviso` start neutral whatever the inputs are, even when a maximum has
    // arrived.
    r.vista = QVariantMap{
        {u"tipo"_s, u"inventario"_s},
        {u"piezas"_s, QVariant::fromValue(nullptr)},
        {u"maximo"_s, numeroONulo(numeroDeEntrada(contexto, u"maximo"_s))},
        {u"lleno"_s, false},
        {u"aviso"_s, QString()},
        {u"simbolo"_s, supermercado ? u"supermercado"_s : u"triangulo"_s},
        {u"tarjetas"_s, numeroONulo(numeroDeEntrada(contexto, u"tarjetas"_s))},
        {u"_inicial"_s, numeroONulo(inicial)},
        {u"_columnaInicial"_s, textoParam(contexto, paramsInventario(), u"columnaInicial"_s)},
    };
    return r;
}

} // namespace tablero
