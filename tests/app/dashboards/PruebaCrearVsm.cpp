/*
 * Follows the wizard's choices from the option map to an opened VSM map, at two levels. The first
 * tests call opcionesAsistenteVsm directly with a table list, catalogue names and a template, and
 * inspect the record it returns. The others drive ModeloTablero through ModeloVsm, which records
 * the requests, while the test plays the worker by calling alTablas, alEstado, alCrear, alAbrir or
 * alFallo. Tables and an "ok" state must be given before crearVsm can succeed. A creation then
 * goes through "crear", alCrear, "abrir" and alAbrir, and the model must be free again at the end
 * or after a failure.
 */
#include "dashboards/ModeloTablero.h"
#include "dashboards/asistenteVsm.h"
#include "dashboards/catalogosPractica.h"
#include "dashboards/documentoJson.h"
#include "dashboards/opcionesAsistenteVsm.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Nothing listens there; the requests never reach a worker anyway.
ConexionBd conexionVsmSinServidor()
{
    ConexionBd c;
    c.host = u"127.0.0.1"_s;
    c.puerto = 1;
    c.esperaS = 1;
    return c;
}

// A model whose requests are written down instead of reaching its worker.
struct ModeloVsm
{
    std::unique_ptr<ModeloTablero> m;
    // The two lists grow together: entry i of "metodos" and entry i of "argumentos" describe the
    // same request.
    QStringList metodos;
    QList<QVariantList> argumentos;

    // The defaults give a started model that can create. sinTrabajador changes "vista" or
    // "iniciar" to get a model that cannot post.
    explicit ModeloVsm(bool vista = false, bool iniciar = true)
        : m(std::make_unique<ModeloTablero>(conexionVsmSinServidor(), QString(), false, vista,
                                            u"Producción · servidor"_s))
    {
        // The recorder is installed before iniciar(), so requests made while starting are caught
        // as well. It returns true to tell the model that the request was accepted. It also
        // captures this, so a ModeloVsm must stay where it was built and not be moved.
        m->fijarCartero([this](const QString &metodo, const QVariantList &a) {
            metodos.append(metodo);
            argumentos.append(a);
            return true;
        });
        if (iniciar)
            m->iniciar();
        // Whatever was asked for while starting is dropped, so each test counts its own requests
        // from zero.
        metodos.clear();
        argumentos.clear();
    }
};

QVariantMap columnaVsm(const QString &nombre, const QString &tipo)
{
    return {{u"nombre"_s, nombre}, {u"tipo"_s, tipo}};
}

// An empty "estacion" is how the two catalogue tables below differ from the machine tables.
QVariantMap tablaVsm(const QString &nombre, bool practica, const QString &estacion, const QVariantList &columnas)
{
    return {{u"nombre"_s, nombre}, {u"columnas"_s, columnas}, {u"practica"_s, practica}, {u"estacion"_s, estacion}};
}

// Has every column a station can use, with the time and station columns written exactly as the
// defaults propose them.
const QVariantMap kCortadora = tablaVsm(u"practica.cortadora"_s, true, u"cortadora"_s,
                                        {columnaVsm(u"id"_s, u"numero"_s), columnaVsm(u"estacion_id"_s, u"texto"_s),
                                         columnaVsm(u"ts"_s, u"fecha"_s), columnaVsm(u"piezas_buenas"_s, u"numero"_s),
                                         columnaVsm(u"piezas_malas"_s, u"numero"_s),
                                         columnaVsm(u"estado_plc"_s, u"numero"_s)});
// A second practice station without columns for station, bad pieces or state.
const QVariantMap kDobladora = tablaVsm(u"practica.dobladora"_s, true, u"dobladora"_s,
                                        {columnaVsm(u"ts"_s, u"fecha"_s), columnaVsm(u"piezas_buenas"_s, u"numero"_s)});
