// The canvas model on a real company base: its connection rule (one attempt
// every 10 s, a refused password stops the timer), the plan it opens, and the
// node positions it writes beside the graph.
#include "LienzoDePrueba.h"

#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "CandadoPrueba.h"
#include "VigiaClave.h"
#include "grafoPrograma.h"
#include "textosGuardas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTcpServer>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds one block as it stands inside a graph. Keys in `extra` are inserted last, so they add to
// the block or replace its id, type or empty params.
QJsonObject nodo(const QString &id, const QString &tipo, const QJsonObject &extra = {})
{
    QJsonObject n{{u"id"_s, id}, {u"tipo"_s, tipo}, {u"params"_s, QJsonObject()}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        n.insert(it.key(), it.value());
    return n;
}

// The same shape serves two uses: merged into a block by `nodo` as its place in the graph, or set
// under a block's id as an entry of the posiciones column.
QJsonObject xy(double x, double y)
{
    return {{u"x"_s, x}, {u"y"_s, y}};
}

QString texto(const QJsonObject &o)
{
    return jsonCompacto(o);
}

// Reads the place from the open model, not from the row. An unknown id gives (-1, -1), which no
// test here expects, so a block that went missing fails the comparison.
QPointF lugar(const ModeloLienzo &m, const QString &id)
{
    for (const QVariant &v : m.nodos()) {
        const QVariantMap n = v.toMap();
        if (n.value(u"id"_s) == id)
            return {n.value(u"x"_s).toDouble(), n.value(u"y"_s).toDouble()};
    }
    return {-1, -1};
}

// A port on this machine where nobody listens: the connection is refused at once.
int puertoCerrado()
{
    // Port 0 lets the system pick a free port. Its number has to be read before `close()`, since a
    // server that is not listening reports 0. If listening fails, port 1 is the fallback.
    QTcpServer servidor;
    if (!servidor.listen(QHostAddress::LocalHost, 0))
        return 1;
    const int puerto = servidor.serverPort();
    servidor.close();
    return puerto;
}

} // namespace

class PruebaModeloLienzoBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void tablaVaciaCreaPlan();
    void abreElDeProduccion_data();
    void abreElDeProduccion();
    void abrirConPosiciones_data();
    void abrirConPosiciones();
    void moverEscribePosicion();
    void moverSobrePosicionesNulas();
    void acomodarReemplazaPosiciones();
    void soloLecturaNoEscribe();
    void escrituraRechazada();
    void reintentoEspaciado();
    void contrasenaRechazada();
    void dejaLaCopia();
    void quitaSuConexion();
    void contrasenaBorrada_data();
    void contrasenaBorrada();
    void tablaRetenida_data();
    void tablaRetenida();

private:
    ConexionBd conexion(const QString &cuenta) const;
    std::unique_ptr<LienzoDePrueba> abrir(const QString &cuenta);
    // A plan in production on `turnoEnProduccion` when that is not empty.
    qlonglong plan(const QString &nombre, const QJsonObject &grafo = grafoVacio(), const QJsonObject &posiciones = {},
                   const QString &turnoEnProduccion = {});
    QJsonObject posicionesDe(qlonglong id);

    BaseDePrueba m_base{u"modelo_lienzo"_s};
    // Account names as `crearCuenta` returned them. `conexion` puts one in as the login user, so
    // they are valid only after `initTestCase`.
    QString m_admin;
    QString m_capitan;
};

void PruebaModeloLienzoBase::initTestCase()
{
    REQUIERE_BASE(m_base);
    BaseEmpresa empresa(m_base);
    QString error;
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    m_admin = empresa.crearCuenta(u"adm"_s, {u"ulmavera_administrador"_s});
    m_capitan = empresa.crearCuenta(u"cap"_s, {u"ulmavera_capitan"_s});
    QVERIFY(!m_admin.isEmpty() && !m_capitan.isEmpty());
    // Shifts A and B are the ones that `abreElDeProduccion` puts plans in production on.
    QVERIFY(m_base.ejecutar(u"INSERT INTO scada.turno VALUES ('A', '06:00', '14:00'), ('B', '14:00', '22:00')"_s));
}

