/*
 * Tests the two dashboards that ship as JSON resources for the practice line. The first tests take
 * the resources alone and check them against a snapshot built in memory: reading, writing, column
 * schemas, cables and evaluation. The later ones drive a ModeloTablero whose requests are caught
 * in lists, while the test plays the worker's part by calling the al… methods (alListar, alTablas,
 * alEstado, alCrear, alAbrir) in the order a real session would. The last test repeats the path
 * against a PostgreSQL server with a live worker. The resources, the loaded list and the expected
 * values here depend on each other, so a change to a template usually has to be followed in
 * several tests.
 */
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "FotoPractica.h"
#include "NombresSql.h"
#include "dashboards/ModeloTablero.h"
#include "dashboards/catalogosPractica.h"
#include "dashboards/documentoJson.h"
#include "dashboards/evaluar.h"
#include "dashboards/plantillasPractica.h"
#include "dashboards/reglas.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// These are compared letter for letter with the page titles in the resources and with the
// dashboard names, accents and capitals included.
const QString kLinea = u"Línea de práctica"_s;
const QString kOverall = u"Overall"_s;
const QString kRutaLinea = u":/plantillas/linea-practica.json"_s;
const QString kRutaOverall = u":/plantillas/overall-practica.json"_s;
// The model's messages are compared in full, so new wording in the model has to be copied here.
const QString kFaltanTablas = u"Faltan las tablas de práctica. Inicia la línea de práctica en el Laboratorio."_s;
const QString kEspera = u"Espera a que termine de crearse el otro dashboard."_s;

// Port 1 on the local machine with a wait of one second: an attempt to connect by mistake would
// end soon instead of holding up the tests.
ConexionBd conexionPlantillasSinServidor()
{
    ConexionBd c;
    c.host = u"127.0.0.1"_s;
    c.puerto = 1;
    c.esperaS = 1;
    return c;
}

// A model whose requests are written down instead of reaching its worker.
struct ModeloPlantillas
{
    // The postman below captures this, so the object has to stay where it was built; the tests
    // keep it as a local and never move it.
    std::unique_ptr<ModeloTablero> m;
    // The two lists grow together: argumentos.at(i) holds the arguments of the request named in
    // metodos.at(i).
    QStringList metodos;
    QList<QVariantList> argumentos;

    explicit ModeloPlantillas(bool vista = false, bool iniciar = true)
        : m(std::make_unique<ModeloTablero>(conexionPlantillasSinServidor(), QString(), false, vista,
                                            u"Laboratorio · local"_s))
    {
        // Set before iniciar, so that whatever starting the model sends is caught too. It answers
        // true to each request and does nothing else; the replies come only when a test calls the
        // al… methods.
        m->fijarCartero([this](const QString &metodo, const QVariantList &a) {
            metodos.append(metodo);
            argumentos.append(a);
            return true;
        });
        if (iniciar)
            m->iniciar();
        // Requests sent while starting are dropped, so index 0 is the first request the test
        // itself caused.
        metodos.clear();
        argumentos.clear();
    }
};

// Gives an empty object both when the file can't be opened and when its text is no JSON object.
// leidasSinCambios checks for that first, so a resource left out of the build shows up there under
// its own row.
QJsonObject jsonDelRecurso(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

QVariantMap columnaDeLista(const QString &nombre, const QString &tipo)
{
    return {{u"nombre"_s, nombre}, {u"tipo"_s, tipo}};
}

// The table list as the worker sends it, from the snapshot's tables: the
// machines carry their station, the catalogues none.
QVariantList listaPractica(const QStringList &quitar = {})
{
    // One reading is enough because only the columns are used. The fixed UTC time keeps the
    // snapshot independent of the clock and the time zone of the machine running the tests.
    const tablero::Foto foto = fotoPractica(1, QDateTime(QDate(2024, 3, 4), QTime(8, 0), QTimeZone::utc()));
    QStringList nombres = tablasMaquinasPractica();
    // The order gives fixed positions: machines at 0 to 5, practica.estado at 6, practica.maquina
    // at 7, practica.demanda at 8. disponibles_data changes the entry at 6, so a new name has to
    // go at the end.
    nombres << u"practica.estado"_s << u"practica.maquina"_s << u"practica.demanda"_s;
    QVariantList lista;
    for (const QString &n : std::as_const(nombres)) {
        if (quitar.contains(n))
            continue;
        // The pointer is used without a check, so each name in the list must be a table of the
        // snapshot.
        const auto &t = foto.tablas.value(n);
        QVariantList columnas;
        for (const tablero::Columna &c : t->columnas)
            columnas.append(columnaDeLista(c.nombre, tablero::nombreTipo(c.tipo)));
        const bool maquina = tablasMaquinasPractica().contains(n);
        // For a machine, mid(9) cuts the nine characters of "practica.", so "practica.cortadora"
        // gives the station "cortadora". The catalogues get an empty station and are not
        // append-only.
        lista.append(QVariantMap{{u"nombre"_s, n},
                                 {u"columnas"_s, columnas},
                                 {u"practica"_s, true},
                                 {u"soloAgregar"_s, maquina},
                                 {u"estacion"_s, maquina ? n.mid(9) : QString()}});
    }
    return lista;
}

// An entry as the model takes it in alListar, with a first draft and nothing published.
QVariantMap entradaDashboard(qlonglong id, const QString &nombre)
{
    return {{u"id"_s, id}, {u"nombre"_s, nombre}, {u"borradorVersion"_s, 1}, {u"publicadoVersion"_s, 0}};
}

QStringList nombresDeEsquema(const QJsonArray &esquema)
{
    QStringList nombres;
    for (const QJsonValue &v : esquema)
        nombres.append(v.toObject().value(u"nombre"_s).toString());
    return nombres;
}

const tablero::Nodo *nodoDe(const tablero::Documento &d, const QString &id)
{
    return d.nodo(id);
}

}  // namespace

