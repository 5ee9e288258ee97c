#!/usr/bin/env python3
"""The collectors of the demo plant, made and run as a plant's Raspberry Pis.

  colectores.py preparar DIR BASE
      Gives every station of scada.estacion its Pi with the Suite's own
      functions (ulmavera.crear_pi and ulmavera.agregar_variable_pi: a table in
      schema pi, a login role and a key), ties the station's table to the
      board's readings (scada.lectura_de_colector of demo/planta.sql), and
      fills an empty table with the station's last two hours, from the
      readings the board already has. Each key is kept only in DIR/colectores,
      readable by its owner alone; the server receives its SCRAM verifier.
  colectores.py alimentar DIR BASE [SEGUNDOS] [--una-vez]
      Every few seconds each Pi, logged in with its own role and key, writes a
      sample into its table and gives its heartbeat (ulmavera.latido_pi), as a
      collector does. The welding robot stops for seven minutes of every
      quarter hour and keeps reporting zeros, the final assembly is slow, and
      the milling machine's collector says it got no answer for a minute now
      and then.

Connection from PGHOST, PGPORT, PGUSER and PGPASSWORD (the server's superuser,
as for cuentas.py); database as argument.
"""
import ctypes
import os
import random
import secrets
import sys
import time

from cuentas import conectar, ejecutar, pq, verificador

# Variable columns of every station table, with the names the value-stream
# map proposes: counters of good and bad pieces, and the PLC's state.
VARIABLES = [("piezas_buenas", "entero"), ("piezas_malas", "entero"), ("estado_plc", "entero")]
EN_MARCHA, PARADA = 1, 2
LETRAS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"


def citar(nombre):
    return '"' + nombre.replace('"', '""') + '"'


def carpeta_claves(dir_demo):
    carpeta = os.path.join(dir_demo, "colectores")
    os.makedirs(carpeta, mode=0o700, exist_ok=True)
    os.chmod(carpeta, 0o700)
    return carpeta


def archivo_clave(dir_demo, estacion):
    return os.path.join(carpeta_claves(dir_demo), estacion + ".clave")


def leer_clave(dir_demo, estacion):
    try:
        with open(archivo_clave(dir_demo, estacion), encoding="ascii") as f:
            return f.read().strip()
    except OSError:
        return ""


def guardar_clave(dir_demo, estacion, clave):
    ruta = archivo_clave(dir_demo, estacion)
    fd = os.open(ruta + ".nueva", os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "w", encoding="ascii") as f:
        f.write(clave + "\n")
    os.replace(ruta + ".nueva", ruta)


def preparar(dir_demo, base):
    conn = conectar(base)
    # The key's verifier travels as a parameter; a failing call must not log it.
    ejecutar(conn, "SET log_min_error_statement = panic")
    # A column or trigger made on an earlier run is no news.
    ejecutar(conn, "SET client_min_messages = warning")
    estaciones = ejecutar(conn, "SELECT id FROM scada.estacion ORDER BY id")
    nuevas = []
    for estacion in estaciones:
        tabla = ejecutar(conn, "SELECT ulmavera.tabla_de_estacion($1)", estacion)[0]
        rol = "pi_" + tabla
        tiene_pi = ejecutar(conn, """SELECT EXISTS (SELECT FROM ulmavera.estacion WHERE id = $1)
                                        AND EXISTS (SELECT FROM pg_roles WHERE rolname = $2)""", estacion, rol)[0]
        if tiene_pi != "t" or not leer_clave(dir_demo, estacion):
            # The same key the Suite draws: 24 letters and digits.
            clave = "".join(secrets.choice(LETRAS) for _ in range(24))
            ejecutar(conn, "SELECT ulmavera.crear_pi($1, $2)", estacion, verificador(clave))
            guardar_clave(dir_demo, estacion, clave)
            nuevas.append(estacion)
        for columna, tipo in VARIABLES:
            ejecutar(conn, "SELECT ulmavera.agregar_variable_pi($1, $2, $3)", estacion, columna, tipo)
        ejecutar(conn, "CREATE OR REPLACE TRIGGER lectura AFTER INSERT ON pi.%s FOR EACH ROW "
                       "EXECUTE FUNCTION scada.lectura_de_colector()" % citar(tabla))
        sembrar(conn, estacion, tabla)
    pq.PQfinish(conn)
    if nuevas:
        print("Colectores de la demostración con Pi nueva: " + ", ".join(nuevas)
              + " (claves en " + carpeta_claves(dir_demo) + ")")