// No practice table; its time column is written in capitals.
const QVariantMap kPrensa = tablaVsm(u"pi.prensa"_s, false, u"prensa"_s,
                                     {columnaVsm(u"TS"_s, u"fecha"_s), columnaVsm(u"buenas"_s, u"numero"_s),
                                      columnaVsm(u"Malas"_s, u"numero"_s), columnaVsm(u"Estacion_ID"_s, u"texto"_s)});
const QVariantMap kEstado = tablaVsm(u"practica.estado"_s, true, QString(),
                                     {columnaVsm(u"codigo"_s, u"numero"_s), columnaVsm(u"nombre"_s, u"texto"_s),
                                      columnaVsm(u"clase"_s, u"texto"_s)});
// Its inventory column differs from the "ini" of plantillaVsm, but that does not matter here: the
// catalogue names reach the function ready-made and are not worked out from the columns.
const QVariantMap kMaquina = tablaVsm(u"practica.maquina"_s, true, QString(),
                                      {columnaVsm(u"estacion_id"_s, u"texto"_s),
                                       columnaVsm(u"inventario_inicial"_s, u"numero"_s)});

// One station as chosen in the wizard. The good pieces column is required; the bad pieces and
// state columns may stay empty.
QVariantMap estacionVsm(const QString &tabla, const QString &titulo, const QString &buenas,
                        const QString &malas = {}, const QString &estado = {})
{
    return {{u"tabla"_s, tabla},
            {u"titulo"_s, titulo},
            {u"colBuenas"_s, buenas},
            {u"colMalas"_s, malas},
            {u"colEstado"_s, estado}};
}

// Leaves out "catalogos" and "clasico", so a test that does not insert them exercises the defaults
// for a missing option.
QVariantMap opcionesVsm(const QString &nombre, const QVariantList &estaciones)
{
    return {{u"nombre"_s, nombre}, {u"estaciones"_s, estaciones}};
}

// The smallest valid choice: an existing table and an existing good pieces column, with nothing
// optional.
const QVariantMap kBuenaCortadora = estacionVsm(u"practica.cortadora"_s, u"Corte"_s, u"piezas_buenas"_s);

QVariantMap catalogosVsm(const QString &estados, const QString &maquinas, const QString &demanda)
{
    return {{u"estados"_s, estados}, {u"maquinas"_s, maquinas}, {u"demanda"_s, demanda}};
}

// None of these short column names exists in the tables above, so finding "dem" or "ini" in a
// record proves that it came from the template.
PlantillaLinea plantillaVsm()
{
    PlantillaLinea p;
    p.titulo = u"Línea"_s;
    p.colDemanda = u"dem"_s;
    p.colReposicion = u"rep"_s;
    p.colMargen = u"mar"_s;
    p.colContenedor = u"con"_s;
    p.colInicial = u"ini"_s;
    return p;
}

}  // namespace

// The "Nuevo VSM" wizard's request: the record its choices make for the
// document builder, the refusals in the order they are checked, and the
// creation through the worker up to the notice of the opened map.
class PruebaCrearVsm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void estacionesDelRegistro();
    void columnasPropuestas_data();
    void columnasPropuestas();
    void catalogos_data();
    void catalogos();
    void clasico_data();
    void clasico();
    void mensajes_data();
    void mensajes();
    void sinTrabajador_data();
    void sinTrabajador();
    void creacionYAviso();
    void fallaLaCreacion();
};

