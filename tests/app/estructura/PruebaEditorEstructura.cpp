// The structure editor on a real company base and on a base of the
// Laboratorio's own account: the two-step confirmation, the names it refuses,
// the three ways a table is created, whose tables may be changed, foreign
// keys, and when the diagram is told that the structure changed.
#include "BaseEmpresa.h"
#include "ConsultasPrueba.h"
#include "estructura/EditorEstructura.h"
#include "guardasSql.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kTablas = uR"(
CREATE SCHEMA pruebas AUTHORIZATION scada_owner;
GRANT USAGE ON SCHEMA pruebas TO PUBLIC;
CREATE TABLE pi.una_pi (id int PRIMARY KEY, v int);
CREATE TABLE pi.dos_pi (id int PRIMARY KEY, v int);
CREATE TABLE pi.confirmada (id int PRIMARY KEY, v int);
GRANT INSERT ON pi.una_pi TO %1;
GRANT INSERT ON pi.dos_pi, pi.confirmada TO %1, %2;
CREATE TABLE pruebas.libre (id int PRIMARY KEY, a int, b int, c int);
CREATE TABLE pruebas.padre (x int, y int, PRIMARY KEY (x, y));
CREATE TABLE pruebas.otro_padre (id int PRIMARY KEY);
CREATE TABLE pruebas.doble (id int PRIMARY KEY, x int, y int,
    FOREIGN KEY (x, y) REFERENCES pruebas.padre (x, y));
CREATE TABLE pruebas.dos_fk (id int PRIMARY KEY, r int,
    CONSTRAINT primera FOREIGN KEY (r) REFERENCES pruebas.otro_padre (id),
    CONSTRAINT segunda FOREIGN KEY (r) REFERENCES pruebas.libre (id));
CREATE TABLE pruebas.enlazar (id int PRIMARY KEY, ref int);
CREATE TABLE pruebas.de_produccion (id int PRIMARY KEY, v int);
ALTER TABLE pruebas.de_produccion OWNER TO depto_produccion;
CREATE TABLE pruebas.de_sistemas (id int PRIMARY KEY, ref int, v int);
ALTER TABLE pruebas.de_sistemas OWNER TO depto_sistemas;
CREATE TABLE pruebas.ocupada (id int PRIMARY KEY, ref int, v int,
    CONSTRAINT ocupada_ref_fkey FOREIGN KEY (ref) REFERENCES pruebas.otro_padre (id));
ALTER TABLE pruebas.ocupada OWNER TO depto_sistemas;
CREATE TABLE pruebas.hacia_ocupada (id int PRIMARY KEY, ref int);
ALTER TABLE pruebas.hacia_ocupada OWNER TO scada_owner;
CREATE TABLE pruebas.cerrada (id int PRIMARY KEY);
REVOKE ALL ON pruebas.cerrada FROM PUBLIC;
CREATE TABLE scada.otra (id int PRIMARY KEY);
CREATE TABLE scada.hostil (id int PRIMARY KEY, ref int);
ALTER TABLE scada.hostil OWNER TO depto_sistemas;
CREATE TABLE pruebas.padre_hostil (id int PRIMARY KEY);
ALTER TABLE scada.hostil ADD CONSTRAINT x FOREIGN KEY (id) REFERENCES pruebas.padre_hostil (id);
GRANT REFERENCES ON pruebas.libre, pruebas.padre_hostil TO depto_sistemas;
-- What the administrator changes belongs to scada_owner, as the Suite's own tables do.
DO $$
DECLARE t regclass;
BEGIN
    FOREACH t IN ARRAY ARRAY['pi.una_pi', 'pi.dos_pi', 'pi.confirmada', 'pruebas.libre', 'pruebas.padre',
                             'pruebas.otro_padre', 'pruebas.doble', 'pruebas.dos_fk', 'pruebas.enlazar',
                             'pruebas.cerrada', 'scada.otra', 'pruebas.padre_hostil']::regclass[] LOOP
        EXECUTE format('ALTER TABLE %s OWNER TO scada_owner', t);
    END LOOP;
END
$$;
)"_s;

// A constraint name that, passed as it stands (the driver's escaping leaves a
// name already in quotes alone), would drop another table.
const QString kRestriccionHostil = u"\"x\"; DROP TABLE scada.otra; SELECT 1 AS \"y\""_s;

// Which password hook editor() fills in. With Ninguno the hooks stay unset, and the editor is
// expected to refuse with its "Solo el administrador" text without opening a connection, as the
// rows "sin gancho" of confirmacion_data show.
enum class Gancho { Ninguno, Local, Admin, Departamento };

// One of the three changes that warn first (the data rows of
// tablaDeLaSuite), on `tabla`'s column `columna`.
bool cambiar(EditorEstructura &e, const QString &operacion, const QString &tabla, const QString &columna,
             bool confirmado)
{
    // The column plays no part when the whole table goes. An operation that is neither of the two
    // named here runs as a rename to "otra", so a misspelt data row would not be noticed in this
    // function.
    if (operacion == u"quitarTabla")
        return e.quitarTabla(tabla, confirmado);
    if (operacion == u"quitarColumna")
        return e.quitarColumna(tabla, columna, confirmado);
    return e.renombrarColumna(tabla, columna, u"otra"_s, confirmado);
}

// Qt keeps named connections in a list of the whole process until removeDatabase is called. A name
// with the editor's prefix still in it after a call means that the editor left a connection
// behind; the connections of the tests themselves do not count.
bool conexionQuedo()
{
    const QStringList nombres = QSqlDatabase::connectionNames();
    return std::any_of(nombres.cbegin(), nombres.cend(),
                       [](const QString &n) { return n.startsWith(u"editor_estructura_"); });
}

}  // namespace

// Each test gets an editor for one account from editor(), calls it, and compares the result, the
// message, the request to confirm and the estructuraCambiada signals, often with a look at the
// catalogue as superuser. Qt Test runs the slots in the order of their declaration, and a function
// with a _data partner once per row. They share one base, so what a test drops is gone for those
// after it: confirmacion takes column c from pruebas.libre, and desconectar takes the keys of
// doble and dos_fk. Where a table is needed again, the test puts it back.
class PruebaEditorEstructura : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void confirmacion_data();
    void confirmacion();
    void repeticionConfirmada();
    void nombresRechazados_data();
    void nombresRechazados();
    void crearTabla_data();
    void crearTabla();
    void revisionFallida_data();
    void revisionFallida();
    void avisoSinRespuesta_data();
    void avisoSinRespuesta();
    void existenciaSinRespuesta_data();
    void existenciaSinRespuesta();
    void crearTablaAdmin();
    void crearTablaDepartamento();
    void crearTablaLocal();
    void tablaAjena_data();
    void tablaAjena();
    void tablaDeLaSuite_data();
    void tablaDeLaSuite();
    void desconectar();
    void conectarDosVeces();
    void restriccionHostil();
    void sinConexion();
    void esperaAcotada_data();
    void esperaAcotada();

private:
    // An editor as `cuenta` with one hook set; `llamadas` counts how often a
    // connection asked for the password.
    std::unique_ptr<EditorEstructura> editor(Gancho gancho, const QString &cuenta, BaseDePrueba *base = nullptr);
    // Superuser rights pass over the grants under test, so the checks can still read the catalogue
    // after a test has taken a right away from PUBLIC.
    QSqlDatabase su() { return m_base.superusuario(); }

    BaseDePrueba m_base{u"editor_estructura"_s};
    // Names of the login roles, filled in by initTestCase. m_admin holds the administrator's role,
    // m_sistemas and m_produccion hold their department's, and m_simple is given none. m_piA and
    // m_piB stand for two Raspberry Pis, and get their insert rights from kTablas.
    QString m_admin;
    QString m_sistemas;
    QString m_produccion;
    QString m_simple;
    QString m_piA;
    QString m_piB;
    // Shared with the password lambdas, so the counter lives as long as an editor holds its hook.
    // editor() sets it back to zero, so it counts the requests since the latest editor was made.
    std::shared_ptr<int> m_llamadas = std::make_shared<int>(0);
};

