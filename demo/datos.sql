-- A small believable plant for the demo base: two lines, six stations, three
-- shifts, captains and operators, the plans applied to each shift, one open
-- request, and readings of the last hours. Runs after demo/planta.sql as
-- superuser; the seed goes in only once, and each run adds the readings
-- missing up to now, so the board always has fresh data.
INSERT INTO scada.ajuste (clave, valor) VALUES ('turnos_revisados', 'true') ON CONFLICT (clave) DO NOTHING;
-- @@
INSERT INTO scada.turno (nombre, inicio, fin)
VALUES ('Matutino', '06:00', '14:00'), ('Vespertino', '14:00', '22:00'), ('Nocturno', '22:00', '06:00')
ON CONFLICT (nombre) DO NOTHING;
-- @@
INSERT INTO scada.estacion (id, nombre, linea, proceso)
VALUES ('L1-CORTE', 'Corte láser', 1, 'Corte'),
       ('L1-DOBLEZ', 'Dobladora', 1, 'Doblez'),
       ('L1-SOLDADURA', 'Soldadura robot', 1, 'Soldadura'),
       ('L2-TORNO', 'Torno CNC', 2, 'Torneado'),
       ('L2-FRESADO', 'Fresadora', 2, 'Fresado'),
       ('L2-ENSAMBLE', 'Ensamble final', 2, 'Ensamble')
ON CONFLICT (id) DO NOTHING;
-- @@
-- One order per station's process, each goal beyond the pieces of the hours
-- of readings below, so that every operator still has pieces to make.
INSERT INTO scada.orden (orden, pieza, meta, linea, proceso, origen)
VALUES ('OP-2401', 'Soporte de motor', 2400, 1, 'Corte', 'programa'),
       ('OP-2402', 'Brida de 4 pulgadas', 2000, 1, 'Doblez', 'programa'),
       ('OP-2403', 'Bastidor', 1500, 1, 'Soldadura', 'programa'),
       ('OP-2404', 'Eje de 25 mm', 2200, 2, 'Torneado', 'programa'),
       ('OP-2405', 'Carcasa de bomba', 1800, 2, 'Fresado', 'programa'),
       ('OP-2406', 'Bomba completa', 600, 2, 'Ensamble', 'programa')
ON CONFLICT (orden) DO NOTHING;
-- @@
INSERT INTO scada.trabajador (id, nombre, rol, turno, departamento)
VALUES (101, 'Omar Reyes', 'operador', 'Matutino', 'Producción'),
       (102, 'Lucía Torres', 'operador', 'Matutino', 'Producción'),
       (103, 'Javier Soto', 'operador', 'Matutino', 'Producción'),
       (104, 'Mariana Gil', 'operador', 'Matutino', 'Producción'),
       (105, 'Raúl Medina', 'operador', 'Matutino', 'Producción'),
       (106, 'Elena Cruz', 'operador', 'Matutino', 'Producción'),
       (107, 'Andrés Vega', 'operador', 'Vespertino', 'Producción'),
       (108, 'Paola Ríos', 'operador', 'Vespertino', 'Producción'),
       (109, 'Tomás Herrera', 'operador', 'Vespertino', 'Producción'),
       (110, 'Daniela Luna', 'operador', 'Vespertino', 'Producción'),
       (111, 'Héctor Salas', 'operador', 'Vespertino', 'Producción'),
       (112, 'Irene Campos', 'operador', 'Vespertino', 'Producción'),
       (113, 'Luis Navarro', 'operador', 'Nocturno', 'Producción'),
       (114, 'Sara Fuentes', 'operador', 'Nocturno', 'Producción'),
       (115, 'Pablo Ibarra', 'operador', 'Nocturno', 'Producción'),
       (116, 'Rosa Delgado', 'operador', 'Nocturno', 'Producción'),
       (117, 'Iván Castro', 'operador', 'Nocturno', 'Producción'),
       (118, 'Nadia Ortiz', 'operador', 'Nocturno', 'Producción'),
       (201, 'Jorge Molina', 'capitan', 'Matutino', 'Producción'),
       (202, 'Ana Paredes', 'capitan', 'Vespertino', 'Producción'),
       (203, 'Rubén Aguilar', 'capitan', 'Nocturno', 'Producción'),
       (200, 'Carmen Ruiz', 'capitan', NULL, 'Producción'),
       (300, 'Sofía Lara', 'operador', NULL, 'Sistemas'),
       (301, 'Diego Pérez', 'operador', NULL, 'Producción')
