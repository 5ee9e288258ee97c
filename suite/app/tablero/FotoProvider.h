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

    // Decodes and keeps a worker's photo. Only PNG and JPEG, the kinds the
    // workers' sheet stores, and only pictures whose decoded size stays within
    // kMaxPixeles: the bytes come from the base, not from this program.
    void guardar(int trabajadorId, const QByteArray &bytes);
    bool tiene(int trabajadorId) const;

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // 4096 × 4096: 64 MB decoded, far above any ID photo.
    static constexpr qint64 kMaxPixeles = qint64(4096) * 4096;

private:
    mutable QMutex m_candado;
    QHash<int, QImage> m_imagenes;
};
