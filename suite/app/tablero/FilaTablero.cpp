#include "FilaTablero.h"

void registrarTiposTablero()
{
    qRegisterMetaType<FilaTablero>("FilaTablero");
    qRegisterMetaType<QList<FilaTablero>>("QList<FilaTablero>");
}