// The two ready-made dashboards of the practice line: the resources as
// shipped, what the model reads of them, their evaluation over a practice
// snapshot, and opening or creating them from the model.
class PruebaPlantillasPractica : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cargadas();
    void leidasSinCambios_data();
    void leidasSinCambios();
    void esquemas();
    void cablesAceptados_data();
    void cablesAceptados();
    void plantillaDeLaLinea();
    void catalogosDeLaLinea();
    void evaluacion_data();
    void evaluacion();
    void recursoIlegible();
    void disponibles_data();
    void disponibles();
    void abrirPlantilla_data();
    void abrirPlantilla();
    void sinTrabajador_data();
    void sinTrabajador();
    void dosLlamadas();
    void sinAvisoDeVsm();
    void extremoAExtremo();
};

void PruebaPlantillasPractica::cargadas()
{
    // The order is fixed, the line at 0 and Overall at 1. The other tests reach the templates by
    // these positions.
    const QList<PlantillaPractica> &p = plantillasCargadas();
    QCOMPARE(p.size(), 2);
    QCOMPARE(p.at(0).nombre, kLinea);
    QCOMPARE(p.at(0).explicacion, u"La línea de práctica ya armada, con datos que cambian solos."_s);
    const QStringList maquinas = tablasMaquinasPractica();
    // Lists are compared, so the order counts as well: the machines in the line's order, then the
    // catalogues. Overall does without practica.demanda, which is why it can be available when the
    // line is not.
    QCOMPARE(p.at(0).tablas, (maquinas + QStringList{u"practica.estado"_s, u"practica.maquina"_s, u"practica.demanda"_s}));
    QCOMPARE(p.at(1).nombre, kOverall);
    QCOMPARE(p.at(1).explicacion,
             u"El OEE de la línea de práctica: disponibilidad, rendimiento y calidad, por estación."_s);
    QCOMPARE(p.at(1).tablas, (maquinas + QStringList{u"practica.estado"_s, u"practica.maquina"_s}));
    // Built once: the same list on every call.
    QCOMPARE(&plantillasCargadas(), &p);
}

// What is stored for a new dashboard is the resource as the program writes
// documents: reading it back changes nothing.
void PruebaPlantillasPractica::leidasSinCambios_data()
{
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<int>("indice");
    // The second value is the template's position in plantillasCargadas, which has to match the
    // resource in the same row.
    QTest::addRow("línea") << kRutaLinea << 0;
    QTest::addRow("overall") << kRutaOverall << 1;
}

void PruebaPlantillasPractica::leidasSinCambios()
{
    QFETCH(QString, ruta);
    QFETCH(int, indice);
    const QJsonObject json = jsonDelRecurso(ruta);
    QVERIFY(!json.isEmpty());
    QString error;
    const std::optional<tablero::Documento> d = tablero::leerDocumento(json, &error);
    QVERIFY2(d, qPrintable(error));
    // Both sides are parsed JSON, so spacing and the order of keys in the resource don't matter.
    // The order of arrays does, and so does a key that writing would add, drop or give another
    // value.
    QCOMPARE(tablero::escribirDocumento(*d), json);
    QCOMPARE(plantillasCargadas().at(indice).documento, json);
    // A second round through writing and reading, this time comparing the structures, so that a
    // field lost on the way is noticed even if the JSON of both rounds agrees.
    const std::optional<tablero::Documento> otraVez = tablero::leerDocumento(tablero::escribirDocumento(*d), &error);
    QVERIFY(otraVez);
    QCOMPARE(otraVez->nodos, d->nodos);
    QCOMPARE(otraVez->cables, d->cables);
}

// Each table block declares its table's columns as the practice line makes
// it; the combined table, the six machines' in order of first appearance,
// then where each row came from.
void PruebaPlantillasPractica::esquemas()
{
    const tablero::Foto foto = fotoPractica(1, QDateTime(QDate(2024, 3, 4), QTime(8, 0), QTimeZone::utc()));
    // Built on the first pass of the loop and reused on the second, so both templates are held to
    // the same list of columns. The underscore is there because union is a C++ keyword.
    QStringList union_;
    QSet<QString> vistas;
    for (const QString &ruta : {kRutaLinea, kRutaOverall}) {
        QString error;
        const std::optional<tablero::Documento> d = tablero::leerDocumento(jsonDelRecurso(ruta), &error);
        QVERIFY2(d, qPrintable(error));
        for (const tablero::Nodo &n : d->nodos) {
            if (n.tipo != u"tabla")
                continue;
            const QString tabla = n.params.value(u"tabla"_s).toString();
            // The blocks ask for the whole table and leave narrowing by time to other blocks or to
            // none.
            QCOMPARE(n.params.value(u"periodo"_s).toString(), u"todo"_s);
            const auto t = foto.tablas.value(tabla);
            // A table name the snapshot doesn't know gives a null pointer, and the test stops here
            // with that name before the columns are read.
            QVERIFY2(t, qPrintable(tabla));
            QJsonArray esperado;
            for (const tablero::Columna &c : t->columnas)
                esperado.append(QJsonObject{{u"nombre"_s, c.nombre}, {u"tipo"_s, tablero::nombreTipo(c.tipo)}});
            // Arrays are compared, so a block with the right columns in another order fails too.
            QCOMPARE(n.esquema, esperado);
        }
        const tablero::Nodo *comb = nodoDe(*d, u"comb"_s);
        QVERIFY(comb);
        QCOMPARE(comb->titulo, u"Las 6 máquinas"_s);
        // For example, a first machine with columns id, n and a second with id, x give id, n, x: a
        // repeated name keeps its first place and vistas stops it from being added again.
        if (union_.isEmpty()) {
            for (const QString &m : tablasMaquinasPractica()) {
                for (const tablero::Columna &c : foto.tablas.value(m)->columnas) {
                    if (!vistas.contains(c.nombre)) {
                        vistas.insert(c.nombre);
                        union_.append(c.nombre);
                    }
                }
            }
            // Goes last, after the columns of all the machines, since it is added by the combining
            // block and belongs to no table.
            union_.append(u"Origen"_s);
        }
        QCOMPARE(nombresDeEsquema(comb->esquema), union_);
        QCOMPARE(comb->esquema.last().toObject().value(u"tipo"_s).toString(), u"texto"_s);
    }
    // Columns the machines share appear once, where the first one has them.
    QCOMPARE(union_.count(u"ciclo_actual_seg"_s), 1);
    // As the cutter's table is laid out in extremoAExtremo, seven shared columns take 0 to 6 (id
    // to piezas_malas), its five own ones take 7 to 11, and estado_plc follows at 12. A column put
    // before it in the first machine moves this number.
    QCOMPARE(union_.indexOf(u"estado_plc"_s), 12);
}

