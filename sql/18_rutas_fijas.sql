SET ROLE scada_owner;
-- Step 6 of the company base (and of the local base, which takes the same
-- steps): the functions that run as scada_owner no longer look in schema scada
-- for what they call. A department may be given CREATE there, and the server
-- picks an exact match in any schema of the path over a built-in that needs a
-- conversion: a scada.format(text, name, name), a scada.quote_ident(name), an
-- operator = (oid, regrole) made by a department would run with scada_owner's
-- rights. Putting pg_catalog first does not stop that. Every table these
-- functions touch is written with its schema, so their path keeps only schemas
-- that scada_owner alone may create in (pg_temp is never searched for
-- functions or operators). Acting as scada_owner from the first block, so an
-- administrator applies it without a superuser. Whole, in one transaction; one
-- statement per block; every block can run again.
-- @@
-- Not a definer, but it runs inside the account functions as scada_owner.
ALTER FUNCTION ulmavera.verificador_valido(text) SET search_path = ulmavera, pg_temp;
-- @@
ALTER FUNCTION ulmavera.revisar_cuenta_de_persona(text, text) SET search_path = ulmavera, pg_temp;
-- @@
ALTER FUNCTION ulmavera.asegurar_rol_departamento(text) SET search_path = ulmavera, pg_temp;
-- @@
ALTER FUNCTION ulmavera.crear_departamento(text) SET search_path = ulmavera, pg_temp;
-- @@
ALTER FUNCTION ulmavera.renombrar_departamento(text, text) SET search_path = ulmavera, pg_temp;
-- @@
ALTER FUNCTION ulmavera.dar_cuenta(int, text, text) SET search_path = ulmavera, pg_temp;
-- @@
ALTER FUNCTION ulmavera.nueva_provisional(int, text) SET search_path = ulmavera, pg_temp;
-- @@
ALTER FUNCTION ulmavera.quitar_cuenta(int) SET search_path = ulmavera, pg_temp;
-- @@
ALTER FUNCTION ulmavera.cambiar_departamento(int, text) SET search_path = ulmavera, pg_temp;
-- @@
ALTER FUNCTION ulmavera.fijar_mantenimiento(int, boolean) SET search_path = ulmavera, pg_temp;
-- @@
-- A table's text that names no schema is now looked for in ulmavera only; the
-- Suite always sends "esquema.tabla".
ALTER FUNCTION ulmavera.fijar_permiso(text, text, text, boolean, text) SET search_path = ulmavera, pg_temp;
-- @@
ALTER FUNCTION ulmavera.fijar_iconos(text, text[]) SET search_path = ulmavera, pg_temp;
-- @@
ALTER FUNCTION ulmavera.fijar_crea_tablas(text, boolean) SET search_path = ulmavera, pg_temp;
-- @@
-- Every account may call it, and the department that creates tables is the
-- one that may hold CREATE on scada.
ALTER FUNCTION ulmavera.crear_tabla_departamento(text, text, text) SET search_path = ulmavera, pg_temp;
-- @@
ALTER FUNCTION ulmavera.fijar_exportar(text, text, boolean) SET search_path = ulmavera, pg_temp;
-- @@
UPDATE ulmavera.version SET version = greatest(version, 6), aplicado = now() WHERE capa = 'base';
-- @@
RESET ROLE;