// QtTest runs this before each test function and again before each data row, so a test starts with
// no plans and counts only the rows it made.
void PruebaModeloLienzoBase::init()
{
    QVERIFY(m_base.ejecutar(u"DELETE FROM scada.planeacion"_s));
}

ConexionBd PruebaModeloLienzoBase::conexion(const QString &cuenta) const
{
    ConexionBd c = m_base.conexion();
    c.usuario = cuenta;
    return c;
}

// Connects while being built and waits for the recalculation, so the caller finds the plan already
// open. It only warns on a timeout because QVERIFY returns without a value and cannot be used in a
// function that returns one.
std::unique_ptr<LienzoDePrueba> PruebaModeloLienzoBase::abrir(const QString &cuenta)
{
    auto m = std::make_unique<LienzoDePrueba>(conexion(cuenta), m_base.claveRoles(), true);
    if (!m->recalculado())
        qWarning("El recálculo al abrir no volvió");
    return m;
}

// Inserts the row as superuser, outside the model under test. The shift is bound twice: 'A' gives
// turno 'A' and en_produccion true, while an empty text gives NULL and false. The coalesce is for
// a null QString, which arrives as NULL: without it the comparison would yield NULL instead of
// false.
qlonglong PruebaModeloLienzoBase::plan(const QString &nombre, const QJsonObject &grafo, const QJsonObject &posiciones,
                                       const QString &turnoEnProduccion)
{
    const BaseEmpresa::Resultado r = BaseEmpresa::consultar(
        m_base.superusuario(),
        u"INSERT INTO scada.planeacion (nombre, grafo, posiciones, turno, en_produccion) "
        u"VALUES (?, ?::jsonb, ?::jsonb, nullif(?, ''), coalesce(?, '') <> '') RETURNING id"_s,
        {nombre, texto(grafo), texto(posiciones), turnoEnProduccion, turnoEnProduccion});
    if (!r.ok)
        qWarning("%s", qPrintable(r.mensaje));
    return r.valor.toLongLong();
}

// Reads what the table really holds, not what the model believes. A NULL column and '{}' both come
// back as an empty object, so this cannot tell them apart.
QJsonObject PruebaModeloLienzoBase::posicionesDe(qlonglong id)
{
    const BaseEmpresa::Resultado r = BaseEmpresa::consultar(
        m_base.superusuario(), u"SELECT posiciones::text FROM scada.planeacion WHERE id = ?"_s, {id});
    return QJsonDocument::fromJson(r.valor.toString().toUtf8()).object();
}

// With no rows in the table, opening as administrator makes the first plan: a shift programme with
// no shift chosen yet, editable and without any message.
void PruebaModeloLienzoBase::tablaVaciaCreaPlan()
{
    const auto m = abrir(m_admin);
    QCOMPARE(m->mensaje(), QString());
    QVERIFY(m->planeacionId() != 0);
    QCOMPARE(m->planeacionNombre(), u"Planeación principal"_s);
    QCOMPARE(m->tipo(), u"turno"_s);
    QCOMPARE(m->turno(), QString());
    QCOMPARE(m->planeaciones().size(), 1);
    QVERIFY(!m->sinDatos());
    QVERIFY(m->editable());
    QVERIFY(m->temporizadorActivo());
}

void PruebaModeloLienzoBase::abreElDeProduccion_data()
{
    // One plan is made per entry of turnos, and an empty entry means not in production. `abierto`
    // is the index of the plan that must open: with A, B and empty, P0 and P1 are both in
    // production and P1, the later one, wins.
    QTest::addColumn<QStringList>("turnos");
    QTest::addColumn<int>("abierto");
    QTest::addRow("el último en producción") << QStringList{u"A"_s, u"B"_s, QString()} << 1;
    QTest::addRow("ninguno: el primero") << QStringList{QString(), QString(), QString()} << 0;
}

