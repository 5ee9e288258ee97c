/*
 * Holds the session state: whether it is started, the theme, and the notices about the local
 * provider and the key store. It begins with a ProveedorLocalNulo and an AlmacenMemoria, which
 * `fijarProveedorLocal` and `fijarAlmacen` replace, taking ownership of the new object. `arrancar`
 * is what asks both whether they are available, so a replacement changes the notices only at the
 * next start.
 */
#include "Sesion.h"

#include "AlmacenMemoria.h"
#include "Configuracion.h"
#include "ProveedorLocalNulo.h"

using namespace Qt::StringLiterals;

Sesion::Sesion(const Configuracion *configuracion, const QString &rutaIni, QQmlEngine *motor, QObject *parent)
    : QObject(parent), m_configuracion(configuracion), m_rutaIni(rutaIni), m_motor(motor),
      m_almacen(std::make_unique<AlmacenMemoria>()), m_proveedorLocal(std::make_unique<ProveedorLocalNulo>())
{
}

Sesion::~Sesion() { salir(); }

void Sesion::setInstancia(Sesion *sesion) { s_instancia = sesion; }

Sesion *Sesion::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would take ownership of the object that C++ made, and delete it.
    if (s_instancia)
        QJSEngine::setObjectOwnership(s_instancia, QJSEngine::CppOwnership);
    return s_instancia;
}

void Sesion::fijarProveedorLocal(ProveedorLocal *proveedor)
{
    m_proveedorLocal.reset(proveedor);
    Q_EMIT autenticadoChanged();
}

void Sesion::fijarAlmacen(AlmacenClaves *almacen) { m_almacen.reset(almacen); }

void Sesion::setTema(const QString &tema)
{
    if (tema == m_tema)
        return;
    m_tema = tema;
    Q_EMIT temaChanged();
}

QStringList Sesion::advertencias() const
{
    if (!m_configuracion)
        return {};
    return m_configuracion->advertenciasDe({u"suite"_s, u"tablero"_s, u"oficina"_s, u"capitan"_s});
}

QString Sesion::version() const { return u"0.7.0"_s; }

// First start: no local account yet and no company login; the session only
// says why the bases are not there.
void Sesion::arrancar()
{
    // A restart closes the running session first, so the provider is shut down before it is asked
    // again.
    if (m_autenticado)
        salir();
    m_avisoEntrada = m_proveedorLocal->disponible() ? QString() : m_proveedorLocal->motivo();
    m_avisoLlavero = m_almacen->disponible() ? QString()
                                             : u"No hay llavero en esta PC: se pedirá la contraseña al abrir"_s;
    m_autenticado = true;
    Q_EMIT autenticadoChanged();
}

void Sesion::salir()
{
    // A repeated call does nothing, so the destructor can follow an explicit exit without shutting
    // the provider down twice.
    if (!m_autenticado)
        return;
    m_proveedorLocal->apagar();
    m_autenticado = false;
    m_usuario.clear();
    Q_EMIT autenticadoChanged();
}
