/*
 * Plays the worker against a dashboard model. In ModeloDePrueba the model's requests land in a
 * list; a case calls a public method, reads what was posted, then feeds an answer in through
 * alAbrir, alGuardar, alResultados and the like, and checks properties, rows and signals. Answers
 * are taken only in context: an opening must be the latest one asked for, and results must bear
 * the generation of the last document posted. Three cases use EscenaModelo instead and run real
 * workers against PostgreSQL.
 */
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "HiloSuelto.h"
#include "NombresSql.h"
#include "VigiaClave.h"
#include "dashboards/ModeloTablero.h"
#include "dashboards/catalogosPractica.h"
#include "dashboards/TrabajadorTablero.h"

#include <QAbstractItemModelTester>
#include <QJSEngine>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimeZone>

#include <cmath>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kBaseProduccion = u"Producción · servidor"_s;

// Nothing listens there: the worker's own cycles fail at once and stay out
// of the way of the answers the tests give the model by hand.
ConexionBd conexionSinServidor()
{
    ConexionBd c;
    c.host = u"127.0.0.1"_s;
    c.puerto = 1;
    c.esperaS = 1;
    return c;
}

// One posted request. Tests read the arguments by position: abrir carries the id, guardar and
// publicar carry id, document and draft version, and fijarDocumento carries the document and its
// generation.
struct Carta
{
    QString metodo;
    QVariantList argumentos;
};

// A model whose requests are written down instead of reaching its worker.
struct ModeloDePrueba
{
    std::unique_ptr<ModeloTablero> m;
    QList<Carta> cartas;
    // Declared last so that it is destroyed first, while the model it watches is still alive.
    std::unique_ptr<QAbstractItemModelTester> revisor;

    explicit ModeloDePrueba(bool vista, bool iniciar = true)
        : m(std::make_unique<ModeloTablero>(conexionSinServidor(), QString(), false, vista, kBaseProduccion))
    {
        // The recorder has to be in place before iniciar(), which posts its first requests at
        // once. It holds this object's address, so a ModeloDePrueba must stay where it was built:
        // after a move it would still write to the old one.
        m->fijarCartero([this](const QString &metodo, const QVariantList &argumentos) {
            cartas.append({metodo, argumentos});
            return true;
        });
        revisor = std::make_unique<QAbstractItemModelTester>(m->nodos(),
                                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Passing false leaves the model unstarted, so a case can see what it does with requests
        // that come too early.
        if (iniciar)
            m->iniciar();
    }

    QStringList metodos() const
    {
        QStringList lista;
        for (const Carta &c : cartas)
            lista.append(c.metodo);
        return lista;
    }
    // Drops the letters of the setup so that later counts cover just the action under test.
    // generacion() reads the same list, so take its value before calling this.
    void vaciar() { cartas.clear(); }

    // Asks for a dashboard and hands the model the worker's answer.
    void abrir(qlonglong id, const QJsonObject &doc, const QString &nombre = u"Prensa"_s, int version = 1,
               int publicado = 0)
    {
        // The request has to come first: alAbrir ignores a document that nobody is waiting for, as
        // dosAperturas shows.
        m->abrir(id);
        m->alAbrir(id, nombre, doc, version, publicado);
    }
    // The generation of the last document posted.
    qulonglong generacion() const
    {
        // Searches from the newest letter back. 0 means that no document was posted since the list
        // was last emptied; the first document posted gets 1.
        for (qsizetype i = cartas.size() - 1; i >= 0; --i) {
            if (cartas.at(i).metodo == u"fijarDocumento")
                return cartas.at(i).argumentos.at(1).toULongLong();
        }
        return 0;
    }
    int fila(const QString &id) const { return m->nodos()->filaDe(id); }
    int cuantos(const QString &metodo) const { return int(metodos().count(metodo)); }
    const Carta *ultima(const QString &metodo) const
    {
        // The pointer leads into cartas and another letter may move that storage, so use it before
        // the model posts again.
        for (qsizetype i = cartas.size() - 1; i >= 0; --i) {
            if (cartas.at(i).metodo == metodo)
                return &cartas.at(i);
        }
        return nullptr;
    }
    QVariant valor(const QString &id, int rol) const
    {
        return m->nodos()->data(m->nodos()->index(fila(id)), rol);
    }
};

// There is no width or height, so the kind's own size applies on opening: a tarjeta becomes 260 ×
// 160, which limites() counts on.
QJsonObject nodoJson(const QString &id, const QString &tipo)
{
    return {{u"id"_s, id}, {u"tipo"_s, tipo}, {u"x"_s, 0}, {u"y"_s, 0}};
}

// Format 1 is the one the model accepts in these tests; documentoIlegible sends a 2 to be refused.
QJsonObject documentoDe(const QJsonArray &nodos, const QJsonArray &cables = {})
{
    return {{u"formato"_s, 1}, {u"nodos"_s, nodos}, {u"cables"_s, cables}};
}

QJsonObject dosTarjetas()
{
    return documentoDe({nodoJson(u"a"_s, u"tarjeta"_s), nodoJson(u"b"_s, u"barras"_s)});
}

QVariantMap vistaDe(const QString &tipo, double v)
{
    return {{u"tipo"_s, tipo}, {u"valor"_s, v}};
}

// A fixed day in January keeps the offset of Madrid at exactly one hour, with no daylight saving
// to reckon with.
QDateTime horaUtc(int h, int m, int s)
{
    return QDateTime(QDate(2024, 1, 15), QTime(h, m, s), QTimeZone::utc());
}

// An item of the dashboard list. The draft version is fixed at 1, while the published version is
// the number a viewer compares with the one it shows.
QVariantMap entradaLista(qlonglong id, const QString &nombre, int publicado)
{
    return {{u"id"_s, id}, {u"nombre"_s, nombre}, {u"borradorVersion"_s, 1}, {u"publicadoVersion"_s, publicado}};
}

// A page with a card inside: something to publish.
QJsonObject conMarco()
{
    // Both blocks sit at (0, 0) with default sizes, so the 260 × 160 card lies inside the 1920 ×
    // 1080 frame.
    return documentoDe({nodoJson(u"m"_s, u"marco"_s), nodoJson(u"a"_s, u"tarjeta"_s)});
}

QVariantList avisosDe(const QSignalSpy &spy)
{
    QVariantList lista;
    // The pair is wrapped in a QVariant on purpose: appending a bare QVariantList would add its
    // two elements to the outer list instead of one entry for each signal.
    for (const QList<QVariant> &a : spy)
        lista.append(QVariant(QVariantList{a.at(0), a.at(1)}));
    return lista;
}

QVariantList aviso(const QString &texto, bool bien)
{
    return {texto, bien};
}

// A company base with the dashboards' step, an account that edits
// dashboards, one that views them, and a small table both may read.
struct EscenaModelo
{
    // empresa is built from base, so base has to be declared before it; the reverse order would
    // hand over an object not yet constructed.
    BaseDePrueba base;
    BaseEmpresa empresa{base};
    QString edita;
    QString vista;
    QSqlDatabase adminDb;

    // The text is taken by value because QString::replace edits in place; the caller's string
    // stays as it was.
    QString conSufijo(QString t) const { return t.replace(u"{s}"_s, base.sufijo()); }

    bool departamento(const QString &nombre, const QString &icono, QString *rol, QString *error)
    {
        *rol = conSufijo(u"depto_%1_{s}"_s.arg(nombre.toLower()));
        // The role's name is known beforehand, "depto_" plus the lower-case name and the suffix.
        // It is noted before the role is made, so base knows of it even if a later step fails.
        base.apuntarRol(*rol);
        const auto r = BaseEmpresa::consultar(adminDb, u"SELECT ulmavera.crear_departamento(?)"_s,
                                              {conSufijo(nombre + u" {s}"_s)});
        // If the department could not be created, the first result is passed on as i. One check
        // then covers both queries and reports the message of the one that failed.
        const auto i = r.ok ? BaseEmpresa::consultar(adminDb, u"SELECT ulmavera.fijar_iconos(?, ARRAY[?])"_s,
                                                     {conSufijo(nombre + u" {s}"_s), icono})
                            : r;
        if (!i.ok)
            *error = i.mensaje;
        return i.ok;
    }

    // The order is fixed by what each step needs: the administrator's account creates the
    // departments, their roles are given to the two accounts, and the grants at the end name those
    // accounts. The first failure stops the rest.
    bool preparar(QString *error)
    {
        if (!base.valida()) {
            *error = base.error();
            return false;
        }
        if (!empresa.prepararHasta(3, error))
            return false;
        const QString admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
        if (admin.isEmpty()) {
            *error = u"No se pudo crear la cuenta del administrador"_s;
            return false;
        }
        adminDb = empresa.abrirComo(admin);
        QString deptoVista;
        QString deptoEdita;
        if (!departamento(u"Tablero"_s, u"tablero"_s, &deptoVista, error)
            || !departamento(u"Logistica"_s, u"logistica"_s, &deptoEdita, error))
            return false;
        edita = empresa.crearCuenta(u"edita"_s, {deptoEdita});
        vista = empresa.crearCuenta(u"vista"_s, {deptoVista});
        if (edita.isEmpty() || vista.isEmpty()) {
            *error = u"No se pudieron crear las cuentas"_s;
            return false;
        }
        // GRANT takes no bound values, so the account names go into the text and have to be quoted
        // as identifiers.
        return base.ejecutar(u"CREATE SCHEMA prueba_mt; CREATE TABLE prueba_mt.medidas (n int, t text); "
                             "INSERT INTO prueba_mt.medidas VALUES (1, 'a'), (2, 'b'); "
                             "GRANT USAGE ON SCHEMA prueba_mt TO %1, %2; "
                             "GRANT SELECT ON prueba_mt.medidas TO %1, %2"_s.arg(citarIdentificador(edita),
                                                                                  citarIdentificador(vista)));
    }

    ConexionBd conexion(const QString &cuenta) const
    {
        // Same server and database as the test base with another user. The password is not part of
        // this: the model receives it as a separate argument.
        ConexionBd c = base.conexion();
        c.usuario = cuenta;
        return c;
    }

    QVariant valor(const QString &sql, const QVariantList &valores = {})
    {
        // A failed query is logged and its value returned anyway. The caller notices through that
        // value, for instance with QVERIFY(id > 0).
        const auto r = BaseEmpresa::consultar(adminDb, sql, valores);
        if (!r.ok)
            qWarning().noquote() << sql << r.mensaje;
        return r.valor;
    }
};

}  // namespace

// The dashboards model's side of the worker protocol: what it posts, and how
// it takes each answer against what it shows now. The worker is replaced by a
// recorder; the last test runs both models against the test server.
class PruebaModeloTablero : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // First: the names count the models made by this program.
    void nombresDeConexion();
    void iniciarUnaVez_data();
    void iniciarUnaVez();
    void nadaTrasDetener();
    void abrirSinId_data();
    void abrirSinId();
    void dosAperturas();
    void documentoIlegible();
    void mismoDashboardConservaVistas();
    void otroDashboardLimpia();
    void generacionVieja();
    void resultados_data();
    void resultados();
    void horaDelDato_data();
    void horaDelDato();
    void visorSigueLaLista_data();
    void visorSigueLaLista();
    void estadoDelVisor_data();
    void estadoDelVisor();
    void estadoDelEditor();
    void listaFallidaDelVisor();
    void cuentaRechazada();
    void tablas();
    void tablasTrasFallo();
    void contrasenaBorrada_data();
    void contrasenaBorrada();
    void extremoAExtremo();
    void detenerSinEsperar();

    // Saving, publishing and the change tracking.
    void crear();
    void dosGuardadosSinEdicion();
    void edicionEntreGuardados();
    void edicionDuranteGuardado();
    void guardadoTrasCerrar();
    void publicarSinMarco();
    void publicarConCambios();
    void publicarDosVeces();
    void cambiosSinPublicar_data();
    void cambiosSinPublicar();
    void conflicto();
    void falloDeGuardado();
    void borrarDashboardAbierto();
    void sinTrabajador();
    // Editing the open document.
    void quienEnviaElDocumento_data();
    void quienEnviaElDocumento();
    void idsNuevos();
    void agregarSinDashboard();
    void limites_data();
    void limites();
    void renombrarIgual();
    void fijarParam();
    void fijarParamJs();
    void fijarParamTabla();
    void entradaSimpleYVarias();
    void cableRepetido();
    void borrarQuitaCables();
    void elegir();
    void visorRechaza();
    void guardarYPublicarEnLaBase();
};