void PruebaModeloLienzoBase::abreElDeProduccion()
{
    QFETCH(QStringList, turnos);
    QFETCH(int, abierto);
    QList<qlonglong> ids;
    // Ids are kept in insertion order, so the row's index picks the expected plan whatever ids the
    // table hands out.
    for (qsizetype i = 0; i < turnos.size(); ++i)
        ids.append(plan(u"P%1"_s.arg(i), grafoVacio(), {}, turnos.at(i)));
    const auto m = abrir(m_admin);
    QCOMPARE(m->planeacionId(), ids.at(abierto));
    QCOMPARE(m->planeaciones().size(), turnos.size());
}

void PruebaModeloLienzoBase::abrirConPosiciones_data()
{
    QTest::addColumn<QJsonArray>("nodos");
    QTest::addColumn<QJsonObject>("posiciones");
    // `acomodado` says whether opening must lay the blocks out and write the result to the row.
    // When false, the row's positions must stay exactly as they were inserted.
    QTest::addColumn<bool>("acomodado");
    QTest::addColumn<QPointF>("lugarN1");

    // Both blocks sit on the same point, which by itself calls for a layout.
    const QJsonArray encimados{nodo(u"n1"_s, u"numero"_s, xy(5, 5)), nodo(u"n2"_s, u"numero"_s, xy(5, 5))};
    // Entries win over the graph: n1 opens at (100, 10), not at (5, 5), and since the entries set
    // the blocks apart no layout is made.
    QTest::addRow("todos con entrada, encimados en el grafo")
        << encimados << QJsonObject{{u"n1"_s, xy(100, 10)}, {u"n2"_s, xy(100, 300)}} << false << QPointF(100, 10);
    QTest::addRow("encimados sin entrada") << encimados << QJsonObject{} << true << QPointF(40, 40);
    // One block without a full place is enough to lay out the whole plan: n1 has a good place at
    // (500, 500) and still goes to (40, 40).
    QTest::addRow("uno sin y y sin entrada")
        << QJsonArray{nodo(u"n1"_s, u"numero"_s, xy(500, 500)), nodo(u"n2"_s, u"numero"_s, {{u"x"_s, 9}})}
        << QJsonObject{} << true << QPointF(40, 40);
    // Distinct places in the graph are used as they are and are not copied to the row, whose
    // positions stay empty.
    QTest::addRow("cada uno en su lugar")
        << QJsonArray{nodo(u"n1"_s, u"numero"_s, xy(500, 500)), nodo(u"n2"_s, u"numero"_s, xy(9, 9))} << QJsonObject{}
        << false << QPointF(500, 500);
    // Six significant digits would write both as "123457,0".
    QTest::addRow("casi encimados")
        << QJsonArray{nodo(u"n1"_s, u"numero"_s, xy(123456.7, 0)), nodo(u"n2"_s, u"numero"_s, xy(123456.8, 0))}
        << QJsonObject{} << false << QPointF(123456.7, 0);
    // An entry without y places nothing, yet the block counts as placed.
    QTest::addRow("entrada a medias")
        << QJsonArray{nodo(u"n1"_s, u"numero"_s, xy(5, 5)), nodo(u"n2"_s, u"numero"_s, xy(5, 5))}
        << QJsonObject{{u"n1"_s, QJsonObject{{u"x"_s, 70}}}} << false << QPointF(5, 5);
}

