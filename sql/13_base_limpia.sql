-- Step 1 of the company base: turns a new, empty database into a company base
-- of the Suite. Run by a database superuser, whole, in one transaction.
-- One statement per block; every block can run again without harm. Roles are
-- cluster-wide: a role left by another company base of the same server is used
-- as it is.
--
-- The blocks that create or change roles first lock the shared role catalogues:
-- two bases being prepared at once on one server would otherwise race on the
-- same roles ("tuple concurrently updated", duplicate role). The lock is
-- released with the transaction.

-- An old Ulmavera base is not migrated, and a server older than 16 cannot
-- hold one (role grants WITH INHERIT and SET, createrole_self_grant): stop
-- before anything is created.
DO $bloque$
BEGIN
    IF current_setting('server_version_num')::int < 160000 THEN
        RAISE EXCEPTION 'Este servidor es PostgreSQL %: Ulmavera necesita PostgreSQL 16 o más nuevo',
            current_setting('server_version_num')::int / 10000;
    END IF;
    IF to_regclass('scada.estacion') IS NOT NULL OR to_regclass('scada.lectura') IS NOT NULL THEN
        RAISE EXCEPTION 'Esta base tiene tablas de la 0.5 (scada.estacion o scada.lectura): es una base vieja y no se migra';
    END IF;
    IF to_regclass('ulmavera.version') IS NOT NULL THEN
        -- Dynamic, because the table is not there when this block is planned on a new base.
        IF EXISTS (SELECT 1 FROM pg_catalog.pg_attribute
                    WHERE attrelid = 'ulmavera.version'::regclass AND attname = 'capa' AND NOT attisdropped) THEN
            DECLARE
                vieja boolean;
            BEGIN
                EXECUTE 'SELECT EXISTS (SELECT 1 FROM ulmavera.version WHERE capa IN (''ulmavera'', ''collector''))'
                    INTO vieja;
                IF vieja THEN
                    RAISE EXCEPTION 'Esta base tiene la capa vieja de Ulmavera: es una base vieja y no se migra';
                END IF;
            END;
        END IF;
    END IF;
END
$bloque$;
-- @@
DO $bloque$
BEGIN
    LOCK TABLE pg_catalog.pg_authid, pg_catalog.pg_auth_members IN SHARE ROW EXCLUSIVE MODE;
    IF to_regrole('scada_owner') IS NULL THEN
        CREATE ROLE scada_owner NOLOGIN CREATEROLE;
    END IF;
END
$bloque$;
-- @@
-- Set again on every run: scada_owner creates the roles of departments, people
-- and collectors.
DO $bloque$
BEGIN
    LOCK TABLE pg_catalog.pg_authid, pg_catalog.pg_auth_members IN SHARE ROW EXCLUSIVE MODE;
    IF NOT (SELECT rolcreaterole FROM pg_catalog.pg_roles WHERE rolname = 'scada_owner') THEN
        ALTER ROLE scada_owner CREATEROLE;
    END IF;
END
$bloque$;
-- @@
DO $bloque$
BEGIN
    LOCK TABLE pg_catalog.pg_authid, pg_catalog.pg_auth_members IN SHARE ROW EXCLUSIVE MODE;
    IF to_regrole('scada_oficina') IS NULL THEN
        CREATE ROLE scada_oficina NOLOGIN;
    END IF;
END
$bloque$;
-- @@
DO $bloque$
BEGIN
    LOCK TABLE pg_catalog.pg_authid, pg_catalog.pg_auth_members IN SHARE ROW EXCLUSIVE MODE;
    IF to_regrole('ulmavera_administrador') IS NULL THEN
        CREATE ROLE ulmavera_administrador NOLOGIN;
    END IF;
END
$bloque$;
-- @@
-- Through scada_owner, which holds every department role, an administrator
-- counts as a member of every department.
DO $bloque$
BEGIN
    LOCK TABLE pg_catalog.pg_authid, pg_catalog.pg_auth_members IN SHARE ROW EXCLUSIVE MODE;
    GRANT scada_owner, scada_oficina TO ulmavera_administrador;
END
$bloque$;
-- @@
-- Created while acting as scada_owner, so that scada_owner holds ADMIN on it
-- and the Administration section can make people members.
DO $bloque$
BEGIN
    LOCK TABLE pg_catalog.pg_authid, pg_catalog.pg_auth_members IN SHARE ROW EXCLUSIVE MODE;
    IF to_regrole('ulmavera_mantenimiento') IS NULL THEN
        SET LOCAL ROLE scada_owner;
        CREATE ROLE ulmavera_mantenimiento NOLOGIN;
        RESET ROLE;
    END IF;
END
$bloque$;
-- @@
DO $bloque$
BEGIN
    EXECUTE format('REVOKE CONNECT, TEMPORARY ON DATABASE %I FROM PUBLIC', current_database());
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO scada_owner WITH GRANT OPTION', current_database());
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO ulmavera_administrador, ulmavera_mantenimiento',
                   current_database());
END
$bloque$;
-- @@
-- A row policy made by a department must fail loudly instead of quietly
-- filtering what an administrator reads.
DO $bloque$
BEGIN
    EXECUTE format('ALTER DATABASE %I SET row_security = off', current_database());
END
$bloque$;
-- @@
CREATE SCHEMA IF NOT EXISTS scada AUTHORIZATION scada_owner;
-- @@
CREATE SCHEMA IF NOT EXISTS pi AUTHORIZATION scada_owner;
-- @@
CREATE SCHEMA IF NOT EXISTS ulmavera AUTHORIZATION scada_owner;
-- @@
GRANT USAGE ON SCHEMA ulmavera TO PUBLIC;
-- @@
ALTER DEFAULT PRIVILEGES FOR ROLE scada_owner REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;
-- @@
SET ROLE scada_owner;
-- @@
CREATE TABLE IF NOT EXISTS ulmavera.version (
    capa text PRIMARY KEY,
    version int NOT NULL,
    aplicado timestamptz NOT NULL DEFAULT now()
);
-- @@
INSERT INTO ulmavera.version (capa, version) VALUES ('base', 1)
ON CONFLICT (capa) DO UPDATE SET version = GREATEST(ulmavera.version.version, 1);
-- @@
-- Read before the account's rights are known, by anyone who may connect.
GRANT SELECT ON ulmavera.version TO PUBLIC;
-- @@
CREATE TABLE IF NOT EXISTS ulmavera.departamento (
    nombre text PRIMARY KEY CHECK (char_length(nombre) BETWEEN 1 AND 40),
    rol text NOT NULL UNIQUE CHECK (rol ~ '^depto_[a-z0-9_]{1,40}$'),
    crea_tablas boolean NOT NULL DEFAULT false
);
-- @@
CREATE TABLE IF NOT EXISTS ulmavera.icono_rol (
    departamento text REFERENCES ulmavera.departamento (nombre) ON UPDATE CASCADE ON DELETE CASCADE,
    icono text CHECK (icono IN ('tablero', 'planta', 'turno', 'captura', 'logistica', 'laboratorio', 'estructura')),
    PRIMARY KEY (departamento, icono)
);
-- @@
-- Icons go only to a department inserted by this very run: running the script
-- again does not give back an icon an administrator removed.
WITH nuevos AS (
    INSERT INTO ulmavera.departamento (nombre, rol, crea_tablas)
    VALUES ('Producción', 'depto_produccion', false),
           ('Sistemas', 'depto_sistemas', true)
    ON CONFLICT DO NOTHING
    RETURNING nombre
)
INSERT INTO ulmavera.icono_rol (departamento, icono)
SELECT n.nombre, i.icono
  FROM nuevos n
  JOIN (VALUES ('Producción', 'tablero'),
               ('Sistemas', 'tablero'),
               ('Sistemas', 'logistica'),
               ('Sistemas', 'laboratorio'),
               ('Sistemas', 'estructura')) AS i (departamento, icono)
    ON i.departamento = n.nombre
