// The canvas model without a base: the program graph it shows, its editing
// operations with their undo stack, and the automatic arrangement.
#include "LienzoDePrueba.h"

#include "grafoPrograma.h"
#include "laboratorio/ModeloSimulacion.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a block as the document stores it. The params key is written even when a test gives none,
// as an empty object.
QJsonObject nodo(const QString &id, const QString &tipo, double x = 0, double y = 0, const QJsonObject &params = {})
{
    return {{u"id"_s, id}, {u"tipo"_s, tipo}, {u"x"_s, x}, {u"y"_s, y}, {u"params"_s, params}};
}

// A cable goes from the output pin salida of block desde to the input pin entrada of block hacia.
// Nothing here checks that the blocks or pins exist, so a test can load cables the model would
// refuse.
QJsonObject cable(const QString &desde, const QString &salida, const QString &hacia, const QString &entrada)
{
    return {{u"desde"_s, desde}, {u"salida"_s, salida}, {u"hacia"_s, hacia}, {u"entrada"_s, entrada}};
}

// Starts from grafoVacio() so that the other keys, such as formato, are those of an empty
// document, and replaces both lists.
QJsonObject documento(const QJsonArray &nodos, const QJsonArray &cables = {})
{
    QJsonObject g = grafoVacio();
    g.insert(u"nodos"_s, nodos);
    g.insert(u"cables"_s, cables);
    return g;
}

// The ids keep the order of the model's list, so comparing them checks the order as well as which
// blocks remain.
QStringList ids(const ModeloLienzo &m)
{
    QStringList lista;
    for (const QVariant &v : m.nodos())
        lista.append(v.toMap().value(u"id"_s).toString());
    return lista;
}

// The block as the screen gets it from nodos(), with its title, pins and parameters worked out. An
// unknown id gives an empty map, whose values then read as 0 or empty text.
QVariantMap vista(const ModeloLienzo &m, const QString &id)
{
    for (const QVariant &v : m.nodos()) {
        if (v.toMap().value(u"id"_s) == id)
            return v.toMap();
    }
    return {};
}

// The block as the document holds it, taken from grafo() and not from nodos(): the place to look
// for stored params and for keys the model does not know.
QJsonObject nodoDe(const ModeloLienzo &m, const QString &id)
{
    for (const QJsonValue &v : m.grafo().value(u"nodos"_s).toArray()) {
        if (v.toObject().value(u"id"_s).toString() == id)
            return v.toObject();
    }
    return {};
}

// A missing block or coordinate reads as 0, so only a place away from the origin proves that the
// block is there.
QPointF lugar(const ModeloLienzo &m, const QString &id)
{
    const QVariantMap n = vista(m, id);
    return {n.value(u"x"_s).toDouble(), n.value(u"y"_s).toDouble()};
}

} // namespace

// Each test makes its own models, so no graph or undo stack passes from one to the next. A slot
// ending in _data fills the table over which Qt Test runs the slot of the same name, once per row.
class PruebaModeloLienzo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void vacio();
    void contadorDeConexiones();
    void idNuevo_data();
    void idNuevo();
    void bloqueDesconocido();
    void tipoDeRenglon_data();
    void tipoDeRenglon();
    void catalogoSegunModelo();
    void paramsIniciales_data();
    void paramsIniciales();
    void claveExtraSobrevive();
    void topeDeshacer();
    void moverNoSeDeshace();
    void moverAlMismoLugar();
    void mismoValorNoEsPaso();
    void paramNoDeclarado();
    void dependientes_data();
    void dependientes();
    void podarCables_data();
    void podarCables();
    void conectarCirculo();
    void desconectarVarias();
    void borrarVarios_data();
    void borrarVarios();
    void acomodarCadena();
    void acomodarDosAUno();
    void altoDeCaja_data();
    void altoDeCaja();
    void acomodarVacio();
    void acomodarNoSeDeshace_data();
    void acomodarNoSeDeshace();
    void aplicadaEn();
    void soloLectura();
};

void PruebaModeloLienzo::vacio()
{
    LienzoDePrueba m;
    QCOMPARE(m.grafo(), grafoVacio());
    QVERIFY(m.nodos().isEmpty());
    QVERIFY(m.cables().isEmpty());
    // QJsonObject keeps its keys sorted, so the text starts with cables whatever the order of
    // insertion.
    QCOMPARE(jsonCompacto(grafoVacio()), u"{\"cables\":[],\"formato\":1,\"nodos\":[]}"_s);
    QSignalSpy cambios(&m, &ModeloLienzo::grafoChanged);
    QCOMPARE(m.agregarNodo(u"numero"_s, 10, 20), u"n1"_s);
    QCOMPARE(cambios.count(), 1);
    QVERIFY(m.hayCambios());
    QCOMPARE(lugar(m, u"n1"_s), QPointF(10, 20));
}

