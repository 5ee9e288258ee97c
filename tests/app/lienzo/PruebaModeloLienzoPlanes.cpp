// The plans of the canvas on a real company base: creating and copying,
// renaming, saving, publishing and the shift of a plan, with the texts of the
// base's refusals and of a plan that another user deleted meanwhile.
#include "LienzoDePrueba.h"

#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "CandadoPrueba.h"
#include "MensajeServidor.h"
#include "ProxyDetenible.h"
#include "grafoPrograma.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One number block with the id n1, the same id that plan() uses in the stored positions. Its x and
// y here (10, 20) differ from those positions (5, 6), so the two columns hold different data.
QJsonObject grafoDeUno()
{
    QJsonObject grafo = grafoVacio();
    grafo.insert(u"nodos"_s, QJsonArray{QJsonObject{{u"id"_s, u"n1"_s},
                                                    {u"tipo"_s, u"numero"_s},
                                                    {u"params"_s, QJsonObject{{u"valor"_s, 3}}},
                                                    {u"x"_s, 10},
                                                    {u"y"_s, 20}}});
    return grafo;
}

// Asks the system for a free port by listening on port 0, notes its number and closes it again, so
// that a connection there finds nobody listening. If listening fails it falls back to port 1.
int puertoCerrado()
{
    QTcpServer servidor;
    if (!servidor.listen(QHostAddress::LocalHost, 0))
        return 1;
    const int puerto = servidor.serverPort();
    servidor.close();
    return puerto;
}

// The operations on the open plan that write, by name, for the tables.
bool hacer(ModeloLienzo &m, const QString &operacion, const QString &argumento)
{
    // The argument is the name of the new plan; kind and shift are fixed to "otra" and none, so
    // that no check on the shift gets in the way.
    if (operacion == u"nueva")
        return m.nueva(argumento, u"otra"_s, QString());
    if (operacion == u"renombrar")
        return m.renombrar(argumento);
    if (operacion == u"fijarTurno")
        return m.fijarTurno(argumento);
    // The three operations from here on take no argument and ignore the one given.
    if (operacion == u"guardar")
        return m.guardar();
    if (operacion == u"publicar")
        return m.publicar();
    if (operacion == u"aplicar")
        return m.aplicar();
    // An unknown name returns false just like a refusal, so the warning is what tells a mistyped
    // data row apart.
    qWarning("operación desconocida");
    return false;
}

} // namespace

// Tests prepare rows and read them back as superuser through plan() and valor(), and act through a
// canvas opened with abrir(). The usual order is plans first and canvas after, since the canvas
// picks its open plan when it is made.
class PruebaModeloLienzoPlanes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void nuevaRechaza_data();
    void nuevaRechaza();
    void nuevaYCopia();
    void copiaDeBorrada();
    void refusDeLaBase_data();
    void refusDeLaBase();
    void planDesaparecido_data();
    void planDesaparecido();
    void renombrarEnBlanco();
    void renombrarYGuardar();
    void publicarSoloOtra_data();
    void publicarSoloOtra();
    void publicarFalla_data();
    void publicarFalla();
    void turnos();
    void turnosSinBase();
    void fijarTurno();
    void soloLectura_data();
    void soloLectura();
    void listaQueNoSeLee_data();
    void listaQueNoSeLee();

private:
    std::unique_ptr<LienzoDePrueba> abrir(const QString &cuenta);
    qlonglong plan(const QString &nombre, const QString &tipo = u"turno"_s, const QString &turnoEnProduccion = {},
                   const QJsonObject &grafo = grafoVacio());
    QVariant valor(const QString &sql, const QVariantList &valores = {});

    BaseDePrueba m_base{u"lienzo_planes"_s};
    QString m_admin;
    QString m_capitan;
};

