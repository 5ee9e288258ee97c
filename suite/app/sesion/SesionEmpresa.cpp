// The company connection made from the settings dialog, its loss, and the
// change of the user's own password.
#include "Sesion.h"

#include "AlmacenClaves.h"
#include "AyudasSesion.h"
#include "ConexionBd.h"
#include "Configuracion.h"
#include "ConsultaSecreta.h"
#include "Contrasenas.h"
#include "MensajeServidor.h"
#include "ProveedorLocal.h"
#include "guardasSql.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// What the settings dialog's connection found.
struct Conexion
{
    QString mensaje;  // empty on success
    // Kept apart from mensaje so that conectarEmpresa can log the detail of a failed opening while
    // the dialog shows a shorter reason.
    QString errorApertura;
    EstadoBase estado = EstadoBase::Vieja;
    int version = 0;
    bool capitan = false;
    bool administrador = false;
    bool creaTablas = false;
    bool debeCambiar = false;
    std::optional<QStringList> iconos;
};

// Opens a short-lived connection and reads version, roles, rights, icons and the password notice
// in that order. The first failure returns with mensaje filled and the later fields at their
// defaults, so the rest of the result counts only when mensaje is empty. No session member is
// written here, which lets the caller refuse with nothing to undo.
Conexion probarEmpresa(const ConexionBd &bd, const QString &contrasena)
{
    Conexion c;
    const ConexionPasajera conexion(u"sesion_conectar"_s);
    if (!bd.abrir(conexion.nombre(), &c.errorApertura, contrasena)) {
        if (esFalloDeAutenticacion(c.errorApertura))
            c.mensaje = u"Usuario o contraseña incorrectos"_s;
        else if (esErrorDeCifrado(c.errorApertura))
            c.mensaje = c.errorApertura;
        else
            c.mensaje = u"No hay conexión con el servidor"_s;
        return c;
    }
    // As a login's: a lock held elsewhere never holds the settings' dialog.
    acotarEspera(QSqlDatabase::database(conexion.nombre(), false), kEsperaSentenciaMs, false);
    QString error;
    c.estado = Sesion::estadoVersionDe(conexion.nombre(), &error, &c.version);
    // Vieja stands for two cases: a schema that is too old, and a version that could not be read.
    // A non-empty error tells the second, and its text is then shown instead.
    if (c.estado == EstadoBase::Vieja) {
        c.mensaje = error.isEmpty() ? textoBaseVieja() : error;
        return c;
    }
    // As a login's: a read that fails refuses the connection with why, and
    // the session stays as it was, never with a role or a right guessed.
    const std::optional<bool> capitan = Sesion::tieneRolCapitan(conexion.nombre(), &c.mensaje);
    // Tests whether there was an answer, not what it was: a plain "no" goes on, and only a failed
    // read returns.
    if (!capitan)
        return c;
    c.capitan = *capitan;
    // A captain is not asked the next two questions, so administrador and creaTablas stay false
    // for one. False there does not mean that the server said no.
    if (!c.capitan) {
        const std::optional<bool> administrador = Sesion::tieneRolAdministrador(conexion.nombre(), &c.mensaje);
        if (!administrador)
            return c;
        c.administrador = *administrador;
        const std::optional<bool> creaTablas = Sesion::puedoCrearTablas(conexion.nombre(), &c.mensaje);
        if (!creaTablas)
            return c;
        c.creaTablas = *creaTablas;
    }
    if (!leerIconosPermitidos(conexion.nombre(), &c.iconos, &c.mensaje))
        return c;
    const std::optional<bool> debeCambiar = debeCambiarContrasenaEn(conexion.nombre(), &c.mensaje);
    if (!debeCambiar)
        return c;
    c.debeCambiar = *debeCambiar;
    return c;
}

}  // namespace

// The user of this session wins over the saved one. They can differ: a login that reached only the
// local base sets m_usuarioProduccion but leaves the settings file alone. With the member empty,
// the saved user stands.
ConexionBd Sesion::conexionBdEmpresa() const
{
    ConexionBd bd = produccionGuardada(m_rutaIni);
    if (!m_usuarioProduccion.isEmpty())
        bd.usuario = m_usuarioProduccion;
    return bd;
}

ConexionBd Sesion::conexionBdLocal() const
{
    ConexionBd bd = m_proveedorLocal->conexion();
    bd.usuario = m_usuarioLocal;
    return bd;
}

ConexionBd Sesion::conexionBdE() const { return m_baseE == u"local" ? conexionBdLocal() : conexionBdEmpresa(); }

