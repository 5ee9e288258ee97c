#!/usr/bin/env bash
# A private PostgreSQL server, run as an unprivileged user (the programs
# refuse root): 17 unless --version names another that
# scripts/instalar-postgres.sh installed (16 and 19 for the tests on the
# oldest and newest company servers, 15 for the one the Suite refuses).
#   pg.sh iniciar DIR [PUERTO]   creates the server the first time, starts it on
#                                127.0.0.1 and writes DIR/conexion.env
#   pg.sh detener DIR            stops it (fast shutdown), keeps its data
#   pg.sh borrar DIR             stops it and removes it with DIR
#   pg.sh iniciar-tls DIR        as iniciar, for a new server that also speaks
#                                TLS with a certificate for "localhost" signed by
#                                a throwaway CA made here; DIR/ca.crt is that CA.
#                                The role "ulmavera_clave_plana" (made by the
#                                tests) logs in over TLS with a clear-text
#                                password, as a stand-in server would ask for it
#   pg.sh --desechable iniciar|iniciar-tls DIR [PUERTO]
#                                for a server whose data may be lost, as the
#                                tests': it runs without fsync and full-page
#                                writes, which is faster and not crash-safe
#   pg.sh [--desechable] tomar|tomar-tls DIR
#   pg.sh --version N ...        the same with PostgreSQL N; a DIR holds one
#                                version's data, so each version gets its own
#   pg.sh soltar DIR             for the tests' fixture: several runs in one build
#                                folder share one server. tomar starts it anew
#                                when no live run holds it (and joins it
#                                otherwise); soltar lets go, and the last run
#                                to let go removes it. A run is the process that
#                                called the script (ctest), or ULMAVERA_PG_TITULAR
# conexion.env holds PGHOST, PGPORT, PGUSER and PGPASSWORD of its superuser,
# and PGLOG, the server's log;
# the password is random per server and the file is readable by its owner only.
# As root the data lives under /var/lib/ulmavera-pg, because the server's user
# may not be able to enter DIR (a checkout under /root, say).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
export LC_ALL=C.UTF-8

DESECHABLE=0
MAYOR=17
while :; do
  case "${1:-}" in
    --desechable) DESECHABLE=1; shift ;;
    --version) MAYOR="${2:-}"; shift; [ $# -eq 0 ] || shift ;;
    *) break ;;
  esac
done
case "$MAYOR" in
  17) bin="$(cat "$raiz/.postgres/ruta" 2>/dev/null)/bin" ;;
  1[0-9]) bin="$(cat "$raiz/.postgres/$MAYOR/ruta" 2>/dev/null)/bin" ;;
  *) echo "pg.sh: --version espera el número mayor de PostgreSQL (16, 17, …)" >&2; exit 2 ;;
esac
[ -x "$bin/postgres" ] ||
  { echo "Falta PostgreSQL $MAYOR: ejecuta scripts/instalar-postgres.sh $MAYOR" >&2; exit 1; }

usuario_pg() {
  if [ "$(id -u)" -ne 0 ]; then id -un; return; fi
  id ulmavera-pg >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin ulmavera-pg
  echo ulmavera-pg
}

como() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u ulmavera-pg -- "$@"; else "$@"; fi
}

carpeta_servidor() { # DIR -> where the data and socket live
  local dir="$1"
  if [ "$(id -u)" -eq 0 ]; then
    echo "/var/lib/ulmavera-pg/$(printf '%s' "$dir" | sha1sum | cut -c1-16)"
  else
    echo "$dir/servidor"
  fi
}

puerto_libre() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

crear() {
  local srv="$1" u="$2"
  rm -rf "$srv"; mkdir -p "$srv"
  head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' > "$srv/clave"
  if [ "$(id -u)" -eq 0 ]; then chmod 755 /var/lib/ulmavera-pg; chown -R "$u" "$srv"; fi
  chmod 700 "$srv"
  # From here the folder is the server's user's, who could put a link where
  # a file of it was: as root, what is written there goes through that user.
  local salida
  salida="$(como "$bin/initdb" -D "$srv/datos" -U postgres --pwfile="$srv/clave" --auth=scram-sha-256 \
      --encoding=UTF8 --locale=C.UTF-8 2>&1)" || { printf '%s\n' "$salida" >&2; exit 1; }
  agregar_conf "$srv" <<CONF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$srv'
max_connections = 300
CONF
  [ "${TLS:-0}" = 1 ] && certificados "$srv"
  return 0
}