void PruebaModeloLienzoPlanes::initTestCase()
{
    REQUIERE_BASE(m_base);
    BaseEmpresa empresa(m_base);
    QString error;
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    // The administrator does most of the work. The captain serves for the refused publication and
    // for reading the shifts.
    m_admin = empresa.crearCuenta(u"adm"_s, {u"ulmavera_administrador"_s});
    m_capitan = empresa.crearCuenta(u"cap"_s, {u"ulmavera_capitan"_s});
    QVERIFY(!m_admin.isEmpty() && !m_capitan.isEmpty());
    // Listed by start, not by name: the night shift comes last.
    QVERIFY(m_base.ejecutar(u"INSERT INTO scada.turno VALUES ('Noche', '22:00', '06:00'), "
                            u"('A', '06:00', '14:00'), ('B', '14:00', '22:00')"_s));
}

// Qt Test calls this before each test function and each data row, so counts and names start from
// no plans. A canvas opened then still has a plan: nuevaRechaza() finds one row, and
// renombrarEnBlanco() finds it named "Planeación principal".
void PruebaModeloLienzoPlanes::init()
{
    QVERIFY(m_base.ejecutar(u"DELETE FROM scada.planeacion"_s));
}

// Returns once the recalculation of the opening is over, so that a later signal or message belongs
// to what the test does. A wait that fails only gives a warning here, because the test macros need
// a void function.
std::unique_ptr<LienzoDePrueba> PruebaModeloLienzoPlanes::abrir(const QString &cuenta)
{
    ConexionBd c = m_base.conexion();
    c.usuario = cuenta;
    auto m = std::make_unique<LienzoDePrueba>(c, m_base.claveRoles(), true);
    if (!m->recalculado())
        qWarning("El recálculo al abrir no volvió");
    return m;
}

// Writes the row directly, without the model. The shift is bound twice: "A" gives turno A and
// en_produccion true, while an empty one gives a NULL shift and false. The coalesce keeps the flag
// from turning NULL when the shift itself arrives as NULL.
qlonglong PruebaModeloLienzoPlanes::plan(const QString &nombre, const QString &tipo, const QString &turnoEnProduccion,
                                         const QJsonObject &grafo)
{
    const BaseEmpresa::Resultado r = BaseEmpresa::consultar(
        m_base.superusuario(),
        u"INSERT INTO scada.planeacion (nombre, tipo, grafo, posiciones, turno, en_produccion) "
        u"VALUES (?, ?, ?::jsonb, '{\"n1\": {\"x\": 5, \"y\": 6}}', nullif(?, ''), coalesce(?, '') <> '') "
        u"RETURNING id"_s,
        {nombre, tipo, jsonCompacto(grafo), turnoEnProduccion, turnoEnProduccion});
    if (!r.ok)
        qWarning("%s", qPrintable(r.mensaje));
    return r.valor.toLongLong();
}

// Reads the stored state as superuser, so a check depends neither on the account under test nor on
// what the model remembers. A failed query leaves its text in the log, beside the comparison that
// then fails.
QVariant PruebaModeloLienzoPlanes::valor(const QString &sql, const QVariantList &valores)
{
    const BaseEmpresa::Resultado r = BaseEmpresa::consultar(m_base.superusuario(), sql, valores);
    if (!r.ok)
        qWarning("%s", qPrintable(r.mensaje));
    return r.valor;
}

void PruebaModeloLienzoPlanes::nuevaRechaza_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("turno");
    QTest::addColumn<bool>("conCambios");
    QTest::addColumn<QString>("mensaje");
    // Blanks alone count as no name, and in the next row as no shift.
    QTest::addRow("nombre de dos blancos") << u"  "_s << u"otra"_s << QString() << false << u"Escribe el nombre"_s;
    QTest::addRow("turno de un blanco") << u"Plan"_s << u"turno"_s << u" "_s << false << u"Elige el turno"_s;
    // The kind is matched exactly: "Turno" is not "turno", even with a good name and a shift that
    // exists.
    QTest::addRow("tipo con mayúscula") << u"Plan"_s << u"Turno"_s << u"A"_s << false << u"Elige qué es la carpeta"_s;
    // Name and kind are wrong here too, so the expected text proves that unsaved changes are
    // looked at first.
    QTest::addRow("cambios sin guardar, antes que todo")
        << u"  "_s << u"rara"_s << QString() << true << u"Guarda los cambios antes de crear otra planeación"_s;
}

