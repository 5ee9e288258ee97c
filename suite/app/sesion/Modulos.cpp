/*
 * Holds the fixed catalogue of sections and derives from it what the icon bar shows. modulos()
 * marks the names of unavailable sections, modulosVisibles() narrows that list by permission, and
 * iconoDe() turns one entry into a map, adjusted to whether a local base exists.
 */
#include "Modulos.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kProximamente = u" — Próximamente"_s;

QList<Modulo> catalogo()
{
    return {
        {u"tablero"_s, u"T"_s, u"01-tablero"_s, u"Dashboards"_s, true},
        {u"planta"_s, u"P"_s, u"02-planta"_s, u"Planta 2D"_s, false},
        {u"turno"_s, u"C"_s, u"03-cambio-de-turno"_s, u"Cambio de turno"_s, false},
        {u"captura"_s, u"M"_s, u"04-captura-manual"_s, u"Captura manual"_s, false},
        {u"logistica"_s, u"L"_s, u"05-logistica"_s, u"Programación"_s, true},
        {u"laboratorio"_s, u"Lb"_s, u"06-laboratorio"_s, u"Laboratorio"_s, true},
        {u"administracion"_s, u"Ad"_s, u"08-administracion"_s, u"Administración"_s, true},
        {u"estructura"_s, u"E"_s, u"11-estructura-base"_s, u"Estructura de la base"_s, true},
        {u"manuales"_s, u"Mn"_s, u"12-manuales"_s, u"Manuales"_s, true},
    };
}

}  // namespace

QList<Modulo> modulos(bool soloTablero)
{
    QList<Modulo> lista;
    // Each entry is a copy, so adding the suffix to its name does not pile up between calls.
    for (Modulo m : catalogo()) {
        if (soloTablero && m.id != u"tablero")
            continue;
        if (!m.disponible)
            m.nombre += kProximamente;
        lista.append(m);
    }
    return lista;
}

QList<Modulo> modulosVisibles(const std::optional<QStringList> &permitidos, bool todos, bool soloTablero)
{
    if (todos)
        return modulos(false);
    QList<Modulo> lista = modulos(soloTablero);
    // Without a list only administracion is removed; an empty list removes everything. With
    // {"planta", "administracion"} only planta remains, since administracion goes even when it is
    // listed.
    lista.removeIf([&permitidos](const Modulo &m) {
        return m.id == u"administracion" || (permitidos && !permitidos->contains(m.id));
    });
    return lista;
}

QVariantMap iconoDe(const Modulo &modulo, bool hayLocal)
{
    const bool sinLab = modulo.id == u"laboratorio" && !hayLocal;
    return {
        {u"id"_s, modulo.id},
        {u"letra"_s, modulo.letra},
        {u"archivo"_s, modulo.archivo},
        {u"nombre"_s, sinLab ? modulo.nombre + u" — sin base local"_s : modulo.nombre},
        {u"disponible"_s, sinLab ? false : modulo.disponible},
        {u"candado"_s, false},
    };
}
