-- The practice line of the Laboratorio. Every block may run again on a base
-- that has it: objects are made only when missing, rows somebody changed are
-- never overwritten, and the comments (the tags the dashboards recognise the
-- tables by) are written again each time.
CREATE SCHEMA IF NOT EXISTS practica
-- @@
COMMENT ON SCHEMA practica IS 'ulmavera:practica'
-- @@
CREATE TABLE IF NOT EXISTS practica.corrida (
    id int PRIMARY KEY CHECK (id = 1),
    corrida uuid NOT NULL DEFAULT gen_random_uuid(),
    reloj timestamptz NOT NULL,
    velocidad int NOT NULL CHECK (velocidad > 0),
    corriendo boolean NOT NULL DEFAULT false,
    semilla bigint NOT NULL,
    estado jsonb
)
-- @@
COMMENT ON TABLE practica.corrida IS 'ulmavera:practica'
-- @@
-- The start is 06:00 in the server's own zone (the reset value of TimeZone),
-- whatever zone the connection that prepares the line has set for itself.
INSERT INTO practica.corrida (id, reloj, velocidad, corriendo, semilla, estado)
SELECT 1, timestamp '2026-11-26 06:00:00' AT TIME ZONE z.reset_val, 60, false, 20261201, NULL
FROM pg_settings z WHERE z.name = 'TimeZone'
ON CONFLICT (id) DO NOTHING
-- @@
CREATE TABLE IF NOT EXISTS practica.estado (
    codigo int PRIMARY KEY,
    nombre text NOT NULL UNIQUE,
    clase text NOT NULL CHECK (clase IN ('operacion', 'perdida', 'planeado'))
)
-- @@
COMMENT ON TABLE practica.estado IS 'ulmavera:practica'
-- @@
INSERT INTO practica.estado (codigo, nombre, clase) VALUES
    (1, 'PRODUCCION', 'operacion'),
    (2, 'MICROPARO', 'perdida'),
    (3, 'FALLA', 'perdida'),
    (4, 'PAUSA_PROGRAMADA', 'planeado'),
    (5, 'CAMBIO_CUCHILLA', 'perdida'),
    (6, 'AJUSTE_MATRIZ', 'operacion'),
    (7, 'ARRANQUE', 'operacion'),
    (8, 'ESPERA_KANBAN', 'planeado'),
    (9, 'SIN_MATERIAL', 'perdida')
ON CONFLICT DO NOTHING
-- @@
CREATE TABLE IF NOT EXISTS practica.maquina (
    estacion_id text PRIMARY KEY,
    nombre text NOT NULL,
    orden int NOT NULL UNIQUE,
    tabla text NOT NULL UNIQUE,
    ciclo_ideal_seg double precision NOT NULL CHECK (ciclo_ideal_seg > 0),
    ciclo_real_seg double precision NOT NULL CHECK (ciclo_real_seg > 0),
    fraccion_malas double precision NOT NULL DEFAULT 0 CHECK (fraccion_malas BETWEEN 0 AND 1),
    inventario_inicial int NOT NULL DEFAULT 0 CHECK (inventario_inicial >= 0),
    parada_hasta timestamptz
)
-- @@
COMMENT ON TABLE practica.maquina IS 'ulmavera:practica'
-- @@
INSERT INTO practica.maquina
    (orden, estacion_id, nombre, tabla, ciclo_ideal_seg, ciclo_real_seg, fraccion_malas, inventario_inicial) VALUES
    (1, 'CORTADORA', 'Cortadora', 'cortadora', 50, 56, 0.057, 0),
    (2, 'ABOCARDADORA', 'Abocardadora', 'abocardadora', 60, 61, 0.073, 7),
    (3, 'DOBLADORA', 'Dobladora', 'dobladora', 65, 78, 0.072, 7),
    (4, 'INSERCIONES', 'Inserciones', 'inserciones', 60, 62, 0.03, 0),
    (5, 'PRUEBAS-FUGA', 'Pruebas de fuga', 'pruebas_fuga', 62, 66, 0.04, 0),
    (6, 'ENSAMBLE-FINAL', 'Ensamble final', 'ensamble_final', 58, 60, 0.02, 0)
