/*
 * Turns a failed statement into the sentence to show. The overload given a connection settles a
 * lost one first, the one given only the error splits driver texts from server texts, and the text
 * overload looks for a refusal of rights before falling back to the server's message.
 */
#include "TextoErrorAd.h"

#include "AvisosBd.h"
#include "MensajeServidor.h"

#include <QSqlDatabase>
#include <QSqlError>

using namespace Qt::StringLiterals;

QString textoErrorAd(const QString &texto, const QString &codigo)
{
    // Both wordings are tried because the server words its messages in its own configured
    // language.
    const QString minusculas = texto.toLower();
    if (minusculas.contains(u"permission denied"_s) || minusculas.contains(u"permiso denegado"_s))
        return u"Solo el administrador puede hacer esto"_s;
    return mensajeDelServidor(texto, codigo);
}

QString textoErrorAd(const QSqlError &error)
{
    // Without SQLSTATE the text is the driver's own: the classifier says why.
    if (esConexionPerdida(error) || error.nativeErrorCode().isEmpty())
        return mensajeDelServidor(error);
    return textoErrorAd(error.databaseText(), error.nativeErrorCode());
}

QString textoErrorAd(const QSqlError &error, const QSqlDatabase &db)
{
    if (!esConexionPerdida(error, db))
        return textoErrorAd(error);
    AvisosBd::notarConexionPerdida();
    return textoConexionPerdida();
}