// Checks how each choice becomes a station of the record: titles are trimmed, chosen columns are
// copied, and the time and station columns, which the wizard does not send, are filled in from the
// table.
void PruebaCrearVsm::estacionesDelRegistro()
{
    QString error;
    const QVariantList tablas{kCortadora, kPrensa};
    // The same table twice is two stations and one entry of columns.
    const QVariantList elegidas{estacionVsm(u"pi.prensa"_s, u"  "_s, u"buenas"_s, u"Malas"_s),
                                estacionVsm(u"practica.cortadora"_s, u"  Corte "_s, u"piezas_buenas"_s,
                                            u"piezas_malas"_s, u"estado_plc"_s),
                                estacionVsm(u"pi.prensa"_s, u"Prensa 2"_s, u"buenas"_s)};
    // The map's name is an argument of its own besides being in the options, since the model
    // passes it already trimmed.
    const std::optional<tablero::OpcionesVsm> o = opcionesAsistenteVsm(
        u"Mapa"_s, opcionesVsm(u"Mapa"_s, elegidas), tablas, catalogosVsm({}, {}, {}), plantillaVsm(), &error);
    QVERIFY2(o, qPrintable(error));
    QCOMPARE(o->nombre, u"Mapa"_s);
    QCOMPARE(o->estaciones.size(), 3);
    const tablero::EstacionVsm &prensa = o->estaciones.at(0);
    QCOMPARE(prensa.tabla, u"pi.prensa"_s);
    // The chosen title was just blanks, so the table name takes its place.
    QCOMPARE(prensa.titulo, u"pi.prensa"_s);
    QCOMPARE(prensa.colBuenas, u"buenas"_s);
    QCOMPARE(prensa.colMalas, u"Malas"_s);
    // A column that was not chosen stays empty and is no reason to refuse.
    QCOMPARE(prensa.colEstado, QString());
    const tablero::EstacionVsm &corte = o->estaciones.at(1);
    QCOMPARE(corte.titulo, u"Corte"_s);
    QCOMPARE(corte.colMalas, u"piezas_malas"_s);
    QCOMPARE(corte.colEstado, u"estado_plc"_s);
    // Neither this column nor the next was among the choices; both were found in the table's own
    // column list.
    QCOMPARE(corte.colTs, u"ts"_s);
    QCOMPARE(corte.colEstacion, u"estacion_id"_s);
    QCOMPARE(o->estaciones.at(2).titulo, u"Prensa 2"_s);
    // Three stations over two tables give two entries, because the columns are keyed by table
    // name.
    QCOMPARE(o->columnas.size(), 2);
    QCOMPARE(o->columnas.value(u"pi.prensa"_s), columnasDeMapa(kPrensa));
    QCOMPARE(o->columnas.value(u"practica.cortadora"_s), columnasDeMapa(kCortadora));
}

// The time and station columns are proposed by the process block's
// defaults: an exact name first, then one that differs in case.
void PruebaCrearVsm::columnasPropuestas_data()
{
    QTest::addColumn<QVariantMap>("tabla");
    QTest::addColumn<QString>("buenas");
    QTest::addColumn<QString>("ts");
    QTest::addColumn<QString>("estacion");
    QTest::addRow("exactas") << kCortadora << u"piezas_buenas"_s << u"ts"_s << u"estacion_id"_s;
    // With no exact name in the table, the match that ignores case is used, and the record keeps
    // the table's own spelling.
    QTest::addRow("en mayúsculas") << kPrensa << u"buenas"_s << u"TS"_s << u"Estacion_ID"_s;
    // Without a time or station column the record is still made, with both fields empty.
    QTest::addRow("ninguna") << tablaVsm(u"pi.horno"_s, false, u"horno"_s, {columnaVsm(u"buenas"_s, u"numero"_s)})
                             << u"buenas"_s << QString() << QString();
    // "TS" comes first in the list, but the exact "ts" must win; taking the first match that
    // ignores case would fail here.
    QTest::addRow("exacta antes que la otra")
        << tablaVsm(u"pi.horno"_s, false, u"horno"_s,
                    {columnaVsm(u"TS"_s, u"fecha"_s), columnaVsm(u"ts"_s, u"fecha"_s), columnaVsm(u"buenas"_s, u"numero"_s)})
        << u"buenas"_s << u"ts"_s << QString();
}

