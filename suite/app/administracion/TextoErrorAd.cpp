#include "TextoErrorAd.h"

#include "AvisosBd.h"
#include "MensajeServidor.h"

#include <QSqlDatabase>
#include <QSqlError>

using namespace Qt::StringLiterals;

QString textoErrorAd(const QString &texto, const QString &codigo)
{
    const QString minusculas = texto.toLower();
    if (minusculas.contains(u"permission denied"_s) || minusculas.contains(u"permiso denegado"_s))
        return u"Solo el administrador puede hacer esto"_s;
    const QString linea = mensajeDelServidor(texto, codigo);
    return linea.isEmpty() ? u"No se pudo hacer"_s : linea;
}

QString textoErrorAd(const QSqlError &error)
{
    if (esConexionPerdida(error))
        return textoConexionPerdida();
    const QString base = error.databaseText();
    return textoErrorAd(base.isEmpty() ? error.text() : base, error.nativeErrorCode());
}

QString textoErrorAd(const QSqlError &error, const QSqlDatabase &db)
{
    if (!esConexionPerdida(error, db))
        return textoErrorAd(error);
    AvisosBd::notarConexionPerdida();
    return textoConexionPerdida();
}