// One counter for the whole class, the Laboratorio's model included.
void PruebaModeloLienzo::contadorDeConexiones()
{
    LienzoDePrueba primero;
    // Models made by earlier tests have already moved the counter, so the test takes the number it
    // finds and expects the next two. From lienzo_4 it reads 4; text that is no number would read
    // as 0 and fail the check for n >= 1.
    const int n = primero.nombreConexion().mid(u"lienzo_"_s.size()).toInt();
    QVERIFY(primero.nombreConexion().startsWith(u"lienzo_"_s));
    QVERIFY(n >= 1);
    // No other canvas model may be made between these three, or the numbers expected below would
    // shift.
    ModeloSimulacion simulacion{ConexionBd{}, QString()};
    QCOMPARE(simulacion.nombreConexion(), u"lienzo_%1"_s.arg(n + 1));
    LienzoDePrueba tercero;
    QCOMPARE(tercero.nombreConexion(), u"lienzo_%1"_s.arg(n + 2));
}

// A new id is one above the highest number that follows a lowercase n: n7 and n12 give n13. Ids of
// another shape do not count, and with none that counts the first is n1.
void PruebaModeloLienzo::idNuevo_data()
{
    QTest::addColumn<QStringList>("existentes");
    QTest::addColumn<QString>("nuevo");
    QTest::addRow("mezcla") << QStringList{u"n7"_s, u"n12"_s, u"x3"_s, u"nA"_s} << u"n13"_s;
    QTest::addRow("solo otras letras") << QStringList{u"x3"_s} << u"n1"_s;
    // Compared as text, n9 comes after n10 and the next id would be n10, which is taken.
    QTest::addRow("número, no texto") << QStringList{u"n9"_s, u"n10"_s} << u"n11"_s;
    QTest::addRow("mayúscula no cuenta") << QStringList{u"N40"_s, u"n2"_s} << u"n3"_s;
    QTest::addRow("n sola") << QStringList{u"n"_s} << u"n1"_s;
    QTest::addRow("negativo") << QStringList{u"n-4"_s} << u"n1"_s;
    // The number does not fit in 64 bits, so it is passed over and n5 decides.
    QTest::addRow("demasiado grande") << QStringList{u"n99999999999999999999"_s, u"n5"_s} << u"n6"_s;
}

void PruebaModeloLienzo::idNuevo()
{
    QFETCH(QStringList, existentes);
    QFETCH(QString, nuevo);
    QJsonArray nodos;
    for (const QString &id : existentes)
        nodos.append(nodo(id, u"numero"_s));
    LienzoDePrueba m;
    // Loading takes the ids as they are, which lets the rows hold some that agregarNodo() does not
    // make, such as nA.
    m.cargar(documento(nodos));
    QCOMPARE(m.agregarNodo(u"numero"_s, 0, 0), nuevo);
}

void PruebaModeloLienzo::bloqueDesconocido()
{
    // A document may name a kind the catalogue lacks. Its block must still be shown, with a
    // general title, no pins and no declared parameters, while its own params are kept.
    LienzoDePrueba m;
    QJsonObject raro{{u"id"_s, u"n1"_s}, {u"tipo"_s, u"maquina_vieja"_s}, {u"params"_s, QJsonObject{{u"a"_s, 3}}}};
    m.cargar(documento({raro}));
    const QVariantMap n = vista(m, u"n1"_s);
    QCOMPARE(n.value(u"titulo"_s).toString(), u"Bloque desconocido"_s);
    QCOMPARE(n.value(u"esTv"_s), QVariant(false));
    QVERIFY(!n.contains(u"categoria"_s));
    QVERIFY(n.value(u"entradas"_s).toList().isEmpty());
    QVERIFY(n.value(u"salidas"_s).toList().isEmpty());
    QVERIFY(n.value(u"parametros"_s).toList().isEmpty());
    QCOMPARE(n.value(u"params"_s).toMap(), (QVariantMap{{u"a"_s, 3.0}}));
    // Without x and y it stands at 0.
    QCOMPARE(n.value(u"x"_s).toDouble(), 0.0);
    QCOMPARE(n.value(u"y"_s).toDouble(), 0.0);

    // A kind the catalogue lacks is not added, and nothing else moves.
    QSignalSpy cambios(&m, &ModeloLienzo::grafoChanged);
    // The copy shares its data with the model's graph until one of them is written, so it keeps
    // the state from before the call.
    const QJsonObject antes = m.grafo();
    QCOMPARE(m.agregarNodo(u"maquina_vieja"_s, 5, 5), QString());
    QCOMPARE(m.grafo(), antes);
    QCOMPARE(m.pasosDeshacer(), 0);
    QVERIFY(!m.hayCambios());
    QCOMPARE(cambios.count(), 0);
}

