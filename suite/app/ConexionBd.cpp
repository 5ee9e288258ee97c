/*
 * Opens named PostgreSQL connections through Qt's QPSQL driver and turns some encryption failures
 * into Spanish texts for the user. `abrir` fills the connection from the record, takes its options
 * from `opcionesConexion`, and on failure passes the driver's text through `traducirError`.
 * `esErrorDeCifrado` compares with the same two fixed texts, so a caller can tell such a failure
 * from the text alone, as long as it is passed on unchanged.
 */
#include "ConexionBd.h"

#include <QSqlDatabase>
#include <QSqlError>

using namespace Qt::StringLiterals;

namespace {
int esperaEfectiva(int esperaS) { return esperaS > 0 ? esperaS : 5; }
}

QString normalizarTls(const QString &texto)
{
    const QString t = texto.trimmed().toLower();
    if (t.isEmpty())
        return u"preferir"_s;
    if (t == u"preferir" || t == u"exigir" || t == u"verificar")
        return t;
    // Unknown text falls to the mode that demands encryption, so a misspelt value does not allow
    // an unencrypted connection.
    return u"exigir"_s;
}

QString textoSinCifrado() { return u"El servidor no ofrece conexión cifrada."_s; }

QString textoCertificado()
{
    return u"No se pudo verificar el certificado del servidor. Usa «Exigir (recomendado)» o instala un certificado de una autoridad."_s;
}

bool esErrorDeCifrado(const QString &texto) { return texto == textoSinCifrado() || texto == textoCertificado(); }

QString ConexionBd::opcionesConexion() const
{
    const int espera = esperaEfectiva(esperaS);
    QString opciones = u"connect_timeout=%1;keepalives=1;keepalives_idle=5;keepalives_interval=2;keepalives_count=2"_s
                           .arg(espera);
    if (tls.isEmpty())
        return opciones;
    // libpq takes this one in milliseconds and connect_timeout in seconds: a wait of 5 gives
    // 15000, three times the connect limit.
    opciones += u";tcp_user_timeout=%1"_s.arg(espera * 3000);
    if (tls == u"preferir")
        opciones += u";sslmode=prefer"_s;
    else if (tls == u"verificar")
        // libpq 15 reads "system" as a file name; hand it the system bundle.
        opciones += u";sslmode=verify-full;sslrootcert=/etc/ssl/certs/ca-certificates.crt"_s;
    else
        opciones += u";sslmode=require"_s;
    return opciones;
}

QString ConexionBd::traducirError(const QString &textoDriver) const
{
    const QString t = textoDriver.toLower();
    if (t.contains(u"server does not support ssl"))
        return textoSinCifrado();
    if (t.contains(u"certificate verify failed") || t.contains(u"root certificate file")
        || t.contains(u"server certificate for"))
        return textoCertificado();
    return textoDriver;
}

bool ConexionBd::abrir(const QString &nombre, QString *error, const QString &contrasena) const
{
    QSqlDatabase db = QSqlDatabase::contains(nombre) ? QSqlDatabase::database(nombre, false)
                                                      : QSqlDatabase::addDatabase(u"QPSQL"_s, nombre);
    // An open connection is kept as it is; a changed host, user or password counts only after it
    // is closed.
    if (db.isOpen())
        return true;
    db.setHostName(host);
    db.setPort(puerto);
    db.setDatabaseName(base);
    db.setUserName(usuario);
    db.setPassword(contrasena);
    db.setConnectOptions(opcionesConexion());
    if (db.open())
        return true;
    if (error)
        *error = traducirError(db.lastError().text());
    return false;
}
