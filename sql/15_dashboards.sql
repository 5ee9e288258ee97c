SET ROLE scada_owner;
-- Step 3 of the company base: the dashboards, each row holding the borrador
-- the editor saves and the publication the plant sees. Acting as scada_owner
-- from the first block, so an administrator applies it without a superuser.
-- Whole, in one transaction; one statement per block; every block can run
-- again. Nobody touches the table: people reach it through the ten functions
-- below, each of which decides inside whether the account may act, because
-- who edits and who views follows the icons of the departments and cannot be
-- bound to a fixed role.
-- @@
-- A row is either unpublished (no publication, version 0, no source) or
-- published (all three set), so the editor and the viewer always agree on it.
CREATE TABLE IF NOT EXISTS ulmavera.dashboard (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    nombre text NOT NULL UNIQUE CHECK (btrim(nombre) <> ''),
    borrador jsonb NOT NULL CHECK (jsonb_typeof(borrador) = 'object'),
    borrador_version int NOT NULL DEFAULT 1,
    borrador_fecha timestamptz,
    borrador_autor text,
    publicado jsonb CHECK (publicado IS NULL OR jsonb_typeof(publicado) = 'object'),
    publicado_version int NOT NULL DEFAULT 0,
    publicado_fecha timestamptz,
    publicado_autor text,
    publicado_de_borrador int,
    CONSTRAINT dashboard_publicado_entero CHECK (
        (publicado IS NULL) = (publicado_version = 0)
        AND (publicado_de_borrador IS NULL) = (publicado_version = 0))
);
-- @@
REVOKE ALL ON ulmavera.dashboard FROM PUBLIC;
-- @@
-- The rights look at the account that signed in, never at current_user, which
-- is scada_owner inside every function of this step. mis_iconos() is null for
-- an account without a department, hence the coalesce: false, never null. The
-- database owner's members (the person using a private local base) get both.
CREATE OR REPLACE FUNCTION ulmavera.puedo_editar_dashboards() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
    SELECT coalesce(
        pg_catalog.pg_has_role(session_user, pg_catalog.to_regrole('ulmavera_administrador'), 'MEMBER')
        OR 'logistica' = ANY (ulmavera.mis_iconos())
        OR pg_catalog.pg_has_role(session_user,
                                  (SELECT d.datdba FROM pg_catalog.pg_database d
                                    WHERE d.datname = pg_catalog.current_database()),
                                  'MEMBER'),
        false)
$funcion$;
-- @@
CREATE OR REPLACE FUNCTION ulmavera.puedo_ver_dashboards() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
    SELECT coalesce(
        pg_catalog.pg_has_role(session_user, pg_catalog.to_regrole('ulmavera_administrador'), 'MEMBER')
        OR 'tablero' = ANY (ulmavera.mis_iconos())
        OR pg_catalog.pg_has_role(session_user,
                                  (SELECT d.datdba FROM pg_catalog.pg_database d
                                    WHERE d.datname = pg_catalog.current_database()),
                                  'MEMBER'),
        false)
$funcion$;
-- @@
-- Every function tests its right before anything else, so that an account
-- without it learns nothing, not even which ids exist.
CREATE OR REPLACE FUNCTION ulmavera.dashboards_editables()
RETURNS TABLE (id bigint, nombre text, borrador_version int, publicado_version int, borrador_fecha timestamptz,
               publicado_fecha timestamptz, publicado_de_borrador int)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
BEGIN
    IF NOT ulmavera.puedo_editar_dashboards() THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'No tienes permiso para esto.';
    END IF;
    RETURN QUERY
        SELECT d.id, d.nombre, d.borrador_version, d.publicado_version, d.borrador_fecha, d.publicado_fecha,
               d.publicado_de_borrador
          FROM ulmavera.dashboard d
         ORDER BY d.nombre, d.id;
