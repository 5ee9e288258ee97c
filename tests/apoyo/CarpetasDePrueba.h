#pragma once

#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "Sesion.h"
#include "guardasSql.h"

#include <QSignalSpy>
#include <QTest>

// The TV board's folders of a plant: shifts A and B with a plan in
// production each, a draft, and two free folders of which only "Pizarra" is
// published. The board lists "actual", "turno:A", "turno:B" and "otra:<id>";
// the id of "Pizarra", 0 when the rows could not be written.
inline qint64 sembrarCarpetas(BaseDePrueba &base)
{
    if (!base.ejecutar(QStringLiteral("INSERT INTO scada.turno VALUES ('A', '06:00', '14:00'), ('B', '14:00', '22:00')"))
        || !base.ejecutar(QStringLiteral(
            "INSERT INTO scada.planeacion (nombre, tipo, turno, en_produccion, publicada) VALUES "
            "('Plan B', 'turno', 'B', true, false), ('Plan A', 'turno', 'A', true, false), "
            "('Borrador', 'turno', NULL, false, false), ('Pizarra', 'otra', NULL, false, true), "
            "('Oculta', 'otra', NULL, false, false)")))
        return 0;
    const BaseEmpresa::Resultado r = BaseEmpresa::consultar(
        base.superusuario(), QStringLiteral("SELECT id FROM scada.planeacion WHERE nombre = 'Pizarra'"));
    return r.valor.toLongLong();
}

// The folders are read apart: their answer comes in a later turn.
inline void refrescarCarpetas(Sesion &sesion)
{
    QSignalSpy leidas(&sesion, &Sesion::carpetasLeidas);
    sesion.refrescarCarpetasTablero();
    QVERIFY(!leidas.isEmpty() || leidas.wait(3 * kEsperaSentenciaMs));
}
