#include "VigiaClave.h"

#include "ClaveEnMemoria.h"

#include <QMutex>
#include <QMutexLocker>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

QMutex s_candadoVigia;
QStringList s_borradas;

void anotarBorrado(const QChar *datos, qsizetype largo)
{
    QMutexLocker candado(&s_candadoVigia);
    s_borradas.append(QString(datos, largo));
}

}  // namespace

VigiaClave::VigiaClave()
{
    {
        QMutexLocker candado(&s_candadoVigia);
        s_borradas.clear();
    }
    ClaveEnMemoria::fijarVigia(anotarBorrado);
}

VigiaClave::~VigiaClave()
{
    soltar();
}

void VigiaClave::soltar()
{
    ClaveEnMemoria::fijarVigia(nullptr);
}

int VigiaClave::veces() const
{
    QMutexLocker candado(&s_candadoVigia);
    return int(s_borradas.size());
}

QString VigiaClave::ultima() const
{
    QMutexLocker candado(&s_candadoVigia);
    return s_borradas.isEmpty() ? QString() : s_borradas.constLast();
}

QStringList VigiaClave::borradas() const
{
    QMutexLocker candado(&s_candadoVigia);
    return s_borradas;
}

bool VigiaClave::borroCeros(qsizetype largo) const
{
    return borradas().contains(QString(largo, QChar(0)));
}

namespace {

constexpr char kMascara = 0x5A;

void enmascarar(char *datos, size_t largo)
{
    for (size_t i = 0; i < largo; ++i)
        datos[i] = char(datos[i] ^ kMascara);
}

// The copies in `datos` that end past `contados`, the bytes already searched.
int contarEn(const char *datos, size_t largo, size_t contados, const QByteArray &patron)
{
    int n = 0;
    const size_t p = size_t(patron.size());
    for (const char *desde = datos; size_t(datos + largo - desde) >= p;) {
        const auto *hallado =
            static_cast<const char *>(memmem(desde, size_t(datos + largo - desde), patron.constData(), p));
        if (!hallado)
            break;
        if (size_t(hallado - datos) + p > contados)
            ++n;
        desde = hallado + p;
    }
    return n;
}

}  // namespace

HuellaClave::HuellaClave(const QString &clave)
{
    QByteArray utf8 = clave.toUtf8();
    m_utf8 = QByteArray(utf8.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < utf8.size(); ++i)
        m_utf8[i] = char(utf8.at(i) ^ kMascara);
    explicit_bzero(utf8.data(), size_t(utf8.size()));
    const auto *bytes = reinterpret_cast<const char *>(clave.constData());
    const qsizetype largo = clave.size() * qsizetype(sizeof(QChar));
    m_utf16 = QByteArray(largo, Qt::Uninitialized);
    for (qsizetype i = 0; i < largo; ++i)
        m_utf16[i] = char(bytes[i] ^ kMascara);
}

HuellaClave::Copias HuellaClave::contar(qint64 pid) const
{
    Copias copias;
    // The buffer holds what it read masked, so the masked needle of this
    // object reads there as the password itself: it lives in a mapping of its
    // own, which the scan leaves out. From the heap, where the allocator puts
    // a large block once an earlier one was given back, it would be read
    // among the rest and counted as a copy.
    const size_t solape = size_t(std::max(m_utf8.size(), m_utf16.size()));
    constexpr size_t kTrozo = 1 << 20;
    const size_t largoBuffer = kTrozo + solape;
    void *mapa = ::mmap(nullptr, largoBuffer, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const QByteArray proceso = pid > 0 ? QByteArray::number(pid) : QByteArray("self");
    const QByteArray rutaMapas = "/proc/" + proceso + "/maps";
    const QByteArray rutaMemoria = "/proc/" + proceso + "/mem";
    FILE *mapas = std::fopen(rutaMapas.constData(), "r");
    const int memoria = ::open(rutaMemoria.constData(), O_RDONLY | O_CLOEXEC);
    if (mapa == MAP_FAILED || !mapas || memoria < 0) {
        if (mapa != MAP_FAILED)
            ::munmap(mapa, largoBuffer);
        if (mapas)
            std::fclose(mapas);
        if (memoria >= 0)
            ::close(memoria);
        return {-1, -1};
    }
    char *const buffer = static_cast<char *>(mapa);
    const auto propio = quintptr(buffer);
    const quintptr finPropio = propio + largoBuffer;
    // Regions first, read after: reading allocates nothing in between.
    struct Region
    {
        quintptr desde, hasta;
    };
    std::vector<Region> regiones;
    const auto anadir = [&](quintptr desde, quintptr hasta) {
        if (desde < hasta)
            regiones.push_back({desde, hasta});
    };
    char linea[512];
    while (std::fgets(linea, sizeof linea, mapas)) {
        unsigned long desde = 0, hasta = 0;
        char permisos[8] = {};
        if (std::sscanf(linea, "%lx-%lx %7s", &desde, &hasta, permisos) == 3 && permisos[0] == 'r'
            && !std::strstr(linea, "[vvar") && !std::strstr(linea, "[vsyscall]")) {
            if (pid > 0) {
                anadir(quintptr(desde), quintptr(hasta));
                continue;
            }
            // The kernel may join the buffer's mapping to a neighbour.
            anadir(quintptr(desde), std::min(quintptr(hasta), propio));
            anadir(std::max(quintptr(desde), finPropio), quintptr(hasta));
        }
    }
    std::fclose(mapas);
    for (const Region &r : regiones) {
        size_t guardado = 0;  // the end of the last piece, masked, before the next
        for (quintptr en = r.desde; en < r.hasta;) {
            const size_t pedir = std::min<size_t>(kTrozo, r.hasta - en);
            const ssize_t leidos = ::pread(memoria, buffer + guardado, pedir, off_t(en));
            if (leidos <= 0)
                break;
            // Masked at once: the buffer never holds the password as it is.
            enmascarar(buffer + guardado, size_t(leidos));
            const size_t total = guardado + size_t(leidos);
            copias.utf8 += contarEn(buffer, total, guardado, m_utf8);
            copias.utf16 += contarEn(buffer, total, guardado, m_utf16);
            guardado = std::min(solape - 1, total);
            std::memmove(buffer, buffer + total - guardado, guardado);
            en += quintptr(leidos);
        }
    }
    explicit_bzero(buffer, largoBuffer);
    ::munmap(mapa, largoBuffer);
    ::close(memoria);
    return copias;
}
