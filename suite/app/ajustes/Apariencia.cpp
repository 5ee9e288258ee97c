/*
 * Reads and writes the colour theme in an ini file beside the main settings. Reading ends in a
 * name from temas() whatever the file holds, because unknown text becomes "negro"; guardarTema
 * instead refuses a name outside that list and writes nothing.
 */
#include "Apariencia.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {
const QString kClaveTema = u"apariencia/tema"_s;
}

QString archivoApariencia(const QString &rutaIni)
{
    return QFileInfo(rutaIni).absoluteDir().filePath(u"apariencia.ini"_s);
}

QStringList temas() { return {u"negro"_s, u"gris"_s, u"blanco"_s, u"vainilla"_s}; }

QString normalizarTema(const QString &texto)
{
    const QString t = texto.trimmed().toLower();
    // These two names are not in temas(), so they are mapped before the list is checked: " Claro "
    // gives "blanco", where the check alone would give "negro".
    if (t == u"claro")
        return u"blanco"_s;
    if (t == u"oscuro")
        return u"negro"_s;
    return temas().contains(t) ? t : u"negro"_s;
}

QString leerTema(const QString &archivo)
{
    QSettings ini(archivo, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return u"negro"_s;
    return normalizarTema(ini.value(kClaveTema).toString());
}

bool guardarTema(const QString &archivo, const QString &tema)
{
    if (!temas().contains(tema))
        return false;
    QSettings ini(archivo, QSettings::IniFormat);
    ini.setValue(kClaveTema, tema);
    // Forces the write now, so the status read next tells its result.
    ini.sync();
    return ini.status() == QSettings::NoError;
}
