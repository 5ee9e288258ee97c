#pragma once

#include "guardasSql.h"
#include "lecturaTablas.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

// The read transaction of a snapshot on the company base, opened only once
// the tables it may plan are held and judged by the plant's guard. Planning a
// table computes what a department keeps on it (statistics objects, index
// expressions and predicates, partition keys, the checks of an inheritance
// family), so no statement may name a table before the guard said yes.

namespace tablero {

struct LecturaReservada
{
    // The Laboratorio's own base: nothing is held or judged.
    bool libre = false;
    // The transaction is open; otherwise `error` is the driver's text.
    bool abierta = false;
    QString error;
    // Repeatable read: every table was held before the snapshot. Otherwise
    // read committed, for an account that may not hold a department's tables
    // itself: each table is then held and judged right before its own read,
    // and let go right after it.
    bool repetible = true;
    // Why a table may not be read, by its quoted name.
    QHash<QString, QString> rechazos;
    // The quoted names held and judged (repeatable read only).
    QSet<QString> reservadas;
    // Set when the hold is kept on the connection's second one: the read
    // lets it go (soltar) once every statement it runs is declared.
    std::shared_ptr<SostenAparte> aparte;
};

// Names as a dashboard gives them ("esquema.tabla", split at the first
// "."); those that are not readable relations of the catalogue are left to
// the read, which tells they are missing. `local`: the Laboratorio's base.
// `recordado` (may be null) is used and brought up to date.
LecturaReservada abrirLecturaReservada(QSqlDatabase &db, const QStringList &nombres, bool local,
                                       PlanRecordado *recordado = nullptr);

// Empty when the table (its quoted name) may be planned now; inside the
// read's transaction. In read committed it holds the table until the
// savepoint around its read is rolled back.
QString guardiaDeTabla(QSqlDatabase &db, const LecturaReservada &lectura, const QString &nombreSql);

} // namespace tablero
