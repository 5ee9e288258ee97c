/*
 * Turns each request to create, rename, drop or link into PostgreSQL statements that commit
 * together or not at all. A public change first validates its names; one that could break a reader
 * or writer then goes through avisar, which may stop it with a question. Last it hands a lambda to
 * enTransaccion, which opens the connection, takes the role, holds the named tables, runs the
 * lambda and commits if it returns true. The lambdas look at ownership and existence before
 * altering anything, so the user gets a specific sentence instead of a raw server error. Outcomes
 * are reported through fijarMensaje, where the last text set wins.
 */
#include "EditorEstructura.h"

#include "citasSql.h"
#include "MensajeServidor.h"
#include "Permisos.h"
#include "guardasSql.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <array>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// Qt keeps connections in one registry for the whole process, so two editors under one name would
// replace each other's connection. The counter gives editor_estructura_1, editor_estructura_2 and
// so on.
std::atomic_int s_conexionesEditor{0};

// One reader of a table or column, matched exactly against "esquema.tabla" and the column name. An
// empty columna stands for the table as a whole, which is what quitarTabla asks about.
struct UsoConocido
{
    const char16_t *tabla;
    const char16_t *columna;
    const char16_t *quien;
    const char16_t *paraQue;
};

// What the program itself (and the TV and the collectors) read of these two
// tables; dropping or renaming them breaks those readers without a word.
constexpr std::array<UsoConocido, 11> kUsosConocidos{{
    {u"scada.trabajador", u"", u"La Suite", u"las personas de la planta y sus cuentas"},
    {u"ulmavera.estacion", u"", u"La Suite y la Pindalia", u"las estaciones y su latido"},
    {u"scada.trabajador", u"id", u"La Suite", u"identificar a cada persona"},
    {u"scada.trabajador", u"nombre", u"La TV", u"el nombre de la tarjeta"},
    {u"scada.trabajador", u"foto", u"La TV", u"la foto de la tarjeta"},
    {u"scada.trabajador", u"foto_tipo", u"La TV", u"saber cómo leer la foto"},
    {u"scada.trabajador", u"rol", u"La Suite", u"saber quién es operador y quién capitán"},
    {u"scada.trabajador", u"departamento", u"La Suite", u"los permisos de cada persona"},
    {u"scada.trabajador", u"usuario", u"La Suite", u"la cuenta con la que entra la persona"},
    {u"ulmavera.estacion", u"id", u"La Suite y la Pindalia", u"el nombre de cada estación"},
    {u"ulmavera.estacion", u"ultimo_latido", u"La Pindalia", u"saber si la Raspberry está conectada"},
}};

// Translates the dialog's word into the SQL type. The result goes into CREATE TABLE unquoted, so
// it must come from this fixed list; an unknown word gives an empty string, which crearTabla takes
// as a refusal.
QString tipoDeLlave(const QString &tipoPk)
{
    if (tipoPk == u"entero")
        return u"integer"_s;
    if (tipoPk == u"serial")
        return u"integer GENERATED ALWAYS AS IDENTITY"_s;
    if (tipoPk == u"texto")
        return u"text"_s;
    return {};
}

QString textoNombres() { return u"Usa minúsculas, números y _"_s; }

// Whoever changes the structure (the administrator too) reads the catalogue
// with a path that reaches schemas a department may create in, where a
// function or operator matching the arguments more closely than pg_catalog's
// (a LIKE on a role's name, a privilege asked of a regclass) would run with
// that account's rights: every one is named with its schema.
const QString kTablaPorNombre =
    u" FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace "
    "WHERE n.nspname OPERATOR(pg_catalog.=) ? AND c.relname OPERATOR(pg_catalog.=) ? "
    "AND c.relkind OPERATOR(pg_catalog.=) ANY ('{r,p}'::pg_catalog.\"char\"[])"_s;
QString textoReglasConectar()
{
    return u"Una de las dos tablas tiene reglas que puso su departamento. Por seguridad, no se conectan desde aquí"_s;
}
QString textoNoDueno() { return u"Solo el administrador o el departamento dueño puede cambiar esta tabla"_s; }

// Each half is quoted on its own: quoting "scada.piezas" in one go would name a single identifier
// with a dot inside it.
QString calificado(const QString &esquema, const QString &tabla)
{
    return citarIdentificador(esquema) + u'.' + citarIdentificador(tabla);
}

}  // namespace

