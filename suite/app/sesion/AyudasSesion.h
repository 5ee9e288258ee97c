#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QSqlDatabase;
class QSqlError;

// Small pieces the session uses to reach a base and to describe it. They keep
// no state and run on the caller's thread with the caller's connection.

// The text shown for a company login that failed with `error`.
QString textoErrorProduccion(const QString &error);

// A login's read of what the account may do (its roles, its rights, its
// icons, a password to replace) that failed, in the Suite's words: a lost
// connection and a wait as everywhere, anything else by its SQLSTATE. The
// login gives the company up with it rather than guess the answer.
QString textoLecturaCuenta(const QSqlError &error, const QSqlDatabase &db);

// Whether the company asks the account of the open connection `nombreConexion`
// to replace its provisional password; nullopt, with `error`, when it cannot
// be told.
std::optional<bool> debeCambiarContrasenaEn(const QString &nombreConexion, QString *error);

// The icons the account's department may open, read on an open connection.
// Left empty (no restriction) when the company gives no list; false, with
// `error`, when the list could not be read.
bool leerIconosPermitidos(const QString &nombreConexion, std::optional<QStringList> *destino, QString *error);

// What the login says when this PC has no keyring.
QString textoSinLlavero();
// The settings file given (--config) cannot take the company connection: a
// folder, a file or a folder without write permission.
QString textoSinGuardarConexion(const QString &rutaIni);

// "Laboratorio · local" or "Producción · servidor".
QString rotuloBase(bool local);

// The base kept for a section ("dashboards" or "programacion") in the
// appearance file: "empresa", "local" or empty.
QString leerEleccionBase(const QString &archivoApariencia, const QString &seccion);
bool guardarEleccionBase(const QString &archivoApariencia, const QString &seccion, const QString &texto);
