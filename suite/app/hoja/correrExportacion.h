#pragma once

#include "ConsultaExportar.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

class CancelacionSentencia;

enum EstadoExportacion : int { Listo = 0, Fallo = 1, Cancelada = 2, Demasiados = 3 };

// What an export thread hands back to the GUI thread.
struct ResultadoExportacion
{
    int estado = Fallo;
    QString mensaje;
    qint64 total = 0;
    qint64 escritos = 0;
};

// Writes every row of `consulta` to `ruta` in `formato` as the base held it at
// one moment: in one read-only transaction of `db`, or, for a department's
// table the Suite holds against its code, in slices of read-only transactions
// of `db` that share one snapshot, which a second connection of the same
// account (opened from consulta.conexion and consulta.contrasena) keeps; each
// slice holds and judges the table on a third one, opened the same way and
// closed at the end, only until its statement is declared (or, without it,
// on `db` to the slice's end); every transaction is rolled back. Runs on the thread
// that owns `db`; `avance` is called at most once per 1000 rows written.
ResultadoExportacion correrExportacion(QSqlDatabase db, const ConsultaExportar &consulta, const QString &ruta,
                                       const QString &formato, qint64 limiteExcel, CancelacionSentencia &cancelacion,
                                       const std::function<void(double)> &avance);
