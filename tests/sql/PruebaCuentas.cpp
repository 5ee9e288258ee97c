/*
 * Builds a throwaway company base for each test, calls the SQL account functions in it through
 * real logins, and reads the outcome back through a superuser connection. Three tests are
 * table-driven: their data functions store the SQL, or the verifier text, with the expected
 * result, and the test body runs once for each row. Most tests start from an Escena, whose people
 * and roles are looked up by fixed ids, so the ids in the SQL texts must match the ones it
 * inserts. Texts carry {s} and {admin} until the scene is prepared, because the suffix and the
 * administrator's login are known only then. Accounts are created by dar_cuenta or by plain CREATE
 * ROLE, and much of what is checked is how the functions treat the two kinds.
 */
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "ConsultasPrueba.h"
#include "ConsultaSecreta.h"
#include "Contrasenas.h"
#include "NombresSql.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

// The account functions of step 1 (dar_cuenta, nueva_provisional,
// quitar_cuenta, cambiar_departamento, fijar_mantenimiento and their checks),
// called by real logins: an administrator and a member of Producción.
class PruebaCuentas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs each slot with the one of the same name plus _data and runs it once per row.
    // No test relies on what another left behind: each prepares its own base.
    void verificador_data();
    void verificador();
    void rechazo_data();
    void rechazo();
    void darYEntrar();
    void quitarRolYaBorrado();
    void cambiarDepartamento();
    void cambiarDepartamentoSeDeshace();
    void mantenimiento();
    void secretoFuera_data();
    void secretoFuera();
};

namespace {

// The count of 4096 is relied on elsewhere: the row for zero iterations has the server replace
// '$4096:' by '$0:', which would change nothing if another count were used here.
QString verificadorNuevo(const QString &clave = u"Clave-Prueba-9"_s) { return verificadorScram(clave, {}, 4096); }

// One company base with people in every state the functions must tell apart.
// Every role it makes carries the test's suffix and is dropped with the base.
//   1 Ana      no account
//   2 Beto     account given by dar_cuenta (beto_S), also in role pixa_S
//   3 Tere     login made from a terminal (term_S), maintenance granted there
//   4 Adela    the administrator who signs in (admin_S)
//   5 Otto     another administrator (admin2_S)
//   6 Fausto   names a role that no longer exists (fantasma_S), still provisional
//   7 Pía      a login inside a collector's role pi_S (pitrab_S)
//   8 Nora     names a role without login (nolog_S)
//   9 Samuel   names a superuser (super_S)
//  10 Cosme    account given by dar_cuenta (cosas_S) that owns a table
struct Escena
{
    // Must stay declared before empresa, which is built from it: members are initialised in order
    // of declaration and destroyed in reverse.
    BaseDePrueba base;
    BaseEmpresa empresa{base};
    // Both logins are empty until preparar has run, so texto and como are of use only after it.
    QString admin;
    QString oficina;

    QString s() const { return base.sufijo(); }
    // Builds the full name and notes it with the base, but creates no role. Call it for each role
    // that raw SQL or dar_cuenta may make: roles belong to the whole server, so they would outlive
    // a dropped database.
    QString rol(const QString &prefijo)
    {
        const QString nombre = prefijo + u'_' + s();
        base.apuntarRol(nombre);
        return nombre;
    }
    // Takes its text by value because replace changes it in place. With a suffix of ab1,
    // 'beto_{s}' becomes 'beto_ab1'. Both the SQL and the expected messages go through here, so
    // that they name the same roles.
    QString texto(QString t) const
    {
        return t.replace(u"{s}"_s, s()).replace(u"{admin}"_s, admin);
    }
    QSqlDatabase como(const QString &cuenta) { return empresa.abrirComo(cuenta); }

