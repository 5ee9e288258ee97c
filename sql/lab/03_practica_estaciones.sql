-- Each machine's history table gets its station in its comment, so that the
-- dashboards offer it as a station table. The names come from rows anyone
-- with the local base may edit: the catalogue resolves them and format quotes
-- them; a table that is not a practice history table is left alone.
DO $practica$
DECLARE
    m record;
    rel oid;
    comentario text;
BEGIN
    FOR m IN SELECT estacion_id, tabla FROM practica.maquina ORDER BY orden LOOP
        rel := to_regclass(format('%I.%I', 'practica', m.tabla));
        CONTINUE WHEN rel IS NULL;
        CONTINUE WHEN NOT EXISTS (SELECT FROM pg_class c WHERE c.oid = rel AND c.relkind IN ('r', 'p'));
        comentario := obj_description(rel, 'pg_class');
        IF comentario = 'ulmavera:practica;solo-agregar'
           OR starts_with(comentario, 'ulmavera:practica;solo-agregar;estacion=') THEN
            EXECUTE format('COMMENT ON TABLE %I.%I IS %L', 'practica', m.tabla,
                           'ulmavera:practica;solo-agregar;estacion=' || m.estacion_id);
        END IF;
    END LOOP;
END
$practica$
