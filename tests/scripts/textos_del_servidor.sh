#!/usr/bin/env bash
# What a person reads of a failed statement goes through one classifier
# (suite/app/bd/MensajeServidor.cpp, over nucleo/guardas/textosGuardas.cpp):
# a connection that went and a wait given up in the Suite's words, never
# libpq's or the driver's English ("server closed the connection
# unexpectedly"). Fails on any other file that takes a QSqlError's own text.
# The files let through, and why:
#   ConexionBd.cpp: an opening's text, which textoAperturaFallida judges, and
#     the account check that only looks into it;
#   ConexionTrabajador.cpp, TrabajadorManuales.cpp: the cause of a lost
#     connection, for the log only;
#   TextoErrorAd.cpp: Administración's classifier over it, which looks for a
#     refused right in the whole text before it takes the first line;
#   PasosBase.cpp, BaseLocal.cpp: a schema step's report to the administrator
#     who applies it, naming the block that failed.
#   textos_del_servidor.sh RAIZ
set -euo pipefail
raiz="$1"
cd "$raiz"
hallados="$(grep -rnE --include='*.cpp' --include='*.h' \
    -e 'lastError\(\)\.text\(\)' \
    -e '(databaseText|driverText)\(\)' \
    -e '(^|[^A-Za-z0-9_])([a-z][A-Za-z0-9_]*([Ee]rror|[Ff]allo)|e)\.text\(\)' \
    suite nucleo comun \
  | grep -vE '^(suite/app/bd/MensajeServidor\.cpp|suite/app/administracion/TextoErrorAd\.cpp|nucleo/guardas/textosGuardas\.cpp|suite/app/bd/ConexionBd\.cpp|suite/app/bd/ConexionTrabajador\.cpp|suite/app/manuales/TrabajadorManuales\.cpp|suite/app/bd/PasosBase\.cpp|suite/app/laboratorio/BaseLocal\.cpp):' \
  | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' || true)"
if [ -n "$hallados" ]; then
  echo "textos_del_servidor: texto de un QSqlError fuera del clasificador:"
  echo "$hallados"
  exit 1
fi
echo "textos_del_servidor: bien"