    // Order matters: the clean base first, then the logins, then the roles and people made by
    // plain SQL, then the two accounts that need dar_cuenta, and last the grants and ownership
    // that need those two roles to exist.
    bool preparar(QString *error)
    {
        if (!empresa.prepararBaseLimpia(error))
            return false;
        admin = empresa.crearAdministrador(u"admin"_s);
        oficina = empresa.crearCuenta(u"oficina"_s, {u"depto_produccion"_s});
        const QString admin2 = empresa.crearAdministrador(u"admin2"_s);
        // The names are noted before any of these roles exists, so a scene that fails halfway
        // still has its roles on the list.
        for (const QString &r : {u"beto"_s, u"term"_s, u"fantasma"_s, u"pi"_s, u"pitrab"_s, u"nolog"_s, u"super"_s,
                                 u"cosas"_s, u"pixa"_s})
            rol(r);
        // An empty name counts as a failed login, and the && chain then skips the SQL. The INSERT
        // gives no departamento: later tests count on people starting in Producción, as when Ana's
        // new account lands in depto_produccion. Fausto gets a usuario and a provisional row but
        // no CREATE ROLE, which is what makes his role a missing one.
        const bool bien =
            !admin.isEmpty() && !oficina.isEmpty() && !admin2.isEmpty()
            && base.ejecutar(texto(u"CREATE ROLE term_{s} LOGIN IN ROLE depto_produccion; "
                                   "GRANT ulmavera_mantenimiento TO term_{s}; "
                                   "CREATE ROLE pi_{s} NOLOGIN; CREATE ROLE pitrab_{s} LOGIN IN ROLE pi_{s}; "
                                   "CREATE ROLE nolog_{s} NOLOGIN; CREATE ROLE super_{s} LOGIN SUPERUSER; "
                                   "CREATE ROLE pixa_{s} NOLOGIN; "
                                   "INSERT INTO scada.trabajador (id, nombre, usuario) VALUES "
                                   "(1, 'Ana', NULL), (2, 'Beto', NULL), (3, 'Tere', 'term_{s}'), "
                                   "(4, 'Adela', '{admin}'), (5, 'Otto', 'admin2_{s}'), (6, 'Fausto', 'fantasma_{s}'), "
                                   "(7, 'Pía', 'pitrab_{s}'), (8, 'Nora', 'nolog_{s}'), (9, 'Samuel', 'super_{s}'), "
                                   "(10, 'Cosme', NULL); "
                                   "INSERT INTO ulmavera.cuenta_provisional (usuario) VALUES ('fantasma_{s}')"_s));
        if (!bien) {
            *error = u"No se pudo preparar la escena"_s;
            return false;
        }
        // Beto and Cosme get their accounts from the function itself, called by the administrator.
        // A plain CREATE ROLE would not do: accounts like Tere's, made that way, are refused with
        // 42501 by the functions that change or remove them.
        QSqlDatabase db = como(admin);
        for (const auto &[id, usuario] : {std::pair{2, u"beto"_s}, std::pair{10, u"cosas"_s}}) {
            // The values travel as text, hence the cast of $1 to int.
            const auto r = BaseEmpresa::consultarSecreto(
                db, u"SELECT ulmavera.dar_cuenta($1::int, $2, $3)"_s,
                {QString::number(id), usuario + u'_' + s(), verificadorNuevo()});
            if (!r.ok) {
                *error = r.mensaje;
                return false;
            }
        }
        // Runs after the loop because beto and cosas do not exist before it. Owning a table is
        // what later makes the removal of Cosme's account fail.
        return base.ejecutar(texto(u"GRANT pixa_{s} TO beto_{s}; CREATE TABLE public.cosa_{s} (x int); "
                                   "ALTER TABLE public.cosa_{s} OWNER TO cosas_{s}"_s));
    }
};

// The department roles the login is a direct member of, in order.
QString miembroDirecto(QSqlDatabase su, const QString &cuenta)
{
    // Reads one level of pg_auth_members, so roles reached through another role do not appear. It
    // lists any role, not only departments: Beto gives 'depto_produccion,pixa_S'. The sorting
    // makes the result comparable as a plain string, and coalesce turns no membership into an
    // empty text. The name is pasted into the SQL, so pass only role names made by the tests.
    return valor(su, u"SELECT coalesce(string_agg(g.rolname, ',' ORDER BY g.rolname), '') "
                     "FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid "
                     "JOIN pg_roles p ON p.oid = m.member WHERE p.rolname = '%1'"_s.arg(cuenta))
        .toString();
}

}  // namespace

