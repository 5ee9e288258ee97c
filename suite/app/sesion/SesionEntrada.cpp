// How a session begins: the start from the kept credentials, the typed
// logins, the local account, and the notices they leave.
#include "Sesion.h"

#include "AlmacenClaves.h"
#include "AyudasSesion.h"
#include "ClaveEnMemoria.h"
#include "ConexionBd.h"
#include "Configuracion.h"
#include "FinPrograma.h"
#include "HiloAparte.h"
#include "ProveedorLocal.h"
#include "guardasSql.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// How long the start waits for the company's sign-in with the kept password:
// its opening and its few statements, each within its own bound.
constexpr int kPlazoArranqueMs = 4 * kEsperaSentenciaMs;

// Membership asked through the catalogue's grants: a superuser is a member of
// every role for pg_has_role and must not pass for a captain or an
// administrator because of it. Only grants that carry the role's rights or let
// the account act as it count; the bare ADMIN grant a creator keeps on the
// roles it makes (scada_owner on ulmavera_capitan) is not membership.
std::optional<bool> esMiembroExplicito(const QString &nombreConexion, const QString &rol, QString *error)
{
    const QSqlDatabase db = QSqlDatabase::database(nombreConexion, false);
    QSqlQuery q(db);
    // A catalogue held elsewhere fails the PREPARE already; its error is the
    // one to tell.
    const bool preparada = q.prepare(u"WITH RECURSIVE miembro (rol) AS ("
              " SELECT m.roleid FROM pg_catalog.pg_auth_members m"
              "  WHERE (m.inherit_option OR m.set_option)"
              "    AND m.member OPERATOR(pg_catalog.=)"
              "        (SELECT r.oid FROM pg_catalog.pg_roles r WHERE r.rolname OPERATOR(pg_catalog.=) current_user)"
              " UNION"
              " SELECT m.roleid FROM pg_catalog.pg_auth_members m"
              "   JOIN miembro ON m.member OPERATOR(pg_catalog.=) miembro.rol"
              "  WHERE m.inherit_option OR m.set_option)"
              " SELECT EXISTS (SELECT FROM miembro WHERE miembro.rol OPERATOR(pg_catalog.=)"
              "  (SELECT r.oid FROM pg_catalog.pg_roles r WHERE r.rolname OPERATOR(pg_catalog.=) ?))"_s);
    if (preparada)
        q.addBindValue(rol);
    if (!preparada || !q.exec() || !q.next()) {
        *error = textoLecturaCuenta(q.lastError(), db);
        return std::nullopt;
    }
    return q.value(0).toBool();
}

// The local account's name made from the PC's user name.
QString usuarioDelSistema()
{
    QString nombre = qEnvironmentVariable("USER");
    if (nombre.isEmpty())
        nombre = qEnvironmentVariable("USERNAME");
    nombre = nombre.toLower();
    for (QChar &c : nombre) {
        const bool valido = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
        if (!valido)
            c = u'_';
    }
    return nombre.isEmpty() ? u"ulmavera"_s : nombre;
}

// What a company login found on its connection.
struct CuentaEmpresa
{
    bool abierta = false;
    bool exito = false;
    QString errorApertura;
    QString rechazo;  // reached, but the schema cannot be used
    EstadoBase estado = EstadoBase::Vieja;
    int version = 0;
    bool capitan = false;
    bool administrador = false;
    bool creaTablas = false;
    bool debeCambiar = false;
    std::optional<QStringList> iconos;
};

// On any thread: the connection is made, used and removed on the caller's.
// Each read waits for a lock or runs at most the shared bound, so that a
// migration or a VACUUM FULL elsewhere never holds a login without end.
CuentaEmpresa entrarEmpresa(const ConexionBd &bd, const QString &contrasena, const QString &nombre,
                            bool leerCambio = false)
{
    CuentaEmpresa c;
    const ConexionPasajera conexion(nombre);
    c.abierta = bd.abrir(nombre, &c.errorApertura, contrasena);
    if (!c.abierta)
        return c;
    acotarEspera(QSqlDatabase::database(nombre, false), kEsperaSentenciaMs, false);
    QString error;
    c.estado = Sesion::estadoVersionDe(nombre, &error, &c.version);
    if (c.estado == EstadoBase::Vieja) {
        c.rechazo = error.isEmpty() ? textoBaseVieja() : error;
        return c;
    }
    // A read that fails gives the company up, as the version's does: a role,
    // a right or a password to replace taken for "no" would open the session
    // as another account.
    const std::optional<bool> capitan = Sesion::tieneRolCapitan(nombre, &c.rechazo);
    if (!capitan)
        return c;
    std::optional<bool> administrador = false;
    std::optional<bool> creaTablas = false;
    if (!*capitan) {
        administrador = Sesion::tieneRolAdministrador(nombre, &c.rechazo);
        if (!administrador)
            return c;
        creaTablas = Sesion::puedoCrearTablas(nombre, &c.rechazo);
        if (!creaTablas)
            return c;
    }
    std::optional<QStringList> iconos;
    if (!leerIconosPermitidos(nombre, &iconos, &c.rechazo))
        return c;
    std::optional<bool> debeCambiar = false;
    if (leerCambio) {
        debeCambiar = debeCambiarContrasenaEn(nombre, &c.rechazo);
        if (!debeCambiar)
            return c;
    }
    c.capitan = *capitan;
    c.administrador = *administrador;
    c.creaTablas = *creaTablas;
    c.iconos = iconos;
    c.debeCambiar = *debeCambiar;
    c.exito = true;
    return c;
}

}  // namespace

