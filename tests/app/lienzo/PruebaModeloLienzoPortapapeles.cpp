// The block clipboard of the canvas without a base: what a copy holds, how a
// paste renames, shifts and judges what it brings, what it leaves out and
// why, the system clipboard round trip, and the choices that need no base.
#include "LienzoDePrueba.h"

#include "grafoPrograma.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The type a copy is filed under on the system clipboard, beside the plain text; portapapeles
// reads the copy back under this name, so it must match the one the model writes.
const QString kMime = u"application/x-ulmavera-bloques"_s;
// The answer's message for text that is no block document at all. A well-formed document without
// blocks gets an empty message instead, see nodosVacios.
const QString kNoHay = u"No hay bloques de Ulmavera para pegar"_s;

// One block as the document stores it. A test that needs a block without an id or without
// coordinates writes the object by hand, since all five keys are set here.
QJsonObject nodo(const QString &id, const QString &tipo, double x = 0, double y = 0, const QJsonObject &params = {})
{
    return {{u"id"_s, id}, {u"tipo"_s, tipo}, {u"x"_s, x}, {u"y"_s, y}, {u"params"_s, params}};
}

QJsonObject cable(const QString &desde, const QString &salida, const QString &hacia, const QString &entrada)
{
    return {{u"desde"_s, desde}, {u"salida"_s, salida}, {u"hacia"_s, hacia}, {u"entrada"_s, entrada}};
}

// Starts from grafoVacio and replaces only the two arrays, so the other keys of an empty document
// stay. Some cases also paste the result as clipboard text, which works only while grafoVacio
// carries the format number that pegar demands.
QJsonObject documento(const QJsonArray &nodos, const QJsonArray &cables = {})
{
    QJsonObject g = grafoVacio();
    g.insert(u"nodos"_s, nodos);
    g.insert(u"cables"_s, cables);
    return g;
}

// Text that does not parse gives an empty object rather than an error, so a bad copy shows up
// later as missing keys in the comparisons.
QJsonObject objeto(const QString &texto)
{
    return QJsonDocument::fromJson(texto.toUtf8()).object();
}

// First block with that id, or an empty object. A missing block then reads as 0 and as empty text,
// so a position check means something only when the expected number is not 0.
QJsonObject nodoDe(const ModeloLienzo &m, const QString &id)
{
    for (const QJsonValue &v : m.grafo().value(u"nodos"_s).toArray()) {
        if (v.toObject().value(u"id"_s).toString() == id)
            return v.toObject();
    }
    return {};
}

QJsonArray cablesDe(const ModeloLienzo &m)
{
    return m.grafo().value(u"cables"_s).toArray();
}

// Two numbers into a sum, and a third number off to the side: n1 and n2 feed
// n3, n7 stands alone. n7 is the largest id in use.
QJsonObject suma()
{
    // Only n1 carries a parameter, so a paste can be checked for bringing it along. With n7 the
    // largest id, the first pasted block has to be n8, although n4 to n6 are free.
    return documento({nodo(u"n1"_s, u"numero"_s, 10, 20, {{u"valor"_s, 4}}), nodo(u"n2"_s, u"numero"_s, 10, 200),
                      nodo(u"n3"_s, u"suma"_s, 300, 100), nodo(u"n7"_s, u"numero"_s, 600, 600)},
                     {cable(u"n1"_s, u"valor"_s, u"n3"_s, u"a"_s), cable(u"n2"_s, u"valor"_s, u"n3"_s, u"b"_s)});
}

// A canvas over a default connection, which names no base, with the graph already loaded.
// conSimulacion decides whether simulation blocks may be pasted, as the omitidos rows show. The
// caller owns the model.
std::unique_ptr<LienzoDePrueba> lienzo(const QJsonObject &grafo, bool conSimulacion = false)
{
    auto m = std::make_unique<LienzoDePrueba>(ConexionBd(), QString(), false, conSimulacion);
    // Switched off before cargar, so that the load already runs with it off.
    m->evaluar = false;
    m->cargar(grafo);
    return m;
}

} // namespace

