#pragma once

#include "PlantaDePrueba.h"
#include "ProxyDetenible.h"
#include "guardasSql.h"
#include "tablero/ModeloOtra.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <memory>

// A published folder of free cards, "Resumen" (plan 7), on a plant whose
// clock is pinned at 09:00 of the morning shift, read as a captain's account
// (no superuser powers to hide a missing grant).
struct PlantaOtra : PlantaDePrueba
{
    // Two cards: a number and a text, each under its own title.
    static QString programa()
    {
        return QStringLiteral(R"({"nodos": [
  {"id": "n1", "tipo": "numero", "params": {"valor": 42}},
  {"id": "n2", "tipo": "mostrar_en_tablero", "params": {"titulo": "Piezas"}},
  {"id": "n3", "tipo": "elegir_tabla", "params": {"tabla": "scada.estacion", "columna": "nombre", "llave": "E1"}},
  {"id": "n4", "tipo": "mostrar_en_tablero", "params": {"titulo": "Estación"}}
], "cables": [
  {"desde": "n1", "salida": "valor", "hacia": "n2", "entrada": "valor"},
  {"desde": "n3", "salida": "valor", "hacia": "n4", "entrada": "valor"}
]})");
    }

    bool preparar(const QString &grafo = programa(), bool publicada = true)
    {
        const QString planta = QStringLiteral(R"(
UPDATE scada.ajuste SET valor = 'America/Mexico_City' WHERE clave = 'zona_horaria';
INSERT INTO scada.ajuste VALUES ('hora_fija', '2025-03-07 09:00');
INSERT INTO scada.turno VALUES ('Matutino', '06:00', '14:00'), ('Vespertino', '14:00', '22:00');
INSERT INTO scada.estacion VALUES ('E1', 'Corte', 1, 'Corte'), ('E2', 'Doblez', 1, 'Doblez');
)");
        if (!empresa.sembrarPlanta(planta, &error))
            return false;
        const auto r = BaseEmpresa::consultar(
            base.superusuario(),
            QStringLiteral("INSERT INTO scada.planeacion (id, nombre, tipo, publicada, grafo_aplicado) "
                           "VALUES (7, 'Resumen', 'otra', ?, ?::jsonb)"),
            {publicada, grafo.isNull() ? QVariant() : QVariant(grafo)});
        if (!r.ok) {
            error = r.mensaje;
            return false;
        }
        cuenta = empresa.crearCuenta(QStringLiteral("capitan"), {QStringLiteral("ulmavera_capitan")});
        return !cuenta.isEmpty();
    }

    // A long interval: the test refreshes by hand.
    std::unique_ptr<ModeloOtra> modelo(const QString &clave = {}, const ProxyDetenible *enlace = nullptr)
    {
        const QString usada = clave.isNull() ? base.claveRoles() : clave;
        auto m = std::make_unique<ModeloOtra>(conexion(enlace), [usada] { return usada; }, 7,
                                              QStringLiteral("Resumen"), 3600000);
        m->reloj = [] {
            return QDateTime(QDate(2025, 3, 7), QTime(9, 0), QTimeZone("America/Mexico_City"));
        };
        return m;
    }
};

// A refresh reads on a thread of its own: its answer comes in a later turn.
inline void refrescar(ModeloOtra &m)
{
    QSignalSpy leido(&m, &ModeloOtra::leido);
    m.actualizar();
    QVERIFY(leido.wait(3 * kEsperaSentenciaMs));
}

// What the folder's program shows.
inline QVariantList tarjetasEsperadas()
{
    return {QVariantMap{{QStringLiteral("titulo"), QStringLiteral("Piezas")}, {QStringLiteral("valor"), QStringLiteral("42")}},
            QVariantMap{{QStringLiteral("titulo"), QStringLiteral("Estación")},
                        {QStringLiteral("valor"), QStringLiteral("Corte")}}};
}
