-- The instant a run starts at, where a restart takes the clock back to. A
-- start somebody already has is never overwritten.
ALTER TABLE practica.corrida ADD COLUMN IF NOT EXISTS reloj_inicio timestamptz
-- @@
UPDATE practica.corrida
SET reloj_inicio = timestamp '2026-11-26 06:00:00' AT TIME ZONE
    (SELECT z.reset_val FROM pg_settings z WHERE z.name = 'TimeZone')
WHERE reloj_inicio IS NULL