class PruebaModeloLienzoPortapapeles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copiarElegidos();
    void copiarSinCablesDeFuera();
    void copiarNada();
    void pegarConDesplazamiento();
    void pegarDosVeces();
    void pegarOtroDesplazamiento();
    void pegarConservaLoDemas();
    void omitidos_data();
    void omitidos();
    void unaEntradaUnCable();
    void idsRepetidos();
    void rechazado_data();
    void rechazado();
    void nodosVacios();
    void portapapeles();
    void portapapelesTextoPlano_data();
    void portapapelesTextoPlano();
    void copiarNadaNoTocaElPortapapeles();
    void opcionesSinBase();
    void opcionesDeNadie_data();
    void opcionesDeNadie();
};

void PruebaModeloLienzoPortapapeles::copiarElegidos()
{
    // n9 is not on the canvas and is passed over without spoiling the copy. The cable from n1 to
    // n3 has both ends chosen and is kept; the one from n2 to n3 loses its start and stays out.
    const auto m = lienzo(suma());
    // The order of the request does not matter: the document's order does.
    const QJsonObject copia = objeto(m->copiar({u"n3"_s, u"n1"_s, u"n9"_s}));
    QCOMPARE(copia.value(u"formato"_s).toInt(), 1);
    const QJsonArray nodos = copia.value(u"nodos"_s).toArray();
    QCOMPARE(nodos.size(), 2);
    // The copied blocks equal the originals whole, position included: the shift is added by the
    // paste, not by the copy.
    QCOMPARE(nodos.at(0).toObject(), nodoDe(*m, u"n1"_s));
    QCOMPARE(nodos.at(1).toObject(), nodoDe(*m, u"n3"_s));
    QCOMPARE(copia.value(u"cables"_s).toArray(), QJsonArray{cable(u"n1"_s, u"valor"_s, u"n3"_s, u"a"_s)});
    // Compact text, as the clipboard carries it.
    QVERIFY(!m->copiar({u"n1"_s}).contains(u'\n'));
}

// Both cables end in n3, but neither n1 nor n2 was chosen, so the copy holds one block and no
// cable.
void PruebaModeloLienzoPortapapeles::copiarSinCablesDeFuera()
{
    const auto m = lienzo(suma());
    const QJsonObject copia = objeto(m->copiar({u"n3"_s}));
    QCOMPARE(copia.value(u"nodos"_s).toArray().size(), 1);
    QCOMPARE(copia.value(u"cables"_s).toArray(), QJsonArray());
}

// With nothing to copy the result is empty text, not a document with an empty block list. An empty
// id counts as one more id that is not there.
void PruebaModeloLienzoPortapapeles::copiarNada()
{
    const auto m = lienzo(suma());
    QCOMPARE(m->copiar({}), QString());
    QCOMPARE(m->copiar({u"n99"_s, QString()}), QString());
}

// Without a given shift the paste moves each block 40 to the right and 40 down: n1 goes from (10,
// 20) to (50, 60) and n3 from (300, 100) to (340, 140). Numbering goes on after n7.
void PruebaModeloLienzoPortapapeles::pegarConDesplazamiento()
{
    const auto m = lienzo(suma());
    const QJsonObject antes = m->grafo();
    // Attached after the load, so it counts the paste's signals alone.
    QSignalSpy cambios(m.get(), &ModeloLienzo::grafoChanged);
    const QVariantMap r = m->pegar(m->copiar({u"n1"_s, u"n3"_s}));

    QCOMPARE(r.value(u"pegados"_s).toInt(), 2);
    QCOMPARE(r.value(u"omitidos"_s).toInt(), 0);
    QCOMPARE(r.value(u"mensaje"_s).toString(), QString());
    QCOMPARE(r.value(u"ids"_s).toStringList(), (QStringList{u"n8"_s, u"n9"_s}));
    QCOMPARE(nodoDe(*m, u"n8"_s).value(u"x"_s).toDouble(), 50.0);
    QCOMPARE(nodoDe(*m, u"n8"_s).value(u"y"_s).toDouble(), 60.0);
    QCOMPARE(nodoDe(*m, u"n9"_s).value(u"x"_s).toDouble(), 340.0);
    QCOMPARE(nodoDe(*m, u"n9"_s).value(u"y"_s).toDouble(), 140.0);
    QCOMPARE(nodoDe(*m, u"n8"_s).value(u"params"_s).toObject(), (QJsonObject{{u"valor"_s, 4}}));

    // The originals and their cables stay; one new cable joins the copies.
    const QJsonArray nodos = m->grafo().value(u"nodos"_s).toArray();
    // Four blocks before and two pasted. The new ones go at the end, which leaves the first four
    // comparable by position.
    QCOMPARE(nodos.size(), 6);
    for (qsizetype i = 0; i < 4; ++i)
        QCOMPARE(nodos.at(i), antes.value(u"nodos"_s).toArray().at(i));
    // The ends of the copied cable are renamed with its blocks: n1 to n3 becomes n8 to n9, on the
    // same output and input.
    QJsonArray esperados = antes.value(u"cables"_s).toArray();
    esperados.append(cable(u"n8"_s, u"valor"_s, u"n9"_s, u"a"_s));
    QCOMPARE(cablesDe(*m), esperados);

    QVERIFY(m->hayCambios());
    // Two blocks and a cable count as one change: one signal, and one undo step that takes all of
    // it back to the exact earlier graph.
    QCOMPARE(cambios.count(), 1);
    QCOMPARE(m->pasosDeshacer(), 1);
    m->deshacer();
    QCOMPARE(m->grafo(), antes);
}

