/*
 * Exercises FotoProvider as a store keyed by worker number: guardar() takes encoded bytes, tiene()
 * and conocida() tell a usable photo from bytes that failed to decode, and requestImage() looks
 * the picture up by the number written as text. The helpers build the pictures in memory, some
 * with headers rewritten to claim a huge size, so no test reads a file or a database. Each test
 * makes its own provider, so nothing stored by one reaches the next.
 */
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
    // QtTest calls these slots by name, and a slot ending in _data supplies the rows for the test
    // it is named after.
    void sinFoto();
    void idQueNoEsNumero();
    void tamanoPedido_data();
    void tamanoPedido();
    void formatos_data();
    void formatos();
    void bytesRechazados_data();
    void bytesRechazados();
    void ilegibleRecordada();
    void enElLimite();
    void reemplaza();
};

namespace {

// Encodes a plain picture of one colour. The result is empty when Qt has no writer for the format,
// which formatos() checks before it blames the provider.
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

// The bitwise CRC-32 that PNG chunks carry: it starts from all ones, takes the lowest bit first
// and is complemented at the end.
quint32 crc32(const char *datos, int largo)
{
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 0; i < largo; ++i) {
        // The cast matters where char is signed: a byte such as 0x89 would otherwise be
        // sign-extended and spoil the upper 24 bits.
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
    // The sum covers the width and height, so it has to be taken after both are written.
    qToBigEndian(crc32(bytes.constData() + 12, 17), bytes.data() + 29);
    return bytes;
}

// A BMP whose header claims ancho × alto.
QByteArray bmpQueDice(qint32 ancho, qint32 alto)
{
    QByteArray bytes = imagen(2, 2, "BMP");
    // The 14-byte file header and the 4-byte length of the next header put the width at 18 and the
    // height at 22. No checksum covers them, so nothing else needs rewriting.
    qToLittleEndian(ancho, bytes.data() + 18);
    qToLittleEndian(alto, bytes.data() + 22);
    return bytes;
}

// One white pixel; Qt reads GIF but does not write it.
QByteArray gifDeUnPunto()
{
    return QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00"
                      "\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
                      43);
}

QByteArray svg()
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
           "<rect width=\"20\" height=\"10\" fill=\"red\"/></svg>"_ba;
}

QByteArray grisGrande(int ancho, int alto)
{
    // One byte per pixel keeps a 4096 × 4096 picture at 16 MiB; the RGB32 of imagen() would take
    // 64.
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
    // Starts at a size no answer should have, so the comparison below proves that requestImage()
    // writes it even when there is no photo.
    QSize tamano(7, 7);
    const QImage img = fotos.requestImage(u"42"_s, &tamano, QSize(100, 100));
    QVERIFY(img.isNull());
    QCOMPARE(tamano, QImage().size());
    QVERIFY(!fotos.tiene(42));
}

void PruebaFotoProvider::idQueNoEsNumero()
{
    FotoProvider fotos;
    // Text that is not a number is looked up as 0, so the photo stored under 0 is what "abc" gets.
    fotos.guardar(0, imagen(10, 20, "PNG"));
    QSize tamano;
    QCOMPARE(fotos.requestImage(u"abc"_s, &tamano, {}).size(), QSize(10, 20));
    QCOMPARE(tamano, QSize(10, 20));
}

void PruebaFotoProvider::tamanoPedido_data()
{
    QTest::addColumn<QSize>("pedido");
    QTest::addColumn<QSize>("devuelto");
    // The stored photo is 400 × 300. Fitting it into 100 × 100 keeps its proportions: the width
    // limits, and 300 × 100 / 400 gives a height of 75.
    QTest::addRow("a escala sin deformar") << QSize(100, 100) << QSize(100, 75);
    // Unless both sides asked for are positive, the photo comes back at its stored size.
    QTest::addRow("solo el ancho") << QSize(300, 0) << QSize(400, 300);
    QTest::addRow("alto negativo") << QSize(100, -1) << QSize(400, 300);
    QTest::addRow("sin tamaño") << QSize() << QSize(400, 300);
    // Scaling also enlarges: 800 × 800 gives 800 × 600.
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
    // The caller may pass no place for the size.
    QCOMPARE(fotos.requestImage(u"7"_s, nullptr, pedido).size(), devuelto);
}