END
$funcion$;
-- @@
CREATE OR REPLACE FUNCTION ulmavera.dashboard_borrador(p_id bigint)
RETURNS TABLE (nombre text, documento jsonb, version int, publicado_version int, publicado_de_borrador int)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
BEGIN
    IF NOT ulmavera.puedo_editar_dashboards() THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'No tienes permiso para esto.';
    END IF;
    RETURN QUERY
        SELECT d.nombre, d.borrador, d.borrador_version, d.publicado_version, d.publicado_de_borrador
          FROM ulmavera.dashboard d
         WHERE d.id = p_id;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING ERRCODE = 'NE002', MESSAGE = 'Ese dashboard ya no existe.';
    END IF;
END
$funcion$;
-- @@
-- A null, blank or taken name fails on the table's own constraints, with the
-- server's own codes and texts.
CREATE OR REPLACE FUNCTION ulmavera.dashboard_crear(p_nombre text, p_documento jsonb) RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
DECLARE
    v_id bigint;
BEGIN
    IF NOT ulmavera.puedo_editar_dashboards() THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'No tienes permiso para esto.';
    END IF;
    IF p_documento IS NULL OR pg_catalog.jsonb_typeof(p_documento) <> 'object' THEN
        RAISE EXCEPTION USING ERRCODE = '22004', MESSAGE = 'Falta el documento que se guarda.';
    END IF;
    INSERT INTO ulmavera.dashboard AS d (nombre, borrador, borrador_fecha, borrador_autor)
    VALUES (p_nombre, p_documento, pg_catalog.now(), session_user)
    RETURNING d.id INTO v_id;
    RETURN v_id;
END
$funcion$;
-- @@
-- One compare-and-set on the borrador version: of two people saving the same
-- version at once, the second waits for the first, no longer finds its version
-- and is told someone else changed the dashboard.
CREATE OR REPLACE FUNCTION ulmavera.dashboard_guardar(p_id bigint, p_documento jsonb, p_version int) RETURNS int
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
DECLARE
    v_version int;
BEGIN
    IF NOT ulmavera.puedo_editar_dashboards() THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'No tienes permiso para esto.';
    END IF;
    IF p_documento IS NULL OR pg_catalog.jsonb_typeof(p_documento) <> 'object' THEN
        RAISE EXCEPTION USING ERRCODE = '22004', MESSAGE = 'Falta el documento que se guarda.';
    END IF;
    UPDATE ulmavera.dashboard d
       SET borrador = p_documento,
           borrador_version = d.borrador_version + 1,
           borrador_fecha = pg_catalog.now(),
           borrador_autor = session_user
     WHERE d.id = p_id AND d.borrador_version = p_version
    RETURNING d.borrador_version INTO v_version;
    IF NOT FOUND THEN
        IF EXISTS (SELECT 1 FROM ulmavera.dashboard d WHERE d.id = p_id) THEN
            RAISE EXCEPTION USING ERRCODE = 'NE001', MESSAGE = 'Alguien más cambió este dashboard.';
        END IF;
        RAISE EXCEPTION USING ERRCODE = 'NE002', MESSAGE = 'Ese dashboard ya no existe.';
    END IF;
    RETURN v_version;
END
$funcion$;
-- @@
-- The same compare-and-set, writing only the publication: the borrador and its
-- version stay, so the editor's version is still good after publishing. What
-- is published is the client's document; the server vouches only that the
-- borrador was still at that version, and records it.
CREATE OR REPLACE FUNCTION ulmavera.dashboard_publicar(p_id bigint, p_publicado jsonb, p_version int) RETURNS int
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
DECLARE
    v_version int;
