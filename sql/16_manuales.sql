SET ROLE scada_owner;
-- Step 4 of the company base (and of the local base, which takes the same
-- steps): the icons a department may be given become a catalogue table, and
-- the PDF manuals of the machines are kept inside the base, read and written
-- in parts through the functions below. Acting as scada_owner from the first
-- block, so an administrator applies it without a superuser. Whole, in one
-- transaction; one statement per block; every block can run again. A later
-- change is a new step, never an edit of this one.
-- @@
-- The administration icon is not here: it belongs to the administrator, never
-- to a department.
CREATE TABLE IF NOT EXISTS ulmavera.icono (
    id text PRIMARY KEY CHECK (id ~ '^[a-z][a-z0-9_]{0,39}$')
);
-- @@
REVOKE ALL ON ulmavera.icono FROM PUBLIC;
-- @@
-- Before the foreign key: the rows of step 1 already use these seven.
INSERT INTO ulmavera.icono (id)
VALUES ('tablero'), ('planta'), ('turno'), ('captura'), ('logistica'), ('laboratorio'), ('estructura')
ON CONFLICT DO NOTHING;
-- @@
-- The fixed list of step 1 goes. It is found by the column it checks, not by
-- a name that another server version or a hand-made base may have given it;
-- the name read from the catalogue is quoted all the same.
DO $bloque$
DECLARE
    v_nombre name;
BEGIN
    FOR v_nombre IN
        SELECT k.conname
          FROM pg_catalog.pg_constraint k
          JOIN pg_catalog.pg_attribute a
            ON a.attrelid = k.conrelid AND a.attname = 'icono' AND NOT a.attisdropped
         WHERE k.conrelid = 'ulmavera.icono_rol'::regclass
           AND k.contype = 'c'
           AND a.attnum = ANY (k.conkey)
    LOOP
        EXECUTE pg_catalog.format('ALTER TABLE ulmavera.icono_rol DROP CONSTRAINT %I', v_nombre);
    END LOOP;
END
$bloque$;
-- @@
-- An icon in use cannot leave the catalogue; renaming one follows into the rows.
DO $bloque$
BEGIN
    IF NOT EXISTS (SELECT 1
                     FROM pg_catalog.pg_constraint k
                    WHERE k.conrelid = 'ulmavera.icono_rol'::regclass
                      AND k.contype = 'f'
                      AND k.confrelid = 'ulmavera.icono'::regclass) THEN
        ALTER TABLE ulmavera.icono_rol
            ADD CONSTRAINT icono_rol_icono_fkey FOREIGN KEY (icono) REFERENCES ulmavera.icono (id) ON UPDATE CASCADE;
    END IF;
END
$bloque$;
-- @@
-- Whoever sees the board sees the manuals, but only on the run that brings the
-- icon: on a later run the insert adds nothing and nobody gets it, so a
-- department the administrator took it from does not get it back.
WITH nuevo AS (
    INSERT INTO ulmavera.icono (id) VALUES ('manuales')
    ON CONFLICT DO NOTHING
    RETURNING id
)
INSERT INTO ulmavera.icono_rol (departamento, icono)
SELECT r.departamento, n.id
  FROM nuevo n
  JOIN ulmavera.icono_rol r ON r.icono = 'tablero'
ON CONFLICT DO NOTHING;
-- @@
-- The same as step 1's, tested against the catalogue, so that a new icon needs
-- only a row there.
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
        IF v_icono IS NULL OR NOT EXISTS (SELECT 1 FROM ulmavera.icono i WHERE i.id = v_icono) THEN
            RAISE EXCEPTION 'Ícono inválido: %', v_icono;
        END IF;
    END LOOP;
    DELETE FROM ulmavera.icono_rol WHERE departamento = p_departamento;
    INSERT INTO ulmavera.icono_rol (departamento, icono)
    SELECT DISTINCT p_departamento, i FROM unnest(p_iconos) AS i;