std::optional<bool> Sesion::tieneRolCapitan(const QString &nombreConexion, QString *error)
{
    return esMiembroExplicito(nombreConexion, u"ulmavera_capitan"_s, error);
}

std::optional<bool> Sesion::tieneRolAdministrador(const QString &nombreConexion, QString *error)
{
    return esMiembroExplicito(nombreConexion, u"ulmavera_administrador"_s, error);
}

QString Sesion::contrasenaAleatoria()
{
    static const QString letras = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"_s;
    QString contrasena(32, QChar());
    for (QChar &c : contrasena)
        c = letras.at(QRandomGenerator::system()->bounded(62));
    return contrasena;
}

void Sesion::fijarErrorEntrada(const QString &texto)
{
    if (texto == m_errorEntrada)
        return;
    m_errorEntrada = texto;
    Q_EMIT errorEntradaChanged();
}

void Sesion::armarAvisos()
{
    m_historial->registrarSiCambia(u"avisoEntrada"_s, u"Sesión"_s, m_avisoEntrada);
    m_historial->registrarSiCambia(u"avisoCapas"_s, u"Sesión"_s, m_avisoCapas);
    m_historial->registrarSiCambia(u"avisoLlavero"_s, u"Sesión"_s, m_avisoLlavero);
    m_historial->registrarSiCambia(u"errorEmpresa"_s, u"Ajustes"_s, m_errorEmpresa);
    m_historial->registrarSiCambia(u"avisoRed"_s, u"Ajustes"_s, m_avisoRed);
}

void Sesion::arrancar()
{
    if (m_autenticado)
        salir();
    fijarErrorEntrada({});
    m_avisoEntrada.clear();
    m_avisoLlavero.clear();
    m_avisoCapas.clear();
    m_pideCuentaLocal = m_esCapitan = m_esAdministrador = m_puedeCrearTablasEmpresa = false;
    m_hayProduccion = m_hayLocal = m_localPuestoAlDia = false;
    m_iconosPermitidos.reset();
    m_estadoVersion = EstadoBase::Vieja;
    m_versionBase = 0;
    m_baseE = u"produccion"_s;
    m_autenticado = true;
    m_conexionEmpresa = SinConectar;
    m_errorEmpresa.clear();
    // The end asked before, or while the Laboratorio was made or started:
    // nothing else starts, and the program's end follows.
    if (!finPedido())
        arrancarLocal();
    if (finPedido())
        return;
    arrancarEmpresa();
    empezarReloj();
}

void Sesion::arrancarLocal()
{
    if (!m_proveedorLocal->disponible()) {
        m_avisoEntrada = m_proveedorLocal->motivo();
        return;
    }
    const bool hayAlmacen = m_almacen->disponible();
    if (!m_proveedorLocal->existe()) {
        if (hayAlmacen)
            crearBaseLocal();
        else
            m_avisoLlavero = textoSinLlavero();
        return;
    }
    const QString usuario = usuarioLocalGuardado(m_rutaIni);
    ClaveEnMemoria clave;
    if (hayAlmacen && !usuario.isEmpty())
        clave.tomar(m_almacen->leer(claveLocal(), nullptr).value_or(QString()));
    const QString &contrasena = clave.texto();
    QString error;
    bool entro = false;
    if (!contrasena.isEmpty()) {
        const OcupacionLocal ocupada(this, u"Encendiendo la base del Laboratorio…"_s);
        entro = m_proveedorLocal->entrar(usuario, contrasena, &error);
    }
    if (entro) {
        m_usuarioLocal = m_usuario = usuario;
        m_contrasenaLocal.fijar(contrasena);
        m_hayLocal = true;
        m_baseE = u"local"_s;
        ponerAlDiaLocal(usuario, contrasena);
    } else {
        m_pideCuentaLocal = true;
        if (!hayAlmacen)
            m_avisoLlavero = textoSinLlavero();
        if (!contrasena.isEmpty())
            fijarErrorEntrada(error);
    }
}

