/*
 * Runs Ulmavera's department and permission functions against a real PostgreSQL base and checks
 * what they return, what they refuse and what they leave in the catalog. Each test builds its own
 * Escena, which prepares a clean base, creates Calidad through an administrator's call and then
 * gives a member that role, so the setup already depends on crear_departamento working. Changes go
 * through the administrator's connection, while results are read back as superusuario or tried out
 * with the member's login. Names carry the base's suffix in place of {s}, and role names are noted
 * on the base before the statements that could create them.
 */
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "ConsultasPrueba.h"

#include <QCryptographicHash>
#include <QTest>

using namespace Qt::StringLiterals;

// The department and permission functions of step 1 (crear_departamento,
// renombrar_departamento, fijar_permiso, fijar_iconos, fijar_crea_tablas),
// called by an administrator's login and checked with a member's login.
class PruebaDepartamentos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots as tests, except that a slot ending in _data supplies the
    // rows for the slot with the same name before it. The link is the name alone, so rename both
    // halves together. QFETCH then reads the columns by the names given to addColumn, with the
    // same types.
    void rechazo_data();
    void rechazo();
    void derivacion_data();
    void derivacion();
    void reparaElRol();
    void renombrar();
    void iconos();
    void creaTablas();
    void permisoTablaYColumna();
    void permisoConSerial();
    void permisoEnTablaDeDepartamento();
};

namespace {

// A company base with a department of this test, Calidad S (role
// depto_calidad_S), an administrator and a member of Calidad signed in, and
// the kinds of relation the permissions must tell apart.
struct Escena
{
    // Must stay declared before empresa: members are built in declaration order and destroyed in
    // reverse, and empresa is constructed from base.
    BaseDePrueba base;
    BaseEmpresa empresa{base};
    // Account names returned by crearCuenta, which como() takes to open a session. Both are empty
    // until preparar has run.
    QString admin;
    QString miembro;
    // Role of the Calidad department, such as depto_calidad_ab12 for a suffix of ab12. It stays
    // the same when the department is renamed.
    QString depto;

    QString s() const { return base.sufijo(); }
    // Joins prefix, underscore and suffix, so depto_mano with suffix ab12 gives depto_mano_ab12,
    // and notes the name on the base. Roles belong to the whole PostgreSQL server and not to one
    // database, which is why a fixed name could collide with another base's roles.
    QString rol(const QString &prefijo)
    {
        const QString nombre = prefijo + u'_' + s();
        base.apuntarRol(nombre);
        return nombre;
    }
    // Takes its argument by value because replace() edits the string in place; the caller's text
    // keeps its {s}.
    QString texto(QString t) const { return t.replace(u"{s}"_s, s()); }
    QSqlDatabase como(const QString &cuenta) { return empresa.abrirComo(cuenta); }

    // Builds the scene in dependency order: clean base, administrator, Calidad created by that
    // administrator, then the member, whose account needs the department's role to exist. Returns
    // false with a text in error at the first step that fails.
    bool preparar(QString *error)
    {
        if (!empresa.prepararBaseLimpia(error))
            return false;
        depto = rol(u"depto_calidad"_s);
        // The results are dropped because the SQL further down creates these two roles with the
        // names written out. The prefixes here must match those literals.
        rol(u"depto_mano"_s);
        rol(u"depto_login"_s);
        admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
        const auto r = BaseEmpresa::consultar(como(admin), u"SELECT ulmavera.crear_departamento(?)"_s,
                                              {texto(u"Calidad {s}"_s)});
        // The returned role is compared with the expected one as well, so a call that succeeds
        // with another name also stops the setup.
        if (!r.ok || r.valor.toString() != depto) {
            *error = r.mensaje;
            return false;
        }
        miembro = empresa.crearCuenta(u"miembro"_s, {depto});
        // The && chain skips the SQL when an account is missing. Ownership decides the cases:
        // pieza, "Pieza Rara" and the view are made as scada_owner and muestra is handed to it,
        // while ajena and suelta, created after RESET ROLE, stay with the login that runs this.
        // depto_mano gets a department row without going through crear_departamento; depto_login
        // has LOGIN and no row.
        const bool bien =
            !admin.isEmpty() && !miembro.isEmpty()
            && base.ejecutar(texto(u"SET ROLE scada_owner; "
                                   "CREATE TABLE scada.pieza (id serial PRIMARY KEY, nombre text, peso numeric); "
                                   "CREATE TABLE scada.\"Pieza Rara\" (id int); "
                                   "CREATE VIEW scada.vista_pieza AS SELECT id, nombre FROM scada.pieza; "
                                   "RESET ROLE; "
                                   "CREATE SCHEMA calidad AUTHORIZATION scada_owner; "
                                   "CREATE TABLE calidad.muestra (id int); "
                                   "ALTER TABLE calidad.muestra OWNER TO scada_owner; "
                                   "CREATE TABLE scada.ajena (id int); CREATE TABLE public.suelta (id int); "
                                   "CREATE ROLE depto_mano_{s} NOLOGIN; CREATE ROLE depto_login_{s} LOGIN; "
                                   "INSERT INTO ulmavera.departamento (nombre, rol) VALUES ('Mano {s}', 'depto_mano_{s}')"_s));
        if (!bien)
            *error = u"No se pudo preparar la escena"_s;
        return bien;
    }
};

}  // namespace