void PruebaModeloLienzoPlanes::nuevaRechaza()
{
    QFETCH(QString, nombre);
    QFETCH(QString, tipo);
    QFETCH(QString, turno);
    QFETCH(bool, conCambios);
    QFETCH(QString, mensaje);
    const auto m = abrir(m_admin);
    const qlonglong abierta = m->planeacionId();
    QVERIFY(abierta != 0);
    // One added block is enough to leave the plan with unsaved changes.
    if (conCambios)
        QVERIFY(!m->agregarNodo(u"numero"_s, 0, 0).isEmpty());
    QCOMPARE(m->hayCambios(), conCambios);
    QVERIFY(!m->nueva(nombre, tipo, turno));
    QCOMPARE(m->mensaje(), mensaje);
    QCOMPARE(m->planeacionId(), abierta);
    // The single row is the plan already open: the refusal wrote nothing.
    QCOMPARE(valor(u"SELECT count(*) FROM scada.planeacion"_s).toInt(), 1);
}

void PruebaModeloLienzoPlanes::nuevaYCopia()
{
    // The source is in production in shift A and has a block, so the copy can show both what it
    // takes and what it must not take.
    const qlonglong fuente = plan(u"Fuente"_s, u"turno"_s, u"A"_s, grafoDeUno());
    const auto m = abrir(m_admin);
    QCOMPARE(m->planeacionId(), fuente);

    // A copy takes the kind chosen for it, and an "otra" folder no shift.
    QVERIFY2(m->nueva(u"  Copia "_s, u"otra"_s, u"A"_s, fuente), qPrintable(m->mensaje()));
    // nueva() leaves the new plan open, so its id is read from the model.
    const qlonglong copia = m->planeacionId();
    QVERIFY(copia != fuente);
    // The blanks around the name are gone, both in front and behind.
    QCOMPARE(m->planeacionNombre(), u"Copia"_s);
    QCOMPARE(m->tipo(), u"otra"_s);
    QCOMPARE(m->turno(), QString());
    QCOMPARE(m->nodos().size(), 1);
    // The base compares the jsonb values, so key order and spacing do not matter. Graph and
    // positions are separate columns and both have to be copied.
    QVERIFY(valor(u"SELECT c.grafo = f.grafo AND c.posiciones = f.posiciones FROM scada.planeacion c, "
                  u"scada.planeacion f WHERE c.id = ? AND f.id = ?"_s,
                  {copia, fuente})
                .toBool());
    // The shift passed with the copy was not stored either, and being in production did not come
    // along from the source.
    QVERIFY(valor(u"SELECT turno IS NULL AND NOT en_produccion FROM scada.planeacion WHERE id = ?"_s, {copia}).toBool());

    // Without a source the new plan starts with no blocks. Its shift is trimmed like the name, " A
    // " to "A", which the reference to the shift table needs.
    QVERIFY2(m->nueva(u"Mañana"_s, u"turno"_s, u" A "_s), qPrintable(m->mensaje()));
    QCOMPARE(m->turno(), u"A"_s);
    QCOMPARE(m->nodos().size(), 0);
    // The source, the copy and this one: the list is up to date without opening the canvas again.
    QCOMPARE(m->planeaciones().size(), 3);
    QCOMPARE(m->planeaciones().constLast().toMap().value(u"nombre"_s).toString(), u"Mañana"_s);
}

