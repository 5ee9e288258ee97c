#include "EntornoLienzo.h"

#include "Configuracion.h"
#include "Sesion.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

EntornoLienzo::EntornoLienzo() = default;

EntornoLienzo::~EntornoLienzo() = default;

void EntornoLienzo::qmlEngineAvailable(QQmlEngine *motor)
{
    EntornoQml::qmlEngineAvailable(motor);
    motor->rootContext()->setContextProperty(u"entorno"_s, this);
    m_dir = std::make_unique<QTemporaryDir>();
    const QString ini = m_dir->filePath(u"zelmora.ini"_s);
    m_configuracion = std::make_unique<Configuracion>(ini);
    m_sesion = std::make_unique<Sesion>(m_configuracion.get(), ini, nullptr);
    Sesion::setInstancia(m_sesion.get());
}

void EntornoLienzo::cleanupTestCase()
{
    Sesion::setInstancia(nullptr);
}