// The text is not used up by a paste, and its ids are renamed anew each time. The second paste
// finds n9 as the largest id and goes on at n10. Each paste adds one cable to the two of the
// start, hence four.
void PruebaModeloLienzoPortapapeles::pegarDosVeces()
{
    const auto m = lienzo(suma());
    const QString copia = m->copiar({u"n1"_s, u"n3"_s});
    const QStringList primeros = m->pegar(copia).value(u"ids"_s).toStringList();
    const QStringList segundos = m->pegar(copia).value(u"ids"_s).toStringList();
    QCOMPARE(primeros, (QStringList{u"n8"_s, u"n9"_s}));
    QCOMPARE(segundos, (QStringList{u"n10"_s, u"n11"_s}));
    QCOMPARE(m->grafo().value(u"nodos"_s).toArray().size(), 8);
    QCOMPARE(cablesDe(*m).size(), 4);
    // Each paste is its own undo step, so one undo takes 8 blocks back to 6 and leaves the first
    // paste in place.
    QCOMPARE(m->pasosDeshacer(), 2);
    m->deshacer();
    QCOMPARE(m->grafo().value(u"nodos"_s).toArray().size(), 6);
}

void PruebaModeloLienzoPortapapeles::pegarOtroDesplazamiento()
{
    const auto m = lienzo(documento({}));
    // A pasted block without coordinates counts from 0; an empty canvas starts at n1.
    const QString texto =
        uR"({"formato":1,"nodos":[{"id":"a","tipo":"numero"},{"id":"b","tipo":"numero","x":5,"y":-5}],"cables":[]})"_s;
    // The shift may be negative or fractional and is added as it is: the first block goes from
    // nothing to (-10, 2.5), the second from (5, -5) to (-5, -2.5).
    const QVariantMap r = m->pegar(texto, -10, 2.5);
    QCOMPARE(r.value(u"ids"_s).toStringList(), (QStringList{u"n1"_s, u"n2"_s}));
    QCOMPARE(nodoDe(*m, u"n1"_s).value(u"x"_s).toDouble(), -10.0);
    QCOMPARE(nodoDe(*m, u"n1"_s).value(u"y"_s).toDouble(), 2.5);
    QCOMPARE(nodoDe(*m, u"n2"_s).value(u"x"_s).toDouble(), -5.0);
    QCOMPARE(nodoDe(*m, u"n2"_s).value(u"y"_s).toDouble(), -2.5);
}

