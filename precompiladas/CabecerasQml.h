// The QtGui, QtQml and QtQuick headers of the Suite's models and of the code
// generated for the QML modules (type registrations, compiled QML), precompiled
// once per target that asks for them (ulmavera_cabeceras_precompiladas in the
// top CMakeLists.txt).
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <QtQml/QJSEngine>
#include <QtQml/QJSValue>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/qjsprimitivevalue.h>
#include <QtQml/qqml.h>
#include <QtQml/qqmlprivate.h>

#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
