/*
 * Applies the base script to test databases and checks what it leaves behind: its version mark,
 * its refusals of old layouts, and the functions and rights it gives to accounts. Each test builds
 * its own BaseDePrueba and runs the script through BaseEmpresa. Tests about accounts then create
 * them with crearCuenta, open a session with abrirComo and call the SQL functions as that account,
 * while a superuser connection reads the catalog to confirm the effect. The tests with a data
 * function run once per row, each time on a new base.
 */
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "ConsultasPrueba.h"
#include "Contrasenas.h"
#include "NombresSql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

// Step 1 of the company base, ":/sql/13_base_limpia.sql", exercised through
// real logins of accounts that are not superusers.
class PruebaBaseLimpia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dosVeces();
    void rechazo_data();
    void rechazo();
    void devuelveCreateRole();
    void misIconos_data();
    void misIconos();
    void cambiarMiContrasena_data();
    void cambiarMiContrasena();
    void crearTablaDepartamento_data();
    void crearTablaDepartamento();
    void crearTablaQuien_data();
    void crearTablaQuien();
    void crearTablaConservaCreate();
    void crearTablaDuenoAltera();
    void vigilarUsuario_data();
    void vigilarUsuario();
    void derechos_data();
    void derechos();
    void sinDerechoNoEjecuta();
};

namespace {

}  // namespace

// Runs the script three times on one base, with a change made by hand before the second and the
// third run, to show that a repeat neither fails nor undoes what was changed.
void PruebaBaseLimpia::dosVeces()
{
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararBaseLimpia(&error), qPrintable(error));
    // This icon is one the script gives to Sistemas on a new base. It must stay deleted after the
    // next run, which is why the list expected below has three icons and lacks "estructura".
    QVERIFY(base.ejecutar(u"DELETE FROM ulmavera.icono_rol WHERE departamento = 'Sistemas' AND icono = 'estructura'"_s));
    QVERIFY2(empresa.prepararBaseLimpia(&error), qPrintable(error));

    QSqlDatabase su = base.superusuario();
    // One row in total and version 1 for "base" show that the second run did not add another mark.
    QCOMPARE(valor(su, u"SELECT count(*) FROM ulmavera.version"_s).toInt(), 1);
    QCOMPARE(valor(su, u"SELECT version FROM ulmavera.version WHERE capa = 'base'"_s).toInt(), 1);
    QCOMPARE(valor(su, u"SELECT string_agg(icono, ',' ORDER BY icono) FROM ulmavera.icono_rol "
                       "WHERE departamento = 'Sistemas'"_s)
                 .toString(),
             u"laboratorio,logistica,tablero"_s);
    QCOMPARE(valor(su, u"SELECT count(*) FROM ulmavera.departamento"_s).toInt(), 2);

    // A later step's mark is never lowered.
    QVERIFY(base.ejecutar(u"UPDATE ulmavera.version SET version = 3 WHERE capa = 'base'"_s));
    QVERIFY2(empresa.prepararBaseLimpia(&error), qPrintable(error));
    QCOMPARE(valor(su, u"SELECT version FROM ulmavera.version WHERE capa = 'base'"_s).toInt(), 3);
}

// Each row gives the SQL that builds an old layout and the refusal it must bring. One leftover
// table of the 0.5 is enough for the first message; a foreign layer in the version table is enough
// for the second.
void PruebaBaseLimpia::rechazo_data()
{
    QTest::addColumn<QString>("previo");
    QTest::addColumn<QString>("mensaje");
    const QString vieja05 = u"Esta base tiene tablas de la 0.5 (scada.estacion o scada.lectura): es una base vieja y no se migra"_s;
    const QString capaVieja = u"Esta base tiene la capa vieja de Ulmavera: es una base vieja y no se migra"_s;
    QTest::addRow("tabla scada.lectura") << u"CREATE SCHEMA scada; CREATE TABLE scada.lectura (id int)"_s << vieja05;
    QTest::addRow("tabla scada.estacion") << u"CREATE SCHEMA scada; CREATE TABLE scada.estacion (id text)"_s << vieja05;
    // This table also holds the mark ('base', 1), so having the script's own mark does not make
    // the base acceptable when the "ulmavera" layer is present too.
    QTest::addRow("capa ulmavera")
        << u"CREATE SCHEMA ulmavera; CREATE TABLE ulmavera.version (capa text PRIMARY KEY, version int); "
           "INSERT INTO ulmavera.version VALUES ('base', 1), ('ulmavera', 3)"_s
        << capaVieja;
    QTest::addRow("capa collector")
        << u"CREATE SCHEMA ulmavera; CREATE TABLE ulmavera.version (capa text PRIMARY KEY, version int); "
           "INSERT INTO ulmavera.version VALUES ('collector', 1)"_s
        << capaVieja;
}

