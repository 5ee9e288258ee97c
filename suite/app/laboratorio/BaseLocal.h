#pragma once

#include "ConexionBd.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

struct ProgramasPostgres
{
    QString initdb;
    QString pgCtl;
    QString postgres;
    QString datos;  // left empty by the search; the base fills in its own
};

// One short-lived connection of the base's own, closed and removed from the
// registry when the record goes.
struct ConexionTemporal
{
    QString nombre;
    bool abierta = false;
    QString error;

    ConexionTemporal() = default;
    ConexionTemporal(const ConexionTemporal &) = delete;
    ConexionTemporal &operator=(const ConexionTemporal &) = delete;
    ~ConexionTemporal() { liberar(); }

    QSqlDatabase bd() const { return QSqlDatabase::database(nombre, false); }
    void liberar();
};

// Who runs the PostgreSQL programs. They refuse root: as root they run as an
// unprivileged user instead (`usar`), the one the project's scripts make.
struct CuentaServidor
{
    bool usar = false;
    uint uid = 0;
    uint gid = 0;
};

// The private PostgreSQL server of this PC: its programs, data folder and port.
// Everything runs on the caller's thread, through the PostgreSQL programs and
// connections of its own.
class BaseLocal : public QObject
{
    Q_OBJECT

public:
    BaseLocal(const QString &directorio, int puerto, const ProgramasPostgres &programas,
              QObject *parent = nullptr);

    static ProgramasPostgres buscarProgramas(const QString &directorio);

    bool disponible(QString *error) const;
    bool existe() const;
    bool crear(const QString &usuario, const QString &contrasena, QString *error);
    // `encendido`, when given, tells whether this call started the server
    // (false when it was already running or could not be started).
    bool encender(QString *error, bool *encendido = nullptr);
    void apagar();
    bool corriendo() const;
    bool ponerAlDia(const QString &usuario, const QString &contrasena, QString *error);
    ConexionBd conexion() const;

    // Opens the server to the plant network (the Raspberry collectors and the
    // maintenance accounts) or closes it again, restarting it when it runs.
    bool red(bool abrir, QString *mensaje);
    bool escuchaEnRed() const;

    // The block of pg_hba.conf that admits the network while it is open.
    inline static const QString marcaInicioRed = QStringLiteral("# ulmavera:pi inicio");
    inline static const QString marcaFinRed = QStringLiteral("# ulmavera:pi fin");
    static QString bloqueRed();
    static QString quitarBloqueRed(const QString &texto);
    static QString ponerListenAddresses(const QString &texto, const QString &valor);

    const QString &datos() const { return m_programas.datos; }
    int puerto() const { return m_puerto; }
    const ProgramasPostgres &programas() const { return m_programas; }
    // The server's own log, beside the data folder.
    QString registroServidor() const;

    // Runs a program with its output and errors merged, decoded and trimmed
    // into `salida` (when given): its exit code, or -1 when it could not start,
    // crashed, ran out of time or was stopped because `abandonar` said so
    // (asked every tenth of a second). Exposed for the tests.
    static int correrPrograma(const QString &programa, const QStringList &argumentos, QString *salida,
                              int esperaMs, const CuentaServidor &cuenta = {},
                              const std::function<bool()> &abandonar = {});

    // The unprivileged user of the server while the Suite runs as root.
    inline static const QString usuarioServidor = QStringLiteral("ulmavera-pg");
    // As root: that user, made when missing; `usar` false when not root or
    // when it cannot be made (the programs then refuse, with their own words).
    static CuentaServidor cuentaServidor();

private:
    QString padre() const;
    void abrirConexionTemporal(ConexionTemporal &conexion, const ConexionBd &bd, const QString &base,
                               const QString &contrasena) const;
    bool ponerAlDiaEsquemas(QSqlDatabase db, QString *error) const;
    QString guardarRegistro(const QString &prefijo, const QString &texto) const;
    void copiarAviso() const;
    bool rutaDatosAdmitida(QString *error) const;
    void borrarLoCreado(bool carpetaPrevia) const;
    bool escribirConfiguraciones(const QByteArray &conf, const QByteArray &hba) const;
    int correr(const QString &programa, const QStringList &argumentos, QString *salida, int esperaMs,
               const std::function<bool()> &abandonar = {}) const;
    bool prepararCarpetaServidor(const CuentaServidor &cuenta, QString *error) const;

    int m_puerto;
    ProgramasPostgres m_programas;
};
