#include "RelojPlanta.h"

using namespace Qt::StringLiterals;

RelojPlanta::RelojPlanta(Fuente fuente, QObject *parent)
    : QObject(parent)
    , m_fuente(std::move(fuente))
{
}

void RelojPlanta::fijarOrigenTexto(const QString &texto)
{
    const Origen nuevo = texto == u"pc"_s ? Pc : Base;
    if (nuevo == m_origen)
        return;
    m_origen = nuevo;
    Q_EMIT cambio();
}

QString RelojPlanta::origen() const
{
    return m_origen == Pc ? u"pc"_s : u"base"_s;
}

bool RelojPlanta::sinBase() const
{
    return m_origen == Base && !m_desfaseConocido;
}

QString RelojPlanta::horaTexto() const
{
    return ahora().toString(u"yyyy-MM-dd HH:mm"_s);
}

QDateTime RelojPlanta::ahora() const
{
    const QDateTime fuente = horaFuente();
    if (m_origen == Base && m_desfaseConocido)
        return fuente.addMSecs(m_desfaseMs);
    return fuente;
}

void RelojPlanta::sincronizar(const QDateTime &horaBase)
{
    // The offset is measured against the raw source, never against the
    // offset time, or each synchronisation would add to the last one.
    m_desfaseConocido = horaBase.isValid();
    m_desfaseMs = m_desfaseConocido ? horaFuente().msecsTo(horaBase) : 0;
    // Also when nothing changed: this is what refreshes the shown hour.
    Q_EMIT cambio();
}

RelojPlanta::Fuente RelojPlanta::funcion() const
{
    return [this] { return ahora(); };
}

QDateTime RelojPlanta::horaFuente() const
{
    return m_fuente ? m_fuente() : QDateTime::currentDateTime();
}