void PruebaModeloLienzoBase::abrirConPosiciones()
{
    QFETCH(QJsonArray, nodos);
    QFETCH(QJsonObject, posiciones);
    QFETCH(bool, acomodado);
    QFETCH(QPointF, lugarN1);
    QJsonObject grafo = grafoVacio();
    grafo.insert(u"nodos"_s, nodos);
    const qlonglong id = plan(u"Con lugares"_s, grafo, posiciones);
    const auto m = abrir(m_admin);
    QCOMPARE(m->planeacionId(), id);
    QCOMPARE(lugar(*m, u"n1"_s), lugarN1);
    // Neither reading positions nor laying out on opening counts as an edit of the plan.
    QVERIFY(!m->hayCambios());
    if (acomodado) {
        // With no cable between them the blocks share a column: n1 at (40, 40) and n2 below it at
        // y = 40 + 106 + 30 = 176.
        QCOMPARE(posicionesDe(id), (QJsonObject{{u"n1"_s, xy(40, 40)}, {u"n2"_s, xy(40, 40 + 106 + 30)}}));
    } else {
        QCOMPARE(posicionesDe(id), posiciones);
    }
}

void PruebaModeloLienzoBase::moverEscribePosicion()
{
    QJsonObject grafo = grafoVacio();
    grafo.insert(u"nodos"_s, QJsonArray{nodo(u"n1"_s, u"numero"_s, xy(0, 0)), nodo(u"n2"_s, u"numero"_s, xy(0, 200))});
    // Only n2 has an entry, but n1 has its own place in the graph, so opening makes no layout and
    // the move below is the only write of positions.
    const qlonglong id = plan(u"Mover"_s, grafo, {{u"n2"_s, xy(0, 200)}});
    const auto m = abrir(m_admin);
    QCOMPARE(m->planeacionId(), id);
    m->moverNodo(u"n1"_s, 120.5, 80);
    // The move adds n1's entry and keeps n2's: it is merged into the column and does not replace
    // it.
    QCOMPARE(posicionesDe(id), (QJsonObject{{u"n1"_s, xy(120.5, 80)}, {u"n2"_s, xy(0, 200)}}));
    // The graph in the row is the plan's business, saved apart.
    const BaseEmpresa::Resultado r = BaseEmpresa::consultar(
        m_base.superusuario(), u"SELECT grafo->'nodos'->0->>'x' FROM scada.planeacion WHERE id = ?"_s, {id});
    // The graph in the row still says x = 0 although the block is now at 120.5.
    QCOMPARE(r.valor.toString(), u"0"_s);
    QVERIFY(!m->hayCambios());
    QCOMPARE(m->mensaje(), QString());
}

// A plant whose table allows NULL positions: the first move must still land.
void PruebaModeloLienzoBase::moverSobrePosicionesNulas()
{
    QJsonObject grafo = grafoVacio();
    grafo.insert(u"nodos"_s, QJsonArray{nodo(u"n1"_s, u"numero"_s, xy(0, 0))});
    const qlonglong id = plan(u"Sin lugares"_s, grafo);
    // The constraint has to go before the column can be set to NULL. In PostgreSQL, joining jsonb
    // onto NULL gives NULL, so a plain merge would lose the move without any error.
    QVERIFY(m_base.ejecutar(u"ALTER TABLE scada.planeacion ALTER posiciones DROP NOT NULL; "
                            u"UPDATE scada.planeacion SET posiciones = NULL"_s));
    const auto m = abrir(m_admin);
    QCOMPARE(m->planeacionId(), id);
    m->moverNodo(u"n1"_s, 30, 40);
    // Read before the table is put back, and compared only afterwards: a failing QCOMPARE leaves
    // the function at once and would leave the altered column to the tests that follow. The NULLs
    // are filled first because SET NOT NULL is refused while any remain.
    const QJsonObject escritas = posicionesDe(id);
    QVERIFY(m_base.ejecutar(u"UPDATE scada.planeacion SET posiciones = coalesce(posiciones, '{}'); "
                            u"ALTER TABLE scada.planeacion ALTER posiciones SET NOT NULL"_s));
    QCOMPARE(escritas, (QJsonObject{{u"n1"_s, xy(30, 40)}}));
    QCOMPARE(m->mensaje(), QString());
}