// Rows of refused calls. With administrador true, mensaje is the exact text the function must
// raise, with {s} still to be filled in; with false, the member makes the call and mensaje is not
// looked at.
void PruebaDepartamentos::rechazo_data()
{
    QTest::addColumn<bool>("administrador");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("mensaje");

    const QString largo = u"El nombre del departamento debe tener de 1 a 40 letras"_s;
    // One more than the 40 letters allowed, so this is the shortest name that is too long.
    const QString cuarentaYUno = QString(41, u'x');
    QTest::addRow("crear: nulo") << true << u"SELECT ulmavera.crear_departamento(NULL)"_s << largo;
    QTest::addRow("crear: blancos") << true << u"SELECT ulmavera.crear_departamento('   ')"_s << largo;
    QTest::addRow("crear: 41 letras") << true << u"SELECT ulmavera.crear_departamento('%1')"_s.arg(cuarentaYUno)
                                      << largo;
    // Differs from the stored name in case, accent, hyphen and a leading blank, yet leads to the
    // same role. The refusal quotes the existing department's name, not the one typed.
    QTest::addRow("crear: nombre parecido") << true << u"SELECT ulmavera.crear_departamento(' CALIDÁD-{s}')"_s
                                            << u"Ya hay un departamento con un nombre parecido: Calidad {s}"_s;
    QTest::addRow("crear: rol con login") << true << u"SELECT ulmavera.crear_departamento('Login {s}')"_s
                                          << u"El rol depto_login_{s} ya existe y no es un departamento"_s;
    // The name matches a row in ulmavera.departamento, but its role was made with a plain CREATE
    // ROLE. A matching row is therefore not enough for the call to take the role over;
    // fijar_permiso must refuse it in the same way further down.
    QTest::addRow("crear: rol hecho a mano") << true << u"SELECT ulmavera.crear_departamento('Mano {s}')"_s
                                             << u"El rol depto_mano_{s} no lo creó Ulmavera: arréglalo desde la terminal"_s;

    QTest::addRow("renombrar: nulo") << true << u"SELECT ulmavera.renombrar_departamento('Calidad {s}', NULL)"_s
                                     << largo;
    QTest::addRow("renombrar: blancos") << true << u"SELECT ulmavera.renombrar_departamento('Calidad {s}', '  ')"_s
                                        << largo;
    QTest::addRow("renombrar: 41 letras")
        << true << u"SELECT ulmavera.renombrar_departamento('Calidad {s}', '%1')"_s.arg(cuarentaYUno) << largo;
    QTest::addRow("renombrar: no existe") << true << u"SELECT ulmavera.renombrar_departamento('Nada', 'Otra')"_s
                                          << u"No existe el departamento Nada"_s;
    // The blanks around the new name are dropped before the comparison, so the message says
    // Sistemas without them.
    QTest::addRow("renombrar: sobre otro") << true
                                           << u"SELECT ulmavera.renombrar_departamento('Calidad {s}', ' Sistemas ')"_s
                                           << u"Ya hay un departamento Sistemas"_s;

    // %1 is the table and %2 the privilege, both inside SQL quotes. Rows that need a NULL, another
    // role or a column write out the whole statement, since a NULL put through this template would
    // arrive as the text 'NULL'.
    const QString permiso = u"SELECT ulmavera.fijar_permiso('depto_calidad_{s}', '%1', '%2', true)"_s;
    QTest::addRow("permiso: sin decir")
        << true << u"SELECT ulmavera.fijar_permiso('depto_calidad_{s}', 'scada.pieza', 'SELECT', NULL)"_s
        << u"Falta decir si el permiso se da o se quita"_s;
    QTest::addRow("permiso: truncate") << true << permiso.arg(u"scada.pieza"_s, u"truncate"_s)
                                       << u"Permiso inválido: truncate (Ver, Agregar, Cambiar o Borrar)"_s;
    QTest::addRow("permiso: nulo")
        << true << u"SELECT ulmavera.fijar_permiso('depto_calidad_{s}', 'scada.pieza', NULL, true)"_s
        << u"Permiso inválido: <NULL> (Ver, Agregar, Cambiar o Borrar)"_s;
    QTest::addRow("permiso: a una Pi")
        << true << u"SELECT ulmavera.fijar_permiso('pi_linea1', 'scada.pieza', 'SELECT', true)"_s
        << u"Los permisos de una Pi los pone Ulmavera al crearla (Agregar en su tabla); Ad no los cambia"_s;
    // "pixel" is what a LIKE 'pi_%' would take for a Pi.
    QTest::addRow("permiso: a pixel") << true
                                      << u"SELECT ulmavera.fijar_permiso('pixel', 'scada.pieza', 'SELECT', true)"_s
                                      << u"Los permisos se dan a un departamento, no a pixel"_s;
    QTest::addRow("permiso: a scada_oficina")
        << true << u"SELECT ulmavera.fijar_permiso('scada_oficina', 'scada.pieza', 'SELECT', true)"_s
        << u"Los permisos se dan a un departamento, no a scada_oficina"_s;
    // PostgreSQL has no DELETE privilege on a single column, so this must be refused before a
    // GRANT is tried.
    QTest::addRow("permiso: borrar por columna")
        << true << u"SELECT ulmavera.fijar_permiso('depto_calidad_{s}', 'scada.pieza', 'delete', true, 'nombre')"_s
        << u"Por columna solo se da Ver, Agregar o Cambiar"_s;
    QTest::addRow("permiso: tabla que no existe") << true << permiso.arg(u"scada.nada"_s, u"SELECT"_s)
                                                  << u"No existe la tabla scada.nada"_s;
    // PostgreSQL accepts at most database, schema and table in a name. Four parts must still give
    // the plain message about a missing table, with the function's own error code, and not the
    // server's complaint about the name.
    QTest::addRow("permiso: nombre imposible") << true << permiso.arg(u"a.b.c.d"_s, u"SELECT"_s)
                                               << u"No existe la tabla a.b.c.d"_s;
    for (const QString &t : {u"ulmavera.departamento"_s, u"pg_catalog.pg_class"_s, u"information_schema.tables"_s})
        QTest::addRow("permiso: %s", qPrintable(t))
            << true << permiso.arg(t, u"SELECT"_s) << u"La tabla %1 no se maneja desde Ad"_s.arg(t);
    // PostgreSQL made both along with pieza: the sequence for the serial column and the index for
    // the primary key. They are relations with names of their own, so looking the name up succeeds
    // and the kind of relation has to be checked.
    for (const QString &t : {u"scada.pieza_id_seq"_s, u"scada.pieza_pkey"_s})
        QTest::addRow("permiso: %s", qPrintable(t)) << true << permiso.arg(t, u"SELECT"_s)
                                                    << u"%1 no es una tabla"_s.arg(t);
    // Neither belongs to scada_owner. ajena shows that being in the scada schema does not make a
    // table acceptable, just as calidad.muestra, accepted in permisoTablaYColumna, shows that
    // being outside it does not rule one out.
    for (const QString &t : {u"scada.ajena"_s, u"public.suelta"_s})
        QTest::addRow("permiso: %s", qPrintable(t)) << true << permiso.arg(t, u"SELECT"_s)
                                                    << u"La tabla %1 no es de Ulmavera"_s.arg(t);
    QTest::addRow("permiso: columna que no existe")
        << true << u"SELECT ulmavera.fijar_permiso('depto_calidad_{s}', 'scada.pieza', 'SELECT', true, 'nada')"_s
        << u"La tabla scada.pieza no tiene la columna nada"_s;
    QTest::addRow("permiso: rol hecho a mano")
        << true << u"SELECT ulmavera.fijar_permiso('depto_mano_{s}', 'scada.pieza', 'SELECT', true)"_s
        << u"El rol depto_mano_{s} no lo creó Ulmavera: arréglalo desde la terminal"_s;

    QTest::addRow("íconos: no existe") << true << u"SELECT ulmavera.fijar_iconos('Nada', '{tablero}')"_s
                                       << u"No existe el departamento Nada"_s;
    QTest::addRow("íconos: nulo") << true << u"SELECT ulmavera.fijar_iconos('Calidad {s}', NULL)"_s
                                  << u"Falta la lista de íconos"_s;
    QTest::addRow("íconos: desconocido") << true << u"SELECT ulmavera.fijar_iconos('Calidad {s}', '{tablero,manuales}')"_s
                                         << u"Ícono inválido: manuales"_s;
    // The valid icon ahead of the NULL must not be stored either; rechazo compares the icon table
    // before and after.
    QTest::addRow("íconos: nulo en la lista") << true
                                              << u"SELECT ulmavera.fijar_iconos('Calidad {s}', '{tablero,NULL}')"_s
                                              << u"Ícono inválido: <NULL>"_s;

    QTest::addRow("crea tablas: sin decir") << true << u"SELECT ulmavera.fijar_crea_tablas('Calidad {s}', NULL)"_s
                                            << u"Falta decir sí o no"_s;
    QTest::addRow("crea tablas: no existe") << true << u"SELECT ulmavera.fijar_crea_tablas('Nada', true)"_s
                                            << u"No existe el departamento Nada"_s;

    // Without the administrator's role the server itself refuses the call.
    for (const QString &llamada :
         {u"ulmavera.crear_departamento('Otro {s}')"_s, u"ulmavera.renombrar_departamento('Calidad {s}', 'Otro')"_s,
          u"ulmavera.fijar_permiso('depto_calidad_{s}', 'scada.pieza', 'SELECT', true)"_s,
          u"ulmavera.fijar_iconos('Calidad {s}', '{tablero}')"_s, u"ulmavera.fijar_crea_tablas('Calidad {s}', true)"_s,
          u"ulmavera.asegurar_rol_departamento('depto_calidad_{s}')"_s})
        QTest::addRow("departamento: %s", qPrintable(llamada.section(u'(', 0, 0)))
            << false << u"SELECT "_s + llamada << QString();
}

