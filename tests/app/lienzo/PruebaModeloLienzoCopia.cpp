// The offline copy of the plans: what the canvas model writes beside a real
// company base (and what it never writes), its file, and what it shows
// read-only when it starts without the base.
#include "LienzoDePrueba.h"

#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "CopiaLocal.h"
#include "grafoPrograma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Name shared by most of the tests here. init() also derives the folder it deletes from this name,
// so the copy must live directly in that folder.
const QString kCopia = u"logistica-prueba-5432-planta"_s;

QJsonObject nodo(const QString &id, const QString &tipo, double x, double y, const QJsonObject &params = {})
{
    return {{u"id"_s, id}, {u"tipo"_s, tipo}, {u"x"_s, x}, {u"y"_s, y}, {u"params"_s, params}};
}

// Starts from grafoVacio() so the other top-level keys of a graph are present. That lets
// muestraLaCopia() compare the result as a whole with what the model returns.
QJsonObject documento(const QJsonArray &nodos)
{
    QJsonObject g = grafoVacio();
    g.insert(u"nodos"_s, nodos);
    return g;
}

// Reads the file again on every call, so a test sees what is on disk at that moment and not what
// the model holds. The nullptr drops the error text.
QJsonObject leer(const QString &nombre = kCopia)
{
    return leerCopia(nombre, nullptr);
}

// Counts the blocks stored for one plan, whose entry is keyed by its id as decimal text. A missing
// step in the chain turns into an empty object or array, so 0 means either no entry or an empty
// graph.
qsizetype bloquesDe(const QJsonObject &copia, qlonglong id)
{
    return copia.value(u"grafos"_s)
        .toObject()
        .value(QString::number(id))
        .toObject()
        .value(u"grafo"_s)
        .toObject()
        .value(u"nodos"_s)
        .toArray()
        .size();
}

// Port 0 lets the system pick a free port; closing the server then leaves nobody listening on it,
// so a connection there is refused at once instead of waiting for a timeout.
int puertoCerrado()
{
    QTcpServer servidor;
    if (!servidor.listen(QHostAddress::LocalHost, 0))
        return 1;
    const int puerto = servidor.serverPort();
    servidor.close();
    return puerto;
}

// Searches at any depth, through arrays and objects, for an exact, case-sensitive key. An array
// without a match falls through to the object check and returns false there.
bool contieneClave(const QJsonValue &valor, const QString &clave)
{
    if (valor.isArray()) {
        for (const QJsonValue &v : valor.toArray()) {
            if (contieneClave(v, clave))
                return true;
        }
    }
    if (!valor.isObject())
        return false;
    const QJsonObject o = valor.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.key() == clave || contieneClave(it.value(), clave))
            return true;
    }
    return false;
}

} // namespace

class PruebaModeloLienzoCopia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void nombreDeArchivo_data();
    void nombreDeArchivo();
    void escribeSoloLoQueMuestra();
    void cambiosSinGuardar();
    void acumulaPlanes();
    void muestraLaCopia();
    void cargaIncompleta_data();
    void cargaIncompleta();
    void sinCopia_data();
    void sinCopia();
    void laboratorioSinCopia();

private:
    ConexionBd conexion() const;
    std::unique_ptr<LienzoDePrueba> abrir();
    std::unique_ptr<LienzoDePrueba> sinBase();
    qlonglong plan(const QString &nombre, const QJsonObject &grafo);

    BaseDePrueba m_base{u"lienzo_copia"_s};
    // Account created once in initTestCase(); conexion() puts it in every connection the models
    // use.
    QString m_admin;
};

void PruebaModeloLienzoCopia::initTestCase()
{
    REQUIERE_BASE(m_base);
    BaseEmpresa empresa(m_base);
    QString error;
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    m_admin = empresa.crearCuenta(u"adm"_s, {u"ulmavera_administrador"_s});
    QVERIFY(!m_admin.isEmpty());
    // plan() files every plan under turn 'A'. init() deletes plans only, so this row lasts for the
    // whole run.
    QVERIFY(m_base.ejecutar(u"INSERT INTO scada.turno VALUES ('A', '06:00', '14:00')"_s));
}

