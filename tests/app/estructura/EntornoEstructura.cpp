#include "EntornoEstructura.h"

#include "Configuracion.h"
#include "Sesion.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

EntornoEstructura::EntornoEstructura() = default;

EntornoEstructura::~EntornoEstructura() = default;

void EntornoEstructura::qmlEngineAvailable(QQmlEngine *motor)
{
    EntornoQml::qmlEngineAvailable(motor);
    m_dir = std::make_unique<QTemporaryDir>();
    const QString ini = m_dir->filePath(u"zelmora.ini"_s);
    m_configuracion = std::make_unique<Configuracion>(ini);
    m_sesion = std::make_unique<Sesion>(m_configuracion.get(), ini, nullptr);
    Sesion::setInstancia(m_sesion.get());
    motor->rootContext()->setContextProperty(u"entorno"_s, this);
}

void EntornoEstructura::dobleClic(QQuickItem *item, qreal x, qreal y)
{
    if (!item || !item->window())
        return;
    QTest::mouseDClick(item->window(), Qt::LeftButton, {}, item->mapToScene(QPointF(x, y)).toPoint());
}

void EntornoEstructura::cleanupTestCase()
{
    Sesion::setInstancia(nullptr);
}
