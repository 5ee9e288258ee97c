#pragma once

#include <QIcon>
#include <QString>

// What start-up reads from the environment and the embedded files, kept apart
// from main so that it can be checked without starting the program.
int cargarLetras();
QIcon iconoVentana();
void extenderPath();

QString directorioLab();
int puertoLab();
bool usarAlmacenMemoria();
bool mostrarCarga(bool captura);
QString varianteCarga();
