#include "FotoProvider.h"

#include <QMutexLocker>

FotoProvider::FotoProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

FotoProvider::~FotoProvider() = default;

void FotoProvider::guardar(int trabajadorId, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    QImage imagen;
    if (!imagen.loadFromData(bytes))
        return;
    const QMutexLocker candado(&m_candado);
    m_imagenes.insert(trabajadorId, imagen);
}

bool FotoProvider::tiene(int trabajadorId) const
{
    const QMutexLocker candado(&m_candado);
    return m_imagenes.contains(trabajadorId);
}

QImage FotoProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const int trabajadorId = id.toInt();
    QImage imagen;
    {
        const QMutexLocker candado(&m_candado);
        imagen = m_imagenes.value(trabajadorId);
    }
    if (size)
        *size = imagen.size();
    if (!imagen.isNull() && requestedSize.width() > 0 && requestedSize.height() > 0)
        imagen = imagen.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return imagen;
}