// Whatever the function accepts, the server must keep exactly as given: a text
// it does not read as a verifier would be hashed as a plain password.
void PruebaCuentas::verificador_data()
{
    // valido is the answer expected from verificador_valido. probarEnServidor says whether the
    // text is also set as the password of a real role.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<bool>("probarEnServidor");
    const QString bueno = verificadorNuevo();
    // Neither '$' nor ':' occurs in base64, so cutting at them is exact. The rows below each swap
    // one piece of a good verifier and keep the rest, so a refusal can be blamed on that piece.
    const QStringList partes = bueno.split(u'$');  // SCRAM-SHA-256, iter:sal, stored:server
    const QString llaves = partes.at(2);
    const QString sal = partes.at(1).section(u':', 1);
    auto con = [&](const QString &iter, const QString &s, const QString &k) {
        return u"SCRAM-SHA-256$%1:%2$%3"_s.arg(iter, s, k);
    };
    // SCRAM-SHA-256 keys have 32 bytes. In base64, 31, 32 and 33 bytes all take 44 characters and
    // differ only in their padding, so these two keys get past a check that looks at text length
    // alone.
    const QString llave31 = QString::fromLatin1(QByteArray(31, 'a').toBase64());
    const QString llave33 = QString::fromLatin1(QByteArray(33, 'a').toBase64());
    const QString servidor = llaves.section(u':', 1);

    QTest::addRow("hecho por el cliente") << bueno << true << true;
    QTest::addRow("sal con un relleno") << con(u"4096"_s, u"abc="_s, llaves) << true << true;
    // The nine-digit count fits a 32-bit integer, whose limit is 2147483647, while the ten nines
    // further down do not. Neither is tried on the server, because of the work such a count would
    // cost.
    QTest::addRow("nueve cifras") << con(u"999999999"_s, sal, llaves) << true << false;
    QTest::addRow("cero iteraciones") << con(u"0"_s, sal, llaves) << false << true;
    QTest::addRow("iteraciones con cero delante") << con(u"04096"_s, sal, llaves) << false << true;
    QTest::addRow("diez cifras") << con(u"9999999999"_s, sal, llaves) << false << false;
    // Twenty nines exceed even a 64-bit integer, so the function must answer false here instead of
    // failing on a numeric overflow.
    QTest::addRow("veinte cifras") << con(QString(20, u'9'), sal, llaves) << false << true;
    QTest::addRow("sal de tres letras") << con(u"4096"_s, u"abc"_s, llaves) << false << true;
    // This salt has the right length and only legal characters, but padding may stand only at the
    // end of base64.
    QTest::addRow("sal con relleno en medio") << con(u"4096"_s, u"ab=c"_s, llaves) << false << true;
    QTest::addRow("llave guardada de 31 bytes") << con(u"4096"_s, sal, llave31 + u':' + servidor) << false << true;
    QTest::addRow("llave guardada de 33 bytes") << con(u"4096"_s, sal, llave33 + u':' + servidor) << false << true;
    // Dropping the last four characters leaves 40, which is still well-formed base64 but decodes
    // to 30 bytes instead of 32.
    QTest::addRow("llave del servidor cortada") << con(u"4096"_s, sal, llaves.chopped(4)) << false << true;
    // Splitting by ':' gives 'SCRAM-SHA-256$4096', 'salt$stored' and 'server'. Keeping the first
    // two leaves a text that ends right after the stored key.
    QTest::addRow("sin llave del servidor") << bueno.section(u':', 0, 1) << false << true;
    QTest::addRow("texto plano") << u"Clave-Prueba-9"_s << false << true;
    // Has the shape of PostgreSQL's older MD5 password hash, 'md5' and 32 hex digits. It is a hash
    // and not plain text, yet it must be refused, since only SCRAM is accepted.
    QTest::addRow("md5") << u"md5"_s + QString(32, u'a') << false << true;
    QTest::addRow("vacío") << QString() << false << false;
}

// Asks the function for its verdict first, then gives the same text to a real role and compares
// what pg_authid holds. The second half keeps the function's idea of a verifier in step with the
// server's own.
void PruebaCuentas::verificador()
{
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    QFETCH(bool, probarEnServidor);
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararBaseLimpia(&error), qPrintable(error));
    QSqlDatabase su = base.superusuario();
    const auto r = BaseEmpresa::consultarSecreto(su, u"SELECT ulmavera.verificador_valido($1)"_s, {texto});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    // Through consultarSecreto a boolean comes back as PostgreSQL's text form, 't' or 'f', so it
    // is compared as text.
    QCOMPARE(r.valor.toString(), valido ? u"t"_s : u"f"_s);
    QCOMPARE(BaseEmpresa::consultar(su, u"SELECT ulmavera.verificador_valido(NULL)"_s).valor.toBool(), false);

    // The server spends the count on a check when the role is made: a huge
    // one is not tried here.
    if (!probarEnServidor)
        return;
    const QString cuenta = empresa.crearCuenta(u"verif"_s);
    QVERIFY(base.ponerClave(cuenta, texto));
    // Compares inside the server, so the stored password is not fetched.
    const auto guardado = BaseEmpresa::consultarSecreto(
        su, u"SELECT rolpassword = $1 FROM pg_authid WHERE rolname = $2"_s, {texto, cuenta});
    QVERIFY2(guardado.ok, qPrintable(guardado.mensaje));
    // The rule runs one way: an accepted text must be stored untouched. For a refused one nothing
    // is asked about the stored form, as the function may be stricter than the server.
    if (valido)
        QCOMPARE(guardado.valor.toString(), u"t"_s);
}