void PruebaBaseLimpia::rechazo()
{
    QFETCH(QString, previo);
    QFETCH(QString, mensaje);
    BaseDePrueba base;
    REQUIERE_BASE(base);
    // The old layout has to exist before the script runs, since the refusal depends on what the
    // script finds.
    QVERIFY(base.ejecutar(previo));

    QString error;
    QVERIFY(!BaseEmpresa(base).prepararBaseLimpia(&error));
    // The error carries the number of the block that failed. Requiring block 1 pins the refusal to
    // the start of the script, ahead of the blocks that follow.
    QVERIFY2(error.contains(u"bloque 1:"_s), qPrintable(error));
    QVERIFY2(error.contains(mensaje), qPrintable(error));
    QSqlDatabase su = base.superusuario();
    // to_regclass and to_regnamespace give NULL for a missing name instead of raising an error, so
    // one true value shows that neither table nor the schema "pi" was left behind.
    QCOMPARE(valor(su, u"SELECT to_regclass('ulmavera.departamento') IS NULL AND to_regclass('scada.trabajador') IS NULL "
                       "AND to_regnamespace('pi') IS NULL"_s)
                 .toBool(),
             true);
}

// Roles are shared by every test of the run: the change and the script run in
// one transaction that is rolled back, so nobody else sees scada_owner without
// CREATEROLE.
void PruebaBaseLimpia::devuelveCreateRole()
{
    REQUIERE_SERVIDOR_PROPIO();
    BaseDePrueba base;
    REQUIERE_BASE(base);
    QString error;
    // The script runs once in full before the transaction opens, so the blocks executed below are
    // a repeat on a prepared base.
    QVERIFY2(BaseEmpresa(base).prepararBaseLimpia(&error), qPrintable(error));

    QSqlDatabase su = base.superusuario();
    QVERIFY(su.transaction());
    QSqlQuery q(su);
    // This lock mode conflicts with itself and with ordinary writes, so role changes from other
    // sessions wait until the rollback. Reads of the two catalogs go on as usual.
    QVERIFY(q.exec(u"LOCK TABLE pg_catalog.pg_authid, pg_catalog.pg_auth_members IN SHARE ROW EXCLUSIVE MODE"_s));
    QVERIFY(q.exec(u"ALTER ROLE scada_owner NOCREATEROLE"_s));
    // The blocks are executed one by one through q because they must share this connection's open
    // transaction; otherwise they would neither see the uncommitted NOCREATEROLE nor be undone
    // with it.
    const QStringList bloques = BaseEmpresa::bloques(u":/sql/13_base_limpia.sql"_s);
    QVERIFY(!bloques.isEmpty());
    for (const QString &bloque : bloques) {
        // QSqlQuery::exec returns false for an empty text, so a blank block would fail the test
        // without any fault in the script.
        if (bloque.trimmed().isEmpty())
            continue;
        QVERIFY2(q.exec(bloque), qPrintable(q.lastError().text()));
    }
    // The attribute has to be read before the rollback, which undoes it. It is checked only
    // afterwards because QVERIFY returns on failure and would leave the function with the
    // transaction still open.
    const bool creaRoles = valor(su, u"SELECT rolcreaterole FROM pg_roles WHERE rolname = 'scada_owner'"_s).toBool();
    su.rollback();
    QVERIFY(creaRoles);
}

// The icons are compared as JSON text. "nulo" stands for a NULL array, expected when the account
// has no department, while "[]" is an empty array, expected when its department has no icons.
void PruebaBaseLimpia::misIconos_data()
{
    QTest::addColumn<QStringList>("roles");
    QTest::addColumn<QString>("iconos");
    QTest::addColumn<bool>("creaTablas");
    // "calidad" stands for a department of this test that has no icons.
    QTest::addRow("sin departamento") << QStringList{} << u"nulo"_s << false;
    QTest::addRow("departamento sin íconos") << QStringList{u"calidad"_s} << u"[]"_s << false;
    QTest::addRow("Producción") << QStringList{u"depto_produccion"_s} << u"[\"tablero\",\"turno\"]"_s << false;
    QTest::addRow("Sistemas") << QStringList{u"depto_sistemas"_s}
                              << u"[\"estructura\",\"laboratorio\",\"logistica\",\"tablero\"]"_s << true;
    // The second department adds nothing here, and must not take away the icons of the first.
    QTest::addRow("dos departamentos") << QStringList{u"depto_produccion"_s, u"calidad"_s}
                                       << u"[\"tablero\",\"turno\"]"_s << false;
    QTest::addRow("administrador") << QStringList{u"ulmavera_administrador"_s}
                                   << u"[\"estructura\",\"laboratorio\",\"logistica\",\"tablero\",\"turno\"]"_s << true;
}