// Every cable joins pins that exist, of types that fit, under the rules the
// editor applies to a cable drawn by hand.
void PruebaPlantillasPractica::cablesAceptados_data()
{
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<int>("cables");
    // 46 cables for the line and 14 for Overall below. The sums are kept open so that a change to
    // one group of cables touches one addend.
    QTest::addRow("línea") << kRutaLinea << 6 + 3 + 4 + 18 + 10 + 5;
    QTest::addRow("overall") << kRutaOverall << 6 + 3 + 5;
}

void PruebaPlantillasPractica::cablesAceptados()
{
    QFETCH(QString, ruta);
    QFETCH(int, cables);
    QString error;
    const std::optional<tablero::Documento> d = tablero::leerDocumento(jsonDelRecurso(ruta), &error);
    QVERIFY2(d, qPrintable(error));
    QCOMPARE(d->cables.size(), cables);
    for (qsizetype i = 0; i < d->cables.size(); ++i) {
        // A fresh copy for each cable, with only that cable taken out. The check then sees the
        // document as it would be just before the cable is drawn, with all the others in place.
        tablero::Documento sin = *d;
        const tablero::Cable c = sin.cables.takeAt(i);
        // An empty answer means the cable is accepted; otherwise the answer is the reason, and it
        // is shown with both ends of the cable.
        QVERIFY2(tablero::revisarConexion(sin, c).isEmpty(),
                 qPrintable(u"%1.%2 → %3.%4: %5"_s.arg(c.de, c.pinDe, c.a, c.pinA, tablero::revisarConexion(sin, c))));
    }
}

void PruebaPlantillasPractica::plantillaDeLaLinea()
{
    const PlantillaLinea p = leerPlantillaLinea(kRutaLinea);
    QCOMPARE(p.titulo, kLinea);
    const QStringList titulos{u"Cortadora"_s,   u"Abocardadora"_s,    u"Dobladora"_s,
                              u"Inserciones"_s, u"Pruebas de fuga"_s, u"Ensamble final"_s};
    const QStringList maquinas = tablasMaquinasPractica();
    // The sizes are checked because value() gives an empty default for a key that is absent, and
    // because looking up six names would not notice a seventh.
    QCOMPARE(p.tituloTabla.size(), 6);
    QCOMPARE(p.ordenTabla.size(), 6);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(p.tituloTabla.value(maquinas.at(i)), titulos.at(i));
        // The order counts from 1 while the list counts from 0, so the cutter is 1 and the final
        // assembly 6.
        QCOMPARE(p.ordenTabla.value(maquinas.at(i)), i + 1);
    }
    // The names must be those of the columns in the practice tables. In the tables made by
    // extremoAExtremo the first four belong to practica.demanda and inventario_inicial to
    // practica.maquina.
    QCOMPARE(p.colDemanda, u"demanda_pzas_hora"_s);
    QCOMPARE(p.colReposicion, u"reposicion_horas"_s);
    QCOMPARE(p.colMargen, u"margen"_s);
    QCOMPARE(p.colContenedor, u"piezas_contenedor"_s);
    QCOMPARE(p.colInicial, u"inventario_inicial"_s);
    // The program's own record is this one.
    QCOMPARE(plantillaLinea().titulo, kLinea);
    QCOMPARE(plantillaLinea().ordenTabla, p.ordenTabla);
    ModeloPlantillas m;
    QCOMPARE(m.m->plantillaPractica(), kLinea);
}