void PruebaModeloTablero::nombresDeConexion()
{
    ModeloTablero editor(conexionSinServidor(), QString(), false, false, kBaseProduccion);
    ModeloTablero visor(conexionSinServidor(), QString(), false, true, kBaseProduccion);
    // One counter serves both kinds of model, so the first viewer is number 2. The names have to
    // differ because Qt registers database connections by name for the whole process, and adding
    // one under a name in use replaces the older.
    QCOMPARE(editor.nombreConexion(), u"tablero_editor_1"_s);
    QCOMPARE(visor.nombreConexion(), u"tablero_vista_2"_s);
    QVERIFY(editor.editable());
    QVERIFY(!visor.editable());
}

void PruebaModeloTablero::iniciarUnaVez_data()
{
    QTest::addColumn<bool>("vista");
    QTest::addColumn<QStringList>("pedidos");
    // The editor also asks for the tables it offers in its blocks. The viewer does without them
    // and posts one request less.
    QTest::addRow("editor") << false << QStringList{u"listar"_s, u"pedirTablas"_s};
    QTest::addRow("visor") << true << QStringList{u"listar"_s};
}

void PruebaModeloTablero::iniciarUnaVez()
{
    QFETCH(bool, vista);
    QFETCH(QStringList, pedidos);
    ModeloDePrueba p(vista, false);
    // Requests made before iniciar() are dropped and not kept for later: they do not show up after
    // the start, and abrir() does not leave the model marked as busy.
    p.m->refrescarLista();
    p.m->abrir(4);
    QCOMPARE(p.metodos(), QStringList());
    QVERIFY(!p.m->ocupado());
    p.m->iniciar();
    p.m->iniciar();
    QCOMPARE(p.metodos(), pedidos);
    // The recorder intercepts the letters, yet the worker's thread is real and does run.
    QVERIFY(p.m->findChild<QThread *>()->isRunning());
}

void PruebaModeloTablero::nadaTrasDetener()
{
    ModeloDePrueba p(false);
    // detener() takes the thread away from the model's children, so its pointer has to be fetched
    // beforehand.
    QThread *hilo = p.m->findChild<QThread *>();
    p.m->detener();
    // The model keeps nothing of the thread it let go, which ends alone.
    QVERIFY(!p.m->findChild<QThread *>());
    QVERIFY(esperarHilosSueltos(QDeadlineTimer(30000)));
    QVERIFY(hilo->isFinished());
    p.vaciar();
    p.m->refrescarLista();
    p.m->abrir(3);
    p.m->cerrar();
    // Stopping is final: after detener() even iniciar() does nothing, and the other calls leave
    // neither letters nor a busy mark.
    p.m->iniciar();
    QCOMPARE(p.metodos(), QStringList());
    QVERIFY(!p.m->ocupado());
}

void PruebaModeloTablero::abrirSinId_data()
{
    // Real ids are positive and abiertoId() uses 0 for "nothing open", so 0 and below must not
    // reach the worker.
    QTest::addColumn<qlonglong>("id");
    QTest::addRow("cero") << qlonglong(0);
    QTest::addRow("negativo") << qlonglong(-3);
}

void PruebaModeloTablero::abrirSinId()
{
    QFETCH(qlonglong, id);
    ModeloDePrueba p(false);
    p.vaciar();
    QSignalSpy ocupado(p.m.get(), &ModeloTablero::ocupadoChanged);
    p.m->abrir(id);
    QCOMPARE(p.metodos(), QStringList());
    QCOMPARE(ocupado.count(), 0);
}

void PruebaModeloTablero::dosAperturas()
{
    ModeloDePrueba p(false);
    p.vaciar();
    QSignalSpy ocupado(p.m.get(), &ModeloTablero::ocupadoChanged);
    QSignalSpy abierto(p.m.get(), &ModeloTablero::abiertoChanged);
    // Both requests go out, but the model remembers only the last id it asked for. When two
    // answers arrive, that id decides which one is shown.
    p.m->abrir(1);
    p.m->abrir(2);
    QCOMPARE(p.metodos(), (QStringList{u"abrir"_s, u"abrir"_s}));
    QCOMPARE(p.cartas.at(1).argumentos, QVariantList{qlonglong(2)});
    QVERIFY(p.m->ocupado());

    // The first one's document arrives late and is not shown.
    p.vaciar();
    p.m->alAbrir(1, u"Uno"_s, dosTarjetas(), 1, 0);
    QCOMPARE(p.m->abiertoId(), 0);
    QCOMPARE(abierto.count(), 0);
    QCOMPARE(p.metodos(), QStringList());
    QVERIFY(p.m->ocupado());

    p.m->alAbrir(2, u"Dos"_s, dosTarjetas(), 7, 3);
    QCOMPARE(p.m->abiertoId(), 2);
    QCOMPARE(p.m->nombre(), u"Dos"_s);
    QCOMPARE(p.m->publicadoVersion(), 3);
    QCOMPARE(p.m->nodos()->rowCount(), 2);
    QCOMPARE(abierto.count(), 1);
    QVERIFY(!p.m->ocupado());
    // Two signals for the whole exchange: busy at the first abrir() and free at the awaited
    // answer. The second abrir() and the late document change nothing about it.
    QCOMPARE(ocupado.count(), 2);
    // The document goes back to the worker under a new generation.
    QCOMPARE(p.metodos(), QStringList{u"fijarDocumento"_s});
    // The late document used up no generation, so the one shown is the first.
    QCOMPARE(p.generacion(), 1u);
    QCOMPARE(p.cartas.at(0).argumentos.at(0).toJsonObject().value(u"nodos"_s).toArray().size(), 2);
}

void PruebaModeloTablero::documentoIlegible()
{
    ModeloDePrueba p(false);
    p.abrir(1, dosTarjetas(), u"Prensa"_s);
    p.vaciar();
    QSignalSpy avisos(p.m.get(), &ModeloTablero::aviso);
    p.m->abrir(2);
    // Format 2 is refused as newer. The model gives its notice, stops waiting and keeps dashboard
    // 1 with its two rows; no document is posted, so the worker also keeps the one it had.
    p.m->alAbrir(2, u"Nuevo"_s, QJsonObject{{u"formato"_s, 2}}, 1, 0);
    QCOMPARE(avisos.count(), 1);
    QCOMPARE(avisos.at(0).at(0).toString(), u"Este dashboard se hizo con una versión más nueva de Ulmavera."_s);
    QCOMPARE(avisos.at(0).at(1).toBool(), false);
    QCOMPARE(p.m->abiertoId(), 1);
    QCOMPARE(p.m->nodos()->rowCount(), 2);
    QVERIFY(!p.m->ocupado());
    // The opening is over: the same answer again is not taken.
    p.m->alAbrir(2, u"Nuevo"_s, dosTarjetas(), 1, 0);
    QCOMPARE(p.m->abiertoId(), 1);
    QCOMPARE(p.metodos(), QStringList{u"abrir"_s});
}

// The same dashboard read again (after discarding, or a newer publication)
// keeps the drawings of the blocks whose kind stayed until the next results.
void PruebaModeloTablero::mismoDashboardConservaVistas()
{
    ModeloDePrueba p(true);
    p.abrir(1, dosTarjetas(), u"Prensa"_s, 1, 1);
    p.m->alResultados(p.generacion(), {{u"a"_s, vistaDe(u"tarjeta"_s, 1)}, {u"b"_s, vistaDe(u"barras"_s, 2)}},
                      {{u"b"_s, u"mal"_s}}, false, horaUtc(10, 0, 0));
    QSignalSpy abierto(p.m.get(), &ModeloTablero::abiertoChanged);
    QSignalSpy dato(p.m.get(), &ModeloTablero::datoChanged);
    QSignalSpy reinicio(p.m->nodos(), &QAbstractItemModel::modelReset);
    // The new document turns b from barras into tarjeta and leaves a alone. a may keep its
    // drawing, but b's was made for another kind and goes together with its error.
    p.abrir(1, documentoDe({nodoJson(u"a"_s, u"tarjeta"_s), nodoJson(u"b"_s, u"tarjeta"_s)}), u"Prensa"_s, 1, 2);
    QCOMPARE(reinicio.count(), 1);
    // Id and name are the same as before, so this signal stays silent even though the published
    // version goes from 1 to 2.
    QCOMPARE(abierto.count(), 0);
    QCOMPARE(dato.count(), 0);
    QCOMPARE(p.valor(u"a"_s, ModeloNodosTablero::RolVista).toMap(), vistaDe(u"tarjeta"_s, 1));
    QCOMPARE(p.valor(u"b"_s, ModeloNodosTablero::RolVista).toMap(), QVariantMap());
    QCOMPARE(p.valor(u"b"_s, ModeloNodosTablero::RolError).toString(), QString());
    QCOMPARE(p.m->publicadoVersion(), 2);
    QVERIFY(!p.m->horaDato().isEmpty());
    // Another name for it is news to the screens.
    p.abrir(1, dosTarjetas(), u"Prensa 2"_s, 1, 2);
    QCOMPARE(abierto.count(), 1);
}

void PruebaModeloTablero::otroDashboardLimpia()
{
    ModeloDePrueba p(true);
    p.abrir(1, dosTarjetas());
    p.m->alResultados(p.generacion(), {{u"a"_s, vistaDe(u"tarjeta"_s, 1)}}, {}, true, horaUtc(10, 0, 0));
    QSignalSpy dato(p.m.get(), &ModeloTablero::datoChanged);
    // Both dashboards have a block a of the same kind. Ids are unique within one document only, so
    // the drawing must not be carried over to a dashboard with another id.
    p.abrir(2, dosTarjetas(), u"Otro"_s);
    QCOMPARE(p.valor(u"a"_s, ModeloNodosTablero::RolVista).toMap(), QVariantMap());
    // The practice mark and the time are cleared together and announced by one signal.
    QCOMPARE(dato.count(), 1);
    QVERIFY(!p.m->practica());
    QCOMPARE(p.m->horaDato(), QString());
}

void PruebaModeloTablero::generacionVieja()
{
    ModeloDePrueba p(false);
    p.abrir(1, dosTarjetas());
    const qulonglong actual = p.generacion();
    QSignalSpy filas(p.m->nodos(), &QAbstractItemModel::dataChanged);
    QSignalSpy dato(p.m.get(), &ModeloTablero::datoChanged);
    // Only an exact match is taken. The current generation is 1 here, so 0 and 2 are both refused:
    // a higher number is as foreign as an old one.
    for (const qulonglong otra : {actual - 1, actual + 1, qulonglong(0)})
        p.m->alResultados(otra, {{u"a"_s, vistaDe(u"tarjeta"_s, 1)}}, {{u"b"_s, u"mal"_s}}, true, horaUtc(9, 0, 0));
    QCOMPARE(filas.count(), 0);
    QCOMPARE(dato.count(), 0);
    QCOMPARE(p.m->horaDato(), QString());
    QVERIFY(!p.m->practica());
}

