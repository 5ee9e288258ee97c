#include "EntornoQml.h"

#include "RevisionPantalla.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>

using namespace Qt::StringLiterals;

EntornoQml::EntornoQml()
{
    QQuickStyle::setStyle(u"Ulmavera.Estilo"_s);
    QQuickStyle::setFallbackStyle(u"Fusion"_s);
}

void EntornoQml::qmlEngineAvailable(QQmlEngine *motor)
{
    motor->addImportPath(u"qrc:/qt/qml"_s);
    motor->rootContext()->setContextProperty(u"revision"_s, new RevisionPantalla(motor));
}