// No value means the question failed, which callers must keep apart from "no". The connection must
// already be open under that name, since the false passed to database() keeps Qt from opening it
// here.
std::optional<bool> Sesion::puedoCrearTablas(const QString &nombreConexion, QString *error)
{
    const QSqlDatabase db = QSqlDatabase::database(nombreConexion, false);
    QSqlQuery q(db);
    if (!q.exec(u"SELECT ulmavera.puedo_crear_tablas()"_s) || !q.next()) {
        *error = textoLecturaCuenta(q.lastError(), db);
        return std::nullopt;
    }
    return q.value(0).toBool();
}

// Edits that a change of base or of connection would throw away. Such a model
// counts as busy: it stays where it is until the person saves or discards.
bool Sesion::hayTrabajoSinGuardar() const
{
    return (m_hoja && m_hoja->hayCambios()) || (m_permisos && m_permisos->hayCambios())
           || (m_personas && m_personas->hayCambios());
}

// Narrower than hayTrabajoSinGuardar: it counts only edits tied to the company, which
// cerrarSeccionesEmpresa would drop. With m_baseE at "local", for example, a changed sheet does
// not count and a new connection may go ahead, while a changed company board still stops it.
bool Sesion::hayTrabajoEmpresaSinGuardar() const
{
    const bool editor = m_editorTablero && !m_editorTableroLocal && m_editorTablero->hayCambios();
    const bool hoja = m_hoja && m_baseE == u"produccion" && m_hoja->hayCambios();
    const bool ad = m_cuentas && m_baseE == u"produccion"
                    && ((m_permisos && m_permisos->hayCambios()) || (m_personas && m_personas->hayCambios()));
    return editor || hoja || ad;
}

// Checks the fields, tries the account on a temporary connection and saves the settings, and only
// then closes the old company sections and replaces the session's state. Until the save has
// worked, a refusal changes nothing but m_errorEmpresa, so a company connection already in use
// goes on.
bool Sesion::conectarEmpresa(const QString &host, int puerto, const QString &base, const QString &usuario,
                             const QString &contrasena, const QString &tls)
{
    m_errorEmpresa.clear();
    auto fallar = [this](const QString &mensaje) {
        m_errorEmpresa = mensaje;
        Q_EMIT autenticadoChanged();
        return false;
    };
    if (host.trimmed().isEmpty() || base.trimmed().isEmpty() || usuario.trimmed().isEmpty())
        return fallar(u"Escribe servidor, base y usuario"_s);
    if (contrasena.isEmpty())
        return fallar(u"Escribe tu contraseña"_s);
    if (m_hayProduccion && hayTrabajoEmpresaSinGuardar())
        return fallar(u"Guarda o descarta los cambios abiertos antes de volver a conectar"_s);

    ConexionBd bd;
    bd.host = host.trimmed();
    bd.puerto = puerto;
    bd.base = base.trimmed();
    bd.usuario = usuario.trimmed();
    bd.tls = normalizarTls(tls);
    // The dialog gives no value for this one, so the saved one is carried over before bd is
    // written back to the settings.
    bd.esperaS = produccionGuardada(m_rutaIni).esperaS;

    const Conexion c = probarEmpresa(bd, contrasena);
    if (!c.mensaje.isEmpty()) {
        if (!c.errorApertura.isEmpty())
            qWarning().noquote() << u"Conectar a la empresa:"_s << c.errorApertura;
        return fallar(c.mensaje);
    }

    // Every company model reads the connection from the settings file: one
    // that cannot take it would leave them all without a server to reach.
    if (!guardarProduccion(m_rutaIni, bd))
        return fallar(textoSinGuardarConexion(m_rutaIni));
    if (m_hayProduccion) {
        // Lowered before the sections close, because closing them emits signals, and whoever reads
        // the flag then must find the old connection gone.
        m_hayProduccion = false;
        cerrarSeccionesEmpresa();
    }
    m_usuarioProduccion = bd.usuario;
    m_contrasenaEmpresa.fijar(contrasena);
    m_debeCambiar = c.debeCambiar;
    m_errorCambio.clear();
    m_esCapitan = c.capitan;
    m_esAdministrador = c.administrador;
    m_iconosPermitidos = c.iconos;
    m_estadoVersion = c.estado;
    m_versionBase = c.version;
    m_puedeCrearTablasEmpresa = c.creaTablas;
    m_hayProduccion = true;
    m_conexionEmpresa = Conectada;
    // Needs m_esAdministrador already set above, as the text depends on it.
    m_avisoEntrada = c.estado == EstadoBase::AlDia ? QString() : textoAvisoVersion(c.estado, m_esAdministrador);

    // Read after the old sections have closed, so it sees only the models that are open now.
    const bool sinGuardar = hayTrabajoSinGuardar();
    // The structure moves to the company only when nothing of it is open and no edit is pending.
    // If the closing above reopened it on the local base, m_estructura is set and it stays there.
    if (!m_estructura && !m_hoja && !sinGuardar && m_baseE != u"produccion") {
        m_baseE = u"produccion"_s;
        Q_EMIT baseEChanged();
    }
    // Open administration models are rebuilt for the new account, with one exception: an account
    // that is not captain, when adminEmpresa() and administracionEnLocal() both hold. For a
    // captain the inner condition is false, so only unsaved edits prevent the rebuild.
    if (m_cuentas && !sinGuardar && !(!m_esCapitan && adminEmpresa() && administracionEnLocal()))
        reconstruirAdministracion();
    guardarContrasenaEmpresa(bd, contrasena);

    prenderCapitan();
    sincronizarHora();
    aplicarBases(false);
    Q_EMIT baseEChanged();
    Q_EMIT autenticadoChanged();
    return true;
}