// Each row is a second batch, compared with a first one in which a shows 1 and b shows 2 with the
// error "mal". A batch replaces the previous one whole: leaving b out of it, as the last row does,
// clears both its view and its error.
void PruebaModeloTablero::resultados_data()
{
    QTest::addColumn<QVariantMap>("vistas");
    QTest::addColumn<QVariantMap>("errores");
    QTest::addColumn<QStringList>("filasCambiadas");
    QTest::addColumn<QList<int>>("roles");
    const QVariantMap base{{u"a"_s, vistaDe(u"tarjeta"_s, 1)}, {u"b"_s, vistaDe(u"barras"_s, 2)}};
    QTest::addRow("iguales") << base << QVariantMap{{u"b"_s, u"mal"_s}} << QStringList() << QList<int>();
    QTest::addRow("un error") << base << QVariantMap{{u"b"_s, u"peor"_s}} << QStringList{u"b"_s}
                              << QList<int>{ModeloNodosTablero::RolError};
    QTest::addRow("una vista") << QVariantMap{{u"a"_s, vistaDe(u"tarjeta"_s, 5)}, {u"b"_s, vistaDe(u"barras"_s, 2)}}
                               << QVariantMap{{u"b"_s, u"mal"_s}} << QStringList{u"a"_s}
                               << QList<int>{ModeloNodosTablero::RolVista};
    QTest::addRow("sin nada de b") << QVariantMap{{u"a"_s, vistaDe(u"tarjeta"_s, 1)}} << QVariantMap()
                                   << QStringList{u"b"_s}
                                   << QList<int>{ModeloNodosTablero::RolVista, ModeloNodosTablero::RolError};
}

void PruebaModeloTablero::resultados()
{
    QFETCH(QVariantMap, vistas);
    QFETCH(QVariantMap, errores);
    QFETCH(QStringList, filasCambiadas);
    QFETCH(QList<int>, roles);
    ModeloDePrueba p(false);
    p.abrir(1, dosTarjetas());
    p.m->alResultados(p.generacion(), {{u"a"_s, vistaDe(u"tarjeta"_s, 1)}, {u"b"_s, vistaDe(u"barras"_s, 2)}},
                      {{u"b"_s, u"mal"_s}}, false, horaUtc(10, 0, 0));
    QSignalSpy filas(p.m->nodos(), &QAbstractItemModel::dataChanged);
    QSignalSpy dato(p.m.get(), &ModeloTablero::datoChanged);
    p.m->alResultados(p.generacion(), vistas, errores, false, horaUtc(10, 0, 0));
    // One signal for each changed row: the loop checks that its first and last index name the same
    // row.
    QCOMPARE(filas.count(), filasCambiadas.size());
    for (qsizetype i = 0; i < filas.count(); ++i) {
        QCOMPARE(filas.at(i).at(0).toModelIndex().row(), p.fila(filasCambiadas.at(i)));
        QCOMPARE(filas.at(i).at(1).toModelIndex().row(), p.fila(filasCambiadas.at(i)));
        QCOMPARE(filas.at(i).at(2).value<QList<int>>(), roles);
    }
    // The second batch carries the same time and practice mark as the first, so nothing is said
    // about the data time even where rows changed.
    QCOMPARE(dato.count(), 0);
}

// Runs with TZ=Europe/Madrid: the data time is shown in local time.
void PruebaModeloTablero::horaDelDato_data()
{
    QTest::addColumn<QDateTime>("hora");
    QTest::addColumn<bool>("practica");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("avisos");
    // In winter Madrid is one hour ahead of UTC, so 10:05:09 is shown as 11:05:09.
    QTest::addRow("hora local") << horaUtc(10, 5, 9) << false << u"11:05:09"_s << 1;
    // No time and no practice mark is what a freshly opened dashboard already has, hence no
    // signal.
    QTest::addRow("hora no válida") << QDateTime() << false << QString() << 0;
    // The practice mark alone is enough for a signal, while the time stays empty.
    QTest::addRow("sólo práctica") << QDateTime() << true << QString() << 1;
}

void PruebaModeloTablero::horaDelDato()
{
    QFETCH(QDateTime, hora);
    QFETCH(bool, practica);
    QFETCH(QString, texto);
    QFETCH(int, avisos);
    // Checks the time zone up front. In another zone the first row would fail below with a wrong
    // hour and no hint of the reason.
    QVERIFY2(QDateTime(QDate(2024, 1, 15), QTime(12, 0)).offsetFromUtc() == 3600, "TZ debe ser Europe/Madrid");
    ModeloDePrueba p(false);
    p.abrir(1, dosTarjetas());
    QSignalSpy dato(p.m.get(), &ModeloTablero::datoChanged);
    p.m->alResultados(p.generacion(), {}, {}, practica, hora);
    QCOMPARE(p.m->horaDato(), texto);
    QCOMPARE(p.m->practica(), practica);
    QCOMPARE(dato.count(), avisos);
    // The same answer a second time must not add a signal: the model compares values and does not
    // announce each arrival.
    p.m->alResultados(p.generacion(), {}, {}, practica, hora);
    QCOMPARE(dato.count(), avisos);
}

void PruebaModeloTablero::visorSigueLaLista_data()
{
    QTest::addColumn<QVariantList>("lista");
    QTest::addColumn<QStringList>("pedidos");
    QTest::addColumn<qlonglong>("abierto");
    // The viewer shows publication 1 and the list says 2, so it asks for the dashboard again. The
    // id stays open while the answer is on its way.
    QTest::addRow("publicación nueva") << QVariantList{entradaLista(5, u"Prensa"_s, 2)} << QStringList{u"abrir"_s}
                                       << qlonglong(5);
    // Only the entry of the open dashboard counts: the 9 of another one is ignored, and so is the
    // position in the list.
    QTest::addRow("la misma") << QVariantList{entradaLista(6, u"Otro"_s, 9), entradaLista(5, u"Prensa"_s, 1)}
                              << QStringList() << qlonglong(5);
    // A dashboard missing from the list is no longer on offer to this viewer, so the model closes
    // it and posts a document.
    QTest::addRow("retirado") << QVariantList{entradaLista(6, u"Otro"_s, 1)} << QStringList{u"fijarDocumento"_s}
                              << qlonglong(0);
    QTest::addRow("lista vacía") << QVariantList() << QStringList{u"fijarDocumento"_s} << qlonglong(0);
}

void PruebaModeloTablero::visorSigueLaLista()
{
    QFETCH(QVariantList, lista);
    QFETCH(QStringList, pedidos);
    QFETCH(qlonglong, abierto);
    ModeloDePrueba p(true);
    p.abrir(5, dosTarjetas(), u"Prensa"_s, 1, 1);
    p.vaciar();
    QSignalSpy dashboards(p.m.get(), &ModeloTablero::dashboardsChanged);
    p.m->alListar(lista);
    // The model starts with an empty list, so an empty answer is no change and gives no signal,
    // although it still closes the open dashboard.
    QCOMPARE(dashboards.count(), lista.isEmpty() ? 0 : 1);
    QCOMPARE(p.m->dashboards(), lista);
    QCOMPARE(p.metodos(), pedidos);
    QCOMPARE(p.m->abiertoId(), abierto);
    if (abierto == 0) {
        // Closing sends the worker an empty document, which replaces the one it was computing.
        QCOMPARE(p.cartas.at(0).argumentos.at(0).toJsonObject(), QJsonObject());
        QCOMPARE(p.m->nodos()->rowCount(), 0);
        QCOMPARE(p.m->nombre(), QString());
    }

    // The editor shows its draft whatever is published.
    ModeloDePrueba editor(false);
    editor.abrir(5, dosTarjetas(), u"Prensa"_s, 1, 1);
    editor.vaciar();
    editor.m->alListar(lista);
    QCOMPARE(editor.metodos(), QStringList());
    QCOMPARE(editor.m->abiertoId(), 5);
}

void PruebaModeloTablero::estadoDelVisor_data()
{
    QTest::addColumn<QString>("antes");
    QTest::addColumn<bool>("falla");
    QTest::addColumn<QStringList>("pedidos");
    // The return of the connection makes the viewer ask for the list, which it may have missed
    // while it was away. A first "ok" with nothing before it asks for nothing, as the second row
    // shows.
    QTest::addRow("sin conexión y vuelve") << u"sin_conexion"_s << true << QStringList{u"listar"_s};
    QTest::addRow("sin estado previo") << QString() << false << QStringList();
}

void PruebaModeloTablero::estadoDelVisor()
{
    QFETCH(QString, antes);
    QFETCH(bool, falla);
    QFETCH(QStringList, pedidos);
    ModeloDePrueba p(true);
    p.vaciar();
    QSignalSpy dashboards(p.m.get(), &ModeloTablero::dashboardsChanged);
    QSignalSpy estado(p.m.get(), &ModeloTablero::estadoChanged);
    if (!antes.isEmpty())
        p.m->alEstado(antes, u"Sin conexión. Se muestra el último dato."_s);
    // For a viewer, losing the connection also marks the list as failed, and this is announced
    // through dashboardsChanged because the list itself did not change.
    QCOMPARE(p.m->listaFallo(), falla);
    QCOMPARE(dashboards.count(), falla ? 1 : 0);
    p.m->alEstado(u"ok"_s, QString());
    QCOMPARE(p.m->estado(), u"ok"_s);
    QCOMPARE(p.m->mensaje(), QString());
    // From the empty state to "ok" is one change; through "sin_conexion" there are two.
    QCOMPARE(estado.count(), antes.isEmpty() ? 1 : 2);
    QCOMPARE(p.metodos(), pedidos);
    // The same state again is no news.
    p.m->alEstado(u"ok"_s, QString());
    QCOMPARE(estado.count(), antes.isEmpty() ? 1 : 2);
}

void PruebaModeloTablero::estadoDelEditor()
{
    ModeloDePrueba p(false);
    p.vaciar();
    p.m->alEstado(u"sin_conexion"_s, u"Sin conexión. Se muestra el último dato."_s);
    p.m->alEstado(u"ok"_s, QString());
    // The tables have not arrived yet, so the return of the base repeats the same two requests
    // that iniciar() posts.
    QCOMPARE(p.metodos(), (QStringList{u"listar"_s, u"pedirTablas"_s}));
    // With the tables read once, a return of the base asks for nothing.
    p.m->alTablas({});
    p.vaciar();
    p.m->alEstado(u"sin_conexion"_s, u"Sin conexión. Se muestra el último dato."_s);
    p.m->alEstado(u"ok"_s, QString());
    QCOMPARE(p.metodos(), QStringList());
    // In the editor a lost connection does not mark the list as failed, unlike in the viewer.
    QVERIFY(!p.m->listaFallo());
}

void PruebaModeloTablero::listaFallidaDelVisor()
{
    ModeloDePrueba p(true);
    QSignalSpy dashboards(p.m.get(), &ModeloTablero::dashboardsChanged);
    QSignalSpy avisos(p.m.get(), &ModeloTablero::aviso);
    // Id 0 ties the failure to no dashboard. The text is taken from the worker class and not
    // copied, so test and worker stay equal if the wording changes.
    p.m->alFallo(0, TrabajadorTablero::textoListaFallida());
    QVERIFY(p.m->listaFallo());
    QCOMPARE(dashboards.count(), 1);
    QCOMPARE(avisos.count(), 1);
    QCOMPARE(avisos.at(0).at(1).toBool(), false);
    // The same empty list as before clears the failure.
    p.m->alListar({});
    QVERIFY(!p.m->listaFallo());
    // The list is empty before and after, yet a signal is due because the failure mark went away.
    // The next equal list changes neither and stays silent.
    QCOMPARE(dashboards.count(), 2);
    p.m->alListar({});
    QCOMPARE(dashboards.count(), 2);
}

void PruebaModeloTablero::cuentaRechazada()
{
    ModeloDePrueba p(false);
    p.m->abrir(1);
    QVERIFY(p.m->ocupado());
    QSignalSpy ocupado(p.m.get(), &ModeloTablero::ocupadoChanged);
    QSignalSpy rechazo(p.m.get(), &ModeloTablero::cuentaRechazada);
    // With the account refused, the pending opening has to end as well; otherwise the model would
    // stay busy, waiting for a document.
    p.m->alRechazo();
    QVERIFY(!p.m->ocupado());
    QCOMPARE(ocupado.count(), 1);
    QCOMPARE(rechazo.count(), 1);
}