ON CONFLICT DO NOTHING;
-- @@
CREATE TABLE IF NOT EXISTS ulmavera.cuenta_provisional (
    usuario text PRIMARY KEY,
    desde timestamptz NOT NULL DEFAULT now()
);
-- @@
CREATE TABLE IF NOT EXISTS scada.trabajador (
    id int PRIMARY KEY,
    nombre text NOT NULL,
    foto bytea,
    foto_tipo text,
    rol text NOT NULL DEFAULT 'operador'
        CONSTRAINT trabajador_rol_check CHECK (rol IN ('operador', 'capitan')),
    departamento text NOT NULL DEFAULT 'Producción'
        CONSTRAINT trabajador_departamento_fkey REFERENCES ulmavera.departamento (nombre) ON UPDATE CASCADE,
    usuario text
        CONSTRAINT trabajador_usuario_key UNIQUE
        CONSTRAINT trabajador_usuario_check CHECK (usuario ~ '^[a-z][a-z0-9_.]{0,62}$')
);
-- @@
COMMENT ON COLUMN scada.trabajador.departamento IS 'ulmavera:solo-ad';
-- @@
COMMENT ON COLUMN scada.trabajador.usuario IS 'ulmavera:solo-ad';
-- @@
CREATE TABLE IF NOT EXISTS ulmavera.estacion (
    id text PRIMARY KEY CHECK (id ~ '^[A-Z][A-Z0-9-]{0,39}$'),
    ultimo_latido timestamptz
);
-- @@
-- The login functions look only at session_user: a SET ROLE does not change
-- what the account that logged in may see.
CREATE OR REPLACE FUNCTION ulmavera.mis_iconos() RETURNS text[]
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = ulmavera, pg_catalog, pg_temp
AS $funcion$
    SELECT CASE WHEN count(d.nombre) = 0 THEN NULL
                ELSE coalesce(array_agg(DISTINCT i.icono ORDER BY i.icono) FILTER (WHERE i.icono IS NOT NULL),
                              '{}'::text[])
           END
      FROM ulmavera.departamento d
      LEFT JOIN ulmavera.icono_rol i ON i.departamento = d.nombre
     WHERE coalesce(pg_has_role(session_user, to_regrole(d.rol), 'MEMBER'), false)
$funcion$;
-- @@
CREATE OR REPLACE FUNCTION ulmavera.puedo_crear_tablas() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = ulmavera, pg_catalog, pg_temp
AS $funcion$
    SELECT EXISTS (SELECT 1 FROM ulmavera.departamento d
                    WHERE d.crea_tablas
                      AND coalesce(pg_has_role(session_user, to_regrole(d.rol), 'MEMBER'), false))
$funcion$;
-- @@
CREATE OR REPLACE FUNCTION ulmavera.debo_cambiar_contrasena() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = ulmavera, pg_catalog, pg_temp
AS $funcion$
    SELECT EXISTS (SELECT 1 FROM ulmavera.cuenta_provisional WHERE usuario = session_user)
$funcion$;
-- @@
CREATE OR REPLACE FUNCTION ulmavera.marcar_contrasena_cambiada() RETURNS void
LANGUAGE sql SECURITY DEFINER
SET search_path = ulmavera, pg_catalog, pg_temp
AS $funcion$
    DELETE FROM ulmavera.cuenta_provisional WHERE usuario = session_user
$funcion$;
-- @@
-- Runs with the caller's rights: an account changes its own password and no
-- other. Only a SCRAM verifier is accepted, and a failure raises the message
-- alone, so the statement carrying the verifier reaches neither the error's
-- context nor the server log. The pattern is the one of verificador_valido,
-- written out because that function is not the caller's to run.
CREATE OR REPLACE FUNCTION ulmavera.cambiar_mi_contrasena(p_verificador text) RETURNS void
LANGUAGE plpgsql
SET search_path = ulmavera, pg_catalog, pg_temp
AS $funcion$
BEGIN
    IF p_verificador IS NULL
       OR p_verificador !~ ('^SCRAM-SHA-256\$[1-9][0-9]{0,8}'
                            ':(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{4}|[A-Za-z0-9+/]{3}=|[A-Za-z0-9+/]{2}==)'
                            '\$[A-Za-z0-9+/]{43}=:[A-Za-z0-9+/]{43}=$') THEN
        RAISE EXCEPTION 'La contraseña debe llegar como verificador SCRAM, nunca en texto';
    END IF;
    BEGIN
        EXECUTE format('ALTER ROLE %I PASSWORD %L', session_user, p_verificador);
    EXCEPTION WHEN OTHERS THEN
        RAISE EXCEPTION 'No pude cambiar la contraseña: %', SQLERRM USING ERRCODE = SQLSTATE;
    END;
    PERFORM ulmavera.marcar_contrasena_cambiada();
END
$funcion$;
-- @@
GRANT EXECUTE ON FUNCTION ulmavera.mis_iconos(), ulmavera.puedo_crear_tablas(), ulmavera.debo_cambiar_contrasena(),
    ulmavera.marcar_contrasena_cambiada(), ulmavera.cambiar_mi_contrasena(text) TO PUBLIC;
-- @@
RESET ROLE;
-- @@
DO $bloque$
BEGIN
    LOCK TABLE pg_catalog.pg_authid, pg_catalog.pg_auth_members IN SHARE ROW EXCLUSIVE MODE;
    IF to_regrole('depto_produccion') IS NULL THEN
        SET LOCAL ROLE scada_owner;
        CREATE ROLE depto_produccion NOLOGIN;
        RESET ROLE;
    END IF;
    GRANT depto_produccion TO scada_owner WITH INHERIT TRUE, SET TRUE;
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO depto_produccion', current_database());
    GRANT USAGE ON SCHEMA scada, ulmavera TO depto_produccion;
END
$bloque$;
-- @@
DO $bloque$
BEGIN
    LOCK TABLE pg_catalog.pg_authid, pg_catalog.pg_auth_members IN SHARE ROW EXCLUSIVE MODE;
    IF to_regrole('depto_sistemas') IS NULL THEN
        SET LOCAL ROLE scada_owner;
        CREATE ROLE depto_sistemas NOLOGIN;
        RESET ROLE;
    END IF;
    GRANT depto_sistemas TO scada_owner WITH INHERIT TRUE, SET TRUE;
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO depto_sistemas', current_database());
    GRANT USAGE ON SCHEMA scada, ulmavera TO depto_sistemas;
END
$bloque$;
-- @@
SET ROLE scada_owner;
-- @@
-- The names in schema scada that belong to the Suite; a later step that
-- creates something in scada adds its names here.
CREATE OR REPLACE FUNCTION ulmavera.nombres_de_ulmavera() RETURNS text[]
LANGUAGE sql IMMUTABLE
SET search_path = ulmavera, pg_temp
AS $funcion$
    SELECT ARRAY['trabajador', 'trabajador_pkey', 'trabajador_usuario_key']::text[]