// The type of the output carries the chosen table, which is what the cables are checked against:
// scada.orden gives renglon:scada.orden. An empty table and a missing one both give renglon:?
// instead.
void PruebaModeloLienzo::tipoDeRenglon_data()
{
    QTest::addColumn<QJsonObject>("params");
    QTest::addColumn<QString>("tipo");
    QTest::addRow("tabla elegida") << QJsonObject{{u"tabla"_s, u"scada.orden"_s}} << u"renglon:scada.orden"_s;
    QTest::addRow("tabla vacía") << QJsonObject{{u"tabla"_s, u""_s}} << u"renglon:?"_s;
    QTest::addRow("sin tabla") << QJsonObject{} << u"renglon:?"_s;
}

void PruebaModeloLienzo::tipoDeRenglon()
{
    QFETCH(QJsonObject, params);
    QFETCH(QString, tipo);
    LienzoDePrueba m;
    m.cargar(documento({nodo(u"n1"_s, u"elegir_tabla"_s, 0, 0, params)}));
    const QVariantMap n = vista(m, u"n1"_s);
    QCOMPARE(n.value(u"titulo"_s).toString(), u"Elegir de tabla"_s);
    QCOMPARE(n.value(u"categoria"_s).toString(), u"Datos"_s);
    const QVariantMap salida = n.value(u"salidas"_s).toList().constFirst().toMap();
    QCOMPARE(salida.value(u"tipo"_s).toString(), tipo);
    QCOMPARE(salida.value(u"id"_s).toString(), u"valor"_s);
    const QVariantList parametros = n.value(u"parametros"_s).toList();
    QCOMPARE(parametros.size(), 3);
    // A failed QCOMPARE leaves the test, so the size check above keeps this index within the list.
    // The dependency read here is the one that clears a column when its table changes.
    QCOMPARE(parametros.at(1).toMap().value(u"dependeDe"_s).toString(), u"tabla"_s);
}

// The catalogue follows permiteSimulacion(), which LienzoDePrueba answers from its fourth
// argument. With true the simulation blocks join the common ones; the TV block is in both
// catalogues.
void PruebaModeloLienzo::catalogoSegunModelo()
{
    const auto tipos = [](const ModeloLienzo &m) {
        QStringList lista;
        for (const QVariant &v : m.catalogo())
            lista.append(v.toMap().value(u"id"_s).toString());
        return lista;
    };
    LienzoDePrueba planeacion;
    LienzoDePrueba laboratorio({}, {}, false, true);
    QVERIFY(tipos(planeacion).contains(u"tv_shop_floor"_s));
    QVERIFY(!tipos(planeacion).contains(u"generadorPiezas"_s));
    QVERIFY(!tipos(planeacion).contains(u"piezasBuenas"_s));
    QVERIFY(tipos(laboratorio).contains(u"generadorPiezas"_s));
    QVERIFY(tipos(laboratorio).contains(u"tv_shop_floor"_s));
    // A category added to the catalogue changes this count; the two checks after it hold the ends
    // of the order.
    QCOMPARE(planeacion.categorias().size(), 9);
    QCOMPARE(planeacion.categorias().constFirst(), u"Datos"_s);
    QCOMPARE(planeacion.categorias().constLast(), u"Mostrar"_s);
}

// A new block stores only the parameters that have a default value. That is why elegir_tabla,
// which declares three, starts with an empty object just as suma does.
void PruebaModeloLienzo::paramsIniciales_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QJsonObject>("params");
    QTest::addRow("opción: la primera") << u"solicitudes"_s << QJsonObject{{u"politica"_s, u"interrumpe"_s}};
    QTest::addRow("número") << u"numero"_s << QJsonObject{{u"valor"_s, 0}};
    QTest::addRow("texto") << u"mostrar_en_tablero"_s << QJsonObject{{u"titulo"_s, u"Valor"_s}};
    QTest::addRow("sin valores por defecto") << u"elegir_tabla"_s << QJsonObject{};
    QTest::addRow("sin parámetros") << u"suma"_s << QJsonObject{};
}

void PruebaModeloLienzo::paramsIniciales()
{
    QFETCH(QString, tipo);
    QFETCH(QJsonObject, params);
    LienzoDePrueba m;
    const QString id = m.agregarNodo(tipo, 1, 2);
    QCOMPARE(nodoDe(m, id).value(u"params"_s).toObject(), params);
}

// A key the model does not know rides along through every operation.
void PruebaModeloLienzo::claveExtraSobrevive()
{
    LienzoDePrueba m;
    QJsonObject n = nodo(u"n1"_s, u"numero"_s, 0, 0, {{u"valor"_s, 1}});
    n.insert(u"nota"_s, u"de Ana"_s);
    m.cargar(documento({n}));
    m.moverNodo(u"n1"_s, 50, 60);
    QCOMPARE(nodoDe(m, u"n1"_s).value(u"nota"_s).toString(), u"de Ana"_s);
    m.fijarParam(u"n1"_s, u"valor"_s, 2);
    QCOMPARE(nodoDe(m, u"n1"_s).value(u"nota"_s).toString(), u"de Ana"_s);
    // The move left no step, so this undoes fijarParam() alone: valor goes from 2 back to 1, and
    // the extra key has to be in the restored block too.
    m.deshacer();
    QCOMPARE(nodoDe(m, u"n1"_s).value(u"nota"_s).toString(), u"de Ana"_s);
    QCOMPARE(nodoDe(m, u"n1"_s).value(u"params"_s).toObject().value(u"valor"_s).toInt(), 1);
}

