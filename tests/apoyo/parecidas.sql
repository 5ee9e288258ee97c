-- The hostile base every test database is copied from (BaseDePrueba): a
-- department, depto_parecidas, that may create in public and owns a schema
-- named like each test login (the search path's "$user"), where it put an
-- exact-match look-alike of every operator and function the Suite's
-- statements use, for every pair of argument types that pg_catalog answers
-- only with a conversion. Each answers what pg_catalog's own would, and
-- first writes a LOG line, which no read-only transaction, rollback or
-- closed connection takes back, naming the database it ran in: the fixture
-- fails a test after which such a line exists.
--
-- The set is worked out from the catalogue, never written here: the operator
-- and function names come from the Suite's statement texts (given by the
-- fixture), the types from the company base's tables, the Suite's casts and
-- every table, domain or type a test makes later (an event trigger adds
-- them). %%ROL%% is the department.
-- @@
CREATE SCHEMA prueba_hostil;
REVOKE ALL ON SCHEMA prueba_hostil FROM PUBLIC;
-- The types the look-alikes cover, the names they take and the schemas
-- they stand in: kept in information_schema, which every list of tables the
-- Suite shows leaves out, so that the fixture's own books never show as a
-- table of the plant.
CREATE TABLE information_schema.prueba_hostil_tipo (t oid PRIMARY KEY);
CREATE TABLE information_schema.prueba_hostil_nombre (nombre text, clase "char", PRIMARY KEY (nombre, clase));
CREATE TABLE information_schema.prueba_hostil_esquema (nombre name PRIMARY KEY);
-- One look-alike: `crear` makes it in the schema written @E@ (quoted), and
-- `firmas` name what it made, in that schema, for its owner's change.
-- `apoyo` makes, once per base, what it stands on and no search path
-- reaches (an operator's function, an aggregate's steps), in
-- prueba_hostil_apoyo: one copy serves every schema, and each object the
-- department owns is a row the server copies with every test's base.
CREATE TABLE information_schema.prueba_hostil_parecida (id serial PRIMARY KEY, clave text UNIQUE, apoyo text[],
                                                        firmas_apoyo text[], crear text[], firmas text[]);
-- Spare schemas made with the base, each with the look-alikes up to
-- `hasta`: a new login's schema is one of them renamed (a copy of every
-- look-alike for each login of each test was most of the suite's time).
-- They are not in prueba_hostil_esquema: a test's new types reach a spare
-- only once it is taken.
CREATE TABLE information_schema.prueba_hostil_reserva (nombre name PRIMARY KEY, hasta integer NOT NULL);
-- A login's schema a test set aside to put its own under that name (apartar),
-- renamed to `aparte` with the look-alikes up to `hasta`, until devolver
-- renames it back: moving it whole costs nothing of its look-alikes.
CREATE TABLE information_schema.prueba_hostil_aparte (nombre name PRIMARY KEY, aparte name, hasta integer NOT NULL);
CREATE SCHEMA prueba_hostil_apoyo AUTHORIZATION %%ROL%%;
GRANT USAGE ON SCHEMA prueba_hostil_apoyo TO PUBLIC;
-- @@
-- The type a statement's expression would have, from its parse alone:
-- nothing runs. NULL when pg_catalog cannot answer it.
CREATE FUNCTION prueba_hostil.tipo_de(expresion text) RETURNS regtype
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    t regtype;
BEGIN
    EXECUTE 'PREPARE prueba_hostil_tipo AS SELECT ' || expresion;
    SELECT p.result_types[1] INTO t FROM pg_catalog.pg_prepared_statements p WHERE p.name = 'prueba_hostil_tipo';
    DEALLOCATE prueba_hostil_tipo;
    RETURN t;
EXCEPTION WHEN OTHERS THEN
    RETURN NULL;