$funcion$;
-- @@
-- A text the server would not read as a SCRAM-SHA-256 verifier is refused:
-- the server would store it hashed as a plain password, and the password
-- shown to the person would never let anyone in. A pattern and not a decode,
-- so that any text gives true or false: iterations above 0 and of at most nine
-- digits (a longer count overflows the server's integer: it is then not read
-- at all, or read cut and spent for minutes checking the role's password), the
-- salt in whole Base64 groups, the stored and server keys of 32 bytes each.
CREATE OR REPLACE FUNCTION ulmavera.verificador_valido(p_verificador text) RETURNS boolean
LANGUAGE sql IMMUTABLE
SET search_path = ulmavera, scada, pg_temp
AS $funcion$
    SELECT p_verificador IS NOT NULL
       AND p_verificador ~ ('^SCRAM-SHA-256\$[1-9][0-9]{0,8}'
                            ':(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{4}|[A-Za-z0-9+/]{3}=|[A-Za-z0-9+/]{2}==)'
                            '\$[A-Za-z0-9+/]{43}=:[A-Za-z0-9+/]{43}=$')
$funcion$;
-- @@
-- The directory row may have been edited by someone else: before an account
-- named there is touched, it must be a person's login, and not one that is
-- managed from a terminal (administrators) or belongs to a collector.
CREATE OR REPLACE FUNCTION ulmavera.revisar_cuenta_de_persona(p_usuario text, p_si_terminal text) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = ulmavera, scada, pg_temp
AS $funcion$
DECLARE
    v_rol oid;
BEGIN
    IF p_usuario ~ '^[a-z][a-z0-9_.]{0,62}$' AND p_usuario !~ '^(pg_|pi_|depto_|scada_|ulmavera_)' THEN
        SELECT r.oid INTO v_rol
          FROM pg_catalog.pg_roles r
         WHERE r.rolname = p_usuario
           AND r.rolcanlogin
           AND NOT (r.rolsuper OR r.rolcreaterole OR r.rolbypassrls OR r.rolreplication);
    END IF;
    IF v_rol IS NULL THEN
        RAISE EXCEPTION 'Esa cuenta no es de una persona' USING ERRCODE = '42501';
    END IF;
    IF pg_catalog.pg_has_role(v_rol, 'ulmavera_administrador', 'MEMBER')
       OR pg_catalog.pg_has_role(v_rol, 'scada_owner', 'MEMBER') THEN
        RAISE EXCEPTION '%', p_si_terminal USING ERRCODE = '42501';
    END IF;
    IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles g
                WHERE g.rolname ~ '^pi_' AND pg_catalog.pg_has_role(v_rol, g.oid, 'MEMBER')) THEN
        RAISE EXCEPTION 'Esa cuenta no es de una persona' USING ERRCODE = '42501';
    END IF;
END
$funcion$;
-- @@
CREATE OR REPLACE FUNCTION ulmavera.asegurar_rol_departamento(p_rol text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, scada, pg_temp
SET createrole_self_grant = 'set, inherit'
AS $funcion$
DECLARE
    r pg_catalog.pg_roles%ROWTYPE;
BEGIN
    IF p_rol IS NULL OR p_rol !~ '^depto_[a-z0-9_]{1,40}$' THEN
        RAISE EXCEPTION 'Rol de departamento inválido: %', p_rol;
    END IF;
    SELECT * INTO r FROM pg_catalog.pg_roles WHERE rolname = p_rol;
    IF NOT FOUND THEN
        -- Made by scada_owner, which thereby holds ADMIN and, through the
        -- setting of this function, SET and INHERIT on it.
        EXECUTE format('CREATE ROLE %I NOLOGIN', p_rol);
    ELSE
        IF r.rolcanlogin OR r.rolsuper OR r.rolcreaterole OR r.rolcreatedb OR r.rolreplication OR r.rolbypassrls THEN
            RAISE EXCEPTION 'El rol % ya existe y no es un departamento', p_rol;
        END IF;
        IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_auth_members m
                        WHERE m.roleid = r.oid AND m.member = 'scada_owner'::regrole AND m.admin_option) THEN
            RAISE EXCEPTION 'El rol % no lo creó Ulmavera: arréglalo desde la terminal', p_rol;
        END IF;
    END IF;
    IF NOT pg_catalog.pg_has_role('scada_owner', p_rol, 'USAGE') THEN
        EXECUTE format('GRANT %I TO scada_owner WITH INHERIT TRUE, SET TRUE', p_rol);
    END IF;
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), p_rol);
    EXECUTE format('GRANT USAGE ON SCHEMA scada, ulmavera TO %I', p_rol);
END
$funcion$;
-- @@
-- The role of a new department comes from its name; an existing department
-- keeps its role, which is repaired.
CREATE OR REPLACE FUNCTION ulmavera.crear_departamento(p_nombre text) RETURNS text
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, scada, pg_temp
AS $funcion$
DECLARE
    v_nombre text := btrim(p_nombre);
    v_rol text;
    v_otro text;
BEGIN
    IF v_nombre IS NULL OR char_length(v_nombre) NOT BETWEEN 1 AND 40 THEN
        RAISE EXCEPTION 'El nombre del departamento debe tener de 1 a 40 letras';
    END IF;
    SELECT d.rol INTO v_rol FROM ulmavera.departamento d WHERE d.nombre = v_nombre;
    IF NOT FOUND THEN
        v_rol := left(btrim(regexp_replace(lower(translate(v_nombre,
                                                           'ÁÉÍÓÚÜÑáéíóúüñÀÈÌÒÙàèìòùÂÊÎÔÛâêîôûÄËÏÖäëïö',
                                                           'AEIOUUNaeiouunAEIOUaeiouAEIOUaeiouAEIOaeio')),
                                           '[^a-z0-9]+', '_', 'g'),
                             '_'),
                       40);
        IF v_rol = '' THEN
            v_rol := left(md5(v_nombre), 8);
        END IF;
        v_rol := 'depto_' || v_rol;
        SELECT d.nombre INTO v_otro FROM ulmavera.departamento d WHERE d.rol = v_rol;
        IF FOUND THEN
            RAISE EXCEPTION 'Ya hay un departamento con un nombre parecido: %', v_otro;
        END IF;
        INSERT INTO ulmavera.departamento (nombre, rol, crea_tablas) VALUES (v_nombre, v_rol, false);
    END IF;
    PERFORM ulmavera.asegurar_rol_departamento(v_rol);
    RETURN v_rol;
END
$funcion$;
-- @@
-- Only the visible name changes; people and icons follow it through their
-- foreign keys, and the role stays.
CREATE OR REPLACE FUNCTION ulmavera.renombrar_departamento(p_nombre text, p_nuevo text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, scada, pg_temp
AS $funcion$
DECLARE
    v_nuevo text := btrim(p_nuevo);
BEGIN
    IF v_nuevo IS NULL OR char_length(v_nuevo) NOT BETWEEN 1 AND 40 THEN
        RAISE EXCEPTION 'El nombre del departamento debe tener de 1 a 40 letras';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM ulmavera.departamento d WHERE d.nombre = p_nombre) THEN
        RAISE EXCEPTION 'No existe el departamento %', p_nombre;
    END IF;
    IF v_nuevo <> p_nombre AND EXISTS (SELECT 1 FROM ulmavera.departamento d WHERE d.nombre = v_nuevo) THEN
        RAISE EXCEPTION 'Ya hay un departamento %', v_nuevo;
    END IF;
    UPDATE ulmavera.departamento SET nombre = v_nuevo WHERE nombre = p_nombre;
