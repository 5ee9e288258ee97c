/*
 * Carries bytes between accepted clients and one server on a single thread, which owns the open
 * pairs of sockets. Other threads steer that loop through atomic flags and read the count of held
 * bytes under a mutex. The constructor opens the listener and starts the loop; each turn applies a
 * pending cut or refusal, measures what clients sent and nobody read, polls, accepts and then
 * forwards. Holding works by not reading: the bytes wait in the kernel's socket buffers until
 * forwarding resumes.
 */
#include "ProxyDetenible.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <tuple>
#include <vector>

namespace {

// Gives a connected socket that the caller must close, or -1 with nothing left open.
int conectar(const QString &host, quint16 puerto)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_port = htons(puerto);
    // inet_pton takes numeric addresses only, so "localhost" is translated here; any other host
    // name ends in -1.
    const QByteArray h = (host == QStringLiteral("localhost") ? QStringLiteral("127.0.0.1") : host).toLatin1();
    if (s < 0 || ::inet_pton(AF_INET, h.constData(), &dir.sin_addr) != 1
        || ::connect(s, reinterpret_cast<sockaddr *>(&dir), sizeof dir) != 0) {
        if (s >= 0)
            ::close(s);
        return -1;
    }
    return s;
}

bool escribirTodo(int fd, const char *datos, ssize_t largo)
{
    // One write may take only part of the data, so the rest is offered again from where it
    // stopped.
    while (largo > 0) {
        const ssize_t n = ::write(fd, datos, size_t(largo));
        if (n <= 0)
            return false;
        datos += n;
        largo -= n;
    }
    return true;
}

// The port of this socket's own end, which the server sees as its client's port; 0 if it cannot be
// read.
quint16 puertoLocal(int fd)
{
    sockaddr_in dir{};
    socklen_t largo = sizeof dir;
    return ::getsockname(fd, reinterpret_cast<sockaddr *>(&dir), &largo) == 0 ? ntohs(dir.sin_port) : 0;
}

}  // namespace

