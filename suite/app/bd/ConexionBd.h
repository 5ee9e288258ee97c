#pragma once

// existeTablaSabido lives with the other SQL guards of the engines.
#include "guardasSql.h"

#include <QMetaType>
#include <QString>

#include <utility>

class QSqlDatabase;
class QSqlError;

// Where and as whom one PostgreSQL connection is made. The password never lives
// here: it travels beside the record. Registered as "ConexionBd" so that it
// can travel in queued signals between threads.
struct ConexionBd
{
    QString host = QStringLiteral("localhost");
    int puerto = 5433;
    QString base = QStringLiteral("zelmora");
    QString usuario;
    QString tls;      // empty, "preferir", "exigir" or "verificar"
    int esperaS = 0;  // connect time-out; 0 or less means 5 s

    bool abrir(const QString &nombre, QString *error, const QString &contrasena) const;
    // The named connection of a road whose statements someone waits on: the
    // open one reused, or a new one with the shared bound on every wait set
    // on it once more (closed again if the server refuses that), so that it
    // never hangs on another session's lock. A server that cannot be reached
    // is told to the session (AvisosBd); a refused login is only `error`'s.
    bool abrirAcotada(const QString &nombre, QString *error, const QString &contrasena) const;
    QString opcionesConexion() const;
    QString traducirError(const QString &textoDriver) const;

    friend bool operator==(const ConexionBd &, const ConexionBd &) = default;
};
Q_DECLARE_METATYPE(ConexionBd)

QString normalizarTls(const QString &texto);
QString textoSinCifrado();
QString textoCertificado();
QString textoSinEnlaceCanal();
bool esErrorDeCifrado(const QString &texto);

// The trusted roots of the mode "verificar": the system bundle, or the file
// named by SSL_CERT_FILE, which is how OpenSSL lets the system's roots be
// replaced.
QString raicesDeConfianza();

// A rejected login, as opposed to a server that cannot be reached. The error
// overload decides a query error by its SQLSTATE; the text one knows only the
// phrases of a refused login, never bare digits that a port number could carry.
bool esFalloDeAutenticacion(const QString &textoError);
bool esFalloDeAutenticacion(const QSqlError &error);

// Opens `db`, whose server, base, user and options are set, handing the
// password to libpq in a pass file that lives only while the connection is
// made, so that neither the Qt driver nor libpq keeps a copy that outlives
// the connection unwiped. Every connection made with a password goes through
// here. `textoError`, on failure, gets the driver's text.
bool abrirConClave(QSqlDatabase &db, const QString &contrasena, QString *textoError = nullptr);

// Closes and forgets a connection of this thread; a name that is not there,
// or that another thread owns, is left alone.
void cerrarConexion(const QString &nombre);

// One of the session's own connections, opened and removed within one
// operation: removed on leaving the scope whatever happened.
class ConexionPasajera
{
public:
    explicit ConexionPasajera(QString nombre) : m_nombre(std::move(nombre)) {}
    ~ConexionPasajera() { cerrarConexion(m_nombre); }
    ConexionPasajera(const ConexionPasajera &) = delete;
    ConexionPasajera &operator=(const ConexionPasajera &) = delete;
    const QString &nombre() const { return m_nombre; }

private:
    QString m_nombre;
};
