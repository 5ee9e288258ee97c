#pragma once

#include "CeldaPg.h"
#include "ColumnaExportar.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>

// Turns a header and a stream of rows into one file. A writer knows nothing of
// the database or of threads; every failure is false with a text for the
// user. An existing file at the target is replaced only once the whole new
// file is written, and a writer destroyed before `cerrar` leaves nothing.
// A row comes either as values or as the server's text (`escribirPg`); both
// write the same file for the same row.
class EscritorTabla
{
public:
    virtual ~EscritorTabla() = default;
    virtual bool abrir(const QString &ruta, const QList<ColumnaExportar> &columnas, QString *error) = 0;
    virtual bool escribir(const QVariantList &fila, QString *error) = 0;
    virtual bool escribirPg(const FilaPg &fila, QString *error) = 0;
    virtual bool cerrar(QString *error) = 0;
    virtual void descartar() = 0;
};

// "csv" or "xlsx", exactly; anything else gives no writer.
std::unique_ptr<EscritorTabla> crearEscritor(const QString &formato);
