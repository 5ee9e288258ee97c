/*
 * Checks how the program judges a table that a department owns before someone else reads or writes
 * it, and how it holds that table during the read. prepararPlanta builds a set of roles and small
 * tables, each table with one trait to detect, in a model base that is made once; each test that
 * needs them works on a copy. entrarComo logs in as one of the roles, and the test then calls the
 * permission functions over that connection. The rows name a role and a table and give the text
 * expected back, where an empty text means no objection. The last tests cover a table that changes
 * while a reader waits for it, and reading with row security off.
 */
#include "BaseDePrueba.h"
#include "Permisos.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A department ("dep") owns tables carrying each kind of rule; a plain member
// of the department, an administrator who is also in it, and a captain read
// them with their own logins.
struct Planta
{
    // Plain role names, used as logins by entrarComo except for dep, which cannot log in. ajeno
    // belongs to a second group and has no tie to dep.
    QString dep, miembro, admin, capitan, ajeno;
};

// Fills p and creates the roles first and the tables after them, since the SQL names the
// department as owner. Returns false at the first part that fails, and p may then be half filled.
bool prepararPlanta(BaseDePrueba &base, Planta &p)
{
    // The members created below are put IN ROLE of these, which the server accepts just for roles
    // that exist.
    for (const QString &comun : {u"scada_owner"_s, u"ulmavera_administrador"_s, u"ulmavera_capitan"_s}) {
        if (!base.asegurarRolComun(comun))
            return false;
    }
    // A department as the company base makes it: a group that cannot log in.
    p.dep = u"depto_dep_"_s + base.sufijo().toLower();
    // Quoted here but written bare in the IN ROLE clauses and in the SQL below. The server folds
    // bare names to lower case, so the name is lower case to mean the same role both ways.
    if (!base.ejecutar(u"CREATE ROLE "_s + citarIdentificador(p.dep) + u" NOLOGIN"_s))
        return false;
    // This role was made with direct SQL and not through crearRol, so base has to be told its name
    // separately.
    base.apuntarRol(p.dep);
    p.miembro = base.crearRol(u"miembro"_s, u"IN ROLE "_s + p.dep);
    p.admin = base.crearRol(u"admin"_s, u"IN ROLE ulmavera_administrador, "_s + p.dep);
    p.capitan = base.crearRol(u"capitan"_s, u"IN ROLE ulmavera_capitan"_s);
    // A plain member of another department.
    const QString otro = base.crearRol(u"otro"_s);
    // When otro could not be made, ajeno stays empty and the check below catches both cases.
    p.ajeno = otro.isEmpty() ? QString() : base.crearRol(u"ajeno"_s, u"IN ROLE "_s + otro);
    if (p.dep.isEmpty() || p.miembro.isEmpty() || p.admin.isEmpty() || p.capitan.isEmpty() || p.ajeno.isEmpty())
        return false;
    // %1 is the department. What is created between SET ROLE and RESET ROLE belongs to it; the
    // wrapper comes earlier because creating one takes a superuser. The scada objects are made by
    // the superuser and handed to scada_owner, except scada.del_super, which stays as it is. A
    // GRANT on ALL TABLES reaches just the tables that exist when it runs, so a new table has to
    // go above the one for its schema. Without it a login would fail for lack of permission and
    // not for the trait its table carries.
    const QString sql = uR"(
        CREATE SCHEMA d AUTHORIZATION %1;
        GRANT USAGE ON SCHEMA d TO PUBLIC;
        CREATE FOREIGN DATA WRAPPER d_envoltura;
        GRANT USAGE ON FOREIGN DATA WRAPPER d_envoltura TO %1;
        SET ROLE %1;
        CREATE TABLE d.simple (id int);
        CREATE TABLE d.filas (id int); ALTER TABLE d.filas ENABLE ROW LEVEL SECURITY;
        CREATE TABLE d.forzada (id int); ALTER TABLE d.forzada FORCE ROW LEVEL SECURITY;
        CREATE TABLE d.politica (id int); CREATE POLICY p ON d.politica USING (id > 0);
        CREATE TABLE d.por_defecto (id int DEFAULT 7);
        CREATE TABLE d.revisada (id int CHECK (id > 0));
        CREATE TABLE d.con_regla (id int); CREATE RULE r AS ON UPDATE TO d.con_regla DO INSTEAD NOTHING;
        CREATE FUNCTION d.nada() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NEW; END$$;
        CREATE TABLE d.disparada (id int); CREATE TRIGGER t BEFORE INSERT ON d.disparada FOR EACH ROW EXECUTE FUNCTION d.nada();
        CREATE TABLE d.referida (id int PRIMARY KEY);
        CREATE TABLE d.con_clave_ajena (id int REFERENCES d.referida);
        CREATE TABLE d."Rara""Tabla" (id int);
        CREATE VIEW d.vista AS SELECT id FROM d.simple;
        CREATE TABLE d.padre_limpio (id int); CREATE TABLE d.hijo_limpio () INHERITS (d.padre_limpio);
        CREATE TABLE d.padre_revisado (id int); CREATE TABLE d.hijo_revisado (CHECK (id > 0)) INHERITS (d.padre_revisado);
        CREATE TABLE d.padre_por_defecto (id int); CREATE TABLE d.hijo_por_defecto () INHERITS (d.padre_por_defecto);
        ALTER TABLE d.hijo_por_defecto ALTER COLUMN id SET DEFAULT 7;
        CREATE TABLE d.padre_con_regla (id int); CREATE TABLE d.hijo_con_regla () INHERITS (d.padre_con_regla);
        CREATE RULE r AS ON UPDATE TO d.hijo_con_regla DO INSTEAD NOTHING;
        CREATE TABLE d.padre_disparado (id int); CREATE TABLE d.hijo_disparado () INHERITS (d.padre_disparado);
        CREATE TRIGGER t BEFORE UPDATE ON d.hijo_disparado FOR EACH ROW EXECUTE FUNCTION d.nada();
        CREATE TABLE d.padre_filtrado (id int); CREATE TABLE d.hijo_filtrado () INHERITS (d.padre_filtrado);
        ALTER TABLE d.hijo_filtrado ENABLE ROW LEVEL SECURITY;
        CREATE TABLE d.abuelo (id int); CREATE TABLE d.hijo () INHERITS (d.abuelo);
        CREATE TABLE d.nieto () INHERITS (d.hijo);
        CREATE TRIGGER t BEFORE UPDATE ON d.nieto FOR EACH ROW EXECUTE FUNCTION d.nada();
        CREATE TABLE d.particionada (id int) PARTITION BY RANGE (id);
        CREATE TABLE d.parte PARTITION OF d.particionada FOR VALUES FROM (0) TO (10);
        ALTER TABLE d.parte ADD CHECK (id >= 0);
        CREATE TABLE d.en_dos_niveles (id int) PARTITION BY RANGE (id);
        CREATE TABLE d.nivel PARTITION OF d.en_dos_niveles FOR VALUES FROM (0) TO (10) PARTITION BY RANGE (id);
        CREATE TABLE d.hoja_del_nivel PARTITION OF d.nivel FOR VALUES FROM (0) TO (5);
        ALTER TABLE d.hoja_del_nivel ALTER COLUMN id SET DEFAULT 1;
        CREATE DOMAIN d.positivo AS int CHECK (VALUE > 0);
        CREATE TABLE d.con_dominio (id int, n d.positivo);
        CREATE DOMAIN d.suelto AS int;
        CREATE TABLE d.con_dominio_suelto (id int, n d.suelto[]);
        CREATE TABLE d.padre_de_dominio (id int);
        CREATE TABLE d.hijo_de_dominio (n d.positivo) INHERITS (d.padre_de_dominio);
        CREATE FUNCTION d.doble(int) RETURNS int LANGUAGE sql IMMUTABLE AS 'SELECT $1 * 2';
        CREATE TABLE d.con_expresion (id int); CREATE INDEX ON d.con_expresion ((d.doble(id)));
        CREATE TABLE d.con_parcial (id int); CREATE INDEX ON d.con_parcial (id) WHERE id > 0;
        CREATE TABLE d.con_exclusion (id int, EXCLUDE USING btree (id WITH =));
        CREATE TABLE d.con_indices (id int PRIMARY KEY, n int UNIQUE); CREATE INDEX ON d.con_indices (n DESC, id);
        CREATE TABLE d.por_expresion (id int) PARTITION BY RANGE ((id * 2));
        CREATE TABLE d.padre_de_expresion (id int);
        CREATE TABLE d.hijo_de_expresion () INHERITS (d.padre_de_expresion);
        CREATE INDEX ON d.hijo_de_expresion (abs(id));
        CREATE SERVER d_servidor FOREIGN DATA WRAPPER d_envoltura;
        CREATE TABLE d.con_foranea (id int) PARTITION BY RANGE (id);
        CREATE FOREIGN TABLE d.foranea PARTITION OF d.con_foranea FOR VALUES FROM (0) TO (10) SERVER d_servidor;
        CREATE TYPE d.tono AS ENUM ('claro', 'oscuro');
        CREATE TABLE d.cambiante (id int);
        CREATE TABLE d.con_enum (id int, t d.tono);
        CREATE TABLE d.con_arreglo (id int, t d.tono[]);
        CREATE TABLE d.con_fila (id int, f d.simple);
        CREATE TYPE d.rango AS RANGE (subtype = int4);
        CREATE TABLE d.con_rango (id int, r d.rango);
        CREATE TABLE d.con_multirango (id int, r d.rango_multirange);
        CREATE TYPE d.numeric AS ENUM ('1');
        CREATE TABLE d.parecida (id int, n d.numeric);
        GRANT SELECT ON ALL TABLES IN SCHEMA d TO PUBLIC;
        RESET ROLE;
        CREATE SCHEMA scada;
        CREATE DOMAIN scada.tono AS d.tono; ALTER DOMAIN scada.tono OWNER TO scada_owner;
        CREATE DOMAIN scada.tono_de_tono AS scada.tono; ALTER DOMAIN scada.tono_de_tono OWNER TO scada_owner;
        CREATE TABLE scada.con_tono (id int, t scada.tono_de_tono); ALTER TABLE scada.con_tono OWNER TO scada_owner;
        CREATE TYPE scada.par AS (a int, t d.tono); ALTER TYPE scada.par OWNER TO scada_owner;
        CREATE TABLE scada.con_par (id int, p scada.par[]); ALTER TABLE scada.con_par OWNER TO scada_owner;
        CREATE TYPE scada.numeric AS ENUM ('1'); ALTER TYPE scada.numeric OWNER TO scada_owner;
        CREATE DOMAIN scada.positivo AS int CHECK (VALUE > 0); ALTER DOMAIN scada.positivo OWNER TO scada_owner;
        CREATE TABLE scada.de_planta (id int, n scada.numeric, p scada.positivo, t timestamptz[], j jsonb,
                                      r int4range);
        ALTER TABLE scada.de_planta OWNER TO scada_owner;
        CREATE TABLE scada.propia (id int); ALTER TABLE scada.propia ENABLE ROW LEVEL SECURITY;
        ALTER TABLE scada.propia OWNER TO scada_owner;
        CREATE TABLE scada.del_super (id int DEFAULT 1); ALTER TABLE scada.del_super ENABLE ROW LEVEL SECURITY;
        GRANT USAGE ON SCHEMA scada TO PUBLIC;
        GRANT SELECT ON ALL TABLES IN SCHEMA scada TO PUBLIC;
    )"_s.arg(p.dep);
    // A new table trait goes into the SQL above together with a row in reglas_data that reads or
    // writes it.
    return base.ejecutar(sql);
}

