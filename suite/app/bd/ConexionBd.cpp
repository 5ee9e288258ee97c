#include "ConexionBd.h"

#include "AvisosBd.h"
#include "VigiaVentana.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

int esperaEfectiva(int esperaS) { return esperaS > 0 ? esperaS : 5; }

void registrarTipo() { qRegisterMetaType<ConexionBd>("ConexionBd"); }
Q_CONSTRUCTOR_FUNCTION(registrarTipo)

bool contieneAlguno(const QString &texto, const QStringList &fragmentos)
{
    for (const QString &f : fragmentos) {
        if (texto.contains(f))
            return true;
    }
    return false;
}

const QStringList &frasesSinCifrado()
{
    static const QStringList frases = {u"does not support ssl"_s, u"ssl was required"_s, u"no soporta ssl"_s,
                                       u"ssl fue requerido"_s};
    return frases;
}

const QStringList &frasesCertificado()
{
    static const QStringList frases = {u"certificate verify failed"_s,   u"self-signed certificate"_s,
                                       u"self signed certificate"_s,     u"unable to get local issuer"_s,
                                       u"root certificate file"_s,       u"certificado raíz"_s,
                                       u"does not match host name"_s,    u"no coincide con el nombre"_s};
    return frases;
}

// libpq's words, in English and in its Spanish catalogue, for a server that
// did not prove it holds the account's SCRAM secret over this very channel.
const QStringList &frasesEnlaceCanal()
{
    static const QStringList frases = {u"channel binding"_s, u"enlazado de canal"_s};
    return frases;
}

// The SQLSTATE appears in a text only in the "(28P01)" form that the driver
// appends to a query error; a bare "28000" may just be a port number.
const QStringList &frasesAutenticacion()
{
    static const QStringList frases = {u"password authentication failed"_s,
                                       u"authentication failed"_s,
                                       u"fe_sendauth"_s,
                                       u"autentificación"_s,
                                       u"autenticación"_s,
                                       u"(28p01)"_s,
                                       u"(28000)"_s,
                                       u"autentificaci\uFFFDn"_s,
                                       u"autenticaci\uFFFDn"_s};
    return frases;
}

// conninfo values with blanks or quotes must be quoted, or libpq splits them.
QString valorConninfo(QString valor)
{
    if (!valor.contains(u' ') && !valor.contains(u'\'') && !valor.contains(u'\\'))
        return valor;
    valor.replace(u'\\', u"\\\\"_s);
    valor.replace(u'\'', u"\\'"_s);
    return u'\'' + valor + u'\'';
}

