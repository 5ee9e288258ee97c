#pragma once

#include "ClaveEnMemoria.h"
#include "ConexionBd.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

class CancelacionSentencia;

// A sheet's save as plain values, so that it can run on a thread of its own:
// the statements in the order they are written, each with the row it belongs
// to, and what the transaction around them needs.
struct SentenciaGuardado
{
    QString sql;
    QVariantList valores;
    int fila = -1;          // the sheet row of the statement; -1 for a deletion
    bool borrando = false;  // a DELETE: its error names the deleted key
    QVariant valor;         // the value its error message names
    bool unaFila = false;   // an UPDATE must touch exactly one row
    bool agrega = false;    // an INSERT: it reaches no inheritance child, only partitions
    QStringList columnas;   // the columns an UPDATE sets
};

struct PlanGuardado
{
    ConexionBd conexion;
    ClaveEnMemoria contrasena;
    QString nombreConexion;
    QString tablaCitada;
    bool enLocal = false;
    // scada.turno: held against other writers, its shifts checked with this
    // save's work in, and marked as reviewed.
    bool turnos = false;
    bool revisarTurnos = false;  // the table has the three columns the check reads
    QList<SentenciaGuardado> sentencias;
    // For tests, with the save's connection: between the reservation's lock
    // and its judgement, and between the judgement and the first write.
    std::function<void(QSqlDatabase)> trasBloquear;
    std::function<void(QSqlDatabase)> trasRevisar;
};

// A COMMIT whose answer never came: what the base says of the transaction
// on a new connection.
enum class Confirmacion
{
    Sabida,     // the answer came: `bien` tells
    Hecha,      // committed all the same: the rows are in, once
    NoHecha,    // rolled back: nothing of it is in
    Incierta,   // nobody could tell: writing the rows again may write them twice
};

// What came of it. A failed statement is handed back raw (its SQLSTATE and
// text) for the sheet to word; any other failure as its final message.
struct ResultadoGuardado
{
    bool bien = false;
    Confirmacion confirmacion = Confirmacion::Sabida;
    bool enTransaccion = false;  // the transaction was begun
    int fila = -1;               // the row whose statement failed, or -1
    bool deSentencia = false;    // codigo/texto/borrando/valor hold a statement's error
    QString codigo;
    QString texto;
    bool borrando = false;
    QVariant valor;
    QString mensaje;
};

// Opens its own connection under plan.nombreConexion, writes the plan in one
// transaction (row security off before each statement; on the company base
// the table locked and the department rules refused first), commits or rolls
// back, and removes the connection. Runs on any one thread. `cancelacion`
// watches its statements: the program's end cancels a save that outlived its
// bound, and the server then rolls it back whole.
ResultadoGuardado correrGuardado(const PlanGuardado &plan, CancelacionSentencia *cancelacion = nullptr);