// kTablas uses the schemas pi and scada and the roles scada_owner and depto_* without creating
// them, so the plant has to be prepared first. The Raspberry roles must exist before kTablas
// grants them rights, and the hostile constraint needs the table that kTablas creates.
void PruebaEditorEstructura::initTestCase()
{
    REQUIERE_BASE(m_base);
    BaseEmpresa empresa(m_base);
    QString error;
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    m_admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    m_sistemas = empresa.crearCuenta(u"sistemas"_s, {u"depto_sistemas"_s});
    m_produccion = empresa.crearCuenta(u"produccion"_s, {u"depto_produccion"_s});
    m_simple = empresa.crearCuenta(u"simple"_s);
    // A plain account may connect, and nothing more.
    QVERIFY(m_base.ejecutar(u"GRANT CONNECT ON DATABASE %1 TO %2"_s.arg(citarIdentificador(m_base.nombre()),
                                                                       citarIdentificador(m_simple))));
    // Created in the reverse of their name order: the warning lists them by name.
    m_piB = m_base.crearRol(u"pi_b"_s);
    m_piA = m_base.crearRol(u"pi_a"_s);
    // A failed check in initTestCase makes Qt Test skip the test functions, so a role that could
    // not be created is reported once, here, and not as puzzling refusals in many tests.
    QVERIFY(!m_admin.isEmpty() && !m_sistemas.isEmpty() && !m_produccion.isEmpty() && !m_simple.isEmpty());
    QVERIFY(!m_piA.isEmpty() && !m_piB.isEmpty());
    QVERIFY(m_base.ejecutar(kTablas.arg(citarIdentificador(m_piA), citarIdentificador(m_piB))));
    // A plant schema marked as the Suite's own, as the administrator's role may create in.
    QVERIFY(m_base.ejecutar(u"CREATE SCHEMA interna AUTHORIZATION scada_owner; "
                            "COMMENT ON SCHEMA interna IS 'ulmavera:interna'"_s));
    // Ties the two department accounts to their departments. m_simple gets no row, which is what
    // makes it the "cuenta sin departamento" of crearTabla_data.
    QVERIFY(m_base.ejecutar(
        u"INSERT INTO scada.trabajador (id, nombre, departamento, usuario) VALUES "
        "(901, 'Sis', 'Sistemas', '%1'), (902, 'Pro', 'Producción', '%2')"_s.arg(m_sistemas, m_produccion)));
    // Quoted as one identifier, the whole text with its semicolons becomes the name of the
    // constraint. scada.hostil then has two keys, x on id and this one on ref, and
    // restriccionHostil checks that only the second one goes.
    QVERIFY(m_base.ejecutar(u"ALTER TABLE scada.hostil ADD CONSTRAINT %1 FOREIGN KEY (ref) "
                            "REFERENCES pruebas.padre_hostil (id)"_s.arg(citarIdentificador(kRestriccionHostil))));
}

// Host, port and the rest of the connection come from the base, and only the user is replaced. The
// roles' common password serves whichever account is asked for. Because the counter starts again
// here, a test that makes a second editor loses the count of the first.
std::unique_ptr<EditorEstructura> PruebaEditorEstructura::editor(Gancho gancho, const QString &cuenta,
                                                                  BaseDePrueba *base)
{
    ConexionBd conexion = (base ? base : &m_base)->conexion();
    conexion.usuario = cuenta;
    auto e = std::make_unique<EditorEstructura>(conexion);
    *m_llamadas = 0;
    const QString clave = (base ? base : &m_base)->claveRoles();
    const auto llamadas = m_llamadas;
    // A request for the password stands for a connection being opened, which is how the tests tell
    // whether a call went to the server at all. The lambda holds its own copies of the password
    // and of the counter's pointer, so it stays usable after this function returns.
    const ProveedorContrasena proveedor = [clave, llamadas] {
        ++*llamadas;
        return clave;
    };
    if (gancho == Gancho::Local)
        e->contrasenaLocal = proveedor;
    else if (gancho == Gancho::Admin)
        e->contrasenaAdmin = proveedor;
    else if (gancho == Gancho::Departamento)
        e->contrasenaDepartamento = proveedor;
    return e;
}

// A warning is a row with resultado false and pide true, a plain refusal has both false, and a
// change made has only resultado true. With a hook set, conexiones is 1 when a warning ends the
// call or when confirmado skips the warnings, and 2 when an unconfirmed call finds nothing to warn
// about and goes on to the change. Without a hook it is 0.
void PruebaEditorEstructura::confirmacion_data()
{
    QTest::addColumn<int>("gancho");
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<bool>("confirmado");
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<bool>("pide");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("conexiones");  // how often a connection was opened

    const int admin = int(Gancho::Admin);
    // A key without a schema means scada, so plain "trabajador" has to bring the warning of
    // scada.trabajador.
    QTest::addRow("tabla trabajador sin esquema")
        << admin << u"quitarTabla"_s << u"trabajador"_s << QString() << false << false << true
        << u"La Suite usa la tabla trabajador para las personas de la planta y sus cuentas. ¿Quitarla de todos modos?"_s
        << 1;
    QTest::addRow("tabla estacion")
        << admin << u"quitarTabla"_s << u"ulmavera.estacion"_s << QString() << false << false << true
        << u"La Suite y la Pindalia usa la tabla estacion para las estaciones y su latido. ¿Quitarla de todos modos?"_s
        << 1;
    QTest::addRow("columna ultimo_latido")
        << admin << u"quitarColumna"_s << u"ulmavera.estacion"_s << u"ultimo_latido"_s << false << false << true
        << u"La Pindalia usa estacion.ultimo_latido para saber si la Raspberry está conectada. ¿Quitarla de todos modos?"_s
        << 1;
    // The rename goes to "otra", so a warning that speaks of foto can only come from the old name.
    QTest::addRow("renombrar mira el nombre viejo")
        << admin << u"renombrarColumna"_s << u"scada.trabajador"_s << u"foto"_s << false << false << true
        << u"La TV usa trabajador.foto para la foto de la tarjeta. ¿Renombrarla de todos modos?"_s << 1;
    QTest::addRow("desconectar departamento")
        << admin << u"desconectar"_s << u"scada.trabajador"_s << u"departamento"_s << false << false << true
        << u"La Suite usa trabajador.departamento para los permisos de cada persona. ¿Quitar la conexión de todos modos?"_s
        << 1;
    // The table has listed uses but this column has none, so the use of the table must not bring a
    // warning. The call goes on to a second connection, and there the column is found missing.
    QTest::addRow("columna sin uso de una tabla con uso")
        << admin << u"renombrarColumna"_s << u"scada.trabajador"_s << u"nada"_s << false << false << false
        << u"No existe la columna nada"_s << 2;
    // confirmacion replaces %1 with m_piA. Of the two Raspberry roles, only that one may insert
    // into una_pi.
    QTest::addRow("una Raspberry")
        << admin << u"quitarColumna"_s << u"pi.una_pi"_s << u"v"_s << false << false << true
        << u"La Raspberry %1 escribe en esta tabla y dejaría de escribir. ¿Quitarla de todos modos?"_s << 1;
    // Column v has no foreign key, yet a warning is expected and not "no está conectada": the
    // warnings come before the look for the key.
    QTest::addRow("dos Raspberry, por nombre")
        << admin << u"desconectar"_s << u"pi.dos_pi"_s << u"v"_s << false << false << true
        << u"Las Raspberry %1, %2 escriben en esta tabla y dejarían de escribir. ¿Quitar la conexión de todos modos?"_s
        << 1;
    // Both Raspberry roles may insert into this table, as in the row above. No warning and a
    // single connection show that the read was skipped. Column v is gone from dos_pi afterwards.
    QTest::addRow("confirmado de entrada no lee las Raspberry")
        << admin << u"quitarColumna"_s << u"pi.dos_pi"_s << u"v"_s << true << true << false << u"Columna v quitada"_s
        << 1;
    // Nothing here calls for a warning, so the unconfirmed call makes the change itself: one
    // connection to look for warnings and one to drop the column. The later tests on pruebas.libre
    // use its other columns.
    QTest::addRow("sin uso ni Raspberry, a la primera")
        << admin << u"quitarColumna"_s << u"pruebas.libre"_s << u"c"_s << false << true << false
        << u"Columna c quitada"_s << 2;
    // The warning about the Suite's own use needs no server, so it comes even when there is no
    // hook and no connection can be opened. The refusal for want of a hook shows only once the
    // call is confirmed, as in the next row.
    QTest::addRow("sin gancho, el aviso va primero")
        << int(Gancho::Ninguno) << u"quitarTabla"_s << u"scada.trabajador"_s << QString() << false << false << true
        << u"La Suite usa la tabla trabajador para las personas de la planta y sus cuentas. ¿Quitarla de todos modos?"_s
        << 0;
    QTest::addRow("sin gancho, confirmado")
        << int(Gancho::Ninguno) << u"quitarTabla"_s << u"scada.trabajador"_s << QString() << true << false << false
        << u"Solo el administrador puede cambiar la estructura"_s << 0;
    QTest::addRow("sin gancho ni aviso")
        << int(Gancho::Ninguno) << u"quitarColumna"_s << u"pruebas.libre"_s << u"b"_s << false << false << false
        << u"Solo el administrador puede cambiar la estructura"_s << 0;
}