END
$funcion$;
-- @@
-- Every account function locks the person's directory row first, so two
-- administrators acting on one person take turns. A failed CREATE or ALTER
-- ROLE is raised again with its message and code only: the statement holds
-- the verifier and must reach neither the error's context nor the log.
CREATE OR REPLACE FUNCTION ulmavera.dar_cuenta(p_trabajador int, p_usuario text, p_verificador text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, scada, pg_temp
AS $funcion$
DECLARE
    v_actual text;
    v_grupo text;
BEGIN
    IF NOT ulmavera.verificador_valido(p_verificador) THEN
        RAISE EXCEPTION 'La contraseña debe llegar como verificador SCRAM, nunca en texto';
    END IF;
    IF p_usuario IS NULL OR p_usuario !~ '^[a-z][a-z0-9_.]{0,62}$' THEN
        RAISE EXCEPTION 'Usuario inválido: usa minúsculas, números, _ y .';
    END IF;
    -- A "pi_" account would pass for a collector station, and so on.
    IF p_usuario ~ '^(pg_|pi_|depto_|scada_|ulmavera_)' THEN
        RAISE EXCEPTION 'El usuario % está reservado: elige otro', p_usuario;
    END IF;
    SELECT t.usuario, d.rol INTO v_actual, v_grupo
      FROM scada.trabajador t
      JOIN ulmavera.departamento d ON d.nombre = t.departamento
     WHERE t.id = p_trabajador
       FOR UPDATE OF t;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No existe la persona %', p_trabajador;
    END IF;
    IF v_actual IS NOT NULL THEN
        RAISE EXCEPTION 'Esa persona ya tiene cuenta: %', v_actual;
    END IF;
    IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles r WHERE r.rolname = p_usuario) THEN
        RAISE EXCEPTION 'Ya existe una cuenta %', p_usuario;
    END IF;
    PERFORM ulmavera.asegurar_rol_departamento(v_grupo);
    BEGIN
        EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE %I', p_usuario, p_verificador, v_grupo);
    EXCEPTION WHEN OTHERS THEN
        RAISE EXCEPTION 'No pude crear la cuenta %: %', p_usuario, SQLERRM USING ERRCODE = SQLSTATE;
    END;
    UPDATE scada.trabajador SET usuario = p_usuario WHERE id = p_trabajador;
    INSERT INTO ulmavera.cuenta_provisional (usuario) VALUES (p_usuario)
    ON CONFLICT (usuario) DO UPDATE SET desde = now();
END
$funcion$;
-- @@
CREATE OR REPLACE FUNCTION ulmavera.nueva_provisional(p_trabajador int, p_verificador text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, scada, pg_temp
AS $funcion$
DECLARE
    v_usuario text;
    v_terminal constant text := 'Esta cuenta se creó por terminal: cámbiale la contraseña desde la terminal';
BEGIN
    IF NOT ulmavera.verificador_valido(p_verificador) THEN
        RAISE EXCEPTION 'La contraseña debe llegar como verificador SCRAM, nunca en texto';
    END IF;
    SELECT t.usuario INTO v_usuario FROM scada.trabajador t WHERE t.id = p_trabajador FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No existe la persona %', p_trabajador;
    END IF;
    IF v_usuario IS NULL OR NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles r WHERE r.rolname = v_usuario) THEN
        RAISE EXCEPTION 'Esa persona no tiene cuenta';
    END IF;
    PERFORM ulmavera.revisar_cuenta_de_persona(v_usuario, v_terminal);
    BEGIN
        EXECUTE format('ALTER ROLE %I PASSWORD %L', v_usuario, p_verificador);
    EXCEPTION
        WHEN insufficient_privilege THEN
            RAISE EXCEPTION '%', v_terminal USING ERRCODE = '42501';
        WHEN OTHERS THEN
            RAISE EXCEPTION 'No pude cambiar la contraseña de %: %', v_usuario, SQLERRM USING ERRCODE = SQLSTATE;
    END;
    -- The person is asked again for a password of their own at the next login.
    INSERT INTO ulmavera.cuenta_provisional (usuario) VALUES (v_usuario)
    ON CONFLICT (usuario) DO UPDATE SET desde = now();
END
$funcion$;
-- @@
-- The person stays in the directory without an account.
CREATE OR REPLACE FUNCTION ulmavera.quitar_cuenta(p_trabajador int) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, scada, pg_temp
AS $funcion$
DECLARE
    v_usuario text;
    v_terminal constant text := 'Esta cuenta se creó por terminal: quítala desde la terminal';
BEGIN
    SELECT t.usuario INTO v_usuario FROM scada.trabajador t WHERE t.id = p_trabajador FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No existe la persona %', p_trabajador;
    END IF;
    IF v_usuario IS NULL THEN
        RAISE EXCEPTION 'Esa persona no tiene cuenta';
    END IF;
    IF v_usuario = session_user THEN
        RAISE EXCEPTION 'No puedes quitar tu propia cuenta';
    END IF;
    -- A role already dropped from a terminal leaves only the directory to clean.
    IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles r WHERE r.rolname = v_usuario) THEN
        PERFORM ulmavera.revisar_cuenta_de_persona(v_usuario, v_terminal);
        BEGIN
            EXECUTE format('DROP ROLE %I', v_usuario);
        EXCEPTION
            WHEN insufficient_privilege THEN
                RAISE EXCEPTION '%', v_terminal USING ERRCODE = '42501';
            WHEN dependent_objects_still_exist THEN
                RAISE EXCEPTION 'La cuenta % tiene cosas a su nombre: quítala desde la terminal', v_usuario
                    USING ERRCODE = '2BP01';
        END;
    END IF;
    UPDATE scada.trabajador SET usuario = NULL WHERE id = p_trabajador;
    DELETE FROM ulmavera.cuenta_provisional WHERE usuario = v_usuario;
