/*
 * Checks how a saved dashboard passes between JSON and a Documento: leerDocumento() takes an
 * object, leerDocumentoDeTexto() takes raw bytes, and escribirDocumento() goes back to an object.
 * A bad formato or a text that is not a JSON object is refused with a message, while missing or
 * wrongly typed fields inside an accepted document just become empty or 0. nodos() and cables()
 * turn what was read into one text per item, so that a data row can compare it all at once. The
 * round trips check writing against reading.
 */
#include "dashboards/documentoJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The messages are compared whole, so rewording them in the reader means changing them here too.
const QString kNoSeLee = u"Este dashboard no se puede leer."_s;
const QString kMasNuevo = u"Este dashboard se hizo con una versión más nueva de Ulmavera."_s;

QJsonObject objeto(const QByteArray &json)
{
    // Broken JSON or another top-level value gives an empty object here, which the reader accepts
    // as an empty document. Such inputs belong in texto_data(), where the bytes reach the reader
    // as they are.
    return QJsonDocument::fromJson(json).object();
}

// "id/tipo/titulo@x,y,w,h" per node, so that a row shows every field read.
QStringList nodos(const tablero::Documento &d)
{
    QStringList r;
    // Numbers go through the default format of arg(), so 1e6 shows as 1e+06 and 40.5 stays 40.5.
    for (const tablero::Nodo &n : d.nodos)
        r.append(u"%1/%2/%3@%4,%5,%6,%7"_s.arg(n.id, n.tipo, n.titulo)
                     .arg(n.x)
                     .arg(n.y)
                     .arg(n.w)
                     .arg(n.h));
    return r;
}

// Missing parts leave their place empty: a cable with only de set to "a" shows as "a.>.".
QStringList cables(const tablero::Documento &d)
{
    QStringList r;
    for (const tablero::Cable &c : d.cables)
        r.append(c.de + u'.' + c.pinDe + u'>' + c.a + u'.' + c.pinA);
    return r;
}

// A line dashboard as the editor saves it: a frame, a table block feeding a
// chart twice, a stranger of another version and a cable to nowhere.
const QByteArray linea = R"({
  "formato": 1,
  "nodos": [
    {"id": "marco", "tipo": "marco", "titulo": "Línea 1", "x": 0, "y": 0, "w": 1920, "h": 1080, "params": {}},
    {"id": "t1", "tipo": "tabla", "titulo": "Lecturas", "x": 40.5, "y": 60, "w": 0, "h": 0,
     "params": {"tabla": "scada.lectura", "periodo": "ultimas", "horas": 8, "anidado": {"a": [1, 2]}},
     "esquema": [{"nombre": "ts", "tipo": "fecha"}, {"nombre": "piezas", "tipo": "numero"}]},
    {"id": "b1", "tipo": "barras", "titulo": "Piezas", "x": 300, "y": 60, "w": 520, "h": 360},
    {"id": "x9", "tipo": "bloque_de_otra_version", "titulo": "", "x": -20, "y": 1e6}
  ],
  "cables": [
    {"de": "t1", "pinDe": "tabla", "a": "b1", "pinA": "datos"},
    {"de": "t1", "pinDe": "col:piezas", "a": "b1", "pinA": "valores"},
    {"de": "t1", "pinDe": "tabla", "a": "nadie", "pinA": "datos"}
  ]
})";

} // namespace