void PruebaEditorEstructura::confirmacion()
{
    QFETCH(int, gancho);
    QFETCH(QString, operacion);
    QFETCH(QString, tabla);
    QFETCH(QString, columna);
    QFETCH(bool, confirmado);
    QFETCH(bool, resultado);
    QFETCH(bool, pide);
    QFETCH(QString, mensaje);
    QFETCH(int, conexiones);
    // %2 is looked for first, since a text for two Raspberry Pis contains %1 as well and would
    // otherwise get only one of its names.
    if (mensaje.contains(u"%2"))
        mensaje = mensaje.arg(m_piA, m_piB);
    else if (mensaje.contains(u"%1"))
        mensaje = mensaje.arg(m_piA);

    auto e = editor(Gancho(gancho), m_admin);
    QSignalSpy cambios(e.get(), &EditorEstructura::estructuraCambiada);
    QSignalSpy avisos(e.get(), &EditorEstructura::cambio);
    bool hecho = false;
    if (operacion == u"quitarTabla")
        hecho = e->quitarTabla(tabla, confirmado);
    else if (operacion == u"quitarColumna")
        hecho = e->quitarColumna(tabla, columna, confirmado);
    else if (operacion == u"renombrarColumna")
        hecho = e->renombrarColumna(tabla, columna, u"otra"_s, confirmado);
    else
        hecho = e->desconectar(tabla, columna, confirmado);
    QCOMPARE(hecho, resultado);
    QCOMPARE(e->pideConfirmar(), pide);
    QCOMPARE(e->mensaje(), mensaje);
    QCOMPARE(*m_llamadas, conexiones);
    // The diagram reads the catalogue again on this signal, so it must come exactly once for a
    // change made and not at all for a warning or a refusal.
    QCOMPARE(cambios.count(), resultado ? 1 : 0);
    // Unlike estructuraCambiada, cambio has to come for warnings and refusals as well, so this is
    // checked whatever the result was.
    QVERIFY(avisos.count() >= 1);
    QVERIFY(!conexionQuedo());
    // A warning changes nothing.
    if (pide && operacion == u"quitarTabla") {
        // to_regclass would look up a bare name along the superuser's search path, so the schema
        // that the editor assumes is written out.
        const QString clave = tabla.contains(u'.') ? tabla : u"scada."_s + tabla;
        QVERIFY(valor(su(), u"SELECT to_regclass('%1') IS NOT NULL"_s.arg(clave)).toBool());
    }
}

// The dialog's "Sí, seguir": the same call confirmed skips the warnings and
// makes the change, and only that call counts as a change.
void PruebaEditorEstructura::repeticionConfirmada()
{
    auto e = editor(Gancho::Admin, m_admin);
    QSignalSpy cambios(e.get(), &EditorEstructura::estructuraCambiada);
    // Both Raspberry roles hold INSERT on this table, which is what makes the first call stop and
    // ask.
    QVERIFY(!e->quitarTabla(u"pi.confirmada"_s, false));
    QVERIFY(e->pideConfirmar());
    QCOMPARE(cambios.count(), 0);
    QVERIFY(valor(su(), u"SELECT to_regclass('pi.confirmada') IS NOT NULL"_s).toBool());
    QVERIFY(e->quitarTabla(u"pi.confirmada"_s, true));
    QVERIFY(!e->pideConfirmar());
    QCOMPARE(e->mensaje(), u"Tabla confirmada quitada"_s);
    QCOMPARE(cambios.count(), 1);
    QVERIFY(valor(su(), u"SELECT to_regclass('pi.confirmada') IS NULL"_s).toBool());
    QVERIFY(!conexionQuedo());

    // A missing table: the Raspberry read fails quietly, the owner check
    // lets it through, and the existence check names it.
    QVERIFY(!e->quitarTabla(u"pi.confirmada"_s, false));
    QVERIFY(!e->pideConfirmar());
    QCOMPARE(e->mensaje(), u"No existe la tabla confirmada"_s);
    QCOMPARE(cambios.count(), 1);
}

// The columns mean different things per operation. For conectar, tabla and columna are the
// destination; for renombrarColumna, columna is the new name; for crearTabla it is the name of the
// key. The row "nombre nuevo con comillas", for example, tries to rename column a to a name that
// ends in a quote.
void PruebaEditorEstructura::nombresRechazados_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("mensaje");
    const QString reglas = u"Usa minúsculas, números y _"_s;
    QTest::addRow("mayúscula en la tabla") << u"quitarTabla"_s << u"pruebas.Libre"_s << QString() << reglas;
    QTest::addRow("mayúscula en el esquema") << u"quitarTabla"_s << u"Pruebas.libre"_s << QString() << reglas;
    QTest::addRow("guion") << u"quitarColumna"_s << u"pruebas.li-bre"_s << u"a"_s << reglas;
    QTest::addRow("segundo punto") << u"quitarTabla"_s << u"pruebas.libre.x"_s << QString() << reglas;
    QTest::addRow("punto al principio") << u"quitarTabla"_s << u".libre"_s << QString() << reglas;
    QTest::addRow("vacía") << u"quitarTabla"_s << QString() << QString() << reglas;
    QTest::addRow("columna con mayúscula") << u"quitarColumna"_s << u"pruebas.libre"_s << u"A"_s << reglas;
    QTest::addRow("nombre nuevo con comillas") << u"renombrarColumna"_s << u"pruebas.libre"_s << u"a\""_s << reglas;
    // PostgreSQL cuts identifiers after 63 bytes, so a name of 64 letters would be shortened
    // without an error and could match a different column.
    QTest::addRow("columna de 64 letras")
        << u"desconectar"_s << u"pruebas.libre"_s << QString(64, u'a') << reglas;
    QTest::addRow("destino con punto y coma") << u"conectar"_s << u"pruebas.libre;"_s << u"a"_s << reglas;
    QTest::addRow("llave con espacio") << u"crearTabla"_s << u"pruebas.nueva"_s << u"mi id"_s << reglas;
    // A final line feed, as a pasted name brings it, is not the end of the name.
    QTest::addRow("tabla nueva con salto al final") << u"crearTabla"_s << u"pruebas.pedidos\n"_s << u"id"_s << reglas;
    QTest::addRow("llave con salto al final") << u"crearTabla"_s << u"pruebas.pedidos"_s << u"id\n"_s << reglas;
    QTest::addRow("nombre nuevo con salto al final")
        << u"renombrarColumna"_s << u"pruebas.libre"_s << u"pedidos\n"_s << reglas;
    QTest::addRow("esquema con salto al final") << u"quitarTabla"_s << u"pruebas\n.libre"_s << QString() << reglas;
    // Both names are valid here and only the type is wrong. nombresRechazados sees that the
    // expected message is not the one about names, and passes "numero" as the type where the other
    // rows pass "entero".
    QTest::addRow("tipo de llave desconocido") << u"crearTabla"_s << u"pruebas.nueva"_s << u"id"_s
                                               << u"Elige el tipo de la llave: entero, serial o texto"_s;
}