void PruebaModeloLienzoPortapapeles::pegarConservaLoDemas()
{
    // The block x1 has no number that counts, so numbering starts at n1 although the canvas is not
    // empty.
    const auto m = lienzo(documento({nodo(u"x1"_s, u"numero"_s)}));
    // Ids not of the "n" form do not count; keys the canvas does not know travel on.
    const QString texto = uR"({"formato":1,"nodos":[{"id":"n40","tipo":"elegir_tabla","x":1,"y":1,)"
                          uR"("params":{"tabla":"scada.estacion","columna":"nombre"},"nota":"hola"}]})"_s;
    // The n40 of the text does not push the numbering up either: new ids follow the blocks on the
    // canvas, not those being pasted. The text has no list of cables, and that is accepted.
    const QVariantMap r = m->pegar(texto);
    QCOMPARE(r.value(u"ids"_s).toStringList(), QStringList{u"n1"_s});
    const QJsonObject pegado = nodoDe(*m, u"n1"_s);
    QCOMPARE(pegado.value(u"tipo"_s).toString(), u"elegir_tabla"_s);
    QCOMPARE(pegado.value(u"nota"_s).toString(), u"hola"_s);
    QCOMPARE(pegado.value(u"params"_s).toObject(),
             (QJsonObject{{u"tabla"_s, u"scada.estacion"_s}, {u"columna"_s, u"nombre"_s}}));
}

// Each row gives the pasted blocks, the kind of canvas and the expected answer. pegados and
// omitidos always add up to the number of blocks in the row.
void PruebaModeloLienzoPortapapeles::omitidos_data()
{
    QTest::addColumn<QJsonArray>("nodos");
    QTest::addColumn<bool>("conSimulacion");
    QTest::addColumn<int>("pegados");
    QTest::addColumn<int>("omitidos");
    QTest::addColumn<QString>("mensaje");

    // Two simulation blocks around a plain number, so the plans canvas takes 1 and leaves out 2,
    // while the Laboratorio takes all 3.
    const QJsonArray laboratorio{nodo(u"g"_s, u"generadorPiezas"_s), nodo(u"c"_s, u"numero"_s),
                                 nodo(u"h"_s, u"horaTerminaOrden"_s)};
    QTest::addRow("simulación en el lienzo de planes")
        << laboratorio << false << 1 << 2 << u"No se pegaron 2 bloques de simulación"_s;
    QTest::addRow("simulación en el Laboratorio") << laboratorio << true << 3 << 0 << QString();
    QTest::addRow("desconocido") << QJsonArray{nodo(u"a"_s, u"numero"_s), nodo(u"z"_s, u"bloque_del_futuro"_s)} << false
                                 << 1 << 1 << u"No se pegaron 1 bloques que esta versión no conoce"_s;
    // Each reason keeps its own count and the two texts are joined. The unknown block comes first
    // in the array, yet simulation is named first, so the order is fixed by reason. A block with
    // an empty type counts as unknown: 1 and 2 make the 3 left out.
    QTest::addRow("las dos razones, simulación primero")
        << QJsonArray{nodo(u"z"_s, u"bloque_del_futuro"_s), nodo(u"g"_s, u"generadorPiezas"_s),
                      nodo(u"y"_s, QString())}
        << false << 0 << 3
        << u"No se pegaron 1 bloques de simulación · No se pegaron 2 bloques que esta versión no conoce"_s;
}

void PruebaModeloLienzoPortapapeles::omitidos()
{
    QFETCH(QJsonArray, nodos);
    QFETCH(bool, conSimulacion);
    QFETCH(int, pegados);
    QFETCH(int, omitidos);
    QFETCH(QString, mensaje);

    const auto m = lienzo(documento({nodo(u"n1"_s, u"numero"_s)}), conSimulacion);
    // The same two cables go with every row, also with rows that lack the blocks g, c and h. A
    // cable whose end is not there is dropped and never counted in omitidos.
    const QString texto = jsonCompacto(documento(nodos, {cable(u"g"_s, u"piezas"_s, u"h"_s, u"piezas"_s),
                                                         cable(u"c"_s, u"valor"_s, u"h"_s, u"orden"_s)}));
    const QVariantMap r = m->pegar(texto);
    QCOMPARE(r.value(u"pegados"_s).toInt(), pegados);
    QCOMPARE(r.value(u"omitidos"_s).toInt(), omitidos);
    QCOMPARE(r.value(u"mensaje"_s).toString(), mensaje);
    QCOMPARE(r.value(u"ids"_s).toStringList().size(), pegados);
    // The 1 is the block the canvas had before the paste.
    QCOMPARE(m->grafo().value(u"nodos"_s).toArray().size(), 1 + pegados);
    // A paste that leaves every block out is no change: nothing to save and nothing to undo.
    QCOMPARE(m->hayCambios(), pegados > 0);
    QCOMPARE(m->pasosDeshacer(), pegados > 0 ? 1 : 0);
    // The answer's text is the screen's to show, not the model's message.
    QCOMPARE(m->mensaje(), QString());
    // Cables to left-out blocks go with them; in the Laboratorio the pieces
    // reach the statistic and a number does not fit an order input.
    QCOMPARE(cablesDe(*m).size(), conSimulacion ? 1 : 0);
}