// Only the name of the connection is reserved here; opening waits until enTransaccion needs it.
EditorEstructura::EditorEstructura(const ConexionBd &conexion, QObject *parent)
    : QObject(parent)
    , m_conexion(conexion)
    , m_nombreConexion(u"editor_estructura_%1"_s.arg(++s_conexionesEditor))
{
}

EditorEstructura::~EditorEstructura() = default;

// The anchored pattern must cover the whole text, so "Pieza", "1a" and "a b" all fail. One leading
// character plus up to 62 more makes 63, the length PostgreSQL keeps of an identifier by default;
// a longer name would be cut by the server and no longer match what the user typed.
bool EditorEstructura::nombreValido(const QString &nombre)
{
    static const QRegularExpression regla(QRegularExpression::anchoredPattern(u"[a-z_][a-z0-9_]{0,62}"_s));
    return regla.match(nombre).hasMatch();
}

// "ulmavera.estacion" has its dot at 8 and splits into ulmavera and estacion; "trabajador" has
// none and becomes scada plus trabajador. With "a.b.c" the table part is "b.c", which nombreValido
// refuses. Both outputs are written even when the result is false, so callers must look at the
// result first.
bool EditorEstructura::separarTabla(const QString &clave, QString *esquema, QString *tabla)
{
    const qsizetype punto = clave.indexOf(u'.');
    if (punto >= 1) {
        *esquema = clave.left(punto);
        *tabla = clave.mid(punto + 1);
    } else {
        *esquema = u"scada"_s;
        *tabla = clave;
    }
    return nombreValido(*esquema) && nombreValido(*tabla);
}

QString EditorEstructura::avisoDeUsos(const QString &tabla, const QString &columna, const QString &accion)
{
    for (const UsoConocido &uso : kUsosConocidos) {
        if (tabla != QStringView(uso.tabla) || columna != QStringView(uso.columna))
            continue;
        const qsizetype punto = tabla.indexOf(u'.');
        const QString parte = punto < 0 ? tabla : tabla.mid(punto + 1);
        const QString objeto = columna.isEmpty() ? u"la tabla %1"_s.arg(parte) : u"%1.%2"_s.arg(parte, columna);
        return u"%1 usa %2 para %3. ¿%4 de todos modos?"_s.arg(QString::fromUtf16(uso.quien), objeto,
                                                                  QString::fromUtf16(uso.paraQue), accion);
    }
    return {};
}

// Singular and plural need different sentences because verb and article change too. An empty list
// gives an empty string, which avisar counts as no warning.
QString EditorEstructura::avisoDeRaspberry(const QStringList &roles, const QString &accion)
{
    if (roles.isEmpty())
        return {};
    if (roles.size() == 1)
        return u"La Raspberry %1 escribe en esta tabla y dejaría de escribir. ¿%2 de todos modos?"_s.arg(roles.first(),
                                                                                                     accion);
    return u"Las Raspberry %1 escriben en esta tabla y dejarían de escribir. ¿%2 de todos modos?"_s.arg(
        roles.join(u", "_s), accion);
}

QString EditorEstructura::textoError(const QSqlError &error)
{
    // A wait that gave up or a connection that went say so in the words
    // every screen uses for them.
    return mensajeDelServidor(error);
}

// 42501 is PostgreSQL's insufficient_privilege. After a statement on a table it means the account
// does not own it, so the user reads who may change it instead of the server's text.
QString EditorEstructura::textoErrorTabla(const QSqlError &error)
{
    return error.nativeErrorCode() == u"42501" ? textoNoDueno() : textoError(error);
}

// Text and question flag are stored before the signal, so a handler reads a matching pair. Any
// later message with pide false also withdraws a question still pending.
void EditorEstructura::fijarMensaje(const QString &texto, bool pide)
{
    m_mensaje = texto;
    m_pideConfirmar = pide;
    Q_EMIT cambio();
}

void EditorEstructura::fijarErrorTabla(const QSqlError &error) { fijarMensaje(textoErrorTabla(error), false); }