END
$funcion$;
-- @@
CREATE TABLE IF NOT EXISTS ulmavera.manual (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    titulo text NOT NULL CHECK (btrim(titulo) <> ''),
    maquina text NOT NULL DEFAULT '',
    nombre_archivo text NOT NULL,
    tamano bigint NOT NULL,
    sha256 text NOT NULL CHECK (sha256 ~ '^[0-9a-f]{64}$'),
    contenido bytea NOT NULL,
    subido_por text NOT NULL,
    fecha timestamptz NOT NULL DEFAULT now(),
    UNIQUE (maquina, titulo),
    CHECK (tamano = octet_length(contenido))
);
-- @@
-- Out of line and uncompressed: a PDF is compressed already, and a substring
-- then reads only the stored slices it touches.
ALTER TABLE ulmavera.manual ALTER COLUMN contenido SET STORAGE EXTERNAL;
-- @@
REVOKE ALL ON ulmavera.manual FROM PUBLIC;
-- @@
-- The sizes are functions, so that a later step changes them by redefining one.
CREATE OR REPLACE FUNCTION ulmavera.manual_limite_bytes() RETURNS bigint
LANGUAGE sql STABLE
SET search_path = ulmavera, pg_temp
AS $funcion$
    SELECT 52428800::bigint
$funcion$;
-- @@
-- The rights look at the account that signed in, never at current_user, which
-- is scada_owner inside these functions; who may see depends on icons the
-- administrator changes at any time, so each function asks here. mis_iconos()
-- is null for an account of no department: false, never null. The members of
-- the database's owner (the person of a private local base) see and upload.
CREATE OR REPLACE FUNCTION ulmavera.puedo_ver_manuales() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
    SELECT coalesce(
        pg_catalog.pg_has_role(session_user, pg_catalog.to_regrole('ulmavera_administrador'), 'MEMBER')
        OR 'manuales' = ANY (ulmavera.mis_iconos())
        OR pg_catalog.pg_has_role(session_user,
                                  (SELECT d.datdba FROM pg_catalog.pg_database d
                                    WHERE d.datname = pg_catalog.current_database()),
                                  'MEMBER'),
        false)
$funcion$;
-- @@
-- No icon gives the right to upload or delete.
CREATE OR REPLACE FUNCTION ulmavera.puedo_subir_manuales() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
    SELECT coalesce(
        pg_catalog.pg_has_role(session_user, pg_catalog.to_regrole('ulmavera_administrador'), 'MEMBER')
        OR pg_catalog.pg_has_role(session_user,
                                  (SELECT d.datdba FROM pg_catalog.pg_database d
                                    WHERE d.datname = pg_catalog.current_database()),
                                  'MEMBER'),
        false)
$funcion$;
-- @@
-- The list never carries the content.
CREATE OR REPLACE FUNCTION ulmavera.manuales()
RETURNS TABLE (id bigint, titulo text, maquina text, nombre_archivo text, tamano bigint, sha256 text,
               fecha timestamptz, subido_por text)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
BEGIN
    IF NOT ulmavera.puedo_ver_manuales() THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'No tienes permiso para esto.';
    END IF;
    RETURN QUERY
        SELECT m.id, m.titulo, m.maquina, m.nombre_archivo, m.tamano, m.sha256, m.fecha, m.subido_por
          FROM ulmavera.manual m
         ORDER BY m.maquina, m.titulo, m.id;
END
$funcion$;
-- @@
-- A whole manual in one statement would hold up to 50 MiB in one answer and
-- could not be cancelled: it is read only in parts.
DROP FUNCTION IF EXISTS ulmavera.manual_contenido(bigint);
-- @@
-- One piece, to prepare data; the program uploads in parts. The size test
-- costs nothing and comes before reading the bytes.
CREATE OR REPLACE FUNCTION ulmavera.manual_subir(p_titulo text, p_maquina text, p_nombre_archivo text,
                                                 p_contenido bytea) RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
DECLARE
    v_id bigint;
BEGIN
    IF NOT ulmavera.puedo_subir_manuales() THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'No tienes permiso para esto.';
    END IF;
    IF p_contenido IS NOT NULL AND pg_catalog.octet_length(p_contenido) > ulmavera.manual_limite_bytes() THEN
        RAISE EXCEPTION USING ERRCODE = 'NE003', MESSAGE = 'El archivo pesa más de lo permitido.';
    END IF;
    IF p_contenido IS NULL
       OR pg_catalog.substr(p_contenido, 1, 5) <> pg_catalog.decode('255044462d', 'hex') THEN
        RAISE EXCEPTION USING ERRCODE = 'NE002', MESSAGE = 'El archivo no es un PDF.';
    END IF;
    -- A null or blank title, or one taken on the machine, fails on the
    -- table's own constraints with the server's own codes.
    INSERT INTO ulmavera.manual AS m (titulo, maquina, nombre_archivo, tamano, sha256, contenido, subido_por)
    VALUES (pg_catalog.btrim(p_titulo), coalesce(pg_catalog.btrim(p_maquina), ''),
            coalesce(pg_catalog.btrim(p_nombre_archivo), ''), pg_catalog.octet_length(p_contenido),
            pg_catalog.encode(pg_catalog.sha256(p_contenido), 'hex'), p_contenido, session_user)
    RETURNING m.id INTO v_id;
    RETURN v_id;
