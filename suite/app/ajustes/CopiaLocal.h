#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The last data read from the company base, kept per copy name in the
// folder "copia" of the per-user data so that a section can still show it
// while the server cannot be reached. No secret is ever written into a copy,
// and the folder and its files are the owner's alone.
QString claveCopia(const QString &prefijo, const QString &host, int puerto, const QString &base);
QString rutaCopia(const QString &nombre);
bool guardarCopia(const QString &nombre, const QJsonObject &objeto);
// The copy's time is that of the last successful read, not of the last change:
// a read that found the same data marks the copy instead of rewriting it.
// False when there is no copy to mark.
bool marcarCopiaLeida(const QString &nombre);
QJsonObject leerCopia(const QString &nombre, QDateTime *hora);

QJsonObject quitarSecretos(const QJsonObject &objeto);
QJsonValue limpiarValor(const QJsonValue &valor);