// First start on this PC: the password is kept before the base exists, and
// the account's name as soon as it does, so that a later start can always
// enter a base this one made.
void Sesion::crearBaseLocal()
{
    const QString usuario = usuarioDelSistema();
    ClaveEnMemoria clave;
    clave.tomar(contrasenaAleatoria());
    const QString &contrasena = clave.texto();
    QString error;
    if (!m_almacen->guardar(claveLocal(), contrasena, &error)) {
        m_avisoLlavero = textoSinLlavero();
        qWarning().noquote() << u"No se pudo guardar la contraseña local en el llavero:"_s << error;
        return;
    }
    bool creada = false;
    {
        const OcupacionLocal ocupada(this, u"Creando la base del Laboratorio…"_s);
        creada = m_proveedorLocal->crear(usuario, contrasena, &error);
    }
    if (!creada) {
        m_almacen->borrar(claveLocal(), nullptr);
        m_avisoEntrada = error;
    } else {
        guardarUsuarioLocal(m_rutaIni, usuario);
        bool entro = false;
        {
            const OcupacionLocal ocupada(this, u"Encendiendo la base del Laboratorio…"_s);
            entro = m_proveedorLocal->entrar(usuario, contrasena, &error);
        }
        if (!entro) {
            m_avisoEntrada = error;
        } else {
            m_usuarioLocal = m_usuario = usuario;
            m_contrasenaLocal.fijar(contrasena);
            m_hayLocal = true;
            m_baseE = u"local"_s;
            ponerAlDiaLocal(usuario, contrasena);
        }
    }
}

void Sesion::arrancarEmpresa()
{
    if (!conectadaGuardada(m_rutaIni))
        return;
    const ConexionBd guardada = produccionGuardada(m_rutaIni);
    if (guardada.usuario.isEmpty() || !m_almacen->disponible())
        return;
    const std::optional<QString> kept = m_almacen->leer(claveEmpresa(guardada), nullptr);
    if (!kept || kept->isEmpty())
        return;

    m_usuarioProduccion = guardada.usuario;
    m_contrasenaEmpresa.fijar(*kept);
    m_hayProduccion = true;

    // Reached on a thread of its own while the window goes on drawing:
    // connecting and reading the account held it a tenth of a second, and
    // seconds on a slow network.
    const ConexionBd bd = conexionBdEmpresa();
    const auto clave = std::make_shared<ClaveEnMemoria>();
    clave->fijar(m_contrasenaEmpresa.texto());
    // Within a bound: a link that stops forwarding in the middle of the
    // sign-in never answers, and the start held the window for ever. The
    // sign-in let go writes only into its own copy.
    const auto leida = std::make_shared<CuentaEmpresa>();
    if (!enHiloAparte([leida, bd, clave] { *leida = entrarEmpresa(bd, clave->texto(), u"sesion_arranque"_s, true); },
                      std::chrono::milliseconds(kPlazoArranqueMs))) {
        olvidarEmpresa();
        m_avisoEntrada = u"Sin conexión con el servidor de la empresa"_s;
        return;
    }
    const CuentaEmpresa cuenta = *leida;
    if (!cuenta.abierta) {
        const QString &error = cuenta.errorApertura;
        if (esFalloDeAutenticacion(error)) {
            qWarning().noquote() << u"La empresa rechazó la cuenta; no se vuelve a intentar hasta conectar en Ajustes."_s;
            empresaRechazada();
            return;
        }
        olvidarEmpresa();
        m_avisoEntrada = esErrorDeCifrado(error) ? error : u"Sin conexión con el servidor de la empresa"_s;
        return;
    }
    if (!cuenta.exito) {
        olvidarEmpresa();
        m_avisoEntrada = cuenta.rechazo;
        return;
    }
    m_estadoVersion = cuenta.estado;
    m_versionBase = cuenta.version;
    m_esCapitan = cuenta.capitan;
    m_esAdministrador = cuenta.administrador;
    m_puedeCrearTablasEmpresa = cuenta.creaTablas;
    m_iconosPermitidos = cuenta.iconos;
    m_debeCambiar = cuenta.debeCambiar;
    agregarLinea(m_avisoEntrada, textoAvisoVersion(cuenta.estado, m_esAdministrador));
    m_conexionEmpresa = Conectada;
    if (!m_estructura && !m_hoja)
        m_baseE = u"produccion"_s;
}

