/*
 * Feeds arbitrary bytes, read as JSON, to leerPrograma and revisarCable, and aborts when a
 * structural rule fails. The parsed program must have one index entry per node and cables with
 * known ends; then pairs of its nodes are tried as new cables.
 */
#include "grafoPrograma.h"

#include <QJsonDocument>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Aborting makes libFuzzer report the input, and unlike assert it also works in builds with
// NDEBUG.
void exigir(bool condicion)
{
    if (!condicion)
        std::abort();
}

bool mensajeConocido(const QString &m)
{
    static const QStringList conocidos{u"Ese bloque ya no existe"_s,      u"Un bloque no se conecta consigo mismo"_s,
                                       u"Bloque desconocido"_s,           u"Esa salida o esa entrada no existe"_s,
                                       u"Ese cable haría un círculo"_s,   u"Esa entrada ya tiene un cable"_s};
    return m.isEmpty() || conocidos.contains(m) || m.startsWith(u"Esa salida no se puede conectar a esa entrada ("_s);
}

void revisarPares(const QJsonObject &grafo, const Programa &p)
{
    // At most 6 nodes give 36 ordered pairs, self pairs included, which bounds the cost per input.
    const qsizetype n = qMin<qsizetype>(p.nodos.size(), 6);
    for (qsizetype i = 0; i < n; ++i) {
        for (qsizetype j = 0; j < n; ++j) {
            const Nodo &a = p.nodos.at(i);
            const Nodo &b = p.nodos.at(j);
            const QString salida = a.def && !a.def->salidas.isEmpty() ? a.def->salidas.first().id : u"valor"_s;
            const QString entrada = b.def && !b.def->entradas.isEmpty() ? b.def->entradas.first().id : u"a"_s;
            const QString m = revisarCable(grafo, a.id, salida, b.id, entrada);
            exigir(mensajeConocido(m));
            // A cable the check lets through never closes a loop.
            exigir(!m.isEmpty() || !p.alcanza(b.id, a.id));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano)
{
    // The bytes are not copied, so this array must not outlive the call.
    const QByteArray texto = QByteArray::fromRawData(reinterpret_cast<const char *>(datos), qsizetype(tamano));
    const QJsonObject grafo = QJsonDocument::fromJson(texto).object();
    const Programa p = leerPrograma(grafo);
    // Two nodes sharing an id would leave the index smaller than the list.
    exigir(p.indice.size() == p.nodos.size());
    for (const Cable &c : p.cables)
        exigir(p.indice.contains(c.desde) && p.indice.contains(c.hacia));
    revisarPares(grafo, p);
    return 0;
}
