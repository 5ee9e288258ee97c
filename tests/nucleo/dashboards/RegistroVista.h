#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// View records compared as compact JSON, which shows where two differ, with
// the one rule JSON cannot check: a null field is a null pointer, never an
// invalid QVariant.
namespace registro {

inline QString json(const QVariantMap &vista)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(vista)).toJson(QJsonDocument::Compact));
}

inline bool sinInvalidos(const QVariant &v)
{
    if (!v.isValid())
        return false;
    if (v.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            if (!sinInvalidos(it.value()))
                return false;
        }
    } else if (v.typeId() == QMetaType::QVariantList) {
        for (const QVariant &e : v.toList()) {
            if (!sinInvalidos(e))
                return false;
        }
    }
    return true;
}

inline bool esNulo(const QVariant &v)
{
    return v.typeId() == QMetaType::Nullptr;
}

} // namespace registro