void PruebaCrearVsm::columnasPropuestas()
{
    QFETCH(QVariantMap, tabla);
    QFETCH(QString, buenas);
    QFETCH(QString, ts);
    QFETCH(QString, estacion);
    const QString nombre = tabla.value(u"nombre"_s).toString();
    QString error;
    // The table under test is the whole table list, so the proposals can come from nowhere else.
    const auto o = opcionesAsistenteVsm(u"M"_s, opcionesVsm(u"M"_s, {estacionVsm(nombre, {}, buenas)}), {tabla},
                                        catalogosVsm({}, {}, {}), plantillaVsm(), &error);
    QVERIFY2(o, qPrintable(error));
    QCOMPARE(o->estaciones.at(0).colTs, ts);
    QCOMPARE(o->estaciones.at(0).colEstacion, estacion);
}

// The catalogues go in only when asked for and every station is a practice
// table; then the kanban's columns come from the line's template even when
// the demand table is missing.
void PruebaCrearVsm::catalogos_data()
{
    QTest::addColumn<QVariantList>("elegidas");
    // The option is a QVariant so that an invalid one can mean "key not sent", which is a separate
    // case from false.
    QTest::addColumn<QVariant>("pedir");
    QTest::addColumn<QVariantMap>("catalogos");
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<bool>("columnasKanban");

    // The titles are left empty here, as this test looks at catalogues and columns only.
    const QVariantMap dobladora = estacionVsm(u"practica.dobladora"_s, {}, u"piezas_buenas"_s);
    const QVariantMap prensa = estacionVsm(u"pi.prensa"_s, {}, u"buenas"_s);
    const QVariantMap tres = catalogosVsm(u"practica.estado"_s, u"practica.maquina"_s, u"practica.demanda"_s);
    QTest::addRow("todas de práctica")
        << QVariantList{kBuenaCortadora, dobladora} << QVariant(true) << tres
        << QStringList{u"practica.estado"_s, u"practica.maquina"_s, u"practica.demanda"_s} << true;
    // One station outside the practice tables drops all three catalogues and the kanban columns,
    // even though they were asked for and the other station qualifies.
    QTest::addRow("una que no es de práctica")
        << QVariantList{kBuenaCortadora, prensa} << QVariant(true) << tres << QStringList{{}, {}, {}} << false;
    // This row and the next expect the same result: leaving the option out counts as not asking
    // for the catalogues.
    QTest::addRow("sin pedirlos") << QVariantList{kBuenaCortadora} << QVariant(false) << tres
                                  << QStringList{{}, {}, {}} << false;
    QTest::addRow("sin la opción") << QVariantList{kBuenaCortadora} << QVariant() << tres << QStringList{{}, {}, {}}
                                   << false;
    // An empty demand name leaves its catalogue empty, while the other two and all the kanban
    // columns go in.
    QTest::addRow("sin demanda")
        << QVariantList{kBuenaCortadora} << QVariant(true)
        << catalogosVsm(u"practica.estado"_s, u"practica.maquina"_s, QString())
        << QStringList{u"practica.estado"_s, u"practica.maquina"_s, QString()} << true;
}