// With the shipped template the nine practice tables give the three
// catalogues and six stations in the line's order, titled by the template.
void PruebaPlantillasPractica::catalogosDeLaLinea()
{
    ModeloPlantillas p;
    // The worker lists tables by name; the line's order is the template's.
    QVariantList lista = listaPractica();
    // Reversed, the list starts with the demand and ends with the cutter. If the model kept the
    // order of arrival, the stations would come out from 6 to 1 and the loop below would fail at
    // once.
    std::reverse(lista.begin(), lista.end());
    p.m->alTablas(lista);
    // The keys are the roles and the values the full table names. All three have to be found
    // although they now come before the machines.
    QCOMPARE(p.m->catalogosPractica(), (QVariantMap{{u"estados"_s, u"practica.estado"_s},
                                                    {u"maquinas"_s, u"practica.maquina"_s},
                                                    {u"demanda"_s, u"practica.demanda"_s}}));
    const QVariantList estaciones = p.m->estaciones();
    QCOMPARE(estaciones.size(), 6);
    const QStringList titulos{u"Cortadora"_s,   u"Abocardadora"_s,    u"Dobladora"_s,
                              u"Inserciones"_s, u"Pruebas de fuga"_s, u"Ensamble final"_s};
    for (int i = 0; i < 6; ++i) {
        const QVariantMap e = estaciones.at(i).toMap();
        QCOMPARE(e.value(u"tabla"_s).toString(), tablasMaquinasPractica().at(i));
        QCOMPARE(e.value(u"titulo"_s).toString(), titulos.at(i));
        QCOMPARE(e.value(u"orden"_s).toInt(), i + 1);
        // The columns proposed for good pieces, bad pieces and state are the same for the six
        // stations, because the machines share those names.
        QCOMPARE(e.value(u"propuestas"_s).toMap(),
                 (QVariantMap{{u"colBuenas"_s, u"piezas_buenas"_s},
                              {u"colMalas"_s, u"piezas_malas"_s},
                              {u"colEstado"_s, u"estado_plc"_s}}));
    }
}

// Both templates evaluate over a practice snapshot with no block in error.
void PruebaPlantillasPractica::evaluacion_data()
{
    QTest::addColumn<int>("indice");
    QTest::addColumn<int>("lecturas");
    QTest::addRow("línea, 300 lecturas") << 0 << 300;
    QTest::addRow("overall, 300 lecturas") << 1 << 300;
    // Two readings give the blocks very little to work with, so calculations over short stretches
    // of data are tried as well as those over 300.
    QTest::addRow("línea, dos lecturas") << 0 << 2;
    QTest::addRow("overall, dos lecturas") << 1 << 2;
}

void PruebaPlantillasPractica::evaluacion()
{
    QFETCH(int, indice);
    QFETCH(int, lecturas);
    QString error;
    const std::optional<tablero::Documento> d =
        tablero::leerDocumento(plantillasCargadas().at(indice).documento, &error);
    QVERIFY2(d, qPrintable(error));
    const tablero::Foto foto =
        fotoPractica(lecturas, QDateTime(QDate(2024, 3, 4), QTime(8, 0), QTimeZone::utc()));
    const tablero::Evaluacion e = tablero::evaluar(*d, &foto, {});
    // The evaluation reports that it read practice tables, which the snapshot's tables have to
    // bring about by themselves.
    QVERIFY(e.practica);
    for (const tablero::Nodo &n : d->nodos) {
        // Looked up first, because value() on an absent id would give an empty result that passes
        // the checks below.
        QVERIFY2(e.resultados.contains(n.id), qPrintable(n.id));
        const tablero::Resultado &r = e.resultados.value(n.id);
        QVERIFY2(r.error.isEmpty(), qPrintable(n.id + u": "_s + r.error));
        // A block can fail in its calculation (r.error) or only in what it shows, where the view
        // carries error or falta. The three are checked apart, so the message tells which block
        // and which reason.
        QVERIFY2(r.vista.value(u"error"_s).toString().isEmpty(),
                 qPrintable(n.id + u": "_s + r.vista.value(u"error"_s).toString()));
        QVERIFY2(r.vista.value(u"falta"_s).toString().isEmpty(),
                 qPrintable(n.id + u": "_s + r.vista.value(u"falta"_s).toString()));
    }
}

// A resource that is missing, no dashboard or has no page title is left out.
void PruebaPlantillasPractica::recursoIlegible()
{
    QVERIFY(!leerPlantillaPractica(u":/plantillas/no-esta.json"_s, u"x"_s));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file is closed when the lambda ends, which writes out its text before the returned path
    // is read by leerPlantillaPractica.
    const auto escribir = [&dir](const QString &nombre, const QByteArray &texto) {
        QFile f(dir.filePath(nombre));
        if (f.open(QIODevice::WriteOnly))
            f.write(texto);
        return f.fileName();
    };
    QVERIFY(!leerPlantillaPractica(escribir(u"nueva.json"_s, R"({"formato": 2, "nodos": []})"), u"x"_s));
    QVERIFY(!leerPlantillaPractica(
        escribir(u"sintitulo.json"_s, R"({"nodos": [{"id": "m", "tipo": "marco", "titulo": ""}]})"), u"x"_s));
    // The first frame has an empty title and is passed over, so the name comes from the second,
    // "Sola". The table block names no table and must not leave an empty name in tablas.
    const auto p = leerPlantillaPractica(
        escribir(u"sola.json"_s, R"({"nodos": [{"id": "m", "tipo": "marco", "titulo": ""}, )"
                                 R"({"id": "n", "tipo": "marco", "titulo": "Sola"}, )"
                                 R"({"id": "t", "tipo": "tabla", "params": {"tabla": ""}}]})"),
        u"x"_s);
    QVERIFY(p);
    QCOMPARE(p->nombre, u"Sola"_s);
    QVERIFY(p->tablas.isEmpty());
    // A template that reads no table is never available.
    QCOMPARE(listaPlantillasPractica({*p}, listaPractica()).at(0).toMap().value(u"disponible"_s).toBool(), false);
}