// A full stack drops its oldest step. After 51 additions the step back to the empty graph is gone,
// so 50 undos end at n1 and one more finds nothing, changes nothing and gives no signal.
void PruebaModeloLienzo::topeDeshacer()
{
    LienzoDePrueba m;
    for (int i = 0; i < 51; ++i)
        QVERIFY(!m.agregarNodo(u"numero"_s, i, 0).isEmpty());
    QCOMPARE(m.pasosDeshacer(), ModeloLienzo::maximoDeshacer);
    for (int i = 0; i < 50; ++i)
        m.deshacer();
    QCOMPARE(ids(m), QStringList{u"n1"_s});
    QSignalSpy cambios(&m, &ModeloLienzo::grafoChanged);
    m.deshacer();
    QCOMPARE(ids(m), QStringList{u"n1"_s});
    QCOMPARE(cambios.count(), 0);
}

void PruebaModeloLienzo::moverNoSeDeshace()
{
    LienzoDePrueba m;
    m.cargar(documento({nodo(u"n1"_s, u"numero"_s, 0, 0), nodo(u"n2"_s, u"numero"_s, 300, 0)}));
    // The deletion leaves one step on the stack, so the move after it can be seen to add none.
    m.borrarNodo(u"n1"_s);
    QCOMPARE(m.pasosDeshacer(), 1);
    QSignalSpy cambios(&m, &ModeloLienzo::grafoChanged);
    m.moverNodo(u"n2"_s, 400, 90);
    QCOMPARE(cambios.count(), 1);
    QCOMPARE(m.pasosDeshacer(), 1);
    m.deshacer();
    QCOMPARE(ids(m), (QStringList{u"n1"_s, u"n2"_s}));
    // The step was stored while n2 stood at (300, 0). Undoing brings n1 back but keeps the places
    // blocks have now; restoring the stored graph whole would lose the move.
    QCOMPARE(lugar(m, u"n2"_s), QPointF(400, 90));

    // A move alone marks nothing as changed.
    LienzoDePrueba limpio;
    limpio.cargar(documento({nodo(u"n1"_s, u"numero"_s, 0, 0)}));
    limpio.moverNodo(u"n1"_s, 1, 1);
    QVERIFY(!limpio.hayCambios());
    QCOMPARE(limpio.pasosDeshacer(), 0);
}

// Three moves that change nothing: n1 to its own place, n2 to (7, 0), where its missing y already
// counts as 0, and n9, which is not in the graph.
void PruebaModeloLienzo::moverAlMismoLugar()
{
    LienzoDePrueba m;
    QJsonObject sinY{{u"id"_s, u"n2"_s}, {u"tipo"_s, u"numero"_s}, {u"x"_s, 7}};
    m.cargar(documento({nodo(u"n1"_s, u"numero"_s, 10, 20), sinY}));
    QSignalSpy cambios(&m, &ModeloLienzo::grafoChanged);
    m.moverNodo(u"n1"_s, 10, 20);
    m.moverNodo(u"n2"_s, 7, 0);
    m.moverNodo(u"n9"_s, 1, 1);
    QCOMPARE(cambios.count(), 0);
}

void PruebaModeloLienzo::mismoValorNoEsPaso()
{
    LienzoDePrueba m;
    m.cargar(documento({nodo(u"n1"_s, u"numero"_s, 0, 0, {{u"valor"_s, 5}})}));
    QSignalSpy cambios(&m, &ModeloLienzo::grafoChanged);
    m.fijarParam(u"n1"_s, u"valor"_s, 5);
    // An invalid QVariant for a key that is not there counts as the same value, so it makes no
    // step.
    m.fijarParam(u"n1"_s, u"ausente"_s, QVariant());
    m.fijarParam(u"n9"_s, u"valor"_s, 1);
    QCOMPARE(cambios.count(), 0);
    QCOMPARE(m.pasosDeshacer(), 0);
    QVERIFY(!m.hayCambios());
}

// A parameter the catalogue does not declare is stored like any other and makes an undo step.
// Nothing depends on it, so tabla and columna stay.
void PruebaModeloLienzo::paramNoDeclarado()
{
    LienzoDePrueba m;
    const QJsonObject params{{u"tabla"_s, u"scada.estacion"_s}, {u"columna"_s, u"nombre"_s}};
    m.cargar(documento({nodo(u"n1"_s, u"elegir_tabla"_s, 0, 0, params)}));
    m.fijarParam(u"n1"_s, u"color"_s, u"rojo"_s);
    QJsonObject esperado = params;
    esperado.insert(u"color"_s, u"rojo"_s);
    QCOMPARE(nodoDe(m, u"n1"_s).value(u"params"_s).toObject(), esperado);
    QVERIFY(m.hayCambios());
    QCOMPARE(m.pasosDeshacer(), 1);
}

