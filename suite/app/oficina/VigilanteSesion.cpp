/*
 * Turns a session lock or an imminent suspend into one signal, bloqueo. For Windows, a native
 * event filter is installed and a timer looks for a lasting window until its registration
 * succeeds; when that window's native surface is about to go, the search starts again. On Linux,
 * the system bus is asked for the session's path, and Lock is connected once the reply arrives,
 * while the suspend signal needs no path. m_registro decides whether the timer runs, so it is set
 * before conectarWindows() reads it.
 */
#include "VigilanteSesion.h"

#include "FiltroWindows.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPlatformSurfaceEvent>
#include <QTimer>

#ifdef Q_OS_LINUX
#  include <QDBusConnection>
#  include <QDBusMessage>
#  include <QDBusObjectPath>
#  include <QDBusPendingCallWatcher>
#  include <QDBusPendingReply>
#endif

#ifdef Q_OS_WIN
#  include <qt_windows.h>
#  include <wtsapi32.h>
#endif

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcVigilante, "ulmavera.oficina")

constexpr int intervaloRegistroMs = 500;

// Off Windows both functions stay empty, which is what keeps volverARegistrar() from starting the
// timer there.
VigilanteSesion::RegistroVentana registroNativo()
{
#ifdef Q_OS_WIN
    return {[](WId ventana) {
                const HWND hwnd = reinterpret_cast<HWND>(ventana);
                return WTSRegisterSessionNotification(hwnd, NOTIFY_FOR_THIS_SESSION) != FALSE;
            },
            [](WId ventana) { WTSUnRegisterSessionNotification(reinterpret_cast<HWND>(ventana)); }};
#else
    return {};
#endif
}

// The window that lasts: the splash, pop-ups and dialogs owned by another
// window close soon and would take the registration with them.
bool esVentanaPrincipal(const QWindow *ventana)
{
    // handle() is non-null only once the native window exists, so asking for winId() later does
    // not force the creation of one.
    return ventana->isVisible() && ventana->handle() && ventana->type() == Qt::Window && !ventana->transientParent();
}

QWindow *ventanaPrincipal()
{
    const QWindowList ventanas = QGuiApplication::topLevelWindows();
    for (QWindow *ventana : ventanas) {
        if (esVentanaPrincipal(ventana))
            return ventana;
    }
    return nullptr;
}

}  // namespace

VigilanteSesion::VigilanteSesion(QObject *parent)
    : QObject(parent)
    , m_registro(registroNativo())
{
    conectarWindows();
    conectarLogind();
}

VigilanteSesion::~VigilanteSesion()
{
    // The registration is undone first, while m_registro is still alive. The filter is then taken
    // out of the application before it is destroyed, as Qt would otherwise keep a dangling
    // pointer; the application itself may already be gone.
    soltarVentana();
    if (m_filtro) {
        if (QCoreApplication *aplicacion = QCoreApplication::instance())
            aplicacion->removeNativeEventFilter(m_filtro.get());
        m_filtro.reset();
    }
}

void VigilanteSesion::simularBloqueo()
{
    Q_EMIT bloqueo();
}

bool VigilanteSesion::registrando() const
{
    return m_temporizador->isActive();
}

void VigilanteSesion::fijarRegistro(RegistroVentana registro)
{
    // The old window has to be released with the old anular, so this comes before m_registro is
    // replaced. The new functions then start with no window registered.
    soltarVentana();
    m_registro = std::move(registro);
    volverARegistrar();
}

void VigilanteSesion::alBloquearLogind()
{
    Q_EMIT bloqueo();
}

void VigilanteSesion::alDormirLogind(bool antes)
{
    // The same signal comes again with false on waking up.
    if (antes)
        Q_EMIT bloqueo();
}

void VigilanteSesion::alCambiarPropiedades(const QString &, const QVariantMap &, const QStringList &)
{
}

bool VigilanteSesion::eventFilter(QObject *objeto, QEvent *evento)
{
    // Windows drops the registration with the native window, so it must be
    // made again for whichever window lasts now.
    if (objeto == m_ventana && evento->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent *>(evento)->surfaceEventType()
               == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
        // The surface still exists during this event, so anular receives a valid id. The new
        // search waits for the timer's next tick instead of picking a window from inside the
        // event.
        soltarVentana();
        volverARegistrar();
    }
    // False lets the event go on to the window, which needs it to finish its own clean-up.
    return false;
}

