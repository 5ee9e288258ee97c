#pragma once

#include "BaseDePrueba.h"

#include <QString>

namespace banco {

// A plant that has been administered for a while, on a base of step 2 or
// later: `deptos` departments in all (the two of step 1 and the rest named
// "<nombre> <n> <suffix>"), `tablas` tables of ten columns named
// scada.<prefijoTabla><n>, and a few grants per table, some of them on
// columns; with `exportar`, the whole-table grants may export too. The
// departments' roles go with the test base.
inline bool sembrarPermisos(BaseDePrueba &base, const QString &nombre, const QString &prefijoTabla, int deptos,
                            int tablas, bool exportar = false)
{
    for (int d = 0; d < deptos - 2; ++d)
        base.apuntarRol(QStringLiteral("depto_%1_%2_%3").arg(nombre.toLower()).arg(d).arg(base.sufijo()));
    const QString permisoExportar =
        exportar
            ? QStringLiteral("INSERT INTO ulmavera.permiso_exportar VALUES (r.rol, format('scada.%1%s', i)::regclass);")
                  .arg(prefijoTabla)
            : QString();
    return base.ejecutar(QStringLiteral(R"(
        SELECT ulmavera.crear_departamento(format('%1 %s %s', d, '%2')) FROM generate_series(0, %3 - 3) d;
        SET ROLE scada_owner;
        DO $$
        BEGIN
            FOR i IN 0..%4 - 1 LOOP
                EXECUTE format('CREATE TABLE scada.%5%s (id int PRIMARY KEY, c1 int, c2 text, c3 text, c4 numeric, '
                               'c5 timestamptz, c6 bool, c7 text, c8 int, c9 text)', i);
            END LOOP;
        END
        $$;
        DO $$
        DECLARE
            r record;
        BEGIN
            FOR r IN SELECT d.rol, row_number() OVER (ORDER BY d.rol) AS n FROM ulmavera.departamento d LOOP
                FOR i IN 0..%4 - 1 LOOP
                    IF (i + r.n) % 3 = 0 THEN
                        EXECUTE format('GRANT SELECT, INSERT ON scada.%5%s TO %I', i, r.rol);
                        %6
                    ELSIF (i + r.n) % 3 = 1 THEN
                        EXECUTE format('GRANT SELECT (c1, c2), UPDATE (c3) ON scada.%5%s TO %I', i, r.rol);
                    END IF;
                END LOOP;
            END LOOP;
        END
        $$;
        RESET ROLE;
    )")
                             .arg(nombre, base.sufijo(), QString::number(deptos), QString::number(tablas), prefijoTabla,
                                  permisoExportar));
}

}  // namespace banco