// Returns true only after a successful commit. On every other path a message has been set, by this
// method or by the body, except when a body returns false silently, as the one in avisar does.
bool EditorEstructura::enTransaccion(const Tablas &tablas, const Cuerpo &cuerpo)
{
    ProveedorContrasena proveedor;
    bool comoDueno = false;
    // The order of these tests decides whose rights apply, and crearTabla repeats it to choose its
    // way of creating; the two must change together.
    if (contrasenaLocal) {
        proveedor = contrasenaLocal;
    } else if (contrasenaAdmin) {
        proveedor = contrasenaAdmin;
        comoDueno = true;
    } else if (contrasenaDepartamento) {
        proveedor = contrasenaDepartamento;
    } else {
        // Leaves before any connection exists, so there is nothing to remove.
        fijarMensaje(u"Solo el administrador puede cambiar la estructura"_s, false);
        return false;
    }

    bool resultado = false;
    QString errorApertura;
    // The password is fetched from the hook at the moment of opening and handed straight on; the
    // editor stores the hook, not the text.
    if (!m_conexion.abrir(m_nombreConexion, &errorApertura, proveedor())) {
        // The opener's own text may carry the host and the account: a short
        // sentence is enough for the dialog.
        const QString minusculas = errorApertura.toLower();
        // The reason can arrive in English or in Spanish, so both words are looked for in the
        // lowercased text. Anything else is told as a missing connection.
        const bool clave = minusculas.contains(u"password") || minusculas.contains(u"contraseña");
        fijarMensaje(clave ? u"Usuario o contraseña incorrectos"_s : u"Sin conexión a la base"_s, false);
    } else {
        // The false asks for the handle as it stands, without Qt trying to open the connection
        // again by itself.
        QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
        {
            // The query lives in an inner block and the handle in the outer one, so both are gone
            // before removeDatabase; Qt warns and leaves queries unusable when a connection is
            // removed while in use.
            QSqlQuery q(db);
            // The waits are bounded: a department's transaction left open on
            // one of the tables would otherwise hold the window for as long
            // as it stays open. Every table the body changes is held and
            // judged first, to the transaction's end.
            QSqlError fallo;
            // Stays in its default state when SET ROLE fails, which is why fallo is looked at
            // before reserva below.
            Reserva reserva;
            // The role comes first, so that the holding, the checks against current_user and the
            // ownership of a new table all go by scada_owner. It lasts for the session, which ends
            // with the close below.
            if (comoDueno && !q.exec(u"SET ROLE scada_owner"_s))
                fallo = q.lastError();
            else
                reserva = empezarCambioEstructura(db, tablas.nombres, kEsperaSentenciaMs,
                                                  {kSinSeguridadFilas}, &fallo, trasBloquear);
            // An error from the server is told apart from a refusal: fallo carries the first, an
            // invalid reserva the second.
            if (fallo.isValid()) {
                fijarMensaje(textoError(fallo), false);
            } else if (!reserva.valida()) {
                // From the most specific to the general: a missing table takes the caller's
                // sentence, a table that cannot be held reads as not owned, and the caller's
                // textoRechazo replaces only a refusal without a code. What is left keeps its own
                // text.
                if (reserva.codigo == kTablaQueFalta && !tablas.textoFalta.isEmpty())
                    fijarMensaje(tablas.textoFalta, false);
                else if (reserva.error == textoSinApartarCambiar())
                    fijarMensaje(textoNoDueno(), false);
                else if (reserva.codigo.isEmpty() && !tablas.textoRechazo.isEmpty())
                    fijarMensaje(tablas.textoRechazo, false);
                else
                    fijarMensaje(reserva.error, false);
            } else if (!cuerpo(q)) {
                // The body has already set its message, so none is added. The rollback also undoes
                // statements that had succeeded, such as a CREATE TABLE whose GRANT then failed.
                q.finish();
                db.rollback();
            } else {
                q.finish();
                // The body announced success before this point. If the commit fails, that message
                // is replaced by the error, which is read before the rollback can overwrite it.
                if (confirmarTransaccion(db)) {
                    resultado = true;
                } else {
                    fijarMensaje(textoError(db.lastError()), false);
                    db.rollback();
                }
            }
        }
        db.close();
    }
    // Reached after a failed opening as well, so the name is free for the next call.
    QSqlDatabase::removeDatabase(m_nombreConexion);
    // Emitted once the connection is gone, so a directly connected slot can start another change
    // on this editor without finding the name in use.
    if (resultado)
        Q_EMIT estructuraCambiada();
    return resultado;
}