void PruebaPlantillasPractica::disponibles_data()
{
    QTest::addColumn<QVariantList>("tablas");
    QTest::addColumn<bool>("linea");
    QTest::addColumn<bool>("overall");
    QTest::addRow("sin tablas") << QVariantList() << false << false;
    QTest::addRow("las nueve") << listaPractica() << true << true;
    // Only the line reads the demand, so Overall stays available. Without a machine, as in the
    // next row, both are lost, because both read the six.
    QTest::addRow("sin la demanda") << listaPractica({u"practica.demanda"_s}) << false << true;
    QTest::addRow("sin una máquina") << listaPractica({u"practica.dobladora"_s}) << false << false;
    QVariantList otraCaja = listaPractica();
    // Position 6 is practica.estado in listaPractica. Table names are matched with their case, so
    // "practica.Estado" counts as a missing table for both templates.
    QVariantMap estado = otraCaja.at(6).toMap();
    estado.insert(u"nombre"_s, u"practica.Estado"_s);
    otraCaja[6] = estado;
    QTest::addRow("un nombre en otra caja") << otraCaja << false << false;
}

void PruebaPlantillasPractica::disponibles()
{
    QFETCH(QVariantList, tablas);
    QFETCH(bool, linea);
    QFETCH(bool, overall);
    ModeloPlantillas p;
    // Listening starts after the model is built, so the count is that of alTablas alone: one
    // signal for a whole list of tables, the empty one included.
    QSignalSpy cambio(p.m.get(), &ModeloTablero::tablasChanged);
    p.m->alTablas(tablas);
    QCOMPARE(cambio.count(), 1);
    // The templates that can't be used stay in the list with disponible false, in the same order
    // and with their explanation.
    const QVariantList esperada{
        QVariantMap{{u"nombre"_s, kLinea},
                    {u"explicacion"_s, plantillasCargadas().at(0).explicacion},
                    {u"disponible"_s, linea}},
        QVariantMap{{u"nombre"_s, kOverall},
                    {u"explicacion"_s, plantillasCargadas().at(1).explicacion},
                    {u"disponible"_s, overall}}};
    QCOMPARE(p.m->plantillasPractica(), esperada);
    QCOMPARE(plantillaDisponible(esperada, kLinea), linea);
    QCOMPARE(plantillaDisponible(esperada, kOverall), overall);
    // The name is matched exactly, so the lower-case one finds nothing even in the row where
    // Overall is available.
    QVERIFY(!plantillaDisponible(esperada, u"overall"_s));
}

// Each answer of abrirPlantilla, from the model's state: the refusals are
// returned and sent as notices, only the wait as a good one.
void PruebaPlantillasPractica::abrirPlantilla_data()
{
    QTest::addColumn<QVariantList>("dashboards");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QVariantList>("tablas");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("mensaje");
    // The requests expected at the postman, in order. An empty list means that the call was
    // refused before anything was sent.
    QTest::addColumn<QStringList>("pedidos");

    const QVariantList nueve = listaPractica();
    const QVariantList ocho = listaPractica({u"practica.demanda"_s});
    const QString ok = u"ok"_s;
    // The name asked for is not trimmed, so the blank at the end makes it unknown and shows up
    // before the full stop of the message.
    QTest::addRow("nombre con un blanco") << QVariantList() << ok << nueve << u"Overall "_s
                                          << u"No existe la plantilla Overall ."_s << QStringList();
    QTest::addRow("otra caja en el nombre")
        << QVariantList() << ok << nueve << u"overall"_s << u"No existe la plantilla overall."_s << QStringList();
    // The names of existing dashboards are trimmed before comparing. One that differs only in case
    // blocks the creation and is quoted without its blanks; one with the same case, as in the next
    // row, is taken as the template's own and opened.
    QTest::addRow("un dashboard en minúscula")
        << QVariantList{entradaDashboard(4, u" línea de práctica "_s)} << ok << nueve << kLinea
        << u"Ya hay un dashboard llamado «línea de práctica». No es la plantilla «Línea de práctica». "
           u"Si ya no lo usas, bórralo para abrir la plantilla."_s
        << QStringList();
    QTest::addRow("el suyo, con blancos")
        << QVariantList{entradaDashboard(3, u"Overall"_s), entradaDashboard(4, u" Línea de práctica "_s)} << ok
        << nueve << kLinea << QString() << QStringList{u"abrir"_s};
    // What exists is opened without the tables or the base.
    QTest::addRow("el suyo sin tablas ni base")
        << QVariantList{entradaDashboard(4, kLinea)} << u"sin_conexion"_s << QVariantList() << kLinea << QString()
        << QStringList{u"abrir"_s};
    // The nine tables are there, so the connection is the only thing that can stop this row.
    QTest::addRow("sin conexión") << QVariantList() << u"sin_conexion"_s << nueve << kLinea
                                  << u"Sin conexión con la base."_s << QStringList();
    QTest::addRow("línea sin empezar") << QVariantList() << ok << QVariantList() << kLinea << kFaltanTablas
                                       << QStringList();
    QTest::addRow("línea sin demanda") << QVariantList() << ok << ocho << kLinea << kFaltanTablas << QStringList();
    // The same eight tables that hold back the line are enough for Overall.
    QTest::addRow("overall sin demanda") << QVariantList() << ok << ocho << kOverall << QString()
                                         << QStringList{u"crear"_s};
    // A dashboard whose name merely begins like a template's does not stand in the way of creating
    // one.
    QTest::addRow("línea") << QVariantList{entradaDashboard(3, kOverall + u" 2"_s)} << ok << nueve << kLinea
                           << QString() << QStringList{u"crear"_s};
}