// Changing a parameter removes those that depend on it and then those that depend on them: tabla
// clears columna, and columna clears llave. Each row writes scada.orden into param and gives the
// params expected afterwards.
void PruebaModeloLienzo::dependientes_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QJsonObject>("antes");
    QTest::addColumn<QString>("param");
    QTest::addColumn<QJsonObject>("despues");
    const QJsonObject completo{
        {u"tabla"_s, u"scada.estacion"_s}, {u"columna"_s, u"nombre"_s}, {u"llave"_s, u"E1"_s}};
    QTest::addRow("en cadena") << u"elegir_tabla"_s << completo << u"tabla"_s
                               << QJsonObject{{u"tabla"_s, u"scada.orden"_s}};
    // The new value is the same text in every row, so here it lands in columna; it is stored
    // without being checked as a column name.
    QTest::addRow("solo lo de abajo") << u"elegir_tabla"_s << completo << u"columna"_s
                                      << QJsonObject{{u"tabla"_s, u"scada.estacion"_s}, {u"columna"_s, u"scada.orden"_s}};
    // An unset dependent stops its branch: what hangs from it stays.
    QTest::addRow("hueco en la cadena")
        << u"elegir_tabla"_s << QJsonObject{{u"tabla"_s, u"scada.estacion"_s}, {u"llave"_s, u"E1"_s}} << u"tabla"_s
        << QJsonObject{{u"tabla"_s, u"scada.orden"_s}, {u"llave"_s, u"E1"_s}};
    // Both columna and filtroTurno hang straight from tabla, so one change clears the two
    // branches.
    QTest::addRow("dos hermanos")
        << u"aleatorio_columna"_s
        << QJsonObject{{u"tabla"_s, u"scada.trabajador"_s}, {u"columna"_s, u"nombre"_s}, {u"filtroTurno"_s, u"turno"_s}}
        << u"tabla"_s << QJsonObject{{u"tabla"_s, u"scada.orden"_s}};
    // The number block takes the text as its valor, and otro stays because it does not depend on
    // valor.
    QTest::addRow("sin dependientes") << u"numero"_s << QJsonObject{{u"valor"_s, 1}, {u"otro"_s, u"x"_s}} << u"valor"_s
                                      << QJsonObject{{u"valor"_s, u"scada.orden"_s}, {u"otro"_s, u"x"_s}};
}

void PruebaModeloLienzo::dependientes()
{
    QFETCH(QString, tipo);
    QFETCH(QJsonObject, antes);
    QFETCH(QString, param);
    QFETCH(QJsonObject, despues);
    LienzoDePrueba m;
    m.cargar(documento({nodo(u"n1"_s, tipo, 0, 0, antes)}));
    m.fijarParam(u"n1"_s, param, u"scada.orden"_s);
    QCOMPARE(nodoDe(m, u"n1"_s).value(u"params"_s).toObject(), despues);
    // The change and everything it cleared are one step, so a single undo gives back the whole
    // set.
    m.deshacer();
    QCOMPARE(nodoDe(m, u"n1"_s).value(u"params"_s).toObject(), antes);
}

// Here asignaciones is how many cables will stop fitting, and conMostrar adds one that still fits.
// The message counts only the cables removed, has its own wording for one, and is empty for none.
void PruebaModeloLienzo::podarCables_data()
{
    QTest::addColumn<int>("asignaciones");
    QTest::addColumn<bool>("conMostrar");
    QTest::addColumn<QString>("mensaje");
    QTest::addRow("uno") << 1 << false << u"Se quitó un cable que ya no cuadra"_s;
    QTest::addRow("dos") << 2 << false << u"Se quitaron 2 cables que ya no cuadran"_s;
    // An input of type "valor" takes any row: that cable stays.
    QTest::addRow("uno y uno que cuadra") << 1 << true << u"Se quitó un cable que ya no cuadra"_s;
    QTest::addRow("ninguno") << 0 << true << QString();
}