namespace {

// The relay's loop turns every 50 ms at most: what it was told is done within
// a few turns, or it is not running at all.
template <typename Hecho>
void esperarVuelta(Hecho hecho)
{
    // The deadline keeps a caller from hanging when the loop's thread never started.
    const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!hecho() && std::chrono::steady_clock::now() < hasta)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

void ProxyDetenible::cortar()
{
    m_cortar = true;
    // The loop clears the flag when it takes the order.
    esperarVuelta([this] { return !m_cortar; });
}

void ProxyDetenible::rechazar(bool si)
{
    m_rechazar = si;
    esperarVuelta([this, si] { return m_escuchando != si; });
}

qint64 ProxyDetenible::retenidosHacia(quint16 puertoServidor) const
{
    const std::lock_guard candado(m_candadoRetenidos);
    // A port the last turn did not record counts as 0.
    const auto it = m_retenidos.find(puertoServidor);
    return it == m_retenidos.end() ? 0 : it->second;
}

qint64 ProxyDetenible::retenidos() const
{
    const std::lock_guard candado(m_candadoRetenidos);
    qint64 total = 0;
    for (const auto &[puerto, bytes] : m_retenidos)
        total += bytes;
    return total;
}

ProxyDetenible::ProxyDetenible(const QString &hostDestino, quint16 puertoDestino)
    : m_host(hostDestino)
    , m_destino(puertoDestino)
{
    if (escuchar(0)) {
        m_escuchando = true;
        m_hilo = std::thread([this] { bucle(); });
    }
}

// Port 0 lets the kernel choose one, read back with getsockname; reopening passes the port already
// kept. A failure leaves m_escucha at -1 and m_puerto untouched, so the loop tries the same port
// again next turn.
bool ProxyDetenible::escuchar(quint16 puerto)
{
    m_escucha = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int si = 1;
    ::setsockopt(m_escucha, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    dir.sin_port = htons(puerto);
    socklen_t largo = sizeof dir;
    if (m_escucha < 0 || ::bind(m_escucha, reinterpret_cast<sockaddr *>(&dir), sizeof dir) != 0
        || ::listen(m_escucha, 16) != 0 || ::getsockname(m_escucha, reinterpret_cast<sockaddr *>(&dir), &largo) != 0) {
        if (m_escucha >= 0)
            ::close(m_escucha);
        m_escucha = -1;
        return false;
    }
    m_puerto = ntohs(dir.sin_port);
    return true;
}

ProxyDetenible::~ProxyDetenible()
{
    // The thread must end before the listener is closed here, because the loop uses and replaces
    // m_escucha.
    m_fin = true;
    if (m_hilo.joinable())
        m_hilo.join();
    if (m_escucha >= 0)
        ::close(m_escucha);
}

void ProxyDetenible::bucle()
{
    struct Par
    {
        int cliente;
        int servidor;
    };
    std::vector<Par> pares;
    const auto cerrar = [](const Par &p) {
        ::close(p.cliente);
        ::close(p.servidor);
    };
    // A reset, not an orderly end: nothing is said to either side.
    const auto reiniciar = [&cerrar](const Par &p) {
        // Lingering for 0 seconds makes close send a reset and drop unsent data.
        const linger ya{1, 0};
        ::setsockopt(p.cliente, SOL_SOCKET, SO_LINGER, &ya, sizeof ya);
        ::setsockopt(p.servidor, SOL_SOCKET, SO_LINGER, &ya, sizeof ya);
        cerrar(p);
    };
    while (!m_fin) {
        if (m_cortar.exchange(false)) {
            for (const Par &p : pares)
                reiniciar(p);
            pares.clear();
        }
        if (m_rechazar && m_escucha >= 0) {
            ::close(m_escucha);
            m_escucha = -1;
        } else if (!m_rechazar && m_escucha < 0) {
            escuchar(m_puerto);
        }
        m_escuchando = m_escucha >= 0;
        {
            // What each client sent and the relay has not read yet.
            std::map<quint16, qint64> retenidos;
            for (const Par &p : pares) {
                int pendientes = 0;
                if (::ioctl(p.cliente, FIONREAD, &pendientes) == 0)
                    retenidos[puertoLocal(p.servidor)] = pendientes;
            }
            const std::lock_guard candado(m_candadoRetenidos);
            m_retenidos.swap(retenidos);
        }
        // The listener keeps slot 0 even at -1, which poll ignores, so pair i is always at 1 + 2i
        // (client) and 2 + 2i (server).
        std::vector<pollfd> fds{{m_escucha, POLLIN, 0}};
        const bool detenido = m_detenido;
        if (!detenido) {
            for (const Par &p : pares) {
                fds.push_back({p.cliente, POLLIN, 0});
                fds.push_back({p.servidor, POLLIN, 0});
            }
        }
        // A short turn: a stop or the end is seen within it.
        if (::poll(fds.data(), fds.size(), 50) <= 0)
            continue;
        if (m_escucha >= 0 && (fds[0].revents & POLLIN)) {
            const int cliente = ::accept4(m_escucha, nullptr, nullptr, SOCK_CLOEXEC);
            const int servidor = cliente < 0 ? -1 : conectar(m_host, m_destino);
            if (servidor >= 0)
                pares.push_back({cliente, servidor});
            else if (cliente >= 0)
                ::close(cliente);
        }
        // Checks both readings: if stopped before the poll, the pairs were not polled; if stopped
        // during it, nothing more may be carried.
        if (detenido || m_detenido)
            continue;
        std::vector<Par> siguen;
        for (size_t i = 0; i < pares.size(); ++i) {
            const Par &p = pares[i];
            bool vivo = true;
            for (const auto &[desde, hacia, indice] :
                 {std::tuple{p.cliente, p.servidor, 1 + 2 * i}, std::tuple{p.servidor, p.cliente, 2 + 2 * i}}) {
                // A pair accepted this turn has no slot yet: with one pair polled, fds holds 3
                // entries and the new pair's 3 and 4 fall outside, so it waits for the next turn.
                if (!vivo || indice >= fds.size() || !(fds[indice].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buffer[16384];
                const ssize_t n = ::read(desde, buffer, sizeof buffer);
                // An end or an error in either direction finishes the whole pair.
                vivo = n > 0 && escribirTodo(hacia, buffer, n);
            }
            if (vivo)
                siguen.push_back(p);
            else
                cerrar(p);
        }
        pares.swap(siguen);
    }
    for (const Par &p : pares)
        cerrar(p);
}