void PruebaModeloLienzoBase::acomodarReemplazaPosiciones()
{
    QJsonObject grafo = grafoVacio();
    grafo.insert(u"nodos"_s, QJsonArray{nodo(u"n1"_s, u"numero"_s, xy(0, 0)), nodo(u"n2"_s, u"suma"_s, xy(0, 300))});
    grafo.insert(u"cables"_s, QJsonArray{QJsonObject{
                                  {u"desde"_s, u"n1"_s}, {u"salida"_s, u"valor"_s}, {u"hacia"_s, u"n2"_s}, {u"entrada"_s, u"a"_s}}});
    // The entry for n9 belongs to no block of the graph. It is there to show that laying out
    // replaces the column, where a move merges into it.
    const qlonglong id = plan(u"Acomodar"_s, grafo, {{u"n9"_s, xy(1, 1)}});
    const auto m = abrir(m_admin);
    QCOMPARE(m->planeacionId(), id);
    m->acomodar();
    // The cable from n1 to n2 puts n2 in the next column at the same height, (350, 40), instead of
    // below n1. The entry for n9 is gone.
    QCOMPARE(posicionesDe(id), (QJsonObject{{u"n1"_s, xy(40, 40)}, {u"n2"_s, xy(350, 40)}}));
    QVERIFY(!m->hayCambios());
}

void PruebaModeloLienzoBase::soloLecturaNoEscribe()
{
    QJsonObject grafo = grafoVacio();
    grafo.insert(u"nodos"_s, QJsonArray{nodo(u"n1"_s, u"numero"_s, xy(0, 0))});
    const qlonglong id = plan(u"Leer"_s, grafo, {{u"n1"_s, xy(0, 0)}});
    const auto m = abrir(m_admin);
    // Set only once the plan is open, so the opening itself is not affected by it.
    m->motivoSoloLectura = u"Esta Suite es más vieja que la base; actualiza la Suite"_s;
    m->moverNodo(u"n1"_s, 10, 10);
    m->acomodar();
    // The move to (10, 10) and then the layout both took effect in the open document, which ends
    // at (40, 40). The row keeps (0, 0), and no message is shown for positions left unwritten.
    QCOMPARE(lugar(*m, u"n1"_s), QPointF(40, 40));
    QCOMPARE(posicionesDe(id), (QJsonObject{{u"n1"_s, xy(0, 0)}}));
    QCOMPARE(m->mensaje(), QString());
    // Creating a plan is different from moving a block: it returns 0 and shows the read-only
    // reason. The count below confirms that no row was added.
    QCOMPARE(m->crearRegistro(u"Nueva"_s, u"turno"_s, QString(), 0), 0);
    QCOMPARE(m->mensaje(), m->motivoSoloLectura);
    const BaseEmpresa::Resultado r =
        BaseEmpresa::consultar(m_base.superusuario(), u"SELECT count(*) FROM scada.planeacion"_s);
    QCOMPARE(r.valor.toInt(), 1);
}

// The captain reads the plans but may not write them: the block still moves
// in the open document and the refusal is shown, in the Suite's words.
void PruebaModeloLienzoBase::escrituraRechazada()
{
    QJsonObject grafo = grafoVacio();
    grafo.insert(u"nodos"_s, QJsonArray{nodo(u"n1"_s, u"numero"_s, xy(0, 0))});
    const qlonglong id = plan(u"Ajeno"_s, grafo, {{u"n1"_s, xy(0, 0)}});
    const auto m = abrir(m_capitan);
    QCOMPARE(m->planeacionId(), id);
    m->moverNodo(u"n1"_s, 10, 10);
    QCOMPARE(lugar(*m, u"n1"_s), QPointF(10, 10));
    // Unlike in `soloLecturaNoEscribe`, where unwritten positions pass in silence, a refusal by
    // the server is told to the user.
    QCOMPARE(m->mensaje(), textoSinPermisoSql());
    QCOMPARE(posicionesDe(id), (QJsonObject{{u"n1"_s, xy(0, 0)}}));
}