// Works on a copy of the connection data, so changing the user leaves base as it was. If the login
// fails, the cause is logged and a closed connection comes back, which callers notice through
// isOpen or transaction.
QSqlDatabase entrarComo(BaseDePrueba &base, const QString &rol)
{
    ConexionBd bd = base.conexion();
    bd.usuario = rol;
    const QString nombre = u"como_"_s + rol;
    QString error;
    if (!bd.abrir(nombre, &error, base.claveRoles()))
        qWarning().noquote() << error;
    // With false the call does not try to open the connection again.
    return QSqlDatabase::database(nombre, false);
}

// Turns the short word used in the rows into the real role name, which changes with the suffix of
// the base. A word other than the first three gives the captain.
QString rolDe(const Planta &p, const QString &quien)
{
    if (quien == u"miembro")
        return p.miembro;
    if (quien == u"admin")
        return p.admin;
    if (quien == u"ajeno")
        return p.ajeno;
    return p.capitan;
}

// Looks for the lock among those of this same session, by its pid, so another connection's lock
// does not count. Just this one mode counts: the lock an ordinary SELECT takes is weaker and gives
// false.
bool tieneBloqueo(QSqlDatabase db, const QString &tabla)
{
    QSqlQuery q(db);
    q.prepare(u"SELECT count(*) FROM pg_locks WHERE pid = pg_backend_pid() AND relation = to_regclass(?) "
              "AND mode = 'ShareUpdateExclusiveLock'"_s);
    // The name goes in as a bound value and to_regclass resolves its quotes, so a name like
    // d."Rara""Tabla" needs no escaping here.
    q.addBindValue(tabla);
    return q.exec() && q.next() && q.value(0).toInt() > 0;
}

}  // namespace