void PruebaModeloLienzo::podarCables()
{
    QFETCH(int, asignaciones);
    QFETCH(bool, conMostrar);
    QFETCH(QString, mensaje);
    LienzoDePrueba m;
    // This has to come before the first edit: a message about the missing connection would take
    // the place of the ones compared below.
    m.evaluar = false;
    const QString elegir = m.agregarNodo(u"elegir_tabla"_s, 0, 0);
    // The table is chosen before any cable is made, since it gives the output the type that the
    // estacion input accepts.
    m.fijarParam(elegir, u"tabla"_s, u"scada.estacion"_s);
    for (int i = 0; i < asignaciones; ++i) {
        const QString destino = m.agregarNodo(u"asignacion"_s, 300, 100.0 * i);
        QCOMPARE(m.conectar(elegir, u"valor"_s, destino, u"estacion"_s), QString());
    }
    QString mostrar;
    if (conMostrar) {
        mostrar = m.agregarNodo(u"mostrar_en_tablero"_s, 300, 500);
        QCOMPARE(m.conectar(elegir, u"valor"_s, mostrar, u"valor"_s), QString());
    }
    QCOMPARE(m.mensaje(), QString());
    // The setup leaves a different number of steps in each row, so the test compares with this
    // count. Two assignments leave 6: the picker, its table, two blocks and two cables; the change
    // of table makes 7.
    const qsizetype pasos = m.pasosDeshacer();
    // The output becomes renglon:scada.orden, which the estacion inputs do not take, so the model
    // removes those cables by itself.
    m.fijarParam(elegir, u"tabla"_s, u"scada.orden"_s);
    QCOMPARE(m.mensaje(), mensaje);
    QCOMPARE(m.pasosDeshacer(), pasos + 1);
    const QVariantList quedan = m.cables();
    QCOMPARE(quedan.size(), conMostrar ? 1 : 0);
    if (conMostrar)
        QCOMPARE(quedan.constFirst().toMap().value(u"hacia"_s).toString(), mostrar);
    // The change and the pruning are one step.
    m.deshacer();
    QCOMPARE(m.cables().size(), asignaciones + (conMostrar ? 1 : 0));
}

void PruebaModeloLienzo::conectarCirculo()
{
    LienzoDePrueba m;
    m.cargar(documento({nodo(u"n1"_s, u"suma"_s), nodo(u"n2"_s, u"suma"_s)},
                       {cable(u"n1"_s, u"valor"_s, u"n2"_s, u"a"_s)}));
    // Asking with puedeConectar() leaves no message, while conectar() both returns the reason for
    // a refusal and sets it as the message.
    QVERIFY(!m.puedeConectar(u"n2"_s, u"valor"_s, u"n1"_s, u"a"_s));
    QCOMPARE(m.mensaje(), QString());
    QSignalSpy cambios(&m, &ModeloLienzo::grafoChanged);
    // Since n1 already feeds n2, a cable from n2 back to n1 would close a circle. The refusal
    // leaves the cables, the undo stack and the signal count as they were.
    QCOMPARE(m.conectar(u"n2"_s, u"valor"_s, u"n1"_s, u"a"_s), u"Ese cable haría un círculo"_s);
    QCOMPARE(m.mensaje(), u"Ese cable haría un círculo"_s);
    QCOMPARE(m.cables().size(), 1);
    QCOMPARE(m.pasosDeshacer(), 0);
    QCOMPARE(cambios.count(), 0);

    // An input takes one cable, and even the same cable again is refused. An output has no such
    // limit: below, n1 feeds the free input b of the same block as well.
    QCOMPARE(m.conectar(u"n1"_s, u"valor"_s, u"n2"_s, u"a"_s), u"Esa entrada ya tiene un cable"_s);
    QCOMPARE(m.conectar(u"n1"_s, u"valor"_s, u"n7"_s, u"a"_s), u"Ese bloque ya no existe"_s);
    QVERIFY(m.puedeConectar(u"n1"_s, u"valor"_s, u"n2"_s, u"b"_s));
    QCOMPARE(m.conectar(u"n1"_s, u"valor"_s, u"n2"_s, u"b"_s), QString());
    QCOMPARE(m.cables().size(), 2);
    // The three refusals left no step, so only the cable to b counts.
    QCOMPARE(m.pasosDeshacer(), 1);
    QVERIFY(m.hayCambios());
}

void PruebaModeloLienzo::desconectarVarias()
{
    LienzoDePrueba m;
    // Loading lets in two cables on one input, which conectar() would refuse. It shows that
    // desconectar() removes every cable of the input, not just the first.
    m.cargar(documento({nodo(u"n1"_s, u"numero"_s), nodo(u"n2"_s, u"numero"_s), nodo(u"n3"_s, u"mostrar_en_tablero"_s)},
                       {cable(u"n1"_s, u"valor"_s, u"n3"_s, u"valor"_s), cable(u"n2"_s, u"valor"_s, u"n3"_s, u"valor"_s)}));
    QSignalSpy cambios(&m, &ModeloLienzo::grafoChanged);
    // No cable reaches this pin, so there is nothing to remove and no signal.
    m.desconectar(u"n3"_s, u"otra"_s);
    QCOMPARE(cambios.count(), 0);
    m.desconectar(u"n3"_s, u"valor"_s);
    QVERIFY(m.cables().isEmpty());
    // Both cables went in one step, so one undo brings back the two.
    QCOMPARE(m.pasosDeshacer(), 1);
    m.deshacer();
    QCOMPARE(m.cables().size(), 2);
}