// An empty codigo means the call must succeed, and an empty mensaje means only the code is
// checked. Where a call breaks two rules at once, the expected message fixes which check comes
// first.
void PruebaCuentas::rechazo_data()
{
    QTest::addColumn<bool>("administrador");
    QTest::addColumn<QString>("sql");  // $1, when there, is a fresh verifier
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("codigo");

    const QString enTexto = u"La contraseña debe llegar como verificador SCRAM, nunca en texto"_s;
    const QString sinCuenta = u"Esa persona no tiene cuenta"_s;
    const QString noPersona = u"Esa cuenta no es de una persona"_s;
    const QString terminalClave = u"Esta cuenta se creó por terminal: cámbiale la contraseña desde la terminal"_s;
    const QString terminalQuitar = u"Esta cuenta se creó por terminal: quítala desde la terminal"_s;
    const QString terminalCambiar = u"Esta cuenta se creó por terminal: cámbiala desde la terminal"_s;
    // P0001 is PostgreSQL's code for an exception raised by a function without a code of its own,
    // and 42501 is insufficient privilege. In this table the first goes with bad arguments or a
    // person in the wrong state, the second with accounts the caller may not touch.
    const QString p = u"P0001"_s;
    const QString n = u"42501"_s;

    // Person 999 does not exist either, so the expected message also proves that the verifier is
    // checked before the person is looked up.
    QTest::addRow("dar_cuenta: texto plano, aun sin persona")
        << true << u"SELECT ulmavera.dar_cuenta(999, 'nadie_{s}', 'Clave-Prueba-9')"_s << enTexto << p;
    QTest::addRow("dar_cuenta: verificador nulo") << true << u"SELECT ulmavera.dar_cuenta(1, 'ana_{s}', NULL)"_s
                                                   << enTexto << p;
    // The fresh verifier turned into one of zero iterations by the server: a
    // verifier written into the text could itself hold "$1" (its keys are
    // base64) and be taken for a parameter.
    QTest::addRow("dar_cuenta: cero iteraciones")
        << true << u"SELECT ulmavera.dar_cuenta(1, 'ana_{s}', replace($1, '$4096:', '$0:'))"_s << enTexto << p;
    QTest::addRow("dar_cuenta: mayúsculas") << true << u"SELECT ulmavera.dar_cuenta(1, 'Ana', $1)"_s
                                            << u"Usuario inválido: usa minúsculas, números, _ y ."_s << p;
    QTest::addRow("dar_cuenta: usuario nulo") << true << u"SELECT ulmavera.dar_cuenta(1, NULL, $1)"_s
                                              << u"Usuario inválido: usa minúsculas, números, _ y ."_s << p;
    // These names carry no suffix and are not noted for dropping, because the call must be refused
    // before a role is made. Here arg fills %1 in the SQL and in the message, and leaves the SQL
    // parameter $1 alone.
    for (const QString &reservado : {u"pi_ana"_s, u"pg_ana"_s, u"depto_ana"_s, u"scada_ana"_s, u"ulmavera_ana"_s})
        QTest::addRow("dar_cuenta: reservado %s", qPrintable(reservado))
            << true << u"SELECT ulmavera.dar_cuenta(1, '%1', $1)"_s.arg(reservado)
            << u"El usuario %1 está reservado: elige otro"_s.arg(reservado) << p;
    QTest::addRow("dar_cuenta: persona que no existe") << true << u"SELECT ulmavera.dar_cuenta(999, 'nadie_{s}', $1)"_s
                                                       << u"No existe la persona 999"_s << p;
    QTest::addRow("dar_cuenta: persona con cuenta") << true << u"SELECT ulmavera.dar_cuenta(2, 'otro_{s}', $1)"_s
                                                    << u"Esa persona ya tiene cuenta: beto_{s}"_s << p;
    QTest::addRow("dar_cuenta: nombre de un administrador") << true << u"SELECT ulmavera.dar_cuenta(1, '{admin}', $1)"_s
                                                            << u"Ya existe una cuenta {admin}"_s << p;
    // Ana has no account, so the person passes and the refusal can come only from the name. In the
    // row for person 2 it is the other way round: the name is free and the person is taken.
    QTest::addRow("dar_cuenta: nombre de otra persona") << true << u"SELECT ulmavera.dar_cuenta(1, 'beto_{s}', $1)"_s
                                                        << u"Ya existe una cuenta beto_{s}"_s << p;

    QTest::addRow("nueva_provisional: texto plano")
        << true << u"SELECT ulmavera.nueva_provisional(2, 'Clave-Prueba-9')"_s << enTexto << p;
    QTest::addRow("nueva_provisional: persona que no existe") << true << u"SELECT ulmavera.nueva_provisional(999, $1)"_s
                                                              << u"No existe la persona 999"_s << p;
    QTest::addRow("nueva_provisional: sin cuenta") << true << u"SELECT ulmavera.nueva_provisional(1, $1)"_s << sinCuenta
                                                   << p;
    // Fausto's usuario is filled in but its role is gone, and that counts as having no account.
    // Removing the account is the exception, tested in quitarRolYaBorrado.
    QTest::addRow("nueva_provisional: rol borrado") << true << u"SELECT ulmavera.nueva_provisional(6, $1)"_s
                                                    << sinCuenta << p;
    QTest::addRow("nueva_provisional: hecha en terminal") << true << u"SELECT ulmavera.nueva_provisional(3, $1)"_s
                                                         << terminalClave << n;
    QTest::addRow("nueva_provisional: administrador") << true << u"SELECT ulmavera.nueva_provisional(5, $1)"_s
                                                      << terminalClave << n;
    QTest::addRow("nueva_provisional: dentro de una Pi") << true << u"SELECT ulmavera.nueva_provisional(7, $1)"_s
                                                         << noPersona << n;
    QTest::addRow("nueva_provisional: sin login") << true << u"SELECT ulmavera.nueva_provisional(8, $1)"_s << noPersona
                                                  << n;
    QTest::addRow("nueva_provisional: superusuario") << true << u"SELECT ulmavera.nueva_provisional(9, $1)"_s
                                                     << noPersona << n;
    // A role whose name only looks like "pi_" to a LIKE with a bare underscore.
    QTest::addRow("nueva_provisional: en un rol pixa") << true << u"SELECT ulmavera.nueva_provisional(2, $1)"_s
                                                       << QString() << QString();

    QTest::addRow("quitar_cuenta: persona que no existe") << true << u"SELECT ulmavera.quitar_cuenta(999)"_s
                                                          << u"No existe la persona 999"_s << p;
    QTest::addRow("quitar_cuenta: sin cuenta") << true << u"SELECT ulmavera.quitar_cuenta(1)"_s << sinCuenta << p;
    // Person 4 is the administrator that rechazo signs in as. Her account would also fall under
    // the refusal given for person 5, so this row fixes that the check for one's own account comes
    // first.
    QTest::addRow("quitar_cuenta: la propia") << true << u"SELECT ulmavera.quitar_cuenta(4)"_s
                                              << u"No puedes quitar tu propia cuenta"_s << p;
    QTest::addRow("quitar_cuenta: otro administrador") << true << u"SELECT ulmavera.quitar_cuenta(5)"_s
                                                       << terminalQuitar << n;
    QTest::addRow("quitar_cuenta: hecha en terminal") << true << u"SELECT ulmavera.quitar_cuenta(3)"_s
                                                      << terminalQuitar << n;
    QTest::addRow("quitar_cuenta: dentro de una Pi") << true << u"SELECT ulmavera.quitar_cuenta(7)"_s << noPersona
                                                     << n;
    // 2BP01 is PostgreSQL's code for a role that other objects still depend on. The function must
    // keep that code while giving its own message.
    QTest::addRow("quitar_cuenta: con cosas a su nombre")
        << true << u"SELECT ulmavera.quitar_cuenta(10)"_s
        << u"La cuenta cosas_{s} tiene cosas a su nombre: quítala desde la terminal"_s << u"2BP01"_s;

    QTest::addRow("cambiar_departamento: departamento que no existe")
        << true << u"SELECT ulmavera.cambiar_departamento(1, 'Nada')"_s << u"No existe el departamento Nada"_s << p;
    QTest::addRow("cambiar_departamento: persona que no existe")
        << true << u"SELECT ulmavera.cambiar_departamento(999, 'Sistemas')"_s << u"No existe la persona 999"_s << p;
    QTest::addRow("cambiar_departamento: administrador")
        << true << u"SELECT ulmavera.cambiar_departamento(5, 'Sistemas')"_s << terminalCambiar << n;
    QTest::addRow("cambiar_departamento: miembro por terminal")
        << true << u"SELECT ulmavera.cambiar_departamento(3, 'Sistemas')"_s << terminalCambiar << n;
    QTest::addRow("cambiar_departamento: dentro de una Pi")
        << true << u"SELECT ulmavera.cambiar_departamento(7, 'Sistemas')"_s << noPersona << n;

    QTest::addRow("fijar_mantenimiento: sin decir") << true << u"SELECT ulmavera.fijar_mantenimiento(2, NULL)"_s
                                                    << u"Falta decir sí o no"_s << p;
    QTest::addRow("fijar_mantenimiento: persona que no existe")
        << true << u"SELECT ulmavera.fijar_mantenimiento(999, true)"_s << u"No existe la persona 999"_s << p;
    QTest::addRow("fijar_mantenimiento: sin cuenta") << true << u"SELECT ulmavera.fijar_mantenimiento(1, true)"_s
                                                     << u"Esa persona no tiene cuenta: dale una en Personas antes"_s << p;
    QTest::addRow("fijar_mantenimiento: rol borrado") << true << u"SELECT ulmavera.fijar_mantenimiento(6, true)"_s
                                                      << u"Esa persona no tiene cuenta: dale una en Personas antes"_s
                                                      << p;
    QTest::addRow("fijar_mantenimiento: administrador") << true << u"SELECT ulmavera.fijar_mantenimiento(5, true)"_s
                                                        << terminalCambiar << n;
    // Tere was granted maintenance by plain SQL in the scene, and the function must refuse to take
    // away what it did not give.
    QTest::addRow("fijar_mantenimiento: dado por terminal")
        << true << u"SELECT ulmavera.fijar_mantenimiento(3, false)"_s
        << u"Esta cuenta se hizo de mantenimiento por terminal: quítaselo desde la terminal"_s << n;

    // Without the administrator's role the server itself refuses the call.
    for (const QString &llamada :
         {u"ulmavera.dar_cuenta(1, 'ana_{s}', $1)"_s, u"ulmavera.nueva_provisional(2, $1)"_s,
          u"ulmavera.quitar_cuenta(2)"_s, u"ulmavera.cambiar_departamento(2, 'Sistemas')"_s,
          u"ulmavera.fijar_mantenimiento(2, true)"_s, u"ulmavera.verificador_valido($1)"_s,
          u"ulmavera.revisar_cuenta_de_persona('beto_{s}', 'x')"_s, u"ulmavera.nombres_de_ulmavera()"_s})
        QTest::addRow("departamento: %s", qPrintable(llamada.section(u'(', 0, 0)))
            << false << u"SELECT "_s + llamada << QString() << n;
}