// Prepares the base, adds a department without icons, and then asks for icons and the right to
// create tables from inside the account's own session.
void PruebaBaseLimpia::misIconos()
{
    QFETCH(QStringList, roles);
    QFETCH(QString, iconos);
    QFETCH(bool, creaTablas);
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararBaseLimpia(&error), qPrintable(error));
    // This row is why "turno" appears in the lists expected for Producción and for the
    // administrator; the list for Sistemas stays without it.
    QVERIFY(base.ejecutar(u"INSERT INTO ulmavera.icono_rol VALUES ('Producción', 'turno')"_s));
    // crearCuenta returns the name the role really has, so later SQL must use that result and not
    // the text passed in. Here the new role serves as a department's role.
    const QString calidad = empresa.crearCuenta(u"depto_calidad"_s);
    QVERIFY(!calidad.isEmpty());
    QVERIFY(base.ejecutar(u"INSERT INTO ulmavera.departamento (nombre, rol) VALUES ('Calidad', '%1')"_s.arg(calidad)));
    // The data rows are written before the role exists, so their word "calidad" is swapped for the
    // real name at this point. Rows without it are left as they were.
    roles.replaceInStrings(u"calidad"_s, calidad);

    const QString cuenta = empresa.crearCuenta(u"persona"_s, roles);
    QVERIFY(!cuenta.isEmpty());
    // The row with no roles has no department through which to receive CONNECT, so every account
    // gets it directly.
    QVERIFY(base.ejecutar(u"GRANT CONNECT ON DATABASE %1 TO %2"_s.arg(citarIdentificador(base.nombre()), cuenta)));
    QSqlDatabase db = empresa.abrirComo(cuenta);
    QVERIFY(db.isOpen());
    // A NULL array would reach Qt as a null value and read as an empty string; coalesce turns it
    // into a word that can be compared.
    QCOMPARE(valor(db, u"SELECT coalesce(array_to_json(ulmavera.mis_iconos())::text, 'nulo')"_s).toString(), iconos);
    QCOMPARE(valor(db, u"SELECT ulmavera.puedo_crear_tablas()"_s).toBool(), creaTablas);
}

// Only a complete SCRAM verifier may change the password. The other rows are plain text, another
// hash format, or a verifier with one part damaged, and each must leave the old password working.
void PruebaBaseLimpia::cambiarMiContrasena_data()
{
    QTest::addColumn<QString>("argumento");
    QTest::addColumn<bool>("cambia");
    const QString nueva = u"Otra-Clave-7"_s;
    QTest::addRow("verificador") << verificadorScram(nueva, {}, 4096) << true;
    QTest::addRow("texto plano") << nueva << false;
    // Split at colons, the verifier has three pieces: scheme with count, salt with stored key, and
    // server key. Keeping pieces 0 to 1 drops the server key.
    QTest::addRow("verificador cortado") << verificadorScram(nueva, {}, 4096).section(u':', 0, 1) << false;
    // "md5" followed by 32 hexadecimal digits has the shape of a PostgreSQL MD5 password hash, so
    // it checks that being already hashed is not enough.
    QTest::addRow("md5") << u"md5"_s + QString(32, u'a') << false;
    // Texts the server would hash as a plain password, or read with another count.
    QTest::addRow("cero iteraciones") << verificadorScram(nueva, {}, 4096).replace(u"$4096:"_s, u"$0:"_s) << false;
    QTest::addRow("veinte cifras de iteraciones")
        << verificadorScram(nueva, {}, 4096).replace(u"$4096:"_s, u"$99999999999999999999:"_s) << false;
    // The server key is 32 bytes, which is 44 characters in base64. Without the last 4 it still
    // decodes, but to 30 bytes, so its length has to be checked and not just its alphabet.
    QTest::addRow("llave del servidor cortada") << verificadorScram(nueva, {}, 4096).chopped(4) << false;
    QTest::addRow("vacío") << QString() << false;
}

// Follows one account through the change: it starts marked as having to change its password, calls
// the function, and is then tried with both the new and the old password.
void PruebaBaseLimpia::cambiarMiContrasena()
{
    QFETCH(QString, argumento);
    QFETCH(bool, cambia);
    const QString nueva = u"Otra-Clave-7"_s;
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararBaseLimpia(&error), qPrintable(error));
    const QString cuenta = empresa.crearCuenta(u"persona"_s, {u"depto_produccion"_s});
    QVERIFY(!cuenta.isEmpty());
    // Two accounts are marked on purpose: the caller's mark shows the effect of the call, the
    // other one shows that the effect stays with the caller.
    QVERIFY(base.ejecutar(u"INSERT INTO ulmavera.cuenta_provisional (usuario) VALUES ('%1'), ('otra_persona')"_s.arg(cuenta)));

    {
        // The session is opened with the old password and stays open after the change, so the mark
        // can be read again through it.
        QSqlDatabase db = empresa.abrirComo(cuenta);
        QVERIFY(db.isOpen());
        QCOMPARE(valor(db, u"SELECT ulmavera.debo_cambiar_contrasena()"_s).toBool(), true);
        const auto r = BaseEmpresa::consultarSecreto(db, u"SELECT ulmavera.cambiar_mi_contrasena($1)"_s, {argumento});
        QCOMPARE(r.ok, cambia);
        if (!cambia) {
            QCOMPARE(r.mensaje, u"La contraseña debe llegar como verificador SCRAM, nunca en texto"_s);
            // P0001 is the code PL/pgSQL gives to a RAISE EXCEPTION that names no other, so the
            // refusal comes from a function's own check and not from a missing right.
            QCOMPARE(r.codigo, u"P0001"_s);
        }
        // The mark goes only with a successful change; after a refusal the account still has to
        // change its password.
        QCOMPARE(valor(db, u"SELECT ulmavera.debo_cambiar_contrasena()"_s).toBool(), !cambia);
    }
    // Exactly one of the two passwords must open a session. Testing both catches a call that
    // reports success without changing anything, and a refusal that changed the password anyway.
    QCOMPARE(empresa.abrirComo(cuenta, nueva).isOpen(), cambia);
    QCOMPARE(empresa.abrirComo(cuenta, base.claveRoles()).isOpen(), !cambia);
    // Only the caller's own mark goes.
    QCOMPARE(valor(base.superusuario(), u"SELECT count(*) FROM ulmavera.cuenta_provisional WHERE usuario = 'otra_persona'"_s)
                 .toInt(),
             1);
}