// A name that breaks the rule never reaches a connection.
void PruebaEditorEstructura::nombresRechazados()
{
    QFETCH(QString, operacion);
    QFETCH(QString, tabla);
    QFETCH(QString, columna);
    QFETCH(QString, mensaje);
    auto e = editor(Gancho::Admin, m_admin);
    QSignalSpy cambios(e.get(), &EditorEstructura::estructuraCambiada);
    bool hecho = true;
    if (operacion == u"quitarTabla")
        hecho = e->quitarTabla(tabla, false);
    else if (operacion == u"quitarColumna")
        hecho = e->quitarColumna(tabla, columna, true);
    else if (operacion == u"renombrarColumna")
        hecho = e->renombrarColumna(tabla, u"a"_s, columna, true);
    else if (operacion == u"desconectar")
        hecho = e->desconectar(tabla, columna, false);
    else if (operacion == u"conectar")
        hecho = e->conectar(u"pruebas.enlazar"_s, u"ref"_s, tabla, columna);
    else
        hecho = e->crearTabla(tabla, columna, mensaje == u"Usa minúsculas, números y _" ? u"entero"_s : u"numero"_s);
    QVERIFY(!hecho);
    QCOMPARE(e->mensaje(), mensaje);
    QVERIFY(!e->pideConfirmar());
    // The hook is set and would have been counted, so zero means that the name was judged before a
    // connection was tried.
    QCOMPARE(*m_llamadas, 0);
    QCOMPARE(cambios.count(), 0);
    QVERIFY(!conexionQuedo());
}

// Each row is a refusal. cuenta is a short key that crearTabla turns into the real role name, and
// a key it does not know means the administrator.
void PruebaEditorEstructura::crearTabla_data()
{
    QTest::addColumn<int>("gancho");
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("mensaje");
    const int depto = int(Gancho::Departamento);
    QTest::addRow("departamento fuera de scada")
        << depto << u"sistemas"_s << u"ventas.x"_s << u"Tu departamento solo crea tablas en scada"_s;
    QTest::addRow("departamento sin crea_tablas")
        << depto << u"produccion"_s << u"y_prod"_s << u"Tu departamento no puede crear tablas"_s;
    // A department without the right to create tables and an account without a department get the
    // same message.
    QTest::addRow("cuenta sin departamento")
        << depto << u"simple"_s << u"y_simple"_s << u"Tu departamento no puede crear tablas"_s;
    // This is the form that PostgreSQL gives by default to the index of a primary key, so the
    // refusal has to cover more than the names of tables.
    QTest::addRow("nombre de Ulmavera")
        << depto << u"sistemas"_s << u"trabajador_pkey"_s << u"Ese nombre es de Ulmavera: elige otro"_s;
    // Without a schema this is scada.otra, which kTablas creates.
    QTest::addRow("ya existe, departamento") << depto << u"sistemas"_s << u"otra"_s << u"Ya hay una tabla otra"_s;
    QTest::addRow("ya existe, administrador")
        << int(Gancho::Admin) << u"admin"_s << u"pruebas.libre"_s << u"Ya hay una tabla libre"_s;
    // The administrator acts as the owner of the Suite's own schemas too.
    QTest::addRow("esquema de la Suite, administrador")
        << int(Gancho::Admin) << u"admin"_s << u"ulmavera.y_suite"_s
        << u"ulmavera es un esquema de la propia Suite: aquí no se crean tablas"_s;
    // What marks this schema is the comment "ulmavera:interna" that initTestCase puts on it; its
    // name alone says nothing about the Suite.
    QTest::addRow("esquema marcado como de la Suite, administrador")
        << int(Gancho::Admin) << u"admin"_s << u"interna.y_suite"_s
        << u"interna es un esquema de la propia Suite: aquí no se crean tablas"_s;
}

void PruebaEditorEstructura::crearTabla()
{
    QFETCH(int, gancho);
    QFETCH(QString, cuenta);
    QFETCH(QString, nombre);
    QFETCH(QString, mensaje);
    const QString usuario = cuenta == u"sistemas" ? m_sistemas
                            : cuenta == u"produccion" ? m_produccion
                            : cuenta == u"simple"     ? m_simple
                                                      : m_admin;
    auto e = editor(Gancho(gancho), usuario);
    QSignalSpy cambios(e.get(), &EditorEstructura::estructuraCambiada);
    QVERIFY(!e->crearTabla(nombre, u"id"_s, u"entero"_s));
    QCOMPARE(e->mensaje(), mensaje);
    QVERIFY(!e->pideConfirmar());
    QCOMPARE(cambios.count(), 0);
    QVERIFY(!conexionQuedo());
    // The same look after each row: none of the tables asked for in a refused creation may exist.
    // Names that were already taken before the call are left out, as finding them would prove
    // nothing.
    QVERIFY(valor(su(), u"SELECT to_regclass('scada.y_prod') IS NULL AND to_regclass('scada.y_simple') IS NULL "
                        "AND to_regclass('ventas.x') IS NULL AND to_regclass('ulmavera.y_suite') IS NULL "
                        "AND to_regclass('interna.y_suite') IS NULL"_s)
                .toBool());
}

void PruebaEditorEstructura::revisionFallida_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addRow("quitar columna") << u"quitarColumna"_s;
    QTest::addRow("renombrar columna") << u"renombrarColumna"_s;
    QTest::addRow("quitar tabla") << u"quitarTabla"_s;
    QTest::addRow("conectar") << u"conectar"_s;
}

// A look at the table's owner that cannot run refuses the change: here the
// function it calls was taken from everyone but the superuser.
void PruebaEditorEstructura::revisionFallida()
{
    QFETCH(QString, operacion);
    QVERIFY(m_base.ejecutar(u"CREATE TABLE pruebas.revisada (id int PRIMARY KEY, extra int); "
                            "ALTER TABLE pruebas.revisada OWNER TO scada_owner"_s));
    // Set before the right is taken away, because a failed QVERIFY returns from the function at
    // once. Without the guard, the tests that follow would run without the right, and the next row
    // could not create its table again.
    const auto quitar = qScopeGuard([this] {
        m_base.ejecutar(u"GRANT EXECUTE ON FUNCTION pg_catalog.obj_description(oid, name) TO PUBLIC; "
                        "DROP TABLE IF EXISTS pruebas.revisada"_s);
    });
    // Column names in order, followed by the number of constraints. A dropped or renamed column
    // changes the first part, and a key added by conectar changes the second.
    const QString columnas = u"SELECT string_agg(attname, ' ' ORDER BY attnum) || ' ' || (SELECT count(*) "
                             "FROM pg_constraint WHERE conrelid = 'pruebas.revisada'::regclass) FROM pg_attribute "
                             "WHERE attrelid = 'pruebas.revisada'::regclass AND attnum > 0 AND NOT attisdropped"_s;
    const QString antes = valor(su(), columnas).toString();
    // A superuser is not bound by this, so su() and the guard above keep working while the
    // administrator's account is left without the function.
    QVERIFY(m_base.ejecutar(u"REVOKE EXECUTE ON FUNCTION pg_catalog.obj_description(oid, name) FROM PUBLIC"_s));
    auto e = editor(Gancho::Admin, m_admin);
    QSignalSpy cambios(e.get(), &EditorEstructura::estructuraCambiada);
    bool hecho = true;
    // The three calls that could warn are confirmed, so the refusal has to come from the look at
    // the owner and not from a request to confirm.
    if (operacion == u"quitarTabla")
        hecho = e->quitarTabla(u"pruebas.revisada"_s, true);
    else if (operacion == u"quitarColumna")
        hecho = e->quitarColumna(u"pruebas.revisada"_s, u"extra"_s, true);
    else if (operacion == u"renombrarColumna")
        hecho = e->renombrarColumna(u"pruebas.revisada"_s, u"extra"_s, u"otra"_s, true);
    else
        hecho = e->conectar(u"pruebas.revisada"_s, u"extra"_s, u"pruebas.libre"_s, u"id"_s);
    QVERIFY(!hecho);
    // The words for a look that could not be made. They differ from those for a table of another
    // owner, so the user is not told something that nobody checked.
    QCOMPARE(e->mensaje(), textoSinRevisar());
    QCOMPARE(cambios.count(), 0);
    QCOMPARE(valor(su(), columnas).toString(), antes);
}