// An input takes one cable and the first in the list wins. Input a of the sum is asked for by a
// and then by b, so a keeps it; input b goes to b's real output, and the cable from an output that
// does not exist is dropped.
void PruebaModeloLienzoPortapapeles::unaEntradaUnCable()
{
    const auto m = lienzo(documento({}));
    const QJsonObject pegado = documento({nodo(u"a"_s, u"numero"_s), nodo(u"b"_s, u"numero"_s), nodo(u"s"_s, u"suma"_s)},
                                         {cable(u"a"_s, u"valor"_s, u"s"_s, u"a"_s), cable(u"b"_s, u"valor"_s, u"s"_s, u"a"_s),
                                          cable(u"b"_s, u"valor"_s, u"s"_s, u"b"_s),
                                          cable(u"b"_s, u"no_existe"_s, u"s"_s, u"b"_s)});
    const QVariantMap r = m->pegar(jsonCompacto(pegado));
    // Dropped cables are silent: all three blocks count as pasted and the message stays empty.
    QCOMPARE(r.value(u"pegados"_s).toInt(), 3);
    QCOMPARE(r.value(u"mensaje"_s).toString(), QString());
    QCOMPARE(cablesDe(*m), (QJsonArray{cable(u"n1"_s, u"valor"_s, u"n3"_s, u"a"_s),
                                       cable(u"n2"_s, u"valor"_s, u"n3"_s, u"b"_s)}));
}

void PruebaModeloLienzoPortapapeles::idsRepetidos()
{
    const auto m = lienzo(documento({}));
    // Two blocks called "a": the cable follows the later one. A block without
    // an id takes no cable, even one without ends.
    const QJsonObject pegado =
        documento({nodo(u"a"_s, u"numero"_s), nodo(u"a"_s, u"numero"_s), nodo(u"s"_s, u"suma"_s),
                   QJsonObject{{u"tipo"_s, u"numero"_s}}},
                  {cable(u"a"_s, u"valor"_s, u"s"_s, u"a"_s), QJsonObject{{u"salida"_s, u"valor"_s}, {u"hacia"_s, u"s"_s},
                                                                           {u"entrada"_s, u"b"_s}}});
    const QVariantMap r = m->pegar(jsonCompacto(pegado));
    // Repeated and missing ids still give every block its own new one, in the order of the text.
    QCOMPARE(r.value(u"ids"_s).toStringList(), (QStringList{u"n1"_s, u"n2"_s, u"n3"_s, u"n4"_s}));
    QCOMPARE(cablesDe(*m), QJsonArray{cable(u"n2"_s, u"valor"_s, u"n3"_s, u"a"_s)});
}

// Every row must get the same answer from rechazado. The root has to be an object, formato has to
// be the number 1 and nodos has to be an array.
void PruebaModeloLienzoPortapapeles::rechazado_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addRow("vacío") << QString();
    QTest::addRow("texto de otro programa") << u"Lista de compras: tornillos"_s;
    QTest::addRow("JSON roto") << uR"({"formato":1,"nodos":[)"_s;
    // The object inside would be a valid document; wrapped in an array it is not.
    QTest::addRow("arreglo") << uR"([{"formato":1,"nodos":[]}])"_s;
    QTest::addRow("formato 2") << uR"({"formato":2,"nodos":[{"id":"n1","tipo":"numero"}]})"_s;
    QTest::addRow("sin formato") << uR"({"nodos":[{"id":"n1","tipo":"numero"}]})"_s;
    // Neither the text "1" nor 1.5 passes for the number 1: the value is not converted or rounded
    // down.
    QTest::addRow("formato de texto") << uR"({"formato":"1","nodos":[{"id":"n1","tipo":"numero"}]})"_s;
    QTest::addRow("formato 1.5") << uR"({"formato":1.5,"nodos":[{"id":"n1","tipo":"numero"}]})"_s;
    QTest::addRow("nodos no arreglo") << uR"({"formato":1,"nodos":{"id":"n1","tipo":"numero"}})"_s;
    QTest::addRow("sin nodos") << uR"({"formato":1,"cables":[]})"_s;
}