void PruebaModeloLienzoPlanes::copiaDeBorrada()
{
    const qlonglong fuente = plan(u"Fuente"_s);
    const qlonglong otra = plan(u"Otra"_s);
    const auto m = abrir(m_admin);
    // The open plan must be the one that stays, so that deleting the other touches only the source
    // of the copy.
    QCOMPARE(m->planeacionId(), fuente);
    // Another user deletes the source while this one fills the wizard.
    QVERIFY(m_base.ejecutar(u"DELETE FROM scada.planeacion WHERE id = %1"_s.arg(otra)));
    QVERIFY(!m->nueva(u"Copia"_s, u"otra"_s, QString(), otra));
    QCOMPARE(m->mensaje(), u"No se encontró la programación a copiar"_s);
    QCOMPARE(m->planeacionId(), fuente);
    // Only the open plan is left: the failed copy did not leave an empty row behind.
    QCOMPARE(valor(u"SELECT count(*) FROM scada.planeacion"_s).toInt(), 1);
}

void PruebaModeloLienzoPlanes::refusDeLaBase_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QString>("argumento");
    QTest::addColumn<QString>("mensaje");
    // The name as typed, blanks and all.
    QTest::addRow("23505 al crear") << u"nueva"_s << u" Uno "_s << u"Ya hay una planeación llamada  Uno "_s;
    // Trimmed, "Uno " is the name Uno that is already taken. PostgreSQL's code 23505 is a broken
    // unique rule.
    QTest::addRow("23505 al renombrar") << u"renombrar"_s << u"Uno "_s << u"Ya hay una planeación llamada Uno "_s;
    // Code 23503 is a broken foreign key: no row of scada.turno is called Z.
    QTest::addRow("23503: turno inexistente") << u"fijarTurno"_s << u"Z"_s << u"No existe el turno Z"_s;
    // The same code 23505 as for a repeated name, but with another text: the model has to word it
    // by what was being done.
    QTest::addRow("23505: otra en producción en el turno")
        << u"fijarTurno"_s << u"A"_s << u"Ya hay otra programación en producción en el turno A"_s;
}

void PruebaModeloLienzoPlanes::refusDeLaBase()
{
    QFETCH(QString, operacion);
    QFETCH(QString, argumento);
    QFETCH(QString, mensaje);
    // Three plans set up the clashes: one holds the name Uno, one is in production in A, and the
    // open one is in production in B, so moving it to A collides.
    plan(u"Uno"_s);
    plan(u"En A"_s, u"turno"_s, u"A"_s);
    const qlonglong abierta = plan(u"Abierta"_s, u"turno"_s, u"B"_s);
    const auto m = abrir(m_admin);
    QCOMPARE(m->planeacionId(), abierta);
    QVERIFY(!hacer(*m, operacion, argumento));
    QCOMPARE(m->mensaje(), mensaje);
    // After the refusal the model must still show the old name and shift, not the ones it tried to
    // write. The row in the base is checked for the same further down.
    QCOMPARE(m->planeacionId(), abierta);
    QCOMPARE(m->planeacionNombre(), u"Abierta"_s);
    QCOMPARE(m->turno(), u"B"_s);
    QCOMPARE(valor(u"SELECT nombre || '/' || turno FROM scada.planeacion WHERE id = ?"_s, {abierta}).toString(),
             u"Abierta/B"_s);
    QCOMPARE(valor(u"SELECT count(*) FROM scada.planeacion"_s).toInt(), 3);
}

void PruebaModeloLienzoPlanes::planDesaparecido_data()
{
    // Publishing is not in this table because its text speaks of a folder; publicarFalla() covers
    // it.
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QString>("argumento");
    QTest::addRow("renombrar") << u"renombrar"_s << u"Nuevo nombre"_s;
    QTest::addRow("fijarTurno") << u"fijarTurno"_s << u"A"_s;
    QTest::addRow("guardar") << u"guardar"_s << QString();
    QTest::addRow("aplicar") << u"aplicar"_s << QString();
}