void PruebaEditorEstructura::avisoSinRespuesta_data() { tablaDeLaSuite_data(); }

// The question which Raspberry Pis write into the table cannot run (the
// function it calls taken from everyone but the superuser): the change is
// refused, not made without its warning.
void PruebaEditorEstructura::avisoSinRespuesta()
{
    QFETCH(QString, operacion);
    QVERIFY(m_base.ejecutar(u"CREATE TABLE pruebas.avisada (id int PRIMARY KEY, extra int); "
                            "ALTER TABLE pruebas.avisada OWNER TO scada_owner"_s));
    // PostgreSQL keeps rights per overload. Only the form that takes two oids and a text is closed
    // here, while the forms that take names stay open to everyone.
    const QString funcion = u"FUNCTION pg_catalog.has_table_privilege(oid, oid, text)"_s;
    const auto quitar = qScopeGuard([&] {
        m_base.ejecutar(u"GRANT EXECUTE ON %1 TO PUBLIC; DROP TABLE IF EXISTS pruebas.avisada"_s.arg(funcion));
    });
    const QString columnas = u"SELECT string_agg(attname, ' ' ORDER BY attnum) FROM pg_attribute "
                             "WHERE attrelid = 'pruebas.avisada'::regclass AND attnum > 0 AND NOT attisdropped"_s;
    QCOMPARE(valor(su(), columnas).toString(), u"id extra"_s);
    QVERIFY(m_base.ejecutar(u"REVOKE EXECUTE ON %1 FROM PUBLIC"_s.arg(funcion)));
    auto e = editor(Gancho::Admin, m_admin);
    QSignalSpy cambios(e.get(), &EditorEstructura::estructuraCambiada);
    // Unconfirmed on purpose: a confirmed call skips the question about the Raspberry Pis, and the
    // missing answer would go unnoticed.
    QVERIFY(!cambiar(*e, operacion, u"pruebas.avisada"_s, u"extra"_s, false));
    QVERIFY(!e->mensaje().isEmpty());
    QVERIFY(!e->pideConfirmar());
    QCOMPARE(cambios.count(), 0);
    QCOMPARE(valor(su(), columnas).toString(), u"id extra"_s);
}

// quitado is written so that it fits after both GRANT and REVOKE. The test takes the right away
// and gives it back with the same text, so the two cannot drift apart.
void PruebaEditorEstructura::existenciaSinRespuesta_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("quitado");
    // The look whether the table is there, alone of the creation's looks,
    // compares the kind of relation; the looks at a column, alone of the
    // other changes' looks, read the catalogue's columns.
    const QString clases = u"EXECUTE ON FUNCTION pg_catalog.chareq(\"char\", \"char\")"_s;
    const QString columnas = u"SELECT ON pg_catalog.pg_attribute"_s;
    QTest::addRow("crear una que no hay") << u"crearTabla"_s << u"pruebas.sin_mirar"_s << clases;
    // With the look unanswered, the editor cannot know whether the table is there. This row and
    // the one above must therefore end in the same refusal, although only one of the tables
    // exists.
    QTest::addRow("crear una que ya hay") << u"crearTabla"_s << u"pruebas.sin_respuesta"_s << clases;
    QTest::addRow("quitar columna") << u"quitarColumna"_s << u"pruebas.sin_respuesta"_s << columnas;
    QTest::addRow("renombrar columna") << u"renombrarColumna"_s << u"pruebas.sin_respuesta"_s << columnas;
    QTest::addRow("conectar") << u"conectar"_s << u"pruebas.sin_respuesta"_s << columnas;
    QTest::addRow("desconectar") << u"desconectar"_s << u"pruebas.sin_respuesta"_s << columnas;
}

// The look whether a table or a column is there gets no answer (what it reads
// taken from everyone but the superuser): the change is refused with why,
// never taken for a table or column that is not there (it created, or said
// "No existe la columna", "Esa columna no existe", "no está conectada").
void PruebaEditorEstructura::existenciaSinRespuesta()
{
    QFETCH(QString, operacion);
    QFETCH(QString, tabla);
    QFETCH(QString, quitado);
    QVERIFY(m_base.ejecutar(u"CREATE TABLE pruebas.sin_respuesta (id int PRIMARY KEY, "
                            "extra int REFERENCES pruebas.otro_padre (id), suelta int); "
                            "ALTER TABLE pruebas.sin_respuesta OWNER TO scada_owner"_s));
    // Two separate calls, so that giving the right back does not depend on the DROP going well.
    // sin_mirar is dropped as well, in case the editor did create it.
    const auto quitar = qScopeGuard([&] {
        m_base.ejecutar(u"GRANT %1 TO PUBLIC"_s.arg(quitado));
        m_base.ejecutar(u"DROP TABLE IF EXISTS pruebas.sin_respuesta, pruebas.sin_mirar"_s);
    });
    // One line of text for all that must stay as it was: the column names, the number of foreign
    // keys, and whether sin_mirar is still absent. Before the call that gives "id extra suelta 1
    // true", where the 1 is the key on extra.
    const QString estado = u"SELECT (SELECT string_agg(attname, ' ' ORDER BY attnum) FROM pg_attribute "
                           "WHERE attrelid = 'pruebas.sin_respuesta'::regclass AND attnum > 0 AND NOT attisdropped) "
                           "|| ' ' || (SELECT count(*) FROM pg_constraint "
                           "WHERE conrelid = 'pruebas.sin_respuesta'::regclass AND contype = 'f') "
                           "|| ' ' || (to_regclass('pruebas.sin_mirar') IS NULL)"_s;
    const QString antes = valor(su(), estado).toString();
    QCOMPARE(antes, u"id extra suelta 1 true"_s);
    QVERIFY(m_base.ejecutar(u"REVOKE %1 FROM PUBLIC"_s.arg(quitado)));
    auto e = editor(Gancho::Admin, m_admin);
    QSignalSpy cambios(e.get(), &EditorEstructura::estructuraCambiada);
    bool hecho = true;
    // conectar takes suelta, which has no key yet, and desconectar takes extra, which has one.
    // Both could succeed if the look were answered, so only the missing answer can be the reason
    // for the refusal.
    if (operacion == u"crearTabla")
        hecho = e->crearTabla(tabla, u"id"_s, u"entero"_s);
    else if (operacion == u"conectar")
        hecho = e->conectar(tabla, u"suelta"_s, u"pruebas.libre"_s, u"id"_s);
    else if (operacion == u"desconectar")
        hecho = e->desconectar(tabla, u"extra"_s, true);
    else
        hecho = cambiar(*e, operacion, tabla, u"extra"_s, true);
    QVERIFY(!hecho);
    QCOMPARE(e->mensaje(), textoSinRevisar());
    QVERIFY(!e->pideConfirmar());
    QCOMPARE(cambios.count(), 0);
    QVERIFY(!conexionQuedo());
    QCOMPARE(valor(su(), estado).toString(), antes);
}

