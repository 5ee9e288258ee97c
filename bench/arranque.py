#!/usr/bin/env python3
"""Start-up to the first frame: the Suite's Main window against a bare Qt Quick
window of the same size. Both run offscreen; each prints "primer cuadro" at its
first frame and the time from spawn to that line is taken. Prints the medians
and their ratio (target: the Suite within 1.5x).

    bench/arranque.py [build-dir] [rounds]
"""
import os, statistics, subprocess, sys, tempfile, time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
rondas = int(sys.argv[2]) if len(sys.argv) > 2 else 15


def primer_cuadro(args, env):
    inicio = time.monotonic()
    p = subprocess.Popen(args, env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    try:
        for linea in p.stderr:
            if "primer cuadro" in linea:
                return (time.monotonic() - inicio) * 1000.0
        raise SystemExit(f"{args[0]} terminó sin dibujar: código {p.wait()}")
    finally:
        p.kill()
        p.wait()


def main():
    tmp = tempfile.mkdtemp(prefix="ulmavera-bench-")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", ULMAVERA_SIN_CARGA="", ULMAVERA_LLAVERO="memoria",
               ULMAVERA_LAB_DIR=os.path.join(tmp, "lab"), XDG_CONFIG_HOME=os.path.join(tmp, "config"),
               QT_LOGGING_RULES="ulmavera.arranque.debug=true")
    # No local server programs: the null-provider path, as on a PC without them.
    suite = [os.path.join(build, "bin", "ulmavera-suite"), "--config", os.path.join(tmp, "zelmora.ini"),
             "--captura", os.path.join(tmp, "c.png")]
    vacia = [os.path.join(build, "bin", "bench_ventana_vacia")]
    primer_cuadro(suite, env), primer_cuadro(vacia, env)  # warm the disk cache
    t_suite, t_vacia = [], []
    for _ in range(rondas):
        t_suite.append(primer_cuadro(suite, env))
        t_vacia.append(primer_cuadro(vacia, env))
    ms, mv = statistics.median(t_suite), statistics.median(t_vacia)
    print(f"Suite:         {ms:7.1f} ms (mediana de {rondas})")
    print(f"Ventana vacía: {mv:7.1f} ms")
    print(f"Razón:         {ms / mv:7.2f}x (meta: 1.5x o menos)")


if __name__ == "__main__":
    main()