END
$funcion$;
-- @@
CREATE OR REPLACE FUNCTION ulmavera.manual_borrar(p_id bigint) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
BEGIN
    IF NOT ulmavera.puedo_subir_manuales() THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'No tienes permiso para esto.';
    END IF;
    DELETE FROM ulmavera.manual m WHERE m.id = p_id;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING ERRCODE = 'P0002', MESSAGE = 'Ese manual ya no existe.';
    END IF;
END
$funcion$;
-- @@
CREATE OR REPLACE FUNCTION ulmavera.manual_parte_bytes() RETURNS integer
LANGUAGE sql STABLE
SET search_path = ulmavera, pg_temp
AS $funcion$
    SELECT 1048576
$funcion$;
-- @@
-- A request out of range reads as nothing rather than failing, so that the
-- reader simply stops; a manual that is gone is told apart. The substring of
-- an uncompressed out-of-line value fetches only the slices it covers.
CREATE OR REPLACE FUNCTION ulmavera.manual_parte(p_id bigint, p_desde bigint, p_cuantos integer) RETURNS bytea
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
DECLARE
    v_valida boolean;
    v_datos bytea;
BEGIN
    IF NOT ulmavera.puedo_ver_manuales() THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'No tienes permiso para esto.';
    END IF;
    v_valida := p_desde IS NOT NULL AND p_cuantos IS NOT NULL
                AND p_desde >= 0 AND p_desde < 2147483647
                AND p_cuantos >= 1 AND p_cuantos <= ulmavera.manual_parte_bytes();
    SELECT CASE WHEN v_valida
                THEN pg_catalog.substr(m.contenido, (p_desde + 1)::integer, p_cuantos)
                ELSE ''::bytea
           END
      INTO v_datos
      FROM ulmavera.manual m
     WHERE m.id = p_id;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING ERRCODE = 'P0002', MESSAGE = 'Ese manual ya no existe.';
    END IF;
    RETURN coalesce(v_datos, ''::bytea);
END
$funcion$;
-- @@
-- An upload in parts not finished yet; what it declares at the start is
-- tested at the end.
CREATE TABLE IF NOT EXISTS ulmavera.manual_subida (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    titulo text NOT NULL,
    maquina text NOT NULL DEFAULT '',
    nombre_archivo text NOT NULL,
    tamano bigint NOT NULL CHECK (tamano > 0),
    sha256 text NOT NULL CHECK (sha256 ~ '^[0-9a-f]{64}$'),
    autor text NOT NULL DEFAULT session_user,
    iniciada timestamptz NOT NULL DEFAULT now()
);
-- @@
CREATE TABLE IF NOT EXISTS ulmavera.manual_subida_parte (
    subida uuid NOT NULL REFERENCES ulmavera.manual_subida (id) ON DELETE CASCADE,
    n integer NOT NULL CHECK (n >= 0),
    datos bytea NOT NULL,
    PRIMARY KEY (subida, n)
);
-- @@
ALTER TABLE ulmavera.manual_subida_parte ALTER COLUMN datos SET STORAGE EXTERNAL;
-- @@
REVOKE ALL ON ulmavera.manual_subida FROM PUBLIC;
-- @@
REVOKE ALL ON ulmavera.manual_subida_parte FROM PUBLIC;
-- @@
-- Everything that can be known without the file is tested here, before a
-- single part travels. A cut connection cannot cancel its upload: the
-- author's own older than an hour and anybody's older than a day go first.
-- When the call fails, the purge goes back with it.
CREATE OR REPLACE FUNCTION ulmavera.manual_subida_iniciar(p_titulo text, p_maquina text, p_nombre_archivo text,
                                                          p_tamano bigint, p_sha256 text) RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
DECLARE
    v_abiertas bigint;
    v_id uuid;
