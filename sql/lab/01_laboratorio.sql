-- The Laboratorio's own schema in the local base. Both statements may run
-- again on a base that already has them.
CREATE SCHEMA IF NOT EXISTS lab
-- @@
CREATE TABLE IF NOT EXISTS lab.simulacion (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    nombre text NOT NULL UNIQUE,
    grafo jsonb NOT NULL DEFAULT '{"nodos":[],"cables":[]}',
    posiciones jsonb NOT NULL DEFAULT '{}',
    intervalo text NOT NULL DEFAULT 'exacta' CHECK (intervalo IN ('exacta', 'horas')),
    desde timestamptz,
    hasta timestamptz,
    semilla int NOT NULL DEFAULT 1,
    modificada timestamptz NOT NULL DEFAULT now()
)
