#!/usr/bin/env python3
"""Login accounts of the demo company base, with random passwords.

Passwords reach the server only as SCRAM-SHA-256 verifiers computed here, and
every statement that carries a secret goes through libpq with real parameters,
so no password or verifier is written into a statement text or a server log.
Connection from PGHOST, PGPORT, PGUSER and PGPASSWORD; database as argument.

With --llavero PROGRAMA INI the administrator's password is handed, on the
standard input only, to PROGRAMA, which keeps it where the Suite reads the
company password at start (ulmavera-demo-llavero). With --renovar-admin an
existing administrator gets a new password first: a throwaway keyring forgets
it at every run.
"""
import base64
import ctypes
import hashlib
import hmac
import os
import secrets
import subprocess
import sys

CUENTAS = [
    # login role, group role, worker id, what it is
    ("demo_admin", "ulmavera_administrador", 300, "administradora (Sofía Lara)"),
    ("demo_produccion", "depto_produccion", 301, "usuario de Producción (Diego Pérez)"),
    ("demo_capitan", "ulmavera_capitan", 200, "capitana de línea (Carmen Ruiz)"),
]
CAPITAN_TV = 200
ADMIN = "demo_admin"

pq = ctypes.CDLL("libpq.so.5")
pq.PQconnectdbParams.restype = ctypes.c_void_p
pq.PQconnectdbParams.argtypes = [ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_char_p), ctypes.c_int]
pq.PQstatus.argtypes = [ctypes.c_void_p]
pq.PQerrorMessage.restype = ctypes.c_char_p
pq.PQerrorMessage.argtypes = [ctypes.c_void_p]
pq.PQexecParams.restype = ctypes.c_void_p
pq.PQexecParams.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int, ctypes.c_void_p,
                            ctypes.POINTER(ctypes.c_char_p), ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int]
pq.PQresultStatus.argtypes = [ctypes.c_void_p]
pq.PQresultErrorMessage.restype = ctypes.c_char_p
pq.PQresultErrorMessage.argtypes = [ctypes.c_void_p]
pq.PQntuples.argtypes = [ctypes.c_void_p]
pq.PQgetvalue.restype = ctypes.c_char_p
pq.PQgetvalue.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
pq.PQclear.argtypes = [ctypes.c_void_p]
pq.PQfinish.argtypes = [ctypes.c_void_p]


def conectar(base):
    claves = [b"host", b"port", b"user", b"password", b"dbname", b"connect_timeout", None]
    valores = [os.environ["PGHOST"].encode(), os.environ["PGPORT"].encode(), os.environ["PGUSER"].encode(),
               os.environ["PGPASSWORD"].encode(), base.encode(), b"10", None]
    conn = pq.PQconnectdbParams((ctypes.c_char_p * 7)(*claves), (ctypes.c_char_p * 7)(*valores), 0)
    if pq.PQstatus(conn) != 0:
        sys.exit("No se pudo conectar: " + pq.PQerrorMessage(conn).decode())
    return conn


def ejecutar(conn, sql, *valores):
    """Runs one statement with real parameters; returns the rows' first column."""
    params = (ctypes.c_char_p * max(1, len(valores)))(*[str(v).encode() for v in valores])
    r = pq.PQexecParams(conn, sql.encode(), len(valores), None, params, None, None, 0)
    estado = pq.PQresultStatus(r)
    if estado not in (1, 2):  # PGRES_COMMAND_OK, PGRES_TUPLES_OK
        mensaje = pq.PQresultErrorMessage(r).decode().strip()
        pq.PQclear(r)
        sys.exit("Falló la preparación de cuentas: " + mensaje)
    filas = [pq.PQgetvalue(r, i, 0).decode() for i in range(pq.PQntuples(r))]
    pq.PQclear(r)
    return filas


def contrasena():
    # Letters and digits that cannot be mistaken for one another.
    letras = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKMNPQRSTUVWXYZ23456789"
    return "-".join("".join(secrets.choice(letras) for _ in range(4)) for _ in range(4))


def verificador(clave, iteraciones=4096):
    sal = secrets.token_bytes(16)
    salada = hashlib.pbkdf2_hmac("sha256", clave.encode(), sal, iteraciones)
    cliente = hmac.new(salada, b"Client Key", hashlib.sha256).digest()
    servidor = hmac.new(salada, b"Server Key", hashlib.sha256).digest()
    b64 = lambda b: base64.b64encode(b).decode()
    return f"SCRAM-SHA-256${iteraciones}:{b64(sal)}${b64(hashlib.sha256(cliente).digest())}:{b64(servidor)}"


