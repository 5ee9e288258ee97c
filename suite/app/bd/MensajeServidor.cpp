#include "MensajeServidor.h"

#include "AvisoConexion.h"
#include "ConexionBd.h"
#include "ConexionPg.h"
#include "guardasSql.h"

#include <QRegularExpression>
#include <QSqlError>

using namespace Qt::StringLiterals;

QString mensajeDelServidor(const QString &texto)
{
    // The severity is one word in capitals, in the server's language ("ERROR",
    // "FATAL", "FEHLER"), and blanks or the line's end follow it. Only that
    // first word goes: "ERROR:  FATAL:  algo" keeps its second one, and a
    // sentence of the message's own ("Fuera de turno: …") stays whole.
    static const QRegularExpression gravedad(u"^\\p{Lu}+:(\\s+|$)"_s);
    QString linea = texto.trimmed().section(u'\n', 0, 0).trimmed();
    linea.remove(gravedad);
    return linea;
}

QString mensajeDelServidor(const QString &texto, const QString &codigo)
{
    if (esCodigoDeConexionPerdida(codigo))
        return textoConexionPerdida();
    const QString espera = textoEspera(codigo);
    return espera.isEmpty() ? mensajeDelServidor(texto) : espera;
}

QString mensajeDelServidor(const QSqlError &error)
{
    if (esConexionPerdida(error))
        return textoConexionPerdida();
    const QString texto = error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText();
    return mensajeDelServidor(texto, error.nativeErrorCode());
}

QString mensajeDelServidor(const QSqlError &error, const QSqlDatabase &db)
{
    if (!esConexionPerdida(error, db))
        return mensajeDelServidor(error);
    AvisoConexion::notar();
    return textoConexionPerdida();
}

bool esCodigoDeConexionPerdida(const QString &codigo)
{
    return codigo.startsWith(u"08") || codigo.startsWith(u"57P");
}

bool esConexionPerdida(const QSqlError &error)
{
    return error.type() == QSqlError::ConnectionError || esCodigoDeConexionPerdida(error.nativeErrorCode());
}

bool esConexionPerdida(const QSqlError &error, const QSqlDatabase &db)
{
    return error.type() == QSqlError::ConnectionError || esConexionPerdida(error.nativeErrorCode(), db);
}

bool esConexionPerdida(const QString &codigo, const QSqlDatabase &db)
{
    return esCodigoDeConexionPerdida(codigo) || (codigo.isEmpty() && conexionRota(db));
}

QString textoConexionPerdida() { return u"Se perdió la conexión con la base. Vuelve a intentarlo."_s; }

QString textoAperturaFallida(const QString &errorApertura)
{
    if (esFalloDeAutenticacion(errorApertura) || esErrorDeCifrado(errorApertura))
        return u"Sin conexión a la base: %1"_s.arg(mensajeDelServidor(errorApertura));
    AvisoConexion::notar();
    return textoSinServidor();
}

QString textoSinServidor() { return u"Sin conexión a la base: el servidor no responde. Vuelve a intentarlo."_s; }