void PruebaModeloTablero::tablas()
{
    ModeloDePrueba p(false);
    QSignalSpy tablas(p.m.get(), &ModeloTablero::tablasChanged);
    // The three keys are there from the start with empty names, so a screen can read them before
    // any table list arrives.
    QCOMPARE(p.m->catalogosPractica(),
             (QVariantMap{{u"estados"_s, QString()}, {u"maquinas"_s, QString()}, {u"demanda"_s, QString()}}));
    QVERIFY(!p.m->tablasCargadas());
    // The first table is marked as practice and has the columns codigo, nombre and clase; the
    // model is expected to find the estados catalogue in it. The second has no columns and belongs
    // to a station.
    const QVariantMap estado{{u"nombre"_s, u"practica.estado"_s},
                             {u"columnas"_s, QVariantList{QVariantMap{{u"nombre"_s, u"codigo"_s}, {u"tipo"_s, u"numero"_s}},
                                                          QVariantMap{{u"nombre"_s, u"nombre"_s}, {u"tipo"_s, u"texto"_s}},
                                                          QVariantMap{{u"nombre"_s, u"clase"_s}, {u"tipo"_s, u"texto"_s}}}},
                             {u"practica"_s, true},
                             {u"estacion"_s, QString()}};
    const QVariantMap prensa{{u"nombre"_s, u"pi.prensa"_s}, {u"columnas"_s, QVariantList()},
                             {u"practica"_s, false}, {u"estacion"_s, u"prensa"_s}};
    const QVariantList lista{estado, prensa};
    p.m->alTablas(lista);
    QCOMPARE(tablas.count(), 1);
    QVERIFY(p.m->tablasCargadas());
    QCOMPARE(p.m->tablas(), lista);
    QCOMPARE(p.m->catalogosPractica().value(u"estados"_s).toString(), u"practica.estado"_s);
    QCOMPARE(p.m->estaciones().size(), 1);
    // Only prensa names a station, so there is one entry; the table with the empty station adds
    // none.
    QCOMPARE(p.m->estaciones().at(0).toMap().value(u"titulo"_s).toString(), u"prensa"_s);
    // The worker may send the same list again: no second signal.
    p.m->alTablas(lista);
    QCOMPARE(tablas.count(), 1);
    p.m->alTablas({prensa});
    QCOMPARE(tablas.count(), 2);
    // The catalogues follow the current list: once practica.estado is gone from it, the name goes
    // back to empty.
    QCOMPARE(p.m->catalogosPractica().value(u"estados"_s).toString(), QString());
}

void PruebaModeloTablero::tablasTrasFallo()
{
    ModeloDePrueba p(false);
    QSignalSpy tablas(p.m.get(), &ModeloTablero::tablasChanged);
    // In an editor that has no tables yet, a failed list also counts as failed tables, since both
    // are asked for together.
    p.m->alFallo(0, TrabajadorTablero::textoListaFallida());
    QVERIFY(p.m->tablasFallaron());
    QCOMPARE(tablas.count(), 1);
    // A second failure is no news; asking again clears the mark.
    p.m->alFallo(0, TrabajadorTablero::textoListaFallida());
    QCOMPARE(tablas.count(), 1);
    p.m->refrescarLista();
    QVERIFY(!p.m->tablasFallaron());
    // Count so far: the first failure gives 1, its repetition nothing, and clearing the mark 2.
    // The next failure gives 3 and the empty list 4.
    QCOMPARE(tablas.count(), 2);
    p.m->alFallo(0, TrabajadorTablero::textoListaFallida());
    QCOMPARE(tablas.count(), 3);
    // The same (empty) list as the one stored is still taken after a failure.
    p.m->alTablas({});
    QCOMPARE(tablas.count(), 4);
    QVERIFY(!p.m->tablasFallaron());
    QVERIFY(p.m->tablasCargadas());
    QCOMPARE(p.m->estaciones(), QVariantList());
    QCOMPARE(p.m->catalogosPractica(),
             (QVariantMap{{u"estados"_s, QString()}, {u"maquinas"_s, QString()}, {u"demanda"_s, QString()}}));
    // Once loaded, a failure of the list leaves the tables alone.
    p.m->alFallo(0, TrabajadorTablero::textoListaFallida());
    QVERIFY(!p.m->tablasFallaron());
}

// The model keeps no copy of the password: the worker's is the only one,
// and it is wiped when the worker goes, whether its thread ran or not.
void PruebaModeloTablero::contrasenaBorrada_data()
{
    QTest::addColumn<bool>("iniciar");
    QTest::addRow("sin iniciar") << false;
    QTest::addRow("iniciado") << true;
}

void PruebaModeloTablero::contrasenaBorrada()
{
    QFETCH(bool, iniciar);
    VigiaClave vigia;
    QString clave = u"secreto"_s;
    {
        // The inner block ends the model's life, and with it the worker's, before the checks. The
        // password goes in as an argument and the caller keeps a variable of its own.
        ModeloTablero m(conexionSinServidor(), clave, false, false, kBaseProduccion);
        if (iniciar)
            m.iniciar();
        // Changing the caller's text touches nothing the worker holds.
        clave[0] = u'S';
    }
    // The worker wipes it as it goes, on its own thread.
    QVERIFY(esperarHilosSueltos(QDeadlineTimer(30000)));
    vigia.soltar();
    // One wipe, which left seven zero characters, one for each letter of "secreto". More than one
    // would mean that a further copy had existed.
    QCOMPARE(vigia.veces(), 1);
    QCOMPARE(vigia.ultima(), QString(7, QChar(0)));
    // The caller's text survives with its own change. QString copies share their storage until one
    // is written to, so wiping the worker's copy must not reach this one.
    QCOMPARE(clave, u"Secreto"_s);
}

