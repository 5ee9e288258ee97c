#pragma once

#include <QString>

class QQmlApplicationEngine;

// Saves the main window to a PNG once it has painted, then ends the program
// (exit code 0 when the file was written, 1 otherwise).
void capturarPantalla(QQmlApplicationEngine *motor, const QString &png, const QString &pasos);