// The models leave the session and abiertosChanged is sent before they go to borrarLuego, so that
// whoever shows them can let go first. Unsaved edits would be lost, so the caller checks for them
// beforehand.
void Sesion::reconstruirAdministracion()
{
    const QList<QObject *> soltados = soltarModelosAd();
    Q_EMIT abiertosChanged();
    borrarLuego(soltados);
    abrir(u"administracion"_s);
}

// The saved mark is true only when the keyring took the password, because arrancarEmpresa needs
// both to sign in at the next start. A keyring that fails leaves a notice and does not undo the
// connection.
void Sesion::guardarContrasenaEmpresa(const ConexionBd &bd, const QString &contrasena)
{
    if (m_almacen->disponible() && m_almacen->guardar(claveEmpresa(bd), contrasena, nullptr)) {
        guardarConectada(m_rutaIni, true);
        return;
    }
    guardarConectada(m_rutaIni, false);
    m_avisoLlavero = textoSinLlavero();
}

void Sesion::desconectarEmpresa()
{
    // Taken before m_usuarioProduccion is cleared: the keyring entry removed below is found
    // through this user.
    const ConexionBd bd = conexionBdEmpresa();
    m_hayProduccion = false;
    cerrarSeccionesEmpresa();
    m_contrasenaEmpresa.borrar();
    m_usuarioProduccion.clear();
    m_errorCambio.clear();
    m_errorEmpresa.clear();
    m_avisoEntrada.clear();
    m_debeCambiar = m_esCapitan = m_esAdministrador = m_puedeCrearTablasEmpresa = false;
    m_iconosPermitidos.reset();
    m_estadoVersion = EstadoBase::Vieja;
    m_versionBase = 0;
    // Not SinServidor, so reintentarEmpresa leaves a connection the person ended alone.
    m_conexionEmpresa = SinConectar;
    if (m_almacen->disponible())
        m_almacen->borrar(claveEmpresa(bd), nullptr);
    guardarConectada(m_rutaIni, false);
    sincronizarHora();
    Q_EMIT baseEChanged();
    Q_EMIT autenticadoChanged();
}

// Acts only after olvidarEmpresa left the state at SinServidor; a rejected account or one never
// connected is not tried again. The attempt is the same as at start-up, with the kept password.
void Sesion::reintentarEmpresa()
{
    if (m_conexionEmpresa != SinServidor)
        return;
    // A server that answers again may move the structure from the local base
    // to the company's and change what the account may do there.
    const auto antes = std::make_tuple(m_baseE, puedeCambiarEstructura(), puedeCrearTablas());
    // arrancarEmpresa adds the version notice to this text, so an old "no connection" line would
    // remain above it.
    m_avisoEntrada.clear();
    arrancarEmpresa();
    if (m_hayProduccion) {
        prenderCapitan();
        sincronizarHora();
        aplicarBases(false);
    }
    if (std::make_tuple(m_baseE, puedeCambiarEstructura(), puedeCrearTablas()) != antes)
        Q_EMIT baseEChanged();
    Q_EMIT autenticadoChanged();
}

// Ends the company side when the server refuses the account. The guard makes a second report do
// nothing; arrancarEmpresa raises m_hayProduccion before it tries, so its refusal gets past. The
// state Rechazada also keeps reintentarEmpresa from sending the same password again.
void Sesion::empresaRechazada()
{
    if (!m_hayProduccion)
        return;
    m_hayProduccion = m_esAdministrador = m_debeCambiar = m_puedeCrearTablasEmpresa = false;
    m_iconosPermitidos.reset();
    m_estadoVersion = EstadoBase::Vieja;
    m_versionBase = 0;
    m_conexionEmpresa = Rechazada;
    m_avisoEntrada = u"La empresa rechazó tu usuario o contraseña: vuelve a conectar en Ajustes"_s;
    m_contrasenaEmpresa.borrar();
    cerrarSeccionesEmpresa();
    Q_EMIT baseEChanged();
    Q_EMIT autenticadoChanged();
}