# Appends what it reads to the server's postgresql.conf as the server's user.
agregar_conf() {
  como tee -a "$1/datos/postgresql.conf" >/dev/null ||
    { echo "No se pudo agregar la configuración a $1/datos/postgresql.conf como su usuario" >&2; exit 1; }
}

# A CA that lives as long as the server, and its certificate for "localhost"
# only (not 127.0.0.1), so that tests can prove both a good and a wrong name.
certificados() {
  local srv="$1"
  { como openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Ulmavera CA de prueba" \
        -keyout "$srv/ca.key" -out "$srv/ca.crt" 2>/dev/null &&
    como openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -addext "subjectAltName=DNS:localhost" \
        -keyout "$srv/servidor.key" -out "$srv/servidor.csr" 2>/dev/null &&
    como openssl x509 -req -in "$srv/servidor.csr" -CA "$srv/ca.crt" -CAkey "$srv/ca.key" -CAcreateserial \
        -days 2 -copy_extensions copy -out "$srv/servidor.crt" 2>/dev/null &&
    como chmod 600 "$srv/servidor.key" "$srv/ca.key"; } ||
    { echo "No se pudieron hacer los certificados en $srv como su usuario" >&2; exit 1; }
  agregar_conf "$srv" <<CONF
ssl = on
ssl_cert_file = '$srv/servidor.crt'
ssl_key_file = '$srv/servidor.key'
CONF
  # First, so that this role never reaches the SCRAM lines of initdb.
  como sed -i '1i hostssl all ulmavera_clave_plana 127.0.0.1/32 password' "$srv/datos/pg_hba.conf"
}

# The CA's certificate of a TLS server (nothing for another), read as the
# server's user from its folder, where that user could have put a link or a
# second name of another of its files (a key) in its place: only a plain file
# of that user's with no other name is read, checked on the very file opened.
certificado_ca() {
  local srv="$1" u="$2"
  # shellcheck disable=SC2016
  como sh -c '{ [ ! -e "$1" ] && [ ! -L "$1" ]; } || { [ -f "$1" ] && [ ! -L "$1" ] && exec 3<"$1" &&
    [ ! -L "$1" ] && [ "$(stat -L -c %U:%h:%d:%i /dev/fd/3)" = "$2:1:$(stat -c %d:%i "$1")" ] && cat <&3; }' \
    sh "$srv/ca.crt" "$u" || { echo "$srv/ca.crt no es un archivo común de $u: no se copia" >&2; exit 1; }
}

iniciar() {
  local dir="$1" puerto="${2:-}"
  umask 077
  mkdir -p "$dir"; dir="$(cd "$dir" && pwd)"
  local u; u="$(usuario_pg)"
  local srv; srv="$(carpeta_servidor "$dir")"
  [ "$(id -u)" -ne 0 ] || mkdir -p /var/lib/ulmavera-pg
  [ -f "$srv/datos/PG_VERSION" ] || crear "$srv" "$u"
  local hecho; hecho="$(como cat "$srv/datos/PG_VERSION")"
  [ "$hecho" = "$MAYOR" ] ||
    { echo "El servidor de $dir es de PostgreSQL $hecho, no de $MAYOR: bórralo o usa --version $hecho" >&2; exit 1; }
  local ca; ca="$(certificado_ca "$srv" "$u")"
  detener "$dir"
  # Servers made before the throwaway settings moved to the command line kept
  # them in their configuration: a server that holds someone's work loses them.
  como sed -i -E '/^(fsync|synchronous_commit|full_page_writes) = off$/d' "$srv/datos/postgresql.conf"
  [ -n "$puerto" ] || puerto="$(puerto_libre)"
  local opciones="-p $puerto"
  [ "$DESECHABLE" = 0 ] || opciones+=" -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  # The tests' hostile base leaves LOG lines in the server's log, which they read.
  [ "$DESECHABLE" = 0 ] || opciones+=" -c log_min_messages=warning"
  # 9>&-: the server must not inherit the lock of tomar / soltar.
  como "$bin/pg_ctl" -D "$srv/datos" -l "$srv/servidor.log" -o "$opciones" -w -t 60 start >/dev/null 9>&- \
    || { como cat "$srv/servidor.log" >&2; exit 1; }
  local clave; clave="$(como cat "$srv/clave")"
  {
    echo "PGHOST=127.0.0.1"
    echo "PGPORT=$puerto"
    echo "PGUSER=postgres"
    echo "PGPASSWORD=$clave"
    echo "PGLOG=$srv/servidor.log"
  } > "$dir/conexion.env"
  chmod 600 "$dir/conexion.env"
  [ -z "$ca" ] || printf '%s\n' "$ca" > "$dir/ca.crt"
  echo "PostgreSQL $MAYOR en 127.0.0.1:$puerto"
}