// Tests that use the plant share the model's roles and m_planta but not its tables: a test may
// change its own copy without the next one noticing.
class PruebaPermisos : public QObject
{
    Q_OBJECT

    // The plant every test reads, made once (each of its types costs the
    // hostile base its look-alikes in every login's schema) and copied for
    // each: the roles are the model's, each copy a database of its own.
    std::unique_ptr<BaseDePrueba> m_modelo;
    // Holds the role names of the model, which serve for the copies as well because roles belong
    // to the server and not to one database.
    Planta m_planta;
    // Stays false when the model is not valid or its plant failed. Tests look at it after
    // REQUIERE_BASE, so a plant that could not be made shows up as a failure of its own.
    bool m_plantaHecha = false;

    // Builds the model on the first call. m_modelo is set before the plant is prepared, so a
    // failed attempt is not repeated by later tests; they find m_plantaHecha false instead.
    BaseDePrueba &modelo()
    {
        if (!m_modelo) {
            m_modelo = std::make_unique<BaseDePrueba>(u"permisos_modelo"_s);
            // The plant is not attempted on a base that is not valid.
            m_plantaHecha = m_modelo->valida() && prepararPlanta(*m_modelo, m_planta);
        }
        return *m_modelo;
    }

private Q_SLOTS:
    // Runs once after the last test. The model has to outlive the copies, since they use its
    // roles.
    void cleanupTestCase() { m_modelo.reset(); }