// Both models against the test server: the editor lists, reads the tables,
// opens a draft and shows its results; the viewer follows the publication.
void PruebaModeloTablero::extremoAExtremo()
{
    EscenaModelo e;
    QString error;
    QVERIFY2(e.preparar(&error), qPrintable(error));
    // Besides a real table the document has a block of an unknown kind. It has to show an error on
    // its own row without keeping the others from getting their data.
    const QString documento = u"{\"formato\": 1, \"nodos\": [{\"id\": \"t\", \"tipo\": \"tabla\", "
                              "\"params\": {\"tabla\": \"prueba_mt.medidas\"}}, {\"id\": \"x\", \"tipo\": \"nada\"}]}"_s;
    const qlonglong id = e.valor(u"SELECT ulmavera.dashboard_crear(?, ?::jsonb)"_s, {u"Prensa"_s, documento})
                             .toLongLong();
    QVERIFY(id > 0);
    // The call takes the id, the document and the version of the draft it came from. It returns
    // the number of the publication, 1 for the first.
    QCOMPARE(e.valor(u"SELECT ulmavera.dashboard_publicar(?, ?::jsonb, 1)"_s, {id, documento}).toInt(), 1);

    ModeloTablero editor(e.conexion(e.edita), e.base.claveRoles(), false, false, kBaseProduccion);
    editor.iniciar();
    QTRY_VERIFY_WITH_TIMEOUT(editor.dashboards().size() == 1, 30000);
    QCOMPARE(editor.dashboards().at(0).toMap().value(u"nombre"_s).toString(), u"Prensa"_s);
    QTRY_VERIFY_WITH_TIMEOUT(editor.tablasCargadas(), 30000);
    QVERIFY(!tablaDeLista(editor.tablas(), u"prueba_mt.medidas"_s).isEmpty());
    editor.abrir(id);
    QTRY_COMPARE_WITH_TIMEOUT(editor.abiertoId(), id, 30000);
    QCOMPARE(editor.nombre(), u"Prensa"_s);
    QCOMPARE(editor.publicadoVersion(), 1);
    QCOMPARE(editor.nodos()->rowCount(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!editor.horaDato().isEmpty(), 30000);
    // The row is found by id and then polled, because its error arrives with the worker's results
    // some time after the document.
    const int x = editor.nodos()->filaDe(u"x"_s);
    QTRY_VERIFY_WITH_TIMEOUT(
        !editor.nodos()->data(editor.nodos()->index(x), ModeloNodosTablero::RolError).toString().isEmpty(), 30000);
    QCOMPARE(editor.estado(), u"ok"_s);
    QVERIFY(!editor.ocupado());

    ModeloTablero visor(e.conexion(e.vista), e.base.claveRoles(), false, true, kBaseProduccion);
    visor.iniciar();
    QTRY_VERIFY_WITH_TIMEOUT(visor.dashboards().size() == 1, 30000);
    visor.abrir(id);
    QTRY_COMPARE_WITH_TIMEOUT(visor.abiertoId(), id, 30000);
    QCOMPARE(visor.publicadoVersion(), 1);
    // The viewer never asks for the tables, so they are still not loaded after it has opened a
    // dashboard.
    QVERIFY(!visor.tablasCargadas());

    // A newer publication is read again when the list shows it.
    QCOMPARE(e.valor(u"SELECT ulmavera.dashboard_publicar(?, ?::jsonb, 1)"_s, {id, documento}).toInt(), 2);
    // The viewer learns of publications through the list alone: asking for it shows version 2, and
    // that makes the model read the dashboard again by itself.
    visor.refrescarLista();
    QTRY_COMPARE_WITH_TIMEOUT(visor.publicadoVersion(), 2, 30000);
    QCOMPARE(visor.abiertoId(), id);
    // A deleted one leaves the screen.
    e.valor(u"SELECT ulmavera.dashboard_borrar(?)"_s, {id});
    visor.refrescarLista();
    QTRY_COMPARE_WITH_TIMEOUT(visor.abiertoId(), qlonglong(0), 30000);
    QCOMPARE(visor.nodos()->rowCount(), 0);

    editor.detener();
    visor.detener();
    QVERIFY(esperarHilosSueltos(QDeadlineTimer(30000)));
    // The worker's connection is dropped on its own thread, so the names can be checked only after
    // both threads have ended.
    QVERIFY(!QSqlDatabase::contains(editor.nombreConexion()));
    QVERIFY(!QSqlDatabase::contains(visor.nombreConexion()));
}

// The open dashboard's cycle waits for a table another session holds:
// stopping the model returns while it still waits, and the worker's
// connection goes once the other session lets go.
void PruebaModeloTablero::detenerSinEsperar()
{
    EscenaModelo e;
    QString error;
    QVERIFY2(e.preparar(&error), qPrintable(error));
    const QString documento = u"{\"formato\": 1, \"nodos\": [{\"id\": \"t\", \"tipo\": \"tabla\", "
                              "\"params\": {\"tabla\": \"prueba_mt.medidas\"}}]}"_s;
    const qlonglong id = e.valor(u"SELECT ulmavera.dashboard_crear(?, ?::jsonb)"_s, {u"Prensa"_s, documento})
                             .toLongLong();
    QVERIFY(id > 0);
    auto modelo = std::make_unique<ModeloTablero>(e.conexion(e.edita), e.base.claveRoles(), false, false,
                                                  kBaseProduccion);
    // Kept aside because the model is destroyed before the name is needed for the last time.
    const QString conexion = modelo->nombreConexion();
    modelo->iniciar();
    modelo->abrir(id);
    QTRY_COMPARE_WITH_TIMEOUT(modelo->abiertoId(), id, 30000);

    ConexionBd datos = e.base.conexion();
    QVERIFY2(datos.abrir(u"candado_modelo"_s, &error, e.base.claveSuperusuario()), qPrintable(error));
    {
        // The handle lives in a block of its own: Qt wants no QSqlDatabase object left on a
        // connection when removeDatabase() is called.
        QSqlDatabase otra = QSqlDatabase::database(u"candado_modelo"_s);
        QVERIFY(otra.transaction());
        // This lock conflicts even with the one a plain SELECT needs, so the worker's next read of
        // the table has to wait until the transaction ends.
        QVERIFY(QSqlQuery(otra).exec(u"LOCK TABLE prueba_mt.medidas IN ACCESS EXCLUSIVE MODE"_s));
        // Finds the server process of the editor's account that waits for a lock on the table
        // without having got it. An empty answer means that no cycle is stuck yet.
        const QString espera = u"SELECT l.pid FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                               "WHERE NOT l.granted AND l.relation = 'prueba_mt.medidas'::regclass AND a.usename = ?"_s;
        auto esperando = [&] { return BaseEmpresa::consultar(e.base.superusuario(), espera, {e.edita}).valor; };
        QVariant pid;
        // The assignment sits inside the condition so that each retry asks again; the loop ends
        // with the process id once the worker has run into the lock.
        QTRY_VERIFY_WITH_TIMEOUT((pid = esperando()).isValid(), 30000);
        modelo->detener();
        // The same process is still waiting right after detener() returned, so the call neither
        // waited for the query nor ended it.
        QCOMPARE(esperando(), pid);
        modelo.reset();
        // Even without the model the connection stays registered, because the worker holding it is
        // still inside its query. The rollback that follows lets it finish.
        QVERIFY(QSqlDatabase::contains(conexion));
        otra.rollback();
        otra.close();
    }
    QSqlDatabase::removeDatabase(u"candado_modelo"_s);
    QVERIFY(esperarHilosSueltos(QDeadlineTimer(30000)));
    QVERIFY(!QSqlDatabase::contains(conexion));
    // The server ends a session a little after the client lets go of it, so this count is polled
    // until it reaches 0.
    QTRY_COMPARE_WITH_TIMEOUT(BaseEmpresa::consultar(e.base.superusuario(),
                                                     u"SELECT count(*) FROM pg_stat_activity WHERE usename = ?"_s,
                                                     {e.edita})
                                  .valor.toInt(),
                              0, 30000);
}

// ---------------------------------------------------------------------------
// Saving, publishing and the change tracking

void PruebaModeloTablero::crear()
{
    ModeloDePrueba p(false);
    p.m->alListar({entradaLista(4, u"Prensa"_s, 0)});
    p.vaciar();
    QSignalSpy avisos(p.m.get(), &ModeloTablero::aviso);
    // Two names refused before anything is posted: one is blank once trimmed, the other matches
    // "Prensa" after trimming and without regard to case.
    p.m->crear(u"   "_s);
    p.m->crear(u" prensa "_s);
    QVERIFY(p.m->hayDashboard(u"PRENSA"_s));
    QVERIFY(!p.m->hayDashboard(u"Horno"_s));
    p.m->crear(u" Horno "_s);
    // Only one creation may be on its way. This second name is refused with a notice marked as
    // good news and not as a failure.
    p.m->crear(u"Otro"_s);
    QCOMPARE(avisosDe(avisos), (QVariantList{aviso(u"Escribe un nombre."_s, false),
                                             aviso(u"Ya hay un dashboard con ese nombre."_s, false),
                                             aviso(u"Espera a que termine de crearse el otro dashboard."_s, true)}));
    QCOMPARE(p.metodos(), QStringList{u"crear"_s});
    QCOMPARE(p.cartas.at(0).argumentos.at(0).toString(), u"Horno"_s);
    // A new dashboard starts as a complete empty document, with its format and both lists present.
    QCOMPARE(p.cartas.at(0).argumentos.at(1).toJsonObject(),
             (QJsonObject{{u"formato"_s, 1}, {u"nodos"_s, QJsonArray()}, {u"cables"_s, QJsonArray()}}));
    QVERIFY(p.m->ocupado());
    // The new dashboard opens when it is made.
    p.m->alCrear(9);
    QCOMPARE(p.metodos(), (QStringList{u"crear"_s, u"abrir"_s}));
    QCOMPARE(p.cartas.at(1).argumentos, QVariantList{qlonglong(9)});
}

void PruebaModeloTablero::dosGuardadosSinEdicion()
{
    ModeloDePrueba p(false);
    p.abrir(1, dosTarjetas(), u"Prensa"_s, 4);
    p.m->renombrar(u"a"_s, u"Total"_s);
    p.vaciar();
    p.m->guardar();
    // Nothing changed since the first call, so the second one neither posts nor waits its turn;
    // the answer below brings no further save.
    p.m->guardar();
    QCOMPARE(p.metodos(), QStringList{u"guardar"_s});
    QCOMPARE(p.cartas.at(0).argumentos.at(0).toLongLong(), 1);
    // The save carries the version the draft was opened with, 4. The base uses it to notice that
    // someone else has saved in between.
    QCOMPARE(p.cartas.at(0).argumentos.at(2).toInt(), 4);
    QVERIFY(p.m->ocupado());
    QSignalSpy cambios(p.m.get(), &ModeloTablero::hayCambiosChanged);
    p.m->alGuardar(1, 5);
    QVERIFY(!p.m->hayCambios());
    // One signal in all, when the flag falls. The answer's version 5 becomes the base of later
    // saves.
    QCOMPARE(cambios.count(), 1);
    QVERIFY(!p.m->ocupado());
    // Nothing to save: nothing goes.
    p.m->guardar();
    QCOMPARE(p.metodos(), QStringList{u"guardar"_s});
}

// The second save waits for the first and goes with the version it returned.
void PruebaModeloTablero::edicionEntreGuardados()
{
    ModeloDePrueba p(false);
    p.abrir(1, dosTarjetas(), u"Prensa"_s, 4);
    p.m->renombrar(u"a"_s, u"Uno"_s);
    p.vaciar();
    p.m->guardar();
    p.m->renombrar(u"a"_s, u"Dos"_s);
    p.m->guardar();
    p.m->renombrar(u"a"_s, u"Tres"_s);
    p.m->guardar();
    QCOMPARE(p.cuantos(u"guardar"_s), 1);
    // "Uno" left with version 4 while "Dos" and "Tres" were asked for during the wait. This answer
    // releases a single save, with version 5 and the latest title, so "Dos" is never sent by
    // itself.
    p.m->alGuardar(1, 5);
    QCOMPARE(p.cuantos(u"guardar"_s), 2);
    const Carta *segundo = p.ultima(u"guardar"_s);
    QCOMPARE(segundo->argumentos.at(2).toInt(), 5);
    // Only the latest state waited.
    QCOMPARE(segundo->argumentos.at(1).toJsonObject().value(u"nodos"_s).toArray().at(0).toObject().value(u"titulo"_s),
             QJsonValue(u"Tres"_s));
    // The second save is still on its way, so the edits count as unsaved until its own answer
    // arrives.
    QVERIFY(p.m->hayCambios());
    p.m->alGuardar(1, 6);
    QVERIFY(!p.m->hayCambios());
    QVERIFY(!p.m->ocupado());
    QCOMPARE(p.cuantos(u"guardar"_s), 2);
}

void PruebaModeloTablero::edicionDuranteGuardado()
{
    ModeloDePrueba p(false);
    p.abrir(1, dosTarjetas());
    p.m->renombrar(u"a"_s, u"Uno"_s);
    p.m->guardar();
    p.m->renombrar(u"a"_s, u"Dos"_s);
    QSignalSpy cambios(p.m.get(), &ModeloTablero::hayCambiosChanged);
    p.m->alGuardar(1, 2);
    // The answer confirms "Uno", but the screen already shows "Dos". The flag must stay up, and
    // without a signal, because it never went down.
    QVERIFY(p.m->hayCambios());
    QCOMPARE(cambios.count(), 0);
    // The next save goes with the version just returned.
    p.m->guardar();
    QCOMPARE(p.ultima(u"guardar"_s)->argumentos.at(2).toInt(), 2);
}

void PruebaModeloTablero::guardadoTrasCerrar()
{
    ModeloDePrueba p(false);
    p.m->alListar({entradaLista(1, u"x"_s, 0)});
    p.abrir(1, dosTarjetas(), u"x"_s, 3);
    p.m->renombrar(u"a"_s, u"Uno"_s);
    p.m->guardar();
    p.m->cerrar();
    p.vaciar();
    QSignalSpy avisos(p.m.get(), &ModeloTablero::aviso);
    QSignalSpy cambios(p.m.get(), &ModeloTablero::hayCambiosChanged);
    QSignalSpy abierto(p.m.get(), &ModeloTablero::abiertoChanged);
    QSignalSpy sinPublicar(p.m.get(), &ModeloTablero::cambiosSinPublicarChanged);
    // Closing does not end the save already posted, and the model stays busy until its answer
    // comes.
    QVERIFY(p.m->ocupado());
    p.m->alGuardar(1, 4);
    // The dashboard is no longer on screen, so the notice has to name it. For the open one the
    // text is just "Guardado."
    QCOMPARE(avisosDe(avisos), QVariantList{aviso(u"«x»: Guardado."_s, true)});
    QCOMPARE(cambios.count(), 0);
    QCOMPARE(abierto.count(), 0);
    QCOMPARE(sinPublicar.count(), 0);
    // The late answer touches nothing of the current state: it posts no request, and the three
    // signals about the open dashboard stay silent.
    QCOMPARE(p.metodos(), QStringList());
    QVERIFY(!p.m->hayCambios());
    QVERIFY(!p.m->ocupado());
}

void PruebaModeloTablero::publicarSinMarco()
{
    ModeloDePrueba p(false);
    p.abrir(1, dosTarjetas());
    p.vaciar();
    // publicar() returns the reason for a refusal, and an empty text when it accepts. The check is
    // made on the document itself, before anything is posted.
    QCOMPARE(p.m->publicar(), u"Falta un marco: es la página que se publica."_s);
    QCOMPARE(p.metodos(), QStringList());
    QVERIFY(!p.m->ocupado());
}

void PruebaModeloTablero::publicarConCambios()
{
    ModeloDePrueba p(false);
    p.abrir(1, conMarco(), u"Prensa"_s, 3);
    p.m->renombrar(u"a"_s, u"Total"_s);
    p.vaciar();
    QSignalSpy avisos(p.m.get(), &ModeloTablero::aviso);
    QCOMPARE(p.m->publicar(), QString());
    QCOMPARE(p.metodos(), QStringList{u"guardar"_s});
    QVERIFY(p.m->ocupado());
    // With unsaved edits the publication waits behind a save. The draft left with version 3, the
    // answer brings 4, and the publication goes out with 4, so it refers to what was really
    // stored.
    p.m->alGuardar(1, 4);
    QCOMPARE(p.metodos(), (QStringList{u"guardar"_s, u"publicar"_s}));
    const QVariantList publicacion = p.cartas.at(1).argumentos;
    QCOMPARE(publicacion.at(2).toInt(), 4);
    QCOMPARE(publicacion.at(1).toJsonObject().value(u"nodos"_s).toArray().size(), 2);
    p.m->alPublicar(1, 1);
    QCOMPARE(p.m->publicadoVersion(), 1);
    QVERIFY(!p.m->cambiosSinPublicar());
    QVERIFY(!p.m->ocupado());
    QCOMPARE(avisosDe(avisos), (QVariantList{aviso(u"Guardado."_s, true), aviso(u"Dashboard publicado."_s, true)}));
    // An edit, then a save: still not published.
    p.m->renombrar(u"a"_s, u"Otra"_s);
    QVERIFY(p.m->cambiosSinPublicar());
    p.m->guardar();
    p.m->alGuardar(1, 5);
    QVERIFY(!p.m->hayCambios());
    // The two flags measure different things: saving brings the screen and the draft together, yet
    // the publication still holds the older title.
    QVERIFY(p.m->cambiosSinPublicar());
}

void PruebaModeloTablero::publicarDosVeces()
{
    ModeloDePrueba p(false);
    p.abrir(1, conMarco(), u"Prensa"_s, 3);
    p.vaciar();
    QCOMPARE(p.m->publicar(), QString());
    // While a publication is on its way, a second call is accepted with an empty text and posts
    // nothing. There were no edits either, so no save goes first.
    QCOMPARE(p.m->publicar(), QString());
    QCOMPARE(p.metodos(), QStringList{u"publicar"_s});
    QCOMPARE(p.cartas.at(0).argumentos.at(2).toInt(), 3);
}

void PruebaModeloTablero::cambiosSinPublicar_data()
{
    QTest::addColumn<bool>("vista");
    // origen is the draft version from which the current publication was made, and publicado is
    // the publication's own number, 0 when there is none.
    QTest::addColumn<int>("origen");
    QTest::addColumn<int>("publicado");
    QTest::addColumn<bool>("editar");
    QTest::addColumn<bool>("cerrar");
    QTest::addColumn<bool>("esperado");
    // The draft opened is version 3.
    QTest::addRow("nunca publicado") << false << 0 << 0 << true << false << false;
    // The flag is up when the dashboard is open in an editor, has a publication, and either that
    // came from a draft other than 3 or there are unsaved edits. This row fails the last
    // condition.
    QTest::addRow("publicado de este borrador") << false << 3 << 1 << false << false << false;
    // Published from draft 2 while the draft is at 3: there is something to publish even without
    // touching the document.
    QTest::addRow("publicado de otro borrador") << false << 2 << 1 << false << false << true;
    QTest::addRow("con ediciones") << false << 3 << 1 << true << false << true;
    QTest::addRow("cerrado") << false << 2 << 1 << false << true << false;
    // A viewer never has changes to publish, although here origin 0 and draft 3 differ.
    QTest::addRow("visor") << true << 0 << 1 << false << false << false;
}

void PruebaModeloTablero::cambiosSinPublicar()
{
    QFETCH(bool, vista);
    QFETCH(int, origen);
    QFETCH(int, publicado);
    QFETCH(bool, editar);
    QFETCH(bool, cerrar);
    QFETCH(bool, esperado);
    ModeloDePrueba p(vista);
    // What the property says at each signal: every signal announces a real
    // change, so the values alternate from the starting false.
    QList<bool> anunciados;
    // Connected before the first answer is fed in, so that no signal of the opening is missed. It
    // records the value and not just a count.
    QObject::connect(p.m.get(), &ModeloTablero::cambiosSinPublicarChanged, p.m.get(),
                     [&] { anunciados.append(p.m->cambiosSinPublicar()); });
    // The origin arrives before the document. Had it come later, the opening could announce a
    // difference that the next answer takes back.
    p.m->alBorradorPublicado(1, origen);
    p.abrir(1, conMarco(), u"Prensa"_s, 3, publicado);
    if (editar)
        p.m->renombrar(u"a"_s, u"Otro"_s);
    if (cerrar)
        p.m->cerrar();
    QCOMPARE(p.m->cambiosSinPublicar(), esperado);
    // Walks the recorded values from the starting false: each has to differ from the one before,
    // and the last has to be the expected one. With no signals at all, antes stays false and the
    // expected value must be false too.
    bool antes = false;
    for (const bool valor : std::as_const(anunciados)) {
        QVERIFY2(valor != antes, "una señal sin cambio");
        antes = valor;
    }
    QCOMPARE(antes, esperado);
}

// A conflict keeps the edits on screen and drops what waited for the save.
void PruebaModeloTablero::conflicto()
{
    ModeloDePrueba p(false);
    p.abrir(1, conMarco(), u"Prensa"_s, 3);
    p.m->renombrar(u"a"_s, u"Uno"_s);
    p.m->guardar();
    p.m->renombrar(u"a"_s, u"Dos"_s);
    p.m->guardar();
    // By now one save is on its way, a later one waits behind it, and the publication waits for
    // both. The conflict has to clear all of these.
    QCOMPARE(p.m->publicar(), QString());
    p.vaciar();
    QSignalSpy avisos(p.m.get(), &ModeloTablero::aviso);
    p.m->alConflicto(1);
    QCOMPARE(avisosDe(avisos),
             QVariantList{aviso(u"Alguien más cambió este dashboard. Vuelve a abrirlo."_s, false)});
    QVERIFY(p.m->hayCambios());
    QCOMPARE(p.m->nodos()->data(p.m->nodos()->index(p.fila(u"a"_s)), ModeloNodosTablero::RolTitulo).toString(),
             u"Dos"_s);
    // None of what waited may go out: it would carry a version that the base has just refused.
    QCOMPARE(p.metodos(), QStringList());
    QVERIFY(!p.m->ocupado());
    // Reading the other draft again is the user's call.
    p.m->descartar();
    QCOMPARE(p.metodos(), QStringList{u"abrir"_s});
}

void PruebaModeloTablero::falloDeGuardado()
{
    ModeloDePrueba p(false);
    p.m->alListar({entradaLista(1, u"x"_s, 0), entradaLista(2, u"y"_s, 0)});
    p.abrir(1, conMarco(), u"x"_s);
    p.m->renombrar(u"a"_s, u"Uno"_s);
    p.m->guardar();
    // Another dashboard opens meanwhile: the failure carries the name.
    p.m->abrir(2);
    // Dashboard 2 is now on screen while the save of 1 is unanswered, so a bare failure text would
    // seem to speak of the wrong one.
    p.m->alAbrir(2, u"y"_s, conMarco(), 1, 0);
    QSignalSpy avisos(p.m.get(), &ModeloTablero::aviso);
    p.m->alFallo(1, u"Sin conexión. No se guardó."_s);
    QCOMPARE(avisosDe(avisos), QVariantList{aviso(u"«x»: Sin conexión. No se guardó."_s, false)});
    QVERIFY(!p.m->ocupado());
}

void PruebaModeloTablero::borrarDashboardAbierto()
{
    ModeloDePrueba p(false);
    p.abrir(3, dosTarjetas());
    p.vaciar();
    p.m->borrarDashboard(3);
    QCOMPARE(p.m->abiertoId(), 0);
    // The open dashboard is closed first, which posts the empty document, and then the deletion
    // goes. In this order the worker leaves it before it is removed.
    QCOMPARE(p.metodos(), (QStringList{u"fijarDocumento"_s, u"borrar"_s}));
    QCOMPARE(p.cartas.at(1).argumentos, QVariantList{qlonglong(3)});

    ModeloDePrueba visor(true);
    visor.abrir(3, dosTarjetas());
    visor.vaciar();
    // A viewer's request is dropped in silence and what it shows stays open.
    visor.m->borrarDashboard(3);
    QCOMPARE(visor.m->abiertoId(), 3);
    QCOMPARE(visor.metodos(), QStringList());
}

// With the worker stopped, what cannot go says so, by name.
void PruebaModeloTablero::sinTrabajador()
{
    ModeloDePrueba p(false);
    p.m->alListar({entradaLista(1, u"x"_s, 0)});
    p.abrir(2, conMarco(), u"y"_s);
    p.m->detener();
    QSignalSpy avisos(p.m.get(), &ModeloTablero::aviso);
    // The recorder is still attached, but the stopped model no longer posts. A creation has no
    // dashboard yet, so its notice carries no name.
    p.m->crear(u"Nuevo"_s);
    // Dashboard 1 is not the open one, so its name "x" can come only from the list.
    p.m->borrarDashboard(1);
    // The document has its frame and so passes the check, which explains the empty text; that the
    // request could not go is reported through the notice.
    QCOMPARE(p.m->publicar(), QString());
    p.m->renombrar(u"a"_s, u"Otro"_s);
    p.m->guardar();
    QCOMPARE(avisosDe(avisos), (QVariantList{aviso(u"No se pudo crear. Intenta de nuevo."_s, false),
                                             aviso(u"«x»: No se pudo borrar. Intenta de nuevo."_s, false),
                                             aviso(u"No se publicó. Intenta de nuevo."_s, false)}));
    QVERIFY(!p.m->ocupado());
    QVERIFY(p.m->hayCambios());
}

// ---------------------------------------------------------------------------
// Editing the open document

void PruebaModeloTablero::quienEnviaElDocumento_data()
{
    // The second column says whether the document goes back to the worker. It does for edits that
    // change blocks, parameters, titles or cables; place, size and selection stay with the model.
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<bool>("envia");
    QTest::addRow("agregar") << u"agregar"_s << true;
    QTest::addRow("mover") << u"mover"_s << false;
    QTest::addRow("cambiarTamano") << u"cambiarTamano"_s << false;
    QTest::addRow("borrar") << u"borrar"_s << true;
    QTest::addRow("renombrar") << u"renombrar"_s << true;
    QTest::addRow("fijarParam") << u"fijarParam"_s << true;
    QTest::addRow("conectar") << u"conectar"_s << true;
    QTest::addRow("desconectar") << u"desconectar"_s << true;
    QTest::addRow("elegir") << u"elegir"_s << false;
}

void PruebaModeloTablero::quienEnviaElDocumento()
{
    QFETCH(QString, operacion);
    QFETCH(bool, envia);
    ModeloDePrueba p(false);
    // The cable t → g gives borrar and desconectar something to remove, and t2 is left free for
    // conectar.
    p.abrir(1, documentoDe({nodoJson(u"t"_s, u"tabla"_s), nodoJson(u"t2"_s, u"tabla"_s), nodoJson(u"g"_s, u"agrupar"_s)},
                           {QJsonObject{{u"de"_s, u"t"_s}, {u"pinDe"_s, u"tabla"_s}, {u"a"_s, u"g"_s},
                                        {u"pinA"_s, u"tabla"_s}}}));
    // Read before vaciar(), since the generation is taken from the letters that vaciar() removes.
    const qulonglong antes = p.generacion();
    p.vaciar();
    QSignalSpy cambios(p.m.get(), &ModeloTablero::hayCambiosChanged);
    if (operacion == u"agregar")
        QVERIFY(!p.m->agregar(u"tarjeta"_s, 5, 5).isEmpty());
    else if (operacion == u"mover")
        p.m->mover(u"t"_s, 30, 40);
    else if (operacion == u"cambiarTamano")
        p.m->cambiarTamano(u"t"_s, 300, 200);
    else if (operacion == u"borrar")
        p.m->borrar(u"g"_s);
    else if (operacion == u"renombrar")
        p.m->renombrar(u"t"_s, u"Medidas"_s);
    else if (operacion == u"fijarParam")
        p.m->fijarParam(u"t"_s, u"periodo"_s, u"rango"_s);
    else if (operacion == u"conectar")
        p.m->conectar(u"t2"_s, u"tabla"_s, u"g"_s, u"tabla"_s);
    else if (operacion == u"desconectar")
        p.m->desconectar(u"g"_s, u"tabla"_s);
    else
        p.m->elegir(u"t"_s, u"A"_s);
    // One document for each edit, not one for each thing it touches: deleting g also removes its
    // cable and still posts once.
    QCOMPARE(p.cuantos(u"fijarDocumento"_s), envia ? 1 : 0);
    if (envia)
        QCOMPARE(p.generacion(), antes + 1);
    // Choosing a value in a block is no edit of the document, so there is nothing to save
    // afterwards.
    const bool edicion = operacion != u"elegir";
    QCOMPARE(p.m->hayCambios(), edicion);
    QCOMPARE(cambios.count(), edicion ? 1 : 0);
}

void PruebaModeloTablero::idsNuevos()
{
    ModeloDePrueba p(false);
    p.abrir(1, documentoDe({nodoJson(u"barras_1"_s, u"barras"_s)}));
    QSignalSpy paginas(p.m.get(), &ModeloTablero::paginasChanged);
    // An id is the kind, an underscore and a counter that skips names in use: barras_1 is taken,
    // so this is barras_2. The same counter goes on with tabla_3 and marco_4.
    QCOMPARE(p.m->agregar(u"barras"_s, 10, 10), u"barras_2"_s);
    QCOMPARE(p.m->agregar(u"tabla"_s, 10, 10), u"tabla_3"_s);
    QCOMPARE(p.m->agregar(u"marco"_s, 0, 0), u"marco_4"_s);
    // Three blocks were added but only the frame changes the pages, so there is one signal.
    QCOMPARE(paginas.count(), 1);
    QCOMPARE(p.m->nodos()->rowCount(), 4);
    const QVariantMap tabla = p.m->nodo(u"tabla_3"_s);
    // A new block takes its kind's name as its title.
    QCOMPARE(tabla.value(u"titulo"_s).toString(), u"Tabla"_s);
    // A kind's defaults are stored with the new block.
    const QJsonObject params = p.m->documentoActual().nodos.at(2).params;
    // Block 2 is tabla_3, after barras_1 and barras_2. The defaults are written into its own
    // parameters, where a block read from a document may leave them out.
    QCOMPARE(params.value(u"periodo"_s), QJsonValue(u"todo"_s));
    QCOMPARE(params.value(u"horas"_s), QJsonValue(8.0));
    // An unknown kind or a position that is not a number adds no block, and the empty id tells the
    // caller so.
    QCOMPARE(p.m->agregar(u"no_existe"_s, 0, 0), QString());
    QCOMPARE(p.m->agregar(u"barras"_s, std::nan(""), 0), QString());
    // Reopening starts the count again.
    p.abrir(1, documentoDe({nodoJson(u"barras_1"_s, u"barras"_s)}));
    // Numbers may repeat between kinds: barras_1 exists, but tabla_1 is free, and it is the whole
    // id that has to be unique.
    QCOMPARE(p.m->agregar(u"tabla"_s, 0, 0), u"tabla_1"_s);
}

void PruebaModeloTablero::agregarSinDashboard()
{
    ModeloDePrueba p(false);
    QCOMPARE(p.m->agregar(u"barras"_s, 10, 10), QString());
    QCOMPARE(p.m->nodos()->rowCount(), 0);
    QVERIFY(!p.m->hayCambios());
}

void PruebaModeloTablero::limites_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("esperadoA");
    QTest::addColumn<double>("esperadoB");
    QTest::addColumn<bool>("cambia");
    // a and b are x and y for mover, and width and height for cambiarTamano.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The block starts at (100, 100), 260 × 160.
    QTest::addRow("mover lejos") << u"mover"_s << 2000000.0 << -5.0 << 1000000.0 << -5.0 << true;
    // One coordinate that is not finite refuses the whole move, and the valid 0 beside it is not
    // applied. A finite one that is too far is brought back to the limit, as in the row above.
    QTest::addRow("mover a NaN") << u"mover"_s << nan << 0.0 << 100.0 << 100.0 << false;
    QTest::addRow("mover infinito") << u"mover"_s << 0.0 << std::numeric_limits<double>::infinity() << 100.0
                                   << 100.0 << false;
    QTest::addRow("mover al mismo sitio") << u"mover"_s << 100.0 << 100.0 << 100.0 << 100.0 << false;
    // A size above zero is raised to at least 1 and the change goes through.
    QTest::addRow("medio píxel") << u"cambiarTamano"_s << 0.5 << 300.0 << 1.0 << 300.0 << true;
    // Zero is no size, so the whole change is refused and the height of 300 is lost with it. On an
    // edit the old size stays; it is not replaced by the kind's default.
    QTest::addRow("ancho cero") << u"cambiarTamano"_s << 0.0 << 300.0 << 260.0 << 160.0 << false;
    QTest::addRow("ancho enorme") << u"cambiarTamano"_s << 250000.0 << 300.0 << 100000.0 << 300.0 << true;
    QTest::addRow("alto NaN") << u"cambiarTamano"_s << 300.0 << nan << 260.0 << 160.0 << false;
    QTest::addRow("mismo tamaño") << u"cambiarTamano"_s << 260.0 << 160.0 << 260.0 << 160.0 << false;
}

