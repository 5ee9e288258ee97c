#pragma once

#include <QIcon>
#include <QString>

// What start-up reads from the environment and the embedded files, kept apart
// from main so that it can be checked without starting the program.
int cargarLetras();
// Qt's own texts (the standard buttons, the standard dialogs) in Spanish, as
// the rest of the program; false, with a warning, when they are not installed.
bool cargarTraduccionesQt();
QIcon iconoVentana();
void extenderPath();

QString directorioLab();
int puertoLab();
bool usarAlmacenMemoria();
bool mostrarCarga(bool captura);
QString varianteCarga();
