#include "ClaveEnMemoria.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<ClaveEnMemoria::Vigia> s_vigia{nullptr};

}  // namespace

ClaveEnMemoria::~ClaveEnMemoria()
{
    borrar();
}

ClaveEnMemoria::ClaveEnMemoria(ClaveEnMemoria &&otra) noexcept
    : m_texto(std::move(otra.m_texto))
{
}

ClaveEnMemoria &ClaveEnMemoria::operator=(ClaveEnMemoria &&otra) noexcept
{
    if (this != &otra) {
        borrar();
        m_texto.swap(otra.m_texto);
    }
    return *this;
}

void ClaveEnMemoria::fijar(const QString &clave)
{
    borrar();
    // Built from the characters, never by assignment, which would share the
    // caller's buffer.
    m_texto = QString(clave.constData(), clave.size());
}

void ClaveEnMemoria::tomar(QString &&clave)
{
    if (!clave.isDetached()) {
        fijar(clave);
        return;
    }
    borrar();
    m_texto.swap(clave);
}

void ClaveEnMemoria::borrar()
{
    if (!m_texto.isEmpty() && m_texto.isDetached())
        ceros(m_texto.data());
    m_texto.clear();
}

void ClaveEnMemoria::borrarCompartida()
{
    // Only a buffer of our own making is written: a literal's characters
    // (no allocation behind them) are read-only.
    if (!m_texto.isEmpty() && m_texto.data_ptr().d_ptr())
        ceros(const_cast<QChar *>(m_texto.constData()));
    m_texto.clear();
}

void ClaveEnMemoria::ceros(QChar *datos)
{
    std::fill(datos, datos + m_texto.size(), QChar(0));
    if (const Vigia vigia = s_vigia.load())
        vigia(datos, m_texto.size());
}

void ClaveEnMemoria::fijarVigia(Vigia vigia)
{
    s_vigia.store(vigia);
}
