#include "AyudasSesion.h"

#include "ConexionBd.h"

#include <QDir>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

using namespace Qt::StringLiterals;

QString textoErrorProduccion(const QString &error)
{
    if (esFalloDeAutenticacion(error))
        return u"Contraseña incorrecta"_s;
    if (esErrorDeCifrado(error))
        return error;
    return u"No hay conexión con la base de producción"_s;
}

bool debeCambiarContrasenaEn(const QString &nombreConexion)
{
    QSqlQuery q(QSqlDatabase::database(nombreConexion, false));
    return q.exec(u"SELECT ulmavera.debo_cambiar_contrasena()"_s) && q.next() && q.value(0).toBool();
}

void leerIconosPermitidos(const QString &nombreConexion, std::optional<QStringList> *destino)
{
    destino->reset();
    QSqlQuery q(QSqlDatabase::database(nombreConexion, false));
    if (!q.exec(u"SELECT ulmavera.mis_iconos()"_s) || !q.next() || q.value(0).isNull())
        return;
    QString texto = q.value(0).toString();
    texto.remove(u'{').remove(u'}');
    *destino = texto.isEmpty() ? QStringList() : texto.split(u',');
}

QString textoSinLlavero() { return u"No hay llavero en esta PC: se pedirá la contraseña al abrir"_s; }

QString textoSinGuardarConexion(const QString &rutaIni)
{
    return u"No se pudo guardar la conexión en %1: revisa que sea un archivo que se pueda escribir (--config). "
           u"La conexión no se cambió"_s.arg(QDir::toNativeSeparators(rutaIni));
}

QString rotuloBase(bool local) { return local ? u"Laboratorio · local"_s : u"Producción · servidor"_s; }

QString leerEleccionBase(const QString &archivoApariencia, const QString &seccion)
{
    QSettings ini(archivoApariencia, QSettings::IniFormat);
    const QString valor = ini.value(u"bases/"_s + seccion).toString();
    return valor == u"local" || valor == u"empresa" ? valor : QString();
}

bool guardarEleccionBase(const QString &archivoApariencia, const QString &seccion, const QString &texto)
{
    QSettings ini(archivoApariencia, QSettings::IniFormat);
    ini.setValue(u"bases/"_s + seccion, texto);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