// Each row gets a whole new scene, so a call that goes through cannot alter what the next row
// finds.
void PruebaCuentas::rechazo()
{
    QFETCH(bool, administrador);
    QFETCH(QString, sql);
    QFETCH(QString, mensaje);
    QFETCH(QString, codigo);
    Escena e;
    PREPARAR(e);
    // The rows expect these accounts to be refused. Their names are noted all the same, so that a
    // call that wrongly succeeds does not leave a role on the server.
    e.rol(u"ana"_s);
    e.rol(u"otro"_s);
    e.rol(u"nadie"_s);
    sql = e.texto(sql);
    mensaje = e.texto(mensaje);

    // Roles are checked by the server against the login of the session, so the two cases need two
    // real connections and not just a flag.
    QSqlDatabase db = e.como(administrador ? e.admin : e.oficina);
    QVERIFY(db.isOpen());
    // The list must match the parameters in the text: one value when $1 appears, none otherwise.
    const QStringList valores = sql.contains(u"$1"_s) ? QStringList{verificadorNuevo()} : QStringList{};
    const auto r = BaseEmpresa::consultarSecreto(db, sql, valores);
    if (codigo.isEmpty()) {
        QVERIFY2(r.ok, qPrintable(r.mensaje));
        return;
    }
    QVERIFY(!r.ok);
    QCOMPARE(r.codigo, codigo);
    // Calls refused by the server itself have no mensaje in their row, so the test does not depend
    // on the server's wording.
    if (!mensaje.isEmpty())
        QCOMPARE(r.mensaje, mensaje);
}