// A refused text leaves no trace: same graph, no signal, no undo step. Only the message in the
// answer tells it from a paste that had nothing to bring.
void PruebaModeloLienzoPortapapeles::rechazado()
{
    QFETCH(QString, texto);
    const auto m = lienzo(suma());
    const QJsonObject antes = m->grafo();
    QSignalSpy cambios(m.get(), &ModeloLienzo::grafoChanged);
    const QVariantMap r = m->pegar(texto);
    QCOMPARE(r.value(u"pegados"_s).toInt(), 0);
    QCOMPARE(r.value(u"omitidos"_s).toInt(), 0);
    QCOMPARE(r.value(u"mensaje"_s).toString(), kNoHay);
    QCOMPARE(r.value(u"ids"_s).toStringList(), QStringList());
    QCOMPARE(m->grafo(), antes);
    QVERIFY(!m->hayCambios());
    QCOMPARE(m->pasosDeshacer(), 0);
    QCOMPARE(cambios.count(), 0);
}

void PruebaModeloLienzoPortapapeles::nodosVacios()
{
    const auto m = lienzo(suma());
    const QJsonObject antes = m->grafo();
    // The cable names n1 and n3, which exist on this canvas but not among the pasted blocks. Ends
    // are looked up only among what is pasted, so the canvas gets no cable between its own blocks.
    const QVariantMap r = m->pegar(uR"({"formato":1,"nodos":[],"cables":[{"desde":"n1","hacia":"n3"}]})"_s);
    QCOMPARE(r.value(u"pegados"_s).toInt(), 0);
    QCOMPARE(r.value(u"omitidos"_s).toInt(), 0);
    QCOMPARE(r.value(u"mensaje"_s).toString(), QString());
    QCOMPARE(m->grafo(), antes);
    QVERIFY(!m->hayCambios());
    QCOMPARE(m->pasosDeshacer(), 0);
}

void PruebaModeloLienzoPortapapeles::portapapeles()
{
    QClipboard *sistema = QGuiApplication::clipboard();
    QVERIFY(sistema);
    const auto origen = lienzo(suma());
    QVERIFY(origen->copiarAlPortapapeles({u"n1"_s, u"n3"_s}));
    // The data belongs to the clipboard and holds only until its contents change, so it is read
    // here, before anything else is put there.
    const QMimeData *datos = sistema->mimeData(QClipboard::Clipboard);
    QVERIFY(datos);
    const QString esperado = origen->copiar({u"n1"_s, u"n3"_s});
    // The same text lies under the private type and as plain text, so it can also be pasted into a
    // text editor.
    QCOMPARE(QString::fromUtf8(datos->data(kMime)), esperado);
    QCOMPARE(datos->text(), esperado);

    // Between canvases, as from a plan to another one.
    const auto destino = lienzo(documento({nodo(u"n1"_s, u"numero"_s)}));
    const QVariantMap r = destino->pegarDelPortapapeles();
    // The target has its own n1, so the copied n1 must become n2; its x goes from 10 to 50 with
    // the default shift.
    QCOMPARE(r.value(u"ids"_s).toStringList(), (QStringList{u"n2"_s, u"n3"_s}));
    QCOMPARE(nodoDe(*destino, u"n2"_s).value(u"x"_s).toDouble(), 50.0);
    QCOMPARE(cablesDe(*destino), QJsonArray{cable(u"n2"_s, u"valor"_s, u"n3"_s, u"a"_s)});
    // The clipboard still holds the copy after a paste. With the shift (0, 100) the y of n1 goes
    // from 20 to 120, and the new block is n4.
    const QVariantMap otra = destino->pegarDelPortapapeles(0, 100);
    QCOMPARE(nodoDe(*destino, u"n4"_s).value(u"y"_s).toDouble(), 120.0);
    QCOMPARE(otra.value(u"pegados"_s).toInt(), 2);
}

