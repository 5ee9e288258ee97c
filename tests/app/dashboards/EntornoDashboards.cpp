/*
 * Gives QML tests real ModeloNodosTablero lists to show, and lets them change and read those
 * lists. Maps from QML become FilaNodo rows that fill a model; QML holds it as a plain QObject and
 * passes it back to each later call, which casts it again. The wizard's path instead takes its
 * rows from a generated document and recalculates them before they enter a model.
 */
#include "EntornoDashboards.h"

#include "dashboards/ModeloNodosTablero.h"
#include "dashboards/asistenteVsm.h"
#include "dashboards/filasTablero.h"

using namespace Qt::StringLiterals;

namespace {

// A missing key is no error: {nodoId: "a", x: 10} gives a row at x 10 with zero size, empty texts
// and an empty vista.
QList<FilaNodo> filasDePrueba(const QVariantList &mapas)
{
    QList<FilaNodo> filas;
    for (const QVariant &v : mapas) {
        const QVariantMap m = v.toMap();
        FilaNodo f;
        f.id = m.value(u"nodoId"_s).toString();
        f.tipo = m.value(u"tipo"_s).toString();
        f.titulo = m.value(u"titulo"_s).toString();
        f.x = m.value(u"x"_s).toDouble();
        f.y = m.value(u"y"_s).toDouble();
        f.w = m.value(u"w"_s).toDouble();
        f.h = m.value(u"h"_s).toDouble();
        f.vista = m.value(u"vista"_s).toMap();
        f.error = m.value(u"error"_s).toString();
        filas.append(f);
    }
    return filas;
}

} // namespace

QObject *EntornoDashboards::nodos(const QVariantList &filas)
{
    // The parent keeps the model alive as long as this object, and keeps the QML engine from
    // collecting it.
    auto *modelo = new ModeloNodosTablero(this);
    modelo->reiniciar(filasDePrueba(filas));
    return modelo;
}

void EntornoDashboards::reiniciar(QObject *nodos, const QVariantList &filas)
{
    // A null or foreign object fails the cast, and the call does nothing.
    if (auto *modelo = qobject_cast<ModeloNodosTablero *>(nodos))
        modelo->reiniciar(filasDePrueba(filas));
}

void EntornoDashboards::resultados(QObject *nodos, const QVariantMap &vistas, const QVariantMap &errores)
{
    if (auto *modelo = qobject_cast<ModeloNodosTablero *>(nodos))
        modelo->aplicarResultados(vistas, errores);
}

QVariantMap EntornoDashboards::nodo(QObject *nodos, const QString &id) const
{
    const auto *modelo = qobject_cast<ModeloNodosTablero *>(nodos);
    if (!modelo)
        return {};
    const int i = modelo->filaDe(id);
    // An unknown id gives the same empty map as a wrong model; at() must not get a negative index.
    if (i < 0)
        return {};
    const FilaNodo &f = modelo->filas().at(i);
    return {{u"nodoId"_s, f.id}, {u"tipo"_s, f.tipo}, {u"x"_s, f.x},         {u"y"_s, f.y},
            {u"w"_s, f.w},       {u"h"_s, f.h},       {u"vista"_s, f.vista}};
}

QVariantMap EntornoDashboards::mapaDelAsistente(const QString &nombre, const QVariantList &estaciones)
{
    tablero::OpcionesVsm opciones;
    opciones.nombre = nombre;
    for (const QVariant &v : estaciones) {
        const QVariantMap m = v.toMap();
        // Matched by position, so the order must follow the station type's fields.
        opciones.estaciones.append({m.value(u"tabla"_s).toString(), m.value(u"titulo"_s).toString(),
                                    m.value(u"colBuenas"_s).toString(), m.value(u"colMalas"_s).toString(),
                                    m.value(u"colEstado"_s).toString(), u"ts"_s, QString()});
    }
    const tablero::Documento documento = tablero::documentoVsm(opciones);
    QList<FilaNodo> filas;
    for (const tablero::Nodo &n : documento.nodos)
        filas.append(FilaNodo::deNodo(n));
    recalcularFilas(filas, documento.cables);
    for (FilaNodo &f : filas)
        ajustarFila(f);
    auto *modelo = new ModeloNodosTablero(this);
    // Must precede listaCables, which reads the rows back from the model.
    modelo->reiniciar(filas);
    return {{u"nodos"_s, QVariant::fromValue<QObject *>(modelo)},
            {u"cables"_s, listaCables(modelo->filas(), documento.cables)},
            {u"paginas"_s, listaPaginas(documento)}};
}