// Runs before every test function and every data row, so each starts with no plans and no copy
// folder. Several tests count on this: laboratorioSinCopia() checks that the folder itself is
// absent.
void PruebaModeloLienzoCopia::init()
{
    QVERIFY(m_base.ejecutar(u"DELETE FROM scada.planeacion"_s));
    const QString carpeta = QFileInfo(rutaCopia(kCopia)).absolutePath();
    // Must come before the recursive delete: if the path ever resolved elsewhere, the test stops
    // here instead of wiping another folder.
    QVERIFY(carpeta.endsWith(u"/copia"_s));
    QDir(carpeta).removeRecursively();
}

ConexionBd PruebaModeloLienzoCopia::conexion() const
{
    ConexionBd c = m_base.conexion();
    c.usuario = m_admin;
    return c;
}

// Model connected to the real base, returned once its plans have arrived. A failed wait only
// warns, because QVERIFY cannot be used in a function that returns a value; the caller's own
// checks then fail.
std::unique_ptr<LienzoDePrueba> PruebaModeloLienzoCopia::abrir()
{
    auto m = std::make_unique<LienzoDePrueba>(conexion(), m_base.claveRoles(), true);
    m->evaluar = false;
    // The plan list and the plan to open come from a read apart.
    if (!m->recalculado())
        qWarning("La lista de planes no volvió");
    return m;
}

// Same account and key as abrir(), but aimed at a port where nothing listens. The numeric address
// avoids name resolution and matches the one puertoCerrado() bound.
std::unique_ptr<LienzoDePrueba> PruebaModeloLienzoCopia::sinBase()
{
    ConexionBd c = conexion();
    c.host = u"127.0.0.1"_s;
    c.puerto = puertoCerrado();
    auto m = std::make_unique<LienzoDePrueba>(c, m_base.claveRoles(), true);
    m->evaluar = false;
    return m;
}

// Inserts as superuser, bypassing the model, so the row can hold keys the model would not add
// itself. The graph travels as text and is cast to jsonb; the id generated by the base is
// returned.
qlonglong PruebaModeloLienzoCopia::plan(const QString &nombre, const QJsonObject &grafo)
{
    const BaseEmpresa::Resultado r = BaseEmpresa::consultar(
        m_base.superusuario(),
        u"INSERT INTO scada.planeacion (nombre, grafo, turno, tipo) VALUES (?, ?::jsonb, 'A', 'turno') RETURNING id"_s,
        {nombre, jsonCompacto(grafo)});
    if (!r.ok)
        qWarning("%s", qPrintable(r.mensaje));
    return r.valor.toLongLong();
}

void PruebaModeloLienzoCopia::nombreDeArchivo_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("archivo");
    QTest::addRow("puntos y guiones") << u"srv-1.planta.local"_s << u"zelmora_2"_s
                                      << u"logistica-srv-1.planta.local-5433-zelmora_2.json"_s;
    // The space, the slash and the accented letter each become one underscore, while dots and
    // hyphens stay, as the row above shows.
    QTest::addRow("blanco, barra y acento") << u"mi servidor"_s << u"producción/b"_s
                                            << u"logistica-mi_servidor-5433-producci_n_b.json"_s;
    // With the slashes replaced, "../../x" becomes ".._.._x": the dots remain but are just part of
    // one file name, so the path cannot leave the folder.
    QTest::addRow("subir de carpeta") << u".."_s << u"../../x"_s << u"logistica-..-5433-.._.._x.json"_s;
}

void PruebaModeloLienzoCopia::nombreDeArchivo()
{
    QFETCH(QString, host);
    QFETCH(QString, base);
    QFETCH(QString, archivo);
    plan(u"Uno"_s, grafoVacio());
    const auto m = abrir();
    // Giving the name is enough to write the file when the base has answered; no listar() is
    // needed.
    m->setCopiaLocal(claveCopia(u"logistica"_s, host, 5433, base));
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + u"/copia"_s;
    const QFileInfo info(carpeta + u'/' + archivo);
    QVERIFY2(info.exists(), qPrintable(QDir(carpeta).entryList().join(u", "_s)));
    QCOMPARE(QDir(carpeta).entryList(QDir::Files).size(), 1);
    // Masks out the owner's bits and expects nothing left: neither the group nor others may read
    // or write the copy.
    QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
}

