#pragma once

#include "Foto.h"
#include "Periodo.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// What the dashboard worker reads its snapshots through; the reader may keep
// tables between reads, so it is told the periods the blocks need first.
class LectorFotos
{
public:
    virtual ~LectorFotos() = default;

    // Table name ("esquema.tabla") to the period its blocks need.
    virtual void fijarPlan(const QHash<QString, tablero::Periodo> &plan) = 0;
    // False when the read as a whole failed; a single table that cannot be
    // read only gets its error in the snapshot.
    virtual bool leer(QSqlDatabase &db, const QList<QString> &tablas, bool local, tablero::Foto *foto,
                      QString *error) = 0;
    // Called before each table but the first of one read: the one moment
    // between two tables of a single transaction, for readers that want it.
    virtual void entreTablas() {}
};
