#pragma once

#include "EntornoQmlSuite.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariantList>

class QQmlEngine;

// The manual screens under Qt Quick Test, against stand-in models: the URLs
// handed to the system's program are caught here instead of reaching
// xdg-open.
class EntornoManuales : public EntornoQmlSuite
{
    Q_OBJECT
    Q_PROPERTY(QVariantList abiertas READ abiertas NOTIFY abiertasChanged)

public:
    QVariantList abiertas() const;
    Q_INVOKABLE void olvidar();

public Q_SLOTS:
    // The handler of QDesktopServices for file URLs.
    void abrirUrl(const QUrl &url);

Q_SIGNALS:
    void abiertasChanged();

protected:
    void prepararMotor(QQmlEngine *motor) override;
    void terminar() override;

private:
    QList<QUrl> m_abiertas;
};