// An empty codigo means the table must be created. P0001 marks a refusal over the names or the
// key's type, and 42501, insufficient privilege, marks a department that may not create tables.
void PruebaBaseLimpia::crearTablaDepartamento_data()
{
    QTest::addColumn<QString>("departamento");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("llave");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("resultado");  // the table's name, or the refusal

    QTest::addRow("entero") << u"Sistemas"_s << u"piezas"_s << u"id"_s << u"entero"_s << QString() << u"scada.piezas"_s;
    // "order" is a reserved word in SQL, so the name comes back quoted. The test then puts that
    // result into other statements as it stands.
    QTest::addRow("serial con nombre reservado")
        << u"Sistemas"_s << u"order"_s << u"id"_s << u"serial"_s << QString() << u"scada.\"order\""_s;
    QTest::addRow("texto") << u"Sistemas"_s << u"modelos"_s << u"clave"_s << u"texto"_s << QString()
                           << u"scada.modelos"_s;
    QTest::addRow("nombre de Ulmavera") << u"Sistemas"_s << u"trabajador"_s << u"id"_s << u"entero"_s << u"P0001"_s
                                        << u"Ese nombre es de Ulmavera: elige otro"_s;
    QTest::addRow("tipo desconocido") << u"Sistemas"_s << u"piezas"_s << u"id"_s << u"numero"_s << u"P0001"_s
                                      << u"Elige el tipo de la llave: entero, serial o texto"_s;
    QTest::addRow("mayúsculas") << u"Sistemas"_s << u"Piezas"_s << u"id"_s << u"entero"_s << u"P0001"_s
                                << u"Usa minúsculas, números y _"_s;
    QTest::addRow("llave con espacio") << u"Sistemas"_s << u"piezas"_s << u"mi id"_s << u"entero"_s << u"P0001"_s
                                       << u"Usa minúsculas, números y _"_s;
    // The server's $ ends the whole text: a final line feed is part of the name.
    QTest::addRow("salto de línea al final") << u"Sistemas"_s << u"piezas\n"_s << u"id"_s << u"entero"_s << u"P0001"_s
                                             << u"Usa minúsculas, números y _"_s;
    QTest::addRow("llave con salto de línea al final") << u"Sistemas"_s << u"piezas"_s << u"id\n"_s << u"entero"_s
                                                       << u"P0001"_s << u"Usa minúsculas, números y _"_s;
    // The table of this row is created by the test itself before the call.
    QTest::addRow("ya existe") << u"Sistemas"_s << u"existente"_s << u"id"_s << u"entero"_s << u"P0001"_s
                               << u"Ya hay una tabla existente"_s;
    QTest::addRow("departamento sin crea_tablas") << u"Producción"_s << u"piezas"_s << u"id"_s << u"entero"_s
                                                  << u"42501"_s << u"Tu departamento no puede crear tablas"_s;
}