void PruebaCrearVsm::catalogos()
{
    QFETCH(QVariantList, elegidas);
    QFETCH(QVariant, pedir);
    QFETCH(QVariantMap, catalogos);
    QFETCH(QStringList, esperados);
    QFETCH(bool, columnasKanban);
    QVariantMap opciones = opcionesVsm(u"M"_s, elegidas);
    // The key is inserted just for a valid value; inserting an invalid QVariant would test a
    // present key instead of a missing one.
    if (pedir.isValid())
        opciones.insert(u"catalogos"_s, pedir);
    // practica.demanda is named by the catalogues but no longer listed.
    const QVariantList tablas{kCortadora, kDobladora, kPrensa, kEstado, kMaquina};
    QString error;
    const auto o = opcionesAsistenteVsm(u"M"_s, opciones, tablas, catalogos, plantillaVsm(), &error);
    QVERIFY2(o, qPrintable(error));
    QCOMPARE((QStringList{o->catalogoEstados, o->catalogoMaquinas, o->catalogoDemanda}), esperados);
    // The inventory's colInicial is checked with the four kanban columns because it comes and goes
    // with them.
    const QStringList kanban{o->colDemanda, o->colReposicion, o->colMargen, o->colContenedor, o->colInicial};
    const QStringList kanbanEsperado = columnasKanban
                                           ? QStringList{u"dem"_s, u"rep"_s, u"mar"_s, u"con"_s, u"ini"_s}
                                           : QStringList{{}, {}, {}, {}, {}};
    QCOMPARE(kanban, kanbanEsperado);
    // Counts the catalogues that were expected, for the total at the end.
    qsizetype conCatalogos = 0;
    for (const QString &c : esperados) {
        // A catalogue that was left out has no name and so no entry of columns to look for.
        if (c.isEmpty())
            continue;
        ++conCatalogos;
        // Checked before the value because value() on a missing key also gives an empty list.
        // practica.demanda needs this: it is not in the table list, so its entry exists but holds
        // no columns.
        QVERIFY(o->columnas.contains(c));
        QCOMPARE(o->columnas.value(c), columnasDeMapa(tablaDeLista(tablas, c)));
    }
    // One entry for each station and each catalogue, with nothing extra. For "todas de práctica"
    // that is 2 + 3 = 5, and for "sin demanda" 1 + 2 = 3. The sum holds because no row repeats a
    // station table.
    QCOMPARE(o->columnas.size(), elegidas.size() + conCatalogos);
}

void PruebaCrearVsm::clasico_data()
{
    QTest::addColumn<QVariant>("opcion");
    QTest::addColumn<bool>("esperado");
    // A missing option means true here, the opposite of "catalogos", where a missing option means
    // no.
    QTest::addRow("sin la opción") << QVariant() << true;
    QTest::addRow("sí") << QVariant(true) << true;
    QTest::addRow("no") << QVariant(false) << false;
}

void PruebaCrearVsm::clasico()
{
    QFETCH(QVariant, opcion);
    QFETCH(bool, esperado);
    QVariantMap opciones = opcionesVsm(u"M"_s, {kBuenaCortadora});
    // As with the catalogues, an invalid value leaves the key out so that the default is what gets
    // tested.
    if (opcion.isValid())
        opciones.insert(u"clasico"_s, opcion);
    QString error;
    const auto o = opcionesAsistenteVsm(u"M"_s, opciones, {kCortadora}, catalogosVsm({}, {}, {}), plantillaVsm(),
                                        &error);
    QVERIFY2(o, qPrintable(error));
    QCOMPARE(o->clasico, esperado);
}

