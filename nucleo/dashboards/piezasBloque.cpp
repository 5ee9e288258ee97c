/*
 * Builds the small records that blocks are declared and evaluated with: pins, parameters, kinds,
 * output lists, results and table copies. The pin builders feed salidasDeEsquema, which
 * salidasDeTabla extends with the columns a block adds itself. The result builders each fill only
 * the parts of a Resultado they are about and leave the rest at its defaults. No state is kept
 * between calls.
 */
#include "piezasBloque.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace tablero {

PinDef pinTabla()
{
    PinDef p;
    p.id = u"tabla"_s;
    p.nombre = u"Tabla"_s;
    p.tipo = u"tabla"_s;
    return p;
}

PinDef pinColumna(const QString &nombre)
{
    PinDef p;
    p.id = u"col:"_s + nombre;
    p.nombre = nombre;
    p.tipo = u"columna"_s;
    return p;
}

QList<PinDef> salidasDeEsquema(const QJsonArray &esquema)
{
    QList<PinDef> pines;
    pines.reserve(esquema.size() + 1);
    pines.append(pinTabla());
    for (const QJsonValue &elemento : esquema) {
        const QString nombre = elemento.toObject().value(u"nombre"_s).toString();
        // An entry that is not an object, or has no text under "nombre", reads as an empty string
        // and gets no pin, so the list may end up shorter than the size reserved.
        if (!nombre.isEmpty())
            pines.append(pinColumna(nombre));
    }
    return pines;
}

QList<PinDef> salidasDeTabla(const QJsonArray &esquema, const QStringList &extra)
{
    QList<PinDef> pines;
    pines.reserve(esquema.size() + extra.size() + 1);
    QSet<QString> vistos;
    // Compares ids and keeps the first pin: schema columns a, b with extra b, c give tabla, col:a,
    // col:b, col:c. A name repeated inside the schema is dropped here too, which salidasDeEsquema
    // alone does not do.
    auto agregar = [&](const PinDef &p) {
        if (vistos.contains(p.id))
            return;
        vistos.insert(p.id);
        pines.append(p);
    };
    for (const PinDef &p : salidasDeEsquema(esquema))
        agregar(p);
    for (const QString &nombre : extra) {
        if (!nombre.isEmpty())
            agregar(pinColumna(nombre));
    }
    return pines;
}

Resultado fallo(const QString &error)
{
    Resultado r;
    r.error = error;
    return r;
}

Resultado vistaSimple(const QString &tipo, const QString &clave, const QString &texto)
{
    Resultado r;
    r.vista = QVariantMap{{u"tipo"_s, tipo}, {clave, texto}};
    return r;
}

Resultado vistaDeError(const QString &tipo, const QString &texto)
{
    Resultado r = fallo(texto);
    r.vista = QVariantMap{{u"tipo"_s, tipo}, {u"error"_s, texto}};
    return r;
}

Resultado resultadoTabla(const std::shared_ptr<Tabla> &tabla)
{
    Resultado r;
    r.salidas.insert(u"tabla"_s, Valor(tabla));
    return r;
}

QString textoSinColumna(const QString &nombre)
{
    return u"Ya no existe la columna %1."_s.arg(nombre);
}

namespace {

void rellenar(QList<QVariantList> &renglones, qsizetype columnas)
{
    // Rows only grow: a row longer than the column count keeps its extra cells. With 4 columns, a
    // row of 2 gets two invalid QVariants, so the next cell appended lands at index 4.
    for (QVariantList &renglon : renglones) {
        if (renglon.size() < columnas)
            renglon.resize(columnas);
    }
}

} // namespace

std::shared_ptr<Tabla> copiaParaAmpliar(const Tabla &tabla, const QString &nombre)
{
    auto copia = std::make_shared<Tabla>(tabla);
    copia->nombre = nombre;
    rellenar(copia->renglones, copia->columnas.size());
    rellenar(copia->anteriores, copia->columnas.size());
    return copia;
}

DefBloque tipoDe(const QString &tipo, const QString &nombre, const QString &categoria, bool visual, double ancho,
                 double alto)
{
    DefBloque d;
    d.tipo = tipo;
    d.nombre = nombre;
    d.categoria = categoria;
    d.visual = visual;
    d.ancho = ancho;
    d.alto = alto;
    return d;
}

PinDef pin(const QString &id, const QString &nombre, const QString &tipo, bool varias, bool opcional)
{
    PinDef p;
    p.id = id;
    p.nombre = nombre;
    p.tipo = tipo;
    p.varias = varias;
    p.opcional = opcional;
    return p;
}

const PinDef *buscarPin(const QList<PinDef> &pines, const QString &id)
{
    // The pointer leads into the caller's list, so that list must be a named one that outlives the
    // result and is not changed meanwhile.
    for (const PinDef &p : pines) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

ParamDef parametro(const QString &id, const QString &nombre, const QString &clase, const QVariant &porDefecto)
{
    ParamDef p;
    p.id = id;
    p.nombre = nombre;
    p.clase = clase;
    p.porDefecto = porDefecto;
    return p;
}

FuncionSalidas salidasFijas(const QList<PinDef> &pines)
{
    // The lambda holds its own copy of the list, so it can outlive the argument.
    return [pines](const QJsonObject &, const QJsonArray &) { return pines; };
}

} // namespace tablero