// Plants one extra key inside a block's params and another at the root of the graph, then checks
// that neither reaches the file. Whole key lists and objects are compared, so an unexpected new
// field fails too.
void PruebaModeloLienzoCopia::escribeSoloLoQueMuestra()
{
    QJsonObject grafo =
        documento({nodo(u"n1"_s, u"numero"_s, 10, 20, {{u"valor"_s, 3}, {u"password"_s, u"hunter2"_s}})});
    grafo.insert(u"Clave_Secreta_API"_s, u"abc"_s);
    const qlonglong id = plan(u"Mañana"_s, grafo);
    const auto m = abrir();
    QCOMPARE(m->planeacionId(), id);
    m->setCopiaLocal(kCopia);

    const QJsonObject copia = leer();
    // QJsonObject returns its keys sorted, so the expected list has to be in alphabetical order.
    QCOMPARE(copia.keys(), (QStringList{u"abierta"_s, u"grafos"_s, u"planeaciones"_s}));
    QCOMPARE(copia.value(u"abierta"_s).toDouble(), double(id));
    const QJsonArray lista = copia.value(u"planeaciones"_s).toArray();
    QCOMPARE(lista.size(), 1);
    QCOMPARE(lista.at(0).toObject(), (QJsonObject{{u"id"_s, double(id)},
                                                  {u"nombre"_s, u"Mañana"_s},
                                                  {u"enProduccion"_s, false},
                                                  {u"turno"_s, u"A"_s},
                                                  {u"tipo"_s, u"turno"_s},
                                                  {u"publicada"_s, false}}));
    const QJsonObject entrada = copia.value(u"grafos"_s).toObject().value(QString::number(id)).toObject();
    QCOMPARE(entrada.keys(), (QStringList{u"grafo"_s, u"nombre"_s, u"publicada"_s, u"tipo"_s, u"turno"_s}));
    QCOMPARE(entrada.value(u"nombre"_s).toString(), u"Mañana"_s);
    QCOMPARE(entrada.value(u"turno"_s).toString(), u"A"_s);
    QCOMPARE(bloquesDe(copia, id), 1);
    QCOMPARE(entrada.value(u"grafo"_s).toObject().value(u"nodos"_s).toArray().at(0).toObject().value(u"params"_s),
             QJsonValue(QJsonObject{{u"valor"_s, 3}}));
    QVERIFY(!contieneClave(copia, u"password"_s));
    QVERIFY(!contieneClave(copia, u"Clave_Secreta_API"_s));
    // The model's own graph keeps what the base holds.
    QVERIFY(m->grafo().contains(u"Clave_Secreta_API"_s));
}

// The copy follows what the base holds, not the canvas. The plan has one block and a second is
// added: the file stays at 1 through a refresh with unsaved changes, and reaches 2 only after
// saving and refreshing.
void PruebaModeloLienzoCopia::cambiosSinGuardar()
{
    const qlonglong id = plan(u"Siete"_s, documento({nodo(u"n1"_s, u"numero"_s, 10, 10)}));
    const auto m = abrir();
    m->setCopiaLocal(kCopia);
    QCOMPARE(bloquesDe(leer(), id), 1);

    QVERIFY(!m->agregarNodo(u"numero"_s, 300, 10).isEmpty());
    QVERIFY(m->hayCambios());
    m->listar();
    QCOMPARE(bloquesDe(leer(), id), 1);

    // Saving alone does not write the copy; the next refresh does.
    QVERIFY2(m->guardar(), qPrintable(m->mensaje()));
    QCOMPARE(bloquesDe(leer(), id), 1);
    m->listar();
    QCOMPARE(bloquesDe(leer(), id), 2);
}

// Plan A has one block and B has two, so the counts tell whose graph each entry holds.
void PruebaModeloLienzoCopia::acumulaPlanes()
{
    const qlonglong a = plan(u"A"_s, documento({nodo(u"n1"_s, u"numero"_s, 10, 10)}));
    const qlonglong b =
        plan(u"B"_s, documento({nodo(u"n1"_s, u"numero"_s, 10, 10), nodo(u"n2"_s, u"numero"_s, 10, 300)}));
    const auto m = abrir();
    QCOMPARE(m->planeacionId(), a);
    m->setCopiaLocal(kCopia);
    // Opening another plan updates the copy by itself, including which plan is marked as open.
    QVERIFY(m->abrirPlaneacion(b));
    QCOMPARE(leer().value(u"abierta"_s).toDouble(), double(b));

    // A plan deleted since keeps its entry; the list follows the base.
    QVERIFY(m_base.ejecutar(u"DELETE FROM scada.planeacion WHERE id = %1"_s.arg(a)));
    m->listar();
    const QJsonObject copia = leer();
    QCOMPARE(bloquesDe(copia, a), 1);
    QCOMPARE(bloquesDe(copia, b), 2);
    QCOMPARE(copia.value(u"planeaciones"_s).toArray().size(), 1);
}