void PruebaPlantillasPractica::abrirPlantilla()
{
    QFETCH(QVariantList, dashboards);
    QFETCH(QString, estado);
    QFETCH(QVariantList, tablas);
    QFETCH(QString, nombre);
    QFETCH(QString, mensaje);
    QFETCH(QStringList, pedidos);
    ModeloPlantillas p;
    // The state is set before the spy is made, so notices caused by these three calls are not
    // counted.
    p.m->alListar(dashboards);
    p.m->alTablas(tablas);
    p.m->alEstado(estado, QString());
    QSignalSpy avisos(p.m.get(), &ModeloTablero::aviso);
    // The answer is given at once: empty when a request went out, otherwise the message to show.
    // The creation or opening itself comes later from the worker.
    QCOMPARE(p.m->abrirPlantilla(nombre), mensaje);
    if (mensaje.isEmpty()) {
        QCOMPARE(avisos.count(), 0);
    } else {
        QCOMPARE(avisos.count(), 1);
        QCOMPARE(avisos.at(0).at(0).toString(), mensaje);
        // The second argument tells a good notice from a bad one; false here, since none of these
        // rows is a wait.
        QCOMPARE(avisos.at(0).at(1).toBool(), false);
    }
    QCOMPARE(p.metodos, pedidos);
    if (pedidos == QStringList{u"crear"_s}) {
        const auto plantilla = std::find_if(plantillasCargadas().cbegin(), plantillasCargadas().cend(),
                                            [&nombre](const PlantillaPractica &t) { return t.nombre == nombre; });
        // The first request carries the template's name and its document exactly as loaded.
        QCOMPARE(p.argumentos.at(0).at(0).toString(), nombre);
        QCOMPARE(p.argumentos.at(0).at(1).toJsonObject(), plantilla->documento);
        // No reply has come from the worker, so the model must stay busy. dosLlamadas relies on
        // this for its second call.
        QVERIFY(p.m->ocupado());
    } else if (pedidos == QStringList{u"abrir"_s}) {
        // Both rows that open name dashboard 4.
        QCOMPARE(p.argumentos.at(0).at(0).toLongLong(), qlonglong(4));
    }
}

void PruebaPlantillasPractica::sinTrabajador_data()
{
    QTest::addColumn<bool>("vista");
    QTest::addColumn<bool>("iniciar");
    // A viewer that was started and an editor that never was. Neither has anyone to send the
    // creation to.
    QTest::addRow("visor") << true << true;
    QTest::addRow("sin iniciar") << false << false;
}

void PruebaPlantillasPractica::sinTrabajador()
{
    QFETCH(bool, vista);
    QFETCH(bool, iniciar);
    ModeloPlantillas p(vista, iniciar);
    // Tables and connection are both in order, so the refusal can only come from the failed
    // sending.
    p.m->alTablas(listaPractica());
    p.m->alEstado(u"ok"_s, QString());
    QSignalSpy avisos(p.m.get(), &ModeloTablero::aviso);
    QCOMPARE(p.m->abrirPlantilla(kOverall), u"No se pudo crear. Intenta de nuevo."_s);
    QCOMPARE(avisos.count(), 1);
    QCOMPARE(avisos.at(0).at(1).toBool(), false);
    QVERIFY(p.metodos.isEmpty());
    // After a failed sending the model must not stay busy: no reply would ever come to free it,
    // and later calls would be told to wait for nothing.
    QVERIFY(!p.m->ocupado());
}

// Two quick calls: the second waits for the first, as a good notice, and
// here the wait is told before the missing connection.
void PruebaPlantillasPractica::dosLlamadas()
{
    ModeloPlantillas p;
    p.m->alTablas(listaPractica());
    p.m->alEstado(u"ok"_s, QString());
    QSignalSpy avisos(p.m.get(), &ModeloTablero::aviso);
    QCOMPARE(p.m->abrirPlantilla(kLinea), QString());
    // The first creation has had no reply, so the same template again is told to wait and nothing
    // more is sent.
    QCOMPARE(p.m->abrirPlantilla(kLinea), kEspera);
    // With the connection gone and a creation still pending both reasons hold, which shows the one
    // abrirPlantilla tests first.
    p.m->alEstado(u"sin_conexion"_s, QString());
    QCOMPARE(p.m->abrirPlantilla(kOverall), kEspera);
    QCOMPARE(avisos.count(), 2);
    QCOMPARE(avisos.at(0), (QList<QVariant>{kEspera, true}));
    QCOMPARE(avisos.at(1), (QList<QVariant>{kEspera, true}));
    // The wizard tests the connection first.
    const QVariantMap cortadora{{u"tabla"_s, u"practica.cortadora"_s}, {u"colBuenas"_s, u"piezas_buenas"_s}};
    QCOMPARE(p.m->crearVsm({{u"nombre"_s, u"Mapa"_s}, {u"estaciones"_s, QVariantList{cortadora}}}),
             u"Sin conexión con la base."_s);
    p.m->alEstado(u"ok"_s, QString());
    // With the connection back, crearVsm reaches its own test for a pending creation and gives the
    // same wait.
    QCOMPARE(p.m->crearVsm({{u"nombre"_s, u"Mapa"_s}, {u"estaciones"_s, QVariantList{cortadora}}}), kEspera);
    // Of the five calls only the first one sent anything.
    QCOMPARE(p.metodos, QStringList{u"crear"_s});
}

