#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// One schema step: the version mark records the number of the last one applied.
struct PasoBase
{
    int numero = 0;
    QString ruta;
};

// A database measured against the step list.
enum class EstadoBase {
    Vieja = 0,     // no version mark, or the check failed
    AlDia = 1,
    Atrasada = 2,
    MasNueva = 3,  // updated by a newer program
};

// Runs an embedded script cut into statements at lines that read "-- @@".
// Opens no transaction; when a block fails outside one, the role the
// connection had before the script is put back, so that a "SET ROLE" inside
// it does not outlive the failure. The server's notices are kept off the
// program's output while it runs; warnings still reach it.
bool correrScriptSql(QSqlDatabase db, const QString &ruta, QString *error);

QList<PasoBase> pasosBase();
EstadoBase revisarVersionBase(QSqlDatabase db, int *version, const QList<PasoBase> &pasos, QString *error);
QString textoEstadoBase(EstadoBase estado);
// What the program says of a base that predates these steps (Vieja, and not
// empty), and of one that a newer program has updated (MasNueva).
QString textoBaseVieja();
QString textoSuiteVieja();
// A company server older than 16 lacks what the base is built on (role
// grants WITH INHERIT and SET, createrole_self_grant): the version check
// refuses it with this text (`versionNum` as server_version_num gives it),
// and so nothing is applied to it and no login goes through.
constexpr int kServidorMinimo = 160000;
QString textoServidorViejo(int versionNum);

// Applies the missing steps, each in a transaction of its own. Programs that
// update the same base at once take turns step by step, and the mark never
// goes down.
bool aplicarPasosBase(QSqlDatabase db, QString *error, const QList<PasoBase> &pasos);

// Exposed for the tests: the blocks of a script text, empty ones included.
QStringList bloquesDeScript(const QString &texto);