// Calls the function as a member of the department. Refused rows end after the code and the
// message are compared; accepted ones go on to check the owner, the privileges and real use by two
// accounts.
void PruebaBaseLimpia::crearTablaDepartamento()
{
    QFETCH(QString, departamento);
    QFETCH(QString, nombre);
    QFETCH(QString, llave);
    QFETCH(QString, tipo);
    QFETCH(QString, codigo);
    QFETCH(QString, resultado);
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararBaseLimpia(&error), qPrintable(error));
    // Default privileges of scada_owner must not reach a department's table.
    QVERIFY(base.ejecutar(u"ALTER DEFAULT PRIVILEGES FOR ROLE scada_owner GRANT SELECT ON TABLES TO scada_oficina; "
                          "ALTER DEFAULT PRIVILEGES FOR ROLE scada_owner GRANT USAGE ON SEQUENCES TO PUBLIC; "
                          "CREATE TABLE scada.existente (id int)"_s));
    // The department's display name and its role are different texts: the directory row takes the
    // first, the account's membership the second.
    const QString rol = departamento == u"Sistemas" ? u"depto_sistemas"_s : u"depto_produccion"_s;
    const QString cuenta = empresa.crearCuenta(u"persona"_s, {rol});
    // The neighbour is in Producción, a department other than the one that owns the table in the
    // accepted rows, which are all of Sistemas.
    const QString otra = empresa.crearCuenta(u"vecina"_s, {u"depto_produccion"_s});
    QVERIFY(!cuenta.isEmpty() && !otra.isEmpty());
    // The function looks for the caller in the directory too, so the row must carry the account's
    // real login name and the same department as its role.
    QVERIFY(base.ejecutar(u"INSERT INTO scada.trabajador (id, nombre, departamento, usuario) VALUES (1, 'Ana', '%1', '%2')"_s
                              .arg(departamento, cuenta)));

    QSqlDatabase db = empresa.abrirComo(cuenta);
    QVERIFY(db.isOpen());
    const auto r = BaseEmpresa::consultar(db, u"SELECT ulmavera.crear_tabla_departamento(?, ?, ?)"_s,
                                          {nombre, llave, tipo});
    if (!codigo.isEmpty()) {
        QVERIFY(!r.ok);
        QCOMPARE(r.codigo, codigo);
        QCOMPARE(r.mensaje, resultado);
        return;
    }
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.valor.toString(), resultado);

    QSqlDatabase su = base.superusuario();
    // The owner must be the department's role, not the person who called and not scada_owner. The
    // returned name can be cast to regclass because it is already quoted where needed.
    QCOMPARE(valor(su, u"SELECT relowner::regrole::text FROM pg_class WHERE oid = '%1'::regclass"_s.arg(resultado))
                 .toString(),
             rol);
    // Counts privileges held by anyone but the owner, on the table and on relations that depend on
    // it, such as the sequence of a serial key. A NULL relacl stands for the built-in defaults and
    // yields no rows. The default privileges granted above would show up here as extra grantees,
    // so the count must be 0.
    QCOMPARE(valor(su, u"SELECT count(*) FROM pg_class c CROSS JOIN LATERAL aclexplode(c.relacl) a "
                       "WHERE (c.oid = '%1'::regclass OR c.oid IN (SELECT objid FROM pg_depend "
                       "WHERE refobjid = '%1'::regclass AND classid = 'pg_class'::regclass)) "
                       "AND a.grantee <> c.relowner"_s.arg(resultado))
                 .toInt(),
             0);
    // The department owns its table but must not end up with CREATE on the schema, which would let
    // it make tables without going through the function.
    QVERIFY(!valor(su, u"SELECT has_schema_privilege('%1', 'scada', 'CREATE')"_s.arg(rol)).toBool());

    // The department works on it with its own accounts; another does not see it.
    const QString fila = tipo == u"serial" ? u"DEFAULT VALUES"_s
                         : tipo == u"texto" ? u"VALUES ('A-1')"_s
                                            : u"VALUES (1)"_s;
    // For a serial key the row is DEFAULT VALUES, so the insert also needs the department's right
    // to use the sequence; the other two types supply the key themselves.
    const auto insertar = BaseEmpresa::consultar(db, u"INSERT INTO %1 %2"_s.arg(resultado, fila));
    QVERIFY2(insertar.ok, qPrintable(insertar.mensaje));
    QSqlDatabase vecina = empresa.abrirComo(otra);
    QVERIFY(vecina.isOpen());
    // The neighbour can log in, and it is the read that has to be denied, with 42501.
    QCOMPARE(BaseEmpresa::consultar(vecina, u"SELECT count(*) FROM %1"_s.arg(resultado)).codigo, u"42501"_s);
}

// In these rows the directory and the role membership disagree. puedeSegunLogin follows the
// membership alone: true for both members, false for the account that has only the directory row.
void PruebaBaseLimpia::crearTablaQuien_data()
{
    QTest::addColumn<QStringList>("roles");
    QTest::addColumn<QString>("departamento");  // the directory row; empty for none
    QTest::addColumn<bool>("puedeSegunLogin");   // what the login's own check says

    QTest::addRow("miembro sin fila en el directorio") << QStringList{u"depto_sistemas"_s} << QString() << true;
    QTest::addRow("fila de un departamento sin crea_tablas")
        << QStringList{u"depto_sistemas"_s} << u"Producción"_s << true;
    QTest::addRow("fila sin ser miembro del rol") << QStringList() << u"Sistemas"_s << false;
}

