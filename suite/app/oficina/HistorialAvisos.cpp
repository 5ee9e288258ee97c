/*
 * Keeps a capped list of notice lines behind two filters. The registrarSiCambia overloads compare
 * a text with the last one under the same key or object and pass on changes; registrar then drops
 * blanks and immediate repeats, stamps the time and emits cambio. vaciar resets the list together
 * with what both filters remember.
 */
#include "HistorialAvisos.h"

using namespace Qt::StringLiterals;

QString textoEntrada(const QTime &hora, const QString &fuente, const QString &texto)
{
    const QString separador = u" \u00B7 "_s;
    return hora.toString(u"HH:mm"_s) + separador + fuente + separador + texto;
}

HistorialAvisos::HistorialAvisos(Reloj reloj, QObject *parent)
    : QObject(parent)
    , m_reloj(reloj ? std::move(reloj) : Reloj([] { return QTime::currentTime(); }))
{
}

void HistorialAvisos::registrar(const QString &fuente, const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return;
    // Only the last registered notice counts: A, A leaves one line with the first hour, while A,
    // B, A leaves three.
    if (!m_lineas.isEmpty() && fuente == m_ultimaFuente && texto == m_ultimoTexto)
        return;
    m_ultimaFuente = fuente;
    m_ultimoTexto = texto;
    m_lineas.prepend(textoEntrada(m_reloj(), fuente, texto));
    if (m_lineas.size() > maximoLineas)
        m_lineas.resize(maximoLineas);
    Q_EMIT cambio();
}

void HistorialAvisos::registrarSiCambia(const QString &clave, const QString &fuente, const QString &texto)
{
    // A blank text is kept too: a notice that went away and comes back is news.
    auto ultimo = m_ultimoPorClave.find(clave);
    if (ultimo == m_ultimoPorClave.end())
        ultimo = m_ultimoPorClave.insert(clave, QString());
    if (*ultimo == texto)
        return;
    *ultimo = texto;
    registrar(fuente, texto);
}

void HistorialAvisos::registrarSiCambia(QObject *origen, const QString &fuente, const QString &texto)
{
    auto ultimo = m_ultimoPorObjeto.find(origen);
    // vaciar drops the entries but not the connections, so a living object can come through here
    // again; UniqueConnection keeps it at one.
    if (ultimo == m_ultimoPorObjeto.end()) {
        // A model made later at the same address must start afresh, not
        // inherit the text of the one that died there.
        if (origen)
            connect(origen, &QObject::destroyed, this, &HistorialAvisos::olvidar, Qt::UniqueConnection);
        ultimo = m_ultimoPorObjeto.insert(origen, QString());
    }
    if (*ultimo == texto)
        return;
    *ultimo = texto;
    registrar(fuente, texto);
}

void HistorialAvisos::vaciar()
{
    m_lineas.clear();
    // If these memories stayed, a notice still standing would pass for a repeat and never enter
    // the emptied list.
    m_ultimaFuente.clear();
    m_ultimoTexto.clear();
    m_ultimoPorObjeto.clear();
    m_ultimoPorClave.clear();
    Q_EMIT cambio();
}

void HistorialAvisos::olvidar(QObject *origen)
{
    m_ultimoPorObjeto.remove(origen);
}