// Follows one account through its life: given, entered with the provisional password, given a new
// password, removed, and given again under the same name. The steps build on each other and cannot
// be reordered.
void PruebaCuentas::darYEntrar()
{
    Escena e;
    PREPARAR(e);
    const QString ana = e.rol(u"ana"_s);
    QSqlDatabase admin = e.como(e.admin);
    QSqlDatabase su = e.base.superusuario();

    const QString provisional = contrasenaProvisional();
    auto r = BaseEmpresa::consultarSecreto(admin, u"SELECT ulmavera.dar_cuenta(1, $1, $2)"_s,
                                           {ana, verificadorScram(provisional, {}, 4096)});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    // The department was not passed to dar_cuenta: it comes from the person's own row.
    QCOMPARE(miembroDirecto(su, ana), u"depto_produccion"_s);
    QCOMPARE(valor(su, u"SELECT usuario FROM scada.trabajador WHERE id = 1"_s).toString(), ana);
    QCOMPARE(valor(su, u"SELECT count(*) FROM ulmavera.cuenta_provisional WHERE usuario = '%1'"_s.arg(ana)).toInt(), 1);
    {
        // Signing in with the plain password shows that the verifier worked out on the client side
        // matches it. The question is then asked as Ana, since debo_cambiar_contrasena takes no
        // argument and answers for the session's own login.
        QSqlDatabase db = e.empresa.abrirComo(ana, provisional);
        QVERIFY(db.isOpen());
        QCOMPARE(valor(db, u"SELECT ulmavera.debo_cambiar_contrasena()"_s).toBool(), true);
    }

    // A forgotten password: a new provisional one, asked to be changed again.
    QVERIFY(e.base.ejecutar(u"DELETE FROM ulmavera.cuenta_provisional"_s));
    const QString otra = contrasenaProvisional();
    r = BaseEmpresa::consultarSecreto(admin, u"SELECT ulmavera.nueva_provisional(1, $1)"_s,
                                      {verificadorScram(otra, {}, 4096)});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QVERIFY(e.empresa.abrirComo(ana, otra).isOpen());
    // A new provisional password must replace the old one, not work beside it.
    QVERIFY(!e.empresa.abrirComo(ana, provisional).isOpen());
    // The table was emptied just before, so this row can come only from nueva_provisional.
    QCOMPARE(valor(su, u"SELECT count(*) FROM ulmavera.cuenta_provisional WHERE usuario = '%1'"_s.arg(ana)).toInt(), 1);

    r = BaseEmpresa::consultar(admin, u"SELECT ulmavera.quitar_cuenta(1)"_s);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    // to_regrole gives NULL for a role that does not exist, where a cast to regrole would raise an
    // error. This and the next two checks cover the three places an account leaves a trace: the
    // role, the person's row and the provisional list.
    QCOMPARE(valor(su, u"SELECT to_regrole('%1') IS NULL"_s.arg(ana)).toBool(), true);
    QCOMPARE(valor(su, u"SELECT usuario IS NULL FROM scada.trabajador WHERE id = 1"_s).toBool(), true);
    QCOMPARE(valor(su, u"SELECT count(*) FROM ulmavera.cuenta_provisional WHERE usuario = '%1'"_s.arg(ana)).toInt(), 0);

    // The same name again, for the same person.
    const QString tercera = contrasenaProvisional();
    // Works only if the removal was complete: a leftover role or a leftover usuario would bring
    // one of the refusals listed in rechazo_data.
    r = BaseEmpresa::consultarSecreto(admin, u"SELECT ulmavera.dar_cuenta(1, $1, $2)"_s,
                                      {ana, verificadorScram(tercera, {}, 4096)});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QVERIFY(e.empresa.abrirComo(ana, tercera).isOpen());
}

