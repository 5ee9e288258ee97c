#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Small pieces the session uses to reach a base and to describe it. They keep
// no state and run on the caller's thread with the caller's connection.

// The text shown for a company login that failed with `error`.
QString textoErrorProduccion(const QString &error);

// Whether the company asks the account of the open connection `nombreConexion`
// to replace its provisional password; false when it cannot be told.
bool debeCambiarContrasenaEn(const QString &nombreConexion);

// The icons the account's department may open, read on an open connection.
// Left empty (no restriction) when the company gives no list.
void leerIconosPermitidos(const QString &nombreConexion, std::optional<QStringList> *destino);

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