// Runs one refused statement in a fresh scene and checks both the error and that departments and
// icons are untouched.
void PruebaDepartamentos::rechazo()
{
    QFETCH(bool, administrador);
    QFETCH(QString, sql);
    QFETCH(QString, mensaje);
    Escena e;
    PREPARAR(e);
    // The member's row that asks for 'Otro {s}' would create this role if the call went through,
    // so its name is noted beforehand.
    e.rol(u"depto_otro"_s);
    // A refusal changes nothing: departments and icons stay as they were.
    QSqlDatabase su = e.base.superusuario();
    // Folds both tables into one text with a fixed order, so equal contents give equal strings.
    // The coalesce matters: no icons would make string_agg NULL, and NULL joined with || would
    // turn the whole snapshot NULL, hiding any change to the departments.
    const QString estado = u"SELECT (SELECT string_agg(nombre || ':' || rol, ',' ORDER BY nombre) "
                           "FROM ulmavera.departamento) || (SELECT coalesce(string_agg(departamento || ':' || icono, "
                           "',' ORDER BY departamento, icono), '') FROM ulmavera.icono_rol)"_s;
    const QString antes = valor(su, estado).toString();

    const auto r = BaseEmpresa::consultar(e.como(administrador ? e.admin : e.miembro), e.texto(sql));
    QVERIFY(!r.ok);
    if (administrador) {
        // P0001 is the code of a RAISE EXCEPTION inside a function, so the refusal comes from the
        // function's own checks.
        QCOMPARE(r.codigo, u"P0001"_s);
        QCOMPARE(r.mensaje, e.texto(mensaje));
    } else {
        // 42501 is PostgreSQL's insufficient_privilege.
        QCOMPARE(r.codigo, u"42501"_s);
    }
    QCOMPARE(valor(su, estado).toString(), antes);
}