void PruebaModeloLienzoBase::reintentoEspaciado()
{
    ConexionBd cerrada = conexion(m_admin);
    cerrada.host = u"127.0.0.1"_s;
    cerrada.puerto = puertoCerrado();
    LienzoDePrueba inicial(cerrada, m_base.claveRoles(), true);
    QCOMPARE(inicial.mensaje(), u"Sin conexión a la base"_s);
    // A server that cannot be reached is not a refused password: the account is not marked as
    // rejected and the timer keeps running for a later try.
    QVERIFY(!inicial.rechazada);
    QVERIFY(inicial.temporizadorActivo());

    LienzoDePrueba m(cerrada);
    int intentos = 0;
    // The provider is asked for the password once per attempt, so its calls count the attempts
    // that really go out.
    m.setProveedorContrasena([&intentos] {
        ++intentos;
        return QString();
    });
    QVERIFY(!m.conectado(false));
    QCOMPARE(intentos, 1);
    // `conectado(false)` fails without a message. The text appears only after the calls below,
    // although they make no attempt of their own.
    QCOMPARE(m.mensaje(), QString());
    // Within the next 10 s no attempt goes out, whatever asks for it.
    QVERIFY(!m.conectado(true));
    QVERIFY(!m.abrirPlaneacion(1));
    QCOMPARE(intentos, 1);
    QCOMPARE(m.mensaje(), u"Sin conexión a la base"_s);
    // A new password is worth a try at once.
    m.setProveedorContrasena([&intentos] {
        ++intentos;
        return QString();
    });
    QVERIFY(!m.conectado(false));
    // The second attempt comes well within the 10 s of the first, so setting a provider must also
    // end the wait.
    QCOMPARE(intentos, 2);
    QVERIFY(m.temporizadorActivo());
}

void PruebaModeloLienzoBase::contrasenaRechazada()
{
    // There is a plan to open, so the id of 0 below means that nothing was read, not that the
    // table was empty.
    plan(u"Uno"_s);
    // Refused while being built: nothing is connected yet, so the flag tells.
    LienzoDePrueba alCrear(conexion(m_admin), u"equivocada"_s, true);
    QVERIFY(alCrear.rechazada);
    QVERIFY(!alCrear.temporizadorActivo());
    QCOMPARE(alCrear.mensaje(), u"Sin conexión a la base"_s);
    QCOMPARE(alCrear.planeacionId(), 0);

    LienzoDePrueba m(conexion(m_admin));
    QVERIFY(m.temporizadorActivo());
    QSignalSpy rechazos(&m, &ModeloLienzo::cuentaRechazada);
    m.setProveedorContrasena([] { return u"equivocada"_s; });
    QVERIFY(!m.conectado(false));
    // The signal is sent once, at the refusal. The later connection with the right password must
    // not send it again, as the last check confirms.
    QCOMPARE(rechazos.count(), 1);
    QVERIFY(m.rechazada);
    QVERIFY(!m.temporizadorActivo());
    // The right password works again for the user, but the timer stays off.
    const QString clave = m_base.claveRoles();
    m.setProveedorContrasena([clave] { return clave; });
    QVERIFY(m.conectado(false));
    QVERIFY(m.recalculado());
    QVERIFY(m.planeacionId() != 0);
    QVERIFY(!m.temporizadorActivo());
    QVERIFY(m.rechazada);
    QCOMPARE(rechazos.count(), 1);
}