// First half of a two-step exchange. Unconfirmed, a change with consequences stores the question
// and gets false; the caller repeats the same call with confirmado true, which skips the look-up
// altogether. With nothing to warn about it gives true at once, and the change goes on within the
// first call.
bool EditorEstructura::avisar(const QString &tabla, const QString &columna, const QString &accion, bool confirmado)
{
    if (confirmado)
        return true;
    QStringList roles;
    // Two flags are needed for three outcomes: the body never ran, it ran but the query failed, or
    // it read the roles. An empty list of roles alone could mean any of them.
    bool preguntado = false;
    bool leidos = false;
    QSqlError fallo;
    // Read inside a transaction that is always rolled back: a warning step
    // changes nothing and never counts as a change of the structure.
    enTransaccion({}, [&](QSqlQuery &q) {
        preguntado = true;
        // The operator ~~ is LIKE, and the backslash makes the underscore literal: "pi_linea"
        // matches, "piso" does not. to_regclass gives null for a missing table, so the condition
        // holds for no role and the list stays empty rather than the query failing.
        if (q.prepare(u"SELECT rolname FROM pg_catalog.pg_roles WHERE rolname OPERATOR(pg_catalog.~~) 'pi\\_%' "
                      "AND pg_catalog.has_table_privilege(oid, pg_catalog.to_regclass(?), 'INSERT') ORDER BY 1"_s)) {
            q.addBindValue(tabla);
            leidos = q.exec();
            while (leidos && q.next())
                roles.append(q.value(0).toString());
        }
        // Copied out now because the query and its connection no longer exist once enTransaccion
        // returns.
        if (!leidos)
            fallo = q.lastError();
        return false;
    });
    // A table that is not there has no writers (its own check then says so).
    // Who writes into the table was asked and gave no answer: nothing goes
    // ahead unwarned. Without a transaction at all the change itself cannot
    // begin either; the warning of the Suite's own uses still comes first.
    if (preguntado && !leidos) {
        fijarMensaje(textoError(fallo), false);
        return false;
    }
    // Either part may be empty; trimming removes the joining space that is then left over, so two
    // empty parts become an empty warning.
    const QString aviso =
        QString(avisoDeUsos(tabla, columna, accion) + u' ' + avisoDeRaspberry(roles, accion)).trimmed();
    if (aviso.isEmpty())
        return true;
    fijarMensaje(aviso, true);
    return false;
}

// Returns true when the change may go on; otherwise the message is already set and the body just
// returns false. The query gives two columns: whether the current role is a member of the owner's
// role, and whether the table is one of the Suite's own.
bool EditorEstructura::revisarDueno(QSqlQuery &q, const QString &esquema, const QString &tabla)
{
    // A check that cannot run refuses: going on would change a table no
    // one looked at. No table goes on: the existence check then names what
    // is missing. The Suite's own tables are not its to change, even for the
    // administrator, who acts as their owner.
    if (!q.prepare(u"SELECT pg_catalog.pg_has_role(current_user, c.relowner, 'MEMBER'), "_s
                   + condicionTablaDeLaSuite() + kTablaPorNombre)) {
        fijarRevisionFallida(q.lastError());
        return false;
    }
    q.addBindValue(esquema);
    q.addBindValue(tabla);
    if (!q.exec()) {
        fijarRevisionFallida(q.lastError());
        return false;
    }
    if (q.next()) {
        // Tested before ownership, so that an account which owns nothing here still reads the real
        // reason. Passing the ownership test does not help: this refusal stands on its own.
        if (q.value(1).toBool()) {
            fijarMensaje(textoTablaDeLaSuite(esquema + u'.' + tabla), false);
            return false;
        }
        if (!q.value(0).toBool()) {
            fijarMensaje(textoNoDueno(), false);
            return false;
        }
    }
    return true;
}

// For a wait that gave up, textoEspera has a sentence; for other codes it is empty, and the
// general text for a check that could not run is used.
void EditorEstructura::fijarRevisionFallida(const QSqlError &error)
{
    const QString espera = textoEspera(error.nativeErrorCode());
    fijarMensaje(espera.isEmpty() ? textoSinRevisar() : espera, false);
}