def argumentos(args):
    base, llavero, renovar = None, None, False
    while args:
        a = args.pop(0)
        if a == "--llavero" and len(args) >= 2:
            llavero = (args.pop(0), args.pop(0))
        elif a == "--renovar-admin":
            renovar = True
        elif base is None and not a.startswith("--"):
            base = a
        else:
            sys.exit("uso: cuentas.py BASE [--llavero PROGRAMA INI] [--renovar-admin]")
    if base is None:
        sys.exit("uso: cuentas.py BASE [--llavero PROGRAMA INI] [--renovar-admin]")
    return base, llavero, renovar


def guardar_en_llavero(llavero, clave):
    """True when the Suite will find the administrator's password at start."""
    programa, ini = llavero
    return subprocess.run([programa, ini], input=(clave or "").encode()).returncode == 0


def main():
    base, llavero, renovar = argumentos(sys.argv[1:])
    conn = conectar(base)
    ejecutar(conn, "SET log_min_error_statement = panic")
    ejecutar(conn, """CREATE FUNCTION pg_temp.crear_cuenta(u text, grupo text, v text) RETURNS void
        LANGUAGE plpgsql AS $$
        BEGIN
            EXECUTE format('CREATE ROLE %I LOGIN IN ROLE %I', u, grupo);
            EXECUTE format('ALTER ROLE %I PASSWORD %L', u, v);
        EXCEPTION WHEN OTHERS THEN
            RAISE EXCEPTION '%', SQLERRM USING ERRCODE = SQLSTATE;
        END $$""")
    ejecutar(conn, """CREATE FUNCTION pg_temp.renovar_clave(u text, v text) RETURNS void
        LANGUAGE plpgsql AS $$
        BEGIN
            EXECUTE format('ALTER ROLE %I PASSWORD %L', u, v);
        EXCEPTION WHEN OTHERS THEN
            RAISE EXCEPTION '%', SQLERRM USING ERRCODE = SQLSTATE;
        END $$""")
    nuevas, viejas, renovadas = [], [], []
    clave_admin = None
    for usuario, grupo, trabajador, que in CUENTAS:
        existe = bool(ejecutar(conn, "SELECT 1 FROM pg_roles WHERE rolname = $1", usuario))
        if existe and renovar and usuario == ADMIN:
            clave_admin = contrasena()
            ejecutar(conn, "SELECT pg_temp.renovar_clave($1, $2)", usuario, verificador(clave_admin))
            renovadas.append((usuario, clave_admin, que))
        elif existe:
            viejas.append((usuario, que))
        else:
            clave = contrasena()
            ejecutar(conn, "SELECT pg_temp.crear_cuenta($1, $2, $3)", usuario, grupo, verificador(clave))
            nuevas.append((usuario, clave, que))
            if usuario == ADMIN:
                clave_admin = clave
        ejecutar(conn, "UPDATE scada.trabajador SET usuario = $1 WHERE id = $2::int AND usuario IS DISTINCT FROM $1",
                 usuario, trabajador)
    clave_tv = None
    if not ejecutar(conn, "SELECT 1 FROM scada.clave_capitan WHERE trabajador_id = $1::int", CAPITAN_TV):
        clave_tv = contrasena()
        ejecutar(conn, "SELECT scada.fijar_clave_capitan($1::int, $2)", CAPITAN_TV, clave_tv)
    pq.PQfinish(conn)

    guardada = guardar_en_llavero(llavero, clave_admin) if llavero else False

    if nuevas:
        print("Cuentas nuevas de la base de demostración (anótalas: no se vuelven a mostrar):")
        for usuario, clave, que in nuevas:
            print(f"  {usuario:<16} {clave}   {que}")
    if renovadas:
        print("Contraseña renovada para esta ejecución sin pantalla (su llavero se borra al salir):")
    for usuario, clave, que in renovadas:
        print(f"  {usuario:<16} {clave}   {que}")
    for usuario, que in viejas:
        print(f"  {usuario:<16} (ya existía; su contraseña no cambia)   {que}")
    if guardada:
        print(f"La Suite entra como {ADMIN}: su contraseña quedó en el llavero, no en los ajustes.")
    if clave_tv:
        print(f"Contraseña de Carmen Ruiz para los cambios en la TV: {clave_tv}")
    print("Para cambiar una contraseña: en la Suite (Ajustes, cambiar contraseña), o con")
    print(f"  psql -h {os.environ['PGHOST']} -p {os.environ['PGPORT']} -U postgres -d {base} -c '\\password USUARIO'")
    print("La de la TV del capitán: en Estructura, hoja de scada.trabajador, con una cuenta de administrador.")


if __name__ == "__main__":
    main()