void PruebaModeloLienzoPortapapeles::portapapelesTextoPlano_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("pegados");
    QTest::addColumn<QString>("mensaje");
    QTest::addRow("documento válido") << uR"({"formato":1,"nodos":[{"id":"q","tipo":"numero","x":1,"y":2}]})"_s << 1
                                      << QString();
    QTest::addRow("texto cualquiera") << u"hola"_s << 0 << kNoHay;
}

void PruebaModeloLienzoPortapapeles::portapapelesTextoPlano()
{
    QFETCH(QString, texto);
    QFETCH(int, pegados);
    QFETCH(QString, mensaje);
    // Replaces all the clipboard holds, the private type of an earlier case too, so the paste has
    // only plain text to go by.
    QGuiApplication::clipboard()->setText(texto, QClipboard::Clipboard);
    const auto m = lienzo(documento({}));
    const QVariantMap r = m->pegarDelPortapapeles();
    QCOMPARE(r.value(u"pegados"_s).toInt(), pegados);
    QCOMPARE(r.value(u"mensaje"_s).toString(), mensaje);
}

void PruebaModeloLienzoPortapapeles::copiarNadaNoTocaElPortapapeles()
{
    // A mark to find again: a copy of nothing must not wipe what another program left there.
    QGuiApplication::clipboard()->setText(u"lo de antes"_s, QClipboard::Clipboard);
    const auto m = lienzo(suma());
    QVERIFY(!m->copiarAlPortapapeles({u"n99"_s}));
    QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard), u"lo de antes"_s);
}

// The choices of politica are fixed and come without a base, leaving no message. Those of tabla
// have to be read from the base, so without one the list is empty and the message says why.
void PruebaModeloLienzoPortapapeles::opcionesSinBase()
{
    const auto m = lienzo(documento({nodo(u"n1"_s, u"solicitudes"_s), nodo(u"n2"_s, u"elegir_tabla"_s)}));
    const QVariantList fijas = m->opciones(u"n1"_s, u"politica"_s);
    QCOMPARE(fijas.size(), 2);
    QCOMPARE(fijas.at(0).toMap().value(u"valor"_s).toString(), u"interrumpe"_s);
    QCOMPARE(fijas.at(0).toMap().value(u"texto"_s).toString(), u"La solicitud interrumpe lo programado"_s);
    QCOMPARE(fijas.at(1).toMap().value(u"valor"_s).toString(), u"espera"_s);
    QCOMPARE(m->mensaje(), QString());
    QCOMPARE(m->opciones(u"n2"_s, u"tabla"_s), QVariantList());
    QCOMPARE(m->mensaje(), u"Sin conexión a la base"_s);
    QVERIFY(!m->hayCambios());
}

// Three ways to ask for nothing: the block is missing, its type has no such parameter, or its type
// is unknown.
void PruebaModeloLienzoPortapapeles::opcionesDeNadie_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("param");
    QTest::addRow("bloque que no está") << u"n9"_s << u"politica"_s;
    QTest::addRow("parámetro que el bloque no tiene") << u"n1"_s << u"tabla"_s;
    QTest::addRow("bloque desconocido") << u"n3"_s << u"politica"_s;
}

// Here the list is empty without any message. The tabla row shows that the block's type is looked
// at first: a parameter it lacks never gets as far as complaining about the base.
void PruebaModeloLienzoPortapapeles::opcionesDeNadie()
{
    QFETCH(QString, id);
    QFETCH(QString, param);
    const auto m = lienzo(documento({nodo(u"n1"_s, u"solicitudes"_s), nodo(u"n3"_s, u"bloque_del_futuro"_s)}));
    QCOMPARE(m->opciones(id, param), QVariantList());
    QCOMPARE(m->mensaje(), QString());
}

// The clipboard needs a GUI application object, which this main creates; the one for programs
// without a GUI would not do.
QTEST_MAIN(PruebaModeloLienzoPortapapeles)
#include "PruebaModeloLienzoPortapapeles.moc"