ON CONFLICT (id) DO NOTHING;
-- @@
INSERT INTO scada.planeacion (nombre, grafo, grafo_aplicado, turno, tipo, en_produccion, aplicada_en, version,
                              version_aplicada)
SELECT 'Programa ' || lower(t.nombre), '{"formato":1,"nodos":[],"cables":[]}', '{"formato":1,"nodos":[],"cables":[]}',
       t.nombre, 'turno', true, now(), 1, 1
  FROM scada.turno t
 WHERE t.nombre IN ('Matutino', 'Vespertino', 'Nocturno')
   AND NOT EXISTS (SELECT 1 FROM scada.planeacion p WHERE p.turno = t.nombre)
ON CONFLICT DO NOTHING;
-- @@
-- Who works where in each shift: every station runs the order of its own
-- process and line, and the shift's operators take the stations in station
-- order.
CREATE TEMPORARY TABLE demo_reparto ON COMMIT DROP AS
SELECT e.id AS estacion, e.n - 1 AS fila, o.orden, w.id AS trabajador, w.turno
  FROM (SELECT id, linea, proceso, row_number() OVER (ORDER BY id) AS n FROM scada.estacion) e
  JOIN scada.orden o ON o.origen = 'programa' AND o.linea = e.linea AND o.proceso = e.proceso
  JOIN (SELECT id, turno, row_number() OVER (PARTITION BY turno ORDER BY id) AS n
          FROM scada.trabajador WHERE rol = 'operador' AND turno IS NOT NULL) w ON w.n = e.n;
-- @@
INSERT INTO scada.asignacion (estacion_id, orden, trabajador_id, turno, inicio, planeacion_id, origen)
SELECT r.estacion, r.orden, r.trabajador, r.turno,
       coalesce(scada.inicio_ultima_vez(r.turno), now() - interval '1 day'), p.id, 'programacion'
  FROM demo_reparto r
  JOIN scada.planeacion p ON p.turno = r.turno AND p.en_produccion
 WHERE NOT EXISTS (SELECT 1 FROM scada.asignacion);
-- @@
-- Demo bases made before each station had its own order: the programme's
-- open assignments take the order of their station.
UPDATE scada.asignacion a
   SET orden = r.orden
  FROM demo_reparto r
 WHERE a.origen = 'programacion' AND a.fin IS NULL AND a.estacion_id = r.estacion AND a.turno = r.turno
   AND a.orden <> r.orden;