ON CONFLICT DO NOTHING
-- @@
CREATE TABLE IF NOT EXISTS practica.demanda (
    id int PRIMARY KEY CHECK (id = 1),
    demanda_pzas_hora double precision NOT NULL CHECK (demanda_pzas_hora >= 0),
    reposicion_horas double precision NOT NULL CHECK (reposicion_horas >= 0),
    margen double precision NOT NULL CHECK (margen >= 0),
    piezas_contenedor int NOT NULL CHECK (piezas_contenedor >= 1),
    siguen_kanban boolean NOT NULL DEFAULT true
)
-- @@
COMMENT ON TABLE practica.demanda IS 'ulmavera:practica'
-- @@
INSERT INTO practica.demanda (id, demanda_pzas_hora, reposicion_horas, margen, piezas_contenedor, siguen_kanban)
VALUES (1, 50, 0.5, 0.10, 5, true)
ON CONFLICT DO NOTHING
-- @@
-- The practice values of the machines' own columns: centre NULL means the
-- machine's real cycle, variation NULL a running count of pieces.
CREATE TABLE IF NOT EXISTS practica.columna_propia (
    tabla text NOT NULL,
    columna text NOT NULL,
    centro double precision,
    variacion double precision CHECK (variacion >= 0),
    PRIMARY KEY (tabla, columna)
)
-- @@
COMMENT ON TABLE practica.columna_propia IS 'ulmavera:practica'
-- @@
INSERT INTO practica.columna_propia (tabla, columna, centro, variacion) VALUES
    ('cortadora', 'longitud_corte_mm', 250, 1.5),
    ('cortadora', 'velocidad_cuchilla_rpm', 1200, 40),
    ('cortadora', 'corriente_corte_a', 12.5, 0.8),
    ('cortadora', 'vibracion_mms', 2.8, 0.4),
    ('cortadora', 'temp_aceite_c', 48, 3),
    ('abocardadora', 'ciclo_actual_seg', NULL, 0),
    ('abocardadora', 'velocidad_linea_mpm', 18, 1),
    ('abocardadora', 'temp_cabezal_c', 65, 4),
    ('abocardadora', 'presion_neumatica_bar', 6.2, 0.3),
    ('abocardadora', 'corriente_motor_a', 8.5, 0.6),
    ('dobladora', 'angulo_doblez_deg', 90, 1),
    ('dobladora', 'presion_hidraulica_bar', 180, 8),
    ('dobladora', 'fuerza_prensa_ton', 25, 1.2),
    ('dobladora', 'temp_hidraulica_c', 52, 3),
    ('dobladora', 'golpes_acumulados', NULL, NULL),
    ('inserciones', 'fuerza_insercion_n', 450, 25),
    ('inserciones', 'profundidad_insercion_mm', 12, 0.3),
    ('inserciones', 'velocidad_insercion_mms', 35, 2),
    ('inserciones', 'presion_neumatica_bar', 6.2, 0.3),
    ('inserciones', 'ciclo_actual_seg', NULL, 0),
    ('pruebas_fuga', 'presion_prueba_bar', 8, 0.2),
    ('pruebas_fuga', 'caida_presion_pa', 35, 10),
    ('pruebas_fuga', 'tasa_fuga_cm3_min', 0.6, 0.2),
    ('pruebas_fuga', 'tiempo_estabilizacion_seg', 10, 0.5),
    ('pruebas_fuga', 'temp_pieza_c', 28, 2),
    ('ensamble_final', 'par_apriete_nm', 12, 0.6),
    ('ensamble_final', 'angulo_apriete_deg', 45, 3),
    ('ensamble_final', 'clips_colocados', 4, 0),
    ('ensamble_final', 'inspeccion_ok', NULL, NULL),
    ('ensamble_final', 'ciclo_actual_seg', NULL, 0)