// The chain is n1 to n2 to n3, so deleting n2 alone takes both cables, and so does deleting the
// two ends. Unknown ids are passed over, even beside a known one.
void PruebaModeloLienzo::borrarVarios_data()
{
    QTest::addColumn<QStringList>("borrar");
    QTest::addColumn<QStringList>("quedan");
    QTest::addColumn<int>("cables");
    QTest::addRow("lista vacía") << QStringList{} << QStringList{u"n1"_s, u"n2"_s, u"n3"_s} << 2;
    QTest::addRow("todos desconocidos") << QStringList{u"n8"_s, u"x"_s} << QStringList{u"n1"_s, u"n2"_s, u"n3"_s} << 2;
    QTest::addRow("uno conocido") << QStringList{u"n2"_s, u"n8"_s} << QStringList{u"n1"_s, u"n3"_s} << 0;
    QTest::addRow("dos") << QStringList{u"n1"_s, u"n3"_s} << QStringList{u"n2"_s} << 0;
}

void PruebaModeloLienzo::borrarVarios()
{
    QFETCH(QStringList, borrar);
    QFETCH(QStringList, quedan);
    QFETCH(int, cables);
    LienzoDePrueba m;
    m.cargar(documento({nodo(u"n1"_s, u"numero"_s), nodo(u"n2"_s, u"suma"_s), nodo(u"n3"_s, u"mostrar_en_tablero"_s)},
                       {cable(u"n1"_s, u"valor"_s, u"n2"_s, u"a"_s), cable(u"n2"_s, u"valor"_s, u"n3"_s, u"valor"_s)}));
    m.borrarVarios(borrar);
    QCOMPARE(ids(m), quedan);
    QCOMPARE(m.cables().size(), cables);
    // Three blocks are loaded, so fewer means something was deleted. Several blocks deleted
    // together make one step; a list without any known id makes none and leaves the document
    // unchanged.
    const bool cambio = quedan.size() != 3;
    QCOMPARE(m.pasosDeshacer(), cambio ? 1 : 0);
    QCOMPARE(m.hayCambios(), cambio);
}

// The column comes from the cables and not from the order of the list, which is why n3 is loaded
// first. Each block stands one column after the block that feeds it, and columns are 310 apart
// from 40 on: 40, 350 and 660.
void PruebaModeloLienzo::acomodarCadena()
{
    LienzoDePrueba m;
    m.cargar(documento({nodo(u"n3"_s, u"mostrar_en_tablero"_s), nodo(u"n1"_s, u"numero"_s), nodo(u"n2"_s, u"suma"_s)},
                       {cable(u"n1"_s, u"valor"_s, u"n2"_s, u"a"_s), cable(u"n2"_s, u"valor"_s, u"n3"_s, u"valor"_s)}));
    m.acomodar();
    QCOMPARE(lugar(m, u"n1"_s), QPointF(40, 40));
    QCOMPARE(lugar(m, u"n2"_s), QPointF(350, 40));
    QCOMPARE(lugar(m, u"n3"_s), QPointF(660, 40));
}

void PruebaModeloLienzo::acomodarDosAUno()
{
    LienzoDePrueba m;
    m.cargar(documento({nodo(u"n1"_s, u"numero"_s), nodo(u"n2"_s, u"numero"_s), nodo(u"n3"_s, u"suma"_s)},
                       {cable(u"n1"_s, u"valor"_s, u"n3"_s, u"a"_s), cable(u"n2"_s, u"valor"_s, u"n3"_s, u"b"_s)}));
    m.acomodar();
    // A number block is 48 + 24 + 34 = 106 high.
    QCOMPARE(lugar(m, u"n1"_s), QPointF(40, 40));
    // Blocks of one column are stacked with 30 between the boxes, so n2 stands at 176.
    QCOMPARE(lugar(m, u"n2"_s), QPointF(40, 40 + 106 + 30));
    // Each column starts again at the top: n3 is not centred between the two blocks that feed it.
    QCOMPARE(lugar(m, u"n3"_s), QPointF(350, 40));
}

// A box is 48 high, plus 24 for each row of pins and 34 for each parameter. Inputs and outputs
// share the rows, so the longer side counts: asignacion, with three inputs and one output, takes
// 48 + 72 = 120.
void PruebaModeloLienzo::altoDeCaja_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<double>("alto");
    QTest::addRow("dos entradas, sin parámetros") << u"suma"_s << 48.0 + 24 * 2;
    QTest::addRow("una salida, tres parámetros") << u"elegir_tabla"_s << 48.0 + 24 + 34 * 3;
    QTest::addRow("tres entradas, una salida") << u"asignacion"_s << 48.0 + 24 * 3;
    // Without pins there is no row of 24 to add, which leaves 82.
    QTest::addRow("sin pines, un parámetro") << u"solicitudes"_s << 48.0 + 34;
    // A kind missing from the catalogue has no pins or parameters to count and gets 72, not the
    // bare 48.
    QTest::addRow("desconocido") << u"maquina_vieja"_s << 72.0;
}