void borrarBytes(QByteArray &bytes)
{
    if (!bytes.isEmpty() && bytes.isDetached())
        explicit_bzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

// The password as libpq reads it from a pass file, so that it never enters
// a connection string: the Qt driver builds one ("host=… password='…'")
// from setPassword and frees it, and libpq frees its parsed copies
// (PQconninfoFree), neither wiping. In memory only (no folder, no disk),
// readable by this process's user alone, and zeros over it once the
// connection is made. One line for any server, port, base and user: it
// serves one connection. libpq keeps what it read with the connection and
// wipes it when the connection is closed.
class ArchivoClave
{
public:
    explicit ArchivoClave(const QString &contrasena)
    {
        // A line of the file ends at a line break: such a password cannot go
        // this way.
        if (contrasena.isEmpty() || contrasena.contains(u'\n') || contrasena.contains(u'\r'))
            return;
        QByteArray utf8 = contrasena.toUtf8();
        static constexpr char kComodines[] = "*:*:*:*:";
        qsizetype largo = qsizetype(sizeof kComodines) - 1 + 1;
        for (const char c : std::as_const(utf8))
            largo += c == ':' || c == '\\' ? 2 : 1;
        // Sized once, so that no growing leaves a copy behind.
        QByteArray linea(largo, Qt::Uninitialized);
        char *p = linea.data();
        std::memcpy(p, kComodines, sizeof kComodines - 1);
        p += sizeof kComodines - 1;
        for (const char c : std::as_const(utf8)) {
            if (c == ':' || c == '\\')
                *p++ = '\\';
            *p++ = c;
        }
        *p = '\n';
        borrarBytes(utf8);
        m_fd = memfd_create("ulmavera-clave", MFD_CLOEXEC);
        if (m_fd >= 0) {
            m_largo = size_t(largo);
            // libpq ignores a pass file that others may read.
            bool bien = fchmod(m_fd, S_IRUSR | S_IWUSR) == 0;
            for (size_t hecho = 0; bien && hecho < m_largo;) {
                const ssize_t n = ::write(m_fd, linea.constData() + hecho, m_largo - hecho);
                bien = n > 0;
                hecho += bien ? size_t(n) : 0;
            }
            // Without /proc libpq would find no file and send no password.
            if (!bien || ::access(ruta().toLocal8Bit().constData(), R_OK) != 0)
                cerrar();
        }
        borrarBytes(linea);
    }
    ~ArchivoClave() { cerrar(); }
    ArchivoClave(const ArchivoClave &) = delete;
    ArchivoClave &operator=(const ArchivoClave &) = delete;

    bool valido() const { return m_fd >= 0; }
    // Where libpq opens it; no secret.
    QString ruta() const { return u"/proc/self/fd/%1"_s.arg(m_fd); }

private:
    void cerrar()
    {
        if (m_fd < 0)
            return;
        const QByteArray ceros(qsizetype(m_largo), '\0');
        [[maybe_unused]] const ssize_t escritos = ::pwrite(m_fd, ceros.constData(), m_largo, 0);
        [[maybe_unused]] const int truncado = ::ftruncate(m_fd, 0);
        ::close(m_fd);
        m_fd = -1;
    }

    int m_fd = -1;
    size_t m_largo = 0;
};

// libpq names the pass file in a refused login's text: that line says nothing
// to a person.
QString sinLineaDe(const QString &texto, const QString &ruta)
{
    if (ruta.isEmpty() || !texto.contains(ruta))
        return texto;
    QStringList lineas = texto.split(u'\n');
    lineas.removeIf([&](const QString &l) { return l.contains(ruta); });
    return lineas.join(u'\n').trimmed();
}

}  // namespace

bool abrirConClave(QSqlDatabase &db, const QString &contrasena, QString *textoError)
{
    const QString opciones = db.connectOptions();
    db.setPassword(QString());
    std::optional<ArchivoClave> archivo;
    QString ruta;
    if (!contrasena.isEmpty()) {
        archivo.emplace(contrasena);
        if (archivo->valido()) {
            ruta = archivo->ruta();
            // An empty password of its own keeps libpq from taking
            // PGPASSWORD of the environment before the file: the typed
            // password, and only it, is tried.
            db.setConnectOptions(opciones + u";password='';passfile="_s + ruta);
        } else {
            // No pass file to be had (a line break in it, no memory file):
            // the driver's way, which leaves its copies behind.
            db.setPassword(contrasena);
        }
    }
    const bool abierta = db.open();
    archivo.reset();
    // A later opening of the same connection must not name a file that is gone.
    db.setConnectOptions(opciones);
    db.setPassword(QString());
    if (!abierta && textoError)
        *textoError = sinLineaDe(db.lastError().text(), ruta);
    return abierta;
}

QString normalizarTls(const QString &texto)
{
    const QString t = texto.trimmed().toLower();
    if (t.isEmpty())
        return u"preferir"_s;
    if (t == u"preferir" || t == u"exigir" || t == u"verificar")
        return t;
    return u"exigir"_s;
}

QString textoSinCifrado() { return u"El servidor no ofrece conexión cifrada."_s; }

QString textoCertificado()
{
    return u"No se pudo verificar el certificado del servidor. Usa «Exigir (recomendado)» o instala un certificado de una autoridad."_s;
}

QString textoSinEnlaceCanal()
{
    return u"El servidor pidió la contraseña sin demostrar que es el de la empresa; no se envió. Usa «Verificar» con su certificado o pide al administrador que use scram-sha-256."_s;
}

bool esErrorDeCifrado(const QString &texto)
{
    return texto == textoSinCifrado() || texto == textoCertificado() || texto == textoSinEnlaceCanal();
}

QString raicesDeConfianza()
{
    const QString propias = qEnvironmentVariable("SSL_CERT_FILE");
    return propias.isEmpty() ? u"/etc/ssl/certs/ca-certificates.crt"_s : propias;
}

