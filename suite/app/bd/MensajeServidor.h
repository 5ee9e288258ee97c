#pragma once

#include <QString>

// What a screen shows of a server's failure: the first line of what libpq
// reports, without the severity word in front ("ERROR:  Esa persona ya tiene
// cuenta: ana\nCONTEXT: …" gives "Esa persona ya tiene cuenta: ana"). Empty
// when nothing is left; each caller says what stands in then.
QString mensajeDelServidor(const QString &texto);