void VigilanteSesion::conectarWindows()
{
    m_filtro = std::make_unique<FiltroWindows>([this] { Q_EMIT bloqueo(); });
    if (QCoreApplication *aplicacion = QCoreApplication::instance())
        aplicacion->installNativeEventFilter(m_filtro.get());

    m_temporizador = new QTimer(this);
    m_temporizador->setInterval(intervaloRegistroMs);
    connect(m_temporizador, &QTimer::timeout, this, &VigilanteSesion::registrarVentana);
    // This only starts the timer: the first attempt comes 500 ms later, from the event loop, so
    // the watcher can be built before any window is shown.
    volverARegistrar();
}

void VigilanteSesion::registrarVentana()
{
    QWindow *ventana = ventanaPrincipal();
    if (!ventana || !m_registro.registrar)
        return;
    const WId id = ventana->winId();
    // A refused registration leaves the timer running, so it is tried again at each tick; only a
    // success reaches the stop() below.
    if (!m_registro.registrar(id))
        return;
    m_ventanaRegistrada = id;
    m_ventana = ventana;
    ventana->installEventFilter(this);
    m_temporizador->stop();
}

void VigilanteSesion::soltarVentana()
{
    // The window and its id are checked apart: the QPointer turns null if the window is destroyed,
    // while the id stays until it is cleared here. With nothing registered the method does
    // nothing, so it can be called repeatedly.
    if (m_ventana)
        m_ventana->removeEventFilter(this);
    if (m_ventanaRegistrada && m_registro.anular)
        m_registro.anular(m_ventanaRegistrada);
    m_ventana.clear();
    m_ventanaRegistrada = 0;
}

void VigilanteSesion::volverARegistrar()
{
    if (m_registro.registrar)
        m_temporizador->start();
    else
        m_temporizador->stop();
}

#ifdef Q_OS_LINUX

namespace {
const QString servicioLogind = u"org.freedesktop.login1"_s;
const QString rutaGestor = u"/org/freedesktop/login1"_s;
const QString interfazGestor = u"org.freedesktop.login1.Manager"_s;
const QString interfazSesion = u"org.freedesktop.login1.Session"_s;
constexpr int esperaLogindMs = 5000;
}  // namespace

void VigilanteSesion::conectarLogind()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        qCDebug(lcVigilante) << "Sin bus del sistema: no se vigila el bloqueo de la sesión";
        return;
    }
    // PrepareForSleep comes from the manager, so it is connected without waiting for the session's
    // path. The slot is found by its text signature: renaming alDormirLogind or changing its
    // argument breaks this at run time, not when compiling.
    bus.connect(servicioLogind, rutaGestor, interfazGestor, u"PrepareForSleep"_s, this, SLOT(alDormirLogind(bool)));

    // "auto" is this process's session or, outside one, the person's
    // graphical session; the answer is the path that sends Lock.
    QDBusMessage pedido = QDBusMessage::createMethodCall(servicioLogind, rutaGestor, interfazGestor, u"GetSession"_s);
    pedido << u"auto"_s;
    // The call is asynchronous so that a slow logind does not hold the caller for up to 5000 ms.
    // The watcher is a child of this object and goes with it if no reply has come.
    auto *espera = new QDBusPendingCallWatcher(bus.asyncCall(pedido, esperaLogindMs), this);
    connect(espera, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *llamada) {
        const QDBusPendingReply<QDBusObjectPath> respuesta = *llamada;
        // The watcher is still emitting finished here, so its deletion is left to the event loop.
        llamada->deleteLater();
        if (respuesta.isValid())
            seguirSesionLogind(respuesta.value().path());
        else
            qCInfo(lcVigilante).noquote() << "logind no dio la sesión:" << respuesta.error().message();
    });
}

void VigilanteSesion::seguirSesionLogind(const QString &ruta)
{
    QDBusConnection::systemBus().connect(servicioLogind, ruta, interfazSesion, u"Lock"_s, this,
                                         SLOT(alBloquearLogind()));
}

#else

void VigilanteSesion::conectarLogind()
{
}

void VigilanteSesion::seguirSesionLogind(const QString &)
{
}

#endif
