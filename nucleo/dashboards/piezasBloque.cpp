#include "piezasBloque.h"

#include <QJsonObject>
#include <QJsonValue>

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
        if (!nombre.isEmpty())
            pines.append(pinColumna(nombre));
    }
    return pines;
}

Resultado fallo(const QString &error)
{
    Resultado r;
    r.error = error;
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
    return [pines](const QJsonObject &, const QJsonArray &) { return pines; };
}

} // namespace tablero