void PruebaDepartamentos::derivacion_data()
{
    QTest::addColumn<QString>("nombre");     // {s}: the test's suffix
    QTest::addColumn<QString>("guardado");   // the name as stored
    QTest::addColumn<QString>("rol");        // empty: the md5 form

    QTest::addRow("Calidad Ñ") << u"Calidad Ñ {s}"_s << u"Calidad Ñ {s}"_s << u"depto_calidad_n_{s}"_s;
    // Blanks are trimmed at the ends of the stored name, but the double blank inside stays. In the
    // role, accents are dropped, letters go to lower case, and a run such as blank, blank,
    // parenthesis becomes one underscore, with none left at the end.
    QTest::addRow("acentos, guiones y blancos") << u"  Ávila-Über  ({s}) "_s << u"Ávila-Über  ({s})"_s
                                                << u"depto_avila_uber_{s}"_s;
    QTest::addRow("solo símbolos") << u"¿#{s}?"_s << u"¿#{s}?"_s << QString();
    // The text after {s} is 28 characters long, so a suffix of 12 reaches the limit of 40 exactly.
    // The role must keep the whole name uncut.
    QTest::addRow("40 letras") << u"{s} Mantenimiento de la prensa2"_s << u"{s} Mantenimiento de la prensa2"_s
                               << u"depto_{s}_mantenimiento_de_la_prensa2"_s;
    QTest::addRow("ya existe") << u"Producción"_s << u"Producción"_s << u"depto_produccion"_s;
    QTest::addRow("ya existe, con blancos") << u" Sistemas "_s << u"Sistemas"_s << u"depto_sistemas"_s;
}