// Two blocks without cables share the first column: the second stands 30
// below the bottom of the first one's box.
void PruebaModeloLienzo::altoDeCaja()
{
    QFETCH(QString, tipo);
    QFETCH(double, alto);
    LienzoDePrueba m;
    // The second block serves as a gauge, since its y gives away the height of the first. Under
    // elegir_tabla, 174 high, it lands at 40 + 174 + 30 = 244.
    m.cargar(documento({nodo(u"n1"_s, tipo), nodo(u"n2"_s, u"numero"_s)}));
    m.acomodar();
    QCOMPARE(lugar(m, u"n1"_s), QPointF(40, 40));
    QCOMPARE(lugar(m, u"n2"_s), QPointF(40, 40 + alto + 30));
}

// Arranging gives its signal even when there is no block to place, unlike a move to the same
// place.
void PruebaModeloLienzo::acomodarVacio()
{
    LienzoDePrueba m;
    QSignalSpy cambios(&m, &ModeloLienzo::grafoChanged);
    m.acomodar();
    QCOMPARE(cambios.count(), 1);
    QCOMPARE(m.grafo(), grafoVacio());
}

void PruebaModeloLienzo::acomodarNoSeDeshace_data()
{
    QTest::addColumn<bool>("conCambios");
    QTest::addRow("con cambios") << true;
    QTest::addRow("sin cambios") << false;
}

void PruebaModeloLienzo::acomodarNoSeDeshace()
{
    QFETCH(bool, conCambios);
    LienzoDePrueba m;
    m.cargar(documento({nodo(u"n1"_s, u"numero"_s, 500, 500), nodo(u"n2"_s, u"numero"_s, 900, 900)}));
    if (conCambios)
        m.fijarParam(u"n1"_s, u"valor"_s, 3);
    QSignalSpy cambios(&m, &ModeloLienzo::grafoChanged);
    m.acomodar();
    QCOMPARE(cambios.count(), 1);
    // Arranging neither marks the document as changed nor clears a mark it already had.
    QCOMPARE(m.hayCambios(), conCambios);
    // With changes, fijarParam() had left a step here. Arranging empties the stack, so edits made
    // before it can no longer be undone.
    QCOMPARE(m.pasosDeshacer(), 0);
    const QJsonObject acomodado = m.grafo();
    m.deshacer();
    QCOMPARE(m.grafo(), acomodado);
    QCOMPARE(cambios.count(), 1);
}

// An invalid time means no text, and the signal comes only when the value changes: the first call
// and the repeated hour are silent, while setting the hour and clearing it give one each.
void PruebaModeloLienzo::aplicadaEn()
{
    LienzoDePrueba m;
    QSignalSpy cambios(&m, &ModeloLienzo::aplicadaEnChanged);
    m.fijarAplicadaEn(QDateTime());
    QCOMPARE(m.aplicadaEn(), QString());
    QCOMPARE(cambios.count(), 0);
    // The time is given in UTC but shown in local time, so one hour ahead of UTC it reads 15:05.
    // Working out the expected text with toLocalTime() lets the test pass in any time zone.
    const QDateTime hora(QDate(2024, 3, 7), QTime(14, 5), Qt::UTC);
    m.fijarAplicadaEn(hora);
    m.fijarAplicadaEn(hora);
    QCOMPARE(cambios.count(), 1);
    QCOMPARE(m.aplicadaEn(), u"Aplicada a las %1"_s.arg(hora.toLocalTime().toString(u"HH:mm"_s)));
    m.fijarAplicadaEn(QDateTime());
    QCOMPARE(m.aplicadaEn(), QString());
    QCOMPARE(cambios.count(), 2);
}

// The refusal comes before any connection attempt: this model has no base.
void PruebaModeloLienzo::soloLectura()
{
    LienzoDePrueba m;
    // With no reason set the answer is false and no message appears, so writing may go on.
    QVERIFY(!m.avisarSoloLectura());
    QCOMPARE(m.mensaje(), QString());
    // Setting this text is enough to have writes refused, and the same text becomes the message.
    m.motivoSoloLectura = u"Esta Suite es más vieja que la base; actualiza la Suite"_s;
    QSignalSpy mensajes(&m, &ModeloLienzo::mensajeChanged);
    // A refused record gives 0 in place of an id.
    QCOMPARE(m.crearRegistro(u"Nueva"_s, u"turno"_s, QString(), 0), 0);
    QCOMPARE(m.mensaje(), m.motivoSoloLectura);
    QCOMPARE(m.crearRegistro(u"Otra"_s, u"otra"_s, QString(), 0), 0);
    // The second refusal sets the message that is already there, so no second signal follows.
    QCOMPARE(mensajes.count(), 1);
    // No database is registered under the model's connection name, which shows that the refusals
    // came first.
    QVERIFY(!QSqlDatabase::contains(m.nombreConexion()));
    // Editing the open document is still allowed; only writes are refused.
    QCOMPARE(m.agregarNodo(u"numero"_s, 0, 0), u"n1"_s);
}

// The class with Q_OBJECT is declared in this source, so the code moc generates for it has to be
// included after it.
QTEST_MAIN(PruebaModeloLienzo)
#include "PruebaModeloLienzo.moc"