BEGIN
    IF NOT ulmavera.puedo_editar_dashboards() THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'No tienes permiso para esto.';
    END IF;
    IF p_publicado IS NULL OR pg_catalog.jsonb_typeof(p_publicado) <> 'object' THEN
        RAISE EXCEPTION USING ERRCODE = '22004', MESSAGE = 'Falta el documento que se publica.';
    END IF;
    UPDATE ulmavera.dashboard d
       SET publicado = p_publicado,
           publicado_version = d.publicado_version + 1,
           publicado_fecha = pg_catalog.now(),
           publicado_autor = session_user,
           publicado_de_borrador = p_version
     WHERE d.id = p_id AND d.borrador_version = p_version
    RETURNING d.publicado_version INTO v_version;
    IF NOT FOUND THEN
        IF EXISTS (SELECT 1 FROM ulmavera.dashboard d WHERE d.id = p_id) THEN
            RAISE EXCEPTION USING ERRCODE = 'NE001', MESSAGE = 'Alguien más cambió este dashboard.';
        END IF;
        RAISE EXCEPTION USING ERRCODE = 'NE002', MESSAGE = 'Ese dashboard ya no existe.';
    END IF;
    RETURN v_version;
END
$funcion$;
-- @@
-- The borrador and the publication go together.
CREATE OR REPLACE FUNCTION ulmavera.dashboard_borrar(p_id bigint) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
BEGIN
    IF NOT ulmavera.puedo_editar_dashboards() THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'No tienes permiso para esto.';
    END IF;
    DELETE FROM ulmavera.dashboard d WHERE d.id = p_id;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING ERRCODE = 'NE002', MESSAGE = 'Ese dashboard ya no existe.';
    END IF;
END
$funcion$;
-- @@
CREATE OR REPLACE FUNCTION ulmavera.dashboards_publicados()
RETURNS TABLE (id bigint, nombre text, publicado_version int, publicado_fecha timestamptz)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
BEGIN
    IF NOT ulmavera.puedo_ver_dashboards() THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'No tienes permiso para esto.';
    END IF;
    RETURN QUERY
        SELECT d.id, d.nombre, d.publicado_version, d.publicado_fecha
          FROM ulmavera.dashboard d
         WHERE d.publicado IS NOT NULL
         ORDER BY d.nombre, d.id;
END
$funcion$;
-- @@
-- A dashboard never published does not exist for someone who only views.
CREATE OR REPLACE FUNCTION ulmavera.dashboard_publicado(p_id bigint)
RETURNS TABLE (nombre text, documento jsonb, version int)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
BEGIN
    IF NOT ulmavera.puedo_ver_dashboards() THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'No tienes permiso para esto.';
    END IF;
    RETURN QUERY
        SELECT d.nombre, d.publicado, d.publicado_version
          FROM ulmavera.dashboard d
         WHERE d.id = p_id AND d.publicado IS NOT NULL;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING ERRCODE = 'NE002', MESSAGE = 'Ese dashboard ya no existe.';
    END IF;
END
$funcion$;
-- @@
REVOKE EXECUTE ON FUNCTION ulmavera.puedo_editar_dashboards(), ulmavera.puedo_ver_dashboards(),
    ulmavera.dashboards_editables(), ulmavera.dashboard_borrador(bigint), ulmavera.dashboard_crear(text, jsonb),
    ulmavera.dashboard_guardar(bigint, jsonb, int), ulmavera.dashboard_publicar(bigint, jsonb, int),
    ulmavera.dashboard_borrar(bigint), ulmavera.dashboards_publicados(), ulmavera.dashboard_publicado(bigint)
    FROM PUBLIC;
-- @@
GRANT EXECUTE ON FUNCTION ulmavera.puedo_editar_dashboards(), ulmavera.puedo_ver_dashboards(),
    ulmavera.dashboards_editables(), ulmavera.dashboard_borrador(bigint), ulmavera.dashboard_crear(text, jsonb),
    ulmavera.dashboard_guardar(bigint, jsonb, int), ulmavera.dashboard_publicar(bigint, jsonb, int),
    ulmavera.dashboard_borrar(bigint), ulmavera.dashboards_publicados(), ulmavera.dashboard_publicado(bigint)
    TO PUBLIC;
-- @@
UPDATE ulmavera.version SET version = greatest(version, 3), aplicado = now() WHERE capa = 'base';
-- @@
RESET ROLE;