def sembrar(conn, estacion, tabla):
    """The last two hours of the board's readings as the station's own samples."""
    # The board has them already: the trigger must not count them twice.
    ejecutar(conn, "SET session_replication_role = replica")
    ejecutar(conn, """INSERT INTO pi.%s (n, ts, tipo, piezas_buenas, piezas_malas, estado_plc)
        SELECT (extract(epoch FROM l.ts_muestra) * 1000)::bigint, l.ts_muestra, l.tipo,
               sum(coalesce(l.delta_ok, 0)) OVER w, sum(coalesce(l.delta_rechazos, 0)) OVER w,
               CASE WHEN coalesce(l.delta_ok, 0) + coalesce(l.delta_rechazos, 0) > 0 THEN %d ELSE %d END
          FROM scada.lectura l
         WHERE l.estacion_id = $1 AND l.ts_muestra > now() - interval '2 hours'
           AND NOT EXISTS (SELECT FROM pi.%s)
        WINDOW w AS (ORDER BY l.ts_muestra, l.id)
        ON CONFLICT (n) DO NOTHING""" % (citar(tabla), EN_MARCHA, PARADA, citar(tabla)), estacion)
    ejecutar(conn, "RESET session_replication_role")


def conectar_pi(base, rol, clave):
    claves = [b"host", b"port", b"user", b"password", b"dbname", b"connect_timeout", None]
    valores = [os.environ["PGHOST"].encode(), os.environ["PGPORT"].encode(), rol.encode(), clave.encode(),
               base.encode(), b"5", None]
    conn = pq.PQconnectdbParams((ctypes.c_char_p * 7)(*claves), (ctypes.c_char_p * 7)(*valores), 0)
    if pq.PQstatus(conn) != 0:
        print("El colector de " + rol + " no entra: " + pq.PQerrorMessage(conn).decode().strip(), file=sys.stderr)
        pq.PQfinish(conn)
        return None
    return conn


def intentar(conn, sql, *valores):
    params = (ctypes.c_char_p * max(1, len(valores)))(*[str(v).encode() for v in valores])
    r = pq.PQexecParams(conn, sql.encode(), len(valores), None, params, None, None, 0)
    bien = pq.PQresultStatus(r) in (1, 2)
    if not bien:
        print("Colector: " + pq.PQresultErrorMessage(r).decode().strip(), file=sys.stderr)
    pq.PQclear(r)
    return bien


class Colector:
    def __init__(self, estacion, tabla, buenas, malas):
        self.estacion, self.tabla = estacion, tabla
        self.buenas, self.malas = buenas, malas
        self.conn = None

    def muestra(self, ahora):
        minuto = time.localtime(ahora).tm_min
        if self.estacion == "L1-SOLDADURA" and minuto % 15 < 7:
            return 0, 0, PARADA, "base"
        tipo = "sin_respuesta" if self.estacion == "L2-FRESADO" and minuto % 20 == 10 else "base"
        buenas = int(random.random() < (0.15 if self.estacion == "L2-ENSAMBLE" else 0.6))
        malas = int(random.random() < 0.03)
        return buenas, malas, EN_MARCHA, tipo

    def enviar(self, base, clave):
        if self.conn is None:
            self.conn = conectar_pi(base, "pi_" + self.tabla, clave)
            if self.conn is None:
                return False
        ahora = time.time()
        buenas, malas, estado, tipo = self.muestra(ahora)
        self.buenas += buenas
        self.malas += malas
        # The Pi may only add rows and give its heartbeat: it reads nothing back.
        bien = intentar(self.conn, "INSERT INTO pi.%s (n, ts, tipo, piezas_buenas, piezas_malas, estado_plc) "
                                   "VALUES ($1, to_timestamp($2), $3, $4, $5, $6)" % citar(self.tabla),
                        int(ahora * 1000), ahora, tipo, self.buenas, self.malas, estado)
        bien = intentar(self.conn, "SELECT ulmavera.latido_pi()") and bien
        if not bien:
            pq.PQfinish(self.conn)
            self.conn = None
        return bien


def alimentar(dir_demo, base, pausa, una_vez):
    # Where each PLC's counters stand, read once by the plant's own account.
    conn = conectar(base)
    colectores = []
    for estacion in ejecutar(conn, "SELECT id FROM ulmavera.estacion ORDER BY id"):
        tabla = ejecutar(conn, "SELECT ulmavera.tabla_de_estacion($1)", estacion)[0]
        buenas = ejecutar(conn, "SELECT coalesce(max(piezas_buenas), 0) FROM pi.%s" % citar(tabla))[0]
        malas = ejecutar(conn, "SELECT coalesce(max(piezas_malas), 0) FROM pi.%s" % citar(tabla))[0]
        colectores.append(Colector(estacion, tabla, int(buenas), int(malas)))
    pq.PQfinish(conn)
    while True:
        fallos = 0
        for c in colectores:
            clave = leer_clave(dir_demo, c.estacion)
            if not clave or not c.enviar(base, clave):
                fallos += 1
        if una_vez:
            return 1 if fallos else 0
        time.sleep(pausa)


def main():
    args = sys.argv[1:]
    una_vez = "--una-vez" in args
    args = [a for a in args if a != "--una-vez"]
    if len(args) >= 3 and args[0] == "preparar":
        preparar(args[1], args[2])
    elif len(args) >= 3 and args[0] == "alimentar":
        pausa = float(args[3]) if len(args) > 3 else 5.0
        sys.exit(alimentar(args[1], args[2], pausa, una_vez))
    else:
        sys.exit("uso: colectores.py preparar DIR BASE | alimentar DIR BASE [SEGUNDOS] [--una-vez]")


if __name__ == "__main__":
    main()