// The directory and the membership must agree: either alone does not let an
// account create tables, whatever the login's quicker check says.
void PruebaBaseLimpia::crearTablaQuien()
{
    QFETCH(QStringList, roles);
    QFETCH(QString, departamento);
    QFETCH(bool, puedeSegunLogin);
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararBaseLimpia(&error), qPrintable(error));
    const QString cuenta = empresa.crearCuenta(u"persona"_s, roles);
    QVERIFY(!cuenta.isEmpty());
    // Without a department role the account would not even connect.
    QVERIFY(base.ejecutar(u"GRANT CONNECT ON DATABASE %1 TO %2"_s.arg(citarIdentificador(base.nombre()),
                                                                     citarIdentificador(cuenta))));
    // An empty department leaves the account out of the directory altogether, which is not the
    // same case as a row with the wrong department.
    if (!departamento.isEmpty()) {
        QVERIFY(base.ejecutar(
            u"INSERT INTO scada.trabajador (id, nombre, departamento, usuario) VALUES (1, 'Ana', '%1', '%2')"_s.arg(
                departamento, cuenta)));
    }
    QSqlDatabase db = empresa.abrirComo(cuenta);
    QVERIFY(db.isOpen());
    // This answer may be true while the call below is still refused, so it cannot replace the
    // check made inside the function.
    QCOMPARE(valor(db, u"SELECT ulmavera.puedo_crear_tablas()"_s).toBool(), puedeSegunLogin);
    const auto r =
        BaseEmpresa::consultar(db, u"SELECT ulmavera.crear_tabla_departamento(?, ?, ?)"_s, {u"piezas"_s, u"id"_s, u"entero"_s});
    QVERIFY(!r.ok);
    QCOMPARE(r.codigo, u"42501"_s);
    QCOMPARE(r.mensaje, u"Tu departamento no puede crear tablas"_s);
    // After the refusal the catalog is read as superuser, so a table that the account merely could
    // not see would still be noticed.
    QVERIFY(valor(base.superusuario(), u"SELECT to_regclass('scada.piezas') IS NULL"_s).toBool());
}

// CREATE on scada is lent to the role only for the change of owner: a role
// that had it already must not lose it on the way.
void PruebaBaseLimpia::crearTablaConservaCreate()
{
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararBaseLimpia(&error), qPrintable(error));
    // The grant comes before the call, so the role already holds CREATE when the function lends
    // it. Taking it back without a look at the earlier state would remove this grant.
    QVERIFY(base.ejecutar(u"GRANT CREATE ON SCHEMA scada TO depto_sistemas"_s));
    const QString cuenta = empresa.crearCuenta(u"persona"_s, {u"depto_sistemas"_s});
    QVERIFY(!cuenta.isEmpty());
    QVERIFY(base.ejecutar(
        u"INSERT INTO scada.trabajador (id, nombre, departamento, usuario) VALUES (1, 'Ana', 'Sistemas', '%1')"_s.arg(
            cuenta)));
    QSqlDatabase db = empresa.abrirComo(cuenta);
    QVERIFY(db.isOpen());
    const auto r =
        BaseEmpresa::consultar(db, u"SELECT ulmavera.crear_tabla_departamento(?, ?, ?)"_s, {u"piezas"_s, u"id"_s, u"serial"_s});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.valor.toString(), u"scada.piezas"_s);
    // The opposite of the result in crearTablaDepartamento, where the role had no CREATE before
    // the call and must have none after it.
    QVERIFY(valor(base.superusuario(), u"SELECT has_schema_privilege('depto_sistemas', 'scada', 'CREATE')"_s).toBool());
}

// The administrator works as scada_owner: the department's table stays within
// its reach through the membership in the department's role.
void PruebaBaseLimpia::crearTablaDuenoAltera()
{
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararBaseLimpia(&error), qPrintable(error));
    const QString cuenta = empresa.crearCuenta(u"persona"_s, {u"depto_sistemas"_s});
    const QString admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    QVERIFY(!cuenta.isEmpty() && !admin.isEmpty());
    QVERIFY(base.ejecutar(
        u"INSERT INTO scada.trabajador (id, nombre, departamento, usuario) VALUES (1, 'Ana', 'Sistemas', '%1')"_s.arg(
            cuenta)));
    QSqlDatabase db = empresa.abrirComo(cuenta);
    QVERIFY(db.isOpen());
    // The reserved name makes the administrator's statements below depend on quoting as well as on
    // rights.
    const auto r =
        BaseEmpresa::consultar(db, u"SELECT ulmavera.crear_tabla_departamento(?, ?, ?)"_s, {u"order"_s, u"id"_s, u"texto"_s});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.valor.toString(), u"scada.\"order\""_s);

    QSqlDatabase comoAdmin = empresa.abrirComo(admin);
    QVERIFY(comoAdmin.isOpen());
    QSqlQuery q(comoAdmin);
    // The order matters: SET ROLE lasts for the session, so the later statements run as
    // scada_owner, and the column must be added before it is renamed and filled. ALTER TABLE asks
    // for ownership, which membership in the owning role satisfies.
    for (const QString &sql : {u"SET ROLE scada_owner"_s, u"ALTER TABLE scada.\"order\" ADD COLUMN nota text"_s,
                               u"ALTER TABLE scada.\"order\" RENAME COLUMN nota TO notas"_s,
                               u"INSERT INTO scada.\"order\" (id, notas) VALUES ('A-1', 'uno')"_s}) {
        QVERIFY2(q.exec(sql), qPrintable(sql + u": "_s + q.lastError().text()));
    }
    // The changes were made as scada_owner, yet the table must still belong to the department.
    QCOMPARE(valor(base.superusuario(), u"SELECT relowner::regrole::text FROM pg_class WHERE oid = 'scada.\"order\"'::regclass"_s)
                 .toString(),
             u"depto_sistemas"_s);
}

