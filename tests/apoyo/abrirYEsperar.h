#pragma once

#include "hoja/ModeloHoja.h"

#include <QSignalSpy>
#include <QString>

// Waits for the read of a sheet under way to end; true when it was read.
// The bound only keeps a broken read from hanging the test.
inline bool esperarLectura(QSignalSpy &fin)
{
    if (fin.isEmpty() && !fin.wait(60000))
        return false;
    return fin.constLast().at(0).toBool();
}

// Opens `tabla` in the sheet and waits until its rows are in, as a screen
// would see them: true when it was read; when not, the sheet's message says
// why.
template <class Hoja>
bool abrirYEsperar(const Hoja &hoja, const QString &tabla)
{
    QSignalSpy fin(&*hoja, &ModeloHoja::lecturaTerminada);
    return hoja->abrir(tabla) && esperarLectura(fin);
}

// Sets a filter and waits until its rows are in: true when they were read;
// when not, the sheet's message says why (a refused filter reads nothing).
template <class Hoja>
bool filtrarYEsperar(const Hoja &hoja, int columna, const QString &tipo, const QVariantList &valores)
{
    QSignalSpy fin(&*hoja, &ModeloHoja::lecturaTerminada);
    return hoja->fijarFiltro(columna, tipo, valores) && esperarLectura(fin);
}

// Removes a filter and waits until the rows without it are in.
template <class Hoja>
bool quitarFiltroYEsperar(const Hoja &hoja, int columna)
{
    QSignalSpy fin(&*hoja, &ModeloHoja::lecturaTerminada);
    return hoja->quitarFiltro(columna) && esperarLectura(fin);
}

// Asks for the next page, as the view's end in sight does, and waits for it
// when it has to be read: true when it came or nothing was to be read.
template <class Hoja>
bool cargarMasYEsperar(const Hoja &hoja)
{
    QSignalSpy fin(&*hoja, &ModeloHoja::lecturaTerminada);
    hoja->cargarMas();
    return !hoja->cargando() || esperarLectura(fin);
}

// Reloads the rows, as a live table's screen does, and waits for them.
template <class Hoja>
bool recargarYEsperar(const Hoja &hoja)
{
    QSignalSpy fin(&*hoja, &ModeloHoja::lecturaTerminada);
    return hoja->recargar() && esperarLectura(fin);
}