// Each refusal in the order the checks run, from the model: the first that
// fails answers, nothing is posted and no notice goes out.
void PruebaCrearVsm::mensajes_data()
{
    QTest::addColumn<QVariantMap>("opciones");
    // An empty state means that alEstado is not called at all, which is how a model looks before
    // the worker's first report.
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("mensaje");

    const QString ok = u"ok"_s;
    const QString fuera = u"sin_conexion"_s;
    // The rows with bad choices run without a connection. Getting their own message instead of the
    // connection one proves that the choices are checked first. This row has no stations either,
    // so the name is checked before them.
    QTest::addRow("nombre en blanco") << opcionesVsm(u"  "_s, {}) << fuera << u"Escribe un nombre."_s;
    // The blanks are trimmed and case is ignored, so " prensa DIARIA " collides with the "Prensa
    // diaria" listed in mensajes().
    QTest::addRow("nombre que difiere en mayúsculas")
        << opcionesVsm(u" prensa DIARIA "_s, {}) << fuera << u"Ya hay un dashboard con ese nombre."_s;
    QTest::addRow("sin estaciones") << opcionesVsm(u"Mapa"_s, {}) << fuera << u"Elige al menos una estación."_s;
    // The first station is valid and the second is not, so the check has to go past the first one.
    // The message names the table and not the title.
    QTest::addRow("tabla que ya no está")
        << opcionesVsm(u"Mapa"_s, {kBuenaCortadora, estacionVsm(u"pi.vieja"_s, u"Vieja"_s, u"buenas"_s)}) << fuera
        << u"Ya no existe la tabla pi.vieja."_s;
    // Table names must agree in case: "PI.prensa" is not the listed "pi.prensa".
    QTest::addRow("tabla en otra caja")
        << opcionesVsm(u"Mapa"_s, {estacionVsm(u"PI.prensa"_s, {}, u"buenas"_s)}) << fuera
        << u"Ya no existe la tabla PI.prensa."_s;
    // A blank title cannot name the station in the message, so the table name is used.
    QTest::addRow("sin buenas ni título")
        << opcionesVsm(u"Mapa"_s, {estacionVsm(u"pi.prensa"_s, u"   "_s, QString())}) << fuera
        << u"Elige la columna de piezas buenas de pi.prensa."_s;
    // With a title, the message shows it trimmed, as it would appear in the record.
    QTest::addRow("sin buenas con título")
        << opcionesVsm(u"Mapa"_s, {estacionVsm(u"pi.prensa"_s, u" Prensa 2 "_s, QString())}) << fuera
        << u"Elige la columna de piezas buenas de Prensa 2."_s;
    QTest::addRow("buenas que no existe")
        << opcionesVsm(u"Mapa"_s, {estacionVsm(u"pi.prensa"_s, {}, u"piezas"_s)}) << fuera
        << u"Ya no existe la columna piezas."_s;
    // The table has "Malas". A chosen column must match exactly, unlike the proposed time and
    // station columns, where case may differ.
    QTest::addRow("malas en otra caja")
        << opcionesVsm(u"Mapa"_s, {estacionVsm(u"pi.prensa"_s, {}, u"buenas"_s, u"malas"_s)}) << fuera
        << u"Ya no existe la columna malas."_s;
    // Column names are not trimmed, unlike titles. The message repeats the name as it came, hence
    // the two spaces in the expected text.
    QTest::addRow("buenas con blancos")
        << opcionesVsm(u"Mapa"_s, {estacionVsm(u"pi.prensa"_s, {}, u" buenas"_s)}) << fuera
        << u"Ya no existe la columna  buenas."_s;
    // Good and bad pieces are valid here, so it is the state column that gets refused.
    QTest::addRow("estado que no existe")
        << opcionesVsm(u"Mapa"_s, {estacionVsm(u"pi.prensa"_s, {}, u"buenas"_s, u"Malas"_s, u"estado"_s)}) << fuera
        << u"Ya no existe la columna estado."_s;
    // Everything chosen is valid, so the lost connection is at last the reason given.
    QTest::addRow("sin conexión tras revisarlo todo")
        << opcionesVsm(u" Mapa "_s, {kBuenaCortadora}) << fuera << u"Sin conexión con la base."_s;
    QTest::addRow("antes del primer estado") << opcionesVsm(u"Mapa"_s, {kBuenaCortadora}) << QString()
                                             << u"Sin conexión con la base."_s;
    // An empty message is how crearVsm reports that the request was posted.
    QTest::addRow("pedido") << opcionesVsm(u"Mapa"_s, {kBuenaCortadora}) << ok << QString();
}

void PruebaCrearVsm::mensajes()
{
    QFETCH(QVariantMap, opciones);
    QFETCH(QString, estado);
    QFETCH(QString, mensaje);
    ModeloVsm p;
    // Gives the model an existing dashboard for the repeated name row to collide with.
    p.m->alListar({QVariantMap{{u"id"_s, 4}, {u"nombre"_s, u"Prensa diaria"_s}}});
    p.m->alTablas({kCortadora, kPrensa, kEstado});
    // Skipped for the row that tests a model with no state yet.
    if (!estado.isEmpty())
        p.m->alEstado(estado, QString());
    // The spies are created after the setup, so signals raised by the lists and the state are not
    // counted.
    QSignalSpy avisos(p.m.get(), &ModeloTablero::aviso);
    QSignalSpy ocupado(p.m.get(), &ModeloTablero::ocupadoChanged);
    QCOMPARE(p.m->crearVsm(opciones), mensaje);
    // The refusal is the returned text; a notice as well would tell the user twice.
    QCOMPARE(avisos.count(), 0);
    if (mensaje.isEmpty()) {
        // A successful call posts one request and changes the busy flag once. A refused one must
        // leave both untouched, or the model would stay busy with no answer to free it.
        QCOMPARE(p.metodos, QStringList{u"crear"_s});
        QVERIFY(p.m->ocupado());
        QCOMPARE(ocupado.count(), 1);
    } else {
        QVERIFY(p.metodos.isEmpty());
        QVERIFY(!p.m->ocupado());
        QCOMPARE(ocupado.count(), 0);
    }
}

