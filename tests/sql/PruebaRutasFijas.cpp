#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "ConsultasPrueba.h"
#include "Contrasenas.h"
#include "PasosBase.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The functions that run as scada_owner (the administration's, the table
// creation of a department, the plant's of the demo) never reach an object
// made in schema scada, where a plant may let a department create: a function
// or operator there that matches a call's types exactly would be chosen over
// the built-in and run with scada_owner's rights.
class PruebaRutasFijas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sombrasNoCorren();
    void caminosFijos();
};

namespace {

const QString kClave = u"Clave-Prueba-9"_s;
QString verificador() { return verificadorScram(kClave, {}, 4096); }

// A look-alike of a built-in that a department could make in scada. It leaves
// its name and the role it ran as in rastro.huella, then answers as the
// built-in would. `prueba` is an expression the server resolves to it when
// scada is in the path, so that its never running means something.
struct Sombra
{
    QString nombre;
    QString crear;
    QString prueba;
};

QString argumentos(qsizetype n)
{
    QStringList a;
    for (qsizetype i = 1; i <= n; ++i)
        a.append(u"$"_s + QString::number(i));
    return a.join(u", "_s);
}

Sombra sombraFuncion(const QString &funcion, const QStringList &tipos, const QString &devuelve, const QString &prueba)
{
    const QString nombre = u"%1(%2)"_s.arg(funcion, tipos.join(u", "_s));
    return {nombre,
            u"CREATE FUNCTION scada.%1 RETURNS %2 LANGUAGE sql AS $f$ "
            "INSERT INTO rastro.huella (sombra) VALUES ('%1'); SELECT pg_catalog.%3(%4) $f$"_s.arg(
                nombre, devuelve, funcion, argumentos(tipos.size())),
            prueba};
}

Sombra sombraIgual(const QString &derecho, const QString &prueba)
{
    const QString nombre = u"=(oid, %1)"_s.arg(derecho);
    return {nombre,
            u"CREATE FUNCTION scada.igual(oid, %1) RETURNS boolean LANGUAGE sql AS $f$ "
            "INSERT INTO rastro.huella (sombra) VALUES ('%2'); SELECT $1 OPERATOR(pg_catalog.=) $2::oid $f$; "
            "CREATE OPERATOR scada.= (LEFTARG = oid, RIGHTARG = %1, FUNCTION = scada.igual)"_s.arg(derecho, nombre),
            prueba};
}

// One for each kind of call with typed arguments in those functions: format
// takes VARIADIC "any" and quote_ident text, unnest anyarray, and no built-in
// = compares an oid with a regrole or a regclass.
QList<Sombra> sombras()
{
    const QString t = u"text"_s, n = u"name"_s;
    return {sombraFuncion(u"format"_s, {t, t}, t, u"format('%I', 'a'::text)"_s),
            sombraFuncion(u"format"_s, {t, n, t}, t, u"format('%I %I', 'a'::name, 'b'::text)"_s),
            sombraFuncion(u"format"_s, {t, n, n}, t, u"format('%I.%I', 'a'::name, 'b'::name)"_s),
            sombraFuncion(u"format"_s, {t, t, t}, t, u"format('%I %I', 'a'::text, 'b'::text)"_s),
            sombraFuncion(u"format"_s, {t, t, t, t}, t, u"format('%s %s %s', 'a'::text, 'b'::text, 'c'::text)"_s),
            sombraFuncion(u"format"_s, {t, t, t, t, t}, t,
                          u"format('%s %s %s %s', 'a'::text, 'b'::text, 'c'::text, 'd'::text)"_s),
            sombraFuncion(u"format"_s, {t, t, n, n, t}, t,
                          u"format('%s %I %I %s', 'a'::text, 'b'::name, 'c'::name, 'd'::text)"_s),
            sombraFuncion(u"quote_ident"_s, {n}, t, u"quote_ident('a'::name)"_s),
            sombraFuncion(u"unnest"_s, {u"text[]"_s}, u"SETOF text"_s,
                          u"(SELECT count(*) FROM unnest('{a}'::text[]))"_s),
            sombraIgual(u"regrole"_s, u"10::oid = 'scada_owner'::regrole"_s),
            sombraIgual(u"regclass"_s, u"1259::oid = 'pg_class'::regclass"_s)};
}

// What ran since the last look, as "shadow as role", and forgotten.
QString huellas(QSqlDatabase su)
{
    const QString vistas = valor(su, u"SELECT coalesce(string_agg(DISTINCT sombra || ' como ' || quien, ', '), '') "
                                     "FROM rastro.huella"_s)
                               .toString();
    BaseEmpresa::consultar(su, u"DELETE FROM rastro.huella"_s);
    return vistas;
}

// A company base with the plant, brought up to date, and the look-alikes in
// scada; an administrator, a person of the company (Ana, id 1, given an
// account by the calls), a table with a serial key, and a default privilege
// of scada_owner's in scada that a department's new table must lose.
struct Escena
{
    BaseDePrueba base;
    BaseEmpresa empresa{base};
    QString admin;

