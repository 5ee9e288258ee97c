#pragma once

#include <QMetaType>
#include <QString>

class QSqlDatabase;

// Where and as whom one PostgreSQL connection is made. The password never lives
// here: it travels beside the record.
struct ConexionBd
{
    QString host = QStringLiteral("localhost");
    int puerto = 5433;
    QString base = QStringLiteral("zelmora");
    QString usuario;
    QString tls;      // empty, "preferir", "exigir" or "verificar"
    int esperaS = 0;  // connect time-out; 0 or less means 5 s

    bool abrir(const QString &nombre, QString *error, const QString &contrasena) const;
    QString opcionesConexion() const;
    QString traducirError(const QString &textoDriver) const;

    friend bool operator==(const ConexionBd &, const ConexionBd &) = default;
};
Q_DECLARE_METATYPE(ConexionBd)

QString normalizarTls(const QString &texto);
QString textoSinCifrado();
QString textoCertificado();
bool esErrorDeCifrado(const QString &texto);