// With the role already gone there is nothing to drop, but quitar_cuenta must still clear the
// person's usuario and the provisional row. Otherwise the person could never be given an account
// again.
void PruebaCuentas::quitarRolYaBorrado()
{
    Escena e;
    PREPARAR(e);
    const auto r = BaseEmpresa::consultar(e.como(e.admin), u"SELECT ulmavera.quitar_cuenta(6)"_s);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QSqlDatabase su = e.base.superusuario();
    QCOMPARE(valor(su, u"SELECT usuario IS NULL FROM scada.trabajador WHERE id = 6"_s).toBool(), true);
    // The scene starts with three provisional rows, fantasma's and the two written by dar_cuenta,
    // so removing one leaves two.
    QCOMPARE(valor(su, u"SELECT count(*) FROM ulmavera.cuenta_provisional"_s).toInt(), 2);  // beto, cosas
}

void PruebaCuentas::cambiarDepartamento()
{
    Escena e;
    PREPARAR(e);
    QSqlDatabase admin = e.como(e.admin);
    QSqlDatabase su = e.base.superusuario();
    // Ana has no account, so only her row changes and there is no role to move.
    auto r = BaseEmpresa::consultar(admin, u"SELECT ulmavera.cambiar_departamento(1, 'Sistemas')"_s);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(valor(su, u"SELECT departamento FROM scada.trabajador WHERE id = 1"_s).toString(), u"Sistemas"_s);

    const QString beto = e.texto(u"beto_{s}"_s);
    r = BaseEmpresa::consultar(admin, u"SELECT ulmavera.cambiar_departamento(2, 'Sistemas')"_s);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(valor(su, u"SELECT departamento FROM scada.trabajador WHERE id = 2"_s).toString(), u"Sistemas"_s);
    // The department role is swapped, while the membership in pixa, which is no department, must
    // survive.
    QCOMPARE(miembroDirecto(su, beto), u"depto_sistemas,pixa_"_s + e.s());
    // Moving back, and to where it already is.
    for (int vez = 0; vez < 2; ++vez) {
        r = BaseEmpresa::consultar(admin, u"SELECT ulmavera.cambiar_departamento(2, 'Producción')"_s);
        QVERIFY2(r.ok, qPrintable(r.mensaje));
        // Comparing the whole list also proves that depto_sistemas is gone and that the second
        // pass neither fails nor drops the role.
        QCOMPARE(miembroDirecto(su, beto), u"depto_produccion,pixa_"_s + e.s());
    }
}

// Makes cambiar_departamento fail on an account in two departments, one of them granted outside
// the functions, and checks that nothing of the attempt remains.
void PruebaCuentas::cambiarDepartamentoSeDeshace()
{
    Escena e;
    PREPARAR(e);
    QSqlDatabase admin = e.como(e.admin);
    QSqlDatabase su = e.base.superusuario();
    // crear_departamento derives the role from the department's name: 'Calidad ab1' must give
    // depto_calidad_ab1. The name is worked out here first so that it is noted before the role
    // exists.
    const QString calidad = e.rol(u"depto_calidad"_s);
    auto r = BaseEmpresa::consultar(admin, u"SELECT ulmavera.crear_departamento(?)"_s, {e.texto(u"Calidad {s}"_s)});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.valor.toString(), calidad);
    // A membership that only a superuser's revoke could take away.
    const QString beto = e.texto(u"beto_{s}"_s);
    QVERIFY(e.base.ejecutar(u"GRANT depto_sistemas TO %1"_s.arg(beto)));

    r = BaseEmpresa::consultar(admin, u"SELECT ulmavera.cambiar_departamento(2, ?)"_s, {e.texto(u"Calidad {s}"_s)});
    QVERIFY(!r.ok);
    QCOMPARE(r.mensaje, u"Esta cuenta se creó por terminal: cámbiala desde la terminal"_s);
    QCOMPARE(r.codigo, u"42501"_s);
    // A statement that fails in PostgreSQL undoes all its changes, so the row and the memberships
    // must both be as before. The list below holds both old departments and no depto_calidad.
    QCOMPARE(valor(su, u"SELECT departamento FROM scada.trabajador WHERE id = 2"_s).toString(), u"Producción"_s);
    QCOMPARE(miembroDirecto(su, beto), u"depto_produccion,depto_sistemas,pixa_"_s + e.s());
}

void PruebaCuentas::mantenimiento()
{
    Escena e;
    PREPARAR(e);
    QSqlDatabase admin = e.como(e.admin);
    QSqlDatabase su = e.base.superusuario();
    const QString beto = e.texto(u"beto_{s}"_s);
    // MEMBER asks whether the role belongs to the other, directly or through a third, without
    // asking whether its privileges are inherited.
    const QString sql = u"SELECT pg_has_role('%1', 'ulmavera_mantenimiento', 'MEMBER')"_s.arg(beto);
    // The second pass grants what is already there and must succeed too. The single revoke
    // afterwards must then be enough to end the membership.
    for (int vez = 0; vez < 2; ++vez) {
        const auto r = BaseEmpresa::consultar(admin, u"SELECT ulmavera.fijar_mantenimiento(2, true)"_s);
        QVERIFY2(r.ok, qPrintable(r.mensaje));
        QCOMPARE(valor(su, sql).toBool(), true);
    }
    const auto r = BaseEmpresa::consultar(admin, u"SELECT ulmavera.fijar_mantenimiento(2, false)"_s);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(valor(su, sql).toBool(), false);
}