    QString s() const { return base.sufijo(); }
    QString texto(QString t) const
    {
        return t.replace(u"{s}"_s, s()).replace(u"{S}"_s, s().toUpper());
    }

    bool preparar(QString *error)
    {
        if (!empresa.prepararPlantaAlDia(error))
            return false;
        admin = empresa.crearAdministrador(u"admin"_s);
        for (const QString &r : {u"depto_calidad_{s}"_s, u"persona_{s}"_s, u"pi_r_{s}"_s})
            base.apuntarRol(texto(r));
        QString crear = u"CREATE SCHEMA rastro; "
                        "CREATE TABLE rastro.huella (sombra text, quien text DEFAULT current_user); "
                        "GRANT USAGE ON SCHEMA rastro TO PUBLIC; GRANT INSERT ON rastro.huella TO PUBLIC; "
                        "INSERT INTO scada.trabajador (id, nombre) VALUES (1, 'Ana'); "
                        "INSERT INTO scada.estacion (id, nombre, linea, proceso) "
                        "VALUES ('R-{S}', 'Prensa', 1, 'Corte'); "
                        "SET ROLE scada_owner; CREATE TABLE scada.pieza (id serial PRIMARY KEY, nombre text); "
                        "ALTER DEFAULT PRIVILEGES IN SCHEMA scada GRANT SELECT ON TABLES TO ulmavera_administrador; "
                        "RESET ROLE; "_s;
        for (const Sombra &sombra : sombras())
            crear += sombra.crear + u"; "_s;
        if (admin.isEmpty() || !base.ejecutar(texto(crear))) {
            *error = u"No se pudo preparar la escena"_s;
            return false;
        }
        return true;
    }
};

// Every function owned by scada_owner whose path takes in a schema where a
// role other than a superuser or one of scada_owner's members may create, and
// every definer among them without a fixed path.
QString inseguras(QSqlDatabase su)
{
    return valor(su, u"WITH f AS ("
                     "  SELECT p.oid::regprocedure::text AS firma, p.prosecdef,"
                     "         (SELECT substr(c, 13) FROM unnest(p.proconfig) c WHERE c LIKE 'search_path=%') AS camino"
                     "    FROM pg_proc p WHERE p.proowner = 'scada_owner'::regrole) "
                     "SELECT coalesce(string_agg(firma || ' [' || coalesce(camino, 'sin camino') || ']', E'\\n' "
                     "                           ORDER BY firma), '') "
                     "  FROM f "
                     " WHERE (prosecdef AND camino IS NULL) "
                     "    OR EXISTS (SELECT 1 FROM unnest(string_to_array(camino, ',')) e (esquema) "
                     "                 JOIN pg_namespace n ON n.nspname = btrim(btrim(e.esquema), '\"') "
                     "                 JOIN pg_roles r ON NOT r.rolsuper "
                     "                  AND NOT pg_has_role(r.oid, 'scada_owner', 'USAGE') "
                     "                  AND has_schema_privilege(r.oid, n.oid, 'CREATE'))"_s)
        .toString();
}

}  // namespace