// Here true means stop, the opposite of revisarDueno, and the message is then already set. A
// schema that does not exist gives no row and so false; the creation that follows fails with its
// own message.
bool EditorEstructura::esquemaDeLaSuite(QSqlQuery &q, const QString &esquema)
{
    // The same schemas the sheet opens read-only, by name or by comment; a
    // look that cannot run counts as one of them.
    if (!q.prepare(u"SELECT n.nspname OPERATOR(pg_catalog.=) 'ulmavera' OR coalesce(pg_catalog.obj_description("
                   "n.oid, 'pg_namespace'), '') OPERATOR(pg_catalog.=) 'ulmavera:interna' "
                   "FROM pg_catalog.pg_namespace n WHERE n.nspname OPERATOR(pg_catalog.=) ?"_s)) {
        fijarRevisionFallida(q.lastError());
        return true;
    }
    q.addBindValue(esquema);
    if (!q.exec()) {
        fijarRevisionFallida(q.lastError());
        return true;
    }
    if (q.next() && q.value(0).toBool()) {
        fijarMensaje(u"%1 es un esquema de la propia Suite: aquí no se crean tablas"_s.arg(esquema), false);
        return true;
    }
    return false;
}

// Three answers: true, false, or nothing when the query failed. Callers must test for nothing
// before reading the value, and take the reason from q before using it again.
std::optional<bool> EditorEstructura::tablaExiste(QSqlQuery &q, const QString &esquema, const QString &tabla)
{
    // The shared tail expects the schema first and the table second. It matches ordinary and
    // partitioned tables only, so a view of that name counts as no table, and CREATE TABLE would
    // then be refused by the server.
    if (!q.prepare(u"SELECT 1"_s + kTablaPorNombre))
        return std::nullopt;
    q.addBindValue(esquema);
    q.addBindValue(tabla);
    if (!q.exec())
        return std::nullopt;
    return q.next();
}

std::optional<bool> EditorEstructura::columnaExiste(QSqlQuery &q, const QString &esquema, const QString &tabla,
                                                    const QString &columna)
{
    // PostgreSQL keeps a row for a dropped column and gives system columns such as ctid negative
    // numbers. Without the last two conditions those would pass for columns that can be changed.
    if (!q.prepare(u"SELECT 1 FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c "
                   "ON c.oid OPERATOR(pg_catalog.=) a.attrelid "
                   "JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace "
                   "WHERE n.nspname OPERATOR(pg_catalog.=) ? AND c.relname OPERATOR(pg_catalog.=) ? "
                   "AND a.attname OPERATOR(pg_catalog.=) ? AND a.attnum OPERATOR(pg_catalog.>) 0 "
                   "AND NOT a.attisdropped"_s))
        return std::nullopt;
    q.addBindValue(esquema);
    q.addBindValue(tabla);
    q.addBindValue(columna);
    if (!q.exec())
        return std::nullopt;
    return q.next();
}

