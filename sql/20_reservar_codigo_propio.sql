SET ROLE scada_owner;
-- Step 8 of the company base (and of the local base, which takes the same
-- steps): the company base's holding function tells a right the caller lacks
-- from its own refusals. A table the caller may no longer read (its SELECT
-- taken away while it reads) stays insufficient_privilege (42501), as the
-- server's own refusal of that read is; what the function itself will not
-- hold (an account that is none of the Suite's people, a table not reached
-- from what the statement names, one of no department's family) is NE006,
-- but only for a caller that asks for it in its transaction
-- (ulmavera.reserva_propia = 'si'): an older Suite, which reads every 42501
-- of this call as the function's own refusal and plans again on it, keeps
-- reading 42501. Acting as scada_owner, so an administrator applies it
-- without a superuser. One statement per block; every block can run again.
-- @@
CREATE OR REPLACE FUNCTION ulmavera.reservar_tablas(p_pedidas oid[], p_tablas oid[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $funcion$
DECLARE
    v_tabla oid;
    v_cuenta oid;
    -- A Suite that tells the two apart says so in its transaction; an older
    -- one reads every refusal as 42501, as it always did.
    v_propio text := CASE WHEN pg_catalog.current_setting('ulmavera.reserva_propia', true) = 'si'
                          THEN 'NE006' ELSE '42501' END;
BEGIN
    -- Only the Suite's people: a collector's role holds no such right.
    IF NOT (pg_catalog.pg_has_role(session_user, 'ulmavera_administrador', 'MEMBER')
            OR coalesce(pg_catalog.pg_has_role(session_user, pg_catalog.to_regrole('ulmavera_capitan'), 'MEMBER'),
                        false)
            OR EXISTS (SELECT FROM ulmavera.departamento d
                        WHERE pg_catalog.to_regrole(d.rol) IS NOT NULL
                          AND pg_catalog.pg_has_role(session_user, pg_catalog.to_regrole(d.rol), 'MEMBER'))) THEN
        RAISE EXCEPTION 'Esta cuenta no puede apartar tablas' USING ERRCODE = v_propio;
    END IF;
    SELECT r.oid INTO v_cuenta FROM pg_catalog.pg_roles r WHERE r.rolname = session_user;
    -- What the statement names: the caller reads it or adds rows to it. A
    -- relation that is gone is the function's own refusal (the caller's plan
    -- is old); one the caller no longer reads is a right it lacks.
    FOR v_tabla IN SELECT p FROM pg_catalog.unnest(p_pedidas) AS p LOOP
        IF v_tabla IS NULL OR NOT EXISTS (SELECT FROM pg_catalog.pg_class c WHERE c.oid = v_tabla) THEN
            RAISE EXCEPTION 'La tabla % no se aparta desde aquí', v_tabla USING ERRCODE = v_propio;
        END IF;
        IF NOT EXISTS (
            SELECT FROM pg_catalog.pg_class c
             WHERE c.oid = v_tabla
               AND pg_catalog.has_schema_privilege(v_cuenta, c.relnamespace, 'USAGE')
               AND pg_catalog.has_any_column_privilege(v_cuenta, c.oid, 'SELECT, INSERT')) THEN
            RAISE EXCEPTION 'Tu cuenta no puede leer la tabla %', v_tabla USING ERRCODE = '42501';
        END IF;
    END LOOP;
    -- What planning those reaches, computed here.
    SELECT t INTO v_tabla
      FROM pg_catalog.unnest(p_tablas) AS t
     WHERE t IS NULL OR t NOT IN (
        WITH RECURSIVE leida (clase, oid) AS (
            SELECT 'pg_catalog.pg_class'::pg_catalog.regclass::oid, p FROM pg_catalog.unnest(p_pedidas) AS p
          UNION
            SELECT s.clase, s.oid FROM leida l CROSS JOIN LATERAL (
                SELECT d.refclassid, d.refobjid
                  FROM pg_catalog.pg_rewrite w
                  JOIN pg_catalog.pg_class c ON c.oid = w.ev_class
                  JOIN pg_catalog.pg_depend d
                    ON d.classid = 'pg_catalog.pg_rewrite'::pg_catalog.regclass AND d.objid = w.oid
                 WHERE l.clase = 'pg_catalog.pg_class'::pg_catalog.regclass AND w.ev_class = l.oid
                   AND ((d.refclassid = 'pg_catalog.pg_class'::pg_catalog.regclass AND d.refobjid <> l.oid
                         AND coalesce(pg_catalog.has_any_column_privilege(c.relowner, d.refobjid,
                                                                          'SELECT, INSERT'), false))
                        OR d.refclassid = 'pg_catalog.pg_proc'::pg_catalog.regclass)
              UNION ALL
                SELECT d.refclassid, d.refobjid
                  FROM pg_catalog.pg_proc f
                  JOIN pg_catalog.pg_depend d
                    ON d.classid = 'pg_catalog.pg_proc'::pg_catalog.regclass AND d.objid = f.oid
                 WHERE l.clase = 'pg_catalog.pg_proc'::pg_catalog.regclass AND f.oid = l.oid
                   AND f.prosqlbody IS NOT NULL
                   AND ((d.refclassid = 'pg_catalog.pg_class'::pg_catalog.regclass
                         AND coalesce(pg_catalog.has_any_column_privilege(
                                          CASE WHEN f.prosecdef THEN f.proowner ELSE v_cuenta END, d.refobjid,
                                          'SELECT, INSERT'), false))
                        OR d.refclassid = 'pg_catalog.pg_proc'::pg_catalog.regclass)
            ) AS s (clase, oid)
        ), arriba (oid) AS (
            SELECT l.oid FROM leida l WHERE l.clase = 'pg_catalog.pg_class'::pg_catalog.regclass
          UNION
            SELECT i.inhparent FROM pg_catalog.pg_inherits i JOIN arriba a ON i.inhrelid = a.oid
        ), abajo (oid) AS (
            SELECT l.oid FROM leida l WHERE l.clase = 'pg_catalog.pg_class'::pg_catalog.regclass
          UNION
            SELECT i.inhrelid FROM pg_catalog.pg_inherits i JOIN abajo a ON i.inhparent = a.oid
        )
        SELECT a.oid FROM arriba a UNION SELECT b.oid FROM abajo b)
     LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION 'La tabla % no se aparta desde aquí', v_tabla USING ERRCODE = v_propio;
    END IF;
    -- Only a table or partitioned table of a family in which a department
    -- owns a member: the plant's own tables never need holding.
    FOR v_tabla IN SELECT DISTINCT t FROM pg_catalog.unnest(p_tablas) AS t LOOP
        IF NOT EXISTS (
            WITH RECURSIVE arriba (oid) AS (
                SELECT v_tabla
              UNION
                SELECT i.inhparent FROM pg_catalog.pg_inherits i JOIN arriba a ON i.inhrelid = a.oid
            ), familia (oid) AS (
                SELECT oid FROM arriba
              UNION
                SELECT i.inhrelid FROM pg_catalog.pg_inherits i JOIN familia f ON i.inhparent = f.oid
            )
            SELECT FROM familia f
              JOIN pg_catalog.pg_class c ON c.oid = f.oid
              JOIN pg_catalog.pg_roles r ON r.oid = c.relowner
             WHERE c.relowner <> pg_catalog.to_regrole('scada_owner') AND NOT r.rolsuper)
           OR NOT EXISTS (SELECT FROM pg_catalog.pg_class c WHERE c.oid = v_tabla AND c.relkind IN ('r', 'p')) THEN
            RAISE EXCEPTION 'La tabla % no se aparta desde aquí', v_tabla USING ERRCODE = v_propio;
        END IF;
    END LOOP;
    -- All of it judged, now held; in oid order, as the Suite itself locks
    -- them, so that two readers never wait on each other in a circle.
    FOR v_tabla IN SELECT DISTINCT t FROM pg_catalog.unnest(p_tablas) AS t ORDER BY t LOOP
        EXECUTE pg_catalog.format('LOCK TABLE ONLY %s IN SHARE UPDATE EXCLUSIVE MODE', v_tabla::pg_catalog.regclass);
    END LOOP;
END
$funcion$;
-- @@
GRANT EXECUTE ON FUNCTION ulmavera.reservar_tablas(oid[], oid[]) TO PUBLIC;
-- @@
RESET ROLE;