// Creates a department from each name and checks the role derived from it, the stored name and the
// rights the role receives.
void PruebaDepartamentos::derivacion()
{
    QFETCH(QString, nombre);
    QFETCH(QString, guardado);
    QFETCH(QString, rol);
    Escena e;
    PREPARAR(e);
    // Only symbols: the hexadecimal suffix becomes Greek letters, which are
    // outside the translated ones too.
    QString griego;
    // Maps the digits 0 to f onto consecutive letters from U+03B1, so 0 becomes α and f becomes π.
    // It relies on the suffix being lower-case hexadecimal.
    for (const QChar c : e.s())
        griego += QChar(char16_t(0x03B1 + u"0123456789abcdef"_s.indexOf(c)));
    const bool simbolos = rol.isEmpty();
    // texto() puts the suffix in first, then the second replace swaps it for the Greek form. In
    // the other rows it replaces the suffix with itself.
    nombre = e.texto(nombre).replace(e.s(), simbolos ? griego : e.s());
    guardado = e.texto(guardado).replace(e.s(), simbolos ? griego : e.s());
    if (simbolos) {
        // With no letter or digit to build a role from, the role is depto_ plus the first 8
        // hexadecimal digits of the MD5. The hash covers the UTF-8 bytes of the name as stored, so
        // guardado must have its final form by now.
        const QByteArray md5 = QCryptographicHash::hash(guardado.toUtf8(), QCryptographicHash::Md5).toHex();
        rol = u"depto_"_s + QString::fromLatin1(md5.left(8));
    }
    rol = e.texto(rol);
    const bool nuevo = rol != u"depto_produccion" && rol != u"depto_sistemas";
    // Noted before the call that creates it. The roles of Producción and Sistemas are left out
    // because they exist already.
    if (nuevo)
        e.base.apuntarRol(rol);
    QVERIFY(guardado.size() <= 40);

    QSqlDatabase admin = e.como(e.admin);
    const auto r = BaseEmpresa::consultar(admin, u"SELECT ulmavera.crear_departamento(?)"_s, {nombre});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.valor.toString(), rol);
    QSqlDatabase su = e.base.superusuario();
    QCOMPARE(valor(su, u"SELECT nombre FROM ulmavera.departamento WHERE rol = ?"_s, {rol}).toString(), guardado);
    // The role must not log in, but needs CONNECT and entry to both schemas. For scada_owner,
    // USAGE means it holds the role's rights without SET ROLE, SET means it may switch to the
    // role, and admin_option means it may grant the role to others.
    QCOMPARE(valor(su, u"SELECT NOT rolcanlogin AND has_database_privilege(rolname, current_database(), 'CONNECT') "
                       "AND has_schema_privilege(rolname, 'scada', 'USAGE') "
                       "AND has_schema_privilege(rolname, 'ulmavera', 'USAGE') "
                       "AND pg_has_role('scada_owner', rolname, 'USAGE') "
                       "AND pg_has_role('scada_owner', rolname, 'SET') "
                       "AND EXISTS (SELECT FROM pg_auth_members m WHERE m.roleid = r.oid "
                       "AND m.member = 'scada_owner'::regrole AND m.admin_option) FROM pg_roles r WHERE rolname = ?"_s,
                   {rol})
                 .toBool(),
             true);
    // The scene has four departments: Producción, Sistemas, Calidad and Mano. A new name makes
    // five; asking for an existing one must not add a row.
    QCOMPARE(valor(su, u"SELECT count(*) FROM ulmavera.departamento"_s).toInt(), nuevo ? 5 : 4);
}

