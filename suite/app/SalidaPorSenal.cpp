/*
 * Carries termination signals from a handler into the Qt event loop through a pipe. The
 * constructor makes the pipe and its notifier before installing the handlers, and `leer` emits one
 * `recibida` per byte read.
 */
#include "SalidaPorSenal.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int s_tubo[2] = {-1, -1};
constexpr int kSenales[] = {SIGTERM, SIGINT, SIGHUP};

// Only what is safe inside a handler: one write, errno kept.
void alRecibir(int senal)
{
    const int antes = errno;
    const auto byte = static_cast<unsigned char>(senal);
    [[maybe_unused]] const ssize_t escrito = ::write(s_tubo[1], &byte, 1);
    errno = antes;
}

}  // namespace

SalidaPorSenal::SalidaPorSenal(QObject *parent)
    : QObject(parent)
{
    // A second object made while the pipe exists installs nothing, and its destructor leaves the
    // first one's pipe alone. Non-blocking ends keep the handler from waiting on a full pipe and
    // let `leer` stop at an empty one.
    if (s_tubo[0] >= 0 || ::pipe2(s_tubo, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notificador = new QSocketNotifier(s_tubo[0], QSocketNotifier::Read, this);
    connect(m_notificador, &QSocketNotifier::activated, this, &SalidaPorSenal::leer);
    struct sigaction accion = {};
    accion.sa_handler = alRecibir;
    sigemptyset(&accion.sa_mask);
    accion.sa_flags = SA_RESTART;
    for (const int senal : kSenales)
        ::sigaction(senal, &accion, nullptr);
}

SalidaPorSenal::~SalidaPorSenal()
{
    if (!m_notificador)
        return;
    struct sigaction accion = {};
    accion.sa_handler = SIG_DFL;
    sigemptyset(&accion.sa_mask);
    // Defaults go back before the pipe closes, so no later signal writes to a closed descriptor.
    for (const int senal : kSenales)
        ::sigaction(senal, &accion, nullptr);
    delete m_notificador;
    ::close(s_tubo[0]);
    ::close(s_tubo[1]);
    s_tubo[0] = s_tubo[1] = -1;
}

void SalidaPorSenal::leer()
{
    unsigned char byte = 0;
    while (::read(s_tubo[0], &byte, 1) == 1)
        Q_EMIT recibida(int(byte));
}