// A template's dashboard opens without the wizard's notice, even when a
// wizard's map was waiting for its own.
void PruebaPlantillasPractica::sinAvisoDeVsm()
{
    ModeloPlantillas p;
    p.m->alTablas(listaPractica());
    p.m->alEstado(u"ok"_s, QString());
    const QVariantMap cortadora{{u"tabla"_s, u"practica.cortadora"_s}, {u"colBuenas"_s, u"piezas_buenas"_s}};
    QCOMPARE(p.m->crearVsm({{u"nombre"_s, u"Mapa"_s}, {u"estaciones"_s, QVariantList{cortadora}}}), QString());
    // The map is made; before it opens, the template is asked for.
    p.m->alCrear(5);
    // Accepted, because the reply in alCrear(5) ended the first creation. The map's opening is
    // still pending, and asking for the template must make the model forget the notice it kept for
    // the map.
    QCOMPARE(p.m->abrirPlantilla(kLinea), QString());
    QCOMPARE(p.metodos, (QStringList{u"crear"_s, u"abrir"_s, u"crear"_s}));
    QSignalSpy avisos(p.m.get(), &ModeloTablero::aviso);
    QSignalSpy vsm(p.m.get(), &ModeloTablero::vsmAbierto);
    // The map's reply comes late, after the template was asked for. Its document is the one
    // crearVsm sent, at index 0 of the requests.
    p.m->alAbrir(5, u"Mapa"_s, p.argumentos.at(0).at(1).toJsonObject(), 1, 0);
    p.m->alCrear(6);
    QCOMPARE(p.metodos.last(), u"abrir"_s);
    // The reply to the creation brings the new id, and the model asks for that dashboard by
    // itself.
    QCOMPARE(p.argumentos.last(), QVariantList{qlonglong(6)});
    p.m->alAbrir(6, kLinea, plantillasCargadas().at(0).documento, 1, 0);
    QCOMPARE(p.m->abiertoId(), qlonglong(6));
    QCOMPARE(p.m->nodos()->rowCount(), plantillasCargadas().at(0).documento.value(u"nodos"_s).toArray().size());
    QCOMPARE(avisos.count(), 0);
    // Neither the late map nor the template may announce a wizard's map. The spies were made
    // before both openings, so either one would be counted.
    QCOMPARE(vsm.count(), 0);
    QVERIFY(!p.m->ocupado());
}

