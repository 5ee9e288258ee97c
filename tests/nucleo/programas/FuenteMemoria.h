#pragma once

#include "FuenteDatos.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

// A plant held in memory, so that the engine's tests need no server. Each
// table lists its rows already in key order; every row is a map of columns.
class FuenteMemoria : public FuenteDatos
{
public:
    struct Tabla
    {
        QString llave;
        QList<QVariantMap> filas;
    };

    QList<Turno> turnos(QString *error) override;
    using FuenteDatos::filas;
    QList<Renglon> filas(const QString &tabla, const QString &columna, const QString &columnaFiltro,
                         const QVariant &valorFiltro, QString *error) override;
    std::optional<Renglon> fila(const QString &tabla, const QString &columna, const QVariant &clave,
                                QString *error) override;
    std::optional<double> suma(const QString &tabla, const QString &columna, const QString &columnaTiempo,
                               const QDateTime &desde, const QDateTime &hasta, QString *error) override;
    void terminarLecturas() override { pedidos.append(QStringLiteral("terminar")); }

    QList<Turno> listaTurnos;
    QString errorTurnos;
    QHash<QString, Tabla> tablas;
    // What the source was asked, one line per call, to show what a block read.
    QStringList pedidos;

private:
    const Tabla *buscar(const QString &tabla, const QStringList &columnas, QString *error) const;
};
