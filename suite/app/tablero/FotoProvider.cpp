/*
 * Decodes photo bytes, keeps the images by worker id and serves them to QML at the size asked for.
 * Bytes that fail to decode leave only a mark on the id. The lock covers the lookups and changes,
 * while decoding and scaling run outside it.
 */
#include "FotoProvider.h"

#include <QBuffer>
#include <QImageReader>
#include <QMutexLocker>

namespace {

// The header is read first: a picture that claims more pixels than allowed
// is refused before anything is allocated for it.
QImage decodificar(const QByteArray &bytes)
{
    QBuffer entrada;
    entrada.setData(bytes);
    if (!entrada.open(QIODevice::ReadOnly))
        return {};
    QImageReader lector(&entrada);
    lector.setDecideFormatFromContent(true);
    // A vector picture costs what its drawing costs, which no size in its
    // header bounds.
    const QByteArray formato = lector.format();
    if (formato.isEmpty() || formato.startsWith("svg"))
        return {};
    const QSize tamano = lector.size();
    // Widened before multiplying: 65536 × 65536 does not fit an int. A size the header does not
    // give is refused too.
    if (!tamano.isValid() || tamano.isEmpty()
        || qint64(tamano.width()) * tamano.height() > FotoProvider::kMaxPixeles)
        return {};
    QImage imagen;
    if (!lector.read(&imagen))
        return {};
    return imagen;
}

}  // namespace

FotoProvider::FotoProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

FotoProvider::~FotoProvider() = default;

void FotoProvider::guardar(int trabajadorId, const QByteArray &bytes)
{
    // No mark is left, so conocida() stays false and the reader asks again.
    if (bytes.isEmpty())
        return;
    const QImage imagen = decodificar(bytes);
    const QMutexLocker candado(&m_candado);
    // A photo already held stays in place when later bytes fail.
    if (imagen.isNull()) {
        m_ilegibles.insert(trabajadorId);
        return;
    }
    m_ilegibles.remove(trabajadorId);
    m_imagenes.insert(trabajadorId, imagen);
}

bool FotoProvider::tiene(int trabajadorId) const
{
    const QMutexLocker candado(&m_candado);
    return m_imagenes.contains(trabajadorId);
}

bool FotoProvider::conocida(int trabajadorId) const
{
    const QMutexLocker candado(&m_candado);
    return m_imagenes.contains(trabajadorId) || m_ilegibles.contains(trabajadorId);
}

QImage FotoProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const int trabajadorId = id.toInt();
    QImage imagen;
    {
        // The copy shares its pixels, so the lock is held briefly.
        const QMutexLocker candado(&m_candado);
        imagen = m_imagenes.value(trabajadorId);
    }
    // Reports the size before scaling.
    if (size)
        *size = imagen.size();
    // A 400 × 800 photo asked at 100 × 100 comes out 50 × 100.
    if (!imagen.isNull() && requestedSize.width() > 0 && requestedSize.height() > 0)
        imagen = imagen.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return imagen;
}
