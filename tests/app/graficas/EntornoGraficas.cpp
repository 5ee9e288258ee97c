/*
 * Gives the chart tests view records computed by the dashboard engine. vistaDeBloque runs a full
 * evaluation over a document with one node, while lineaVsm writes the results by hand and runs
 * just the flow pass over them. Both build their document locally and store nothing in the object.
 * prepararMotor readies the engine it is given before tests use it.
 */
#include "EntornoGraficas.h"

#include "TeclasRepetidas.h"
#include "dashboards/Documento.h"
#include "dashboards/evaluar.h"
#include "dashboards/flujo.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

tablero::Nodo nodoLineaVsm(const QString &id, const QString &tipo)
{
    tablero::Nodo nodo;
    nodo.id = id;
    nodo.tipo = tipo;
    return nodo;
}

// The map is taken by value, so the caller's record stays as it was; a "tipo" already in it is
// replaced.
tablero::Resultado resultadoLineaVsm(QVariantMap vista, const QString &tipo)
{
    vista.insert(u"tipo"_s, tipo);
    tablero::Resultado resultado;
    resultado.vista = vista;
    return resultado;
}

}  // namespace

QVariantMap EntornoGraficas::vistaDeBloque(const QString &tipo, const QVariantMap &params) const
{
    tablero::Documento documento;
    tablero::Nodo nodo;
    nodo.id = u"bloque"_s;
    nodo.tipo = tipo;
    nodo.params = QJsonObject::fromVariantMap(params);
    documento.nodos.append(nodo);
    // Results are looked up by node id; value() yields a default result if the id has no entry.
    const tablero::Evaluacion evaluacion = tablero::evaluar(documento, nullptr, {});
    return evaluacion.resultados.value(nodo.id).vista;
}

QVariantMap EntornoGraficas::lineaVsm(const QVariantMap &antes, const QVariantMap &inventario, const QVariant &inicial,
                                     const QVariantMap &despues) const
{
    tablero::Documento documento;
    documento.nodos = {nodoLineaVsm(u"antes"_s, u"proceso"_s), nodoLineaVsm(u"inventario"_s, u"inventario"_s),
                       nodoLineaVsm(u"despues"_s, u"proceso"_s)};
    // These ids must match the node ids above and the result keys below, or the flow pass cannot
    // join the three records.
    documento.cables = {{u"antes"_s, u"flujo"_s, u"inventario"_s, u"flujo"_s},
                        {u"inventario"_s, u"flujo"_s, u"despues"_s, u"flujo"_s}};

    QVariantMap procesoAntes = antes;
    procesoAntes.insert(u"_periodoFijo"_s, true);
    QVariantMap procesoDespues = despues;
    procesoDespues.insert(u"_periodoFijo"_s, true);
    QVariantMap deposito = inventario;
    deposito.insert(u"_inicial"_s, inicial);

    tablero::Evaluacion evaluacion;
    evaluacion.resultados.insert(u"antes"_s, resultadoLineaVsm(procesoAntes, u"proceso"_s));
    evaluacion.resultados.insert(u"inventario"_s, resultadoLineaVsm(deposito, u"inventario"_s));
    evaluacion.resultados.insert(u"despues"_s, resultadoLineaVsm(procesoDespues, u"proceso"_s));
    // Completes the results in place, so they must all be inserted before this call and read after
    // it.
    tablero::resolverFlujo(documento, evaluacion);

    QVariantMap vistas;
    for (auto it = evaluacion.resultados.cbegin(); it != evaluacion.resultados.cend(); ++it)
        vistas.insert(it.key(), it->vista);
    return vistas;
}

void EntornoGraficas::prepararMotor(QQmlEngine *motor)
{
    cargarLetrasDelPrograma();
    cerrarRed(motor);
    TeclasRepetidas::registrar();
}