// An empty mensaje means the statement must go through. Id 10 is a person already in the table,
// and id 20 is a new one.
void PruebaBaseLimpia::vigilarUsuario_data()
{
    QTest::addColumn<bool>("administrador");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("mensaje");
    const QString soloUsuario = u"El usuario de una persona solo se cambia en Ad"_s;
    const QString soloDepartamento = u"El departamento de una persona solo se cambia en Ad"_s;

    QTest::addRow("alta con otro departamento")
        << false << u"INSERT INTO scada.trabajador (id, nombre, departamento) VALUES (20, 'Beto', 'Sistemas')"_s
        << soloDepartamento;
    QTest::addRow("alta sencilla") << false << u"INSERT INTO scada.trabajador (id, nombre) VALUES (20, 'Beto')"_s
                                   << QString();
    // Writing 'Producción' explicitly must pass just like leaving the column out, so the guard
    // looks at the resulting department and not at whether the column was mentioned.
    QTest::addRow("alta con producción escrito")
        << false << u"INSERT INTO scada.trabajador (id, nombre, departamento) VALUES (20, 'Beto', 'Producción')"_s
        << QString();
    QTest::addRow("alta con usuario")
        << false << u"INSERT INTO scada.trabajador (id, nombre, usuario) VALUES (20, 'Beto', 'beto')"_s << soloUsuario;
    QTest::addRow("poner usuario") << false << u"UPDATE scada.trabajador SET usuario = 'ana' WHERE id = 10"_s
                                   << soloUsuario;
    QTest::addRow("cambiar departamento")
        << false << u"UPDATE scada.trabajador SET departamento = 'Sistemas' WHERE id = 10"_s << soloDepartamento;
    // The update names the department column but keeps its value, since person 10 was added
    // without one and is expected to be in Producción. Only a real change is refused.
    QTest::addRow("mismo departamento y otro nombre")
        << false << u"UPDATE scada.trabajador SET nombre = 'Ana María', departamento = 'Producción' WHERE id = 10"_s
        << QString();
    QTest::addRow("administrador da de alta con todo")
        << true
        << u"INSERT INTO scada.trabajador (id, nombre, departamento, usuario) VALUES (20, 'Beto', 'Sistemas', 'beto')"_s
        << QString();
    QTest::addRow("administrador pone usuario") << true << u"UPDATE scada.trabajador SET usuario = 'ana' WHERE id = 10"_s
                                                << QString();
}

// Runs one statement on the directory as an administrator or as an ordinary department account,
// and compares the outcome with the row.
void PruebaBaseLimpia::vigilarUsuario()
{
    QFETCH(bool, administrador);
    QFETCH(QString, sql);
    QFETCH(QString, mensaje);
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararBaseLimpia(&error), qPrintable(error));
    QVERIFY(base.ejecutar(u"INSERT INTO scada.trabajador (id, nombre) VALUES (10, 'Ana')"_s));
    const QString cuenta = administrador ? empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s})
                                         : empresa.crearCuenta(u"oficina"_s, {u"depto_produccion"_s});
    QVERIFY(!cuenta.isEmpty());
    // With the table rights granted to both kinds of account, a refusal can only come from the
    // guard on the user and department columns.
    QVERIFY(base.ejecutar(u"GRANT SELECT, INSERT, UPDATE ON scada.trabajador TO %1"_s.arg(cuenta)));

    QSqlDatabase db = empresa.abrirComo(cuenta);
    QVERIFY(db.isOpen());
    const auto r = BaseEmpresa::consultar(db, sql);
    if (mensaje.isEmpty()) {
        QVERIFY2(r.ok, qPrintable(r.mensaje));
    } else {
        QVERIFY(!r.ok);
        // A missing table right would also give 42501, so the text is what shows that the guard
        // refused the statement.
        QCOMPARE(r.mensaje, mensaje);
        QCOMPARE(r.codigo, u"42501"_s);
    }
}