void PruebaModeloTablero::limites()
{
    QFETCH(QString, operacion);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, esperadoA);
    QFETCH(double, esperadoB);
    QFETCH(bool, cambia);
    ModeloDePrueba p(false);
    QJsonObject tarjeta = nodoJson(u"a"_s, u"tarjeta"_s);
    // insert() replaces the 0 that nodoJson wrote. With (100, 100) as the start, a refused move
    // can be told apart from one that fell to 0.
    tarjeta.insert(u"x"_s, 100);
    tarjeta.insert(u"y"_s, 100);
    p.abrir(1, documentoDe({tarjeta}));
    p.vaciar();
    QSignalSpy filas(p.m->nodos(), &QAbstractItemModel::dataChanged);
    const bool mover = operacion == u"mover";
    if (mover)
        p.m->mover(u"a"_s, a, b);
    else
        p.m->cambiarTamano(u"a"_s, a, b);
    const tablero::Nodo n = p.m->documentoActual().nodos.at(0);
    QCOMPARE(mover ? n.x : n.w, esperadoA);
    QCOMPARE(mover ? n.y : n.h, esperadoB);
    // A change of both values is still one signal, and an edit that ends up where it began is
    // none.
    QCOMPARE(filas.count(), cambia ? 1 : 0);
    QCOMPARE(p.m->hayCambios(), cambia);
    // Never sent: place and size change nothing of what the worker computes.
    QCOMPARE(p.metodos(), QStringList());
}