END
$funcion$;
-- @@
-- Only direct memberships of the person's own role count: an administrator is
-- a member of every department through scada_owner.
CREATE OR REPLACE FUNCTION ulmavera.cambiar_departamento(p_trabajador int, p_departamento text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, scada, pg_temp
AS $funcion$
DECLARE
    v_grupo text;
    v_usuario text;
    v_viejo text;
    v_terminal constant text := 'Esta cuenta se creó por terminal: cámbiala desde la terminal';
BEGIN
    SELECT d.rol INTO v_grupo FROM ulmavera.departamento d WHERE d.nombre = p_departamento;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No existe el departamento %', p_departamento;
    END IF;
    SELECT t.usuario INTO v_usuario FROM scada.trabajador t WHERE t.id = p_trabajador FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No existe la persona %', p_trabajador;
    END IF;
    UPDATE scada.trabajador SET departamento = p_departamento WHERE id = p_trabajador;
    IF v_usuario IS NULL OR NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles r WHERE r.rolname = v_usuario) THEN
        RETURN;
    END IF;
    PERFORM ulmavera.revisar_cuenta_de_persona(v_usuario, v_terminal);
    PERFORM ulmavera.asegurar_rol_departamento(v_grupo);
    BEGIN
        FOR v_viejo IN
            SELECT DISTINCT d.rol
              FROM ulmavera.departamento d
              JOIN pg_catalog.pg_roles g ON g.rolname = d.rol
              JOIN pg_catalog.pg_auth_members m ON m.roleid = g.oid
              JOIN pg_catalog.pg_roles p ON p.oid = m.member
             WHERE p.rolname = v_usuario AND d.rol <> v_grupo
        LOOP
            EXECUTE format('REVOKE %I FROM %I', v_viejo, v_usuario);
        END LOOP;
        EXECUTE format('GRANT %I TO %I', v_grupo, v_usuario);
    EXCEPTION WHEN insufficient_privilege THEN
        RAISE EXCEPTION '%', v_terminal USING ERRCODE = '42501';
    END;
    -- A membership granted by another role survives the revoke, which only
    -- warns; the whole call is undone then, department included.
    IF EXISTS (SELECT 1
                 FROM ulmavera.departamento d
                 JOIN pg_catalog.pg_roles g ON g.rolname = d.rol
                 JOIN pg_catalog.pg_auth_members m ON m.roleid = g.oid
                 JOIN pg_catalog.pg_roles p ON p.oid = m.member
                WHERE p.rolname = v_usuario AND d.rol <> v_grupo) THEN
        RAISE EXCEPTION '%', v_terminal USING ERRCODE = '42501';
    END IF;
END
$funcion$;
-- @@
CREATE OR REPLACE FUNCTION ulmavera.fijar_mantenimiento(p_trabajador int, p_si boolean) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, scada, pg_temp
AS $funcion$
DECLARE
    v_usuario text;
BEGIN
    IF p_si IS NULL THEN
        RAISE EXCEPTION 'Falta decir sí o no';
    END IF;
    SELECT t.usuario INTO v_usuario FROM scada.trabajador t WHERE t.id = p_trabajador FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No existe la persona %', p_trabajador;
    END IF;
    IF v_usuario IS NULL OR NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles r WHERE r.rolname = v_usuario) THEN
        RAISE EXCEPTION 'Esa persona no tiene cuenta: dale una en Personas antes';
    END IF;
    PERFORM ulmavera.revisar_cuenta_de_persona(v_usuario,
                                               'Esta cuenta se creó por terminal: cámbiala desde la terminal');
    BEGIN
        IF p_si THEN
            EXECUTE format('GRANT ulmavera_mantenimiento TO %I', v_usuario);
        ELSE
            EXECUTE format('REVOKE ulmavera_mantenimiento FROM %I', v_usuario);
        END IF;
    EXCEPTION WHEN insufficient_privilege THEN
        RAISE EXCEPTION 'Ulmavera no administra el rol ulmavera_mantenimiento: arréglalo desde la terminal'
            USING ERRCODE = '42501';
    END;
    -- A membership granted by another role survives the revoke, which only warns.
    IF NOT p_si AND EXISTS (SELECT 1 FROM pg_catalog.pg_auth_members m
                             WHERE m.roleid = 'ulmavera_mantenimiento'::regrole
                               AND m.member = (SELECT r.oid FROM pg_catalog.pg_roles r WHERE r.rolname = v_usuario)) THEN
        RAISE EXCEPTION 'Esta cuenta se hizo de mantenimiento por terminal: quítaselo desde la terminal'
            USING ERRCODE = '42501';
    END IF;
END
$funcion$;
-- @@
-- Plain PostgreSQL privileges of a department's role, on a whole table or on
-- one column. A GRANT by a role without the grant option only warns and grants
-- nothing, so the owners are checked first and the case gets a clear text.
CREATE OR REPLACE FUNCTION ulmavera.fijar_permiso(p_rol text, p_tabla text, p_permiso text, p_dar boolean,
                                                  p_columna text DEFAULT NULL) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, scada, pg_temp
AS $funcion$
DECLARE
    v_permiso text := upper(btrim(p_permiso));
    v_tabla regclass;
    v_esquema name;
    v_nombre name;
    v_dueno oid;
    v_dueno_esquema oid;
    v_tipo "char";
    v_destino text;
    v_secuencia text;
BEGIN
    IF p_dar IS NULL THEN
        RAISE EXCEPTION 'Falta decir si el permiso se da o se quita';
    END IF;
    IF v_permiso IS NULL OR v_permiso NOT IN ('SELECT', 'INSERT', 'UPDATE', 'DELETE') THEN
        RAISE EXCEPTION 'Permiso inválido: % (Ver, Agregar, Cambiar o Borrar)', p_permiso;
    END IF;
    IF EXISTS (SELECT 1 FROM ulmavera.departamento d WHERE d.rol = p_rol) THEN
        PERFORM ulmavera.asegurar_rol_departamento(p_rol);
    ELSIF p_rol ~ '^pi_' THEN
        RAISE EXCEPTION 'Los permisos de una Pi los pone Ulmavera al crearla (Agregar en su tabla); Ad no los cambia';
    ELSE
        RAISE EXCEPTION 'Los permisos se dan a un departamento, no a %', p_rol;
    END IF;
    IF p_columna IS NOT NULL AND v_permiso = 'DELETE' THEN
        RAISE EXCEPTION 'Por columna solo se da Ver, Agregar o Cambiar';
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
    SELECT n.nspname, c.relname, c.relowner, n.nspowner, c.relkind
      INTO v_esquema, v_nombre, v_dueno, v_dueno_esquema, v_tipo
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
    v_destino := format('%I.%I', v_esquema, v_nombre);

    IF p_columna IS NOT NULL THEN
        IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_attribute a
                        WHERE a.attrelid = v_tabla AND a.attname = p_columna
                          AND a.attnum > 0 AND NOT a.attisdropped) THEN
            RAISE EXCEPTION 'La tabla % no tiene la columna %', p_tabla, p_columna;
        END IF;
        IF p_dar THEN
            EXECUTE format('GRANT %s (%I) ON %s TO %I', v_permiso, p_columna, v_destino, p_rol);
        ELSE
            EXECUTE format('REVOKE %s (%I) ON %s FROM %I', v_permiso, p_columna, v_destino, p_rol);
        END IF;
    ELSIF p_dar THEN
        EXECUTE format('GRANT %s ON %s TO %I', v_permiso, v_destino, p_rol);
    ELSE
        EXECUTE format('REVOKE %s ON %s FROM %I', v_permiso, v_destino, p_rol);
    END IF;
    IF p_dar THEN
        EXECUTE format('GRANT USAGE ON SCHEMA %I TO %I', v_esquema, p_rol);
    END IF;

    -- Adding rows to a table with a serial key needs its sequence. Taking one
    -- column's INSERT away leaves it: other columns may still be given.
    IF v_permiso = 'INSERT' AND (p_dar OR p_columna IS NULL) THEN
        FOR v_secuencia IN
            SELECT format('%I.%I', sn.nspname, s.relname)
              FROM pg_catalog.pg_depend d
              JOIN pg_catalog.pg_class s ON s.oid = d.objid
              JOIN pg_catalog.pg_namespace sn ON sn.oid = s.relnamespace
             WHERE d.classid = 'pg_catalog.pg_class'::regclass
               AND d.refclassid = 'pg_catalog.pg_class'::regclass
               AND d.refobjid = v_tabla
               AND d.deptype = 'a'
               AND s.relkind = 'S'
        LOOP
            IF p_dar THEN
                EXECUTE format('GRANT USAGE ON SEQUENCE %s TO %I', v_secuencia, p_rol);
            ELSE
                EXECUTE format('REVOKE USAGE ON SEQUENCE %s FROM %I', v_secuencia, p_rol);
            END IF;
        END LOOP;
    END IF;