void PruebaModeloLienzoBase::dejaLaCopia()
{
    const qlonglong id = plan(u"De la base"_s);
    LienzoDePrueba m(conexion(m_admin), m_base.claveRoles());
    // The copy gets an id that the table does not hold, so the copy's plan cannot be mistaken for
    // the one opened from the base.
    m.mostrarCopia(id + 100);
    m.fijarMensaje(u"Copia sin conexión"_s);
    // Watched from after the copy is shown, so the single change counted is the one made by
    // connecting. Connecting also opens the base's plan and clears the copy's message.
    QSignalSpy editables(&m, &ModeloLienzo::editableChanged);
    QVERIFY(m.conectado(false));
    QVERIFY(m.recalculado());
    QCOMPARE(editables.count(), 1);
    QVERIFY(m.editable());
    QCOMPARE(m.planeacionId(), id);
    QCOMPARE(m.mensaje(), QString());
}

void PruebaModeloLienzoBase::quitaSuConexion()
{
    // The name outlives the model, so Qt's list of connections can still be asked for it once the
    // inner block has destroyed the model.
    QString nombre;
    {
        const auto m = abrir(m_admin);
        nombre = m->nombreConexion();
        QVERIFY(QSqlDatabase::contains(nombre));
    }
    QVERIFY(!QSqlDatabase::contains(nombre));
}

// The model's copy of the password is zeros once nothing needs it: at once
// when the session's password takes over before any connection, else once the
// connection made with it is gone. The caller's text stays its own.
void PruebaModeloLienzoBase::contrasenaBorrada_data()
{
    QTest::addColumn<bool>("conectarAhora");
    QTest::addColumn<bool>("proveedor");
    QTest::addColumn<int>("alCambiar");  // wipes seen right after the session's password takes over
    QTest::addRow("su propia copia") << true << false << 0;
    QTest::addRow("la de la sesión tras conectar") << true << true << 0;
    QTest::addRow("la de la sesión antes de conectar") << false << true << 1;
}

void PruebaModeloLienzoBase::contrasenaBorrada()
{
    QFETCH(bool, conectarAhora);
    QFETCH(bool, proveedor);
    QFETCH(int, alCambiar);
    const QString origen = m_base.claveRoles();
    // A deep copy with a buffer of its own. Copying `origen` directly would share its buffer, and
    // `isDetached()` below would say nothing about the model.
    const QString clave(origen.constData(), origen.size());
    // Declared outside the inner block so that it outlives the model and also sees the wipes made
    // while the model is destroyed.
    VigiaClave vigia;
    {
        LienzoDePrueba m(conexion(m_admin), clave, conectarAhora);
        // The model must not share the caller's buffer: if it did, wiping its copy in place would
        // put zeros in the caller's text too.
        QVERIFY(clave.isDetached());
        QCOMPARE(QSqlDatabase::contains(m.nombreConexion()), conectarAhora);
        // The plan list read apart at connection time wipes its own copy on
        // its thread, once it is done.
        QVERIFY(m.recalculado());
        // The count starts after the background reads have ended. Their wipes happen on other
        // threads and would otherwise blur the difference measured below.
        const int antes = vigia.veces();
        if (proveedor) {
            m.setProveedorContrasena([origen] { return origen; });
            QCOMPARE(vigia.veces() - antes, alCambiar);
            QVERIFY(m.conectado(false));
        }
        // Each recalculation's own copy is wiped on its thread, when it ends.
        QVERIFY(m.recalculado());
    }
    vigia.soltar();
    // Without this the loop would pass with nothing recorded. Each recorded text must be zeros
    // over its full length, so a partial wipe fails.
    QVERIFY(!vigia.borradas().isEmpty());
    for (const QString &borrada : vigia.borradas())
        QCOMPARE(borrada, QString(clave.size(), QChar(0)));
    QVERIFY(!clave.contains(QChar(0)));
}


// The plan table held elsewhere while the canvas connects. The list is read
// apart: it is seen waiting on the server while the window's loop turns. A
// read that fails is not an empty table: nothing is written and no plan is
// opened. Once the table is free, the next check (the timer's road) opens
// the plan there is, or makes the first one of a table without any.
void PruebaModeloLienzoBase::tablaRetenida_data()
{
    QTest::addColumn<bool>("conPlan");
    QTest::addRow("con un plan") << true;
    QTest::addRow("vacía") << false;
}

