/*
 * Turns two native Windows messages, the session lock and the coming suspend, into a call of the
 * stored callback.
 */
#include "FiltroWindows.h"

#include <QByteArray>

#ifdef Q_OS_WIN
#  include <qt_windows.h>

#  include <cstddef>
// The filter casts the raw pointer to MensajeWindows, so a member out of place must stop the
// build.
static_assert(offsetof(MensajeWindows, mensaje) == offsetof(MSG, message));
static_assert(offsetof(MensajeWindows, wParam) == offsetof(MSG, wParam));
static_assert(offsetof(MensajeWindows, lParam) == offsetof(MSG, lParam));
#endif

namespace {

bool esBloqueo(const MensajeWindows &m)
{
    using namespace mensajes_windows;
    // wParam means nothing without its message: 7 is a lock under cambioSesion but a resume under
    // energia.
    return (m.mensaje == cambioSesion && m.wParam == sesionBloqueada)
        || (m.mensaje == energia && m.wParam == vaASuspender);
}

}  // namespace

FiltroWindows::FiltroWindows(std::function<void()> alBloquear)
    : m_alBloquear(std::move(alBloquear))
{
}

FiltroWindows::~FiltroWindows() = default;

bool FiltroWindows::nativeEventFilter(const QByteArray &tipo, void *mensaje, qintptr *)
{
    if (tipo != QByteArrayLiteral("windows_generic_MSG") || !mensaje)
        return false;
    if (esBloqueo(*static_cast<const MensajeWindows *>(mensaje)) && m_alBloquear)
        m_alBloquear();
    return false;
}
