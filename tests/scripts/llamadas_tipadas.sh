#!/usr/bin/env bash
# Every parameter the Suite passes to a function outside pg_catalog is cast to
# the type that function declares ($1::integer, ?::text, :nombre::text). A
# schema-qualified name is looked up in that schema only, but among the
# functions there the server picks the closest match for the arguments' types:
# an untyped parameter prefers a text overload, and a department that may
# create in the schema (a plant may give one CREATE on scada) would have its
# own f(text, text) run with the rights of whoever called. A parameter of an
# inner call of pg_catalog's counts as typed by that call. Fails on any
# untyped parameter or string constant handed to such a call in the string
# literals of suite/ and nucleo/ (adjacent literals, those joined with + and
# raw ones read as one statement).
#   llamadas_tipadas.sh RAIZ
set -euo pipefail
raiz="$1"
cd "$raiz"
exec python3 - suite nucleo <<'PYTHON'
import os
import re
import sys

CODIGO = "\x01"  # C++ code between two literals of one statement


def literales(texto):
    """The file's string literals in order, with CODIGO wherever code other
    than blanks and comments stands between two of them; a ';', '{' or '}'
    in that code ends the statement. Each piece carries the line of each of
    its characters."""
    piezas = []
    i, n, linea = 0, len(texto), 1
    codigo = ""
    prefijo = re.compile(r'(?:u8|u|U|L)?R?"')
    while i < n:
        c = texto[i]
        if texto.startswith("//", i):
            fin = texto.find("\n", i)
            i = n if fin < 0 else fin
            continue
        if texto.startswith("/*", i):
            fin = texto.find("*/", i + 2)
            fin = n if fin < 0 else fin + 2
            linea += texto.count("\n", i, fin)
            i = fin
            continue
        if c == "'":
            # A character literal (a digit separator follows an alphanumeric).
            if i > 0 and texto[i - 1].isdigit() and i + 1 < n and texto[i + 1].isalnum():
                i += 1
                continue
            j = i + 1
            while j < n and texto[j] != "'":
                j += 2 if texto[j] == "\\" else 1
            i = j + 1
            continue
        m = prefijo.match(texto, i)
        if m and (i == 0 or not (texto[i - 1].isalnum() or texto[i - 1] == "_")):
            inicio = linea
            j = m.end()
            if m.group(0).endswith('R"'):
                abre = texto.index("(", j)
                delim = texto[j:abre]
                cierre = texto.index(")" + delim + '"', abre)
                valor = texto[abre + 1:cierre]
                desde = linea + texto.count("\n", i, abre + 1)
                cuales = []
                for ch in valor:
                    cuales.append(desde)
                    desde += ch == "\n"
                j = cierre + len(delim) + 2
            else:
                partes = []
                while j < n and texto[j] != '"':
                    if texto[j] == "\\":
                        siguiente = texto[j + 1]
                        partes.append({"n": "\n", "t": " ", '"': '"', "\\": "\\", "'": "'"}.get(siguiente, " "))
                        j += 2
                    else:
                        partes.append(texto[j])
                        j += 1
                valor = "".join(partes)
                cuales = [inicio + texto.count("\n", i, m.end())] * len(valor)
                j += 1
            linea += texto.count("\n", i, j)
            if re.search(r"[;{}]", codigo):
                piezas.append((None, []))
            elif codigo.strip() and codigo.strip() not in ("_s", "_L1", "_ba"):
                piezas.append((CODIGO, [inicio]))
            codigo = ""
            piezas.append((valor, cuales))
            i = j
            continue
        if c == "\n":
            linea += 1
        codigo += c
        i += 1
    return piezas


def sentencias(piezas):
    """The pieces joined into statements: text and the line of each char."""
    actual, lineas = [], []
    for valor, cuales in piezas:
        if valor is None:
            if actual:
                yield "".join(actual), lineas
            actual, lineas = [], []
            continue
        actual.append(valor)
        lineas.extend(cuales)
    if actual:
        yield "".join(actual), lineas


IDENT = r'(?:[A-Za-z_][A-Za-z0-9_$]*|"(?:[^"]|"")+")'
LLAMADA = re.compile(r"(" + IDENT + r")\s*\.\s*(" + IDENT + r")\s*$")
TIPADO = re.compile(r"\s*::")


def revisar(texto, lineas):
    """Each untyped parameter or constant of a call outside pg_catalog."""
    hallados = []
    pila = []  # per open parenthesis: the qualified function's name, "" or None
    i, n = 0, len(texto)
    while i < n:
        c = texto[i]
        afuera = next((p for p in reversed(pila) if p is not None), None)
        if c == "'":
            fin = i + 1
            while fin < n:
                if texto[fin] == "'" and texto.startswith("''", fin):
                    fin += 2
                    continue
                if texto[fin] == "'":
                    break
                fin += 1
            if afuera and not TIPADO.match(texto, fin + 1):
                hallados.append((lineas[i], afuera, texto[i:fin + 1]))
            i = fin + 1
            continue
        if c == '"':
            fin = texto.find('"', i + 1)
            i = n if fin < 0 else fin + 1
            continue
        if texto.startswith("$$", i):
            fin = texto.find("$$", i + 2)
            i = n if fin < 0 else fin + 2
            continue
        if c == "(":
            m = LLAMADA.search(texto, 0, i)
            if m:
                esquema = m.group(1).strip('"')
                pila.append("" if esquema.lower() == "pg_catalog" else m.group(1) + "." + m.group(2))
            else:
                pila.append(None)
            i += 1
            continue
        if c == ")":
            if pila:
                pila.pop()
            i += 1
            continue
        m = re.compile(r"\?|\$[0-9]+|(?<![:\w]):[A-Za-z_]\w*").match(texto, i)
        if m:
            if afuera and not TIPADO.match(texto, m.end()):
                hallados.append((lineas[i], afuera, m.group(0)))
            i = m.end()
            continue
        if c == ":" and texto.startswith("::", i):
            i += 2
            continue
        i += 1
    return hallados


malos = []
for carpeta in sys.argv[1:]:
    for base, _, archivos in os.walk(carpeta):
        for nombre in sorted(archivos):
            if not nombre.endswith((".cpp", ".h")):
                continue
            ruta = os.path.join(base, nombre)
            with open(ruta, encoding="utf-8") as f:
                texto = f.read()
            for sentencia, lineas in sentencias(literales(texto)):
                for linea, funcion, valor in revisar(sentencia, lineas):
                    malos.append(f"{ruta}:{linea}: {funcion}(… {valor} …)")
if malos:
    print("llamadas_tipadas: parámetros sin tipo en llamadas fuera de pg_catalog:")
    print("\n".join(sorted(set(malos))))
    sys.exit(1)
print("llamadas_tipadas: bien")
PYTHON
