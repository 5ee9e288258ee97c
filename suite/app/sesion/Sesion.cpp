/*
 * Builds the session object, links its signals and derives the texts and permissions that screens
 * read from the login state. The getters compute their answers from members or from the saved
 * company connection, so a change of state reaches the screens only when the matching signal is
 * emitted. The constructor starts with an in-memory key store and a provider that refuses
 * everything; the program may replace both later. Work on the local server is named on screen
 * through a scoped object that restores the earlier text.
 */
#include "Sesion.h"

#include "AlmacenMemoria.h"
#include "AvisosBd.h"
#include "Apariencia.h"
#include "AyudasSesion.h"
#include "ConexionBd.h"
#include "Configuracion.h"
#include "ProveedorLocalNulo.h"
#include "TrabajadorBd.h"

#include <QSqlDatabase>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

Sesion::Sesion(const Configuracion *configuracion, const QString &rutaIni, QQmlEngine *motor, QObject *parent)
    : QObject(parent)
    , m_configuracion(configuracion)
    , m_rutaIni(rutaIni)
    , m_motor(motor)
    , m_almacen(std::make_unique<AlmacenMemoria>())
    , m_proveedorLocal(std::make_unique<ProveedorLocalNulo>())
{
    const QString apariencia = archivoApariencia(m_rutaIni);
    m_tema = leerTema(apariencia);
    m_eleccionDashboards = leerEleccionBase(apariencia, u"dashboards"_s);
    m_eleccionProgramacion = leerEleccionBase(apariencia, u"programacion"_s);

    m_reloj = new RelojPlanta({}, this);
    m_historial = new HistorialAvisos({}, this);
    m_exportador = new ExportadorHoja(this);

    connect(m_historial, &HistorialAvisos::cambio, this, &Sesion::avisosChanged);
    connect(this, &Sesion::autenticadoChanged, this, &Sesion::armarAvisos);
    connect(this, &Sesion::redLocalChanged, this, &Sesion::armarAvisos);
    // The base properties notify only through basesChanged, so a login change or a section opened
    // or closed has to be passed on as that signal.
    connect(this, &Sesion::autenticadoChanged, this, &Sesion::basesChanged);
    connect(this, &Sesion::abiertosChanged, this, &Sesion::basesChanged);

    m_reloj->fijarOrigenTexto(horaGuardada(m_rutaIni));
    m_vigilante = new VigilanteSesion(this);
    connect(AvisosBd::instancia(), &AvisosBd::conexionPerdida, this, &Sesion::alPerderConexion);
}

Sesion::~Sesion()
{
    // salir() runs while the provider and the key store still exist. Getters such as
    // puedeCrearLocal() use the provider without checking it, so none may be called after the
    // resets.
    salir();
    m_proveedorLocal.reset();
    m_almacen.reset();
}

void Sesion::setInstancia(Sesion *sesion) { s_instancia = sesion; }

Sesion *Sesion::create(QQmlEngine *, QJSEngine *)
{
    // QML may take ownership of what a singleton factory returns; this leaves the session to C++,
    // so the engine does not delete it. The result is null before setInstancia() and after the
    // session is destroyed, as s_instancia is a QPointer.
    if (s_instancia)
        QJSEngine::setObjectOwnership(s_instancia, QJSEngine::CppOwnership);
    return s_instancia;
}

void Sesion::fijarProveedorLocal(ProveedorLocal *proveedor)
{
    // The previous provider is deleted here. The new one must not be null, because the getters
    // re-read after autenticadoChanged use it directly.
    m_proveedorLocal.reset(proveedor);
    Q_EMIT autenticadoChanged();
}

void Sesion::fijarAlmacen(AlmacenClaves *almacen) { m_almacen.reset(almacen); }

bool Sesion::puedeCrearLocal() const
{
    return !m_esCapitan && m_proveedorLocal->disponible() && !m_proveedorLocal->existe();
}

QString Sesion::avisoLocal() const
{
    // A notice kept in m_avisoCapas goes before the provider's own reason, which is given only
    // while no local base exists.
    if (!m_avisoCapas.isEmpty())
        return m_avisoCapas;
    return m_proveedorLocal->existe() ? QString() : m_proveedorLocal->motivo();
}

QString Sesion::estadoBase() const { return m_hayProduccion ? textoEstadoBase(m_estadoVersion) : QString(); }

bool Sesion::puedeActualizarBase() const
{
    // Only an outdated base can be updated, whereas adminEmpresa() turns away only a base newer
    // than the program.
    return m_hayProduccion && m_esAdministrador && m_estadoVersion == EstadoBase::Atrasada;
}

bool Sesion::piPuedeConectarse() const { return m_proveedorLocal->escuchaEnRed(); }