    // A refusal can be known by the code given apart, by the English or Spanish wording, or by the
    // code inside the text; other errors must come back word for word.
    void mensaje_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("accion");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("esperado");
        const QString dep = u"Tu departamento no puede cambiar esta tabla"_s;
        // The code alone is enough, as the text says nothing about permissions.
        QTest::addRow("código") << u"lo que sea"_s << u"cambiar esta tabla"_s << u"42501"_s << dep;
        QTest::addRow("mayúsculas") << u"ERROR: PERMISSION DENIED for table x"_s << u"cambiar esta tabla"_s << QString() << dep;
        QTest::addRow("castellano") << u"ERROR: permiso denegado a la tabla x"_s << u"cambiar esta tabla"_s << QString() << dep;
        QTest::addRow("código en el texto") << u"ERROR: ... (42501)"_s << u"cambiar esta tabla"_s << QString() << dep;
        // 42P01 shares its first two characters with 42501, so comparing just the class of the
        // code would take a missing table for a refusal.
        QTest::addRow("otro de la clase 42")
            << u"ERROR: relation \"x\" does not exist (42P01)"_s << u"cambiar esta tabla"_s << u"42P01"_s
            << u"ERROR: relation \"x\" does not exist (42P01)"_s;
        // An empty action is not replaced by another word: the sentence just ends after its space.
        QTest::addRow("acción vacía") << u"x"_s << QString() << u"42501"_s << u"Tu departamento no puede "_s;
    }

    void mensaje()
    {
        QFETCH(QString, error);
        QFETCH(QString, accion);
        QFETCH(QString, codigo);
        QFETCH(QString, esperado);
        QCOMPARE(mensajePermiso(error, accion, codigo), esperado);
    }

    // guardar tells a write (true) from a read (false), and the same table may be fine for one and
    // not for the other. An empty esperado means that nothing stands in the way.
    void reglas_data()
    {
        QTest::addColumn<QString>("quien");
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<bool>("guardar");
        QTest::addColumn<QString>("esperado");
        // The expected texts come from the program's own functions, so rewording a message does
        // not touch these rows.
        const QString abrir = textoReglasAbrir(), guardar = textoReglasGuardar();
        // A member of the owning department gets no objection, even with row security or a trigger
        // on the table.
        QTest::addRow("miembro, filas") << u"miembro"_s << u"d.filas"_s << false << QString();
        QTest::addRow("miembro, guarda con disparador") << u"miembro"_s << u"d.disparada"_s << true << QString();
        QTest::addRow("admin, simple") << u"admin"_s << u"d.simple"_s << true << QString();
        QTest::addRow("admin, filas") << u"admin"_s << u"d.filas"_s << false << abrir;
        // d.forzada has FORCE without ENABLE, and d.politica a policy without ENABLE. Both count
        // although row security is not active on them.
        QTest::addRow("admin, forzada") << u"admin"_s << u"d.forzada"_s << false << abrir;
        QTest::addRow("admin, política sin activar") << u"admin"_s << u"d.politica"_s << false << abrir;
        // Defaults, checks, rules and triggers come into play on a write, so the same table passes
        // when it is just read.
        QTest::addRow("admin, defecto lee") << u"admin"_s << u"d.por_defecto"_s << false << QString();
        QTest::addRow("admin, defecto guarda") << u"admin"_s << u"d.por_defecto"_s << true << guardar;
        QTest::addRow("admin, check guarda") << u"admin"_s << u"d.revisada"_s << true << guardar;
        QTest::addRow("admin, regla guarda") << u"admin"_s << u"d.con_regla"_s << true << guardar;
        QTest::addRow("admin, regla lee") << u"admin"_s << u"d.con_regla"_s << false << QString();
        QTest::addRow("admin, disparador guarda") << u"admin"_s << u"d.disparada"_s << true << guardar;
        // The server enforces a foreign key with internal triggers of its own. Those must not
        // count as triggers of the department, or tables with a reference could not be saved.
        QTest::addRow("admin, clave ajena guarda") << u"admin"_s << u"d.con_clave_ajena"_s << true << QString();
        // A write through a parent reaches its children and partitions.
        QTest::addRow("admin, hijo limpio guarda") << u"admin"_s << u"d.padre_limpio"_s << true << QString();
        // The parent has no check itself; the one that matters is on the child, and it matters for
        // the write but not for the read.
        QTest::addRow("admin, check del hijo guarda") << u"admin"_s << u"d.padre_revisado"_s << true << guardar;
        QTest::addRow("admin, check del hijo lee") << u"admin"_s << u"d.padre_revisado"_s << false << QString();
        QTest::addRow("admin, defecto del hijo guarda") << u"admin"_s << u"d.padre_por_defecto"_s << true << guardar;
        QTest::addRow("admin, regla del hijo guarda") << u"admin"_s << u"d.padre_con_regla"_s << true << guardar;
        QTest::addRow("admin, disparador del hijo guarda") << u"admin"_s << u"d.padre_disparado"_s << true << guardar;
        // Row security matters for a read as well, so here the child is enough to stop one through
        // the parent.
        QTest::addRow("admin, filas del hijo lee") << u"admin"_s << u"d.padre_filtrado"_s << false << abrir;
        // The trigger sits two levels down, from abuelo to hijo to nieto, so looking at direct
        // children alone would miss it.
        QTest::addRow("admin, disparador del nieto guarda") << u"admin"_s << u"d.abuelo"_s << true << guardar;
        QTest::addRow("admin, check de la partición guarda") << u"admin"_s << u"d.particionada"_s << true << guardar;
        // The default is on hoja_del_nivel, a partition of a partition.
        QTest::addRow("admin, defecto de la subpartición guarda")
            << u"admin"_s << u"d.en_dos_niveles"_s << true << guardar;
        // A domain's checks run on every value written; one without checks may
        // get one at any moment from its owner.
        QTest::addRow("admin, dominio guarda") << u"admin"_s << u"d.con_dominio"_s << true << textoTiposGuardar();
        // Reading runs a type's casts wherever the statement casts or
        // compares a column: each type the columns are made of is judged.
        const QString tipos = textoTiposAbrir();
        QTest::addRow("admin, dominio lee") << u"admin"_s << u"d.con_dominio"_s << false << tipos;
        QTest::addRow("admin, enum lee") << u"admin"_s << u"d.con_enum"_s << false << tipos;
        QTest::addRow("capitán, enum lee") << u"capitan"_s << u"d.con_enum"_s << false << tipos;
        // The type belongs to the member's own department, so the same column that stops the
        // administrator is no obstacle here.
        QTest::addRow("miembro, su enum lee") << u"miembro"_s << u"d.con_enum"_s << false << QString();
        // Being a plain member does not help when the department is another one; the next row
        // shows that a table with just an int column is still readable.
        QTest::addRow("otro departamento, enum lee") << u"ajeno"_s << u"d.con_enum"_s << false << tipos;
        QTest::addRow("otro departamento, tabla simple lee") << u"ajeno"_s << u"d.simple"_s << false << QString();
        // The enum is not the column's own type here but that of the array's elements, so the
        // check has to look inside. The next rows do the same for a table's row type, a range and
        // a multirange.
        QTest::addRow("admin, arreglo de enum lee") << u"admin"_s << u"d.con_arreglo"_s << false << tipos;
        QTest::addRow("admin, fila de una tabla lee") << u"admin"_s << u"d.con_fila"_s << false << tipos;
        QTest::addRow("admin, rango lee") << u"admin"_s << u"d.con_rango"_s << false << tipos;
        QTest::addRow("admin, multirango lee") << u"admin"_s << u"d.con_multirango"_s << false << tipos;
        // d.numeric shares its name with a built-in type. It must be judged by the type it is and
        // not by its name.
        QTest::addRow("admin, numeric parecido lee") << u"admin"_s << u"d.parecida"_s << false << tipos;
        QTest::addRow("admin, enum guarda") << u"admin"_s << u"d.con_enum"_s << true << textoTiposGuardar();
        // The column leads from scada.tono_de_tono to scada.tono and on to d.tono. The first two
        // belong to scada_owner, and just the end of the chain belongs to the department.
        QTest::addRow("capitán, dominios de planta sobre un enum ajeno lee")
            << u"capitan"_s << u"scada.con_tono"_s << false << tipos;
        QTest::addRow("admin, dominios de planta sobre un enum ajeno guarda")
            << u"admin"_s << u"scada.con_tono"_s << true << textoTiposGuardar();
        QTest::addRow("miembro, dominios de planta sobre su enum lee")
            << u"miembro"_s << u"scada.con_tono"_s << false << QString();
        // Here the path goes from the array to scada.par and on to its field t, which is of type
        // d.tono.
        QTest::addRow("admin, arreglo de un compuesto de planta con un enum ajeno lee")
            << u"admin"_s << u"scada.con_par"_s << false << tipos;
        // Types of scada_owner pass together with the built-in ones, even scada.numeric with its
        // familiar name and scada.positivo with a check.
        QTest::addRow("capitán, tipos de planta lee") << u"capitan"_s << u"scada.de_planta"_s << false << QString();
        // d.suelto has no check now and sits inside an array, yet it is reported like a domain
        // that has one.
        QTest::addRow("admin, arreglo de un dominio sin checks guarda")
            << u"admin"_s << u"d.con_dominio_suelto"_s << true << textoTiposGuardar();
        // The parent has just an int column; the domain is in a column that the child adds.
        QTest::addRow("admin, dominio del hijo guarda")
            << u"admin"_s << u"d.padre_de_dominio"_s << true << textoTiposGuardar();
        // A write computes index expressions and partial predicates (exclusion
        // constraints' too) and a partitioned table's key; a foreign table
        // hands the row to its wrapper, and cannot be held. Plain indexes
        // compute nothing of the department's; the planner computes an index
        // expression that calls a department's function on a read too.
        QTest::addRow("admin, expresión de índice guarda") << u"admin"_s << u"d.con_expresion"_s << true << guardar;
        QTest::addRow("admin, expresión de índice lee") << u"admin"_s << u"d.con_expresion"_s << false << abrir;
        QTest::addRow("admin, índice parcial guarda") << u"admin"_s << u"d.con_parcial"_s << true << guardar;
        QTest::addRow("admin, exclusión guarda") << u"admin"_s << u"d.con_exclusion"_s << true << guardar;
        // A primary key, a unique column and an index on plain columns with DESC pass: having an
        // index is no reason by itself.
        QTest::addRow("admin, índices simples guarda") << u"admin"_s << u"d.con_indices"_s << true << QString();
        // The partition key is id * 2, so it has to be computed to place the row.
        QTest::addRow("admin, clave de partición calculada guarda")
            << u"admin"_s << u"d.por_expresion"_s << true << guardar;
        QTest::addRow("admin, expresión de índice del hijo guarda")
            << u"admin"_s << u"d.padre_de_expresion"_s << true << guardar;
        // This one has a text of its own, since the reason is that the table cannot be held and
        // not that it carries a rule.
        QTest::addRow("admin, partición foránea guarda")
            << u"admin"_s << u"d.con_foranea"_s << true << textoSinApartarGuardar();
        // The captain is not a member of the department either and is judged like the
        // administrator; the member rows that follow get no objection to the same tables.
        QTest::addRow("capitán, índice parcial guarda") << u"capitan"_s << u"d.con_parcial"_s << true << guardar;
        QTest::addRow("miembro, expresión de índice guarda") << u"miembro"_s << u"d.con_expresion"_s << true
                                                             << QString();
        QTest::addRow("miembro, dominio guarda") << u"miembro"_s << u"d.con_dominio"_s << true << QString();
        QTest::addRow("miembro, disparador del hijo guarda") << u"miembro"_s << u"d.padre_disparado"_s << true
                                                             << QString();
        QTest::addRow("capitán, disparador del hijo guarda") << u"capitan"_s << u"d.padre_disparado"_s << true
                                                             << guardar;
        QTest::addRow("capitán, filas") << u"capitan"_s << u"d.filas"_s << false << abrir;
        QTest::addRow("capitán, defecto guarda") << u"capitan"_s << u"d.por_defecto"_s << true << guardar;
        // scada.propia has row security and scada.del_super a default as well, yet both pass. What
        // decides is the owner: scada_owner and the superuser are not a department.
        QTest::addRow("de scada_owner") << u"admin"_s << u"scada.propia"_s << true << QString();
        QTest::addRow("del superusuario") << u"capitan"_s << u"scada.del_super"_s << true << QString();
        // The doubled quote inside the name stands for one quote, so the table is called
        // Rara"Tabla and the name has to be read as the server reads it.
        QTest::addRow("nombre citado") << u"admin"_s << u"d.\"Rara\"\"Tabla\""_s << true << QString();
        // A table that cannot be found gives a text and not an empty answer, because empty would
        // mean that it may be used. Text that is not a plain table name ends the same way.
        QTest::addRow("no existe") << u"admin"_s << u"d.nada"_s << false << textoSinRevisar();
        QTest::addRow("texto hostil") << u"admin"_s << u"d.simple; DROP TABLE d.simple"_s << false << textoSinRevisar();
    }

    void reglas()
    {
        QFETCH(QString, quien);
        QFETCH(QString, tabla);
        QFETCH(bool, guardar);
        QFETCH(QString, esperado);
        // modelo() runs while this line is evaluated, so m_plantaHecha and m_planta hold their
        // final values just from here on.
        BaseDePrueba base(modelo(), u"permisos"_s);
        REQUIERE_BASE(base);
        QVERIFY(m_plantaHecha);
        const Planta &p = m_planta;
        QSqlDatabase db = entrarComo(base, rolDe(p, quien));
        QVERIFY(db.isOpen());
        QCOMPARE(tablaConReglas(db, tabla, guardar), esperado);
        // Shows that the connection still answers after the check and that d.simple is still
        // there, which matters for the row whose text carries a DROP. The optional keeps "it
        // exists" apart from "could not find out".
        QCOMPARE(existeTablaSabido(db, u"d.simple"_s), std::optional<bool>(true));
    }

    // error holds just the start of the expected text, and empty accepts whatever text comes.
    // bloqueada names the table whose lock must be held; empty skips that check.
    void reservar_data()
    {
        QTest::addColumn<QString>("quien");
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<bool>("soloSeguridad");
        QTest::addColumn<bool>("bien");
        QTest::addColumn<QString>("error");  // the start of it
        QTest::addColumn<QString>("bloqueada");
        QTest::addRow("tabla simple") << u"admin"_s << u"d.simple"_s << false << true << QString() << u"d.simple"_s;
        QTest::addRow("nombre citado") << u"admin"_s << u"d.\"Rara\"\"Tabla\""_s << false << true << QString()
                                       << u"d.\"Rara\"\"Tabla\""_s;
        QTest::addRow("con reglas") << u"admin"_s << u"d.filas"_s << false << false << textoReglasAbrir() << u"d.filas"_s;
        // A member's own department's table runs its code with its own rights.
        QTest::addRow("miembro con reglas") << u"miembro"_s << u"d.filas"_s << false << true << QString() << QString();
        // With soloSeguridad the table is not judged or locked, so one with rules passes and, in
        // the next row, so does one that does not exist.
        QTest::addRow("solo seguridad") << u"admin"_s << u"d.filas"_s << true << true << QString() << QString();
        QTest::addRow("solo seguridad sin tabla") << u"admin"_s << u"d.nada"_s << true << true << QString() << QString();
        QTest::addRow("no existe") << u"admin"_s << u"d.nada"_s << false << false << u"No hay una tabla llamada «d.nada»."_s
                                   << QString();
        // A view is refused with the text used for a missing table.
        QTest::addRow("vista") << u"admin"_s << u"d.vista"_s << false << false << u"No hay una tabla llamada"_s << QString();
        // The name ends a LOCK statement early and adds a DROP. It must be refused with some text,
        // and d.referida is looked up at the end to see that it is still there.
        QTest::addRow("inyección con punto y coma")
            << u"admin"_s << u"d.simple IN ACCESS EXCLUSIVE MODE; DROP TABLE d.referida CASCADE; --"_s << false << false
            << QString() << QString();
        QTest::addRow("inyección con comillas")
            << u"admin"_s << u"d.\"simple\" IN ACCESS EXCLUSIVE MODE; DROP TABLE d.referida CASCADE; --"_s << false
            << false << QString() << QString();
    }

    void reservar()
    {
        QFETCH(QString, quien);
        QFETCH(QString, tabla);
        QFETCH(bool, soloSeguridad);
        QFETCH(bool, bien);
        QFETCH(QString, error);
        QFETCH(QString, bloqueada);
        BaseDePrueba base(modelo(), u"permisos"_s);
        REQUIERE_BASE(base);
        QVERIFY(m_plantaHecha);
        const Planta &p = m_planta;
        QSqlDatabase db = entrarComo(base, rolDe(p, quien));
        // The lock lasts until the transaction ends, so without one there would be nothing left
        // for tieneBloqueo to find.
        QVERIFY(db.transaction());
        QString texto;
        // Failure needs a text and success must leave it empty, so the caller can show texto as it
        // comes.
        QCOMPARE(reservarLectura(db, tabla, soloSeguridad, &texto), bien);
        if (bien)
            QVERIFY(texto.isEmpty());
        else
            QVERIFY2(!texto.isEmpty() && texto.startsWith(error), qPrintable(texto));
        if (!bloqueada.isEmpty())
            QVERIFY(tieneBloqueo(db, bloqueada));
        // In this mode the setting must be off in the caller's transaction, and d.filas must have
        // no lock from this session.
        if (soloSeguridad) {
            QSqlQuery q(db);
            QVERIFY(q.exec(u"SELECT current_setting('row_security')"_s) && q.next());
            QCOMPARE(q.value(0).toString(), u"off"_s);
            QVERIFY(!tieneBloqueo(db, u"d.filas"_s));
        }
        // Ends the transaction, which also frees its locks, before the superuser connection is
        // asked about d.referida.
        db.rollback();
        QVERIFY2(existeTablaSabido(base.superusuario(), u"d.referida"_s) == std::optional<bool>(true),
                 "la tabla víctima desapareció");
    }

    // A transaction of one snapshot (the export's) takes it at its first
    // query. The department turns a column into its own type while the reader
    // begins: the rules check must see the table as it is once locked, not as
    // the snapshot taken before the lock had it.
    void reservarTrasCambioDeTipo()
    {
        BaseDePrueba base(modelo(), u"permisos"_s);
        REQUIERE_BASE(base);
        QVERIFY(m_plantaHecha);
        const Planta &p = m_planta;
        // Copied so that the thread works with values of its own and does not reach into base.
        const ConexionBd datos = base.conexion();
        const QString clave = base.claveSuperusuario();
        const QString dep = p.dep;
        // The flags are how the two threads tell each other where they are: the type has been
        // changed, the reader was seen waiting, the thread is through. They are declared before
        // the thread, whose destructor joins it, so they outlive it even when a check returns
        // early.
        std::atomic<bool> cambiada{false};
        std::atomic<bool> reservaEsperaba{false};
        std::atomic<bool> terminado{false};
        // The change holds the table until the reader waits for it (a bounded
        // wait, should the reader never come), then commits.
        std::jthread departamento([datos, clave, dep, &cambiada, &reservaEsperaba, &terminado] {
            const QString nombre = u"departamento_cambia"_s;
            {
                QString error;
                if (datos.abrir(nombre, &error, clave)) {
                    QSqlDatabase db = QSqlDatabase::database(nombre, false);
                    QSqlQuery q(db);
                    // The change is made as the department, which owns both the table and the
                    // type. LOCAL ends the role together with the transaction.
                    if (db.transaction() && q.exec(u"SET LOCAL ROLE "_s + dep)
                        && q.exec(u"ALTER TABLE d.cambiante ALTER COLUMN id TYPE d.tono USING NULL::d.tono"_s)) {
                        // From here the ALTER holds its exclusive lock on the table, and the new
                        // type stays unseen by others until the commit.
                        cambiada = true;
                        // A lock on the table that is not granted can just be the reader's. Table
                        // oids may repeat between databases of one server, hence the filter by
                        // database.
                        const QString espera = u"SELECT EXISTS (SELECT FROM pg_locks "
                                               "WHERE database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                                               "AND NOT granted "
                                               "AND relation = 'd.cambiante'::regclass)"_s;
                        // At most 3000 turns with 10 ms between them, so about 30 seconds.
                        for (int i = 0; i < 3000 && !reservaEsperaba; ++i) {
                            reservaEsperaba = q.exec(espera) && q.next() && q.value(0).toBool();
                            if (!reservaEsperaba)
                                QThread::msleep(10);
                        }
                    }
                    q.finish();
                    // The commit makes the new type visible and frees the lock at once, and the
                    // waiting reader goes on with the changed table.
                    db.commit();
                }
            }
            // Outside the inner block, when db and q are gone, as the connection cannot be removed
            // cleanly while they use it.
            QSqlDatabase::removeDatabase(nombre);
            terminado = true;
        });
        // Until the change holds the table's lock.
        QSqlQuery espera(base.superusuario());
        bool tomada = false;
        // Stops when the lock is seen, after about 30 seconds, or as soon as the thread has ended,
        // since then there is no change left to wait for.
        for (int i = 0; i < 3000 && !tomada && !terminado; ++i) {
            tomada = espera.exec(u"SELECT count(*) FROM pg_locks "
                                 "WHERE database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                                 "AND relation = 'd.cambiante'::regclass "
                                 "AND mode = 'AccessExclusiveLock' AND granted"_s)
                     && espera.next() && espera.value(0).toInt() > 0;
            if (!tomada)
                QTest::qWait(10);
        }
        QSqlDatabase db = entrarComo(base, p.admin);
        QString texto;
        // The plan is made before the transaction begins, so its queries do not take the snapshot
        // that the reservation depends on.
        const std::optional<PlanReserva> plan = planearLectura(db, u"\"d\".\"cambiante\""_s, &texto);
        QVERIFY2(plan, qPrintable(texto));
        QVERIFY(db.transaction());
        QSqlQuery q(db);
        // The server accepts a change of isolation level just before the first query of a
        // transaction, and this statement does not take the snapshot itself.
        QVERIFY(q.exec(u"SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"_s));
        // Waits here for the table until the other thread commits. By then the column is of type
        // d.tono, so a check that looks after locking has to refuse.
        const EstadoReserva estado = reservarLecturaUnaFoto(db, u"\"d\".\"cambiante\""_s, *plan, &texto);
        db.rollback();
        // The thread is joined before its flags are checked, so they no longer change.
        departamento.join();
        QVERIFY(tomada);
        QVERIFY(cambiada);
        // Without the wait the two sides did not overlap, and the result below would tell nothing
        // about this case.
        QVERIFY2(reservaEsperaba, "la lectura no esperó al cambio de tipo");
        QCOMPARE(estado, EstadoReserva::Fallo);
        // The refusal has to be for the type, not for some other failure of the reservation.
        QCOMPARE(texto, textoTiposAbrir());
    }

    // With row security off the server refuses instead of hiding rows.
    void seguridadFilasApagada()
    {
        BaseDePrueba base(modelo(), u"permisos"_s);
        REQUIERE_BASE(base);
        QVERIFY(m_plantaHecha);
        const Planta &p = m_planta;
        // The policy lets through rows with id > 0, so of -1 and 1 the captain sees one. The rows
        // go into this copy and not into the model.
        QVERIFY(base.ejecutar(u"INSERT INTO d.politica VALUES (-1), (1); ALTER TABLE d.politica ENABLE ROW LEVEL SECURITY"_s));
        QSqlDatabase db = entrarComo(base, p.capitan);
        QSqlQuery q(db);
        QVERIFY(q.exec(u"SELECT count(*) FROM d.politica"_s) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        // With false it works outside a transaction and still holds for the next statement.
        QVERIFY(quitarSeguridadFilas(db, false));
        QVERIFY(!q.exec(u"SELECT count(*) FROM d.politica"_s));
        // 42501 is the server's code for lacking permission, the same one mensajePermiso turns
        // into a readable text.
        QCOMPARE(q.lastError().nativeErrorCode(), u"42501"_s);
        QVERIFY(db.transaction());
        QVERIFY(quitarSeguridadFilas(db, true));
        db.rollback();
        // A connection that was never set up gives false.
        QVERIFY(!quitarSeguridadFilas(QSqlDatabase(), true));
    }
};

QTEST_GUILESS_MAIN(PruebaPermisos)
#include "PruebaPermisos.moc"