END
$funcion$;
-- @@
CREATE OR REPLACE FUNCTION ulmavera.fijar_iconos(p_departamento text, p_iconos text[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, scada, pg_temp
AS $funcion$
DECLARE
    v_icono text;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM ulmavera.departamento d WHERE d.nombre = p_departamento) THEN
        RAISE EXCEPTION 'No existe el departamento %', p_departamento;
    END IF;
    IF p_iconos IS NULL THEN
        RAISE EXCEPTION 'Falta la lista de íconos';
    END IF;
    FOREACH v_icono IN ARRAY p_iconos LOOP
        IF v_icono IS NULL
           OR v_icono NOT IN ('tablero', 'planta', 'turno', 'captura', 'logistica', 'laboratorio', 'estructura') THEN
            RAISE EXCEPTION 'Ícono inválido: %', v_icono;
        END IF;
    END LOOP;
    DELETE FROM ulmavera.icono_rol WHERE departamento = p_departamento;
    INSERT INTO ulmavera.icono_rol (departamento, icono)
    SELECT DISTINCT p_departamento, i FROM unnest(p_iconos) AS i;
END
$funcion$;
-- @@
CREATE OR REPLACE FUNCTION ulmavera.fijar_crea_tablas(p_departamento text, p_si boolean) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, scada, pg_temp
AS $funcion$
BEGIN
    IF p_si IS NULL THEN
        RAISE EXCEPTION 'Falta decir sí o no';
    END IF;
    UPDATE ulmavera.departamento SET crea_tablas = p_si WHERE nombre = p_departamento;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No existe el departamento %', p_departamento;
    END IF;
END
$funcion$;
-- @@
-- Executable by everybody; the function checks the caller itself. The new
-- table belongs to the caller's department, so its members change it with
-- their own accounts and other departments see it only when granted.
CREATE OR REPLACE FUNCTION ulmavera.crear_tabla_departamento(p_nombre text, p_pk text, p_tipo_pk text) RETURNS text
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, scada, pg_temp
AS $funcion$
DECLARE
    v_rol text;
    v_tipo text;
    v_tabla oid;
    v_dar_create boolean;
    r record;
BEGIN
    SELECT d.rol INTO v_rol
      FROM scada.trabajador t
      JOIN ulmavera.departamento d ON d.nombre = t.departamento
     WHERE t.usuario = session_user
       AND d.crea_tablas
       AND coalesce(pg_catalog.pg_has_role(session_user, to_regrole(d.rol), 'MEMBER'), false);
    IF v_rol IS NULL THEN
        RAISE EXCEPTION 'Tu departamento no puede crear tablas' USING ERRCODE = '42501';
    END IF;
    IF p_nombre IS NULL OR p_pk IS NULL
       OR p_nombre !~ '^[a-z_][a-z0-9_]{0,62}$' OR p_pk !~ '^[a-z_][a-z0-9_]{0,62}$' THEN
        RAISE EXCEPTION 'Usa minúsculas, números y _';
    END IF;
    IF p_nombre = ANY (ulmavera.nombres_de_ulmavera())
       OR p_nombre || '_pkey' = ANY (ulmavera.nombres_de_ulmavera())
       OR p_nombre || '_' || p_pk || '_seq' = ANY (ulmavera.nombres_de_ulmavera()) THEN
        RAISE EXCEPTION 'Ese nombre es de Ulmavera: elige otro';
    END IF;
    v_tipo := CASE p_tipo_pk
                  WHEN 'entero' THEN 'integer'
                  WHEN 'serial' THEN 'integer GENERATED ALWAYS AS IDENTITY'
                  WHEN 'texto' THEN 'text'
              END;
    IF v_tipo IS NULL THEN
        RAISE EXCEPTION 'Elige el tipo de la llave: entero, serial o texto';
    END IF;
    IF to_regclass(format('scada.%I', p_nombre)) IS NOT NULL THEN
        RAISE EXCEPTION 'Ya hay una tabla %', p_nombre;
    END IF;

    PERFORM ulmavera.asegurar_rol_departamento(v_rol);

    EXECUTE format('CREATE TABLE scada.%I (%I %s PRIMARY KEY)', p_nombre, p_pk, v_tipo);
    v_tabla := format('scada.%I', p_nombre)::regclass;

    -- Default privileges of scada_owner must not reach a department's table:
    -- only its owner keeps rights on it and on its identity sequence.
    FOR r IN
        SELECT DISTINCT n.nspname, c.relname, c.relkind, a.grantee
          FROM pg_catalog.pg_class c
          JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
         CROSS JOIN LATERAL pg_catalog.aclexplode(c.relacl) a
         WHERE (c.oid = v_tabla
                OR c.oid IN (SELECT dp.objid FROM pg_catalog.pg_depend dp
                              WHERE dp.classid = 'pg_catalog.pg_class'::regclass
                                AND dp.refclassid = 'pg_catalog.pg_class'::regclass
                                AND dp.refobjid = v_tabla
                                AND dp.deptype IN ('a', 'i')))
           AND c.relkind IN ('r', 'p', 'S')
           AND a.grantee <> c.relowner
    LOOP
        EXECUTE format('REVOKE ALL ON %s %I.%I FROM %s',
                       CASE WHEN r.relkind = 'S' THEN 'SEQUENCE' ELSE 'TABLE' END,
                       r.nspname, r.relname,
                       CASE WHEN r.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(pg_catalog.pg_get_userbyid(r.grantee)) END);
    END LOOP;

    -- The new owner needs CREATE on the schema for the change of owner only.
    v_dar_create := NOT pg_catalog.has_schema_privilege(v_rol, 'scada', 'CREATE');
    IF v_dar_create THEN
        EXECUTE format('GRANT CREATE ON SCHEMA scada TO %I', v_rol);
    END IF;
    EXECUTE format('ALTER TABLE scada.%I OWNER TO %I', p_nombre, v_rol);
    IF v_dar_create THEN
        EXECUTE format('REVOKE CREATE ON SCHEMA scada FROM %I', v_rol);
    END IF;

    RETURN format('%I.%I', 'scada', p_nombre);
END
$funcion$;
-- @@
-- Guards the account and the department of a person: only the Administration
-- section (acting as scada_owner) and administrators change them. Runs with
-- the rights of whoever writes, so current_user is that account.
CREATE OR REPLACE FUNCTION ulmavera.vigilar_usuario() RETURNS trigger
LANGUAGE plpgsql
SET search_path = ulmavera, pg_catalog, pg_temp
AS $funcion$
BEGIN
    IF current_user = 'scada_owner'
       OR coalesce(pg_has_role(current_user, to_regrole('ulmavera_administrador'), 'MEMBER'), false)
       OR coalesce(pg_has_role(session_user, to_regrole('ulmavera_administrador'), 'MEMBER'), false) THEN
        RETURN NEW;
    END IF;
    IF TG_OP = 'INSERT' THEN
        IF NEW.usuario IS NOT NULL THEN
            RAISE EXCEPTION 'El usuario de una persona solo se cambia en Ad' USING ERRCODE = '42501';
        END IF;
        IF NEW.departamento IS DISTINCT FROM 'Producción' THEN
            RAISE EXCEPTION 'El departamento de una persona solo se cambia en Ad' USING ERRCODE = '42501';
        END IF;
    ELSE
        IF NEW.usuario IS DISTINCT FROM OLD.usuario THEN
            RAISE EXCEPTION 'El usuario de una persona solo se cambia en Ad' USING ERRCODE = '42501';
        END IF;
        IF NEW.departamento IS DISTINCT FROM OLD.departamento THEN
            RAISE EXCEPTION 'El departamento de una persona solo se cambia en Ad' USING ERRCODE = '42501';
        END IF;
    END IF;
    RETURN NEW;
END
$funcion$;
-- @@
CREATE OR REPLACE TRIGGER vigilar_usuario
    BEFORE INSERT OR UPDATE OF usuario, departamento ON scada.trabajador
    FOR EACH ROW EXECUTE FUNCTION ulmavera.vigilar_usuario();
-- @@
-- A station id as it is stored. Only the spaces at both ends go, and only a to
-- z are folded: under a UTF-8 locale upper() would turn the dotless i and the
-- long s into I and S, and a name the Suite refused would pass here.
CREATE OR REPLACE FUNCTION ulmavera.normalizar_estacion(p_estacion text) RETURNS text
LANGUAGE plpgsql IMMUTABLE SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
DECLARE
    v_id constant text := upper(btrim(p_estacion) COLLATE "C");
BEGIN
    IF v_id IS NULL OR v_id = '' THEN
        RAISE EXCEPTION 'Falta el nombre de la estación';
    END IF;
    IF v_id COLLATE "C" !~ '^[A-Z][A-Z0-9-]{0,39}$' THEN
        RAISE EXCEPTION 'El nombre de estación % no sirve: usa solo letras A-Z, números y guion, empieza con letra y hasta 40 (sin espacios, acentos ni ñ)',
            quote_literal(v_id);
    END IF;
    RETURN v_id;
END
$funcion$;
-- @@
-- "_" is not allowed in an id, so two stations never share a table.
CREATE OR REPLACE FUNCTION ulmavera.tabla_de_estacion(p_estacion text) RETURNS text
LANGUAGE sql IMMUTABLE SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
    SELECT lower(replace(ulmavera.normalizar_estacion(p_estacion), '-', '_') COLLATE "C")
$funcion$;
-- @@
-- The only place where a collector's role is made or given a key. An existing
-- role is taken only when it looks like one made here (scada_owner created it
-- and so administers it, it has no attributes and belongs to nothing): a
-- person's or another program's login of the same name is never taken over.
-- A failed role statement is raised again with its message and code only: it
-- holds the verifier, which must reach neither the error's context nor the log.
CREATE OR REPLACE FUNCTION ulmavera.poner_clave_rol_pi(p_rol text, p_contrasena text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, pg_temp
SET password_encryption = 'scram-sha-256'
AS $funcion$
DECLARE
    r pg_catalog.pg_roles%ROWTYPE;
    v_existe boolean;
BEGIN
    IF p_rol IS NULL OR p_rol COLLATE "C" !~ '^pi_[a-z][a-z0-9_]{0,39}$' THEN
        RAISE EXCEPTION 'Rol de Pi inválido';
    END IF;
    IF NOT ulmavera.verificador_valido(p_contrasena) THEN
        RAISE EXCEPTION 'La clave de la Pi debe llegar como verificador SCRAM, nunca en texto';
    END IF;
    SELECT * INTO r FROM pg_catalog.pg_roles WHERE rolname = p_rol;
    v_existe := FOUND;
    IF v_existe AND (r.rolsuper OR r.rolcreaterole OR r.rolcreatedb OR r.rolreplication OR r.rolbypassrls
                     OR EXISTS (SELECT 1 FROM pg_catalog.pg_auth_members m WHERE m.member = r.oid)
                     OR NOT EXISTS (SELECT 1 FROM pg_catalog.pg_auth_members m
                                     WHERE m.roleid = r.oid AND m.member = 'scada_owner'::regrole
                                       AND m.admin_option)) THEN
        RAISE EXCEPTION 'El rol % ya existe y no es de una Pi de Ulmavera: arréglalo desde la terminal', p_rol
            USING ERRCODE = '42501';
    END IF;
    BEGIN
        IF v_existe THEN
            EXECUTE format('ALTER ROLE %I LOGIN PASSWORD %L', p_rol, p_contrasena);
        ELSE
            EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L', p_rol, p_contrasena);
        END IF;
    EXCEPTION WHEN OTHERS THEN
        RAISE EXCEPTION 'No se pudo poner la clave del rol %: %', p_rol, SQLERRM USING ERRCODE = SQLSTATE;
    END;
END
$funcion$;
-- @@
-- Called by the collector as its own role. The station comes from the tag of
-- the caller's table, so a Pi can only ever mark its own.
CREATE OR REPLACE FUNCTION ulmavera.latido_pi() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
DECLARE
    v_rol constant text := session_user;
    v_prefijo constant text := 'ulmavera:collector:estacion=';
    v_tabla regclass;
    v_marca text;
    v_id text;
BEGIN
    IF v_rol COLLATE "C" !~ '^pi_[a-z][a-z0-9_]*$' THEN
        RAISE EXCEPTION 'Solo el usuario de una Pi puede dar el latido';
    END IF;
    v_tabla := to_regclass(format('pi.%I', substr(v_rol, 4)));
    IF v_tabla IS NOT NULL THEN
        v_marca := obj_description(v_tabla, 'pg_class');
    END IF;
    IF v_marca IS NULL OR left(v_marca, length(v_prefijo)) <> v_prefijo THEN
        RAISE EXCEPTION 'No hay estación del Collector para %', v_rol;
    END IF;
    v_id := substr(v_marca, length(v_prefijo) + 1);
    UPDATE ulmavera.estacion SET ultimo_latido = now() WHERE id = v_id;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No hay fila de la estación % en ulmavera.estacion', v_id;
    END IF;
END
$funcion$;
-- @@
-- Creates the Pi of a station or restores it: for a station that exists, its
-- rows and columns stay and only the key and the grants are set again. One
-- statement, so any refusal undoes all of it.
CREATE OR REPLACE FUNCTION ulmavera.crear_pi(p_estacion text, p_contrasena text) RETURNS text
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, pi, pg_temp
AS $funcion$
DECLARE
    v_id constant text := ulmavera.normalizar_estacion(p_estacion);
    v_tabla constant text := ulmavera.tabla_de_estacion(v_id);
    v_rol constant text := 'pi_' || v_tabla;
    v_marca constant text := 'ulmavera:collector:estacion=' || v_id;
    v_existente regclass;
    v_comentario text;
BEGIN
    IF NOT ulmavera.verificador_valido(p_contrasena) THEN
        RAISE EXCEPTION 'La clave de la Pi debe llegar como verificador SCRAM, nunca en texto';
    END IF;
    v_existente := to_regclass(format('pi.%I', v_tabla));
    IF v_existente IS NOT NULL THEN
        v_comentario := obj_description(v_existente, 'pg_class');
        IF v_comentario IS DISTINCT FROM v_marca THEN
            RAISE EXCEPTION 'La tabla pi.% ya existe y no es de la estación % (%)',
                v_tabla, v_id, coalesce(v_comentario, 'sin marca');
        END IF;
    END IF;
    INSERT INTO ulmavera.estacion (id) VALUES (v_id) ON CONFLICT (id) DO NOTHING;
    EXECUTE format('CREATE TABLE IF NOT EXISTS pi.%I ('
                   'id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, '
                   'estacion_id text NOT NULL DEFAULT %L CHECK (estacion_id = %L) '
                   'REFERENCES ulmavera.estacion (id), '
                   'n bigint NOT NULL UNIQUE, '
                   'ts timestamptz NOT NULL, '
                   'tipo text NOT NULL CHECK (tipo IN (''base'', ''cambio'', ''sin_respuesta'', ''reconexion'')))',
                   v_tabla, v_id, v_id);
    EXECUTE format('CREATE INDEX IF NOT EXISTS %I ON pi.%I (ts)', v_tabla || '_ts_idx', v_tabla);
    EXECUTE format('COMMENT ON TABLE pi.%I IS %L', v_tabla, v_marca);
    PERFORM ulmavera.poner_clave_rol_pi(v_rol, p_contrasena);
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), v_rol);
    EXECUTE format('GRANT USAGE ON SCHEMA pi TO %I', v_rol);
    EXECUTE format('GRANT INSERT ON pi.%I TO %I', v_tabla, v_rol);
    EXECUTE format('GRANT EXECUTE ON FUNCTION ulmavera.latido_pi() TO %I', v_rol);
    RETURN v_id;