QString Sesion::estadoEmpresa() const
{
    switch (m_conexionEmpresa) {
    case Conectada: {
        const ConexionBd bd = produccionGuardada(m_rutaIni);
        return u"Conectada a la base de la empresa · %1:%2 · %3"_s.arg(bd.host, QString::number(bd.puerto), bd.base);
    }
    case Rechazada:
        return u"La empresa rechazó tu usuario o contraseña: vuelve a conectar en Ajustes"_s;
    case SinServidor:
        return u"Sin conexión con el servidor de la empresa"_s;
    default:
        return u"Sin conectar: trabajas con tu base local"_s;
    }
}

QString Sesion::logisticaAviso() const
{
    // A rejected login or an unreachable server still counts as a configured company, so this text
    // appears only when there is no company connection at all.
    return m_conexionEmpresa != SinConectar ? QString() : u"Conéctate a la empresa en Ajustes"_s;
}

QVariantMap Sesion::datosEmpresa() const
{
    const ConexionBd bd = produccionGuardada(m_rutaIni);
    return {
        {u"host"_s, bd.host},
        {u"puerto"_s, bd.puerto},
        {u"base"_s, bd.base},
        {u"usuario"_s, m_usuarioProduccion.isEmpty() ? bd.usuario : m_usuarioProduccion},
        {u"tls"_s, bd.tls},
    };
}

QString Sesion::destinoProduccion() const
{
    const ConexionBd bd = produccionGuardada(m_rutaIni);
    return u"%1:%2 · %3"_s.arg(bd.host, QString::number(bd.puerto), bd.base);
}

QString Sesion::ultimoUsuario() const { return produccionGuardada(m_rutaIni).usuario; }

QStringList Sesion::advertencias() const
{
    if (!m_configuracion)
        return {};
    return m_configuracion->advertenciasDe({u"suite"_s, u"tablero"_s, u"oficina"_s, u"capitan"_s});
}

QStringList Sesion::avisos() const { return m_historial->avisos(); }

QString Sesion::version() const { return u"0.7.0"_s; }

bool Sesion::adminEmpresa() const
{
    return m_hayProduccion && m_esAdministrador && m_estadoVersion != EstadoBase::MasNueva;
}

bool Sesion::editorTableroLocal() const
{
    // While an editor is open, the base it was opened on counts, even if the choice has changed
    // since.
    if (m_editorTablero)
        return m_editorTableroLocal;
    return baseProgramacion() == u"local";
}

QString Sesion::textoAvisoVersion(EstadoBase estado, bool administrador)
{
    switch (estado) {
    case EstadoBase::AlDia:
        return {};
    case EstadoBase::Atrasada:
        return administrador ? u"La base necesita actualizarse"_s
                             : u"La base necesita actualizarse; avisa al administrador"_s;
    case EstadoBase::MasNueva:
        return textoSuiteVieja();
    case EstadoBase::Vieja:
        break;
    }
    return textoBaseVieja();
}

EstadoBase Sesion::estadoVersionDe(const QString &nombreConexion, QString *error, int *version)
{
    return revisarVersionBase(QSqlDatabase::database(nombreConexion, false), version, pasosBase(), error);
}

void Sesion::agregarLinea(QString &destino, const QString &texto)
{
    if (texto.isEmpty())
        return;
    // Joins with a line break only between two texts: "" plus "a" gives "a", and "a" plus "b"
    // gives two lines. Empty texts return above, so they leave no blank line.
    destino = destino.isEmpty() ? texto : destino + u'\n' + texto;
}

void Sesion::borrarLuego(const QList<QObject *> &objetos)
{
    for (QObject *objeto : objetos) {
        // Their workers' kept connections go now, not with them.
        TrabajadorBd::cerrarConexionesDe(objeto);
        // Deletion waits for the event loop, so an object whose signal led here can finish its own
        // call.
        objeto->deleteLater();
    }
}

Sesion::OcupacionLocal::OcupacionLocal(Sesion *sesion, const QString &texto)
    : m_sesion(sesion), m_antes(sesion->m_trabajoLocal)
{
    // m_antes was copied by the initializer before this changes the text, so nested occupations
    // give back the outer one's text as each ends.
    m_sesion->fijarTrabajoLocal(texto);
}

Sesion::OcupacionLocal::~OcupacionLocal() { m_sesion->fijarTrabajoLocal(m_antes); }

void Sesion::fijarTrabajoLocal(const QString &texto)
{
    if (texto == m_trabajoLocal)
        return;
    m_trabajoLocal = texto;
    Q_EMIT trabajoLocalChanged();
}

void Sesion::fijarPiPuedeConectarse(bool si)
{
    QString mensaje;
    {
        // The inner block ends the occupation, and so clears its text, before the local
        // connections are closed and the change is announced.
        const OcupacionLocal ocupada(this, si ? u"Abriendo la base del Laboratorio a la red…"_s
                                              : u"Cerrando la base del Laboratorio a la red…"_s);
        m_proveedorLocal->red(si, &mensaje);
    }
    cerrarConexionesLocales();
    m_avisoRed = mensaje;
    // Readers ask the provider again through piPuedeConectarse(), so a refused change shows the
    // real state and not the requested one.
    Q_EMIT redLocalChanged();
}
