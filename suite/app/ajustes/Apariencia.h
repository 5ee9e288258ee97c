#pragma once

#include <QString>
#include <QStringList>

// apariencia.ini, beside the settings file: the colour theme and the base
// chosen per section. Opened anew on every call.
QString archivoApariencia(const QString &rutaIni);
QStringList temas();
QString normalizarTema(const QString &texto);
QString leerTema(const QString &archivo);
bool guardarTema(const QString &archivo, const QString &tema);
