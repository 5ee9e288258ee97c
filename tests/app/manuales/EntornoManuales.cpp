/*
 * Keeps, in arrival order, the file URLs that QDesktopServices is asked to open and offers them to
 * QML; prepararMotor takes over the "file" scheme and terminar gives it back.
 */
#include "EntornoManuales.h"

#include <QDesktopServices>

using namespace Qt::StringLiterals;

QVariantList EntornoManuales::abiertas() const
{
    QVariantList lista;
    for (const QUrl &url : m_abiertas)
        lista.append(url);
    return lista;
}

void EntornoManuales::olvidar()
{
    m_abiertas.clear();
    Q_EMIT abiertasChanged();
}

void EntornoManuales::prepararMotor(QQmlEngine *) { QDesktopServices::setUrlHandler(u"file"_s, this, "abrirUrl"); }

void EntornoManuales::terminar() { QDesktopServices::unsetUrlHandler(u"file"_s); }

void EntornoManuales::abrirUrl(const QUrl &url)
{
    m_abiertas.append(url);
    Q_EMIT abiertasChanged();
}