END
$funcion$;
-- @@
-- Grants are not touched: crear_pi gave them and nothing takes them away.
CREATE OR REPLACE FUNCTION ulmavera.cambiar_clave_pi(p_estacion text, p_contrasena text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, pi, pg_temp
AS $funcion$
DECLARE
    v_id constant text := ulmavera.normalizar_estacion(p_estacion);
    v_rol constant text := 'pi_' || ulmavera.tabla_de_estacion(v_id);
BEGIN
    IF NOT EXISTS (SELECT 1 FROM ulmavera.estacion e WHERE e.id = v_id)
       OR NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles r WHERE r.rolname = v_rol) THEN
        RAISE EXCEPTION 'No existe la Pi de la estación %', v_id;
    END IF;
    PERFORM ulmavera.poner_clave_rol_pi(v_rol, p_contrasena);
END
$funcion$;
-- @@
-- Columns are only ever added, nullable and without default, so the rows the
-- Pi already wrote stay valid. The Pi's table-wide INSERT covers them at once.
CREATE OR REPLACE FUNCTION ulmavera.agregar_variable_pi(p_estacion text, p_columna text, p_tipo text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, pi, pg_temp
AS $funcion$
DECLARE
    v_id constant text := ulmavera.normalizar_estacion(p_estacion);
    v_tabla constant text := ulmavera.tabla_de_estacion(v_id);
    v_tipo text;
    v_relacion regclass;
    v_actual text;
BEGIN
    v_tipo := CASE p_tipo
                  WHEN 'entero' THEN 'bigint'
                  WHEN 'decimal' THEN 'double precision'
                  WHEN 'booleano' THEN 'boolean'
              END;
    IF v_tipo IS NULL THEN
        RAISE EXCEPTION 'Tipo inválido: % (usa entero, decimal o booleano)', p_tipo;
    END IF;
    IF p_columna IS NULL OR p_columna COLLATE "C" !~ '^[a-z][a-z0-9_]{0,40}$' THEN
        RAISE EXCEPTION 'Nombre de columna inválido: % (solo minúsculas, números y _; empieza con letra)',
            quote_literal(p_columna);
    END IF;
    IF p_columna IN ('id', 'estacion_id', 'n', 'ts', 'tipo') THEN
        RAISE EXCEPTION 'El nombre % está reservado', p_columna;
    END IF;
    v_relacion := to_regclass(format('pi.%I', v_tabla));
    IF v_relacion IS NULL
       OR obj_description(v_relacion, 'pg_class') IS DISTINCT FROM 'ulmavera:collector:estacion=' || v_id THEN
        RAISE EXCEPTION 'La estación % no tiene tabla del Collector en pi', v_id;
    END IF;
    SELECT format_type(a.atttypid, a.atttypmod) INTO v_actual
      FROM pg_catalog.pg_attribute a
     WHERE a.attrelid = v_relacion AND a.attname = p_columna AND a.attnum > 0 AND NOT a.attisdropped;
    IF FOUND AND v_actual <> v_tipo THEN
        RAISE EXCEPTION 'La columna % ya existe con otro tipo (%)', p_columna, v_actual;
    END IF;
    EXECUTE format('ALTER TABLE pi.%I ADD COLUMN IF NOT EXISTS %I %s', v_tabla, p_columna, v_tipo);
END
$funcion$;
-- @@
-- Execution rights: none for PUBLIC; a collector's role receives latido_pi
-- from crear_pi, and poner_clave_rol_pi is run only by its owner's functions.
REVOKE ALL ON FUNCTION ulmavera.nombres_de_ulmavera(), ulmavera.verificador_valido(text),
    ulmavera.revisar_cuenta_de_persona(text, text), ulmavera.asegurar_rol_departamento(text),
    ulmavera.crear_departamento(text), ulmavera.renombrar_departamento(text, text),
    ulmavera.dar_cuenta(int, text, text), ulmavera.nueva_provisional(int, text), ulmavera.quitar_cuenta(int),
    ulmavera.cambiar_departamento(int, text), ulmavera.fijar_mantenimiento(int, boolean),
    ulmavera.fijar_permiso(text, text, text, boolean, text), ulmavera.fijar_iconos(text, text[]),
    ulmavera.fijar_crea_tablas(text, boolean), ulmavera.crear_tabla_departamento(text, text, text),
    ulmavera.vigilar_usuario(), ulmavera.normalizar_estacion(text), ulmavera.tabla_de_estacion(text),
    ulmavera.poner_clave_rol_pi(text, text), ulmavera.latido_pi(), ulmavera.crear_pi(text, text),
    ulmavera.cambiar_clave_pi(text, text), ulmavera.agregar_variable_pi(text, text, text) FROM PUBLIC;
-- @@
GRANT EXECUTE ON FUNCTION ulmavera.crear_departamento(text), ulmavera.renombrar_departamento(text, text),
    ulmavera.dar_cuenta(int, text, text), ulmavera.nueva_provisional(int, text), ulmavera.quitar_cuenta(int),
    ulmavera.cambiar_departamento(int, text), ulmavera.fijar_mantenimiento(int, boolean),
    ulmavera.fijar_permiso(text, text, text, boolean, text), ulmavera.fijar_iconos(text, text[]),
    ulmavera.fijar_crea_tablas(text, boolean), ulmavera.normalizar_estacion(text),
    ulmavera.tabla_de_estacion(text), ulmavera.crear_pi(text, text), ulmavera.cambiar_clave_pi(text, text),
    ulmavera.agregar_variable_pi(text, text, text) TO ulmavera_administrador;
-- @@
GRANT EXECUTE ON FUNCTION ulmavera.crear_tabla_departamento(text, text, text) TO PUBLIC;
-- @@
RESET ROLE;
