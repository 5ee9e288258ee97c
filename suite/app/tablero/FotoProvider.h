#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>

// The workers' photos, decoded once and handed to QML as "image://fotos/<id>".
// The board reader fills it from its own thread; QML reads it from whichever
// thread loads images, so every access to the cache holds the lock.
class FotoProvider : public QQuickImageProvider
{
public:
    FotoProvider();
    ~FotoProvider() override;

    void guardar(int trabajadorId, const QByteArray &bytes);
    bool tiene(int trabajadorId) const;

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    mutable QMutex m_candado;
    QHash<int, QImage> m_imagenes;
};