void PruebaCrearVsm::sinTrabajador_data()
{
    QTest::addColumn<bool>("vista");
    QTest::addColumn<bool>("iniciar");
    // A model opened as a viewer is started but must not create.
    QTest::addRow("visor") << true << true;
    // An ordinary model on which iniciar() was not called.
    QTest::addRow("sin iniciar") << false << false;
}

void PruebaCrearVsm::sinTrabajador()
{
    QFETCH(bool, vista);
    QFETCH(bool, iniciar);
    ModeloVsm p(vista, iniciar);
    // Tables and an "ok" state are given so that every check on the choices and the connection
    // passes; the refusal must then come from the attempt to post.
    p.m->alTablas({kCortadora});
    p.m->alEstado(u"ok"_s, QString());
    QSignalSpy avisos(p.m.get(), &ModeloTablero::aviso);
    QCOMPARE(p.m->crearVsm(opcionesVsm(u"Mapa"_s, {kBuenaCortadora})), u"No se pudo crear. Intenta de nuevo."_s);
    QCOMPARE(avisos.count(), 0);
    // The request did not reach the recorder, and the busy flag below stays down because no answer
    // will come.
    QVERIFY(p.metodos.isEmpty());
    QVERIFY(!p.m->ocupado());
}

// The document posted is the builder's, for the record the choices made;
// the opened map says so once and raises vsmAbierto.
void PruebaCrearVsm::creacionYAviso()
{
    ModeloVsm p;
    const QVariantList tablas{kCortadora, kDobladora, kEstado, kMaquina};
    p.m->alTablas(tablas);
    p.m->alEstado(u"ok"_s, QString());
    // The name has blanks around it on purpose, to see it trimmed in the request.
    QVariantMap opciones = opcionesVsm(u"  Línea uno "_s, {kBuenaCortadora, estacionVsm(u"practica.dobladora"_s, {}, u"piezas_buenas"_s)});
    opciones.insert(u"catalogos"_s, true);
    opciones.insert(u"clasico"_s, false);
    QCOMPARE(p.m->crearVsm(opciones), QString());
    QCOMPARE(p.metodos, QStringList{u"crear"_s});
    // The first argument of "crear" is the trimmed name; the second is the document as JSON.
    QCOMPARE(p.argumentos.at(0).at(0).toString(), u"Línea uno"_s);
    QString error;
    // Rebuilds the record from the same choices, with the trimmed name, the model's own catalogues
    // and plantillaLinea(). A different template would change the kanban columns, and the
    // documents would not match.
    const auto esperadas = opcionesAsistenteVsm(u"Línea uno"_s, opciones, tablas, p.m->catalogosPractica(),
                                                plantillaLinea(), &error);
    QVERIFY2(esperadas, qPrintable(error));
    // Makes sure the comparison below covers a map that has catalogues, and not one where they
    // were silently left out.
    QCOMPARE(esperadas->catalogoEstados, u"practica.estado"_s);
    QCOMPARE(p.argumentos.at(0).at(1).toJsonObject(), tablero::escribirDocumento(tablero::documentoVsm(*esperadas)));

    // A second request waits for the first, after its own checks.
    QCOMPARE(p.m->crearVsm(opcionesVsm(u"Otro"_s, {})), u"Elige al menos una estación."_s);
    // The first request is still waiting for its answer. This choice is valid, so it gets as far
    // as the busy check, while the one above stopped at its missing stations.
    QCOMPARE(p.m->crearVsm(opcionesVsm(u"Otro"_s, {kBuenaCortadora})),
             u"Espera a que termine de crearse el otro dashboard."_s);
    QCOMPARE(p.metodos.size(), 1);

    // Both signals write to one list because their order matters; two separate spies would show
    // the counts but not which came first.
    QStringList orden;
    QObject::connect(p.m.get(), &ModeloTablero::aviso, p.m.get(),
                     [&orden](const QString &texto, bool bien) { orden.append(texto + (bien ? u" +"_s : u" -"_s)); });
    QObject::connect(p.m.get(), &ModeloTablero::vsmAbierto, p.m.get(), [&orden] { orden.append(u"vsmAbierto"_s); });
    // The worker's answer with the new id makes the model ask for that dashboard at once. Nothing
    // is announced yet, since the map is not open.
    p.m->alCrear(12);
    QCOMPARE(p.metodos, (QStringList{u"crear"_s, u"abrir"_s}));
    QCOMPARE(p.argumentos.at(1), QVariantList{qlonglong(12)});
    QVERIFY(orden.isEmpty());
    // Plays the worker's answer to "abrir" with the same document that was posted.
    p.m->alAbrir(12, u"Línea uno"_s, p.argumentos.at(0).at(1).toJsonObject(), 1, 0);
    // The notice goes out before vsmAbierto, and its "+" shows that it was sent as good news.
    QCOMPARE(orden, (QStringList{u"VSM creado. Revisa y da Publicar. +"_s, u"vsmAbierto"_s}));
    QVERIFY(!p.m->ocupado());
    // Opened again, it says nothing.
    p.m->abrir(12);
    p.m->alAbrir(12, u"Línea uno"_s, p.argumentos.at(0).at(1).toJsonObject(), 2, 0);
    QCOMPARE(orden.size(), 2);
}

