#pragma once

#include "PlantaDePrueba.h"
#include "ProxyDetenible.h"
#include "guardasSql.h"
#include "logistica/ModeloSolicitudes.h"

#include <QTest>

#include <memory>

// A small plant with its clock pinned at 09:00 of the morning shift: two
// lines, three stations, two operators, and an office account of the
// administrators (a real login, not the superuser).
struct PlantaSolicitudes : PlantaDePrueba
{
    PlantaSolicitudes() : PlantaDePrueba(QStringLiteral("solicitudes")) {}

    bool preparar()
    {
        return sembrar(QStringLiteral(R"(
UPDATE scada.ajuste SET valor = 'America/Mexico_City' WHERE clave = 'zona_horaria';
INSERT INTO scada.ajuste VALUES ('hora_fija', '2025-03-07 09:00');
INSERT INTO scada.turno VALUES ('Matutino', '06:00', '14:00'), ('Vespertino', '14:00', '22:00'),
                               ('Nocturno', '22:00', '05:30');
INSERT INTO scada.estacion VALUES ('E1', 'Corte', 1, 'Corte'), ('E2', 'Doblez', 1, 'Doblez'),
                                  ('E3', 'Torno', 2, 'Torno');
INSERT INTO scada.trabajador (id, nombre, rol, turno) VALUES (3, 'Omar', 'operador', 'Matutino'),
    (4, 'Olga', 'operador', 'Matutino');
)"),
                       QStringLiteral("oficina"), {QStringLiteral("ulmavera_administrador")});
    }

    // Its first refresh already read.
    std::unique_ptr<ModeloSolicitudes> modelo(const QString &contrasena = {}, const ProxyDetenible *enlace = nullptr)
    {
        const QString clave = contrasena.isEmpty() ? base.claveRoles() : contrasena;
        auto m = std::make_unique<ModeloSolicitudes>(conexion(enlace), [clave] { return clave; });
        if (!leida(*m))
            qWarning("La primera lectura no volvió");
        return m;
    }

    // A refresh reads on a thread of its own: its answer comes in a later turn.
    static bool leida(const ModeloSolicitudes &m)
    {
        return QTest::qWaitFor([&m] { return !m.leyendo(); }, 3 * kEsperaSentenciaMs);
    }

    // A request as the office leaves it, id 1, order SOL-0001, 10 pieces of
    // line 1 asked in the morning shift.
    bool sembrarSolicitud(int cantidad = 10)
    {
        return base.ejecutar(
            QStringLiteral(
                "INSERT INTO scada.orden (orden, pieza, meta, linea, proceso, origen) VALUES ('SOL-0001', 'Tapa', %1, "
                "1, 'Solicitud', 'manual'); "
                "INSERT INTO scada.solicitud (id, orden, cantidad, linea, fecha, turno) OVERRIDING SYSTEM VALUE "
                "VALUES (1, 'SOL-0001', %1, 1, '2025-03-07', 'Matutino'); "
                "SELECT setval(pg_get_serial_sequence('scada.solicitud', 'id'), 1);")
                .arg(cantidad));
    }
};
