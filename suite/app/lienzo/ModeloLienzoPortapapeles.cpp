#include "ModeloLienzo.h"

#include "catalogo.h"
#include "grafoPrograma.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QJsonDocument>
#include <QMimeData>
#include <QSet>

using namespace Qt::StringLiterals;

// Copy and paste of blocks. The clipboard carries a graph document of the
// chosen blocks under a type of its own and as plain text; what comes back is
// outside input, so every block is looked up in the catalogue again, gets a
// new id, and every cable is judged again by the engine's rule. Parameters
// travel untouched: the data source resolves and quotes whatever names they
// hold before any statement uses them.

namespace {

const QString kTipoMime = u"application/x-ulmavera-bloques"_s;

QClipboard *portapapeles()
{
    // A model made under a plain QCoreApplication (a tool, a test) has none.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

QString ModeloLienzo::copiar(const QStringList &ids) const
{
    const QSet<QString> elegidos(ids.cbegin(), ids.cend());
    QJsonArray nodos;
    for (const QJsonValue &v : m_grafo.value(u"nodos"_s).toArray()) {
        if (elegidos.contains(v.toObject().value(u"id"_s).toString()))
            nodos.append(v);
    }
    if (nodos.isEmpty())
        return {};
    QJsonArray cables;
    for (const QJsonValue &v : m_grafo.value(u"cables"_s).toArray()) {
        const QJsonObject cable = v.toObject();
        if (elegidos.contains(cable.value(u"desde"_s).toString()) && elegidos.contains(cable.value(u"hacia"_s).toString()))
            cables.append(cable);
    }
    return jsonCompacto(QJsonObject{{u"formato"_s, 1}, {u"nodos"_s, nodos}, {u"cables"_s, cables}});
}

bool ModeloLienzo::copiarAlPortapapeles(const QStringList &ids)
{
    const QString texto = copiar(ids);
    QClipboard *destino = portapapeles();
    if (texto.isEmpty() || !destino)
        return false;
    auto *datos = new QMimeData;
    datos->setData(kTipoMime, texto.toUtf8());
    datos->setText(texto);
    destino->setMimeData(datos, QClipboard::Clipboard);
    return true;
}

QVariantMap ModeloLienzo::pegarDelPortapapeles(double dx, double dy)
{
    QString texto;
    if (QClipboard *origen = portapapeles()) {
        if (const QMimeData *datos = origen->mimeData(QClipboard::Clipboard)) {
            texto = datos->hasFormat(kTipoMime) ? QString::fromUtf8(datos->data(kTipoMime)) : datos->text();
        }
    }
    return pegar(texto, dx, dy);
}

QVariantMap ModeloLienzo::pegar(const QString &json, double dx, double dy)
{
    QVariantMap respuesta{{u"pegados"_s, 0}, {u"omitidos"_s, 0}, {u"mensaje"_s, QString()}, {u"ids"_s, QStringList()}};

    QJsonParseError problema;
    const QJsonDocument documento = QJsonDocument::fromJson(json.toUtf8(), &problema);
    const QJsonObject pegado = documento.object();
    if (problema.error != QJsonParseError::NoError || !documento.isObject()
        || pegado.value(u"formato"_s).toInt(0) != 1 || !pegado.value(u"nodos"_s).isArray()) {
        respuesta.insert(u"mensaje"_s, u"No hay bloques de Ulmavera para pegar"_s);
        return respuesta;
    }

    qlonglong numero = mayorNumeroNodo();
    int deSimulacion = 0;
    int desconocidos = 0;
    QHash<QString, QString> nuevosIds;
    QStringList ids;
    QJsonArray agregados;
    const bool conSimulacion = permiteSimulacion();
    for (const QJsonValue &v : pegado.value(u"nodos"_s).toArray()) {
        if (!v.isObject())
            continue;
        QJsonObject nodo = v.toObject();
        const DefBloque *def = buscarBloque(nodo.value(u"tipo"_s).toString());
        if (!def) {
            ++desconocidos;
            continue;
        }
        if (def->soloSimulacion && !conSimulacion) {
            ++deSimulacion;
            continue;
        }
        const QString id = u"n%1"_s.arg(++numero);
        // A later block with the same old id wins; a block without one takes
        // no cables, as no cable can name it.
        const QString anterior = nodo.value(u"id"_s).toString();
        if (!anterior.isEmpty())
            nuevosIds.insert(anterior, id);
        ids.append(id);
        nodo.insert(u"id"_s, id);
        nodo.insert(u"x"_s, nodo.value(u"x"_s).toDouble(0) + dx);
        nodo.insert(u"y"_s, nodo.value(u"y"_s).toDouble(0) + dy);
        agregados.append(nodo);
    }

    QStringList motivos;
    if (deSimulacion > 0)
        motivos.append(u"No se pegaron %1 bloques de simulación"_s.arg(deSimulacion));
    if (desconocidos > 0)
        motivos.append(u"No se pegaron %1 bloques que esta versión no conoce"_s.arg(desconocidos));
    respuesta.insert(u"mensaje"_s, motivos.join(u" · "_s));
    respuesta.insert(u"omitidos"_s, deSimulacion + desconocidos);
    if (agregados.isEmpty())
        return respuesta;

    apilarDeshacer();
    QJsonArray nodos = m_grafo.value(u"nodos"_s).toArray();
    for (const QJsonValue &v : std::as_const(agregados))
        nodos.append(v);
    m_grafo.insert(u"nodos"_s, nodos);

    // Each cable is judged against the cables accepted before it, so two
    // pasted cables into a one-cable input keep only the first.
    QJsonArray cables = m_grafo.value(u"cables"_s).toArray();
    for (const QJsonValue &v : pegado.value(u"cables"_s).toArray()) {
        const QJsonObject cable = v.toObject();
        const QString desde = nuevosIds.value(cable.value(u"desde"_s).toString());
        const QString hacia = nuevosIds.value(cable.value(u"hacia"_s).toString());
        if (desde.isEmpty() || hacia.isEmpty())
            continue;
        const QString salida = cable.value(u"salida"_s).toString();
        const QString entrada = cable.value(u"entrada"_s).toString();
        m_grafo.insert(u"cables"_s, cables);
        if (!revisarCable(m_grafo, desde, salida, hacia, entrada).isEmpty())
            continue;
        cables.append(QJsonObject{{u"desde"_s, desde}, {u"salida"_s, salida}, {u"hacia"_s, hacia}, {u"entrada"_s, entrada}});
    }
    m_grafo.insert(u"cables"_s, cables);
    terminarEdicion();

    respuesta.insert(u"pegados"_s, int(agregados.size()));
    respuesta.insert(u"ids"_s, ids);
    return respuesta;
}