void PruebaModeloTablero::renombrarIgual()
{
    ModeloDePrueba p(false);
    QJsonObject tarjeta = nodoJson(u"a"_s, u"tarjeta"_s);
    tarjeta.insert(u"titulo"_s, u"Total"_s);
    p.abrir(1, documentoDe({tarjeta}));
    p.vaciar();
    QSignalSpy filas(p.m->nodos(), &QAbstractItemModel::dataChanged);
    QSignalSpy cambios(p.m.get(), &ModeloTablero::hayCambiosChanged);
    p.m->renombrar(u"a"_s, u"Total"_s);
    // An id that no block has is ignored without a notice.
    p.m->renombrar(u"nadie"_s, u"Otro"_s);
    QCOMPARE(filas.count(), 0);
    QCOMPARE(cambios.count(), 0);
    QCOMPARE(p.metodos(), QStringList());
    // Not trimmed, and an empty title is a title.
    p.m->renombrar(u"a"_s, QString());
    QCOMPARE(p.m->documentoActual().nodos.at(0).titulo, QString());
    QCOMPARE(filas.at(0).at(2).value<QList<int>>(), QList<int>{ModeloNodosTablero::RolTitulo});
}

void PruebaModeloTablero::fijarParam()
{
    ModeloDePrueba p(false);
    p.abrir(1, documentoDe({nodoJson(u"a"_s, u"tarjeta"_s)}));
    QSignalSpy filas(p.m->nodos(), &QAbstractItemModel::dataChanged);
    QSignalSpy cambios(p.m.get(), &ModeloTablero::hayCambiosChanged);
    // This kind defines no such parameter, so the value is not stored and no signal goes out.
    p.m->fijarParam(u"a"_s, u"no_es_parametro"_s, 3);
    QCOMPARE(filas.count(), 0);
    p.m->fijarParam(u"a"_s, u"decimales"_s, 2);
    QCOMPARE(filas.count(), 1);
    QCOMPARE(filas.at(0).at(2).value<QList<int>>(), QList<int>{ModeloNodosTablero::RolParams});
    QCOMPARE(cambios.count(), 1);
    // The same value again is nothing; a text stays a text.
    p.m->fijarParam(u"a"_s, u"decimales"_s, 2);
    QCOMPARE(filas.count(), 1);
    // The text "2" is not the number 2: the comparison looks at the type as well, so this counts
    // as a change and is stored as text.
    p.m->fijarParam(u"a"_s, u"decimales"_s, u"2"_s);
    QCOMPARE(filas.count(), 2);
    QCOMPARE(p.m->documentoActual().nodos.at(0).params.value(u"decimales"_s), QJsonValue(u"2"_s));
    // An invalid QVariant is kept as a JSON null. The key stays in the document and is not
    // removed.
    p.m->fijarParam(u"a"_s, u"unidad"_s, QVariant());
    QCOMPARE(p.m->documentoActual().nodos.at(0).params.value(u"unidad"_s), QJsonValue(QJsonValue::Null));
}

void PruebaModeloTablero::fijarParamJs()
{
    ModeloDePrueba p(false);
    p.abrir(1, documentoDe({nodoJson(u"a"_s, u"tarjeta"_s)}));
    QJSEngine motor;
    QJSValue lista = motor.newArray(2);
    lista.setProperty(0, u"b"_s);
    lista.setProperty(1, 3);
    // QML can hand over a script array as a QJSValue inside a QVariant. It has to become plain
    // JSON before it is stored: here the two elements give ["b", 3].
    p.m->fijarParam(u"a"_s, u"unidad"_s, QVariant::fromValue(lista));
    QCOMPARE(p.m->documentoActual().nodos.at(0).params.value(u"unidad"_s), QJsonValue(QJsonArray{u"b"_s, 3}));
    QJSValue objeto = motor.newObject();
    objeto.setProperty(u"k"_s, true);
    p.m->fijarParam(u"a"_s, u"unidad"_s, QVariant::fromValue(objeto));
    QCOMPARE(p.m->documentoActual().nodos.at(0).params.value(u"unidad"_s), QJsonValue(QJsonObject{{u"k"_s, true}}));
}

// A table parameter takes its columns from the table list; a table not
// listed leaves no columns, and the cables from them stay with no type.
void PruebaModeloTablero::fijarParamTabla()
{
    ModeloDePrueba p(false);
    // The list has to be known before the parameter is set, because the block's columns are looked
    // up in it at that moment.
    p.m->alTablas({QVariantMap{{u"nombre"_s, u"scada.m"_s},
                               {u"columnas"_s, QVariantList{QVariantMap{{u"nombre"_s, u"n"_s}, {u"tipo"_s, u"numero"_s}}}}}});
    p.abrir(1, documentoDe({nodoJson(u"t"_s, u"tabla"_s), nodoJson(u"c"_s, u"tarjeta"_s)}));
    QSignalSpy filas(p.m->nodos(), &QAbstractItemModel::dataChanged);
    p.m->fijarParam(u"t"_s, u"tabla"_s, u"scada.m"_s);
    QCOMPARE(filas.count(), 1);
    // One edit, one signal: the new parameter and the pins that follow from the table's columns
    // are announced together.
    QCOMPARE(filas.at(0).at(2).value<QList<int>>(),
             (QList<int>{ModeloNodosTablero::RolParams, ModeloNodosTablero::RolSalidas}));
    QCOMPARE(p.m->conectar(u"t"_s, u"col:n"_s, u"c"_s, u"valor"_s), QString());
    QCOMPARE(p.m->cables().at(0).toMap().value(u"tipo"_s).toString(), u"columna"_s);
    // scada.otra is not in the list, so the block is left without columns and the pin col:n
    // disappears from it. The cable from that pin remains in the document.
    p.m->fijarParam(u"t"_s, u"tabla"_s, u"scada.otra"_s);
    QCOMPARE(p.m->documentoActual().nodos.at(0).esquema, QJsonArray());
    QCOMPARE(p.m->cablesDocumento().size(), 1);
    QCOMPARE(p.m->cables().at(0).toMap().value(u"tipo"_s).toString(), QString());
}