void PruebaModeloLienzoBase::tablaRetenida()
{
    QFETCH(bool, conPlan);
    // The plan is inserted before the lock is taken; afterwards the insert itself would wait for
    // the table.
    const qlonglong id = conPlan ? plan(u"El de siempre"_s) : 0;
    // Binds the administrator's account to the query's only placeholder. A failed query gives -1,
    // which matches none of the expected counts.
    const auto contar = [this](const QString &sql) {
        const BaseEmpresa::Resultado r = BaseEmpresa::consultar(m_base.superusuario(), sql, {m_admin});
        return r.ok ? r.valor.toInt() : -1;
    };
    const QString esperando =
        u"SELECT count(*) FROM pg_stat_activity WHERE usename = ? AND wait_event_type = 'Lock'"_s;
    CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), u"scada.planeacion"_s, 60000);
    QCOMPARE(candado.error(), QString());

    int vueltas = 0;
    // A timer with interval 0 fires on each turn of the event loop, so `vueltas` stops growing if
    // the window's thread blocks.
    QTimer vuelta;
    vuelta.setInterval(0);
    connect(&vuelta, &QTimer::timeout, this, [&vueltas] { ++vueltas; });
    vuelta.start();
    // Built here and not through `abrir`, which waits for the recalculation to end, and that
    // cannot happen while the table is held.
    auto m = std::make_unique<LienzoDePrueba>(conexion(m_admin), m_base.claveRoles(), true);
    // With the timer stopped no check starts on its own, so there is one waiting read to count and
    // the retry happens only where the test asks for it.
    m->pararTemporizador();
    QTRY_COMPARE_WITH_TIMEOUT(contar(esperando), 1, 30000);
    const int antes = vueltas;
    QTRY_VERIFY(vueltas > antes + 10);
    // Checked again after the turns were counted, which shows that the loop was turning while the
    // read was still waiting.
    QCOMPARE(contar(esperando), 1);
    QVERIFY(m->leyendo());

    // The server gives the read up, as at the lock's bound.
    QCOMPARE(contar(u"SELECT count(pg_cancel_backend(pid)) FROM pg_stat_activity WHERE usename = ? "
                    u"AND wait_event_type = 'Lock'"_s),
             1);
    // Free at once: a read taken for an empty table would make its plan now.
    candado.soltar();
    QVERIFY(m->recalculado());
    QCOMPARE(m->planeacionId(), 0);
    // 57014 is PostgreSQL's code for a cancelled query, so the message tells of the wait given up
    // and not of a lost connection.
    QCOMPARE(m->mensaje(), textoEspera(u"57014"_s));
    QVERIFY(!m->sinDatos());
    const BaseEmpresa::Resultado planes =
        BaseEmpresa::consultar(m_base.superusuario(), u"SELECT count(*) FROM scada.planeacion"_s, {});
    // The row count is the one from before the read, 1 or 0: the failed read did not create a
    // first plan.
    QCOMPARE(planes.valor.toInt(), conPlan ? 1 : 0);

    m->recalcular();
    QVERIFY(m->recalculado());
    QCOMPARE(m->mensaje(), QString());
    QCOMPARE(m->planeaciones().size(), 1);
    if (conPlan) {
        QCOMPARE(m->planeacionId(), id);
    } else {
        QVERIFY(m->planeacionId() != 0);
        QCOMPARE(m->planeacionNombre(), u"Planeación principal"_s);
    }
    // One row in both cases: the existing plan was opened without adding another, or exactly one
    // first plan was made.
    QCOMPARE(BaseEmpresa::consultar(m_base.superusuario(), u"SELECT count(*) FROM scada.planeacion"_s, {}).valor.toInt(),
             1);
}

QTEST_MAIN(PruebaModeloLienzoBase)
#include "PruebaModeloLienzoBase.moc"