// Another user deletes the open plan: no operation may report success.
void PruebaModeloLienzoPlanes::planDesaparecido()
{
    QFETCH(QString, operacion);
    QFETCH(QString, argumento);
    QJsonObject conTv = grafoVacio();
    conTv.insert(u"nodos"_s, QJsonArray{QJsonObject{{u"id"_s, u"n1"_s}, {u"tipo"_s, u"tv_shop_floor"_s}}});
    const qlonglong id = plan(u"Se borrará"_s, u"turno"_s, u"B"_s, conTv);
    const auto m = abrir(m_admin);
    QCOMPARE(m->planeacionId(), id);
    // The row goes away behind the model's back. In PostgreSQL an UPDATE that matches no row is no
    // error, so a missing row has to be noticed by other means than a failed statement.
    QVERIFY(m_base.ejecutar(u"DELETE FROM scada.planeacion"_s));
    QVERIFY(!hacer(*m, operacion, argumento));
    QCOMPARE(m->mensaje(), u"No se encontró la planeación"_s);
    QCOMPARE(m->planeacionNombre(), u"Se borrará"_s);
    QCOMPARE(m->turno(), u"B"_s);
    QCOMPARE(valor(u"SELECT count(*) FROM scada.planeacion"_s).toInt(), 0);
    // Applying must not leave assignments behind for a plan that is gone.
    QCOMPARE(valor(u"SELECT count(*) FROM scada.asignacion"_s).toInt(), 0);
}

void PruebaModeloLienzoPlanes::renombrarEnBlanco()
{
    const auto m = abrir(m_admin);
    // A message set beforehand shows that a blank name is turned down silently: neither cleared
    // nor replaced by a text of its own.
    m->fijarMensaje(u"Lo de antes"_s);
    QVERIFY(!m->renombrar(u"   "_s));
    QCOMPARE(m->mensaje(), u"Lo de antes"_s);
    QCOMPARE(m->planeacionNombre(), u"Planeación principal"_s);
}

void PruebaModeloLienzoPlanes::renombrarYGuardar()
{
    const qlonglong id = plan(u"Vieja"_s);
    const auto m = abrir(m_admin);
    // Counts from after the opening, so the one signal expected below comes from the rename.
    QSignalSpy grafos(m.get(), &ModeloLienzo::grafoChanged);
    QVERIFY(m->renombrar(u"  Nueva "_s));
    QCOMPARE(m->planeacionNombre(), u"Nueva"_s);
    // The entry in the list of plans changes together with the name of the open one.
    QCOMPARE(m->planeaciones().constFirst().toMap().value(u"nombre"_s).toString(), u"Nueva"_s);
    QCOMPARE(grafos.count(), 1);

    const QString agregado = m->agregarNodo(u"numero"_s, 100, 100);
    QVERIFY(m->hayCambios());
    QVERIFY(m->guardar());
    QVERIFY(!m->hayCambios());
    QCOMPARE(m->mensaje(), u"Guardado"_s);
    // A new row starts at version 0, as soloLectura() shows, so 1 means that the save raised it
    // once and the rename did not.
    QCOMPARE(valor(u"SELECT version FROM scada.planeacion WHERE id = ?"_s, {id}).toInt(), 1);
    // The stored block carries the id that agregarNodo() returned, so the graph saved is the one
    // on screen.
    QCOMPARE(valor(u"SELECT grafo->'nodos'->0->>'id' FROM scada.planeacion WHERE id = ?"_s, {id}).toString(), agregado);
}

void PruebaModeloLienzoPlanes::publicarSoloOtra_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("publicada");
    QTest::addColumn<QString>("mensaje");
    QTest::addRow("programa de turno") << u"turno"_s << false << u"Solo las carpetas «Otra» se publican al Tablero"_s;
    QTest::addRow("otra") << u"otra"_s << true << u"Publicada al Tablero"_s;
}

