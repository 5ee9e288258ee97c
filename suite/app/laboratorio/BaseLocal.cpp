#include "BaseLocal.h"

#include "FinPrograma.h"
#include "PasosBase.h"
#include "guardasSql.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryFile>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kEsperaArranqueProgramaMs = 10000;
constexpr int kEsperaInitdbMs = 120000;
constexpr int kEsperaEstadoPgMs = 15000;
constexpr int kEsperaEncenderPgMs = 40000;
constexpr int kEsperaApagarPgMs = 45000;
constexpr int kEsperaBorrarMs = 60000;
// A program asked to end (initdb, when the Suite is closing) has this long
// to clean up before it is killed.
constexpr int kEsperaTrasTerminarMs = 5000;
constexpr qint64 kMaxTrozoRegistroPg = 65536;

QString buscarProgramaEnLista(const QStringList &directorios, const QString &programa)
{
    for (const QString &d : directorios) {
        const QFileInfo f(QDir(d).filePath(programa));
        if (f.isFile() && f.isExecutable())
            return f.absoluteFilePath();
    }
    return {};
}

void ponerErrorBaseLocal(QString *destino, const QString &texto)
{
    if (destino)
        *destino = texto;
}

QString textoCreacionInterrumpida()
{
    return u"La base del Laboratorio no se terminó de crear: el programa se cierra. Se creará al volver a abrirlo."_s;
}

// Who runs the server, and so owns what initdb makes in the data folder.
uid_t duenoDatosBaseLocal()
{
    if (geteuid() != 0)
        return geteuid();
    const CuentaServidor cuenta = BaseLocal::cuentaServidor();
    return cuenta.usar ? cuenta.uid : 0;
}

// The data folder is the server's user's, and so is every file initdb put in
// it: whoever acts as that user (the local server's superuser can) may put a
// link, or a second name of a file of someone else's, where a settings file
// was, and root writing through it would rewrite that file. A settings file
// is opened only when it is a plain file of that user's with no other name;
// -1 otherwise, with `ajeno` telling a refusal from a missing file.
int abrirConfigBaseLocal(const QString &ruta, int banderas, bool *ajeno)
{
    *ajeno = false;
    const int fd = ::open(QFile::encodeName(ruta).constData(),
                          banderas | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *ajeno = errno == ELOOP;
        return -1;
    }
    struct stat datos{};
    if (::fstat(fd, &datos) != 0 || !S_ISREG(datos.st_mode) || datos.st_nlink != 1
        || datos.st_uid != duenoDatosBaseLocal()) {
        ::close(fd);
        *ajeno = true;
        return -1;
    }
    return fd;
}

QString motivoConfigAjena()
{
    return u"no es un archivo propio de la base (es un enlace, tiene otro nombre o es de otro usuario), así que no "
           "se toca"_s;
}

