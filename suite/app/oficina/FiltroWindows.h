#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>

// The leading members of a Windows MSG record, laid out as Windows lays them
// out, so that the filter can read real messages on Windows and fake ones in
// the tests anywhere.
struct MensajeWindows
{
    void *ventana = nullptr;  // HWND
    quint32 mensaje = 0;      // UINT
    quintptr wParam = 0;      // WPARAM
    qintptr lParam = 0;       // LPARAM
    quint32 hora = 0;         // DWORD
    qint32 x = 0;             // POINT
    qint32 y = 0;
};

// Published values of the Windows API, under names of our own so that they
// never meet the macros of the Windows headers.
namespace mensajes_windows {
inline constexpr quint32 cambioSesion = 0x02B1;     // WM_WTSSESSION_CHANGE
inline constexpr quintptr sesionBloqueada = 7;      // WTS_SESSION_LOCK
inline constexpr quintptr sesionDesbloqueada = 8;   // WTS_SESSION_UNLOCK
inline constexpr quint32 energia = 0x0218;          // WM_POWERBROADCAST
inline constexpr quintptr vaASuspender = 4;         // PBT_APMSUSPEND
inline constexpr quintptr reanudaSuspension = 7;    // PBT_APMRESUMESUSPEND
inline constexpr quintptr reanudaSola = 18;         // PBT_APMRESUMEAUTOMATIC
}  // namespace mensajes_windows

// Sees every native message of the program and calls alBloquear when the
// session is locked or the system is about to suspend. It never consumes a
// message: the windows still get all of them.
class FiltroWindows : public QAbstractNativeEventFilter
{
public:
    explicit FiltroWindows(std::function<void()> alBloquear);
    ~FiltroWindows() override;

    bool nativeEventFilter(const QByteArray &tipo, void *mensaje, qintptr *resultado) override;

private:
    std::function<void()> m_alBloquear;
};