void PruebaModeloLienzoPlanes::publicarSoloOtra()
{
    QFETCH(QString, tipo);
    QFETCH(bool, publicada);
    QFETCH(QString, mensaje);
    const qlonglong id = plan(u"Carpeta"_s, tipo);
    const auto m = abrir(m_admin);
    QCOMPARE(m->planeacionId(), id);
    // Leaves an unsaved block, to see whether publishing stores it as well.
    QVERIFY(!m->agregarNodo(u"numero"_s, 300, 300).isEmpty());
    QCOMPARE(m->publicar(), publicada);
    QCOMPARE(m->mensaje(), mensaje);
    QCOMPARE(m->publicada(), publicada);
    QCOMPARE(m->hayCambios(), !publicada);
    QCOMPARE(m->aplicadaEn().isEmpty(), !publicada);
    // concat_ws skips NULLs, so the two results differ in length. Published gives t/1/1/t/t/1: the
    // flag, both versions at 1, equal graphs, a date and one block. Refused gives f/0/f/0, because
    // the applied version and the comparison with the applied graph are NULL, and the final 0
    // shows that the added block was not saved.
    const QString estado = valor(u"SELECT concat_ws('/', publicada, version, version_aplicada, "
                                 u"grafo_aplicado = grafo, aplicada_en IS NOT NULL, jsonb_array_length(grafo->'nodos')) "
                                 u"FROM scada.planeacion WHERE id = ?"_s,
                                 {id})
                               .toString();
    QCOMPARE(estado, publicada ? u"t/1/1/t/t/1"_s : u"f/0/f/0"_s);
    QCOMPARE(m->planeaciones().constFirst().toMap().value(u"publicada"_s).toBool(), publicada);
}

void PruebaModeloLienzoPlanes::publicarFalla_data()
{
    QTest::addColumn<bool>("comoCapitan");
    QTest::addColumn<QString>("mensaje");
    // The folder is of the kind that can be published, so the refusal comes from the captain's
    // rights and not from the kind.
    QTest::addRow("sin permiso") << true << u"Tu departamento no puede mostrar cosas en el Tablero"_s;
    QTest::addRow("carpeta borrada") << false << u"No se encontró la carpeta"_s;
}

void PruebaModeloLienzoPlanes::publicarFalla()
{
    QFETCH(bool, comoCapitan);
    QFETCH(QString, mensaje);
    const qlonglong id = plan(u"Carpeta"_s, u"otra"_s);
    const auto m = abrir(comoCapitan ? m_capitan : m_admin);
    QCOMPARE(m->planeacionId(), id);
    // Deleted after the opening, so the model still believes that the folder exists when it
    // publishes.
    if (!comoCapitan)
        QVERIFY(m_base.ejecutar(u"DELETE FROM scada.planeacion"_s));
    QVERIFY(!m->publicar());
    QCOMPARE(m->mensaje(), mensaje);
    // The failed attempt must not leave the model showing a publication or its date.
    QVERIFY(!m->publicada());
    QVERIFY(m->aplicadaEn().isEmpty());
}

void PruebaModeloLienzoPlanes::turnos()
{
    const auto m = abrir(m_capitan);
    QCOMPARE(m->turnos(), (QStringList{u"A"_s, u"B"_s, u"Noche"_s}));
    // Held elsewhere: the wizard's list is empty and the canvas says why,
    // instead of a plant without shifts.
    {
        // A second connection holds the table for three times kEsperaSentenciaMs, longer than the
        // model's read is meant to wait, so the read gives up first. The block around it ends the
        // lock before the last read.
        CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), u"scada.turno"_s, 3 * kEsperaSentenciaMs);
        QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
        QVERIFY(m->turnos().isEmpty());
        QVERIFY(!candado.cancelo());
    }
    // 55P03 is PostgreSQL's code for a lock that could not be had in time. The text comes from the
    // same function that words it elsewhere, so a change of wording does not break the test.
    QCOMPARE(m->mensaje(), textoEspera(u"55P03"_s));
    QCOMPARE(m->turnos(), (QStringList{u"A"_s, u"B"_s, u"Noche"_s}));
}

void PruebaModeloLienzoPlanes::turnosSinBase()
{
    ConexionBd c = m_base.conexion();
    c.usuario = m_admin;
    c.host = u"127.0.0.1"_s;
    // Points at a port without a server, so the failure is in connecting and not in reading the
    // table.
    c.puerto = puertoCerrado();
    LienzoDePrueba m(c, m_base.claveRoles());
    QCOMPARE(m.turnos(), QStringList());
    // Unlike the held table, a missing connection leaves the message empty here.
    QCOMPARE(m.mensaje(), QString());
}