ON CONFLICT DO NOTHING
-- @@
-- One append-only history table per machine, in line order. Script 03
-- appends each one's station to its comment.
CREATE TABLE IF NOT EXISTS practica.cortadora (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    estacion_id text NOT NULL,
    n bigint NOT NULL UNIQUE,
    ts timestamptz NOT NULL,
    tipo text NOT NULL,
    piezas_buenas bigint,
    piezas_malas bigint,
    longitud_corte_mm double precision,
    velocidad_cuchilla_rpm double precision,
    corriente_corte_a double precision,
    vibracion_mms double precision,
    temp_aceite_c double precision,
    estado_plc bigint,
    codigo_alarma bigint
)
-- @@
CREATE INDEX IF NOT EXISTS cortadora_ts ON practica.cortadora (ts)
-- @@
COMMENT ON TABLE practica.cortadora IS 'ulmavera:practica;solo-agregar'
-- @@
CREATE TABLE IF NOT EXISTS practica.abocardadora (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    estacion_id text NOT NULL,
    n bigint NOT NULL UNIQUE,
    ts timestamptz NOT NULL,
    tipo text NOT NULL,
    piezas_buenas bigint,
    piezas_malas bigint,
    ciclo_actual_seg double precision,
    velocidad_linea_mpm double precision,
    temp_cabezal_c double precision,
    presion_neumatica_bar double precision,
    corriente_motor_a double precision,
    estado_plc bigint,
    codigo_alarma bigint
)
-- @@
CREATE INDEX IF NOT EXISTS abocardadora_ts ON practica.abocardadora (ts)
-- @@
COMMENT ON TABLE practica.abocardadora IS 'ulmavera:practica;solo-agregar'
-- @@
CREATE TABLE IF NOT EXISTS practica.dobladora (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    estacion_id text NOT NULL,
    n bigint NOT NULL UNIQUE,
    ts timestamptz NOT NULL,
    tipo text NOT NULL,
    piezas_buenas bigint,
    piezas_malas bigint,
    angulo_doblez_deg double precision,
    presion_hidraulica_bar double precision,
    fuerza_prensa_ton double precision,
    temp_hidraulica_c double precision,
    golpes_acumulados bigint,
    estado_plc bigint,
    codigo_alarma bigint
)
-- @@
CREATE INDEX IF NOT EXISTS dobladora_ts ON practica.dobladora (ts)
-- @@
COMMENT ON TABLE practica.dobladora IS 'ulmavera:practica;solo-agregar'
-- @@
CREATE TABLE IF NOT EXISTS practica.inserciones (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    estacion_id text NOT NULL,
    n bigint NOT NULL UNIQUE,
    ts timestamptz NOT NULL,
    tipo text NOT NULL,
    piezas_buenas bigint,
    piezas_malas bigint,
    fuerza_insercion_n double precision,
    profundidad_insercion_mm double precision,
    velocidad_insercion_mms double precision,
    presion_neumatica_bar double precision,
    ciclo_actual_seg double precision,
    estado_plc bigint,
    codigo_alarma bigint
)
-- @@
CREATE INDEX IF NOT EXISTS inserciones_ts ON practica.inserciones (ts)
-- @@
COMMENT ON TABLE practica.inserciones IS 'ulmavera:practica;solo-agregar'
-- @@
CREATE TABLE IF NOT EXISTS practica.pruebas_fuga (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    estacion_id text NOT NULL,
    n bigint NOT NULL UNIQUE,
    ts timestamptz NOT NULL,
    tipo text NOT NULL,
    piezas_buenas bigint,
    piezas_malas bigint,
    presion_prueba_bar double precision,
    caida_presion_pa double precision,
    tasa_fuga_cm3_min double precision,
    tiempo_estabilizacion_seg double precision,
    temp_pieza_c double precision,
    estado_plc bigint,
    codigo_alarma bigint
)
-- @@
CREATE INDEX IF NOT EXISTS pruebas_fuga_ts ON practica.pruebas_fuga (ts)
-- @@
COMMENT ON TABLE practica.pruebas_fuga IS 'ulmavera:practica;solo-agregar'
-- @@
CREATE TABLE IF NOT EXISTS practica.ensamble_final (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    estacion_id text NOT NULL,
    n bigint NOT NULL UNIQUE,
    ts timestamptz NOT NULL,
    tipo text NOT NULL,
    piezas_buenas bigint,
    piezas_malas bigint,
    par_apriete_nm double precision,
    angulo_apriete_deg double precision,
    clips_colocados bigint,
    inspeccion_ok boolean,
    ciclo_actual_seg double precision,
    estado_plc bigint,
    codigo_alarma bigint
)
-- @@
CREATE INDEX IF NOT EXISTS ensamble_final_ts ON practica.ensamble_final (ts)
-- @@
COMMENT ON TABLE practica.ensamble_final IS 'ulmavera:practica;solo-agregar'