class PruebaDocumento : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formato_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        // A missing formato counts as version 1, unlike formato null further down, which is
        // refused.
        QTest::addRow("sin formato") << QByteArray("{}") << QString();
        QTest::addRow("1") << QByteArray(R"({"formato": 1})") << QString();
        // The value counts, not the spelling: 1.0 and 1e0 are version 1 as well.
        QTest::addRow("1.0") << QByteArray(R"({"formato": 1.0})") << QString();
        QTest::addRow("1e0") << QByteArray(R"({"formato": 1e0})") << QString();
        QTest::addRow("2") << QByteArray(R"({"formato": 2})") << kMasNuevo;
        QTest::addRow("2.0") << QByteArray(R"({"formato": 2.0})") << kMasNuevo;
        // Whole numbers above 1 mean a newer version, even one far too big for an int.
        QTest::addRow("1e300") << QByteArray(R"({"formato": 1e300})") << kMasNuevo;
        // 1.5 is above 1 too, but it is not whole, so the answer is "cannot be read" and not
        // "newer".
        QTest::addRow("1.5") << QByteArray(R"({"formato": 1.5})") << kNoSeLee;
        // This is the next double after 1, so the comparison may not round or allow a tolerance.
        QTest::addRow("apenas más de 1") << QByteArray(R"({"formato": 1.0000000000000002})") << kNoSeLee;
        QTest::addRow("0") << QByteArray(R"({"formato": 0})") << kNoSeLee;
        QTest::addRow("-0") << QByteArray(R"({"formato": -0})") << kNoSeLee;
        QTest::addRow("0.5") << QByteArray(R"({"formato": 0.5})") << kNoSeLee;
        QTest::addRow("-3") << QByteArray(R"({"formato": -3})") << kNoSeLee;
        // Other types are not converted, so "1", true and [1] do not pass as 1.
        QTest::addRow("texto 1") << QByteArray(R"({"formato": "1"})") << kNoSeLee;
        QTest::addRow("null") << QByteArray(R"({"formato": null})") << kNoSeLee;
        QTest::addRow("true") << QByteArray(R"({"formato": true})") << kNoSeLee;
        QTest::addRow("false") << QByteArray(R"({"formato": false})") << kNoSeLee;
        QTest::addRow("arreglo") << QByteArray(R"({"formato": [1]})") << kNoSeLee;
        QTest::addRow("objeto") << QByteArray(R"({"formato": {"v": 1}})") << kNoSeLee;
        // A newer version gives no document at all, not even the nodes that look readable.
        QTest::addRow("versión nueva con nodos") << QByteArray(R"({"formato": 3, "nodos": [{"id": "a"}]})")
                                                 << kMasNuevo;
    }

    void formato()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        // On success the message has to stay as the caller left it; this starting text would show
        // a write, even of an empty string.
        QString mensaje = u"sin tocar"_s;
        const std::optional<tablero::Documento> d = tablero::leerDocumento(objeto(json), &mensaje);
        QCOMPARE(d.has_value(), error.isEmpty());
        if (d) {
            QCOMPARE(d->formato, 1);
            QCOMPARE(mensaje, u"sin tocar"_s);
        } else {
            QCOMPARE(mensaje, error);
        }
        // Without a place for the message the answer is the same.
        QCOMPARE(tablero::leerDocumento(objeto(json), nullptr).has_value(), error.isEmpty());
    }

    // What is not a JSON object never reaches the reader as one. The rows
    // from "clave formato repetida" on are texts of the kind the fuzzer feeds
    // the reader (tests/nucleo/dashboards/fuzz), kept for the parser's edges.
    void texto_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QString>("error");
        QTest::addRow("vacío") << QByteArray() << kNoSeLee;
        QTest::addRow("JSON roto") << QByteArray(R"({"nodos": [{"id": "a"})") << kNoSeLee;
        QTest::addRow("un arreglo") << QByteArray(R"([{"id": "a"}])") << kNoSeLee;
        QTest::addRow("un número") << QByteArray("1") << kNoSeLee;
        QTest::addRow("null") << QByteArray("null") << kNoSeLee;
        // 1e400 is beyond the range of a double, so it is refused as unreadable, while 1e300 still
        // fits and counts as newer.
        QTest::addRow("número enorme") << QByteArray(R"({"formato": 1e400})") << kNoSeLee;
        QTest::addRow("varios objetos") << QByteArray("{}{}") << kNoSeLee;
        QTest::addRow("objeto") << QByteArray(R"({"nodos": [{"id": "a"}]})") << QString();
        QTest::addRow("formato nuevo") << QByteArray(R"({"formato": 7})") << kMasNuevo;
        QTest::addRow("clave formato repetida, vale la última") << QByteArray(R"({"formato": 2, "formato": 1})")
                                                                << QString();
        QTest::addRow("clave formato repetida, la última más nueva")
            << QByteArray(R"({"formato": 1, "formato": 2})") << kMasNuevo;
        QTest::addRow("formato mal escrito es como no darlo") << QByteArray(R"({"formcto": 9, "nodos": []})")
                                                              << QString();
        // A plain literal, because a raw string would keep \xef as four characters. The mark in
        // front and the line break behind do not spoil the object.
        QTest::addRow("con BOM y salto final") << QByteArray("\xef\xbb\xbf{\"formato\": 1}\n") << QString();
        QTest::addRow("UTF-8 inválido") << QByteArray("{\"nodos\": [{\"id\": \"\xff\"}]}") << kNoSeLee;
        // The JSON has 14 characters and the NUL is the 15th. Without the length QByteArray would
        // stop at the NUL and the row would hold a valid document.
        QTest::addRow("NUL suelto") << QByteArray("{\"formato\": 1}\0", 15) << kNoSeLee;
        // The document, the nodos array, the node and params add 4 levels, so this text is 504
        // deep and is read. The next one, 2004 deep, is refused, so the limit lies somewhere
        // between.
        QTest::addRow("params anidados 500 niveles")
            << QByteArray("{\"nodos\": [{\"params\": {\"a\": " + QByteArray(500, '[') + QByteArray(500, ']') + "}}]}")
            << QString();
        QTest::addRow("params anidados 2000 niveles")
            << QByteArray("{\"nodos\": [{\"params\": {\"a\": " + QByteArray(2000, '[') + QByteArray(2000, ']')
                          + "}}]}")
            << kNoSeLee;
    }

    void texto()
    {
        QFETCH(QByteArray, texto);
        QFETCH(QString, error);
        QString mensaje;
        const std::optional<tablero::Documento> d = tablero::leerDocumentoDeTexto(texto, &mensaje);
        QCOMPARE(d.has_value(), error.isEmpty());
        QCOMPARE(mensaje, error);
    }

    void leer_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("nodos");
        QTest::addColumn<QStringList>("cables");
        QTest::addRow("objeto vacío") << QByteArray("{}") << QStringList() << QStringList();
        // A nodos or cables of the wrong type counts as an empty list, not as an error.
        QTest::addRow("nodos como objeto") << QByteArray(R"({"nodos": {"id": "a"}})") << QStringList()
                                           << QStringList();
        QTest::addRow("nodos como número") << QByteArray(R"({"nodos": 3, "cables": "t1"})") << QStringList()
                                           << QStringList();
        // The 42 becomes an empty node instead of being dropped, so the nodes after it keep their
        // positions.
        QTest::addRow("un 42 entre los nodos")
            << QByteArray(R"({"nodos": [42, {"id": "a", "tipo": "tabla"}]})")
            << QStringList{u"//@0,0,0,0"_s, u"a/tabla/@0,0,0,0"_s} << QStringList();
        // Fields are not converted between types: "12" gives x 0, true gives w 0, and the number 7
        // gives an empty id. Only y holds a number and keeps it.
        QTest::addRow("x como texto, id como número")
            << QByteArray(R"({"nodos": [{"id": 7, "tipo": "tabla", "x": "12", "y": 3.5, "w": true, "h": null}]})")
            << QStringList{u"/tabla/@0,3.5,0,0"_s} << QStringList();
        // Reading does not judge the nodes: repeated or empty ids and unknown types are all kept,
        // in order.
        QTest::addRow("ids repetidos y vacíos, tipos desconocidos")
            << QByteArray(R"({"nodos": [{"id": "a", "tipo": "?"}, {"id": "a", "tipo": "tabla"}, {"tipo": ""}]})")
            << QStringList{u"a/?/@0,0,0,0"_s, u"a/tabla/@0,0,0,0"_s, u"//@0,0,0,0"_s} << QStringList();
        // The null still takes a place as an empty cable. In the third one only de has the wrong
        // type, so its other three parts survive.
        QTest::addRow("cables a medias y que no son objetos")
            << QByteArray(R"({"cables": [{"de": "a"}, null, {"de": 1, "pinDe": "tabla", "a": "b", "pinA": "datos"}]})")
            << QStringList() << QStringList{u"a.>."_s, u".>."_s, u".tabla>b.datos"_s};
        QTest::addRow("un cable consigo mismo se guarda")
            << QByteArray(R"({"nodos": [{"id": "a"}], "cables": [{"de": "a", "pinDe": "x", "a": "a", "pinA": "y"}]})")
            << QStringList{u"a//@0,0,0,0"_s} << QStringList{u"a.x>a.y"_s};
        // x9 has no w or h, so both are 0. The cable to nadie is kept although no node has that
        // id.
        QTest::addRow("línea") << linea
                               << QStringList{u"marco/marco/Línea 1@0,0,1920,1080"_s,
                                              u"t1/tabla/Lecturas@40.5,60,0,0"_s, u"b1/barras/Piezas@300,60,520,360"_s,
                                              u"x9/bloque_de_otra_version/@-20,1e+06,0,0"_s}
                               << QStringList{u"t1.tabla>b1.datos"_s, u"t1.col:piezas>b1.valores"_s,
                                              u"t1.tabla>nadie.datos"_s};
    }

    void leer()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, nodos);
        QFETCH(QStringList, cables);
        QString error;
        const std::optional<tablero::Documento> d = tablero::leerDocumento(objeto(json), &error);
        QVERIFY2(d.has_value(), qPrintable(error));
        // The :: reaches the helpers, which the fetched variables of the same names hide.
        QCOMPARE(::nodos(*d), nodos);
        QCOMPARE(::cables(*d), cables);
    }

    void paramsYEsquemaSeGuardanEnteros()
    {
        const std::optional<tablero::Documento> d = tablero::leerDocumento(objeto(linea), nullptr);
        QVERIFY(d);
        const tablero::Nodo *t1 = d->nodo(u"t1"_s);
        QVERIFY(t1);
        // Index 1 is t1. The comparison is with the source JSON itself, so nested values such as
        // anidado have to come through unchanged.
        QCOMPARE(t1->params, objeto(linea).value(u"nodos"_s)[1][u"params"_s].toObject());
        QCOMPARE(t1->esquema.size(), 2);
        QCOMPARE(t1->esquema.at(0)[u"tipo"_s].toString(), u"fecha"_s);
        // Params and esquema of another type are empty, not an error.
        const auto raro = tablero::leerDocumento(objeto(R"({"nodos": [{"params": [1], "esquema": {"a": 1}}]})"),
                                                 nullptr);
        QVERIFY(raro);
        QVERIFY(raro->nodos.at(0).params.isEmpty());
        QVERIFY(raro->nodos.at(0).esquema.isEmpty());
    }

    void idaYVuelta_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addRow("vacío") << QByteArray("{}");
        QTest::addRow("línea") << linea;
        QTest::addRow("nodo sin nada") << QByteArray(R"({"nodos": [{}], "cables": [{}]})");
        // One ñ comes as plain UTF-8 and another as an escape, and the last character as a
        // surrogate pair. The empty key with null in params has to survive too, since it is not
        // the same as no key.
        QTest::addRow("textos con comillas y acentos")
            << QByteArray("{\"nodos\": [{\"id\": \"a\\\"b\", \"titulo\": \"Año \\u00f1 \\ud83d\\ude00\", \"params\": {\"\": null}}]}");
        // The largest double, the smallest one with a minus sign, and 0.1, which has no exact
        // binary form: they have to come back as the same values after going through text.
        QTest::addRow("números extremos")
            << QByteArray(R"({"nodos": [{"x": 1.7976931348623157e308, "y": -5e-324, "w": 0.1, "h": 123456789012345678}]})");
    }

    void idaYVuelta()
    {
        QFETCH(QByteArray, json);
        const std::optional<tablero::Documento> leido = tablero::leerDocumento(objeto(json), nullptr);
        QVERIFY(leido);
        const QJsonObject escrito = tablero::escribirDocumento(*leido);
        // Both sides are optionals and leido is known to hold a value, so a refused second read
        // fails here as well.
        QCOMPARE(tablero::leerDocumento(escrito, nullptr), leido);
        // Stored as text (jsonb) and read again, it is still the same.
        const QByteArray texto = QJsonDocument(escrito).toJson(QJsonDocument::Compact);
        QCOMPARE(tablero::leerDocumentoDeTexto(texto, nullptr), leido);
        // Writing what was read a second time changes nothing.
        QCOMPARE(tablero::escribirDocumento(*tablero::leerDocumento(escrito, nullptr)), escrito);
    }

    void escribeTodasLasClaves()
    {
        tablero::Documento d;
        // The fields go by position, so reordering them in Nodo changes what is set here. The
        // title, params and esquema are left empty to see that their keys are written all the
        // same.
        d.nodos.append(tablero::Nodo{u"a"_s, u"tabla"_s, {}, 1, 2, 0, 0, {}, {}});
        d.cables.append(tablero::Cable{u"a"_s, u"tabla"_s, u"b"_s, u"datos"_s});
        const QJsonObject o = tablero::escribirDocumento(d);
        // keys() comes sorted, so the expected lists are alphabetical and say nothing about the
        // order of writing.
        QCOMPARE(o.keys(), (QStringList{u"cables"_s, u"formato"_s, u"nodos"_s}));
        QVERIFY(o.value(u"formato"_s).isDouble());
        QCOMPARE(o.value(u"formato"_s).toInteger(), 1);
        const QJsonObject nodo = o.value(u"nodos"_s)[0].toObject();
        QCOMPARE(nodo.keys(), (QStringList{u"esquema"_s, u"h"_s, u"id"_s, u"params"_s, u"tipo"_s, u"titulo"_s,
                                           u"w"_s, u"x"_s, u"y"_s}));
        QVERIFY(nodo.value(u"params"_s).isObject());
        QVERIFY(nodo.value(u"esquema"_s).isArray());
        // A node without a title writes an empty text, not null.
        QCOMPARE(nodo.value(u"titulo"_s), QJsonValue(u""_s));
        QCOMPARE(o.value(u"cables"_s)[0].toObject().keys(), (QStringList{u"a"_s, u"de"_s, u"pinA"_s, u"pinDe"_s}));
    }

    void clavesDesconocidasSePierden()
    {
        const QByteArray json = R"({"formato": 1, "extra": 1,
            "nodos": [{"id": "a", "color": "rojo", "params": {"secreto": {"x": 1}}}],
            "cables": [{"de": "a", "grosor": 2}]})";
        // The JSON passes through a Documento, which does not carry extra, color or grosor. params
        // is kept as a whole object, so unknown keys inside it survive.
        const QJsonObject escrito = tablero::escribirDocumento(*tablero::leerDocumento(objeto(json), nullptr));
        QVERIFY(!escrito.contains(u"extra"_s));
        const QJsonObject nodo = escrito.value(u"nodos"_s)[0].toObject();
        QVERIFY(!nodo.contains(u"color"_s));
        QCOMPARE(nodo.value(u"params"_s)[u"secreto"_s][u"x"_s].toInt(), 1);
        QVERIFY(!escrito.value(u"cables"_s)[0].toObject().contains(u"grosor"_s));
    }

    void nodoPorId()
    {
        tablero::Documento d = *tablero::leerDocumento(
            objeto(R"({"nodos": [{"id": "a", "titulo": "primero"}, {"id": "A"}, {"id": "a", "titulo": "segundo"}]})"),
            nullptr);
        QCOMPARE(d.nodos.size(), 3);
        QVERIFY(d.nodo(u"a"_s));
        // Two nodes have the id a and the lookup gives the first. Case counts, so A is another
        // node.
        QCOMPARE(d.nodo(u"a"_s)->titulo, u"primero"_s);
        QCOMPARE(d.nodo(u"A"_s), &d.nodos[1]);
        QCOMPARE(d.nodo(u"b"_s), nullptr);
        QCOMPARE(d.nodo(QString()), nullptr);
        // The pointer leads into d.nodos itself, so writing through it changes the document. Like
        // other pointers into a QList, it should not be kept once the list is changed.
        d.nodo(u"a"_s)->titulo = u"cambiado"_s;
        QCOMPARE(d.nodos.at(0).titulo, u"cambiado"_s);
    }
};

// Runs without a GUI application, which is enough because the tests handle only data.
QTEST_GUILESS_MAIN(PruebaDocumento)
#include "PruebaDocumento.moc"