// Asked again for an existing department, the role is made ready again.
void PruebaDepartamentos::reparaElRol()
{
    Escena e;
    PREPARAR(e);
    // Undoes part of what creation set up. A role membership is recorded per grantor, so the
    // REVOKE names scada_owner to remove the grant made in its name.
    QVERIFY(e.base.ejecutar(e.texto(u"REVOKE CONNECT ON DATABASE %1 FROM depto_calidad_{s}; "
                                    "REVOKE USAGE ON SCHEMA scada, ulmavera FROM depto_calidad_{s}; "
                                    "REVOKE depto_calidad_{s} FROM scada_owner GRANTED BY scada_owner"_s)
                                .arg(e.base.nombre())));
    QSqlDatabase su = e.base.superusuario();
    const QString listo = e.texto(u"SELECT has_database_privilege('depto_calidad_{s}', current_database(), 'CONNECT') "
                                  "AND has_schema_privilege('depto_calidad_{s}', 'scada', 'USAGE') "
                                  "AND pg_has_role('scada_owner', 'depto_calidad_{s}', 'USAGE')"_s);
    // Shows that at least one of the three rights is really gone; otherwise the final check would
    // pass without any repair.
    QCOMPARE(valor(su, listo).toBool(), false);
    // Apart from the outer blanks this is the stored name, so the call returns the existing role.
    // A merely similar name is refused instead, as in rechazo_data.
    const auto r = BaseEmpresa::consultar(e.como(e.admin), u"SELECT ulmavera.crear_departamento(?)"_s,
                                          {e.texto(u" Calidad {s} "_s)});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.valor.toString(), e.depto);
    QCOMPARE(valor(su, listo).toBool(), true);
}

// A rename must carry the icons and the workers over to the new name while the role stays the
// same, so both are put in place first.
void PruebaDepartamentos::renombrar()
{
    Escena e;
    PREPARAR(e);
    QSqlDatabase admin = e.como(e.admin);
    QSqlDatabase su = e.base.superusuario();
    const QString calidad = e.texto(u"Calidad {s}"_s);
    const QString control = e.texto(u"Control {s}"_s);
    LLAMAR(admin, u"SELECT ulmavera.fijar_iconos(?, '{tablero,estructura}')"_s, calidad);
    QVERIFY(e.base.ejecutar(u"INSERT INTO scada.trabajador (id, nombre, departamento) VALUES (1, 'Ana', '%1')"_s
                                .arg(calidad)));
    // The same name, blanks around it: nothing changes.
    LLAMAR(admin, u"SELECT ulmavera.renombrar_departamento(?, ?)"_s, calidad, QString(u"  "_s + calidad + u" "_s));
    QCOMPARE(valor(su, u"SELECT count(*) FROM ulmavera.departamento WHERE nombre = ?"_s, {calidad}).toInt(), 1);

    LLAMAR(admin, u"SELECT ulmavera.renombrar_departamento(?, ?)"_s, calidad, QString(u" "_s + control));
    // The role is still depto_calidad with its suffix, although the department is now called
    // Control. Rights already granted to the role are therefore not lost.
    QCOMPARE(valor(su, u"SELECT rol FROM ulmavera.departamento WHERE nombre = ?"_s, {control}).toString(), e.depto);
    QCOMPARE(valor(su, u"SELECT departamento FROM scada.trabajador WHERE id = 1"_s).toString(), control);
    QCOMPARE(valor(su, u"SELECT string_agg(icono, ',' ORDER BY icono) FROM ulmavera.icono_rol WHERE departamento = ?"_s,
                   {control})
                 .toString(),
             u"estructura,tablero"_s);
}

// fijar_iconos replaces the whole list instead of adding to it, and stores nothing when one icon
// is invalid.
void PruebaDepartamentos::iconos()
{
    Escena e;
    PREPARAR(e);
    QSqlDatabase admin = e.como(e.admin);
    QSqlDatabase su = e.base.superusuario();
    const QString calidad = e.texto(u"Calidad {s}"_s);
    // Sorting makes the result independent of the order sent, and coalesce turns the NULL of a
    // department without icons into an empty text.
    const QString lista = u"SELECT coalesce(string_agg(icono, ',' ORDER BY icono), '') FROM ulmavera.icono_rol "
                          "WHERE departamento = ?"_s;
    // The list as the client sends it, split by the statement.
    LLAMAR(admin, u"SELECT ulmavera.fijar_iconos(?, string_to_array(?, ','))"_s, calidad,
           u"turno,tablero,turno,captura"_s);
    // turno was sent twice and is stored once.
    QCOMPARE(valor(su, lista, {calidad}).toString(), u"captura,tablero,turno"_s);
    // One unknown icon refuses the whole call: planta is not added and the earlier three remain.
    QVERIFY(!BaseEmpresa::consultar(admin, u"SELECT ulmavera.fijar_iconos(?, '{planta,manuales}')"_s, {calidad}).ok);
    QCOMPARE(valor(su, lista, {calidad}).toString(), u"captura,tablero,turno"_s);
    LLAMAR(admin, u"SELECT ulmavera.fijar_iconos(?, string_to_array(?, ','))"_s, calidad, u""_s);
    QCOMPARE(valor(su, lista, {calidad}).toString(), QString());
}