// The company could not be used at start-up: the session goes on without it.
void Sesion::olvidarEmpresa()
{
    m_esAdministrador = m_hayProduccion = m_debeCambiar = m_puedeCrearTablasEmpresa = false;
    m_iconosPermitidos.reset();
    m_estadoVersion = EstadoBase::Vieja;
    m_versionBase = 0;
    m_conexionEmpresa = SinServidor;
    m_contrasenaEmpresa.borrar();
    m_usuarioProduccion.clear();
}

bool Sesion::entrar(const QString &usuario, const QString &contrasena, const QString &usuarioProduccion)
{
    if (m_autenticado)
        salir();
    const QString local = usuario.trimmed();
    if (local.isEmpty()) {
        fijarErrorEntrada(u"Escribe tu usuario"_s);
        return false;
    }
    if (contrasena.isEmpty()) {
        fijarErrorEntrada(u"Escribe tu contraseña"_s);
        return false;
    }
    const QString empresa = usuarioProduccion.trimmed().isEmpty() ? local : usuarioProduccion.trimmed();
    ConexionBd registro = produccionGuardada(m_rutaIni);
    registro.usuario = empresa;
    const bool hayHost = !registro.host.trimmed().isEmpty();

    CuentaEmpresa cuenta;
    if (hayHost)
        cuenta = entrarEmpresa(registro, contrasena, u"sesion_entrada"_s);

    bool localBien = false;
    QString avisoLocalTexto;
    if (!cuenta.capitan && m_proveedorLocal->disponible() && m_proveedorLocal->existe()) {
        QString error;
        {
            const OcupacionLocal ocupada(this, u"Encendiendo la base del Laboratorio…"_s);
            localBien = m_proveedorLocal->entrar(local, contrasena, &error);
        }
        if (!localBien && cuenta.exito)
            avisoLocalTexto = error == u"Contraseña incorrecta" ? u"La base del Laboratorio pidió otra contraseña"_s
                                                                  : error;
    }

    if (!cuenta.exito && !localBien) {
        qWarning().noquote() << u"Entrar a Ulmavera:"_s << cuenta.errorApertura;
        fijarErrorEntrada(!cuenta.rechazo.isEmpty() ? cuenta.rechazo : textoErrorProduccion(cuenta.errorApertura));
        return false;
    }

    QString aviso = avisoLocalTexto;
    if (!cuenta.rechazo.isEmpty()) {
        aviso = cuenta.rechazo;
    } else if (!cuenta.exito && hayHost) {
        qWarning().noquote() << u"Entrar a Ulmavera (solo Laboratorio):"_s << cuenta.errorApertura;
        aviso = textoErrorProduccion(cuenta.errorApertura) == u"Contraseña incorrecta"
                    ? u"La base de producción pidió otra contraseña: entraste solo al Laboratorio"_s
                    : u"No hay conexión con la base de producción: entraste solo al Laboratorio"_s;
    }

    m_usuario = m_usuarioLocal = local;
    m_usuarioProduccion = empresa;
    m_contrasenaLocal.fijar(contrasena);
    m_contrasenaEmpresa.fijar(contrasena);
    m_pideCuentaLocal = false;
    m_avisoLlavero.clear();
    m_esCapitan = cuenta.capitan;
    m_esAdministrador = cuenta.exito && cuenta.administrador;
    m_iconosPermitidos = cuenta.iconos;
    m_estadoVersion = cuenta.exito ? cuenta.estado : EstadoBase::Vieja;
    m_versionBase = cuenta.exito ? cuenta.version : 0;
    m_puedeCrearTablasEmpresa = cuenta.exito && cuenta.creaTablas;
    m_hayProduccion = cuenta.exito;
    m_conexionEmpresa = cuenta.exito ? Conectada : SinConectar;
    m_errorEmpresa.clear();
    m_hayLocal = localBien;

    if (cuenta.exito) {
        agregarLinea(aviso, textoAvisoVersion(cuenta.estado, m_esAdministrador));
        m_baseE = u"produccion"_s;
    } else {
        m_baseE = u"local"_s;
    }
    m_avisoEntrada = aviso;
    m_autenticado = true;
    // A mistyped user at a login that reached only the local base must not
    // replace the stored account that works.
    if (cuenta.exito)
        guardarProduccion(m_rutaIni, registro);
    fijarErrorEntrada({});
    empezarReloj();
    return true;
}