// A failed CREATE or ALTER ROLE: the verifier is neither in the error that
// reaches the client, with its context, nor in the server's log.
void PruebaCuentas::secretoFuera_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("codigo");
    // True for the row in which the test holds the role catalogue locked during the call.
    QTest::addColumn<bool>("candado");
    // With the role catalogue held by the superuser, CREATE ROLE runs out of
    // its lock time after every check has passed.
    QTest::addRow("crear la cuenta") << u"SELECT ulmavera.dar_cuenta(1, 'candado_{s}', $1)"_s
                                     << u"No pude crear la cuenta candado_{s}: canceling statement due to lock timeout"_s
                                     << u"55P03"_s << true;
    // The role was made from a terminal: ALTER ROLE is refused.
    QTest::addRow("cambiar la contraseña") << u"SELECT ulmavera.nueva_provisional(3, $1)"_s
                                           << u"Esta cuenta se creó por terminal: cámbiale la contraseña desde la terminal"_s
                                           << u"42501"_s << false;
}

// Makes a call fail while it carries a verifier, then searches both the client's error text and
// the server's log for any piece of it.
void PruebaCuentas::secretoFuera()
{
    // The test locks a catalogue shared by every database of the server and reads the log file
    // beside the data directory, so it cannot run against just any server.
    REQUIERE_SERVIDOR_PROPIO();
    QFETCH(QString, sql);
    QFETCH(QString, mensaje);
    QFETCH(QString, codigo);
    QFETCH(bool, candado);
    Escena e;
    PREPARAR(e);
    e.rol(u"candado"_s);
    sql = e.texto(sql);
    mensaje = e.texto(mensaje);
    const QString secreto = verificadorNuevo(contrasenaProvisional());

    QSqlDatabase admin = e.como(e.admin);
    // Only the held catalogue may end the statement by its lock time: other
    // tests on this server change roles too, and a row that waits a moment
    // behind one of them must still reach its own refusal.
    QSqlQuery espera(admin);
    // SET lasts for the session, so it must run on the same connection as the call below.
    QVERIFY(espera.exec(candado ? u"SET lock_timeout = '300ms'"_s : u"SET lock_timeout = '30s'"_s));
    QSqlDatabase su = e.base.superusuario();
    // LOCK TABLE needs an open transaction and holds its lock until that transaction ends.
    QVERIFY(su.transaction());
    QSqlQuery bloqueo(su);
    // This mode conflicts with the lock that writing to pg_authid takes, but not with plain reads.
    // The checks in dar_cuenta can therefore still look up roles, and the call stops only at
    // CREATE ROLE.
    if (candado)
        QVERIFY(bloqueo.exec(u"LOCK TABLE pg_catalog.pg_authid IN SHARE ROW EXCLUSIVE MODE"_s));
    QString error;
    QString sqlstate;
    const bool bien = ejecutarConSecreto(admin, sql, {secreto}, &error, nullptr, &sqlstate);
    // Ends the lock before the checks, because a failing QVERIFY returns at once and would leave
    // the catalogue held.
    su.rollback();

    QVERIFY(!bien);
    QCOMPARE(sqlstate, codigo);
    // The full error also carries the context lines, so only its primary message is compared with
    // the row.
    QCOMPARE(BaseEmpresa::mensajePrimario(error), mensaje);
    // Proves that the context did reach the client. Without it, the search for the verifier below
    // would say nothing about that part.
    QVERIFY2(error.contains(u"CONTEXT"_s), qPrintable(error));
    // From the second '$' on, the verifier is 'stored:server', the two keys.
    QVERIFY2(!error.contains(secreto.section(u'$', 2)), qPrintable(error));

    const auto registro = BaseEmpresa::consultar(
        su, u"SELECT pg_read_file(current_setting('data_directory') || '/../servidor.log')"_s);
    QVERIFY2(registro.ok, qPrintable(registro.mensaje));
    const QString texto = registro.valor.toString();
    // Shows first that this very failure was logged: the two searches after it would also pass on
    // an empty log.
    QVERIFY2(texto.contains(mensaje), "el error no llegó al registro del servidor");
    // Looks for everything after the scheme name, '4096:salt$stored:server'. The next line looks
    // for the keys alone, which also catches a verifier printed only in part.
    QVERIFY(!texto.contains(secreto.section(u'$', 1)));
    QVERIFY(!texto.contains(secreto.section(u'$', 2)));
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include has to follow
// because the class with Q_OBJECT is declared in a .cpp.
QTEST_GUILESS_MAIN(PruebaCuentas)
#include "PruebaCuentas.moc"