// Creates a table with just its key column, by one of two ways: direct SQL for the local base and
// the administrator, or the company's function for a department. Both run inside the same
// transaction and after the same checks.
bool EditorEstructura::crearTabla(const QString &nombre, const QString &pk, const QString &tipoPk)
{
    QString esquema, tabla;
    if (!separarTabla(nombre, &esquema, &tabla) || !nombreValido(pk)) {
        fijarMensaje(textoNombres(), false);
        return false;
    }
    const QString tipo = tipoDeLlave(tipoPk);
    if (tipo.isEmpty()) {
        fijarMensaje(u"Elige el tipo de la llave: entero, serial o texto"_s, false);
        return false;
    }
    // Mirrors the order of hooks in enTransaccion: local wins over administrator, and what remains
    // is a department. With no hook at all the body is not reached.
    const bool local = bool(contrasenaLocal);
    const bool directo = local || bool(contrasenaAdmin);
    // A new table: nothing of anyone's is on it yet.
    return enTransaccion({}, [&](QSqlQuery &q) {
        if (esquemaDeLaSuite(q, esquema))
            return false;
        // Looked up first to give a plain sentence. It does not reserve the name: if someone else
        // creates the table in between, CREATE TABLE fails and the server's error is shown.
        const std::optional<bool> existe = tablaExiste(q, esquema, tabla);
        if (!existe) {
            fijarRevisionFallida(q.lastError());
            return false;
        }
        if (*existe) {
            fijarMensaje(u"Ya hay una tabla %1"_s.arg(tabla), false);
            return false;
        }
        if (!directo) {
            // A department creates only through the company's function, which
            // checks the account itself and hands the table to its role.
            if (esquema != u"scada") {
                fijarMensaje(u"Tu departamento solo crea tablas en scada"_s, false);
                return false;
            }
            // The function is given no schema, hence the test above: a key naming another one
            // would otherwise lose it without notice. It receives the dialog's word for the key
            // type, such as "entero", not the SQL type.
            if (!q.prepare(u"SELECT ulmavera.crear_tabla_departamento(?::text, ?::text, ?::text)"_s)) {
                fijarMensaje(textoError(q.lastError()), false);
                return false;
            }
            q.addBindValue(tabla);
            q.addBindValue(pk);
            q.addBindValue(tipoPk);
            if (!q.exec()) {
                fijarMensaje(textoError(q.lastError()), false);
                return false;
            }
            fijarMensaje(u"Tabla %1 creada"_s.arg(tabla), false);
            return true;
        }
        const QString cal = calificado(esquema, tabla);
        // For piezas, id and serial this makes scada.piezas with id integer GENERATED ALWAYS AS
        // IDENTITY PRIMARY KEY, the names quoted. From here each step runs only if the one before
        // went well, so q.lastError() further down belongs to the step that failed.
        bool bien = q.exec(u"CREATE TABLE %1 (%2 %3 PRIMARY KEY)"_s.arg(cal, citarIdentificador(pk), tipo));
        // The local base is left without grants; elsewhere the new table belongs to scada_owner,
        // and scada_oficina could not write to it without this.
        if (bien && !local)
            bien = q.exec(u"GRANT INSERT, UPDATE, DELETE ON %1 TO scada_oficina"_s.arg(cal));
        if (bien && tipoPk == u"serial") {
            // The sequence behind an identity column is named by the server, which may shorten or
            // number the name, so it is asked for instead of put together here.
            bien = q.prepare(u"SELECT pg_catalog.pg_get_serial_sequence(?, ?)"_s);
            if (bien) {
                // This argument is parsed as an identifier, and unquoted text would be folded to
                // lower case; nombreValido admits no capitals, so the name arrives unchanged.
                q.addBindValue(QString(esquema + u'.' + tabla));
                q.addBindValue(pk);
                bien = q.exec() && q.next();
            }
            // pg_get_serial_sequence gives the name already qualified and
            // quoted where needed: it goes into the statement as it came.
            const QString secuencia = bien ? q.value(0).toString() : QString();
            if (bien && !local)
                bien = q.exec(u"GRANT USAGE ON SEQUENCE %1 TO scada_oficina"_s.arg(secuencia));
        }
        // Returning false rolls the table back too, so none is left behind without its grants.
        if (!bien) {
            fijarMensaje(textoError(q.lastError()), false);
            return false;
        }
        fijarMensaje(u"Tabla %1 creada"_s.arg(tabla), false);
        return true;
    });
}

// The new name is validated but not looked up: if the table already has such a column, the server
// refuses and fijarErrorTabla shows why.
bool EditorEstructura::renombrarColumna(const QString &tabla, const QString &de, const QString &a, bool confirmado)
{
    QString esquema, nombre;
    if (!separarTabla(tabla, &esquema, &nombre) || !nombreValido(de) || !nombreValido(a)) {
        fijarMensaje(textoNombres(), false);
        return false;
    }
    // Uses the rejoined key, so that plain "trabajador" also finds the entries kept under
    // scada.trabajador.
    if (!avisar(esquema + u'.' + nombre, de, u"Renombrarla"_s, confirmado))
        return false;
    // The missing-table text speaks of the column, since a table that is not there has no such
    // column either. The empty third field leaves a refusal in its own words.
    return enTransaccion({{calificado(esquema, nombre)}, u"No existe la columna %1"_s.arg(de), {}}, [&](QSqlQuery &q) {
        if (!revisarDueno(q, esquema, nombre))
            return false;
        const std::optional<bool> existe = columnaExiste(q, esquema, nombre, de);
        if (!existe) {
            fijarRevisionFallida(q.lastError());
            return false;
        }
        if (!*existe) {
            fijarMensaje(u"No existe la columna %1"_s.arg(de), false);
            return false;
        }
        if (!q.exec(u"ALTER TABLE %1 RENAME COLUMN %2 TO %3"_s.arg(calificado(esquema, nombre), citarIdentificador(de),
                                                                   citarIdentificador(a)))) {
            fijarErrorTabla(q.lastError());
            return false;
        }
        fijarMensaje(u"La columna %1 ahora se llama %2"_s.arg(de, a), false);
        return true;
    });
}