bool Sesion::crearLocal(const QString &usuario, const QString &contrasena)
{
    if (!puedeCrearLocal()) {
        fijarErrorEntrada(u"Esta PC no puede crear la base del Laboratorio"_s);
        return false;
    }
    QString error;
    bool creada = false;
    {
        const OcupacionLocal ocupada(this, u"Creando la base del Laboratorio…"_s);
        creada = m_proveedorLocal->crear(usuario.trimmed(), contrasena, &error);
    }
    if (!creada) {
        fijarErrorEntrada(error);
        return false;
    }
    Q_EMIT autenticadoChanged();
    return entrar(usuario, contrasena, QString());
}

bool Sesion::fijarCuentaLocal(const QString &usuario, const QString &contrasena)
{
    const QString local = usuario.trimmed();
    if (local.isEmpty()) {
        fijarErrorEntrada(u"Escribe tu usuario"_s);
        return false;
    }
    if (contrasena.isEmpty()) {
        fijarErrorEntrada(u"Escribe tu contraseña"_s);
        return false;
    }
    QString error;
    bool entro = false;
    {
        const OcupacionLocal ocupada(this, u"Encendiendo la base del Laboratorio…"_s);
        entro = m_proveedorLocal->entrar(local, contrasena, &error);
    }
    if (!entro) {
        fijarErrorEntrada(error);
        return false;
    }
    m_usuarioLocal = m_usuario = local;
    m_contrasenaLocal.fijar(contrasena);
    m_hayLocal = true;
    m_pideCuentaLocal = false;
    ponerAlDiaLocal(local, contrasena);
    aplicarBases(false);
    if (!m_hayProduccion) {
        m_baseE = u"local"_s;
        Q_EMIT baseEChanged();
    }
    m_avisoLlavero.clear();
    if (m_almacen->disponible() && m_almacen->guardar(claveLocal(), contrasena, nullptr))
        guardarUsuarioLocal(m_rutaIni, local);
    else
        m_avisoLlavero = textoSinLlavero();
    fijarErrorEntrada({});
    Q_EMIT autenticadoChanged();
    return true;
}

void Sesion::cerrarSeccionesEmpresa()
{
    pararLectorTablero();
    m_editorPendiente = false;
    QList<QObject *> soltados = soltarTablerosEmpresa(true);
    if (m_manuales && !m_manualesLocal) {
        ModeloManuales *manuales = m_manuales;
        m_manuales = nullptr;
        manuales->detener();
        soltados.append(manuales);
    }
    delete m_temporizadorCapitan;
    m_temporizadorCapitan = nullptr;
    olvidarCarpetas();
    olvidarLecturasAparte();
    for (QObject *objeto : std::initializer_list<QObject *>{m_tablero, m_otra, m_lienzo, m_solicitudes, m_capitan})
        if (objeto)
            soltados.append(objeto);
    m_tablero = nullptr;
    m_otra = nullptr;
    m_lienzo = nullptr;
    m_solicitudes = nullptr;
    m_capitan = nullptr;

    bool reabrirE = false;
    bool reabrirAd = false;
    if (m_baseE == u"produccion") {
        reabrirE = m_estructura;
        const QList<QObject *> e = soltarModelosE();
        soltados += e;
        reabrirAd = m_cuentas;
        soltados += soltarModelosAd();
        m_baseE = u"local"_s;
        Q_EMIT baseEChanged();
    }
    if (!m_carpetaTablero.isEmpty()) {
        m_carpetaTablero.clear();
        Q_EMIT carpetaTableroChanged();
    }
    Q_EMIT abiertosChanged();
    borrarLuego(soltados);
    if (m_hayLocal && reabrirE)
        abrir(u"estructura"_s);
    if (m_hayLocal && reabrirAd)
        abrir(u"administracion"_s);
}

void Sesion::fijarBloqueoVersion()
{
    const QString texto =
        m_hayProduccion && m_estadoVersion == EstadoBase::MasNueva ? textoSuiteVieja() : QString();
    if (m_hoja)
        m_hoja->bloqueoEscritura = m_baseE == u"local" ? QString() : texto;
    if (m_lienzo)
        m_lienzo->motivoSoloLectura = texto;
    if (m_solicitudes)
        m_solicitudes->bloqueoEscritura = texto;
    if (m_capitan)
        m_capitan->bloqueoEscritura = texto;
}
