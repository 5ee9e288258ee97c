// The headers that most test programs and benchmarks parse, precompiled once
// for each group of programs built with the same flags
// (ulmavera_cabeceras_compartidas in the top CMakeLists.txt). A module's headers
// come in only when the program links it (its QT_*_LIB macro), since QtTest's
// own headers change with the modules present.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtCore/QVariant>

#ifdef QT_SQL_LIB
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#endif

#ifdef QT_TESTLIB_LIB
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#endif

#ifdef QT_GUI_LIB
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#endif

#ifdef QT_QML_LIB
#include <QtQml/QJSEngine>
#include <QtQml/QJSValue>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/qqml.h>
#endif

#ifdef QT_QUICK_LIB
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#endif
