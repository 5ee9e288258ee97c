#pragma once

#include "Renglon.h"
#include "Turno.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// What a block program may read of the plant: its shifts, one column of a
// table keyed by the primary key, one row by key, and a sum over a time
// window. Blocks never see SQL. A non-null `error` receives a text only when
// the read fails.
class FuenteDatos
{
public:
    virtual ~FuenteDatos() = default;

    virtual QList<Turno> turnos(QString *error) = 0;
    // Only the rows whose `columnaFiltro`, as text, equals `valorFiltro`;
    // every row when `columnaFiltro` is empty. Ordered by key.
    virtual QList<Renglon> filas(const QString &tabla, const QString &columna, const QString &columnaFiltro,
                                 const QVariant &valorFiltro, QString *error) = 0;
    // No row and no error when the key is not there.
    virtual std::optional<Renglon> fila(const QString &tabla, const QString &columna, const QVariant &clave,
                                        QString *error) = 0;
    // Rows with desde <= time < hasta; 0 when none.
    virtual std::optional<double> suma(const QString &tabla, const QString &columna, const QString &columnaTiempo,
                                       const QDateTime &desde, const QDateTime &hasta, QString *error) = 0;

    QList<Renglon> filas(const QString &tabla, const QString &columna, QString *error)
    {
        return filas(tabla, columna, QString(), QVariant(), error);
    }

    // The tables a batch of reads is about to read (those its blocks name),
    // so that a source may prepare them together.
    virtual void anunciarTablas(const QStringList &tablas) { Q_UNUSED(tablas); }

    // Lets go of what the reads since the last call hold (a transaction and
    // its locks); the next read starts afresh. Whoever runs a batch of reads,
    // such as one evaluation, calls it when the batch is over.
    virtual void terminarLecturas() {}
};
