#pragma once

#include "EntornoQml.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariantList>

class QQmlEngine;

// The manual screens under Qt Quick Test, against stand-in models: the URLs
// handed to the system's program are caught here instead of reaching
// xdg-open.
class EntornoManuales : public EntornoQml
{
    Q_OBJECT
    Q_PROPERTY(QVariantList abiertas READ abiertas NOTIFY abiertasChanged)

public:
    EntornoManuales();
    ~EntornoManuales() override;

    QVariantList abiertas() const;
    Q_INVOKABLE void olvidar();

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *motor);
    void cleanupTestCase();
    // The handler of QDesktopServices for file URLs.
    void abrirUrl(const QUrl &url);

Q_SIGNALS:
    void abiertasChanged();

private:
    QList<QUrl> m_abiertas;
};