void PruebaDepartamentos::creaTablas()
{
    Escena e;
    PREPARAR(e);
    QSqlDatabase admin = e.como(e.admin);
    // This session stays open across both changes, so the answers below show that a change takes
    // effect without signing in again.
    QSqlDatabase miembro = e.como(e.miembro);
    QCOMPARE(valor(miembro, u"SELECT ulmavera.puedo_crear_tablas()"_s).toBool(), false);
    LLAMAR(admin, u"SELECT ulmavera.fijar_crea_tablas(?, true)"_s, e.texto(u"Calidad {s}"_s));
    QCOMPARE(valor(miembro, u"SELECT ulmavera.puedo_crear_tablas()"_s).toBool(), true);
    LLAMAR(admin, u"SELECT ulmavera.fijar_crea_tablas(?, false)"_s, e.texto(u"Calidad {s}"_s));
    QCOMPARE(valor(miembro, u"SELECT ulmavera.puedo_crear_tablas()"_s).toBool(), false);
}

void PruebaDepartamentos::permisoTablaYColumna()
{
    Escena e;
    PREPARAR(e);
    QSqlDatabase admin = e.como(e.admin);
    QSqlDatabase miembro = e.como(e.miembro);
    QSqlDatabase su = e.base.superusuario();
    // Four arguments act on the whole table; a fifth names a single column.
    const QString fijar = u"SELECT ulmavera.fijar_permiso(?, ?, ?, ?)"_s;
    const QString fijarColumna = u"SELECT ulmavera.fijar_permiso(?, ?, ?, ?, ?)"_s;

    // Any letter case and blanks around the privilege.
    LLAMAR(admin, fijar, e.depto, u"scada.pieza"_s, u" delete "_s, true);
    QCOMPARE(valor(su, u"SELECT has_table_privilege(?, 'scada.pieza', 'DELETE')"_s, {e.depto}).toBool(), true);
    LLAMAR(admin, fijar, e.depto, u"scada.pieza"_s, u"Delete"_s, false);
    QCOMPARE(valor(su, u"SELECT has_table_privilege(?, 'scada.pieza', 'DELETE')"_s, {e.depto}).toBool(), false);

    // One column: the member reads it and not the others.
    LLAMAR(admin, fijarColumna, e.depto, u"scada.pieza"_s, u"select"_s, true, u"nombre"_s);
    QVERIFY(BaseEmpresa::consultar(miembro, u"SELECT nombre FROM scada.pieza"_s).ok);
    // A refusal on peso shows that the grant stayed on nombre and did not widen to the table.
    QCOMPARE(BaseEmpresa::consultar(miembro, u"SELECT peso FROM scada.pieza"_s).codigo, u"42501"_s);

    // A view, and a table whose name needs quoting.
    LLAMAR(admin, fijar, e.depto, u"scada.vista_pieza"_s, u"SELECT"_s, true);
    // The member can read just nombre in pieza, but the view also selects id. It works because a
    // view reads its tables with the rights of its owner, here scada_owner.
    QVERIFY(BaseEmpresa::consultar(miembro, u"SELECT count(*) FROM scada.vista_pieza"_s).ok);
    // The name travels as text with its own double quotes. Without them PostgreSQL would fold it
    // to lower case and stop at the blank.
    LLAMAR(admin, fijar, e.depto, u"scada.\"Pieza Rara\""_s, u"SELECT"_s, true);
    QVERIFY(BaseEmpresa::consultar(miembro, u"SELECT count(*) FROM scada.\"Pieza Rara\""_s).ok);

    // Giving in a schema the department could not enter opens it; taking
    // away leaves the schema open.
    QCOMPARE(valor(su, u"SELECT has_schema_privilege(?, 'calidad', 'USAGE')"_s, {e.depto}).toBool(), false);
    LLAMAR(admin, fijar, e.depto, u"calidad.muestra"_s, u"SELECT"_s, true);
    QVERIFY(BaseEmpresa::consultar(miembro, u"SELECT count(*) FROM calidad.muestra"_s).ok);
    LLAMAR(admin, fijar, e.depto, u"calidad.muestra"_s, u"SELECT"_s, false);
    QCOMPARE(valor(su, u"SELECT has_schema_privilege(?, 'calidad', 'USAGE')"_s, {e.depto}).toBool(), true);
    // The open schema gives no access to the table itself, so the member is refused again.
    QCOMPARE(BaseEmpresa::consultar(miembro, u"SELECT count(*) FROM calidad.muestra"_s).codigo, u"42501"_s);
}

