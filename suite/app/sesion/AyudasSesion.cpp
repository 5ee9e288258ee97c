/*
 * Words the failures of a login, reads two answers about the account from the company base, and
 * keeps the base chosen for a section in an INI file. Both reads take an existing connection by
 * name and hand a failed query, or one without a row, to textoLecturaCuenta(). The caller can
 * therefore tell a failure from a real answer.
 */
#include "AyudasSesion.h"

#include "ConexionBd.h"
#include "MensajeServidor.h"
#include "guardasSql.h"

#include <QDir>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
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

QString textoLecturaCuenta(const QSqlError &error, const QSqlDatabase &db)
{
    const QString codigo = error.nativeErrorCode();
    QString causa;
    // An error without a native code is worded as a lost connection, so the last branch always has
    // a code to show.
    if (error.type() == QSqlError::NoError || codigo.isEmpty() || esConexionPerdida(error, db))
        causa = textoConexionPerdida();
    else if (const QString espera = textoEspera(codigo); !espera.isEmpty())
        causa = espera;
    else
        causa = u"la base respondió con el código %1; avisa al administrador"_s.arg(codigo);
    return u"No se pudo leer qué puede hacer tu cuenta en la empresa: "_s + causa;
}

std::optional<bool> debeCambiarContrasenaEn(const QString &nombreConexion, QString *error)
{
    // The false keeps Qt from opening a closed connection here: opening it is the caller's job.
    const QSqlDatabase db = QSqlDatabase::database(nombreConexion, false);
    QSqlQuery q(db);
    if (!q.exec(u"SELECT ulmavera.debo_cambiar_contrasena()"_s) || !q.next()) {
        *error = textoLecturaCuenta(q.lastError(), db);
        return std::nullopt;
    }
    return q.value(0).toBool();
}

bool leerIconosPermitidos(const QString &nombreConexion, std::optional<QStringList> *destino, QString *error)
{
    // After a failure the destination stays nullopt, which also means "no restriction", so the
    // caller must look at the returned bool first.
    destino->reset();
    const QSqlDatabase db = QSqlDatabase::database(nombreConexion, false);
    QSqlQuery q(db);
    // NULL is the company's "no list": every icon. A read that failed is not
    // that answer, or a department's limits would open with any hiccup.
    if (!q.exec(u"SELECT ulmavera.mis_iconos()"_s) || !q.next()) {
        *error = textoLecturaCuenta(q.lastError(), db);
        return false;
    }
    if (q.value(0).isNull())
        return true;
    // The array arrives as text: "{tablero,logistica}" becomes two ids, while "{}" becomes an
    // empty list, which allows no icon and is not the same as nullopt.
    QString texto = q.value(0).toString();
    texto.remove(u'{').remove(u'}');
    *destino = texto.isEmpty() ? QStringList() : texto.split(u',');
    return true;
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
    // Any other stored value, or a missing one, reads as no choice.
    return valor == u"local" || valor == u"empresa" ? valor : QString();
}

bool guardarEleccionBase(const QString &archivoApariencia, const QString &seccion, const QString &texto)
{
    QSettings ini(archivoApariencia, QSettings::IniFormat);
    ini.setValue(u"bases/"_s + seccion, texto);
    // setValue() only changes memory; the write is forced here so that status() can report its
    // failure.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