// Follows the same steps as renombrarColumna, but the loss is final once committed. Without
// CASCADE the server refuses while a view or another table's key depends on the column, whereas
// the table's own indexes and constraints on it go with it.
bool EditorEstructura::quitarColumna(const QString &tabla, const QString &columna, bool confirmado)
{
    QString esquema, nombre;
    if (!separarTabla(tabla, &esquema, &nombre) || !nombreValido(columna)) {
        fijarMensaje(textoNombres(), false);
        return false;
    }
    if (!avisar(esquema + u'.' + nombre, columna, u"Quitarla"_s, confirmado))
        return false;
    return enTransaccion({{calificado(esquema, nombre)}, u"No existe la columna %1"_s.arg(columna), {}},
                         [&](QSqlQuery &q) {
        if (!revisarDueno(q, esquema, nombre))
            return false;
        const std::optional<bool> existe = columnaExiste(q, esquema, nombre, columna);
        if (!existe) {
            fijarRevisionFallida(q.lastError());
            return false;
        }
        if (!*existe) {
            fijarMensaje(u"No existe la columna %1"_s.arg(columna), false);
            return false;
        }
        if (!q.exec(u"ALTER TABLE %1 DROP COLUMN %2"_s.arg(calificado(esquema, nombre), citarIdentificador(columna)))) {
            fijarErrorTabla(q.lastError());
            return false;
        }
        fijarMensaje(u"Columna %1 quitada"_s.arg(columna), false);
        return true;
    });
}

// Passes an empty column to avisar, which picks the entries about whole tables: dropping
// scada.trabajador asks about "la tabla trabajador", not about each column.
bool EditorEstructura::quitarTabla(const QString &tabla, bool confirmado)
{
    QString esquema, nombre;
    if (!separarTabla(tabla, &esquema, &nombre)) {
        fijarMensaje(textoNombres(), false);
        return false;
    }
    if (!avisar(esquema + u'.' + nombre, QString(), u"Quitarla"_s, confirmado))
        return false;
    return enTransaccion({{calificado(esquema, nombre)}, u"No existe la tabla %1"_s.arg(nombre), {}}, [&](QSqlQuery &q) {
        if (!revisarDueno(q, esquema, nombre))
            return false;
        const std::optional<bool> existe = tablaExiste(q, esquema, nombre);
        if (!existe) {
            fijarRevisionFallida(q.lastError());
            return false;
        }
        if (!*existe) {
            fijarMensaje(u"No existe la tabla %1"_s.arg(nombre), false);
            return false;
        }
        // No CASCADE: a table others depend on stays, and the server says why.
        if (!q.exec(u"DROP TABLE %1"_s.arg(calificado(esquema, nombre)))) {
            fijarErrorTabla(q.lastError());
            return false;
        }
        fijarMensaje(u"Tabla %1 quitada"_s.arg(nombre), false);
        return true;
    });
}