void PruebaModeloLienzoPlanes::fijarTurno()
{
    const qlonglong id = plan(u"Sin turno"_s);
    const auto m = abrir(m_admin);
    // Connected after the opening's recalculation, which therefore does not count.
    QSignalSpy resultados(m.get(), &ModeloLienzo::resultadosChanged);
    QVERIFY(m->fijarTurno(u"Noche"_s));
    QCOMPARE(m->turno(), u"Noche"_s);
    QCOMPARE(m->planeaciones().constFirst().toMap().value(u"turno"_s).toString(), u"Noche"_s);
    QCOMPARE(valor(u"SELECT turno FROM scada.planeacion WHERE id = ?"_s, {id}).toString(), u"Noche"_s);
    // Changing the shift evaluates the graph again; the wait has to come before the count, or the
    // signal could still be on its way.
    QVERIFY(m->recalculado());
    QCOMPARE(resultados.count(), 1);

    // A canvas made without connection data has no plan open, and setting a shift there must be
    // refused.
    LienzoDePrueba sinPlan;
    QVERIFY(!sinPlan.fijarTurno(u"A"_s));
}

void PruebaModeloLienzoPlanes::soloLectura_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QString>("argumento");
    // These are the names hacer() knows. "Otro" serves as a name for the first two and as a shift
    // for the third, and the rest ignore it.
    for (const char *operacion : {"nueva", "renombrar", "fijarTurno", "guardar", "publicar", "aplicar"})
        QTest::newRow(operacion) << QString::fromLatin1(operacion) << u"Otro"_s;
}

void PruebaModeloLienzoPlanes::soloLectura()
{
    QFETCH(QString, operacion);
    QFETCH(QString, argumento);
    // An "otra" folder can be published, so its kind cannot be the cause of that refusal.
    const qlonglong id = plan(u"Quieta"_s, u"otra"_s);
    const auto m = abrir(m_admin);
    QCOMPARE(m->planeacionId(), id);
    // Set after the opening, so the plan is loaded normally and only the writing is refused.
    m->motivoSoloLectura = u"Esta Suite es más vieja que la base; actualiza la Suite"_s;
    QVERIFY(!hacer(*m, operacion, argumento));
    // The text decides the test: fijarTurno with "Otro" would fail anyway for want of that shift,
    // but with another message.
    QCOMPARE(m->mensaje(), m->motivoSoloLectura);
    // One string sums up the table: still one row, the same name, version 0 and not published. The
    // count also shows that "nueva" added nothing.
    QCOMPARE(valor(u"SELECT concat_ws('/', count(*), min(nombre), min(version), bool_or(publicada)) "
                   u"FROM scada.planeacion"_s)
                 .toString(),
             u"1/Quieta/0/f"_s);
}

// The folders' list when the base cannot give it, through the model as the
// session makes it: on entering with the plan table held elsewhere or the
// server stopped (nothing to show), and with the server gone while the
// folders are on screen (what was shown stays). Each time the model says
// why beside the list, and the next read that goes through takes it away.
void PruebaModeloLienzoPlanes::listaQueNoSeLee_data()
{
    QTest::addColumn<QString>("causa");
    QTest::addColumn<bool>("alEntrar");
    // An empty text stands for either of two accepted notices, the one for no answer or the one
    // for no connection.
    QTest::addColumn<QString>("aviso");
    QTest::addRow("tabla ocupada al entrar") << u"ocupada"_s << true << textoEspera(u"55P03"_s);
    QTest::addRow("servidor detenido al entrar") << u"detenido"_s << true << u"Sin conexión a la base"_s;
    QTest::addRow("servidor detenido con las carpetas") << u"detenido"_s << false << u"Sin conexión a la base"_s;
    // Whichever notices first, the reader's bound or the opening's, says so.
    QTest::addRow("enlace detenido con las carpetas") << u"sinRespuesta"_s << false << QString();
}