void PruebaModeloLienzoCopia::muestraLaCopia()
{
    const QJsonObject grafo = documento({nodo(u"n4"_s, u"numero"_s, 70, 80)});
    // The values differ from the defaults that cargaIncompleta() expects (turn "C", type "otra",
    // published), so a field that was not loaded shows up. Plan 6 is listed without a graph.
    const QJsonObject copia{
        {u"planeaciones"_s, QJsonArray{QJsonObject{{u"id"_s, 5}, {u"nombre"_s, u"Noche"_s}, {u"enProduccion"_s, true},
                                                   {u"turno"_s, u"C"_s}, {u"tipo"_s, u"otra"_s}, {u"publicada"_s, true}},
                                       QJsonObject{{u"id"_s, 6}, {u"nombre"_s, u"Otra"_s}}}},
        {u"grafos"_s, QJsonObject{{u"5"_s, QJsonObject{{u"nombre"_s, u"Noche"_s},
                                                       {u"turno"_s, u"C"_s},
                                                       {u"tipo"_s, u"otra"_s},
                                                       {u"publicada"_s, true},
                                                       {u"grafo"_s, grafo}}}}},
        {u"abierta"_s, 5}};
    QVERIFY(guardarCopia(kCopia, copia));
    QFile archivo(rutaCopia(kCopia));
    // The file must be open for setFileTime() to work, and ReadWrite does so without truncating it
    // as WriteOnly would.
    QVERIFY(archivo.open(QIODevice::ReadWrite));
    // The 09:41 must reappear in the message, which proves the time comes from the file. Being
    // yesterday, it also differs from the time any rewrite would leave.
    const QDateTime hora(QDate::currentDate().addDays(-1), QTime(9, 41));
    QVERIFY(archivo.setFileTime(hora, QFileDevice::FileModificationTime));
    archivo.close();
    const QByteArray bytes = [] {
        QFile f(rutaCopia(kCopia));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    const auto m = sinBase();
    QCOMPARE(m->mensaje(), u"Sin conexión a la base"_s);
    // The spies are created after the failed connection, so they count only what setCopiaLocal()
    // emits: one signal of each kind.
    QSignalSpy lista(m.get(), &ModeloLienzo::planeacionesChanged);
    QSignalSpy grafos(m.get(), &ModeloLienzo::grafoChanged);
    QSignalSpy editables(m.get(), &ModeloLienzo::editableChanged);
    m->setCopiaLocal(kCopia);
    QCOMPARE(lista.count(), 1);
    QCOMPARE(grafos.count(), 1);
    QCOMPARE(editables.count(), 1);
    QCOMPARE(m->mensaje(), u"Sin conexión a la base · última copia de las 09:41"_s);
    QVERIFY(!m->editable());
    QVERIFY(!m->hayCambios());
    QCOMPARE(m->planeacionId(), 5LL);
    QCOMPARE(m->planeacionNombre(), u"Noche"_s);
    QCOMPARE(m->turno(), u"C"_s);
    QCOMPARE(m->tipo(), u"otra"_s);
    QVERIFY(m->publicada());
    QCOMPARE(m->grafo(), grafo);
    QCOMPARE(m->planeaciones().size(), 2);
    QCOMPARE(m->planeaciones().at(0).toMap().value(u"nombre"_s).toString(), u"Noche"_s);
    QCOMPARE(m->planeaciones().at(0).toMap().value(u"enProduccion"_s).toBool(), true);

    // While the copy is shown it is never written back.
    m->guardarCopiaLocal();
    QFile despues(rutaCopia(kCopia));
    QVERIFY(despues.open(QIODevice::ReadOnly));
    QCOMPARE(despues.readAll(), bytes);
    // Equal bytes would not reveal a rewrite with the same content; the unchanged modification
    // time does.
    QCOMPARE(QFileInfo(despues).fileTime(QFileDevice::FileModificationTime), hora);
}

void PruebaModeloLienzoCopia::cargaIncompleta_data()
{
    QTest::addColumn<QJsonObject>("copia");
    QTest::addColumn<qlonglong>("id");
    // The list holds an object and a bare 7. The test compares sizes, so the model must keep 2
    // elements, even the one that is not an object.
    QTest::addRow("abierta sin su entrada")
        << QJsonObject{{u"planeaciones"_s, QJsonArray{QJsonObject{{u"id"_s, 12}}, 7}}, {u"abierta"_s, 12}} << 12LL;
    // The decimals are cut, not rounded: 12.9 gives 12.
    QTest::addRow("abierta con decimales") << QJsonObject{{u"planeaciones"_s, QJsonArray()}, {u"abierta"_s, 12.9}}
                                           << 12LL;
    QTest::addRow("sin abierta") << QJsonObject{{u"planeaciones"_s, QJsonArray{QJsonObject{{u"id"_s, 1}}}}} << 0LL;
    // 1e300 does not fit in a 64-bit integer, so it must count as no open plan, giving 0.
    QTest::addRow("abierta enorme") << QJsonObject{{u"planeaciones"_s, QJsonArray()}, {u"abierta"_s, 1e300}} << 0LL;
}

// None of the rows has "grafos", so the model must fall back to an empty graph, no name or turn,
// and type "turno", while still showing the copy read-only.
void PruebaModeloLienzoCopia::cargaIncompleta()
{
    QFETCH(QJsonObject, copia);
    QFETCH(qlonglong, id);
    QVERIFY(guardarCopia(kCopia, copia));
    const auto m = sinBase();
    m->setCopiaLocal(kCopia);
    QCOMPARE(m->planeacionId(), id);
    QCOMPARE(m->planeacionNombre(), QString());
    QCOMPARE(m->tipo(), u"turno"_s);
    QCOMPARE(m->turno(), QString());
    QVERIFY(!m->publicada());
    QCOMPARE(m->grafo(), grafoVacio());
    QCOMPARE(m->planeaciones().size(), copia.value(u"planeaciones"_s).toArray().size());
    QVERIFY(!m->editable());
    QVERIFY(m->mensaje().startsWith(u"Sin conexión a la base · última copia de las "_s));
}

// An empty value means that no file is created. The other rows are valid JSON of the wrong kind
// and JSON cut short.
void PruebaModeloLienzoCopia::sinCopia_data()
{
    QTest::addColumn<QByteArray>("contenido");
    QTest::addRow("sin archivo") << QByteArray();
    QTest::addRow("no es un objeto") << QByteArray("[1, 2]");
    QTest::addRow("roto") << QByteArray("{\"planeaciones\": [");
}

// An unusable copy must leave the model as if there were none: no signal, the plain message, and
// still editable, unlike when a copy is shown.
void PruebaModeloLienzoCopia::sinCopia()
{
    QFETCH(QByteArray, contenido);
    if (!contenido.isEmpty()) {
        // init() removed the folder, so it has to be created before the file can be opened. The
        // file is flushed and closed at the end of this block, before the model reads it.
        QVERIFY(QDir().mkpath(QFileInfo(rutaCopia(kCopia)).absolutePath()));
        QFile f(rutaCopia(kCopia));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    const auto m = sinBase();
    QSignalSpy grafos(m.get(), &ModeloLienzo::grafoChanged);
    m->setCopiaLocal(kCopia);
    QCOMPARE(grafos.count(), 0);
    QCOMPARE(m->mensaje(), u"Sin conexión a la base"_s);
    QVERIFY(m->editable());
    QCOMPARE(m->planeacionId(), 0);
    QVERIFY(m->planeaciones().isEmpty());
    // Nothing is written without the base either.
    QCOMPARE(QFile::exists(rutaCopia(kCopia)), !contenido.isEmpty());
}

// Tries both ways of writing, a refresh and a direct call, on a connected model with a plan.
void PruebaModeloLienzoCopia::laboratorioSinCopia()
{
    // A model that is never given a copy name writes nothing.
    plan(u"Uno"_s, grafoVacio());
    const auto m = abrir();
    m->listar();
    m->guardarCopiaLocal();
    QVERIFY(!QDir(QFileInfo(rutaCopia(kCopia)).absolutePath()).exists());
}

// The .moc include after this is needed because the Q_OBJECT class is declared in a .cpp and not
// in a header.
QTEST_MAIN(PruebaModeloLienzoCopia)
#include "PruebaModeloLienzoCopia.moc"