BEGIN
    IF NOT ulmavera.puedo_subir_manuales() THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'No tienes permiso para esto.';
    END IF;
    IF p_titulo IS NULL OR pg_catalog.btrim(p_titulo) = '' THEN
        RAISE EXCEPTION USING ERRCODE = '23514', MESSAGE = 'Falta el título.';
    END IF;
    IF p_tamano IS NULL OR p_tamano < 1 THEN
        RAISE EXCEPTION USING ERRCODE = 'NE002', MESSAGE = 'El archivo no es un PDF.';
    END IF;
    IF p_tamano > ulmavera.manual_limite_bytes() THEN
        RAISE EXCEPTION USING ERRCODE = 'NE003', MESSAGE = 'El archivo pesa más de lo permitido.';
    END IF;
    IF p_sha256 IS NULL OR p_sha256 !~ '^[0-9a-f]{64}$' THEN
        RAISE EXCEPTION USING ERRCODE = '22023', MESSAGE = 'La huella del archivo no es válida.';
    END IF;
    IF EXISTS (SELECT 1 FROM ulmavera.manual m
                WHERE m.maquina = coalesce(pg_catalog.btrim(p_maquina), '')
                  AND m.titulo = pg_catalog.btrim(p_titulo)) THEN
        RAISE EXCEPTION USING ERRCODE = '23505', MESSAGE = 'Ya hay un manual con ese título en esa máquina.';
    END IF;
    DELETE FROM ulmavera.manual_subida s
     WHERE s.iniciada < pg_catalog.now() - interval '1 day'
        OR (s.autor = session_user AND s.iniciada < pg_catalog.now() - interval '1 hour');
    SELECT count(*) INTO v_abiertas FROM ulmavera.manual_subida s WHERE s.autor = session_user;
    IF v_abiertas >= 5 THEN
        RAISE EXCEPTION USING ERRCODE = 'NE005',
            MESSAGE = 'Tienes demasiadas subidas a medias. Espera un rato o cancela las anteriores.';
    END IF;
    INSERT INTO ulmavera.manual_subida AS s (titulo, maquina, nombre_archivo, tamano, sha256, autor)
    VALUES (pg_catalog.btrim(p_titulo), coalesce(pg_catalog.btrim(p_maquina), ''),
            coalesce(pg_catalog.btrim(p_nombre_archivo), ''), p_tamano, p_sha256, session_user)
    RETURNING s.id INTO v_id;
    RETURN v_id;
END
$funcion$;
-- @@
-- Parts come in any order and a resent number replaces the earlier bytes
-- (a retry); only what the other numbers hold counts against the size. The
-- row lock keeps the parts, the finish and the cancel of one upload in turn.
CREATE OR REPLACE FUNCTION ulmavera.manual_subida_parte(p_subida uuid, p_n integer, p_datos bytea) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
DECLARE
    v_autor text;
    v_tamano bigint;
    v_otras bigint;
BEGIN
    IF NOT ulmavera.puedo_subir_manuales() THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'No tienes permiso para esto.';
    END IF;
    SELECT s.autor, s.tamano INTO v_autor, v_tamano
      FROM ulmavera.manual_subida s
     WHERE s.id = p_subida
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING ERRCODE = 'P0002', MESSAGE = 'Esa subida ya no existe.';
    END IF;
    IF v_autor IS DISTINCT FROM session_user THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'No tienes permiso para esto.';
    END IF;
    IF p_n IS NULL OR p_n < 0 OR p_datos IS NULL OR pg_catalog.octet_length(p_datos) = 0
       OR pg_catalog.octet_length(p_datos) > ulmavera.manual_parte_bytes() THEN
        RAISE EXCEPTION USING ERRCODE = '22023', MESSAGE = 'La parte no es válida o pesa más de lo permitido.';
    END IF;
    SELECT coalesce(sum(pg_catalog.octet_length(p.datos)), 0) INTO v_otras
      FROM ulmavera.manual_subida_parte p
     WHERE p.subida = p_subida AND p.n <> p_n;
    IF v_otras + pg_catalog.octet_length(p_datos) > v_tamano THEN
        RAISE EXCEPTION USING ERRCODE = 'NE003', MESSAGE = 'El archivo pesa más de lo permitido.';
    END IF;
    INSERT INTO ulmavera.manual_subida_parte AS p (subida, n, datos)
    VALUES (p_subida, p_n, p_datos)
    ON CONFLICT (subida, n) DO UPDATE SET datos = excluded.datos;
END
$funcion$;
-- @@
-- What arrived must be what was declared, byte for byte. A failed finish
-- keeps the upload: its author may resend a part or cancel.
CREATE OR REPLACE FUNCTION ulmavera.manual_subida_terminar(p_subida uuid) RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
DECLARE
    v_subida ulmavera.manual_subida%ROWTYPE;
    v_datos bytea;
    v_id bigint;
