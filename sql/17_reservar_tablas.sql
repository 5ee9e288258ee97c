SET ROLE scada_owner;
-- Step 5 of the company base: holding a department's tables for an account
-- that may only read them. Acting as scada_owner, so an administrator applies
-- it without a superuser. One statement per block; every block can run again.
--
-- PostgreSQL folds an IMMUTABLE function called with constant arguments while
-- it plans a statement, with the rights of whoever plans it; planning a scan
-- reads the table's index expressions, statistics objects, partition key and
-- its children's checks. So before the Suite plans a department's table it
-- holds it in SHARE UPDATE EXCLUSIVE, which every statement that could add
-- such code waits for, and only then judges what is there. LOCK TABLE in that
-- mode asks for more than SELECT; a captain or another department's member
-- reaches it through this function.
-- @@
CREATE OR REPLACE FUNCTION ulmavera.reservar_tablas(p_tablas oid[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $funcion$
DECLARE
    v_tabla oid;
BEGIN
    -- Only the Suite's people: a collector's role holds no such right.
    IF NOT (pg_catalog.pg_has_role(session_user, 'ulmavera_administrador', 'MEMBER')
            OR coalesce(pg_catalog.pg_has_role(session_user, pg_catalog.to_regrole('ulmavera_capitan'), 'MEMBER'),
                        false)
            OR EXISTS (SELECT FROM ulmavera.departamento d
                        WHERE pg_catalog.to_regrole(d.rol) IS NOT NULL
                          AND pg_catalog.pg_has_role(session_user, pg_catalog.to_regrole(d.rol), 'MEMBER'))) THEN
        RAISE EXCEPTION 'Esta cuenta no puede apartar tablas' USING ERRCODE = '42501';
    END IF;
    -- In oid order, as the Suite itself locks them, so that two readers never
    -- wait on each other in a circle.
    FOR v_tabla IN SELECT DISTINCT t FROM pg_catalog.unnest(p_tablas) AS t ORDER BY t LOOP
        -- Only a table or partitioned table of a family in which a department
        -- owns a member: the plant's own tables never need holding.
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
            RAISE EXCEPTION 'La tabla % no se aparta desde aquí', v_tabla USING ERRCODE = '42501';
        END IF;
        EXECUTE pg_catalog.format('LOCK TABLE ONLY %s IN SHARE UPDATE EXCLUSIVE MODE', v_tabla::regclass);
    END LOOP;
END
$funcion$;
-- @@
-- Whoever calls it is checked inside: every login may try.
GRANT EXECUTE ON FUNCTION ulmavera.reservar_tablas(oid[]) TO PUBLIC;
-- @@
RESET ROLE;