detener() {
  local srv; srv="$(carpeta_servidor "$(cd "$1" 2>/dev/null && pwd || echo "$1")")"
  [ -f "$srv/datos/postmaster.pid" ] || return 0
  como "$bin/pg_ctl" -D "$srv/datos" -m fast -w -t 60 stop >/dev/null || true
}

borrar() {
  [ -d "$1" ] || return 0
  local dir; dir="$(cd "$1" && pwd)"
  detener "$dir"
  rm -rf "$(carpeta_servidor "$dir")" "$dir"
}

# The runs that hold DIR's server, one process id a line, without the ones
# that ended without letting go (a run killed halfway).
titulares_vivos() {
  local pid
  [ -f "$1/titulares" ] || return 0
  while read -r pid; do
    [ -n "$pid" ] && [ -d "/proc/$pid" ] && echo "$pid"
  done < "$1/titulares"
  return 0
}

servidor_vivo() {
  local srv; srv="$(carpeta_servidor "$1")"
  [ -f "$1/conexion.env" ] && [ -f "$srv/datos/postmaster.pid" ] &&
    como "$bin/pg_ctl" -D "$srv/datos" status >/dev/null 2>&1
}

# Under a lock beside DIR, which borrar leaves in place. Often run as root:
# a link put in its place is not followed. The file is made only where
# nothing is (noclobber creates it exclusively, which no link survives),
# opened for reading only (nothing is made or emptied), and must be the very
# file at that name.
con_cerrojo() {
  local dir="$1"; shift
  local cerrojo="$dir.cerrojo"
  mkdir -p "$(dirname "$dir")"
  [ -e "$cerrojo" ] || [ -L "$cerrojo" ] || (set -o noclobber; : > "$cerrojo") 2>/dev/null || true
  if [ -L "$cerrojo" ] || [ ! -f "$cerrojo" ]; then
    echo "$cerrojo no es un archivo común: no se usa como cerrojo" >&2; exit 1
  fi
  exec 9<"$cerrojo"
  if [ -L "$cerrojo" ] || [ "$(stat -L -c %d:%i /dev/fd/9)" != "$(stat -c %d:%i "$cerrojo")" ]; then
    echo "$cerrojo cambió mientras se abría: no se usa como cerrojo" >&2; exit 1
  fi
  flock -w 300 9 || { echo "Otra corrida de pruebas no suelta $dir" >&2; exit 1; }
  "$@"
}

tomar() {
  local dir="$1" tls="$2" titular="${ULMAVERA_PG_TITULAR:-$PPID}" vivos=""
  [ ! -d "$dir" ] || { dir="$(cd "$dir" && pwd)"; vivos="$(titulares_vivos "$dir")"; }
  if [ -n "$vivos" ] && servidor_vivo "$dir"; then
    echo "PostgreSQL $MAYOR compartido con la corrida $(echo "$vivos" | paste -sd, -)"
  else
    vivos=""
    borrar "$dir"
    TLS="$tls" iniciar "$dir" ""
    dir="$(cd "$dir" && pwd)"
  fi
  { [ -z "$vivos" ] || echo "$vivos"; echo "$titular"; } > "$dir/titulares"
}

soltar() {
  local dir="$1" titular="${ULMAVERA_PG_TITULAR:-$PPID}" quedan
  [ -d "$dir" ] || return 0
  quedan="$(titulares_vivos "$dir" | grep -vx "$titular" || true)"
  if [ -n "$quedan" ]; then
    echo "$quedan" > "$dir/titulares"
  else
    borrar "$dir"
  fi
}

case "${1:-}" in
  iniciar) iniciar "$2" "${3:-}" ;;
  iniciar-tls) TLS=1 iniciar "$2" "${3:-}" ;;
  detener) detener "$2" ;;
  borrar)  borrar "$2" ;;
  tomar) con_cerrojo "$2" tomar "$2" 0 ;;
  tomar-tls) con_cerrojo "$2" tomar "$2" 1 ;;
  soltar) con_cerrojo "$2" soltar "$2" ;;
  *) echo "uso: pg.sh [--desechable] [--version N] iniciar|iniciar-tls|detener|borrar|tomar|tomar-tls|soltar DIR [PUERTO]" >&2; exit 2 ;;
esac