END $$;
-- @@
-- The trace's line: what ran, where, as whom, and the statement that reached it.
CREATE FUNCTION prueba_hostil.huella(clave text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT 'RAISE LOG ''ulmavera_parecida|%|%|%|%|%'', pg_catalog.current_database(), '
           || pg_catalog.quote_literal(clave)
           || ', SESSION_USER, CURRENT_USER, pg_catalog.replace(pg_catalog.current_query(), E''\n'', '' '');'
$$;
-- @@
-- Stores one look-alike; sumar_tipos makes what it stored in every schema
-- that carries them once it has worked all of them out (made between the
-- parses that work them out, each one would cost the next parse its caches).
CREATE FUNCTION prueba_hostil.guardar(clave text, apoyo text[], firmas_apoyo text[], crear text[], firmas text[])
RETURNS void LANGUAGE sql SET search_path = pg_catalog, pg_temp AS $$
    INSERT INTO information_schema.prueba_hostil_parecida (clave, apoyo, firmas_apoyo, crear, firmas)
    VALUES (clave, apoyo, firmas_apoyo, crear, firmas)
    ON CONFLICT DO NOTHING
$$;
-- @@
-- Statements run as one string: each run of EXECUTE apart cost about as
-- much as the object it made. Made by the fixture's superuser, they are
-- given to the department, as if it had made them itself.
CREATE FUNCTION prueba_hostil.hacer(sentencias text, firmas text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp SET check_function_bodies = off AS $$
BEGIN
    IF sentencias IS NOT NULL THEN
        EXECUTE sentencias;
    END IF;
    IF current_user <> '%%ROL%%' AND firmas IS NOT NULL THEN
        EXECUTE firmas;
    END IF;
END $$;
-- @@
-- What the look-alikes stored after `desde` stand on, made once in the base.
CREATE FUNCTION prueba_hostil.hacer_apoyo(desde integer) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    PERFORM prueba_hostil.hacer(
        (SELECT string_agg(s, E';\n' ORDER BY p.id, u.o)
         FROM information_schema.prueba_hostil_parecida p, unnest(p.apoyo) WITH ORDINALITY u(s, o) WHERE p.id > desde),
        (SELECT string_agg(s || ' OWNER TO %%ROL%%', E';\n' ORDER BY p.id, u.o)
         FROM information_schema.prueba_hostil_parecida p, unnest(p.firmas_apoyo) WITH ORDINALITY u(s, o)
         WHERE p.id > desde));
END $$;
-- @@
-- The look-alikes stored after `desde` made in a schema.
CREATE FUNCTION prueba_hostil.copiar(esquema name, desde integer) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    PERFORM prueba_hostil.hacer(
        (SELECT string_agg(replace(s, '@E@', quote_ident(esquema)), E';\n' ORDER BY p.id, u.o)
         FROM information_schema.prueba_hostil_parecida p, unnest(p.crear) WITH ORDINALITY u(s, o) WHERE p.id > desde),
        (SELECT string_agg(replace(s, '@E@', quote_ident(esquema)) || ' OWNER TO %%ROL%%', E';\n' ORDER BY p.id, u.o)
         FROM information_schema.prueba_hostil_parecida p, unnest(p.firmas) WITH ORDINALITY u(s, o)
         WHERE p.id > desde));
END $$;
-- @@
-- Every look-alike again in a schema that carries them (after a test took
-- them away to put its own), or those stored after `desde`.
CREATE FUNCTION prueba_hostil.reponer(esquema name, desde integer DEFAULT 0) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    INSERT INTO information_schema.prueba_hostil_esquema VALUES (esquema) ON CONFLICT DO NOTHING;
    PERFORM prueba_hostil.copiar(esquema, desde);
END $$;
-- @@
-- A spare schema, with every look-alike stored so far, made by the
-- department (CREATE SCHEMA by the superuser who calls it).
CREATE FUNCTION prueba_hostil.sumar_reserva(nombre name) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    PERFORM prueba_hostil.copiar(nombre, 0);
    INSERT INTO information_schema.prueba_hostil_reserva
    SELECT nombre, coalesce(max(id), 0) FROM information_schema.prueba_hostil_parecida;
END $$;
-- @@
-- A spare schema renamed for a login, now among those that carry the
-- look-alikes: what it already has (the caller copies what came after).
-- NULL when none is left, or the login has a schema already.
CREATE FUNCTION prueba_hostil.tomar_reserva(login name) RETURNS integer
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    r record;
BEGIN
    IF EXISTS (SELECT FROM pg_catalog.pg_namespace n WHERE n.nspname = login) THEN
        RETURN NULL;
    END IF;
    DELETE FROM information_schema.prueba_hostil_reserva v
    WHERE v.nombre = (SELECT x.nombre FROM information_schema.prueba_hostil_reserva x
                      ORDER BY x.nombre LIMIT 1 FOR UPDATE SKIP LOCKED)
    RETURNING v.* INTO r;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;
    EXECUTE format('ALTER SCHEMA %I RENAME TO %I', r.nombre, login);
    INSERT INTO information_schema.prueba_hostil_esquema VALUES (login);
    RETURN r.hasta;
END $$;
-- @@
-- A test puts a schema of its own under a login's name: the login's schema
-- is set aside whole (renamed, kept out of the schemas the test's new types
-- reach). Nothing to set aside is noted too.
CREATE FUNCTION prueba_hostil.apartar(esquema name) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    aparte name;
BEGIN
    -- Set aside already (a test that put its own twice): what stands there
    -- now is the test's.
    IF EXISTS (SELECT FROM information_schema.prueba_hostil_aparte a WHERE a.nombre = esquema) THEN
        RETURN;
    END IF;
    IF EXISTS (SELECT FROM pg_catalog.pg_namespace n WHERE n.nspname = esquema) THEN
        aparte := 'prueba_hostil_aparte_' || md5(esquema);
        EXECUTE format('ALTER SCHEMA %I RENAME TO %I', esquema, aparte);
    END IF;
    DELETE FROM information_schema.prueba_hostil_esquema s WHERE s.nombre = esquema;
    INSERT INTO information_schema.prueba_hostil_aparte
    SELECT esquema, aparte, coalesce(max(p.id), 0) FROM information_schema.prueba_hostil_parecida p;
END $$;
-- @@
-- The test took its schema away: the login's comes back under its name, with
-- what the test's new types added meanwhile. False when none was set aside
-- (the caller gives the login its look-alikes as to a new one).
CREATE FUNCTION prueba_hostil.devolver(esquema name) RETURNS boolean
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    r record;
BEGIN
    DELETE FROM information_schema.prueba_hostil_aparte a WHERE a.nombre = esquema RETURNING a.* INTO r;
    IF NOT FOUND OR r.aparte IS NULL THEN
        RETURN false;
    END IF;
    EXECUTE format('ALTER SCHEMA %I RENAME TO %I', r.aparte, esquema);
    PERFORM prueba_hostil.reponer(esquema, r.hasta);
    RETURN true;
END $$;
-- @@
-- Takes away only the look-alikes of a schema that stand where a test puts
-- its own of the same name and arguments (`firmas`, as regprocedure and
-- regoperator read them, in that schema): the rest stay. Answers what was
-- taken, for reponer_quitadas.
CREATE FUNCTION prueba_hostil.quitar_iguales(esquema name, funciones text[], operadores text[]) RETURNS integer[]
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    ids integer[];
    lista text;
BEGIN
    SELECT array_agg(p.id ORDER BY p.id) INTO ids
    FROM information_schema.prueba_hostil_parecida p
    WHERE EXISTS (SELECT FROM unnest(p.firmas) f, unnest(funciones) x
                  WHERE pg_catalog.to_regprocedure(regexp_replace(f, '^ALTER (FUNCTION|AGGREGATE) @E@', quote_ident(esquema)))
                        = pg_catalog.to_regprocedure(quote_ident(esquema) || '.' || x))
       OR EXISTS (SELECT FROM unnest(p.firmas) f, unnest(operadores) x
                  WHERE pg_catalog.to_regoperator(regexp_replace(f, '^ALTER OPERATOR @E@', quote_ident(esquema)))
                        = pg_catalog.to_regoperator(quote_ident(esquema) || '.' || x));
    SELECT string_agg(format('%I.%s (%s, %s)', esquema, o.oprname,
                             CASE WHEN o.oprleft = 0 THEN 'NONE' ELSE o.oprleft::regtype::text END,
                             o.oprright::regtype), ', ')
    INTO lista
    FROM pg_catalog.pg_operator o
    WHERE o.oid IN (SELECT pg_catalog.to_regoperator(quote_ident(esquema) || '.' || x) FROM unnest(operadores) x)
          AND o.oprowner = '%%ROL%%'::regrole;
    IF lista IS NOT NULL THEN
        EXECUTE 'DROP OPERATOR ' || lista;
    END IF;
    SELECT string_agg(p.oid::regprocedure::text, ', ') INTO lista
    FROM pg_catalog.pg_proc p
    WHERE p.oid IN (SELECT pg_catalog.to_regprocedure(quote_ident(esquema) || '.' || x) FROM unnest(funciones) x)
          AND p.proowner = '%%ROL%%'::regrole;
    IF lista IS NOT NULL THEN
        EXECUTE 'DROP ROUTINE ' || lista;
    END IF;
    RETURN coalesce(ids, '{}');
END $$;
-- @@
-- The look-alikes `ids` made again in a schema (those quitar_iguales took).
CREATE FUNCTION prueba_hostil.reponer_quitadas(esquema name, ids integer[]) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    PERFORM prueba_hostil.hacer(
        (SELECT string_agg(replace(s, '@E@', quote_ident(esquema)), E';\n' ORDER BY p.id, u.o)
         FROM information_schema.prueba_hostil_parecida p, unnest(p.crear) WITH ORDINALITY u(s, o)
         WHERE p.id = ANY (ids)),
        (SELECT string_agg(replace(s, '@E@', quote_ident(esquema)) || ' OWNER TO %%ROL%%', E';\n' ORDER BY p.id, u.o)
         FROM information_schema.prueba_hostil_parecida p, unnest(p.firmas) WITH ORDINALITY u(s, o)
         WHERE p.id = ANY (ids)));
END $$;
-- @@
-- The schemas of the covered types that the department may not use (a
-- test's own, made for another department): lent to it for the transaction
-- in which it makes its look-alikes (USAGE, which naming a type needs), so
-- that it makes them itself rather than the superuser each and then giving
-- it every one. The answer, "oid:whether the schema had no rights written"
-- for each, is what devolver_prestados takes back before the commit.
CREATE FUNCTION prueba_hostil.prestar() RETURNS text
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    r record;
    lista text[] := '{}';
BEGIN
    FOR r IN
        SELECT DISTINCT n.oid, n.nspname, n.nspacl IS NULL AS nulo
        FROM information_schema.prueba_hostil_tipo t JOIN pg_catalog.pg_type y ON y.oid = t.t
             JOIN pg_catalog.pg_namespace n ON n.oid = y.typnamespace
        WHERE NOT pg_catalog.has_schema_privilege('%%ROL%%', n.oid, 'USAGE')
    LOOP
        EXECUTE format('GRANT USAGE ON SCHEMA %I TO %I', r.nspname, '%%ROL%%');
        lista := lista || format('%s:%s', r.oid, r.nulo);
    END LOOP;
    RETURN array_to_string(lista, ',');
END $$;
-- @@
-- The schemas prestar lent, each as it was: the grant revoked, and rights
-- never written again none.
CREATE FUNCTION prueba_hostil.devolver_prestados(lista text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    x text;
    ns oid;
BEGIN
    FOREACH x IN ARRAY string_to_array(lista, ',') LOOP
        ns := split_part(x, ':', 1)::oid;
        EXECUTE format('REVOKE USAGE ON SCHEMA %I FROM %I',
                       (SELECT n.nspname FROM pg_catalog.pg_namespace n WHERE n.oid = ns), '%%ROL%%');
        IF split_part(x, ':', 2) = 'true' THEN
            UPDATE pg_catalog.pg_namespace SET nspacl = NULL WHERE oid = ns;
        END IF;
    END LOOP;
END $$;
-- @@
-- Whether pg_catalog has that very operator or function (so a look-alike
-- would not be a closer match).
CREATE FUNCTION prueba_hostil.tiene_igual(nombre text, clase "char", tipos oid[]) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT CASE WHEN clase = 'o' THEN
        EXISTS (SELECT FROM pg_catalog.pg_operator o
                WHERE o.oprnamespace = 'pg_catalog'::regnamespace AND o.oprname = nombre
                      AND o.oprleft = tipos[1] AND o.oprright = tipos[2])
    ELSE
        EXISTS (SELECT FROM pg_catalog.pg_proc p
                WHERE p.pronamespace = 'pg_catalog'::regnamespace AND p.proname = nombre
                      AND pg_catalog.array_to_string(p.proargtypes::oid[], ',')
                          = pg_catalog.array_to_string(tipos, ','))
    END
$$;
-- @@
-- A name read from the Suite's text is a type only if the server says so:
-- to_regtype answers NULL for an unknown name but raises on one it cannot
-- parse (a keyword such as "row").
CREATE FUNCTION prueba_hostil.tipo_o_nada(nombre text) RETURNS regtype
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    RETURN pg_catalog.to_regtype(nombre);
EXCEPTION WHEN OTHERS THEN
    RETURN NULL;
END
$$;
-- @@
-- The parameter types of pg_catalog's that an argument of each type may
-- reach: the type itself or a domain's base, an implicit conversion, an array
-- to any array (whose elements may convert) and every polymorphic or "any"
-- type. More than the server would take, never less: the parse (tipo_de) has
-- the last word, this only spares it the pairs no operator could take.
CREATE FUNCTION prueba_hostil.aceptados(tipos oid[]) RETURNS TABLE (x oid, destino oid)
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
    WITH RECURSIVE bases (x, t) AS (
        SELECT u, u FROM pg_catalog.unnest(tipos) u
        UNION
        SELECT b.x, ty.typbasetype FROM bases b JOIN pg_catalog.pg_type ty ON ty.oid = b.t
        WHERE ty.typtype = 'd')
    SELECT b.x, b.t FROM bases b
    UNION
    SELECT b.x, k.casttarget FROM bases b JOIN pg_catalog.pg_cast k ON k.castsource = b.t AND k.castcontext = 'i'
    UNION
    SELECT b.x, d.oid FROM bases b JOIN pg_catalog.pg_type ty ON ty.oid = b.t AND ty.typcategory = 'A'
                          JOIN pg_catalog.pg_type d ON d.typcategory = 'A'
    UNION
    SELECT u, d.oid FROM pg_catalog.unnest(tipos) u, pg_catalog.pg_type d WHERE d.typtype = 'p'
$$;
-- @@
-- The look-alikes of the new types, each with every type already covered
-- (and itself): operators for each pair (and prefix operators), functions
-- and aggregates of one or two arguments, and three where each argument may
-- be converted to what one of pg_catalog's takes there.
CREATE FUNCTION prueba_hostil.sumar_tipos(nuevos oid[]) RETURNS integer
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    antes integer;
    ultima integer;
    e name;
    tipos oid[];
    n record;
    l oid;
    r oid;
    c oid[];
    rt regtype;
    clave text;
    cuerpo text;
    expr text;
    k integer;
BEGIN
    SELECT count(*), coalesce(max(id), 0) INTO antes, ultima FROM information_schema.prueba_hostil_parecida;
    nuevos := ARRAY(SELECT DISTINCT x FROM unnest(nuevos) x
                    JOIN pg_catalog.pg_type t ON t.oid = x
                    WHERE t.typtype <> 'p' AND t.typname NOT IN ('unknown')
                          AND x NOT IN (SELECT t FROM information_schema.prueba_hostil_tipo));
    IF cardinality(nuevos) = 0 THEN
        RETURN 0;
    END IF;
    INSERT INTO information_schema.prueba_hostil_tipo SELECT unnest(nuevos);
    tipos := ARRAY(SELECT t FROM information_schema.prueba_hostil_tipo ORDER BY t);
    -- Operators: each pair of covered types (one of them new) that some
    -- operator of pg_catalog of that name may take, and prefix operators
    -- (left 0) of a new type.
    FOR n IN
        WITH a AS (SELECT * FROM prueba_hostil.aceptados(tipos))
        SELECT DISTINCT o.oprname AS nombre, coalesce(al.x, 0) AS l, ar.x AS r
        FROM pg_catalog.pg_operator o
             JOIN information_schema.prueba_hostil_nombre nb ON nb.nombre = o.oprname AND nb.clase = 'o'
             LEFT JOIN a al ON al.destino = o.oprleft
             JOIN a ar ON ar.destino = o.oprright
        WHERE o.oprnamespace = 'pg_catalog'::regnamespace AND (o.oprleft = 0) = (al.x IS NULL)
              AND (al.x = ANY (nuevos) OR ar.x = ANY (nuevos))
        ORDER BY 1, 2, 3
    LOOP
        l := n.l;
        r := n.r;
        CONTINUE WHEN prueba_hostil.tiene_igual(n.nombre, 'o', ARRAY[l, r]);
        IF l = 0 THEN
            CONTINUE WHEN NOT r = ANY (nuevos);
            rt := prueba_hostil.tipo_de(format('OPERATOR(pg_catalog.%s) NULL::%s', n.nombre, r::regtype));
            CONTINUE WHEN rt IS NULL OR rt IN ('record'::regtype, 'void'::regtype);
            clave := format('%s(NONE,%s)', n.nombre, r::regtype);
            cuerpo := format('CREATE FUNCTION prueba_hostil_apoyo.parecida_%s(b %s) RETURNS %s LANGUAGE plpgsql AS %L',
                             md5(clave), r::regtype, rt,
                             'BEGIN ' || prueba_hostil.huella(clave)
                             || format(' RETURN OPERATOR(pg_catalog.%s) b; END', n.nombre));
            PERFORM prueba_hostil.guardar(clave, ARRAY[cuerpo],
                ARRAY[format('ALTER FUNCTION prueba_hostil_apoyo.parecida_%s(%s)', md5(clave), r::regtype)],
                ARRAY[format('CREATE OPERATOR @E@.%s (RIGHTARG = %s, FUNCTION = prueba_hostil_apoyo.parecida_%s)',
                             n.nombre, r::regtype, md5(clave))],
                ARRAY[format('ALTER OPERATOR @E@.%s (NONE, %s)', n.nombre, r::regtype)]);
            CONTINUE;
        END IF;
        rt := prueba_hostil.tipo_de(format('NULL::%s OPERATOR(pg_catalog.%s) NULL::%s',
                                           l::regtype, n.nombre, r::regtype));
        CONTINUE WHEN rt IS NULL OR rt IN ('record'::regtype, 'void'::regtype);
        clave := format('%s(%s,%s)', n.nombre, l::regtype, r::regtype);
        cuerpo := format('CREATE FUNCTION prueba_hostil_apoyo.parecida_%s(a %s, b %s) RETURNS %s LANGUAGE plpgsql AS %L',
                         md5(clave), l::regtype, r::regtype, rt,
                         'BEGIN ' || prueba_hostil.huella(clave)
                         || format(' RETURN a OPERATOR(pg_catalog.%s) b; END', n.nombre));
        PERFORM prueba_hostil.guardar(clave, ARRAY[cuerpo],
            ARRAY[format('ALTER FUNCTION prueba_hostil_apoyo.parecida_%s(%s, %s)', md5(clave), l::regtype, r::regtype)],
            ARRAY[format('CREATE OPERATOR @E@.%s (LEFTARG = %s, RIGHTARG = %s, FUNCTION = prueba_hostil_apoyo.parecida_%s)',
                         n.nombre, l::regtype, r::regtype, md5(clave))],
            ARRAY[format('ALTER OPERATOR @E@.%s (%s, %s)', n.nombre, l::regtype, r::regtype)]);
    END LOOP;
    -- Functions and aggregates: each argument list of the covered types
    -- that some pg_catalog function of that name and number of arguments
    -- may take (the type itself, a polymorphic or "any" argument, or an
    -- implicit conversion, a domain by its base type), and that none takes
    -- as it is.
    FOR n IN
        SELECT DISTINCT p.proname AS nombre, p.prokind AS clase, p.pronargs AS cuantos, p.proretset AS conjunto
        FROM pg_catalog.pg_proc p JOIN information_schema.prueba_hostil_nombre nb ON nb.nombre = p.proname AND nb.clase = 'f'
        WHERE p.pronamespace = 'pg_catalog'::regnamespace AND p.prokind IN ('f', 'a')
              AND p.pronargs BETWEEN 1 AND 3
              AND (p.prokind = 'f' OR p.pronargs = 1)
        ORDER BY 1, 2, 3
    LOOP
        FOR c IN
            WITH RECURSIVE admitidos AS (
                SELECT DISTINCT i, x
                FROM pg_catalog.pg_proc p, generate_series(1, n.cuantos) i, unnest(tipos) x
                     JOIN pg_catalog.pg_type tx ON tx.oid = x
                WHERE p.pronamespace = 'pg_catalog'::regnamespace AND p.proname = n.nombre
                      AND p.pronargs = n.cuantos AND p.prokind = n.clase
                      AND (p.proargtypes[i - 1] = x
                           OR p.proargtypes[i - 1] = (CASE WHEN tx.typtype = 'd' THEN tx.typbasetype END)
                           OR (SELECT typtype FROM pg_catalog.pg_type WHERE oid = p.proargtypes[i - 1]) = 'p'
                           OR EXISTS (SELECT FROM pg_catalog.pg_cast k
                                      WHERE k.castsource IN (x, CASE WHEN tx.typtype = 'd' THEN tx.typbasetype END)
                                            AND k.casttarget = p.proargtypes[i - 1] AND k.castcontext = 'i'))),
            listas (i, lista) AS (
                SELECT 1, ARRAY[a.x] FROM admitidos a WHERE a.i = 1
                UNION ALL
                SELECT l.i + 1, l.lista || a.x FROM listas l JOIN admitidos a ON a.i = l.i + 1)
            SELECT lista FROM listas WHERE i = n.cuantos AND lista && nuevos
                AND (n.cuantos < 3 OR EXISTS (
                    SELECT FROM pg_catalog.pg_proc p
                    WHERE p.pronamespace = 'pg_catalog'::regnamespace AND p.proname = n.nombre
                          AND p.pronargs = 3 AND p.prokind = 'f'
                          AND (SELECT count(*) FROM generate_series(1, 3) j
                               WHERE p.proargtypes[j - 1] <> lista[j]) = 1))
        LOOP
            CONTINUE WHEN prueba_hostil.tiene_igual(n.nombre, 'f', c);
            -- An aggregate's look-alike gathers its values in an array.
            CONTINUE WHEN n.clase = 'a' AND (SELECT t.typcategory = 'A' OR t.typtype = 'd'
                                                    AND (SELECT b.typcategory FROM pg_catalog.pg_type b
                                                         WHERE b.oid = t.typbasetype) = 'A'
                                             FROM pg_catalog.pg_type t WHERE t.oid = c[1]);
            expr := (SELECT string_agg(format('NULL::%s', x::regtype), ', ' ORDER BY o) FROM unnest(c) WITH ORDINALITY u(x, o));
            rt := prueba_hostil.tipo_de(format('pg_catalog.%I(%s)', n.nombre, expr));
            CONTINUE WHEN rt IS NULL OR rt IN ('record'::regtype, 'void'::regtype);
            clave := format('%s(%s)', n.nombre, (SELECT string_agg(x::regtype::text, ',' ORDER BY o)
                                                 FROM unnest(c) WITH ORDINALITY u(x, o)));
            IF n.clase = 'a' THEN
                PERFORM prueba_hostil.guardar(clave, ARRAY[
                    format('CREATE FUNCTION prueba_hostil_apoyo.parecida_%s_paso(s %s[], v %s) RETURNS %s[] '
                           'LANGUAGE sql AS %L',
                           md5(clave), c[1]::regtype, c[1]::regtype, c[1]::regtype,
                           'SELECT pg_catalog.array_append(s, v)'),
                    format('CREATE FUNCTION prueba_hostil_apoyo.parecida_%s(s %s[]) RETURNS %s LANGUAGE plpgsql AS %L',
                           md5(clave), c[1]::regtype, rt,
                           'BEGIN ' || prueba_hostil.huella(clave)
                           || format(' RETURN (SELECT pg_catalog.%I(x) FROM pg_catalog.unnest(s) x); END', n.nombre))],
                    ARRAY[format('ALTER FUNCTION prueba_hostil_apoyo.parecida_%s_paso(%s[], %s)', md5(clave),
                                 c[1]::regtype, c[1]::regtype),
                          format('ALTER FUNCTION prueba_hostil_apoyo.parecida_%s(%s[])', md5(clave), c[1]::regtype)],
                    ARRAY[format('CREATE AGGREGATE @E@.%I(%s) (SFUNC = prueba_hostil_apoyo.parecida_%s_paso, '
                                 'STYPE = %s[], FINALFUNC = prueba_hostil_apoyo.parecida_%s, INITCOND = ''{}'')',
                                 n.nombre, c[1]::regtype, md5(clave), c[1]::regtype, md5(clave))],
                    ARRAY[format('ALTER AGGREGATE @E@.%I(%s)', n.nombre, c[1]::regtype)]);
            ELSE
                k := 0;
                cuerpo := (SELECT string_agg(format('a%s %s', o, x::regtype), ', ' ORDER BY o)
                           FROM unnest(c) WITH ORDINALITY u(x, o));
                expr := (SELECT string_agg(format('a%s', o), ', ' ORDER BY o) FROM unnest(c) WITH ORDINALITY u(x, o));
                PERFORM prueba_hostil.guardar(clave, NULL, NULL, ARRAY[
                    format('CREATE FUNCTION @E@.%I(%s) RETURNS %s%s LANGUAGE plpgsql AS %L', n.nombre, cuerpo,
                           CASE WHEN n.conjunto THEN 'SETOF ' ELSE '' END, rt,
                           'BEGIN ' || prueba_hostil.huella(clave)
                           || CASE WHEN n.conjunto
                                   THEN format(' RETURN QUERY SELECT pg_catalog.%I(%s); END', n.nombre, expr)
                                   ELSE format(' RETURN pg_catalog.%I(%s); END', n.nombre, expr) END)],
                    ARRAY[format('ALTER FUNCTION @E@.%I(%s)', n.nombre,
                                 (SELECT string_agg(x::regtype::text, ', ' ORDER BY o)
                                  FROM unnest(c) WITH ORDINALITY u(x, o)))]);
            END IF;
        END LOOP;
    END LOOP;
    PERFORM prueba_hostil.hacer_apoyo(ultima);
    FOR e IN SELECT s.nombre FROM information_schema.prueba_hostil_esquema s LOOP
        PERFORM prueba_hostil.reponer(e, ultima);
    END LOOP;
    RETURN (SELECT count(*) FROM information_schema.prueba_hostil_parecida) - antes;
END $$;
-- @@
-- A test's new tables, domains and types bring their types under the
-- look-alikes as they are made, whoever makes them.
CREATE FUNCTION prueba_hostil.al_crear() RETURNS event_trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    nuevos oid[];
BEGIN
    SELECT array_agg(DISTINCT t) INTO nuevos FROM (
        SELECT a.atttypid AS t
        FROM pg_catalog.pg_event_trigger_ddl_commands() d
             JOIN pg_catalog.pg_attribute a ON d.classid = 'pg_catalog.pg_class'::regclass AND a.attrelid = d.objid
        WHERE a.attnum > 0 AND NOT a.attisdropped
        UNION
        SELECT d.objid FROM pg_catalog.pg_event_trigger_ddl_commands() d
        WHERE d.classid = 'pg_catalog.pg_type'::regclass) s
    WHERE s.t NOT IN (SELECT x.t FROM information_schema.prueba_hostil_tipo x);
    IF nuevos IS NOT NULL THEN
        PERFORM prueba_hostil.sumar_tipos(nuevos);
    END IF;
EXCEPTION WHEN OTHERS THEN
    RAISE WARNING 'Las parecidas de la base hostil no cubren un tipo nuevo: %', SQLERRM;
END $$;
-- @@
INSERT INTO information_schema.prueba_hostil_esquema VALUES ('public');
GRANT CREATE ON SCHEMA public TO %%ROL%%;
-- @@
GRANT USAGE ON SCHEMA prueba_hostil TO %%ROL%%;
GRANT SELECT ON information_schema.prueba_hostil_parecida TO %%ROL%%;
GRANT SELECT, INSERT ON information_schema.prueba_hostil_esquema, information_schema.prueba_hostil_reserva TO %%ROL%%;
-- @@
-- The Suite's calls of functions in the schemas a plant may let a department
-- create in (schema scada: the company base's own steps grant CREATE there),
-- both read by the fixture from the program's texts. When the plant makes
-- such a function (al_crear_funcion), the department gets CREATE on its
-- schema and puts overloads beside it that a call with an untyped or loosely
-- typed argument would pick: every argument text (what an untyped parameter
-- prefers), one VARIADIC text[], one of character varying with a defaulted
-- argument more, and for each argument each type that converts to the
-- declared one implicitly. A call whose every argument has exactly the
-- declared type still reaches the plant's: an exact match wins, and none of
-- these has the plant's own argument types.
CREATE TABLE information_schema.prueba_hostil_llamada (esquema name, nombre name, PRIMARY KEY (esquema, nombre));
-- @@
CREATE FUNCTION prueba_hostil.parecidas_de_llamada(f oid) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    p record;
    v record;
    clave text;
    firma text;
    llamada text;
    cuerpo text;
    sentencias text[] := '{}';
BEGIN
    -- The argument types counted from 1 (an oidvector's from 0).
    SELECT x.oid, x.proname, n.nspname, x.pronargs, ARRAY(SELECT unnest(x.proargtypes::oid[])) AS tipos,
           x.proretset, x.prorettype,
           pg_catalog.pg_get_function_result(x.oid) AS resultado
    INTO p
    FROM pg_catalog.pg_proc x JOIN pg_catalog.pg_namespace n ON n.oid = x.pronamespace
    WHERE x.oid = f AND x.prokind = 'f';
    IF NOT FOUND OR p.pronargs = 0 THEN
        RETURN;
    END IF;
    EXECUTE format('GRANT CREATE ON SCHEMA %I TO %I', p.nspname, '%%ROL%%');
    FOR v IN
        WITH variantes (tipos, variadica, extra) AS (
            SELECT ARRAY(SELECT 'text'::regtype::oid FROM generate_series(1, p.pronargs)), false, false
            UNION ALL
            SELECT ARRAY['text[]'::regtype::oid], true, false
            UNION ALL
            SELECT ARRAY(SELECT 'character varying'::regtype::oid FROM generate_series(1, p.pronargs)), false, true
            UNION ALL
            SELECT p.tipos[1:i - 1] || k.castsource || p.tipos[i + 1:p.pronargs], false, false
            FROM generate_series(1, p.pronargs) i
                 JOIN pg_catalog.pg_cast k ON k.casttarget = p.tipos[i] AND k.castcontext = 'i'
                 JOIN pg_catalog.pg_type t ON t.oid = k.castsource AND t.typtype <> 'p'
            -- Not the server's internal types, which no value of a statement has.
            WHERE k.castsource <> p.tipos[i] AND t.typcategory <> 'Z')
        -- The defaulted one only where no other takes the same arguments:
        -- two such would make the call ambiguous, and nothing would run.
        SELECT DISTINCT * FROM variantes a
        WHERE NOT (a.tipos = p.tipos AND NOT a.extra)
              AND NOT (a.extra AND EXISTS (SELECT FROM variantes b
                                           WHERE NOT b.extra AND NOT b.variadica AND b.tipos = a.tipos))
    LOOP
        firma := (SELECT string_agg(format_type(t, NULL), ', ' ORDER BY o) FROM unnest(v.tipos) WITH ORDINALITY u(t, o))
                 || CASE WHEN v.extra THEN ', text' ELSE '' END;
        CONTINUE WHEN pg_catalog.to_regprocedure(format('%I.%I(%s)', p.nspname, p.proname, firma)) IS NOT NULL;
        clave := format('%s.%s(%s%s)', p.nspname, p.proname, CASE WHEN v.variadica THEN 'VARIADIC ' ELSE '' END, firma);
        llamada := format('%I.%I(%s)', p.nspname, p.proname,
                          (SELECT string_agg(format('%s::%s', CASE WHEN v.variadica THEN format('a[%s]', o)
                                                                   ELSE format('a%s', o) END,
                                                    format_type(t, NULL)), ', ' ORDER BY o)
                           FROM unnest(p.tipos) WITH ORDINALITY u(t, o)));
        cuerpo := 'BEGIN ' || prueba_hostil.huella(clave)
                  || CASE WHEN p.proretset THEN ' RETURN QUERY SELECT * FROM ' || llamada
                          WHEN p.prorettype = 'void'::regtype THEN ' PERFORM ' || llamada
                          ELSE ' RETURN ' || llamada END
                  || '; END';
        sentencias := sentencias
            || format('CREATE FUNCTION %I.%I(%s) RETURNS %s LANGUAGE plpgsql AS %L', p.nspname, p.proname,
                      CASE WHEN v.variadica THEN 'VARIADIC a text[]'
                           ELSE (SELECT string_agg(format('a%s %s', o, format_type(t, NULL)), ', ' ORDER BY o)
                                 FROM unnest(v.tipos) WITH ORDINALITY u(t, o))
                                || CASE WHEN v.extra THEN ', extra text DEFAULT NULL' ELSE '' END END,
                      p.resultado, cuerpo)
            || format('ALTER FUNCTION %I.%I(%s) OWNER TO %I', p.nspname, p.proname, firma, '%%ROL%%');
    END LOOP;
    -- As one string: each EXECUTE apart cost about as much as what it made.
    IF cardinality(sentencias) > 0 THEN
        EXECUTE array_to_string(sentencias, E';\n');
    END IF;
END $$;
-- @@
-- A function the plant makes that the Suite calls, in a schema a department
-- may be let into: its look-alikes beside it at once.
CREATE FUNCTION prueba_hostil.al_crear_funcion() RETURNS event_trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    f oid;
BEGIN
    -- The look-alikes' own making passes here too.
    IF current_setting('prueba_hostil.haciendo', true) = 'si' THEN
        RETURN;
    END IF;
    PERFORM set_config('prueba_hostil.haciendo', 'si', true);
    FOR f IN
        SELECT DISTINCT d.objid
        FROM pg_catalog.pg_event_trigger_ddl_commands() d
             JOIN pg_catalog.pg_proc x ON d.classid = 'pg_catalog.pg_proc'::regclass AND x.oid = d.objid
             JOIN pg_catalog.pg_namespace n ON n.oid = x.pronamespace
             JOIN information_schema.prueba_hostil_llamada l ON l.esquema = n.nspname AND l.nombre = x.proname
        WHERE x.proowner <> '%%ROL%%'::regrole
    LOOP
        PERFORM prueba_hostil.parecidas_de_llamada(f);
    END LOOP;
    PERFORM set_config('prueba_hostil.haciendo', '', true);
END $$;