bool Sesion::cambiarContrasena(const QString &nueva, const QString &repetida)
{
    m_errorCambio.clear();
    auto rechazar = [this](const QString &texto) {
        m_errorCambio = texto;
        Q_EMIT autenticadoChanged();
        return false;
    };
    if (!m_hayProduccion)
        return rechazar(u"No se pudo cambiar: no hay conexión con la empresa"_s);
    if (nueva != repetida)
        return rechazar(u"Las dos contraseñas no son iguales"_s);
    if (nueva.size() < 8)
        return rechazar(u"Usa al menos 8 caracteres"_s);
    if (nueva == m_contrasenaEmpresa.texto())
        return rechazar(u"Usa una contraseña distinta de la provisional"_s);

    QString error;
    QString codigo;
    bool bien = false;
    {
        // The block ends the temporary connection before the result is handled. The database
        // handle below is passed straight into the call, so no copy of it outlives the connection,
        // which Qt would warn about.
        const ConexionPasajera conexion(u"sesion_cambio"_s);
        if (!abrirEmpresa(conexion.nombre(), &error)) {
            // A rejected account has already ended the company side.
            return rechazar(u"No se pudo cambiar: "_s + error);
        }
        // Only the verifier travels, and as a real parameter: the statement
        // text the server may log never holds it.
        ClaveEnMemoria verificador;
        verificador.tomar(verificadorScram(nueva, {}, 4096));
        bien = ejecutarConSecreto(QSqlDatabase::database(conexion.nombre(), false),
                                  u"SELECT ulmavera.cambiar_mi_contrasena($1::text)"_s, {verificador.texto()}, &error,
                                  nullptr, &codigo);
    }
    if (!bien)
        return rechazar(u"No se pudo cambiar: "_s + mensajeDelServidor(error, codigo));

    // The server already holds the new password, so the session's copy must follow before another
    // connection is opened. A keyring failure after this only warns, since the change itself
    // stands.
    m_contrasenaEmpresa.fijar(nueva);
    m_debeCambiar = false;
    if (m_almacen->disponible()) {
        QString errorAlmacen;
        if (!m_almacen->guardar(claveEmpresa(conexionBdEmpresa()), nueva, &errorAlmacen)) {
            m_avisoLlavero = textoSinLlavero();
            qWarning().noquote() << u"No se pudo guardar la contraseña nueva en el llavero:"_s << errorAlmacen;
        }
    }
    Q_EMIT autenticadoChanged();
    return true;
}

void Sesion::ponerAlDiaLocal(const QString &usuario, const QString &contrasena)
{
    if (m_localPuestoAlDia)
        return;
    // Raised before the attempt, so a failure is not repeated at each local entry; arrancar lowers
    // it again. The local session goes on either way, with the failure told in m_avisoCapas.
    m_localPuestoAlDia = true;
    QString error;
    bool puesta = false;
    {
        const OcupacionLocal ocupada(this, u"Poniendo al día la base del Laboratorio…"_s);
        puesta = m_proveedorLocal->ponerAlDia(usuario, contrasena, &error);
    }
    if (puesta)
        return;
    m_avisoCapas = u"No se pudo poner al día tu base local: "_s + error;
    qWarning().noquote() << m_avisoCapas;
}

bool Sesion::actualizarBase()
{
    if (!puedeActualizarBase())
        return false;
    QString error;
    bool bien = false;
    {
        const ConexionPasajera conexion(u"sesion_pasos"_s);
        if (abrirEmpresa(conexion.nombre(), &error)) {
            bien = aplicarPasosBase(QSqlDatabase::database(conexion.nombre(), false), &error, pasosBase());
            // Read again whether or not the steps worked, so that the session goes by what the
            // base says now. fijarBloqueoVersion then passes the result to the open models, which
            // it blocks from writing when the base is newer than the program.
            m_estadoVersion = estadoVersionDe(conexion.nombre(), nullptr, &m_versionBase);
            fijarBloqueoVersion();
        }
    }
    // Opening the connection may have found the account rejected, which ends the company side and
    // leaves its own notice. Returning here keeps that notice from being replaced.
    if (!m_hayProduccion)
        return false;
    if (bien) {
        m_avisoEntrada = textoAvisoVersion(m_estadoVersion, m_esAdministrador);
    } else {
        qWarning().noquote() << u"Actualizar la base:"_s << error;
        m_avisoEntrada = u"No se pudo actualizar la base: "_s + error;
    }
    aplicarBases(false);
    Q_EMIT baseEChanged();
    Q_EMIT autenticadoChanged();
    return bien;
}