void PruebaModeloTablero::entradaSimpleYVarias()
{
    ModeloDePrueba p(false);
    p.abrir(1, documentoDe({nodoJson(u"t1"_s, u"tabla"_s), nodoJson(u"t2"_s, u"tabla"_s),
                            nodoJson(u"g"_s, u"agrupar"_s), nodoJson(u"u"_s, u"combinar"_s)}));
    QVERIFY(p.m->puedeConectar(u"t1"_s, u"tabla"_s, u"g"_s, u"tabla"_s));
    QCOMPARE(p.m->conectar(u"t1"_s, u"tabla"_s, u"g"_s, u"tabla"_s), QString());
    // The input of agrupar holds one cable. The new one replaces the one from t1, and the empty
    // text says it was accepted; no question is asked about the loss.
    QCOMPARE(p.m->conectar(u"t2"_s, u"tabla"_s, u"g"_s, u"tabla"_s), QString());
    QCOMPARE(p.m->conectar(u"t1"_s, u"tabla"_s, u"u"_s, u"tablas"_s), QString());
    QCOMPARE(p.m->conectar(u"t2"_s, u"tabla"_s, u"u"_s, u"tablas"_s), QString());
    // g keeps only t2, while combinar's input takes both tables in the order they were connected.
    QCOMPARE(p.m->cablesDocumento(),
             (QList<tablero::Cable>{{u"t2"_s, u"tabla"_s, u"g"_s, u"tabla"_s},
                                    {u"t1"_s, u"tabla"_s, u"u"_s, u"tablas"_s},
                                    {u"t2"_s, u"tabla"_s, u"u"_s, u"tablas"_s}}));
    QCOMPARE(p.m->cables().size(), 3);
    // A refused cable comes back with its reason and changes nothing.
    QCOMPARE(p.m->conectar(u"g"_s, u"tabla"_s, u"t1"_s, u"tabla"_s), u"Ese punto no acepta este tipo de dato."_s);
    // puedeConectar gives the same verdict as conectar, without the reason and without changing
    // anything.
    QVERIFY(!p.m->puedeConectar(u"g"_s, u"tabla"_s, u"t1"_s, u"tabla"_s));
    QCOMPARE(p.m->cablesDocumento().size(), 3);
    // Unplugging a several-cable input takes them all.
    p.m->desconectar(u"u"_s, u"tablas"_s);
    QCOMPARE(p.m->cablesDocumento().size(), 1);
}

void PruebaModeloTablero::cableRepetido()
{
    ModeloDePrueba p(false);
    p.abrir(1, documentoDe({nodoJson(u"t"_s, u"tabla"_s), nodoJson(u"u"_s, u"combinar"_s)}));
    QCOMPARE(p.m->conectar(u"t"_s, u"tabla"_s, u"u"_s, u"tablas"_s), QString());
    // Saved first so that the flag is down; otherwise it could not show whether the second attempt
    // counted as an edit.
    p.m->guardar();
    p.m->alGuardar(1, 2);
    QVERIFY(!p.m->hayCambios());
    p.vaciar();
    QSignalSpy cables(p.m.get(), &ModeloTablero::cablesChanged);
    // Repeating a cable is not refused, since the text is empty, but nothing is added, announced
    // or posted.
    QCOMPARE(p.m->conectar(u"t"_s, u"tabla"_s, u"u"_s, u"tablas"_s), QString());
    QVERIFY(!p.m->hayCambios());
    QCOMPARE(cables.count(), 0);
    QCOMPARE(p.metodos(), QStringList());
    QCOMPARE(p.m->cablesDocumento().size(), 1);
}

void PruebaModeloTablero::borrarQuitaCables()
{
    ModeloDePrueba p(false);
    QJsonObject marco = nodoJson(u"m"_s, u"marco"_s);
    p.abrir(1, documentoDe({marco, nodoJson(u"t"_s, u"tabla"_s), nodoJson(u"g"_s, u"agrupar"_s),
                            nodoJson(u"u"_s, u"combinar"_s), nodoJson(u"a"_s, u"tarjeta"_s)}));
    QCOMPARE(p.m->conectar(u"t"_s, u"tabla"_s, u"g"_s, u"tabla"_s), QString());
    QCOMPARE(p.m->conectar(u"g"_s, u"tabla"_s, u"u"_s, u"tablas"_s), QString());
    QCOMPARE(p.m->conectar(u"t"_s, u"tabla"_s, u"u"_s, u"tablas"_s), QString());
    // g is in the middle: the cable into it and the one out of it go with the block, and t → u,
    // which does not touch it, stays.
    p.m->borrar(u"g"_s);
    QCOMPARE(p.m->cablesDocumento(), (QList<tablero::Cable>{{u"t"_s, u"tabla"_s, u"u"_s, u"tablas"_s}}));
    QCOMPARE(p.m->cables().size(), 1);
    // A frame goes alone: what lay in it stays.
    QCOMPARE(p.m->paginas().size(), 1);
    p.m->borrar(u"m"_s);
    QCOMPARE(p.m->paginas(), QVariantList());
    QVERIFY(p.fila(u"a"_s) >= 0);
    // Five blocks less g and the frame. The card that lay inside the frame is among the three
    // left.
    QCOMPARE(p.m->nodos()->rowCount(), 3);
}

void PruebaModeloTablero::elegir()
{
    ModeloDePrueba p(true);
    // Nothing is open yet, so there is no block to choose in and no letter goes.
    p.m->elegir(u"g"_s, u"A"_s);
    QCOMPARE(p.cuantos(u"fijarSeleccion"_s), 0);
    p.abrir(1, documentoDe({nodoJson(u"g"_s, u"galeria"_s)}));
    p.vaciar();
    // The newest choice goes to the front without repeats: "A" gives [A], "A" again changes
    // nothing, 2 gives [2, A], and "A" gives [A, 2]. That makes three letters for four calls.
    p.m->elegir(u"g"_s, u"A"_s);
    p.m->elegir(u"g"_s, u"A"_s);
    p.m->elegir(u"g"_s, 2);
    p.m->elegir(u"g"_s, u"A"_s);
    // An empty value and a block that does not exist are both ignored; the selection stays [A, 2]
    // and no letter goes.
    p.m->elegir(u"g"_s, QString());
    p.m->elegir(u"nadie"_s, u"B"_s);
    QCOMPARE(p.m->seleccionDe(u"g"_s), (QVariantList{u"A"_s, 2}));
    QCOMPARE(p.metodos(), (QStringList{u"fijarSeleccion"_s, u"fijarSeleccion"_s, u"fijarSeleccion"_s}));
    QCOMPARE(p.cartas.at(2).argumentos, (QVariantList{u"g"_s, QVariantList{u"A"_s, 2}}));
    QVERIFY(!p.m->hayCambios());
    QCOMPARE(p.m->seleccionDe(u"nadie"_s), QVariantList());
}

void PruebaModeloTablero::visorRechaza()
{
    ModeloDePrueba p(true);
    p.abrir(1, documentoDe({nodoJson(u"t"_s, u"tabla"_s), nodoJson(u"u"_s, u"combinar"_s),
                            nodoJson(u"m"_s, u"marco"_s)}, {QJsonObject{{u"de"_s, u"t"_s}, {u"pinDe"_s, u"tabla"_s},
                                                                          {u"a"_s, u"u"_s}, {u"pinA"_s, u"tablas"_s}}}));
    p.vaciar();
    QSignalSpy filas(p.m->nodos(), &QAbstractItemModel::dataChanged);
    QSignalSpy quitadas(p.m->nodos(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy avisos(p.m.get(), &ModeloTablero::aviso);
    QSignalSpy cambios(p.m.get(), &ModeloTablero::hayCambiosChanged);
    // From here to borrarDashboard each editing call has to be refused in silence: the viewer's
    // screens offer no editing, so there is no one to tell.
    QCOMPARE(p.m->agregar(u"barras"_s, 0, 0), QString());
    p.m->mover(u"t"_s, 10, 10);
    p.m->cambiarTamano(u"t"_s, 10, 10);
    p.m->renombrar(u"t"_s, u"Otro"_s);
    p.m->fijarParam(u"t"_s, u"periodo"_s, u"rango"_s);
    // The same cable would fit in an editor. The answer is no because this model is a viewer, and
    // conectar then returns an empty text and no reason.
    QVERIFY(!p.m->puedeConectar(u"t"_s, u"tabla"_s, u"u"_s, u"tablas"_s));
    QCOMPARE(p.m->conectar(u"t"_s, u"tabla"_s, u"u"_s, u"tablas"_s), QString());
    p.m->desconectar(u"u"_s, u"tablas"_s);
    p.m->borrar(u"t"_s);
    p.m->crear(u"Nuevo"_s);
    p.m->guardar();
    QCOMPARE(p.m->publicar(), QString());
    p.m->descartar();
    p.m->borrarDashboard(1);
    QCOMPARE(filas.count(), 0);
    QCOMPARE(quitadas.count(), 0);
    QCOMPARE(avisos.count(), 0);
    QCOMPARE(cambios.count(), 0);
    QCOMPARE(p.metodos(), QStringList());
    // The counts are those of the document as opened: three blocks and the one cable, in spite of
    // the calls to delete and unplug.
    QCOMPARE(p.m->nodos()->rowCount(), 3);
    QCOMPARE(p.m->cablesDocumento().size(), 1);
}

// Two editors of one dashboard on the test server: one saves and publishes,
// the other's save then meets the newer draft.
void PruebaModeloTablero::guardarYPublicarEnLaBase()
{
    EscenaModelo e;
    QString error;
    QVERIFY2(e.preparar(&error), qPrintable(error));
    // A document with nothing but its format is enough. It opens as an empty dashboard, to which
    // both editors then add blocks.
    const qlonglong id =
        e.valor(u"SELECT ulmavera.dashboard_crear(?, ?::jsonb)"_s, {u"Prensa"_s, u"{\"formato\": 1}"_s}).toLongLong();
    QVERIFY(id > 0);

    // Both use the same account, so what tells them apart for the base is the draft version each
    // one holds.
    ModeloTablero uno(e.conexion(e.edita), e.base.claveRoles(), false, false, kBaseProduccion);
    ModeloTablero otro(e.conexion(e.edita), e.base.claveRoles(), false, false, kBaseProduccion);
    QSignalSpy avisosUno(&uno, &ModeloTablero::aviso);
    QSignalSpy avisosOtro(&otro, &ModeloTablero::aviso);
    for (ModeloTablero *m : {&uno, &otro}) {
        m->iniciar();
        m->abrir(id);
    }
    QTRY_COMPARE_WITH_TIMEOUT(uno.abiertoId(), id, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(otro.abiertoId(), id, 30000);

    QCOMPARE(uno.agregar(u"marco"_s, 0, 0), u"marco_1"_s);
    QCOMPARE(uno.agregar(u"tarjeta"_s, 20, 20), u"tarjeta_2"_s);
    // The two blocks are not saved yet, so this saves first and publishes from the answer. The two
    // notices below come in that order.
    QCOMPARE(uno.publicar(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(uno.publicadoVersion(), 1, 30000);
    QVERIFY(!uno.hayCambios());
    QVERIFY(!uno.cambiosSinPublicar());
    QTRY_VERIFY_WITH_TIMEOUT(!uno.ocupado(), 30000);
    QCOMPARE(avisosDe(avisosUno), (QVariantList{aviso(u"Guardado."_s, true), aviso(u"Dashboard publicado."_s, true)}));
    // Asks the base itself, since the model's own state would not prove that the stored
    // publication has both blocks.
    QCOMPARE(e.valor(u"SELECT jsonb_array_length(publicado->'nodos') FROM ulmavera.dashboard WHERE id = ?"_s, {id})
                 .toInt(),
             2);

    // The other editor still holds version 1 of the draft.
    QCOMPARE(otro.agregar(u"barras"_s, 0, 0), u"barras_1"_s);
    // The first editor's save has moved the draft on, so the version sent here is out of date and
    // the base refuses it. No retry follows: the only notice is the conflict.
    otro.guardar();
    QTRY_COMPARE_WITH_TIMEOUT(avisosOtro.count(), 1, 30000);
    QCOMPARE(avisosDe(avisosOtro),
             QVariantList{aviso(u"Alguien más cambió este dashboard. Vuelve a abrirlo."_s, false)});
    QVERIFY(otro.hayCambios());
    QVERIFY(!otro.ocupado());
    // Reading it again brings the other draft.
    otro.descartar();
    // The flag goes down when the fresh draft has been read, which makes it a sign that the answer
    // has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(!otro.hayCambios(), 30000);
    // The frame and the card of the first editor. The bars added here were never stored and are
    // gone, as discarding means.
    QCOMPARE(otro.nodos()->rowCount(), 2);
    QCOMPARE(otro.publicadoVersion(), 1);
    QVERIFY(!otro.cambiosSinPublicar());
}

QTEST_GUILESS_MAIN(PruebaModeloTablero)
#include "PruebaModeloTablero.moc"