// The administrator creates as scada_owner and opens the table to the office:
// writing rights without SELECT, and the key's sequence.
void PruebaEditorEstructura::crearTablaAdmin()
{
    auto e = editor(Gancho::Admin, m_admin);
    QSignalSpy cambios(e.get(), &EditorEstructura::estructuraCambiada);
    QVERIFY2(e->crearTabla(u"pruebas.por_admin"_s, u"id"_s, u"serial"_s), qPrintable(e->mensaje()));
    QCOMPARE(e->mensaje(), u"Tabla por_admin creada"_s);
    QCOMPARE(cambios.count(), 1);
    // Creating the table and opening it to the office must fit in a single connection, since the
    // password is asked for just once.
    QCOMPARE(*m_llamadas, 1);
    QCOMPARE(valor(su(), u"SELECT relowner::regrole::text FROM pg_class WHERE oid = 'pruebas.por_admin'::regclass"_s)
                 .toString(),
             u"scada_owner"_s);
    // unnest makes a row of each right and the filter keeps those that the office holds. Joined in
    // alphabetical order they read DELETE,INSERT,UPDATE, and SELECT is missing from the result.
    QCOMPARE(valor(su(), u"SELECT string_agg(p, ',' ORDER BY p) FROM unnest(ARRAY['SELECT', 'INSERT', 'UPDATE', "
                         "'DELETE']) p WHERE has_table_privilege('scada_oficina', 'pruebas.por_admin', p)"_s)
                 .toString(),
             u"DELETE,INSERT,UPDATE"_s);
    // INSERT on the table is not enough for a serial key: the default calls nextval on the key's
    // sequence, and that needs a right on the sequence itself.
    QVERIFY(valor(su(), u"SELECT has_sequence_privilege('scada_oficina', "
                        "pg_get_serial_sequence('pruebas.por_admin', 'id'), 'USAGE')"_s)
                .toBool());

    // A name without a schema and a key of type text: the table must land in scada, and there is
    // no sequence whose rights could be granted.
    QVERIFY2(e->crearTabla(u"texto_admin"_s, u"clave"_s, u"texto"_s), qPrintable(e->mensaje()));
    QCOMPARE(cambios.count(), 2);
    QVERIFY(valor(su(), u"SELECT has_table_privilege('scada_oficina', 'scada.texto_admin', 'INSERT')"_s).toBool());
}

// A department goes through the company's function: a key without schema is
// a table of scada, which then belongs to the department's role.
void PruebaEditorEstructura::crearTablaDepartamento()
{
    auto e = editor(Gancho::Departamento, m_sistemas);
    QSignalSpy cambios(e.get(), &EditorEstructura::estructuraCambiada);
    QVERIFY2(e->crearTabla(u"herramienta"_s, u"id"_s, u"serial"_s), qPrintable(e->mensaje()));
    QCOMPARE(e->mensaje(), u"Tabla herramienta creada"_s);
    QCOMPARE(cambios.count(), 1);
    QCOMPARE(valor(su(), u"SELECT relowner::regrole::text FROM pg_class WHERE oid = 'scada.herramienta'::regclass"_s)
                 .toString(),
             u"depto_sistemas"_s);
    // The difference from the administrator's tables: what a department creates is not opened to
    // the office for writing.
    QVERIFY(!valor(su(), u"SELECT has_table_privilege('scada_oficina', 'scada.herramienta', 'INSERT')"_s).toBool());

    // Its members change it with their own accounts.
    QVERIFY2(e->conectar(u"herramienta"_s, u"id"_s, u"pruebas.libre"_s, u"id"_s), qPrintable(e->mensaje()));
    // libre belongs to scada_owner. The department can point a key at it because kTablas grants
    // REFERENCES on that table to depto_sistemas.
    QCOMPARE(e->mensaje(), u"herramienta.id ahora apunta a libre.id"_s);
    QVERIFY2(e->quitarTabla(u"herramienta"_s, false), qPrintable(e->mensaje()));
    // One signal each for creating, connecting and dropping. The drop was not confirmed and still
    // went through at once, as there was nothing to warn about.
    QCOMPARE(cambios.count(), 3);
}

// The Laboratorio's base belongs to its own account: no office to open the
// table to, but the sequence of a serial key is still read.
void PruebaEditorEstructura::crearTablaLocal()
{
    BaseDePrueba local(u"editor_local"_s);
    REQUIERE_BASE(local);
    const QString cuenta = local.crearRol(u"lab"_s);
    QVERIFY(!cuenta.isEmpty());
    // The account owns the database and the schema, so it can create tables there without holding
    // a department's role or the administrator's.
    QVERIFY(local.ejecutar(u"ALTER DATABASE %1 OWNER TO %2; CREATE SCHEMA scada AUTHORIZATION %2"_s.arg(
        citarIdentificador(local.nombre()), citarIdentificador(cuenta))));
    auto e = editor(Gancho::Local, cuenta, &local);
    QSignalSpy cambios(e.get(), &EditorEstructura::estructuraCambiada);
    QVERIFY2(e->crearTabla(u"muestra"_s, u"id"_s, u"serial"_s), qPrintable(e->mensaje()));
    QCOMPARE(e->mensaje(), u"Tabla muestra creada"_s);
    QCOMPARE(cambios.count(), 1);
    // relacl stays NULL until a GRANT or REVOKE touches the relation. A count of 0 over the table
    // and the sequence of its key therefore shows that no rights were handed out on either.
    QCOMPARE(valor(local.superusuario(), u"SELECT count(*) FROM pg_class WHERE relacl IS NOT NULL AND oid IN "
                                         "('scada.muestra'::regclass, pg_get_serial_sequence('scada.muestra', "
                                         "'id')::regclass)"_s)
                 .toInt(),
             0);
    QCOMPARE(valor(local.superusuario(),
                   u"SELECT relowner::regrole::text FROM pg_class WHERE oid = 'scada.muestra'::regclass"_s)
                 .toString(),
             cuenta);
    // This base has no table scada.trabajador. The confirmed call passes over the warning about
    // foto and reports the missing column, not the missing table.
    QVERIFY(e->quitarColumna(u"scada.trabajador"_s, u"foto"_s, true) == false);
    QCOMPARE(e->mensaje(), u"No existe la columna foto"_s);
}

void PruebaEditorEstructura::tablaAjena_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("mensaje");
    const QString ajena = u"Solo el administrador o el departamento dueño puede cambiar esta tabla"_s;
    QTest::addRow("quitar columna de otro departamento") << u"quitarColumna"_s << u"pruebas.de_produccion"_s << ajena;
    QTest::addRow("quitar tabla de scada_owner") << u"quitarTabla"_s << u"pruebas.libre"_s << ajena;
    QTest::addRow("renombrar en otro departamento") << u"renombrarColumna"_s << u"pruebas.de_produccion"_s << ajena;
    // The table is the department's own. What stops the call is the destination, pruebas.cerrada,
    // on which it has no REFERENCES right.
    QTest::addRow("conectar a una tabla sin REFERENCES") << u"conectar"_s << u"pruebas.de_sistemas"_s << ajena;
    QTest::addRow("conectar desde otro departamento") << u"conectar"_s << u"pruebas.de_produccion"_s << ajena;
    QTest::addRow("desconectar en otro departamento") << u"desconectar"_s << u"pruebas.doble"_s << ajena;
}

