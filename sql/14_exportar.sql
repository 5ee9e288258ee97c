SET ROLE scada_owner;
-- Step 2 of the company base: the export permission of the departments, which
-- PostgreSQL has no privilege for. Acting as scada_owner from the first block,
-- so an administrator applies it without a superuser. Whole, in one
-- transaction; one statement per block; every block can run again.
--
-- It restrains only what the Suite offers (the export button and copying a
-- range from a sheet): an account that may read a table can still read it with
-- another client, so Ver stays the real lock.
-- @@
-- A row holds the table's oid, so it follows a rename; a dropped table leaves
-- an orphan row that nobody sees and the next fijar_exportar deletes.
CREATE TABLE IF NOT EXISTS ulmavera.permiso_exportar (
    rol text NOT NULL REFERENCES ulmavera.departamento (rol) ON UPDATE CASCADE ON DELETE CASCADE,
    tabla oid NOT NULL,
    PRIMARY KEY (rol, tabla)
);
-- @@
REVOKE ALL ON ulmavera.permiso_exportar FROM PUBLIC;
-- @@
CREATE OR REPLACE FUNCTION ulmavera.fijar_exportar(p_rol text, p_tabla text, p_dar boolean) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, scada, pg_temp
AS $funcion$
DECLARE
    v_tabla regclass;
    v_esquema name;
    v_dueno oid;
    v_dueno_esquema oid;
    v_tipo "char";
BEGIN
    IF p_dar IS NULL THEN
        RAISE EXCEPTION 'Falta decir si el permiso se da o se quita';
    END IF;
    IF p_rol IS NULL OR NOT EXISTS (SELECT 1 FROM ulmavera.departamento d WHERE d.rol = p_rol) THEN
        RAISE EXCEPTION 'Los permisos se dan a un departamento, no a %', p_rol;
    END IF;
    -- A text that is not even a relation name is a table that does not exist.
    BEGIN
        v_tabla := to_regclass(p_tabla);
    EXCEPTION WHEN OTHERS THEN
        v_tabla := NULL;
    END;
    IF v_tabla IS NULL THEN
        RAISE EXCEPTION 'No existe la tabla %', p_tabla;
    END IF;
    SELECT n.nspname, c.relowner, n.nspowner, c.relkind
      INTO v_esquema, v_dueno, v_dueno_esquema, v_tipo
      FROM pg_catalog.pg_class c
      JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
     WHERE c.oid = v_tabla;
    IF v_esquema IN ('pg_catalog', 'information_schema', 'ulmavera') OR v_esquema LIKE 'pg\_%' THEN
        RAISE EXCEPTION 'La tabla % no se maneja desde Ad', p_tabla;
    END IF;
    IF v_tipo NOT IN ('r', 'p', 'v', 'm', 'f') THEN
        RAISE EXCEPTION '% no es una tabla', p_tabla;
    END IF;
    IF NOT pg_catalog.pg_has_role('scada_owner', v_dueno, 'USAGE')
       OR NOT pg_catalog.pg_has_role('scada_owner', v_dueno_esquema, 'USAGE') THEN
        RAISE EXCEPTION 'La tabla % no es de Ulmavera', p_tabla;
    END IF;

    -- An oid used again by a new table must not inherit an old permission.
    DELETE FROM ulmavera.permiso_exportar p
     WHERE NOT EXISTS (SELECT 1 FROM pg_catalog.pg_class c WHERE c.oid = p.tabla);

    IF p_dar THEN
        -- Only a SELECT on the whole table counts, the department's own, one
        -- it inherits or PUBLIC's; one granted earlier in the caller's
        -- transaction counts too.
        IF NOT pg_catalog.has_table_privilege(p_rol, v_tabla, 'SELECT') THEN
            RAISE EXCEPTION 'Primero hay que dar Ver (V) en esa tabla';
        END IF;
        INSERT INTO ulmavera.permiso_exportar (rol, tabla) VALUES (p_rol, v_tabla)
        ON CONFLICT DO NOTHING;
    ELSE
        DELETE FROM ulmavera.permiso_exportar p WHERE p.rol = p_rol AND p.tabla = v_tabla;
    END IF;
END
$funcion$;
-- @@
-- Asked by every person's sheet. It looks at the account that signed in, never
-- at current_user: administrators act as scada_owner in places, and so does
-- this function. Taking Ver away switches the answer off at once.
CREATE OR REPLACE FUNCTION ulmavera.puedo_exportar(p_tabla regclass) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
    SELECT p_tabla IS NOT NULL
       AND EXISTS (SELECT 1 FROM pg_catalog.pg_class c WHERE c.oid = p_tabla)
       AND coalesce(pg_catalog.has_table_privilege(session_user, p_tabla, 'SELECT'), false)
       AND (coalesce(pg_catalog.pg_has_role(session_user, to_regrole('ulmavera_administrador'), 'MEMBER'), false)
            OR EXISTS (SELECT 1 FROM ulmavera.permiso_exportar p
                        WHERE p.tabla = p_tabla
                          AND coalesce(pg_catalog.pg_has_role(session_user, to_regrole(p.rol), 'MEMBER'), false)))
$funcion$;
-- @@
-- The pairs of the Departments grid, the table written as the grid keys it
-- (schema and name, unquoted); rows of dropped tables are left out.
CREATE OR REPLACE FUNCTION ulmavera.permisos_exportar() RETURNS TABLE (rol text, tabla text)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
    SELECT p.rol, n.nspname::text || '.' || c.relname::text
      FROM ulmavera.permiso_exportar p
      JOIN pg_catalog.pg_class c ON c.oid = p.tabla
      JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
     ORDER BY 1, 2
$funcion$;
-- @@
REVOKE ALL ON FUNCTION ulmavera.fijar_exportar(text, text, boolean), ulmavera.puedo_exportar(regclass),
    ulmavera.permisos_exportar() FROM PUBLIC;
-- @@
GRANT EXECUTE ON FUNCTION ulmavera.fijar_exportar(text, text, boolean), ulmavera.permisos_exportar()
    TO ulmavera_administrador;
-- @@
GRANT EXECUTE ON FUNCTION ulmavera.puedo_exportar(regclass) TO PUBLIC;
-- @@
UPDATE ulmavera.version SET version = greatest(version, 2), aplicado = now() WHERE capa = 'base';
-- @@
RESET ROLE;