// The worker could not store it (the name taken in the base meanwhile): its
// words are shown and the next request goes through.
void PruebaCrearVsm::fallaLaCreacion()
{
    ModeloVsm p;
    p.m->alTablas({kCortadora});
    p.m->alEstado(u"ok"_s, QString());
    QCOMPARE(p.m->crearVsm(opcionesVsm(u"Mapa"_s, {kBuenaCortadora})), QString());
    // Created after the request was accepted, so the spies count just what the failure and the
    // later opening raise.
    QSignalSpy avisos(p.m.get(), &ModeloTablero::aviso);
    QSignalSpy abierto(p.m.get(), &ModeloTablero::vsmAbierto);
    // Plays the worker's refusal in place of alCrear.
    p.m->alFallo(0, u"Ya hay un dashboard con ese nombre."_s);
    QCOMPARE(avisos.count(), 1);
    QCOMPARE(avisos.at(0).at(0).toString(), u"Ya hay un dashboard con ese nombre."_s);
    // The failure must free the model, or the next crearVsm would be told to wait for a creation
    // that has already ended.
    QVERIFY(!p.m->ocupado());
    QCOMPARE(p.m->crearVsm(opcionesVsm(u"Mapa 2"_s, {kBuenaCortadora})), QString());
    QCOMPARE(p.metodos, (QStringList{u"crear"_s, u"crear"_s}));
    p.m->alCrear(3);
    // at(1) holds the arguments of the second "crear", since the failed one keeps its entry in the
    // record.
    p.m->alAbrir(3, u"Mapa 2"_s, p.argumentos.at(1).at(1).toJsonObject(), 1, 0);
    // One signal for two requests: the failed creation leaves nothing pending that could announce
    // a map of its own.
    QCOMPARE(abierto.count(), 1);
}

// Runs without a display, like the model it tests, which needs just an application object for its
// signals.
QTEST_GUILESS_MAIN(PruebaCrearVsm)
#include "PruebaCrearVsm.moc"
