#include "tablero/FotoProvider.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>
#include <QtTest>

using namespace Qt::StringLiterals;

// The workers' photo cache: what it keeps, what it refuses, what QML gets.
class PruebaFotoProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sinFoto();
    void idQueNoEsNumero();
    void tamanoPedido_data();
    void tamanoPedido();
    void bytesRechazados_data();
    void bytesRechazados();
    void enElLimite();
    void reemplaza();
};

namespace {

QByteArray imagen(int ancho, int alto, const char *formato, QColor color = Qt::red)
{
    QImage img(ancho, alto, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato);
    return bytes;
}

quint32 crc32(const char *datos, int largo)
{
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 0; i < largo; ++i) {
        crc ^= quint8(datos[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header (with a right checksum) claims a picture of
// ancho × alto: only the header can refuse it before memory is taken.
QByteArray pngQueDice(quint32 ancho, quint32 alto)
{
    QByteArray bytes = imagen(2, 2, "PNG");
    // Signature (8), IHDR length (4), "IHDR" (4), width, height … and the CRC
    // of name and 13 data bytes at 29.
    qToBigEndian(ancho, bytes.data() + 16);
    qToBigEndian(alto, bytes.data() + 20);
    qToBigEndian(crc32(bytes.constData() + 12, 17), bytes.data() + 29);
    return bytes;
}

QByteArray grisGrande(int ancho, int alto)
{
    QImage img(ancho, alto, QImage::Format_Grayscale8);
    img.fill(128);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

}  // namespace

void PruebaFotoProvider::sinFoto()
{
    FotoProvider fotos;
    QSize tamano(7, 7);
    const QImage img = fotos.requestImage(u"42"_s, &tamano, QSize(100, 100));
    QVERIFY(img.isNull());
    QCOMPARE(tamano, QImage().size());
    QVERIFY(!fotos.tiene(42));
}

void PruebaFotoProvider::idQueNoEsNumero()
{
    FotoProvider fotos;
    fotos.guardar(0, imagen(10, 20, "PNG"));
    QSize tamano;
    QCOMPARE(fotos.requestImage(u"abc"_s, &tamano, {}).size(), QSize(10, 20));
    QCOMPARE(tamano, QSize(10, 20));
}

void PruebaFotoProvider::tamanoPedido_data()
{
    QTest::addColumn<QSize>("pedido");
    QTest::addColumn<QSize>("devuelto");
    QTest::addRow("a escala sin deformar") << QSize(100, 100) << QSize(100, 75);
    QTest::addRow("solo el ancho") << QSize(300, 0) << QSize(400, 300);
    QTest::addRow("alto negativo") << QSize(100, -1) << QSize(400, 300);
    QTest::addRow("sin tamaño") << QSize() << QSize(400, 300);
    QTest::addRow("más grande") << QSize(800, 800) << QSize(800, 600);
}

void PruebaFotoProvider::tamanoPedido()
{
    QFETCH(QSize, pedido);
    QFETCH(QSize, devuelto);
    FotoProvider fotos;
    fotos.guardar(7, imagen(400, 300, "JPEG"));
    QVERIFY(fotos.tiene(7));
    QSize tamano;
    QCOMPARE(fotos.requestImage(u"7"_s, &tamano, pedido).size(), devuelto);
    QCOMPARE(tamano, QSize(400, 300));  // what is stored, before any scaling
    QCOMPARE(fotos.requestImage(u"7"_s, nullptr, pedido).size(), devuelto);
}

void PruebaFotoProvider::bytesRechazados_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("vacío") << QByteArray();
    QTest::addRow("texto") << "no es una foto"_ba;
    QTest::addRow("PNG cortado") << imagen(40, 40, "PNG").left(40);
    QTest::addRow("BMP") << imagen(4, 4, "BMP");
    QTest::addRow("XPM, un texto que Qt sabe leer") << imagen(4, 4, "XPM");
    QTest::addRow("PNG que dice 50000 × 50000") << pngQueDice(50000, 50000);
    QTest::addRow("PNG de 4097 × 4096") << grisGrande(4097, 4096);
}

void PruebaFotoProvider::bytesRechazados()
{
    QFETCH(QByteArray, bytes);
    FotoProvider fotos;
    fotos.guardar(3, bytes);
    QVERIFY(!fotos.tiene(3));
    QVERIFY(fotos.requestImage(u"3"_s, nullptr, {}).isNull());
}

void PruebaFotoProvider::enElLimite()
{
    FotoProvider fotos;
    fotos.guardar(9, grisGrande(4096, 4096));
    QVERIFY(fotos.tiene(9));
    QSize tamano;
    QCOMPARE(fotos.requestImage(u"9"_s, &tamano, QSize(64, 64)).size(), QSize(64, 64));
    QCOMPARE(tamano, QSize(4096, 4096));
}

void PruebaFotoProvider::reemplaza()
{
    FotoProvider fotos;
    fotos.guardar(5, imagen(10, 10, "PNG"));
    fotos.guardar(5, "basura"_ba);
    QCOMPARE(fotos.requestImage(u"5"_s, nullptr, {}).size(), QSize(10, 10));
    fotos.guardar(5, imagen(20, 10, "PNG", Qt::blue));
    const QImage img = fotos.requestImage(u"5"_s, nullptr, {});
    QCOMPARE(img.size(), QSize(20, 10));
    QCOMPARE(img.pixelColor(0, 0), QColor(Qt::blue));
}

QTEST_GUILESS_MAIN(PruebaFotoProvider)
#include "PruebaFotoProvider.moc"
