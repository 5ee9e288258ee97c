#include "MensajeServidor.h"

#include "AvisosBd.h"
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
    // A text without SQLSTATE is libpq's or the driver's own, never the
    // server's answer: the session looks at the server at once.
    if (esCodigoSinConexion(codigo))
        AvisosBd::notarConexionPerdida();
    return textoFalloSql(texto, codigo);
}

QString mensajeDelServidor(const QSqlError &error)
{
    if (esConexionPerdida(error))
        return mensajeDelServidor(QString(), QString());
    return mensajeDelServidor(error.databaseText(), error.nativeErrorCode());
}

QString mensajeDelServidor(const QSqlError &error, const QSqlDatabase &db)
{
    if (!esConexionPerdida(error, db))
        return mensajeDelServidor(error);
    AvisosBd::notarConexionPerdida();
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

QString mensajeDeLectura(const QString &texto, const QString &codigo)
{
    if (esCodigoDeConexionPerdida(codigo))
        return textoConexionPerdida();
    if (const QString espera = textoEspera(codigo); !espera.isEmpty())
        return espera;
    // A column, a type or the table itself is no longer what the read was
    // written for; an exported snapshot that is gone reads the same.
    static const QStringList cambiada{u"42703"_s, u"42P01"_s, u"42704"_s, u"42804"_s, u"42846"_s,
                                      u"0A000"_s, u"22023"_s, u"XX000"_s, u"55000"_s};
    if (cambiada.contains(codigo))
        return u"La tabla cambió mientras se leía (una columna, su tipo o la tabla misma). Vuelve a abrirla"_s;
    if (codigo == u"42501"_s)
        return textoSinDerechoLeer();
    if (codigo.startsWith(u"P0"_s)) {
        const QString propio = mensajeDelServidor(texto);
        if (!propio.isEmpty())
            return propio;
    }
    if (codigo.isEmpty())
        return textoConexionPerdida();
    return u"La base no pudo dar los renglones (código %1)"_s.arg(codigo);
}

QString mensajeDeLectura(const QSqlError &error, const QSqlDatabase &db)
{
    if (esConexionPerdida(error, db))
        return mensajeDelServidor(error, db);
    return mensajeDeLectura(error.databaseText(), error.nativeErrorCode());
}

QString textoConexionPerdida() { return textoSinConexion(); }

QString textoAperturaFallida(const QString &errorApertura)
{
    if (esFalloDeAutenticacion(errorApertura) || esErrorDeCifrado(errorApertura))
        return u"Sin conexión a la base: %1"_s.arg(mensajeDelServidor(errorApertura));
    AvisosBd::notarConexionPerdida();
    return textoSinServidor();
}

// The two say what no server's error can.
QString textoSinServidor() { return u"Sin conexión a la base: el servidor no responde. Vuelve a intentarlo."_s; }

QString textoSinRespuesta()
{
    return u"La base no respondió a tiempo; se conserva lo que se veía. Vuelve a intentarlo."_s;
}