// A department account changes only the tables of its own role.
void PruebaEditorEstructura::tablaAjena()
{
    QFETCH(QString, operacion);
    QFETCH(QString, tabla);
    QFETCH(QString, mensaje);
    auto e = editor(Gancho::Departamento, m_sistemas);
    QSignalSpy cambios(e.get(), &EditorEstructura::estructuraCambiada);
    bool hecho = true;
    // conectar leaves from ref in de_sistemas and from v in de_produccion, because the latter has
    // no column ref. A column that does not exist could bring another message than the one about
    // the owner.
    if (operacion == u"quitarTabla")
        hecho = e->quitarTabla(tabla, true);
    else if (operacion == u"quitarColumna")
        hecho = e->quitarColumna(tabla, u"v"_s, true);
    else if (operacion == u"renombrarColumna")
        hecho = e->renombrarColumna(tabla, u"v"_s, u"w"_s, true);
    else if (operacion == u"conectar")
        hecho = e->conectar(tabla, tabla.endsWith(u"sistemas") ? u"ref"_s : u"v"_s, u"pruebas.cerrada"_s, u"id"_s);
    else
        hecho = e->desconectar(tabla, u"x"_s, true);
    QVERIFY(!hecho);
    QCOMPARE(e->mensaje(), mensaje);
    QCOMPARE(cambios.count(), 0);
    // Still id, ref and v: the refused calls neither added nor dropped a column.
    QVERIFY(valor(su(), u"SELECT count(*) = 3 FROM pg_attribute WHERE attrelid = 'pruebas.de_sistemas'::regclass "
                        "AND attnum > 0 AND NOT attisdropped"_s)
                .toBool());
    QVERIFY(valor(su(), u"SELECT to_regclass('pruebas.libre') IS NOT NULL"_s).toBool());

    // Its own table it may change.
    auto propio = editor(Gancho::Departamento, m_sistemas);
    QVERIFY2(propio->renombrarColumna(u"pruebas.de_sistemas"_s, u"v"_s, u"w"_s, false), qPrintable(propio->mensaje()));
    // Back to v, since the next row runs these same two renames on the same table.
    QVERIFY2(propio->renombrarColumna(u"pruebas.de_sistemas"_s, u"w"_s, u"v"_s, false), qPrintable(propio->mensaje()));
}

// These rows also serve avisoSinRespuesta. Both tests hand the operation to cambiar, so a name
// added here has to be one that cambiar knows.
void PruebaEditorEstructura::tablaDeLaSuite_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addRow("quitar columna") << u"quitarColumna"_s;
    QTest::addRow("renombrar columna") << u"renombrarColumna"_s;
    QTest::addRow("quitar tabla") << u"quitarTabla"_s;
}

// The administrator acts as the owner of the Suite's own tables, and still
// changes none of them here: the record of the schema's steps stays whole.
void PruebaEditorEstructura::tablaDeLaSuite()
{
    QFETCH(QString, operacion);
    const QString columnas = u"SELECT string_agg(attname, ' ' ORDER BY attnum) FROM pg_attribute "
                             "WHERE attrelid = 'ulmavera.version'::regclass AND attnum > 0 AND NOT attisdropped"_s;
    const QString antes = valor(su(), columnas).toString();
    // The column is taken from the catalogue, so the test does not depend on how the table's
    // columns are called. With "a b c" in antes, section(' ', -1) gives "c".
    const QString columna = antes.section(u' ', -1);
    auto e = editor(Gancho::Admin, m_admin);
    QSignalSpy cambios(e.get(), &EditorEstructura::estructuraCambiada);
    // Confirmed from the start, so this refusal is not a warning that a second call could get
    // past.
    QVERIFY(!cambiar(*e, operacion, u"ulmavera.version"_s, columna, true));
    QCOMPARE(e->mensaje(), u"ulmavera.version es una tabla de la propia Suite: aquí solo se lee"_s);
    QCOMPARE(cambios.count(), 0);
    QCOMPARE(valor(su(), columnas).toString(), antes);
}

// These calls remove the keys of doble and dos_fk for good. The key of doble spans x and y: asked
// through y it is not found, and asked through x it goes as a whole. The count of 3 signals at the
// end is one for doble.x and two for dos_fk.r, and the refused calls add none.
void PruebaEditorEstructura::desconectar()
{
    auto e = editor(Gancho::Admin, m_admin);
    QSignalSpy cambios(e.get(), &EditorEstructura::estructuraCambiada);
    // Only a key's first column leads to it.
    QVERIFY(!e->desconectar(u"pruebas.doble"_s, u"y"_s, false));
    QCOMPARE(e->mensaje(), u"La columna y no está conectada con otra tabla"_s);
    QVERIFY(!e->desconectar(u"pruebas.libre"_s, u"a"_s, false));
    QCOMPARE(e->mensaje(), u"La columna a no está conectada con otra tabla"_s);
    QVERIFY2(e->desconectar(u"pruebas.doble"_s, u"x"_s, false), qPrintable(e->mensaje()));
    QCOMPARE(e->mensaje(), u"Se quitó la conexión de doble.x"_s);

    // Two keys begin at one column: one goes per call.
    QVERIFY2(e->desconectar(u"pruebas.dos_fk"_s, u"r"_s, false), qPrintable(e->mensaje()));
    QCOMPARE(valor(su(), u"SELECT count(*) FROM pg_constraint WHERE conrelid = 'pruebas.dos_fk'::regclass "
                         "AND contype = 'f'"_s)
                 .toInt(),
             1);
    QVERIFY2(e->desconectar(u"pruebas.dos_fk"_s, u"r"_s, false), qPrintable(e->mensaje()));
    // Both keys of r are gone by now, so a third call is refused just as for a column that never
    // had one.
    QVERIFY(!e->desconectar(u"pruebas.dos_fk"_s, u"r"_s, false));
    QCOMPARE(e->mensaje(), u"La columna r no está conectada con otra tabla"_s);
    QCOMPARE(cambios.count(), 3);
    QVERIFY(!conexionQuedo());
}

// The constraint's name is made from the table and the column, here enlazar_ref_fkey. A second key
// from ref therefore collides with the first even though it points to another table. Left to
// choose for itself, PostgreSQL would pick a free name and accept both keys. The two calls with a
// missing column, one at each end, get the same message.
void PruebaEditorEstructura::conectarDosVeces()
{
    auto e = editor(Gancho::Admin, m_admin);
    QSignalSpy cambios(e.get(), &EditorEstructura::estructuraCambiada);
    QVERIFY(!e->conectar(u"pruebas.enlazar"_s, u"nada"_s, u"pruebas.libre"_s, u"id"_s));
    QCOMPARE(e->mensaje(), u"Esa columna no existe"_s);
    QVERIFY(!e->conectar(u"pruebas.enlazar"_s, u"ref"_s, u"pruebas.libre"_s, u"nada"_s));
    QCOMPARE(e->mensaje(), u"Esa columna no existe"_s);
    QVERIFY2(e->conectar(u"pruebas.enlazar"_s, u"ref"_s, u"pruebas.libre"_s, u"id"_s), qPrintable(e->mensaje()));
    QCOMPARE(e->mensaje(), u"enlazar.ref ahora apunta a libre.id"_s);
    QVERIFY(!e->conectar(u"pruebas.enlazar"_s, u"ref"_s, u"pruebas.otro_padre"_s, u"id"_s));
    // The server's own refusal, in the Suite's words.
    QCOMPARE(e->mensaje(), u"Ya existe algo con ese nombre"_s);
    QVERIFY(!e->pideConfirmar());
    QCOMPARE(cambios.count(), 1);
    // The refused second key must leave the first one alone, still pointing to libre and not to
    // otro_padre.
    QCOMPARE(valor(su(), u"SELECT confrelid::regclass::text FROM pg_constraint WHERE conname = 'enlazar_ref_fkey'"_s)
                 .toString(),
             u"pruebas.libre"_s);
}

