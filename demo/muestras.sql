-- One sample per station of the demo plant, as its collectors would send it
-- every few seconds; demo/alimentar.sh runs it while the Suite is open, so
-- the TV board moves. The welding robot stops for seven minutes of every
-- quarter hour and keeps reporting zeros, the final assembly is slow, and the
-- milling machine's collector drops out for a minute now and then.
INSERT INTO scada.lectura (estacion_id, ts_muestra, delta_ok, delta_rechazos, tipo)
SELECT e.id, now(),
       CASE WHEN e.id = 'L1-SOLDADURA' AND extract(minute FROM now())::int % 15 < 7 THEN 0
            WHEN e.id = 'L2-ENSAMBLE' THEN (random() < 0.15)::int
            ELSE (random() < 0.6)::int END,
       CASE WHEN e.id = 'L1-SOLDADURA' AND extract(minute FROM now())::int % 15 < 7 THEN 0
            ELSE (random() < 0.03)::int END,
       CASE WHEN e.id = 'L2-FRESADO' AND extract(minute FROM now())::int % 20 = 10 THEN 'sin_respuesta'
            ELSE 'base' END
  FROM scada.estacion e;
