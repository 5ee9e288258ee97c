#include "EntornoManuales.h"

#include <QDesktopServices>
#include <QQmlContext>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

EntornoManuales::EntornoManuales() = default;

EntornoManuales::~EntornoManuales() = default;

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

void EntornoManuales::qmlEngineAvailable(QQmlEngine *motor)
{
    EntornoQml::qmlEngineAvailable(motor);
    QDesktopServices::setUrlHandler(u"file"_s, this, "abrirUrl");
    motor->rootContext()->setContextProperty(u"entorno"_s, this);
}

void EntornoManuales::cleanupTestCase() { QDesktopServices::unsetUrlHandler(u"file"_s); }

void EntornoManuales::abrirUrl(const QUrl &url)
{
    m_abiertas.append(url);
    Q_EMIT abiertasChanged();
}