void PruebaModeloLienzoPlanes::listaQueNoSeLee()
{
    QFETCH(QString, causa);
    QFETCH(bool, alEntrar);
    QFETCH(QString, aviso);
    const qlonglong id = plan(u"Turno A"_s);
    QVERIFY(id > 0);
    ConexionBd c = m_base.conexion();
    c.usuario = m_admin;
    // The model connects through this relay, so its link can be cut or stalled while the server
    // goes on serving the test's own connections.
    ProxyDetenible relevo(c.host, c.puerto);
    QVERIFY(relevo.puerto() != 0);
    std::unique_ptr<CandadoPrueba> candado;
    // Brings about the failure named by the row. It is a lambda because it runs before the model
    // exists in some rows and after it has listed the folders in others.
    const auto fallar = [&] {
        if (causa == u"ocupada") {
            // The lock goes straight to the server and not through the relay, so it hits the plan
            // table while the model can still connect.
            candado = std::make_unique<CandadoPrueba>(m_base.conexion(), m_base.claveSuperusuario(),
                                                      u"scada.planeacion"_s, 3 * kEsperaSentenciaMs);
            QVERIFY2(candado->error().isEmpty(), qPrintable(candado->error()));
        } else if (causa == u"sinRespuesta") {
            // The connection stays open but goes quiet, so nothing tells the model at once that it
            // is lost.
            relevo.detener();
        } else {
            // New connections are refused before the open ones are cut; the other way round, a
            // quick reconnection could slip in between.
            relevo.rechazar(true);
            relevo.cortar();
        }
    };
    std::unique_ptr<LienzoDePrueba> m;
    if (alEntrar) {
        fallar();
        // A QVERIFY inside the lambda returns only from the lambda, so the test has to look for
        // the failure itself and stop.
        if (QTest::currentTestFailed())
            return;
        m = std::make_unique<LienzoDePrueba>(relevo.por(c), m_base.claveRoles(), true);
        QVERIFY(m->recalculado());
        QVERIFY(m->planeaciones().isEmpty());
    } else {
        m = std::make_unique<LienzoDePrueba>(relevo.por(c), m_base.claveRoles(), true);
        QVERIFY(m->recalculado());
        QCOMPARE(m->planeaciones().size(), 1);
        // First makes sure that the list was read without a notice, or the one awaited below could
        // be an old one.
        QCOMPARE(m->avisoLista(), QString());
        fallar();
        if (QTest::currentTestFailed())
            return;
        // The check the model's timer makes.
        m->recalcular();
        QVERIFY(m->recalculado());
        // The folders already shown survive a failed read, whereas a model that could never read
        // them has an empty list.
        QCOMPARE(m->planeaciones().size(), 1);
    }
    if (aviso.isEmpty()) {
        // The stalled link gets twice the time of the other cases, 6 times kEsperaSentenciaMs
        // against 3.
        QTRY_VERIFY_WITH_TIMEOUT(m->avisoLista() == textoSinRespuesta() || m->avisoLista() == u"Sin conexión a la base"_s,
                                 6 * kEsperaSentenciaMs);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(m->avisoLista(), aviso, 3 * kEsperaSentenciaMs);
    }
    // Rows without a lock leave the pointer null, hence the first half of the condition.
    QVERIFY(candado == nullptr || !candado->cancelo());

    // Undoes the three kinds of failure without asking which one was used. The model is not told,
    // so the recovery below has to be its own doing.
    candado.reset();
    relevo.rechazar(false);
    relevo.seguir();
    // The model asks again by itself, within its 10 s.
    QTRY_COMPARE_WITH_TIMEOUT(m->avisoLista(), QString(), 40000);
    QCOMPARE(m->planeaciones().size(), 1);
    // The same plan as at the start is back, read from the base and not one created during the
    // failure.
    QCOMPARE(m->planeaciones().constFirst().toMap().value(u"id"_s).toLongLong(), id);
}

QTEST_MAIN(PruebaModeloLienzoPlanes)
#include "PruebaModeloLienzoPlanes.moc"