// Each row asks whether a role may execute one function. Functions are written with their argument
// types because PostgreSQL identifies them by name and arguments together.
void PruebaBaseLimpia::derechos_data()
{
    QTest::addColumn<QString>("rol");
    QTest::addColumn<QString>("funcion");
    QTest::addColumn<bool>("puede");
    const QString depto = u"depto_produccion"_s;
    QTest::addRow("departamento: mis_iconos") << depto << u"ulmavera.mis_iconos()"_s << true;
    QTest::addRow("departamento: puedo_crear_tablas") << depto << u"ulmavera.puedo_crear_tablas()"_s << true;
    QTest::addRow("departamento: debo_cambiar_contrasena") << depto << u"ulmavera.debo_cambiar_contrasena()"_s << true;
    QTest::addRow("departamento: marcar_contrasena_cambiada") << depto << u"ulmavera.marcar_contrasena_cambiada()"_s
                                                              << true;
    QTest::addRow("departamento: cambiar_mi_contrasena") << depto << u"ulmavera.cambiar_mi_contrasena(text)"_s << true;
    QTest::addRow("departamento: crear_tabla_departamento")
        << depto << u"ulmavera.crear_tabla_departamento(text, text, text)"_s << true;
    QTest::addRow("departamento: asegurar_rol_departamento")
        << depto << u"ulmavera.asegurar_rol_departamento(text)"_s << false;
    QTest::addRow("departamento: nombres_de_ulmavera") << depto << u"ulmavera.nombres_de_ulmavera()"_s << false;
    QTest::addRow("departamento: vigilar_usuario") << depto << u"ulmavera.vigilar_usuario()"_s << false;
    QTest::addRow("administrador: asegurar_rol_departamento")
        << u"ulmavera_administrador"_s << u"ulmavera.asegurar_rol_departamento(text)"_s << true;
    QTest::addRow("mantenimiento: asegurar_rol_departamento")
        << u"ulmavera_mantenimiento"_s << u"ulmavera.asegurar_rol_departamento(text)"_s << false;
    QTest::addRow("mantenimiento: mis_iconos") << u"ulmavera_mantenimiento"_s << u"ulmavera.mis_iconos()"_s << true;
    // The Administration functions: only administrators, and the helpers nobody.
    const QStringList deAdministracion{
        u"ulmavera.crear_departamento(text)"_s,          u"ulmavera.renombrar_departamento(text, text)"_s,
        u"ulmavera.dar_cuenta(int, text, text)"_s,       u"ulmavera.nueva_provisional(int, text)"_s,
        u"ulmavera.quitar_cuenta(int)"_s,                u"ulmavera.cambiar_departamento(int, text)"_s,
        u"ulmavera.fijar_mantenimiento(int, boolean)"_s, u"ulmavera.fijar_permiso(text, text, text, boolean, text)"_s,
        u"ulmavera.fijar_iconos(text, text[])"_s,        u"ulmavera.fijar_crea_tablas(text, boolean)"_s};
    // Ten functions by three roles give thirty rows. The row's name is cut at the parenthesis, so
    // "ulmavera.dar_cuenta(int, text, text)" is listed as "ulmavera.dar_cuenta", while the data
    // keeps the full signature.
    for (const QString &f : deAdministracion) {
        QTest::addRow("departamento: %s", qPrintable(f.section(u'(', 0, 0))) << depto << f << false;
        QTest::addRow("mantenimiento: %s", qPrintable(f.section(u'(', 0, 0))) << u"ulmavera_mantenimiento"_s << f
                                                                             << false;
        QTest::addRow("administrador: %s", qPrintable(f.section(u'(', 0, 0))) << u"ulmavera_administrador"_s << f
                                                                             << true;
    }
    for (const QString &f : {u"ulmavera.verificador_valido(text)"_s, u"ulmavera.revisar_cuenta_de_persona(text, text)"_s})
        QTest::addRow("departamento: %s", qPrintable(f.section(u'(', 0, 0))) << depto << f << false;
}

// The question is asked from a new account that is a member of the role, so the answer covers what
// reaches a real login through membership.
void PruebaBaseLimpia::derechos()
{
    QFETCH(QString, rol);
    QFETCH(QString, funcion);
    QFETCH(bool, puede);
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararBaseLimpia(&error), qPrintable(error));
    const QString cuenta = empresa.crearCuenta(u"cuenta"_s, {rol});
    QVERIFY(!cuenta.isEmpty());
    QSqlDatabase db = empresa.abrirComo(cuenta);
    QVERIFY(db.isOpen());
    // With two arguments has_function_privilege answers for the current user. A signature that
    // does not exist raises an error, so a misspelt row fails at r.ok and cannot pass as a false.
    const auto r = BaseEmpresa::consultar(db, u"SELECT has_function_privilege(?, 'EXECUTE')"_s, {funcion});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.valor.toBool(), puede);
}

// Complements derechos, which only asks about the right: here the function is really called by an
// account without it.
void PruebaBaseLimpia::sinDerechoNoEjecuta()
{
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararBaseLimpia(&error), qPrintable(error));
    const QString cuenta = empresa.crearCuenta(u"oficina"_s, {u"depto_produccion"_s});
    QSqlDatabase db = empresa.abrirComo(cuenta);
    QVERIFY(db.isOpen());
    const auto r = BaseEmpresa::consultar(db, u"SELECT ulmavera.asegurar_rol_departamento('depto_ajeno')"_s);
    QVERIFY(!r.ok);
    QCOMPARE(r.codigo, u"42501"_s);
    // A role belongs to the whole server and not to one database, so the test also makes sure that
    // the refused call did not create it.
    QCOMPARE(valor(base.superusuario(), u"SELECT to_regrole('depto_ajeno') IS NULL"_s).toBool(), true);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(PruebaBaseLimpia)
#include "PruebaBaseLimpia.moc"