std::optional<QByteArray> leerConfigBaseLocal(const QString &ruta, bool *ajeno)
{
    const int fd = abrirConfigBaseLocal(ruta, O_RDONLY, ajeno);
    QFile archivo;
    if (fd < 0 || !archivo.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    const QByteArray bytes = archivo.readAll();
    if (archivo.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// In place, so that the file keeps its owner and mode: the server's user must
// go on reading it.
bool escribirConfigBaseLocal(const QString &ruta, const QByteArray &bytes)
{
    bool ajeno = false;
    const int fd = abrirConfigBaseLocal(ruta, O_WRONLY, &ajeno);
    QFile archivo;
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || !archivo.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    const bool escrito = archivo.write(bytes) == bytes.size() && archivo.flush();
    archivo.close();
    return escrito && archivo.error() == QFileDevice::NoError;
}

// Any blanks, the name, any blanks, "=" and the rest of the line; a line that
// starts with "#" is a comment and never matches.
const QRegularExpression &patronListenAddresses()
{
    static const QRegularExpression patron(u"^[ \t]*listen_addresses[ \t]*=[^\r\n]*"_s,
                                           QRegularExpression::MultilineOption);
    return patron;
}

std::optional<CuentaServidor> buscarCuenta(const QString &nombre)
{
    const QByteArray n = nombre.toLocal8Bit();
    passwd registro{};
    passwd *hallado = nullptr;
    char memoria[4096];
    if (getpwnam_r(n.constData(), &registro, memoria, sizeof memoria, &hallado) != 0 || !hallado)
        return std::nullopt;
    return CuentaServidor{true, hallado->pw_uid, hallado->pw_gid};
}

// Can that user reach `ruta`: search permission on every folder above it.
bool alcanzablePor(const QString &ruta, const CuentaServidor &cuenta)
{
    QString carpeta = QFileInfo(ruta).absolutePath();
    while (true) {
        struct stat datos{};
        if (::stat(QFile::encodeName(carpeta).constData(), &datos) != 0)
            return false;
        const mode_t falta = datos.st_uid == cuenta.uid   ? S_IXUSR
                             : datos.st_gid == cuenta.gid ? S_IXGRP
                                                          : S_IXOTH;
        if (!(datos.st_mode & falta))
            return false;
        if (carpeta == u"/"_s)
            return true;
        carpeta = QFileInfo(carpeta).absolutePath();
    }
}

bool entregar(const QString &ruta, const CuentaServidor &cuenta)
{
    return ::chown(QFile::encodeName(ruta).constData(), cuenta.uid, cuenta.gid) == 0;
}

// The logs record failed statements and the names in failed logins: their
// owner's alone, whatever the umask or an older file said. A link, or
// anything but a file of its own, is left alone, so that root neither writes
// nor hands over what it points to. -1 when not opened.
int abrirSoloDueno(const QString &ruta, int banderas)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | banderas, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return -1;
    struct stat datos{};
    if (::fstat(fd, &datos) != 0 || !S_ISREG(datos.st_mode) || datos.st_nlink != 1
        || ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

void ConexionTemporal::liberar()
{
    if (nombre.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(nombre, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(nombre);
    nombre.clear();
    abierta = false;
}

BaseLocal::BaseLocal(const QString &directorio, int puerto, const ProgramasPostgres &programas, QObject *parent)
    : QObject(parent), m_puerto(puerto), m_programas(programas)
{
    m_programas.datos = QDir::cleanPath(QDir(directorio).absolutePath());
}

ProgramasPostgres BaseLocal::buscarProgramas(const QString &directorio)
{
    QStringList lista;
    if (directorio.isEmpty()) {
        const QDir app(QCoreApplication::applicationDirPath());
        lista = {QDir::cleanPath(app.absoluteFilePath(u"../postgres/bin"_s)),
                 QDir::cleanPath(app.absoluteFilePath(u"postgres/bin"_s))};
    } else {
        lista = {directorio};
    }
    return {buscarProgramaEnLista(lista, u"initdb"_s), buscarProgramaEnLista(lista, u"pg_ctl"_s),
            buscarProgramaEnLista(lista, u"postgres"_s), QString()};
}

bool BaseLocal::disponible(QString *error) const
{
    const std::pair<const char16_t *, const QString *> programas[] = {
        {u"initdb", &m_programas.initdb}, {u"pg_ctl", &m_programas.pgCtl}, {u"postgres", &m_programas.postgres}};
    for (const auto &[nombre, ruta] : programas) {
        if (ruta->isEmpty() || !QFileInfo(*ruta).isFile()) {
            ponerErrorBaseLocal(error,
                                u"No encontré %1. Instala el paquete postgresql."_s.arg(QString::fromUtf16(nombre)));
            return false;
        }
    }
    return true;
}

bool BaseLocal::existe() const { return QFileInfo::exists(datos() + u"/PG_VERSION"_s); }

QString BaseLocal::padre() const { return QFileInfo(datos()).absolutePath(); }

QString BaseLocal::registroServidor() const
{
    return padre() + u'/' + QFileInfo(datos()).fileName() + u"-postgres.log"_s;
}

CuentaServidor BaseLocal::cuentaServidor()
{
    if (geteuid() != 0)
        return {};
    if (const std::optional<CuentaServidor> cuenta = buscarCuenta(usuarioServidor))
        return *cuenta;
    // Made as scripts/pg.sh makes it: a system user with no home and no shell.
    correrPrograma(u"useradd"_s,
                   {u"--system"_s, u"--no-create-home"_s, u"--home-dir"_s, u"/nonexistent"_s, u"--shell"_s,
                    u"/usr/sbin/nologin"_s, usuarioServidor},
                   nullptr, 30000);
    return buscarCuenta(usuarioServidor).value_or(CuentaServidor{});
}

int BaseLocal::correrPrograma(const QString &programa, const QStringList &argumentos, QString *salida, int esperaMs,
                              const CuentaServidor &cuenta, const std::function<bool()> &abandonar)
{
    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    if (cuenta.usar) {
        const uid_t uid = cuenta.uid;
        const gid_t gid = cuenta.gid;
        // Dropped in the child before exec, so that the process is the program
        // itself (a time-out kills it, not a go-between) and no shell is involved.
        proceso.setChildProcessModifier([uid, gid] {
            if (::setgroups(1, &gid) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(127);
        });
        // The caller's folder (root's home, say) may be closed to that user.
        proceso.setWorkingDirectory(u"/"_s);
    }
    proceso.start(programa, argumentos, QIODevice::ReadWrite);
    if (!proceso.waitForStarted(kEsperaArranqueProgramaMs)) {
        ponerErrorBaseLocal(salida, u"No se pudo lanzar %1."_s.arg(programa));
        return -1;
    }
    const QDeadlineTimer plazo(esperaMs);
    bool terminado = proceso.state() == QProcess::NotRunning;
    while (!terminado && !plazo.hasExpired()) {
        terminado = proceso.waitForFinished(int(std::clamp<qint64>(plazo.remainingTime(), 1, 100)))
                    || proceso.state() == QProcess::NotRunning;
        if (!terminado && abandonar && abandonar()) {
            // Asked to end first, as initdb removes what it made when it
            // is; then killed.
            proceso.terminate();
            if (!proceso.waitForFinished(kEsperaTrasTerminarMs)) {
                proceso.kill();
                proceso.waitForFinished(3000);
            }
            ponerErrorBaseLocal(salida, u"%1 se detuvo: el programa se cierra."_s.arg(
                                            QFileInfo(programa).completeBaseName()));
            return -1;
        }
    }
    if (!terminado) {
        proceso.kill();
        proceso.waitForFinished(3000);
        ponerErrorBaseLocal(salida, u"%1 tardó demasiado."_s.arg(QFileInfo(programa).completeBaseName()));
        return -1;
    }
    // The PostgreSQL programs write UTF-8 here, whatever the language they speak.
    if (salida)
        *salida = QString::fromUtf8(proceso.readAll()).trimmed();
    return proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
}

int BaseLocal::correr(const QString &programa, const QStringList &argumentos, QString *salida, int esperaMs,
                      const std::function<bool()> &abandonar) const
{
    const CuentaServidor cuenta = cuentaServidor();
    // Through the real path: a link under a folder that user cannot enter
    // (a build under /root) would hide a program it may run.
    const QString real = cuenta.usar ? QFileInfo(programa).canonicalFilePath() : QString();
    return correrPrograma(real.isEmpty() ? programa : real, argumentos, salida, esperaMs, cuenta, abandonar);
}

// As root the data folder and the server's log belong to the server's user,
// who must be able to reach them.
bool BaseLocal::prepararCarpetaServidor(const CuentaServidor &cuenta, QString *error) const
{
    if (!cuenta.usar)
        return true;
    if (!alcanzablePor(datos(), cuenta)) {
        ponerErrorBaseLocal(error, u"El usuario %1, con el que corre la base del Laboratorio, no puede entrar en %2. "
                                   "Elige otra carpeta para la base con ULMAVERA_LAB_DIR."_s
                                       .arg(usuarioServidor, QDir::toNativeSeparators(padre())));
        return false;
    }
    if (!QFileInfo(datos()).isDir() && !QDir().mkdir(datos())) {
        ponerErrorBaseLocal(error, u"No se pudo crear la carpeta %1."_s.arg(datos()));
        return false;
    }
    if (!entregar(datos(), cuenta) || !QFile::setPermissions(datos(), QFile::ReadOwner | QFile::WriteOwner
                                                                          | QFile::ExeOwner)) {
        ponerErrorBaseLocal(error, u"No se pudo dar la carpeta %1 al usuario %2."_s.arg(datos(), usuarioServidor));
        return false;
    }
    return true;
}

void BaseLocal::abrirConexionTemporal(ConexionTemporal &conexion, const ConexionBd &bd, const QString &base,
                                      const QString &contrasena) const
{
    conexion.liberar();
    conexion.nombre = u"baselocal_"_s + QUuid::createUuid().toString(QUuid::Id128);
    // The same connection as the company's and the local base's models
    // (ConexionBd): its lock and statement bounds, keepalives and
    // tcp_user_timeout, its search path.
    ConexionBd destino = bd;
    destino.base = base;
    conexion.abierta = destino.abrir(conexion.nombre, &conexion.error, contrasena);
}

// pg_ctl hands the data folder and the log to /bin/sh inside double quotes:
// these characters would end the quotes or be expanded by the shell.
bool BaseLocal::rutaDatosAdmitida(QString *error) const
{
    static const QString prohibidos = u"\"`$\\\n\r"_s;
    for (const QChar c : datos()) {
        if (prohibidos.contains(c)) {
            ponerErrorBaseLocal(error, u"La carpeta %1 lleva \", `, $, \\ o un salto de línea, que PostgreSQL no "
                                       "admite en su ruta. Elige otra carpeta para la base del Laboratorio."_s
                                           .arg(QDir::toNativeSeparators(datos())));
            return false;
        }
    }
    return true;
}

// After a failed creation: the folder goes when this call made it; a folder
// that was there (empty) stays, emptied of what initdb put in it.
void BaseLocal::borrarLoCreado(bool carpetaPrevia) const
{
    // As root what initdb left is the server's user's, who could swap a folder
    // in it for a link while root walks it: that user empties it, with its
    // own rights, and root only removes the empty folder it made.
    if (const CuentaServidor cuenta = cuentaServidor(); cuenta.usar) {
        correrPrograma(u"find"_s, {datos(), u"-mindepth"_s, u"1"_s, u"-delete"_s}, nullptr, kEsperaBorrarMs, cuenta);
        if (!carpetaPrevia)
            QDir().rmdir(datos());
        return;
    }
    QDir dir(datos());
    if (!carpetaPrevia) {
        dir.removeRecursively();
        return;
    }
    const QFileInfoList dentro =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &f : dentro) {
        if (f.isDir() && !f.isSymLink())
            QDir(f.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(f.absoluteFilePath());
    }
}

bool BaseLocal::crear(const QString &usuario, const QString &contrasena, QString *error)
{
    if (!disponible(error))
        return false;
    if (existe()) {
        ponerErrorBaseLocal(error, u"Ya existe una base local en %1."_s.arg(datos()));
        return false;
    }
    if (usuario.trimmed().isEmpty() || contrasena.isEmpty()) {
        ponerErrorBaseLocal(error, u"Escribe un usuario y una contraseña."_s);
        return false;
    }
    // initdb reads the password file up to the first line break: whatever
    // follows would be lost and no later login would match.
    if (contrasena.contains(u'\n') || contrasena.contains(u'\r')) {
        ponerErrorBaseLocal(error, u"La contraseña de la base local no puede llevar saltos de línea."_s);
        return false;
    }
    if (!rutaDatosAdmitida(error))
        return false;
    // A failure below removes the data folder: it must hold nothing of anyone's.
    const QFileInfo carpeta(datos());
    const bool carpetaPrevia = carpeta.exists() || carpeta.isSymLink();
    if (carpetaPrevia
        && (!carpeta.isDir()
            || !QDir(datos()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))) {
        ponerErrorBaseLocal(error, u"En %1 ya hay archivos. La base del Laboratorio necesita una carpeta vacía o "
                                   "que todavía no exista."_s
                                       .arg(QDir::toNativeSeparators(datos())));
        return false;
    }
    if (!QDir().mkpath(padre())) {
        ponerErrorBaseLocal(error, u"No se pudo crear la carpeta %1."_s.arg(datos()));
        return false;
    }
    const CuentaServidor cuenta = cuentaServidor();
    if (!prepararCarpetaServidor(cuenta, error)) {
        if (!carpetaPrevia && QFileInfo(datos()).isDir())
            QDir().rmdir(datos());
        return false;
    }

    QString salida;
    {
        // The password reaches initdb only through this file, never its
        // command line; the file goes when this block ends.
        QTemporaryFile archivoClave;
        const QByteArray bytes = contrasena.toUtf8() + '\n';
        // As root only the server's user may read it, as initdb runs as that user.
        if (!archivoClave.open() || archivoClave.write(bytes) != bytes.size() || !archivoClave.flush()
            || (cuenta.usar && ::fchown(archivoClave.handle(), cuenta.uid, cuenta.gid) != 0)) {
            ponerErrorBaseLocal(error, u"No se pudo escribir el archivo temporal de la contraseña."_s);
            borrarLoCreado(carpetaPrevia);
            return false;
        }
        archivoClave.close();
        const int codigo = correr(m_programas.initdb,
                                  {u"-D"_s, datos(), u"-U"_s, usuario, u"--pwfile=%1"_s.arg(archivoClave.fileName()),
                                   u"--auth=scram-sha-256"_s, u"--encoding=UTF8"_s},
                                  &salida, kEsperaInitdbMs, finPedido);
        if (codigo != 0 && finPedido()) {
            ponerErrorBaseLocal(error, textoCreacionInterrumpida());
            borrarLoCreado(carpetaPrevia);
            return false;
        }
        if (codigo != 0) {
            const QString registro = guardarRegistro(u"initdb"_s, salida);
            ponerErrorBaseLocal(error, registro.isEmpty()
                                           ? u"No se pudo crear la base del Laboratorio."_s
                                           : u"No se pudo crear la base del Laboratorio. Detalle en: %1"_s.arg(registro));
            borrarLoCreado(carpetaPrevia);
            return false;
        }
    }

    const auto fallar = [&](const QString &texto) {
        apagar();
        borrarLoCreado(carpetaPrevia);
        ponerErrorBaseLocal(error, texto);
        return false;
    };
    // Without these lines the server would also listen on a Unix socket and
    // take whatever initdb chose: a base that starts half set up is a failure.
    {
        const QString ruta = datos() + u"/postgresql.conf"_s;
        const QByteArray lineas = "\nlisten_addresses = 'localhost'\nunix_socket_directories = ''\n";
        bool ajeno = false;
        const int fd = abrirConfigBaseLocal(ruta, O_WRONLY | O_APPEND, &ajeno);
        QString motivo;
        if (fd < 0)
            motivo = ajeno ? motivoConfigAjena() : qt_error_string(errno);
        QFile conf;
        bool escrito = false;
        if (fd >= 0 && conf.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
            escrito = conf.write(lineas) == lineas.size() && conf.flush();
            motivo = conf.errorString();
            conf.close();
            escrito = escrito && conf.error() == QFileDevice::NoError;
        } else if (fd >= 0) {
            motivo = conf.errorString();
            ::close(fd);
        }
        if (!escrito)
            return fallar(u"No se pudo escribir la configuración de la base nueva en %1: %2"_s.arg(
                QDir::toNativeSeparators(ruta), motivo));
    }
    copiarAviso();
    // From here each step is short and bounded; the end asked meanwhile
    // stops the creation between two of them, and the half-made base goes,
    // so that the next start makes it whole.
    if (finPedido())
        return fallar(textoCreacionInterrumpida());
    QString errorEncender;
    if (!encender(&errorEncender))
        return fallar(errorEncender);

    ConexionBd bd = conexion();
    bd.usuario = usuario;
    {
        ConexionTemporal servidor;
        abrirConexionTemporal(servidor, bd, u"postgres"_s, contrasena);
        if (!servidor.abierta)
            return fallar(u"No se pudo conectar a la base nueva: %1"_s.arg(servidor.error));
        if (finPedido())
            return fallar(textoCreacionInterrumpida());
        QSqlQuery q(servidor.bd());
        // Copying the template on a busy disk may take longer than a
        // statement's bound: its length is the point, as a schema step's.
        soltarDuracion(servidor.bd(), false);
        if (!q.exec(u"CREATE DATABASE ulmavera_lab"_s)) {
            const QString texto = q.lastError().text();
            q = QSqlQuery();
            servidor.liberar();
            return fallar(u"No se pudo crear ulmavera_lab: %1"_s.arg(texto));
        }
    }
    {
        if (finPedido())
            return fallar(textoCreacionInterrumpida());
        ConexionTemporal lab;
        abrirConexionTemporal(lab, bd, u"ulmavera_lab"_s, contrasena);
        if (!lab.abierta)
            return fallar(u"No se pudo conectar a ulmavera_lab: %1"_s.arg(lab.error));
        QString errorEsquemas;
        if (!ponerAlDiaEsquemas(lab.bd(), &errorEsquemas)) {
            lab.liberar();
            return fallar(errorEsquemas);
        }
    }
    apagar();
    return true;
}

bool BaseLocal::encender(QString *error, bool *encendido)
{
    if (encendido)
        *encendido = false;
    if (!disponible(error))
        return false;
    if (!existe()) {
        ponerErrorBaseLocal(error, u"La base del Laboratorio todavía no existe."_s);
        return false;
    }
    if (!rutaDatosAdmitida(error))
        return false;
    // A server started now would outlive the program's end, which has
    // already stopped the Laboratorio's or is about to.
    if (finPedido()) {
        ponerErrorBaseLocal(error, u"El programa se cierra: la base del Laboratorio no se enciende."_s);
        return false;
    }
    const int estado = correr(m_programas.pgCtl, {u"-D"_s, datos(), u"status"_s}, nullptr, kEsperaEstadoPgMs);
    if (estado == 0)
        return true;
    // 3: no server runs on this folder, so its lock file is left from a crash.
    // Any other answer says nothing certain: the file stays.
    const QString pid = datos() + u"/postmaster.pid"_s;
    if (estado == 3 && QFileInfo::exists(pid))
        QFile::remove(pid);

    {
        QTcpServer prueba;
        if (!prueba.listen(QHostAddress::LocalHost, static_cast<quint16>(m_puerto & 0xFFFF))) {
            ponerErrorBaseLocal(error, u"El puerto %1 está ocupado por otro programa. Ciérralo y vuelve a entrar al "
                                       "Laboratorio."_s
                                           .arg(m_puerto));
            return false;
        }
        prueba.close();
    }

    const QString registro = registroServidor();
    const qint64 tamanoPrevio = QFileInfo(registro).size();
    // pg_ctl appends to the log as the server's user, beside a folder of
    // root's; made here, the log would otherwise take the umask's mode.
    if (const int fd = abrirSoloDueno(registro, O_APPEND); fd >= 0) {
        // Not handed over, the log is refused by pg_ctl, which says so.
        if (const CuentaServidor cuenta = cuentaServidor(); cuenta.usar) {
            [[maybe_unused]] const int dado = ::fchown(fd, cuenta.uid, cuenta.gid);
        }
        ::close(fd);
    }
    QString salida;
    const int codigo = correr(m_programas.pgCtl,
                              {u"-D"_s, datos(), u"-o"_s, u"-p %1"_s.arg(m_puerto), u"-l"_s, registro, u"-w"_s, u"-t"_s,
                               u"15"_s, u"start"_s},
                              &salida, kEsperaEncenderPgMs);
    if (codigo == 0) {
        if (encendido)
            *encendido = true;
        return true;
    }

    QString trozo;
    QFile log(registro);
    if (log.open(QIODevice::ReadOnly)) {
        log.seek(std::min(tamanoPrevio, log.size()));
        trozo = QString::fromUtf8(log.read(kMaxTrozoRegistroPg)).trimmed();
    }
    QString detalle = salida;
    if (!trozo.isEmpty())
        detalle += u"\n\n--- postgres.log ---\n"_s + trozo;
    const QString archivo = guardarRegistro(u"pg_ctl"_s, detalle);
    const QString mensaje = u"No se pudo encender la base del Laboratorio (puerto %1)."_s.arg(m_puerto);
    ponerErrorBaseLocal(error, archivo.isEmpty() ? mensaje : u"%1 Detalle en: %2"_s.arg(mensaje, archivo));
    return false;
}

void BaseLocal::apagar()
{
    if (!existe() || m_programas.pgCtl.isEmpty())
        return;
    correr(m_programas.pgCtl, {u"-D"_s, datos(), u"-m"_s, u"fast"_s, u"-w"_s, u"-t"_s, u"30"_s, u"stop"_s}, nullptr,
           kEsperaApagarPgMs);
}

bool BaseLocal::corriendo() const
{
    if (!existe() || m_programas.pgCtl.isEmpty())
        return false;
    return correr(m_programas.pgCtl, {u"-D"_s, datos(), u"status"_s}, nullptr, kEsperaEstadoPgMs) == 0;
}

bool BaseLocal::ponerAlDia(const QString &usuario, const QString &contrasena, QString *error)
{
    ConexionBd bd = conexion();
    bd.usuario = usuario;
    ConexionTemporal lab;
    abrirConexionTemporal(lab, bd, u"ulmavera_lab"_s, contrasena);
    if (!lab.abierta) {
        ponerErrorBaseLocal(error, u"No se pudo conectar a ulmavera_lab: %1"_s.arg(lab.error));
        return false;
    }
    return ponerAlDiaEsquemas(lab.bd(), error);
}

bool BaseLocal::ponerAlDiaEsquemas(QSqlDatabase db, QString *error) const
{
    if (!aplicarPasosBase(db, error, pasosBase()))
        return false;
    QSqlQuery q(db);
    if (!q.exec(u"SELECT pg_catalog.to_regclass('lab.simulacion') IS NOT NULL"_s) || !q.next()) {
        ponerErrorBaseLocal(error, u"No se pudo revisar el esquema del Laboratorio: %1"_s.arg(q.lastError().text()));
        return false;
    }
    if (q.value(0).toBool())
        return true;
    if (QSqlError fallo; !empezarTransaccion(db, Aislamiento::LeidoConfirmado, Acceso::Escribir, &fallo)) {
        ponerErrorBaseLocal(error, u"No se pudo empezar la transacción: %1"_s.arg(fallo.text()));
        return false;
    }
    if (!correrScriptSql(db, u":/sql/lab/01_laboratorio.sql"_s, error)) {
        db.rollback();
        return false;
    }
    if (!confirmarTransaccion(db)) {
        const QString texto = db.lastError().text();
        db.rollback();
        ponerErrorBaseLocal(error, u"No se pudo guardar el esquema del Laboratorio: %1"_s.arg(texto));
        return false;
    }
    return true;
}

QString BaseLocal::guardarRegistro(const QString &prefijo, const QString &texto) const
{
    const QString dir = padre() + u"/registros"_s;
    constexpr QFile::Permissions kSoloDueno = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!QDir().mkpath(padre()))
        return {};
    QDir().mkdir(dir, kSoloDueno);
    // Older logs in it become the owner's alone with it.
    const QFileInfo carpeta(dir);
    if (carpeta.isSymLink() || !carpeta.isDir() || !QFile::setPermissions(dir, kSoloDueno))
        return {};
    const QString ruta =
        u"%1/%2-%3.log"_s.arg(dir, prefijo, QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s));
    const int fd = abrirSoloDueno(ruta, O_TRUNC);
    QFile archivo;
    if (fd < 0 || !archivo.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    const QByteArray bytes = texto.toUtf8() + '\n';
    if (archivo.write(bytes) != bytes.size() || !archivo.flush())
        return {};
    return QDir::toNativeSeparators(ruta);
}

void BaseLocal::copiarAviso() const
{
    const QString destino = QDir::cleanPath(datos() + u"/../AVISO-PostgreSQL.txt"_s);
    if (QFileInfo::exists(destino))
        return;
    QStringList candidatos;
    if (!m_programas.postgres.isEmpty())
        candidatos << QDir::cleanPath(QFileInfo(m_programas.postgres).absolutePath() + u"/../COPYRIGHT"_s);
    candidatos << u"/usr/share/licenses/postgresql/COPYRIGHT"_s << u"/usr/share/licenses/postgresql/LICENSE"_s;
    for (const QString &c : candidatos) {
        if (QFileInfo(c).isFile()) {
            QFile::copy(c, destino);
            return;
        }
    }
}

ConexionBd BaseLocal::conexion() const
{
    ConexionBd bd;
    bd.host = u"localhost"_s;
    bd.puerto = m_puerto;
    bd.base = u"ulmavera_lab"_s;
    bd.usuario.clear();
    bd.tls.clear();
    bd.esperaS = 0;
    return bd;
}

QString BaseLocal::bloqueRed()
{
    // "/^pi_" is a regular expression on the role name: every collector's role.
    return marcaInicioRed + u"\n"_s
           + u"host ulmavera_lab /^pi_ 0.0.0.0/0 scram-sha-256\n"
             "host ulmavera_lab /^pi_ ::/0 scram-sha-256\n"
             "host ulmavera_lab +ulmavera_mantenimiento 0.0.0.0/0 scram-sha-256\n"
             "host ulmavera_lab +ulmavera_mantenimiento ::/0 scram-sha-256\n"_s
           + marcaFinRed + u"\n"_s;
}

// Drops the block wherever it is; a block edited by hand stops being ours at
// its first foreign line, which stays with everything after it.
QString BaseLocal::quitarBloqueRed(const QString &texto)
{
    const QStringList lineas = texto.split(u'\n');
    const QStringList delBloque = bloqueRed().split(u'\n', Qt::SkipEmptyParts);
    QStringList quedan;
    qsizetype i = 0;
    const qsizetype n = lineas.size();
    while (i < n) {
        if (lineas.at(i) != marcaInicioRed) {
            quedan.append(lineas.at(i));
            ++i;
            continue;
        }
        // A start line: skip what belongs to the block after it.
        qsizetype j = i + 1;
        while (j < n) {
            const QString &linea = lineas.at(j);
            if (linea == marcaInicioRed)
                break;  // a new block starts here
            if (linea == marcaFinRed) {
                ++j;
                break;
            }
            if (!delBloque.contains(linea))
                break;  // foreign: copied as any other line
            ++j;
        }
        i = j;
    }
    return quedan.join(u'\n');
}

QString BaseLocal::ponerListenAddresses(const QString &texto, const QString &valor)
{
    const QString nueva = u"listen_addresses = '%1'"_s.arg(valor);
    QString resultado;
    qsizetype desde = 0;
    bool hubo = false;
    QRegularExpressionMatchIterator it = patronListenAddresses().globalMatch(texto);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        resultado += QStringView(texto).mid(desde, m.capturedStart() - desde);
        resultado += nueva;
        desde = m.capturedEnd();
        hubo = true;
    }
    if (hubo)
        return resultado + QStringView(texto).mid(desde);
    resultado = texto;
    if (!resultado.endsWith(u'\n'))
        resultado += u'\n';
    return resultado + nueva + u'\n';
}

bool BaseLocal::escuchaEnRed() const
{
    bool ajeno = false;
    const std::optional<QByteArray> bytes = leerConfigBaseLocal(datos() + u"/postgresql.conf"_s, &ajeno);
    if (!bytes)
        return false;
    static const QRegularExpression valor(u"^[ \t]*listen_addresses[ \t]*=[ \t]*'?([^'#\\s]*)"_s,
                                          QRegularExpression::MultilineOption);
    QString ultimo;
    bool hay = false;
    QRegularExpressionMatchIterator it = valor.globalMatch(QString::fromUtf8(*bytes));
    while (it.hasNext()) {
        ultimo = it.next().captured(1);
        hay = true;
    }
    return hay && ultimo == u"*"_s;
}

bool BaseLocal::escribirConfiguraciones(const QByteArray &conf, const QByteArray &hba) const
{
    return escribirConfigBaseLocal(datos() + u"/postgresql.conf"_s, conf)
           && escribirConfigBaseLocal(datos() + u"/pg_hba.conf"_s, hba);
}

bool BaseLocal::red(bool abrir, QString *mensaje)
{
    if (!existe()) {
        ponerErrorBaseLocal(mensaje, u"Esta PC no tiene base local"_s);
        return false;
    }
    QString ajena;
    const auto leer = [&](const QString &nombre) {
        const QString ruta = datos() + u'/' + nombre;
        bool ajeno = false;
        std::optional<QByteArray> bytes = leerConfigBaseLocal(ruta, &ajeno);
        if (ajeno && ajena.isEmpty())
            ajena = QDir::toNativeSeparators(ruta);
        return bytes;
    };
    const std::optional<QByteArray> viejoConf = leer(u"postgresql.conf"_s);
    const std::optional<QByteArray> viejoHba = leer(u"pg_hba.conf"_s);
    if (!viejoConf || !viejoHba) {
        ponerErrorBaseLocal(mensaje, ajena.isEmpty() ? u"No se pudo leer la configuración de la base local."_s
                                                     : u"No se pudo leer la configuración de la base local: %1 %2."_s
                                                           .arg(ajena, motivoConfigAjena()));
        return false;
    }

    QString hba = quitarBloqueRed(QString::fromUtf8(*viejoHba));
    if (abrir) {
        if (!hba.isEmpty() && !hba.endsWith(u'\n'))
            hba += u'\n';
        hba += bloqueRed();
    }
    const QString conf =
        ponerListenAddresses(QString::fromUtf8(*viejoConf), abrir ? u"*"_s : u"localhost"_s);

    const bool estabaCorriendo = corriendo();
    // Each half-written state goes back whole: the server must never read a
    // mix of the old and the new settings.
    if (!escribirConfiguraciones(conf.toUtf8(), hba.toUtf8())) {
        escribirConfiguraciones(*viejoConf, *viejoHba);
        ponerErrorBaseLocal(mensaje, u"No se pudo cambiar la configuración de la base local."_s);
        return false;
    }
    if (estabaCorriendo) {
        apagar();
        QString errorEncender;
        if (!encender(&errorEncender)) {
            escribirConfiguraciones(*viejoConf, *viejoHba);
            encender(nullptr);
            ponerErrorBaseLocal(mensaje, u"No se pudo reiniciar la base local: %1"_s.arg(errorEncender));
            return false;
        }
    }
    if (abrir) {
        const QString cortafuegos =
            u"netsh advfirewall firewall add rule name=\"Ulmavera base local\" dir=in action=allow protocol=TCP "
            "localport=%1"_s.arg(m_puerto);
        ponerErrorBaseLocal(mensaje, u"Tu base local ya escucha en la red (puerto %1). Solo entran las Raspberry y "
                                     "las cuentas de mantenimiento. Falta abrir el puerto: %2"_s
                                         .arg(QString::number(m_puerto), cortafuegos));
    } else {
        ponerErrorBaseLocal(mensaje, u"Tu base local ya no escucha en la red."_s);
    }
    return true;
}