-- @@
-- Each applied programme holds the blocks that make its shift's assignments:
-- per station a pick of the station, the operator and the order feeding an
-- assignment, all of them to the TV block, one station a row. A programme
-- someone has already drawn on stays as it is.
UPDATE scada.planeacion p
   SET grafo = g.grafo, grafo_aplicado = g.grafo, posiciones = g.posiciones
  FROM (SELECT r.turno,
               jsonb_build_object('tv', jsonb_build_object('x', 800, 'y', (max(r.fila) + 1) * 330 - 60))
               || jsonb_object_agg(n.nodo ->> 'id', jsonb_build_object(
                      'x', CASE WHEN n.orden = 4 THEN 400 ELSE 0 END,
                      'y', r.fila * 660 + CASE WHEN n.orden = 4 THEN 220 ELSE (n.orden - 1) * 220 END))
                   AS posiciones,
               jsonb_build_object(
                   'formato', 1,
                   'nodos', jsonb_build_array(jsonb_build_object('id', 'tv', 'tipo', 'tv_shop_floor'))
                            || jsonb_agg(n.nodo ORDER BY r.estacion, n.orden),
                   'cables', jsonb_agg(c.cable ORDER BY r.estacion, n.orden)
                             FILTER (WHERE c.cable IS NOT NULL)) AS grafo
          FROM demo_reparto r
         CROSS JOIN LATERAL (SELECT lower(replace(r.estacion, '-', '_')) AS sufijo) k
         CROSS JOIN LATERAL (VALUES
                 (1, jsonb_build_object('id', 'e_' || k.sufijo, 'tipo', 'elegir_tabla', 'params',
                      jsonb_build_object('tabla', 'scada.estacion', 'columna', 'nombre', 'llave', r.estacion))),
                 (2, jsonb_build_object('id', 't_' || k.sufijo, 'tipo', 'elegir_tabla', 'params',
                      jsonb_build_object('tabla', 'scada.trabajador', 'columna', 'nombre',
                                         'llave', r.trabajador::text))),
                 (3, jsonb_build_object('id', 'o_' || k.sufijo, 'tipo', 'elegir_tabla', 'params',
                      jsonb_build_object('tabla', 'scada.orden', 'columna', 'pieza', 'llave', r.orden))),
                 (4, jsonb_build_object('id', 'a_' || k.sufijo, 'tipo', 'asignacion'))) AS n (orden, nodo)
          LEFT JOIN LATERAL (VALUES
                 (1, 'e_', 'estacion'), (2, 't_', 'operador'), (3, 'o_', 'orden')) AS x (orden, desde, entrada)
                 ON x.orden = n.orden
         CROSS JOIN LATERAL (SELECT CASE
                   WHEN x.desde IS NOT NULL THEN jsonb_build_object('desde', x.desde || k.sufijo, 'salida', 'valor',
                                                                   'hacia', 'a_' || k.sufijo, 'entrada', x.entrada)
                   ELSE jsonb_build_object('desde', 'a_' || k.sufijo, 'salida', 'valor', 'hacia', 'tv',
                                           'entrada', 'asignaciones') END AS cable) c
         GROUP BY r.turno) g
 WHERE p.turno = g.turno AND p.en_produccion AND p.tipo = 'turno'
   AND (jsonb_array_length(coalesce(p.grafo -> 'nodos', '[]'::jsonb)) = 0
        OR (p.grafo = g.grafo AND p.posiciones = '{}'::jsonb));
-- @@
DO $bloque$
DECLARE
    v_id bigint;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM scada.solicitud) THEN
        v_id := nextval(pg_get_serial_sequence('scada.solicitud', 'id'));
        INSERT INTO scada.orden (orden, pieza, meta, linea, proceso, origen)
        VALUES ('SOL-' || lpad(v_id::text, 4, '0'), 'Tapa de registro', 25, 2, 'Solicitud', 'manual');
        INSERT INTO scada.solicitud (id, orden, cantidad, linea, fecha, turno) OVERRIDING SYSTEM VALUE
        VALUES (v_id, 'SOL-' || lpad(v_id::text, 4, '0'), 25, 2, scada.hora_planta()::date,
                coalesce(scada.turno_actual(), 'Matutino'));
    END IF;
END
$bloque$;
-- @@
-- A reading a minute per station since the last one (at most six hours back).
-- The welding robot has been stopped for the last twenty minutes: its
-- collector keeps sending, with no pieces. From here on each station's Pi
-- sends a sample every few seconds (demo/colectores.py), which its table
-- passes on to these readings.
INSERT INTO scada.lectura (estacion_id, ts_muestra, delta_ok, delta_rechazos, tipo)
SELECT e.id, m.ts,
       CASE WHEN e.id = 'L1-SOLDADURA' AND m.ts > now() - interval '20 minutes' THEN 0
            WHEN e.id = 'L2-ENSAMBLE' THEN (random() < 0.3)::int ELSE floor(random() * 4)::int END,
       CASE WHEN e.id = 'L1-SOLDADURA' AND m.ts > now() - interval '20 minutes' THEN 0
            ELSE (random() < 0.04)::int END, 'base'
  FROM scada.estacion e
 CROSS JOIN LATERAL generate_series(
           date_trunc('minute', greatest((SELECT max(l.ts_muestra) FROM scada.lectura l WHERE l.estacion_id = e.id),
                                         now() - interval '6 hours')) + interval '1 minute',
           now(), interval '1 minute') AS m (ts)
;
-- @@
-- What an administrator would grant the production office: reading the plant.
GRANT SELECT ON scada.turno, scada.estacion, scada.orden, scada.planeacion, scada.asignacion, scada.lectura,
    scada.solicitud, scada.ajuste, scada.trabajador TO depto_produccion;