// Each administration function the Suite calls, the table creation of a
// department's person and a collector's sample through the demo's trigger,
// with every look-alike in place: none of them runs.
void PruebaRutasFijas::sombrasNoCorren()
{
    Escena e;
    PREPARAR(e);
    QSqlDatabase su = e.base.superusuario();
    const QString superusuario = valor(su, u"SELECT current_user"_s).toString();
    // pg_catalog first in the path does not keep them out.
    for (const Sombra &sombra : sombras()) {
        QVERIFY(e.base.ejecutar(u"SET search_path = pg_catalog, scada, pg_temp; SELECT %1; RESET search_path"_s.arg(
            sombra.prueba)));
        QCOMPARE(huellas(su), sombra.nombre + u" como "_s + superusuario);
    }

    const QString depto = e.texto(u"depto_calidad_{s}"_s);
    const QString control = e.texto(u"Control {s}"_s);
    const QString persona = e.texto(u"persona_{s}"_s);
    const QString estacion = e.texto(u"R-{S}"_s);
    const QString verif = verificador();
    struct Llamada
    {
        QString quien;
        QString sql;
        QStringList valores;
    };
    const QString admin = e.admin;
    const QList<Llamada> llamadas = {
        {admin, u"SELECT ulmavera.crear_departamento($1)"_s, {e.texto(u"Calidad {s}"_s)}},
        {admin, u"SELECT ulmavera.crear_departamento($1)"_s, {e.texto(u" Calidad {s} "_s)}},
        {admin, u"SELECT ulmavera.renombrar_departamento($1, $2)"_s, {e.texto(u"Calidad {s}"_s), control}},
        {admin, u"SELECT ulmavera.fijar_iconos($1, string_to_array($2, ','))"_s, {control, u"tablero"_s}},
        {admin, u"SELECT ulmavera.fijar_crea_tablas($1, true)"_s, {control}},
        {admin, u"SELECT ulmavera.fijar_permiso($1, 'scada.pieza', 'insert', true)"_s, {depto}},
        {admin, u"SELECT ulmavera.fijar_permiso($1, 'scada.pieza', 'select', true, 'nombre')"_s, {depto}},
        {admin, u"SELECT ulmavera.fijar_permiso($1, 'scada.pieza', 'select', true)"_s, {depto}},
        {admin, u"SELECT ulmavera.fijar_exportar($1, 'scada.pieza', true)"_s, {depto}},
        {admin, u"SELECT ulmavera.fijar_exportar($1, 'scada.pieza', false)"_s, {depto}},
        {admin, u"SELECT ulmavera.fijar_permiso($1, 'scada.pieza', 'insert', false)"_s, {depto}},
        {admin, u"SELECT ulmavera.dar_cuenta(1, $1, $2)"_s, {persona, verif}},
        {admin, u"SELECT ulmavera.nueva_provisional(1, $1)"_s, {verif}},
        {admin, u"SELECT ulmavera.cambiar_departamento(1, $1)"_s, {control}},
        {admin, u"SELECT ulmavera.fijar_mantenimiento(1, true)"_s, {}},
        {admin, u"SELECT ulmavera.fijar_mantenimiento(1, false)"_s, {}},
        {persona, u"SELECT ulmavera.crear_tabla_departamento('propia', 'id', 'serial')"_s, {}},
        {admin, u"SELECT ulmavera.quitar_cuenta(1)"_s, {}},
        {admin, u"SELECT ulmavera.crear_pi($1, $2)"_s, {estacion, verif}},
        {admin, u"SELECT ulmavera.agregar_variable_pi($1, 'piezas_buenas', 'entero')"_s, {estacion}},
        {admin, u"SELECT ulmavera.agregar_variable_pi($1, 'piezas_malas', 'entero')"_s, {estacion}},
        {QString(), e.texto(u"CREATE TRIGGER lectura AFTER INSERT ON pi.r_{s} FOR EACH ROW "
                                "EXECUTE FUNCTION scada.lectura_de_colector()"_s), {}},
        {e.texto(u"pi_r_{s}"_s), e.texto(u"INSERT INTO pi.r_{s} (n, ts, tipo, piezas_buenas, piezas_malas) "
                                         "VALUES (1, now(), 'base', 5, 0)"_s), {}},
    };
    QStringList corrieron;
    for (const Llamada &l : llamadas) {
        // Empty: the superuser, as the demo's collectors set their trigger.
        const QString clave = l.quien == admin ? e.base.claveRoles() : kClave;
        QSqlDatabase db = l.quien.isEmpty() ? su : e.empresa.abrirComo(l.quien, clave);
        QVERIFY2(db.isOpen(), qPrintable(l.quien));
        const auto r = BaseEmpresa::consultarSecreto(db, l.sql, l.valores);
        QVERIFY2(r.ok, qPrintable(l.sql + u": "_s + r.mensaje));
        const QString vistas = huellas(su);
        if (!vistas.isEmpty())
            corrieron.append(l.sql + u": "_s + vistas);
        if (!l.quien.isEmpty())
            db.close();
    }
    QCOMPARE(valor(su, u"SELECT count(*) FROM scada.lectura WHERE estacion_id = ?"_s, {estacion}).toInt(), 1);
    // One line each: the test's message is cut short.
    for (const QString &c : std::as_const(corrieron))
        qWarning().noquote() << c;
    QVERIFY2(corrieron.isEmpty(), qPrintable(corrieron.join(u"\n"_s)));
}

// A plant's base made before step 6, where a department was given
// CREATE on scada, brought up to date on an administrator's login: afterwards
// no function of scada_owner's looks in a schema someone else may create in.
void PruebaRutasFijas::caminosFijos()
{
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    const QList<PasoBase> pasos = pasosBase();
    for (const PasoBase &p : pasos) {
        if (p.numero > 1 && p.ruta < u":/sql/18_rutas_fijas.sql"_s)
            QVERIFY2(empresa.correrScript(p.ruta, &error), qPrintable(error));
    }
    QVERIFY(base.ejecutar(u"GRANT CREATE ON SCHEMA scada TO depto_sistemas"_s));
    QSqlDatabase su = base.superusuario();
    QVERIFY2(inseguras(su).contains(u"ulmavera.crear_tabla_departamento(text,text,text)"_s), qPrintable(inseguras(su)));

    const QString admin = empresa.crearAdministrador(u"admin"_s);
    QSqlDatabase db = empresa.abrirComo(admin);
    QVERIFY(db.isOpen());
    QVERIFY2(aplicarPasosBase(db, &error, pasos), qPrintable(error));
    int version = 0;
    QCOMPARE(revisarVersionBase(db, &version, pasos, &error), EstadoBase::AlDia);
    const QString quedan = inseguras(su);
    if (!quedan.isEmpty())
        qWarning().noquote() << quedan;
    QVERIFY2(quedan.isEmpty(), qPrintable(quedan));
}

QTEST_GUILESS_MAIN(PruebaRutasFijas)
#include "PruebaRutasFijas.moc"
