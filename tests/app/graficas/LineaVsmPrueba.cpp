/*
 * Offers QML tests a singleton whose linea() turns three hand-made records into a completed
 * process, inventory, process line. Registration hooks into application startup, so test files
 * need no set-up call. linea() builds a small document and matching results, lets the flow pass
 * complete them, and returns the views by node id.
 */
#include "LineaVsmPrueba.h"

#include "dashboards/flujo.h"

#include <QCoreApplication>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

tablero::Nodo nodoLineaVsm(const QString &id, const QString &tipo)
{
    tablero::Nodo nodo;
    nodo.id = id;
    nodo.tipo = tipo;
    return nodo;
}

tablero::Resultado resultadoLineaVsm(QVariantMap vista, const QString &tipo)
{
    vista.insert(u"tipo"_s, tipo);
    tablero::Resultado resultado;
    resultado.vista = vista;
    return resultado;
}

void registrarLineaVsm()
{
    // The engine that asks for the singleton owns the object made here, so nothing in this file
    // deletes it.
    qmlRegisterSingletonType<LineaVsmPrueba>("PruebasGraficas", 1, 0, "LineaVsm",
                                             [](QQmlEngine *, QJSEngine *) { return new LineaVsmPrueba; });
}

} // namespace

// Qt runs this from the QCoreApplication constructor, before the application can load any QML that
// imports the module.
Q_COREAPP_STARTUP_FUNCTION(registrarLineaVsm)

QVariantMap LineaVsmPrueba::linea(const QVariantMap &antes, const QVariantMap &inventario, const QVariant &inicial,
                                  const QVariantMap &despues) const
{
    tablero::Documento documento;
    documento.nodos = {nodoLineaVsm(u"antes"_s, u"proceso"_s), nodoLineaVsm(u"inventario"_s, u"inventario"_s),
                       nodoLineaVsm(u"despues"_s, u"proceso"_s)};
    documento.cables = {{u"antes"_s, u"flujo"_s, u"inventario"_s, u"flujo"_s},
                        {u"inventario"_s, u"flujo"_s, u"despues"_s, u"flujo"_s}};

    // The arguments are const, so the engine's private keys go into copies; a caller's own
    // "_periodoFijo" or "_inicial" is overwritten.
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
    // Works on the records just inserted; the loop below then reads the completed views.
    tablero::resolverFlujo(documento, evaluacion);

    QVariantMap vistas;
    for (auto it = evaluacion.resultados.cbegin(); it != evaluacion.resultados.cend(); ++it)
        vistas.insert(it.key(), it->vista);
    return vistas;
}
