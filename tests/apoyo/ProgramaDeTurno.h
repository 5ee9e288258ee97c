#pragma once

#include "grafoPrograma.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

// A plant for shift programmes: shifts A and B, three stations of line 1,
// two orders and three operators of shift A.
inline QString plantaDelTurno()
{
    return QStringLiteral(R"(
    INSERT INTO scada.turno (nombre, inicio, fin) VALUES ('A', '06:00', '14:00'), ('B', '14:00', '22:00');
    INSERT INTO scada.estacion (id, nombre, linea, proceso)
        VALUES ('S3', 'Prensa', 1, 'Corte'), ('S5', 'Torno', 1, 'Torneado'), ('S12', 'Fresa', 1, 'Fresado');
    INSERT INTO scada.orden (orden, pieza, meta) VALUES ('OP-1', 'Soporte', 100), ('OP-2', 'Brida', 50);
    INSERT INTO scada.trabajador (id, nombre, turno) VALUES (7, 'Omar', 'A'), (8, 'Lucía', 'A'), (9, 'Javier', 'A');
)");
}

inline QJsonObject elegir(const QString &id, const QString &tabla, const QString &columna, const QString &llave)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("tipo"), QStringLiteral("elegir_tabla")},
            {QStringLiteral("params"), QJsonObject{{QStringLiteral("tabla"), tabla},
                                                   {QStringLiteral("columna"), columna},
                                                   {QStringLiteral("llave"), llave}}}};
}

inline QJsonObject cable(const QString &desde, const QString &hacia, const QString &entrada)
{
    return {{QStringLiteral("desde"), desde},
            {QStringLiteral("salida"), QStringLiteral("valor")},
            {QStringLiteral("hacia"), hacia},
            {QStringLiteral("entrada"), entrada}};
}

// A shift programme: each "estación trabajador orden" text an assignment
// block fed by three picked rows, all of them to the TV block "tv".
inline QJsonObject programa(const QStringList &asignaciones)
{
    using namespace Qt::StringLiterals;
    QJsonArray nodos{QJsonObject{{u"id"_s, u"tv"_s}, {u"tipo"_s, u"tv_shop_floor"_s}}};
    QJsonArray cables;
    for (qsizetype i = 0; i < asignaciones.size(); ++i) {
        const QStringList partes = asignaciones.at(i).split(u' ');
        const QString n = QString::number(i);
        nodos.append(elegir(u"e"_s + n, u"scada.estacion"_s, u"nombre"_s, partes.at(0)));
        nodos.append(elegir(u"t"_s + n, u"scada.trabajador"_s, u"nombre"_s, partes.at(1)));
        nodos.append(elegir(u"o"_s + n, u"scada.orden"_s, u"pieza"_s, partes.at(2)));
        nodos.append(QJsonObject{{u"id"_s, QString(u"a"_s + n)}, {u"tipo"_s, u"asignacion"_s}});
        cables.append(cable(u"e"_s + n, u"a"_s + n, u"estacion"_s));
        cables.append(cable(u"t"_s + n, u"a"_s + n, u"operador"_s));
        cables.append(cable(u"o"_s + n, u"a"_s + n, u"orden"_s));
        cables.append(cable(u"a"_s + n, u"tv"_s, u"asignaciones"_s));
    }
    QJsonObject grafo = grafoVacio();
    grafo.insert(u"nodos"_s, nodos);
    grafo.insert(u"cables"_s, cables);
    return grafo;
}

// The plan of the captain scenarios: operator 9 to station 12 and operator 7
// to station 3, both on order OP-1.
inline QJsonObject planDelTurno()
{
    return programa({QStringLiteral("S12 9 OP-1"), QStringLiteral("S3 7 OP-1")});
}
