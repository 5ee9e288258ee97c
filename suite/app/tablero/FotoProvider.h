#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSet>
#include <QQuickImageProvider>

// The workers' photos, decoded once and handed to QML as "image://fotos/<id>".
// The board reader fills it from its own thread; QML reads it from whichever
// thread loads images, so every access to the cache holds the lock.
class FotoProvider : public QQuickImageProvider
{
public:
    FotoProvider();
    ~FotoProvider() override;

    // Decodes and keeps a worker's photo, in any raster format this Qt reads
    // (the first picture of an animation or of a multi-page file), and only
    // when its decoded size stays within kMaxPixeles: the bytes come from the
    // base, not from this program. Bytes that do not decode are remembered,
    // so the reader does not fetch them again on every read.
    void guardar(int trabajadorId, const QByteArray &bytes);
    bool tiene(int trabajadorId) const;
    // Held, or known not to decode: either way not worth fetching again.
    bool conocida(int trabajadorId) const;

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // 4096 × 4096: 64 MB decoded, far above any ID photo.
    static constexpr qint64 kMaxPixeles = qint64(4096) * 4096;

private:
    mutable QMutex m_candado;
    QHash<int, QImage> m_imagenes;
    QSet<int> m_ilegibles;
};