QString ConexionBd::opcionesConexion() const
{
    const int espera = esperaEfectiva(esperaS);
    // A link that stops forwarding leaves what was sent unacknowledged, which
    // keepalives never probe while a statement waits for its answer: without
    // tcp_user_timeout a read on a stalled network waits for ever, and the
    // server's bounds cannot reach the client to end it.
    QString opciones =
        u"connect_timeout=%1;keepalives=1;keepalives_idle=5;keepalives_interval=2;keepalives_count=2;tcp_user_timeout=%2"_s
            .arg(espera)
            .arg(espera * 3000);
    // The bound is the connection's own, so that no road can forget it; the
    // jobs whose length is the point lift it themselves. The lock's a fifth
    // below the statement's: with both at one bound a held table read as a
    // slow statement (57014) on every road that set none of its own.
    opciones += u";options="_s
                + valorConninfo(opcionesEsperaConexion(esperaBloqueoMs(kEsperaSentenciaMs), kEsperaSentenciaMs)
                                + u' ' + opcionesRutaConexion());
    if (tls.isEmpty())
        return opciones;
    const QString modo = tls.trimmed().toLower();
    if (modo == u"preferir")
        opciones += u";sslmode=prefer"_s;
    else if (modo == u"verificar")
        // libpq 15 takes "system" for a file name and always fails: name the bundle.
        opciones += u";sslmode=verify-full;sslrootcert="_s + valorConninfo(raicesDeConfianza());
    else
        // Without a checked certificate only channel binding proves the server:
        // a stand-in that asks for the password in clear gets nothing.
        opciones += u";sslmode=require;channel_binding=require"_s;
    return opciones;
}

QString ConexionBd::traducirError(const QString &textoDriver) const
{
    const QString modo = tls.trimmed().toLower();
    if (modo.isEmpty() || modo == u"preferir")
        return textoDriver;
    const QString t = textoDriver.toLower();
    if (contieneAlguno(t, frasesSinCifrado()))
        return textoSinCifrado();
    if (contieneAlguno(t, frasesCertificado()))
        return textoCertificado();
    if (contieneAlguno(t, frasesEnlaceCanal()))
        return textoSinEnlaceCanal();
    return textoDriver;
}

bool ConexionBd::abrir(const QString &nombre, QString *error, const QString &contrasena) const
{
    QSqlDatabase db = QSqlDatabase::contains(nombre) ? QSqlDatabase::database(nombre, false)
                                                      : QSqlDatabase::addDatabase(u"QPSQL"_s, nombre);
    if (db.isOpen())
        return true;
    db.setHostName(host);
    db.setPort(puerto);
    db.setDatabaseName(base);
    db.setUserName(usuario);
    // The connection's name tells the server (pg_stat_activity) which part of
    // the Suite each session is.
    db.setConnectOptions(opcionesConexion() + u";application_name="_s + valorConninfo(nombre));
    vigiaVentana::anotarApertura(nombre);
    QString texto;
    if (abrirConClave(db, contrasena, &texto)) {
        vigiaVentana::vigilar(db, nombre);
        return true;
    }
    if (error)
        *error = traducirError(texto);
    return false;
}

bool ConexionBd::abrirAcotada(const QString &nombre, QString *error, const QString &contrasena) const
{
    if (QSqlDatabase::contains(nombre) && QSqlDatabase::database(nombre, false).isOpen())
        return true;
    QString motivo;
    if (!abrir(nombre, &motivo, contrasena)) {
        if (!esFalloDeAutenticacion(motivo))
            AvisosBd::notarConexionPerdida();
        if (error)
            *error = motivo;
        return false;
    }
    // The connection's options carry the same bounds, but a login event
    // trigger of the base's owner runs after them and may lift them: set here
    // once more, they hold whatever the login did.
    if (acotarEspera(QSqlDatabase::database(nombre, false), kEsperaSentenciaMs, false))
        return true;
    cerrarConexion(nombre);
    return false;
}

bool esFalloDeAutenticacion(const QString &textoError)
{
    return contieneAlguno(textoError.toLower(), frasesAutenticacion());
}

bool esFalloDeAutenticacion(const QSqlError &error)
{
    const QString codigo = error.nativeErrorCode();
    if (!codigo.isEmpty())
        return codigo == u"28P01" || codigo == u"28000";
    return esFalloDeAutenticacion(error.text());
}

void cerrarConexion(const QString &nombre)
{
    cerrarAparte(nombre);
    if (!QSqlDatabase::contains(nombre))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(nombre, false);
        if (!db.isValid())
            return;  // another thread's: only its owner may close it
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(nombre);
}