// The id of pieza is a serial, filled by nextval on pieza_id_seq. INSERT on the table alone would
// fail for a member who leaves id out, so the right to the sequence has to follow the right to
// insert.
void PruebaDepartamentos::permisoConSerial()
{
    Escena e;
    PREPARAR(e);
    QSqlDatabase admin = e.como(e.admin);
    QSqlDatabase miembro = e.como(e.miembro);
    QSqlDatabase su = e.base.superusuario();
    const QString secuencia = u"SELECT has_sequence_privilege(?, 'scada.pieza_id_seq', 'USAGE')"_s;

    LLAMAR(admin, u"SELECT ulmavera.fijar_permiso(?, 'scada.pieza', 'INSERT', true)"_s, e.depto);
    QCOMPARE(valor(su, secuencia, {e.depto}).toBool(), true);
    QVERIFY(BaseEmpresa::consultar(miembro, u"INSERT INTO scada.pieza (nombre) VALUES ('tornillo')"_s).ok);

    // One column taken away leaves the sequence; the whole table takes it.
    LLAMAR(admin, u"SELECT ulmavera.fijar_permiso(?, 'scada.pieza', 'INSERT', false, 'peso')"_s, e.depto);
    // INSERT was given on the whole table, and in PostgreSQL taking it from one column does not
    // reduce a table-wide grant. The member can still insert and so still needs the sequence.
    QCOMPARE(valor(su, secuencia, {e.depto}).toBool(), true);
    LLAMAR(admin, u"SELECT ulmavera.fijar_permiso(?, 'scada.pieza', 'INSERT', false)"_s, e.depto);
    QCOMPARE(valor(su, secuencia, {e.depto}).toBool(), false);

    // Per column, giving grants the sequence as well.
    LLAMAR(admin, u"SELECT ulmavera.fijar_permiso(?, 'scada.pieza', 'INSERT', true, 'nombre')"_s, e.depto);
    QCOMPARE(valor(su, secuencia, {e.depto}).toBool(), true);
    // Naming just nombre is enough: id comes from its default and needs no column right, only the
    // sequence.
    QVERIFY(BaseEmpresa::consultar(miembro, u"INSERT INTO scada.pieza (nombre) VALUES ('tuerca')"_s).ok);
}

// A table that a department made for itself belongs to its role; the
// administration still gives rights on it to another department.
void PruebaDepartamentos::permisoEnTablaDeDepartamento()
{
    Escena e;
    PREPARAR(e);
    const QString sistemas = e.empresa.crearCuenta(u"sistemas"_s, {u"depto_sistemas"_s});
    QVERIFY(e.base.ejecutar(u"INSERT INTO scada.trabajador (id, nombre, departamento, usuario) "
                            "VALUES (1, 'Sara', 'Sistemas', '%1')"_s.arg(sistemas)));
    // The department's own login makes the call, so the table comes from a department and not from
    // scada_owner, unlike the relations of the scene.
    LLAMAR(e.como(sistemas), u"SELECT ulmavera.crear_tabla_departamento('herramienta', 'id', 'entero')"_s);
    QSqlDatabase miembro = e.como(e.miembro);
    // Another department has no access to the new table at first, so the read at the end can come
    // only from the administrator's grant.
    QCOMPARE(BaseEmpresa::consultar(miembro, u"SELECT count(*) FROM scada.herramienta"_s).codigo, u"42501"_s);
    LLAMAR(e.como(e.admin), u"SELECT ulmavera.fijar_permiso(?, 'scada.herramienta', 'SELECT', true)"_s, e.depto);
    QVERIFY(BaseEmpresa::consultar(miembro, u"SELECT count(*) FROM scada.herramienta"_s).ok);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below it is
// required because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(PruebaDepartamentos)
#include "PruebaDepartamentos.moc"