BEGIN
    IF NOT ulmavera.puedo_subir_manuales() THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'No tienes permiso para esto.';
    END IF;
    SELECT * INTO v_subida
      FROM ulmavera.manual_subida s
     WHERE s.id = p_subida
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING ERRCODE = 'P0002', MESSAGE = 'Esa subida ya no existe.';
    END IF;
    IF v_subida.autor IS DISTINCT FROM session_user THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'No tienes permiso para esto.';
    END IF;
    SELECT coalesce(pg_catalog.string_agg(p.datos, ''::bytea ORDER BY p.n), ''::bytea) INTO v_datos
      FROM ulmavera.manual_subida_parte p
     WHERE p.subida = p_subida;
    IF pg_catalog.octet_length(v_datos) <> v_subida.tamano
       OR pg_catalog.encode(pg_catalog.sha256(v_datos), 'hex') <> v_subida.sha256 THEN
        RAISE EXCEPTION USING ERRCODE = 'NE004', MESSAGE = 'El archivo llegó incompleto.';
    END IF;
    IF pg_catalog.substr(v_datos, 1, 5) <> pg_catalog.decode('255044462d', 'hex') THEN
        RAISE EXCEPTION USING ERRCODE = 'NE002', MESSAGE = 'El archivo no es un PDF.';
    END IF;
    IF pg_catalog.octet_length(v_datos) > ulmavera.manual_limite_bytes() THEN
        RAISE EXCEPTION USING ERRCODE = 'NE003', MESSAGE = 'El archivo pesa más de lo permitido.';
    END IF;
    -- A title taken meanwhile (two uploads of the same title) fails here on
    -- the UNIQUE constraint: the first to finish wins.
    INSERT INTO ulmavera.manual AS m (titulo, maquina, nombre_archivo, tamano, sha256, contenido, subido_por)
    VALUES (v_subida.titulo, v_subida.maquina, v_subida.nombre_archivo, v_subida.tamano, v_subida.sha256, v_datos,
            v_subida.autor)
    RETURNING m.id INTO v_id;
    DELETE FROM ulmavera.manual_subida s WHERE s.id = p_subida;
    RETURN v_id;
END
$funcion$;
-- @@
-- No right asked: an author who lost the right to upload may still drop his
-- own upload. Cancelling twice is the same as once.
CREATE OR REPLACE FUNCTION ulmavera.manual_subida_cancelar(p_subida uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ulmavera, pg_temp
AS $funcion$
DECLARE
    v_autor text;
BEGIN
    SELECT s.autor INTO v_autor
      FROM ulmavera.manual_subida s
     WHERE s.id = p_subida
       FOR UPDATE;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    IF v_autor IS DISTINCT FROM session_user THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'No tienes permiso para esto.';
    END IF;
    DELETE FROM ulmavera.manual_subida s WHERE s.id = p_subida;
END
$funcion$;
-- @@
REVOKE ALL ON FUNCTION ulmavera.manual_parte_bytes(), ulmavera.manual_parte(bigint, bigint, integer),
    ulmavera.manual_subida_iniciar(text, text, text, bigint, text),
    ulmavera.manual_subida_parte(uuid, integer, bytea), ulmavera.manual_subida_terminar(uuid),
    ulmavera.manual_subida_cancelar(uuid)
    FROM PUBLIC;
-- @@
GRANT EXECUTE ON FUNCTION ulmavera.manual_parte_bytes(), ulmavera.manual_parte(bigint, bigint, integer),
    ulmavera.manual_subida_iniciar(text, text, text, bigint, text),
    ulmavera.manual_subida_parte(uuid, integer, bytea), ulmavera.manual_subida_terminar(uuid),
    ulmavera.manual_subida_cancelar(uuid)
    TO PUBLIC;
-- @@
REVOKE ALL ON FUNCTION ulmavera.manual_limite_bytes(), ulmavera.puedo_ver_manuales(),
    ulmavera.puedo_subir_manuales(), ulmavera.manuales(), ulmavera.manual_subir(text, text, text, bytea),
    ulmavera.manual_borrar(bigint)
    FROM PUBLIC;
-- @@
GRANT EXECUTE ON FUNCTION ulmavera.manual_limite_bytes(), ulmavera.puedo_ver_manuales(),
    ulmavera.puedo_subir_manuales(), ulmavera.manuales(), ulmavera.manual_borrar(bigint)
    TO PUBLIC;
-- @@
GRANT EXECUTE ON FUNCTION ulmavera.manual_subir(text, text, text, bytea) TO ulmavera_administrador;
-- @@
UPDATE ulmavera.version SET version = greatest(version, 4), aplicado = now() WHERE capa = 'base';
-- @@
RESET ROLE;