// Every raster format this Qt reads shows, whatever the workers' sheet was
// given.
void PruebaFotoProvider::formatos_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("tamano");
    QTest::addRow("BMP") << imagen(4, 3, "BMP") << QSize(4, 3);
    QTest::addRow("GIF") << gifDeUnPunto() << QSize(1, 1);
    QTest::addRow("WebP") << imagen(8, 6, "WEBP") << QSize(8, 6);
    QTest::addRow("TIFF") << imagen(5, 7, "TIFF") << QSize(5, 7);
    QTest::addRow("PPM") << imagen(3, 2, "PPM") << QSize(3, 2);
    QTest::addRow("ICO") << imagen(16, 16, "ICO") << QSize(16, 16);
    QTest::addRow("XPM, un texto que Qt sabe leer") << imagen(4, 4, "XPM") << QSize(4, 4);
}

void PruebaFotoProvider::formatos()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, tamano);
    // Tells a missing Qt image writer apart from a photo the provider refused.
    QVERIFY(!bytes.isEmpty());
    FotoProvider fotos;
    fotos.guardar(3, bytes);
    QVERIFY(fotos.tiene(3));
    QCOMPARE(fotos.requestImage(u"3"_s, nullptr, {}).size(), tamano);
}

void PruebaFotoProvider::bytesRechazados_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("vacío") << QByteArray();
    QTest::addRow("texto") << "no es una foto"_ba;
    // The signature and the header chunk take 33 bytes, so the header is whole and the picture
    // data is what is missing.
    QTest::addRow("PNG cortado") << imagen(40, 40, "PNG").left(40);
    QTest::addRow("PNG que dice 50000 × 50000") << pngQueDice(50000, 50000);
    QTest::addRow("BMP que dice 50000 × 50000") << bmpQueDice(50000, 50000);
    // A real picture, one column wider than the one enElLimite() expects to be kept.
    QTest::addRow("PNG de 4097 × 4096") << grisGrande(4097, 4096);
    QTest::addRow("SVG, un dibujo sin tope de costo") << svg();
}

void PruebaFotoProvider::bytesRechazados()
{
    QFETCH(QByteArray, bytes);
    FotoProvider fotos;
    fotos.guardar(3, bytes);
    QVERIFY(!fotos.tiene(3));
    QVERIFY(fotos.requestImage(u"3"_s, nullptr, {}).isNull());
    // Bytes that were there but do not decode are not fetched again;
    // nothing at all may still become a photo.
    QCOMPARE(fotos.conocida(3), !bytes.isEmpty());
}

// A photo that did not decode stays known until a good one replaces it.
void PruebaFotoProvider::ilegibleRecordada()
{
    FotoProvider fotos;
    fotos.guardar(4, "basura"_ba);
    QVERIFY(fotos.conocida(4));
    QVERIFY(!fotos.tiene(4));
    // A number nothing was stored under is not known, so the failure recorded for 4 stays with 4.
    QVERIFY(!fotos.conocida(5));
    fotos.guardar(4, imagen(6, 4, "PNG"));
    QVERIFY(fotos.tiene(4) && fotos.conocida(4));
    QCOMPARE(fotos.requestImage(u"4"_s, nullptr, {}).size(), QSize(6, 4));
}

void PruebaFotoProvider::enElLimite()
{
    FotoProvider fotos;
    // The largest size these tests expect to be accepted; it must also still scale down.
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
    // Bytes that do not decode leave the good photo already stored in place.
    fotos.guardar(5, "basura"_ba);
    QCOMPARE(fotos.requestImage(u"5"_s, nullptr, {}).size(), QSize(10, 10));
    // Size and colour both change, so the checks below cannot pass with the old picture.
    fotos.guardar(5, imagen(20, 10, "PNG", Qt::blue));
    const QImage img = fotos.requestImage(u"5"_s, nullptr, {});
    QCOMPARE(img.size(), QSize(20, 10));
    QCOMPARE(img.pixelColor(0, 0), QColor(Qt::blue));
}

QTEST_GUILESS_MAIN(PruebaFotoProvider)
#include "PruebaFotoProvider.moc"