// On the test server: a base whose schema practica holds the nine tables,
// tagged as the practice line tags them. The template is created, opened,
// and opened again instead of made twice.
void PruebaPlantillasPractica::extremoAExtremo()
{
    BaseDePrueba base;
    QVERIFY2(base.valida(), qPrintable(base.error()));
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararHasta(3, &error), qPrintable(error));
    const QString admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    QVERIFY(!admin.isEmpty());
    QSqlDatabase adminDb = empresa.abrirComo(admin);
    // Roles belong to the whole PostgreSQL server and not to one base, so the suffix keeps those
    // of two runs apart.
    const QString rol = u"depto_plantillas_%1"_s.arg(base.sufijo());
    base.apuntarRol(rol);
    const QString depto = u"Plantillas %1"_s.arg(base.sufijo());
    QVERIFY(BaseEmpresa::consultar(adminDb, u"SELECT ulmavera.crear_departamento(?)"_s, {depto}).ok);
    QVERIFY(BaseEmpresa::consultar(adminDb, u"SELECT ulmavera.fijar_iconos(?, ARRAY[?])"_s, {depto, u"logistica"_s})
                .ok);
    // The account gets the department's role, so the department has to be created before it.
    const QString edita = empresa.crearCuenta(u"edita"_s, {rol});
    QVERIFY(!edita.isEmpty());

    // %1 is the table, which also names the station, and %2 its own columns; arg fills in each
    // place where %1 stands. The tag in the table's comment is what marks it as an append-only
    // practice table with its station. Two readings, 20 and 10 seconds old, give each machine a
    // little recent data.
    const QString maquina =
        u"CREATE TABLE practica.%1 (id bigserial PRIMARY KEY, estacion_id text, n integer, ts timestamptz, tipo text, "
        u"piezas_buenas integer, piezas_malas integer, %2, estado_plc integer, codigo_alarma integer); "
        u"COMMENT ON TABLE practica.%1 IS 'ulmavera:practica;solo-agregar;estacion=%1'; "
        u"INSERT INTO practica.%1 (estacion_id, n, ts, tipo, piezas_buenas, piezas_malas, estado_plc, codigo_alarma) "
        u"VALUES ('%1', 1, now() - interval '20 seconds', 'lectura', 1, 0, 1, 0), "
        u"('%1', 2, now() - interval '10 seconds', 'lectura', 2, 0, 1, 0);"_s;
    // In the line's order, with only the columns that the machine doesn't share through the common
    // part of the statement.
    const QList<std::pair<QString, QString>> maquinas{
        {u"cortadora"_s, u"longitud_corte_mm real, velocidad_cuchilla_rpm real, corriente_corte_a real, "
                         u"vibracion_mms real, temp_aceite_c real"_s},
        {u"abocardadora"_s, u"ciclo_actual_seg real, velocidad_linea_mpm real, temp_cabezal_c real, "
                            u"presion_neumatica_bar real, corriente_motor_a real"_s},
        {u"dobladora"_s, u"angulo_doblez_deg real, presion_hidraulica_bar real, fuerza_prensa_ton real, "
                         u"temp_hidraulica_c real, golpes_acumulados integer"_s},
        {u"inserciones"_s, u"fuerza_insercion_n real, profundidad_insercion_mm real, velocidad_insercion_mms real, "
                           u"presion_neumatica_bar real, ciclo_actual_seg real"_s},
        {u"pruebas_fuga"_s, u"presion_prueba_bar real, caida_presion_pa real, tasa_fuga_cm3_min real, "
                            u"tiempo_estabilizacion_seg real, temp_pieza_c real"_s},
        {u"ensamble_final"_s, u"par_apriete_nm real, angulo_apriete_deg real, clips_colocados integer, "
                              u"inspeccion_ok boolean, ciclo_actual_seg real"_s}};
    QString sql = u"CREATE SCHEMA practica; "_s;
    for (const auto &[tabla, propias] : maquinas)
        sql += maquina.arg(tabla, propias);
    // The arg at the end applies to this literal alone, not to the SQL already gathered. The
    // grants come last because ON ALL TABLES covers only the tables that exist when it runs.
    sql += u"CREATE TABLE practica.estado (codigo integer PRIMARY KEY, nombre text, clase text); "
           u"COMMENT ON TABLE practica.estado IS 'ulmavera:practica'; "
           u"INSERT INTO practica.estado VALUES (1, 'Operando', 'operacion'), (2, 'Falla', 'perdida'); "
           u"CREATE TABLE practica.maquina (estacion_id text PRIMARY KEY, nombre text, orden integer, tabla text, "
           u"ciclo_ideal_seg real, ciclo_real_seg real, fraccion_malas real, inventario_inicial integer, "
           u"parada_hasta timestamptz); "
           u"COMMENT ON TABLE practica.maquina IS 'ulmavera:practica'; "
           u"CREATE TABLE practica.demanda (id integer PRIMARY KEY, demanda_pzas_hora real, reposicion_horas real, "
           u"margen real, piezas_contenedor integer, siguen_kanban boolean); "
           u"COMMENT ON TABLE practica.demanda IS 'ulmavera:practica'; "
           u"INSERT INTO practica.demanda VALUES (1, 300, 2, 0.1, 20, true); "
           u"GRANT USAGE ON SCHEMA practica TO %1; GRANT SELECT ON ALL TABLES IN SCHEMA practica TO %1;"_s.arg(
               citarIdentificador(edita));
    QVERIFY(base.ejecutar(sql));

    ConexionBd conexion = base.conexion();
    // The model works as the editor's account, so the grants above and the department's rights are
    // put to use; the superuser is kept for looking at the result.
    conexion.usuario = edita;
    ModeloTablero editor(conexion, base.claveRoles(), false, false, u"Producción · servidor"_s);
    QSignalSpy vsm(&editor, &ModeloTablero::vsmAbierto);
    editor.iniciar();
    // The worker answers through signals, so the waits keep the event loop running. The tables and
    // the state are awaited apart, because abrirPlantilla needs both.
    QTRY_VERIFY_WITH_TIMEOUT(editor.tablasCargadas(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(editor.estado(), u"ok"_s, 30000);
    QVERIFY(plantillaDisponible(editor.plantillasPractica(), kLinea));
    QCOMPARE(editor.catalogosPractica().value(u"demanda"_s).toString(), u"practica.demanda"_s);

    QCOMPARE(editor.abrirPlantilla(kLinea), QString());
    QVERIFY(editor.ocupado());
    // The empty answer only means that the request went out. The id stays 0 until the dashboard
    // has been stored and opened.
    QTRY_VERIFY_WITH_TIMEOUT(editor.abiertoId() != 0, 30000);
    const qlonglong id = editor.abiertoId();
    QCOMPARE(editor.nombre(), kLinea);
    QCOMPARE(editor.nodos()->rowCount(), plantillasCargadas().at(0).documento.value(u"nodos"_s).toArray().size());
    // The blocks are compared by number and the cables in full. The whole document is compared
    // further down, from the base.
    QCOMPARE(tablero::escribirDocumento(editor.documentoActual()).value(u"cables"_s),
             plantillasCargadas().at(0).documento.value(u"cables"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!editor.ocupado(), 30000);
    QCOMPARE(vsm.count(), 0);
    // Stored as it was shipped.
    const auto guardado = BaseEmpresa::consultar(
        base.superusuario(), u"SELECT borrador::text FROM ulmavera.dashboard WHERE id = ?"_s, {id});
    QVERIFY2(guardado.ok, qPrintable(guardado.mensaje));
    // Compared as JSON, so the spacing and order of keys in the base's text make no difference.
    QCOMPARE(QJsonDocument::fromJson(guardado.valor.toString().toUtf8()).object(), plantillasCargadas().at(0).documento);

    // Asked again, the dashboard of that name is opened, not made twice.
    editor.cerrar();
    // The model decides between opening and creating from its own list of dashboards. The new one
    // has to be in it before the next call, hence the refresh and the wait.
    editor.refrescarLista();
    QTRY_VERIFY_WITH_TIMEOUT(editor.hayDashboard(kLinea), 30000);
    QCOMPARE(editor.abrirPlantilla(kLinea), QString());
    // The editor was closed before, so the same id shows that the dashboard was really opened
    // again.
    QTRY_COMPARE_WITH_TIMEOUT(editor.abiertoId(), id, 30000);
    // The base was made for this test, so the total is the number of dashboards created here.
    QCOMPARE(BaseEmpresa::consultar(base.superusuario(), u"SELECT count(*) FROM ulmavera.dashboard"_s).valor.toInt(), 1);
    // Stopped while the base it is connected to is still there.
    editor.detener();
}

// Runs with a core application: there is an event loop for the signals and the waits, but no
// display is needed.
QTEST_GUILESS_MAIN(PruebaPlantillasPractica)
#include "PruebaPlantillasPractica.moc"
