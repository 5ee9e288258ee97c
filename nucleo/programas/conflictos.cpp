/*
 * Checks a list of assignments for an operator or station used more than once, and reads from a
 * graph how requests are handled. Both answers are text, and an empty conflict text means that
 * none was found.
 */
#include "conflictos.h"

#include <QJsonArray>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

struct Operador
{
    QStringList estaciones;
    QString texto;
};

struct Estacion
{
    int veces = 0;
    QString texto;
};

}  // namespace

QString conflictosEstaciones(const QList<Asignacion> &asignaciones)
{
    // Ordered maps: keys compare as text, so 15 comes before 7.
    std::map<QString, Operador> operadores;
    std::map<QString, Estacion> estaciones;
    for (const Asignacion &a : asignaciones) {
        // Grouping goes by key, so two operators with the same name stay apart.
        Operador &o = operadores[a.operador.clave.toString()];
        o.estaciones.append(a.estacion.texto);
        o.texto = a.operador.texto;
        Estacion &e = estaciones[a.estacion.clave.toString()];
        ++e.veces;
        e.texto = a.estacion.texto;
    }
    // Operators are checked before stations, and only the first conflict found is reported.
    for (auto &[clave, o] : operadores) {
        if (o.estaciones.size() > 1) {
            // Sorting keeps the message the same whatever the order of the assignments.
            std::sort(o.estaciones.begin(), o.estaciones.end());
            return u"%1 está en %2"_s.arg(o.texto, o.estaciones.join(u" y en "_s));
        }
    }
    for (const auto &[clave, e] : estaciones) {
        if (e.veces > 1)
            return u"La estación %1 tiene %2 asignaciones"_s.arg(e.texto, QString::number(e.veces));
    }
    return {};
}

// The first "solicitudes" node decides. A missing node, or a policy other than "espera", gives
// "interrumpe".
QString politicaSolicitudes(const QJsonObject &grafo)
{
    const QJsonArray nodos = grafo.value(u"nodos"_s).toArray();
    for (const QJsonValue &v : nodos) {
        const QJsonObject nodo = v.toObject();
        if (nodo.value(u"tipo"_s).toString() != u"solicitudes")
            continue;
        const QJsonValue politica = nodo.value(u"params"_s).toObject().value(u"politica"_s);
        return politica.toString() == u"espera" ? u"espera"_s : u"interrumpe"_s;
    }
    return u"interrumpe"_s;
}