// The department that owns a table names its constraints as it likes; taking
// one away drops that constraint and nothing else.
void PruebaEditorEstructura::restriccionHostil()
{
    // The owning department and the administrator each remove the key once. The constraint's name
    // has to reach the server as a single quoted identifier on both roads, so the checks for
    // scada.otra and for x run in each round.
    for (const Gancho gancho : {Gancho::Departamento, Gancho::Admin}) {
        auto e = editor(gancho, gancho == Gancho::Admin ? m_admin : m_sistemas);
        QSignalSpy cambios(e.get(), &EditorEstructura::estructuraCambiada);
        QVERIFY2(e->desconectar(u"scada.hostil"_s, u"ref"_s, false), qPrintable(e->mensaje()));
        QCOMPARE(e->mensaje(), u"Se quitó la conexión de hostil.ref"_s);
        QCOMPARE(cambios.count(), 1);
        QVERIFY(valor(su(), u"SELECT to_regclass('scada.otra') IS NOT NULL"_s).toBool());
        // The constraint named x, which the name begins with, stays too.
        QCOMPARE(valor(su(), u"SELECT string_agg(conname, ',') FROM pg_constraint "
                             "WHERE conrelid = 'scada.hostil'::regclass AND contype = 'f'"_s)
                     .toString(),
                 u"x"_s);
        // Back for the other account's turn.
        QVERIFY(m_base.ejecutar(u"ALTER TABLE scada.hostil ADD CONSTRAINT %1 FOREIGN KEY (ref) "
                                "REFERENCES pruebas.padre_hostil (id)"_s.arg(citarIdentificador(kRestriccionHostil))));
    }
}

void PruebaEditorEstructura::sinConexion()
{
    auto e = editor(Gancho::Admin, m_admin);
    // Replaces the counting hook, so m_llamadas says nothing in this test. The server is reached
    // and refuses the password, which must be told apart from the server not answering, tried
    // below.
    e->contrasenaAdmin = [] { return u"equivocada"_s; };
    QSignalSpy cambios(e.get(), &EditorEstructura::estructuraCambiada);
    QVERIFY(!e->quitarColumna(u"pruebas.libre"_s, u"a"_s, true));
    QCOMPARE(e->mensaje(), u"Usuario o contraseña incorrectos"_s);

    // Only the address changes in this copy: a local port where no server is expected, and a short
    // wait so that the failure comes quickly.
    ConexionBd lejos = m_base.conexion();
    lejos.usuario = m_admin;
    lejos.host = u"127.0.0.1"_s;
    lejos.puerto = 1;
    lejos.esperaS = 2;
    EditorEstructura sinServidor(lejos);
    sinServidor.contrasenaAdmin = [] { return QString(); };
    QVERIFY(!sinServidor.quitarColumna(u"pruebas.libre"_s, u"a"_s, true));
    QCOMPARE(sinServidor.mensaje(), u"Sin conexión a la base"_s);
    QCOMPARE(cambios.count(), 0);
    // An attempt to connect that failed must take its name out of Qt's list too, just like a call
    // that worked.
    QVERIFY(!conexionQuedo());
}

QTEST_GUILESS_MAIN(PruebaEditorEstructura)
void PruebaEditorEstructura::esperaAcotada_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addRow("renombrar") << u"renombrarColumna"_s;
    QTest::addRow("quitar columna") << u"quitarColumna"_s;
    QTest::addRow("quitar tabla") << u"quitarTabla"_s;
    // A new key involves two tables. In this row the locked one is where the key starts, and in
    // the next it is where the key points, so the wait has to be bounded at both ends.
    QTest::addRow("relación desde ella") << u"conectarDesde"_s;
    QTest::addRow("relación hacia ella") << u"conectarHacia"_s;
    QTest::addRow("quitar relación") << u"desconectar"_s;
}

// A department's ALTER TABLE left in an open transaction: the editor gives up
// within its bound with the common words for it, and nothing changed. The
// department's session ends by itself after 20 s, so that an editor without
// a bound is seen making the change instead of hanging the test.
void PruebaEditorEstructura::esperaAcotada()
{
    QFETCH(QString, operacion);
    // The columns of ocupada, then the names of the constraints on it and on hacia_ocupada, since
    // a key added in the row "relación hacia ella" would show up on the latter. The first part
    // reads "id,ref,v" both times: it is taken before the department begins and again after its
    // rollback.
    const QString huella = uR"(SELECT (SELECT string_agg(attname, ',' ORDER BY attnum) FROM pg_attribute
        WHERE attrelid = 'pruebas.ocupada'::regclass AND attnum > 0 AND NOT attisdropped) || ' / ' ||
        (SELECT coalesce(string_agg(conname, ',' ORDER BY conname), '') FROM pg_constraint
        WHERE conrelid IN ('pruebas.ocupada'::regclass, 'pruebas.hacia_ocupada'::regclass)))"_s;
    const QString antes = valor(su(), huella).toString();
    QVERIFY(!antes.isEmpty());

    BaseEmpresa empresa(m_base);
    QSqlDatabase departamento = empresa.abrirComo(m_sistemas);
    QVERIFY(departamento.isOpen());
    {
        // The inner block ends the query before the connection is closed and removed below. Qt
        // warns that a connection is still in use when a query on it is alive at removeDatabase.
        QSqlQuery q(departamento);
        // ADD COLUMN takes an ACCESS EXCLUSIVE lock, and PostgreSQL holds it until the transaction
        // ends. The COMMIT is left out on purpose, so the editor finds the table locked.
        QVERIFY2(q.exec(u"SET idle_in_transaction_session_timeout = '20s'"_s) && q.exec(u"BEGIN"_s)
                     && q.exec(u"ALTER TABLE pruebas.ocupada ADD COLUMN a_medias int"_s),
                 qPrintable(q.lastError().text()));
    }

    auto e = editor(Gancho::Admin, m_admin);
    QSignalSpy cambios(e.get(), &EditorEstructura::estructuraCambiada);
    bool hecho = true;
    if (operacion == u"renombrarColumna")
        hecho = e->renombrarColumna(u"pruebas.ocupada"_s, u"v"_s, u"w"_s, true);
    else if (operacion == u"quitarColumna")
        hecho = e->quitarColumna(u"pruebas.ocupada"_s, u"v"_s, true);
    else if (operacion == u"quitarTabla")
        hecho = e->quitarTabla(u"pruebas.ocupada"_s, true);
    else if (operacion == u"conectarDesde")
        hecho = e->conectar(u"pruebas.ocupada"_s, u"v"_s, u"pruebas.libre"_s, u"id"_s);
    else if (operacion == u"conectarHacia")
        hecho = e->conectar(u"pruebas.hacia_ocupada"_s, u"ref"_s, u"pruebas.ocupada"_s, u"id"_s);
    else
        hecho = e->desconectar(u"pruebas.ocupada"_s, u"ref"_s, true);
    // Asked as soon as the editor returns. If the 20 s had run out first, the server would have
    // ended the session and this query would fail, and then the editor's return would not show
    // that its own limit had worked.
    const bool seguia = departamento.isOpen() && QSqlQuery(departamento).exec(u"SELECT 1"_s);
    // The lock is released before the first check, because a failed check returns at once and
    // would leave the table locked for the next rows.
    QSqlQuery(departamento).exec(u"ROLLBACK"_s);
    departamento.close();
    const QString nombreDepartamento = departamento.connectionName();
    // The name is read beforehand and the handle emptied, as removeDatabase wants no QSqlDatabase
    // object left that refers to the connection.
    departamento = QSqlDatabase();
    QSqlDatabase::removeDatabase(nombreDepartamento);

    QVERIFY2(!hecho, qPrintable(e->mensaje()));
    QVERIFY2(seguia, "la sesión del departamento terminó antes de que el editor dejara de esperar");
    // In PostgreSQL, 55P03 means that a lock was not available in time and 57014 that the
    // statement was cancelled. Either limit may end the wait, so both texts are accepted.
    QVERIFY2(e->mensaje() == textoEspera(u"55P03"_s) || e->mensaje() == textoEspera(u"57014"_s),
             qPrintable(e->mensaje()));
    QVERIFY(!e->pideConfirmar());
    QCOMPARE(cambios.count(), 0);
    QVERIFY(!conexionQuedo());
    // The rollback has taken a_medias away again, so a difference here could only be the editor's
    // doing.
    QCOMPARE(valor(su(), huella).toString(), antes);
}

#include "PruebaEditorEstructura.moc"