// Takes no confirmation because it removes nothing. The key is added to tabla and points at
// tablaDestino, whose column must be covered by a primary key or unique constraint, or the server
// refuses.
bool EditorEstructura::conectar(const QString &tabla, const QString &columna, const QString &tablaDestino,
                                const QString &columnaDestino)
{
    QString esquema, nombre, esquemaDestino, nombreDestino;
    if (!separarTabla(tabla, &esquema, &nombre) || !separarTabla(tablaDestino, &esquemaDestino, &nombreDestino)
        || !nombreValido(columna) || !nombreValido(columnaDestino)) {
        fijarMensaje(textoNombres(), false);
        return false;
    }
    // Adding the key plans a check over both tables, with the rights of
    // whoever adds it (scada_owner, which holds every department's role, for
    // the administrator): both are held and judged first.
    const Tablas tablas{{calificado(esquema, nombre), calificado(esquemaDestino, nombreDestino)},
                        u"Esa columna no existe"_s, textoReglasConectar()};
    return enTransaccion(tablas, [&](QSqlQuery &q) {
        // Checks only the table that receives the key. The destination is not being altered, and
        // was already held and judged through the list of tables above.
        if (!revisarDueno(q, esquema, nombre))
            return false;
        // The second column is asked for only when the first was found. A failed look or a missing
        // column at either end stays in existen and is told apart just below.
        std::optional<bool> existen = columnaExiste(q, esquema, nombre, columna);
        if (existen.value_or(false))
            existen = columnaExiste(q, esquemaDestino, nombreDestino, columnaDestino);
        if (!existen) {
            fijarRevisionFallida(q.lastError());
            return false;
        }
        if (!*existen) {
            fijarMensaje(u"Esa columna no existe"_s, false);
            return false;
        }
        // piezas and estacion give piezas_estacion_fkey, the pattern PostgreSQL itself uses.
        // Connecting the same column twice repeats the name, so the server refuses the second
        // time.
        const QString restriccion = nombre + u'_' + columna + u"_fkey"_s;
        // Existing rows are checked as the key is added: a single value absent from the
        // destination makes the statement fail, and nothing changes.
        if (!q.exec(u"ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (%5)"_s.arg(
                calificado(esquema, nombre), citarIdentificador(restriccion), citarIdentificador(columna),
                calificado(esquemaDestino, nombreDestino), citarIdentificador(columnaDestino)))) {
            fijarErrorTabla(q.lastError());
            return false;
        }
        fijarMensaje(u"%1.%2 ahora apunta a %3.%4"_s.arg(nombre, columna, nombreDestino, columnaDestino), false);
        return true;
    });
}

// Looks the key up in the catalogue instead of rebuilding the name that conectar would give, so it
// also removes keys created elsewhere under other names. The column and its data stay.
bool EditorEstructura::desconectar(const QString &tabla, const QString &columna, bool confirmado)
{
    QString esquema, nombre;
    if (!separarTabla(tabla, &esquema, &nombre) || !nombreValido(columna)) {
        fijarMensaje(textoNombres(), false);
        return false;
    }
    if (!avisar(esquema + u'.' + nombre, columna, u"Quitar la conexión"_s, confirmado))
        return false;
    return enTransaccion({{calificado(esquema, nombre)}, u"La columna %1 no está conectada con otra tabla"_s.arg(columna),
                          {}},
                         [&](QSqlQuery &q) {
        if (!revisarDueno(q, esquema, nombre))
            return false;
        // A look that got no answer says so: the column may well be
        // connected, and "no está conectada" would be a guess.
        QString restriccion;
        // Only the first column of a key is compared, so a key over several columns is found
        // through its first one and then dropped whole. The table is part of the search because
        // constraint names may repeat between tables.
        if (!q.prepare(u"SELECT k.conname FROM pg_catalog.pg_constraint k JOIN pg_catalog.pg_class c "
                      "ON c.oid OPERATOR(pg_catalog.=) k.conrelid "
                      "JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace "
                      "JOIN pg_catalog.pg_attribute a ON a.attrelid OPERATOR(pg_catalog.=) k.conrelid "
                      "AND a.attnum OPERATOR(pg_catalog.=) k.conkey[1] "
                      "WHERE k.contype OPERATOR(pg_catalog.=) 'f' AND n.nspname OPERATOR(pg_catalog.=) ? "
                      "AND c.relname OPERATOR(pg_catalog.=) ? AND a.attname OPERATOR(pg_catalog.=) ?"_s)) {
            fijarRevisionFallida(q.lastError());
            return false;
        }
        q.addBindValue(esquema);
        q.addBindValue(nombre);
        q.addBindValue(columna);
        if (!q.exec()) {
            fijarRevisionFallida(q.lastError());
            return false;
        }
        // One row is read, so one call drops one key. No row leaves the name empty, which is the
        // "no está conectada" case below.
        if (q.next())
            restriccion = q.value(0).toString();
        if (restriccion.isEmpty()) {
            fijarMensaje(u"La columna %1 no está conectada con otra tabla"_s.arg(columna), false);
            return false;
        }
        // The constraint's name is whatever the table's owner chose, quotes
        // and semicolons included: it reaches the statement only quoted.
        if (!q.exec(u"ALTER TABLE %1 DROP CONSTRAINT %2"_s.arg(calificado(esquema, nombre),
                                                               citarIdentificador(restriccion)))) {
            fijarErrorTabla(q.lastError());
            return false;
        }
        fijarMensaje(u"Se quitó la conexión de %1.%2"_s.arg(nombre, columna), false);
        return true;
    });
}
