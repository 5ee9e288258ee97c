/*
 * Holds the grid of privileges that each department's role has on tables and columns, collects
 * changes without touching the base and saves them in one transaction. leer fills a Lectura on a
 * worker's thread and aplicar moves it into the model in one go. Clicks only write pending
 * entries, and the grid asks efectivo, where a pending value hides the one read. guardar sends the
 * pending entries, tomarGuardado makes them the read state, and actualizar then reads the base
 * again. Creating or renaming a department skips the pending entries and acts at once.
 */
#include "ModeloPermisos.h"

#include "ConexionBd.h"
#include "HiloSuelto.h"
#include "LectorEstructura.h"
#include "MensajeServidor.h"
#include "TextoErrorAd.h"
#include "TrabajadorBd.h"
#include "guardasSql.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Gives each model its own connection name, permisos_1, permisos_2 and so on, so two models do not
// share one.
std::atomic_int s_conexionesPermisos{0};

// Pairs what the grid shows with the name used in the keys and sent to the server.
struct Letra
{
    QChar letra;
    QString permiso;
};

// The letters of the grid, in the order in which every list of them is shown.
const QList<Letra> &letras()
{
    // The position is also the bit in estadoCelda: V is bit 0 and X bit 4. A new or moved letter
    // changes those bits, and BitsLetras must be no smaller than this list.
    static const QList<Letra> tabla{{u'V', u"SELECT"_s},
                                    {u'A', u"INSERT"_s},
                                    {u'C', u"UPDATE"_s},
                                    {u'B', u"DELETE"_s},
                                    {u'X', u"EXPORTAR"_s}};
    return tabla;
}

// The first four are PostgreSQL's own privilege names, as aclexplode returns them. EXPORTAR is not
// one of them: it is read and set through functions of the ulmavera schema.
const QString kSelect = u"SELECT"_s;
const QString kInsert = u"INSERT"_s;
const QString kUpdate = u"UPDATE"_s;
const QString kDelete = u"DELETE"_s;
const QString kExportar = u"EXPORTAR"_s;

// The tables Administración manages: owned, with their schema, by scada_owner
// or a role it can use (a department's), outside the system's own schemas.
// The administrator reads them with a path that reaches schemas a department
// may create in, where a function or operator matching these arguments more
// closely than pg_catalog's (a LIKE on a name, a role named by a literal)
// would run with the administrator's rights: everything is named with its
// schema.
const QString kCondicionTablas =
    u" c.relkind OPERATOR(pg_catalog.=) ANY ('{r,p,v,m,f}'::pg_catalog.\"char\"[]) "
    "AND n.nspname OPERATOR(pg_catalog.<>) ALL ('{pg_catalog,information_schema,ulmavera}'::pg_catalog.name[]) "
    "AND n.nspname OPERATOR(pg_catalog.!~~) 'pg\\_%' "
    "AND pg_catalog.pg_has_role('scada_owner', c.relowner, 'USAGE') "
    "AND pg_catalog.pg_has_role('scada_owner', n.nspowner, 'USAGE') "_s;

// A table's name as the grid shows it, and the join that gives it.
const QString kNombreTabla = u"n.nspname OPERATOR(pg_catalog.||) '.' OPERATOR(pg_catalog.||) c.relname"_s;
// Expects pg_class under the alias c in the query it is added to; kCondicionTablas and
// kNombreTabla need both c and n.
const QString kJoinEsquema = u" JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace"_s;

// Keys are compared letter by letter, so " select " has to become "SELECT" before any lookup.
QString normalizarPermiso(const QString &permiso)
{
    return permiso.trimmed().toUpper();
}

QStringList ordenadosSinRepetir(QStringList ids)
{
    // std::unique only drops equal neighbours, so the list is sorted first: b, a, b becomes a, b,
    // b and then a, b.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Leaves plain lowercase names as they are and quotes the rest, doubling inner quotes: ventas
// stays ventas, Mi"T becomes "Mi""T".
QString citarParte(const QString &parte)
{
    static const QRegularExpression simple(QRegularExpression::anchoredPattern(u"[a-z_][a-z0-9_]*"_s));
    if (simple.match(parte).hasMatch())
        return parte;
    QString citada = parte;
    citada.replace(u'"', u"\"\""_s);
    return u'"' + citada + u'"';
}

}  // namespace

// What a read apart brings back, or why it failed.
struct ModeloPermisos::Aparte
{
    // Filled on the worker's thread and read by tomarAparte. lectura may be half filled when error
    // is set, and is then not applied.
    Lectura lectura;
    QString error;
    QString codigo;
};

ModeloPermisos::ModeloPermisos(const ConexionBd &conexion, ProveedorContrasena contrasena, QObject *parent)
    : QObject(parent)
    , m_conexion(conexion)
    , m_contrasena(std::move(contrasena))
    , m_nombreConexion(u"permisos_%1"_s.arg(++s_conexionesPermisos))
{
    actualizar();
}

ModeloPermisos::~ModeloPermisos()
{
    // Never waits for the server: the window's thread goes on at once.
    soltarAparte();
    cerrarConexion(m_nombreConexion);
    liberarAparte(m_permisosLeidos);
    liberarAparte(m_columnasDe);
    liberarAparte(m_roles);
}

// leyendo answers false from here on, though the worker may still be closing; m_leyendoAparte goes
// on counting it until it ends.
void ModeloPermisos::soltarAparte()
{
    if (m_aparte)
        m_aparte->soltar();
    m_aparte.clear();
}

bool ModeloPermisos::hayCambios() const
{
    // A click that returns to the value read removes its entry, so a change made and undone does
    // not count as one.
    return !m_pendientes.isEmpty() || !m_iconosPendientes.isEmpty() || !m_creaTablasPendientes.isEmpty();
}

// Clears the mark of a read's message, so code that reports a failed read must set
// m_mensajeDeLectura after this call, not before.
void ModeloPermisos::fijarMensaje(const QString &texto, bool esError)
{
    m_mensaje = texto;
    m_mensajeEsError = esError;
    m_mensajeDeLectura = false;
    Q_EMIT cambio();
}

void ModeloPermisos::mostrarErrorSql(const QSqlError &error)
{
    fijarMensaje(textoErrorAd(error), true);
}

bool ModeloPermisos::asegurarConexion()
{
    // Asked for on each call; without a provider the password is empty.
    const QString clave = m_contrasena ? m_contrasena() : QString();
    if (m_conexion.abrirAcotada(m_nombreConexion, nullptr, clave))
        return true;
    fijarMensaje(u"Sin conexión a la base"_s, true);
    return false;
}

void ModeloPermisos::falloDeLectura(const QString &texto, const QString &codigo)
{
    // What was read before stays on the screen; only a save waits for a read
    // that succeeds.
    m_leido = false;
    // A code that textoEspera knows brings a whole sentence of its own; other errors get the
    // prefix and the server's text.
    const QString espera = textoEspera(codigo);
    fijarMensaje(espera.isEmpty() ? u"No se pudo leer la base: "_s + texto : espera, true);
    m_mensajeDeLectura = true;
}

// Replaces the read state whole, so tables, roles and privileges come from the same read. Pending
// changes are left alone and go on hiding the new values in efectivo.
void ModeloPermisos::aplicar(Lectura &&lectura)
{
    m_tablas = std::move(lectura.tablas);
    m_conjuntoTablas = std::move(lectura.conjuntoTablas);
    m_roles = std::move(lectura.roles);
    m_conjuntoRoles = std::move(lectura.conjuntoRoles);
    m_departamentos = std::move(lectura.departamentos);
    m_rolDe = std::move(lectura.rolDe);
    m_duenos = std::move(lectura.duenos);
    m_columnasDe = std::move(lectura.columnasDe);
    m_publicos = std::move(lectura.publicos);
    m_permisosLeidos = std::move(lectura.permisosLeidos);
    m_iconos = std::move(lectura.iconos);
    m_creaTablasDe = std::move(lectura.creaTablasDe);
    m_leido = true;
    // Emitted once every member is in place, so a listener that asks the model back gets the new
    // data.
    Q_EMIT departamentosLeidos(m_departamentos);
}

// Returns at once. What was read before stays visible until the answer arrives, and pending
// changes survive it.
void ModeloPermisos::actualizar()
{
    soltarAparte();
    // Shared by the worker, which writes into it, and the terminado handler, so it outlives
    // whichever goes first.
    auto aparte = std::make_shared<Aparte>();
    ClaveEnMemoria clave;
    // The provider is called in this thread; the worker gets a password of its own.
    clave.tomar(m_contrasena ? m_contrasena() : QString());
    // Each read its own connection: one let go may still be closing, and a
    // connection belongs to the one thread that opened it. A read let go
    // stops before its next statement.
    // Past the statements' own bound with no answer, the server or the link
    // stopped answering: the grid says so while the read goes on.
    auto *trabajador = TrabajadorBd::lanzar(
        this, m_conexion,
        {.nombreHilo = u"permisosAparte"_s,
         .nombreConexion = nombreAparte(m_nombreConexion),
         .plazo = std::chrono::milliseconds(2 * kEsperaSentenciaMs)},
        std::move(clave), [aparte](const QSqlDatabase &db, const CancelacionSentencia &cancelacion) {
            return leer(db, &aparte->lectura, &aparte->error, &aparte->codigo, &cancelacion);
        });
    m_aparte = trabajador;
    // Counts every worker until it ends, those let go included, while leyendo looks only at the
    // current one. Two calls in a row can leave it at 2 with a single read awaited.
    ++m_leyendoAparte;
    connect(trabajador, &TrabajadorBd::acabado, this, [this] { --m_leyendoAparte; });
    connect(trabajador, &TrabajadorBd::terminado, this,
            [this, aparte](const ResultadoBd &resultado) { tomarAparte(resultado, *aparte); });
    connect(trabajador, &TrabajadorBd::sinRespuesta, this, [this] {
        // The message is marked as a read's, so a late good answer clears it. m_leido does not
        // change, because the read has not failed yet.
        fijarMensaje(textoSinRespuesta(), true);
        m_mensajeDeLectura = true;
    });
    Q_EMIT cambio();
}

void ModeloPermisos::tomarAparte(const ResultadoBd &resultado, Aparte &aparte)
{
    m_aparte.clear();
    if (!resultado.conectada) {
        // Called for its effect on m_leido, which blocks saving; its text gives way at once to the
        // plain message below.
        falloDeLectura(u"sin conexión"_s, {});
        fijarMensaje(u"Sin conexión a la base"_s, true);
        m_mensajeDeLectura = true;
    } else if (!resultado.bien) {
        falloDeLectura(aparte.error, aparte.codigo);
    } else {
        // Only a complete read gets here, so a partial Lectura does not reach the grid.
        aplicar(std::move(aparte.lectura));
        // A read's failure is no longer true; an action's message still is.
        if (m_mensajeDeLectura) {
            m_mensaje.clear();
            m_mensajeEsError = false;
            m_mensajeDeLectura = false;
        }
        Q_EMIT cambio();
    }
}

bool ModeloPermisos::leyendo() const { return !m_aparte.isNull(); }

// Runs on the worker's thread and writes only through its arguments. It stops at the first failure
// and returns false with error and codigo set, leaving in lectura what had been read so far.
bool ModeloPermisos::leer(const QSqlDatabase &db, Lectura *lectura, QString *error, QString *codigo,
                          const CancelacionSentencia *cancelacion)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Every statement goes through the one query q, so the rows of one must be taken before the
    // next is run. 57014 is PostgreSQL's code for a cancelled query, so a read dropped between
    // statements reports the same as one cancelled on the server.
    auto correr = [&](const QString &sql) {
        // A model gone between two statements wants no more of them.
        if (cancelacion && cancelacion->pedida()) {
            *codigo = u"57014"_s;
            *error = textoEspera(*codigo);
            return false;
        }
        if (q.exec(sql))
            return true;
        *error = textoErrorAd(q.lastError(), db);
        *codigo = q.lastError().nativeErrorCode();
        return false;
    };
    Lectura &l = *lectura;
    if (!correr(u"SELECT nombre, rol, crea_tablas FROM ulmavera.departamento ORDER BY nombre"_s))
        return false;
    while (q.next()) {
        const QString nombre = q.value(0).toString();
        const QString rol = q.value(1).toString();
        l.departamentos.append(nombre);
        l.roles.append(QVariantMap{{u"rol"_s, rol}, {u"nombre"_s, nombre}, {u"tipo"_s, u"depto"_s}});
        // Repeats the roles of the list as a set, so manejaRol can look one up without walking it.
        l.conjuntoRoles.insert(rol);
        l.rolDe.insert(nombre, rol);
        l.creaTablasDe.insert(nombre, q.value(2).toBool());
    }

    if (!correr(u"SELECT departamento, icono FROM ulmavera.icono_rol ORDER BY departamento, icono"_s))
        return false;
    // Departments without icons get no entry here; iconosDe then returns an empty list.
    while (q.next())
        l.iconos[q.value(0).toString()].append(q.value(1).toString());

    if (!correr(u"SELECT "_s + kNombreTabla + u", pg_catalog.pg_get_userbyid(c.relowner) FROM pg_catalog.pg_class c"_s
                + kJoinEsquema + u" WHERE"_s + kCondicionTablas + u"ORDER BY 1"_s))
        return false;
    while (q.next()) {
        const QString tabla = q.value(0).toString();
        l.tablas.append(tabla);
        l.conjuntoTablas.insert(tabla);
        l.duenos.insert(tabla, q.value(1).toString());
    }

    // Without an explicit access list a table has its default one: the owner
    // holds every privilege.
    if (!correr(u"SELECT "_s + kNombreTabla
                + u", pg_catalog.pg_get_userbyid(x.grantee), x.privilege_type FROM pg_catalog.pg_class c"_s
                + kJoinEsquema
                + u", pg_catalog.aclexplode(coalesce(c.relacl, pg_catalog.acldefault('r', c.relowner))) x "
                  "WHERE x.grantee OPERATOR(pg_catalog.<>) 0 AND"_s
                + kCondicionTablas))
        return false;
    // The empty fourth field marks a privilege on the whole table; column privileges fill it
    // further down. Privileges outside the grid, such as TRUNCATE, also enter the set, but no
    // letter asks for them.
    while (q.next())
        l.permisosLeidos.insert({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), QString()});

    // Grantee 0 is PUBLIC. A table without an access list gives no rows here, which is right
    // because PostgreSQL grants PUBLIC nothing on tables by default.
    if (!correr(u"SELECT "_s + kNombreTabla + u", x.privilege_type FROM pg_catalog.pg_class c"_s + kJoinEsquema
                + u", pg_catalog.aclexplode(c.relacl) x WHERE x.grantee OPERATOR(pg_catalog.=) 0 AND"_s
                + kCondicionTablas))
        return false;
    while (q.next()) {
        const QString privilegio = q.value(1).toString();
        for (const Letra &letra : letras()) {
            if (letra.permiso != privilegio)
                continue;
            QString &texto = l.publicos[q.value(0).toString()];
            // The same privilege can come in several rows, one for each role that granted it, so
            // the letter is added once.
            if (!texto.contains(letra.letra))
                texto.append(letra.letra);
        }
    }
    // The rows come in no promised order, so the letters are put in the grid's: INSERT before
    // SELECT gives "AV", rewritten here as "VA".
    for (QString &texto : l.publicos) {
        QString ordenado;
        for (const Letra &letra : letras()) {
            if (texto.contains(letra.letra))
                ordenado.append(letra.letra);
        }
        texto = ordenado;
    }

    const QString columnas = u" FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c "
                             "ON c.oid OPERATOR(pg_catalog.=) a.attrelid"_s
                             + kJoinEsquema;
    // System columns have negative numbers, and a dropped column keeps its row in pg_attribute, so
    // both are left out. Sorting by attnum keeps the columns in the table's own order.
    if (!correr(u"SELECT "_s + kNombreTabla + u", a.attname"_s + columnas
                + u" WHERE a.attnum OPERATOR(pg_catalog.>) 0 AND NOT a.attisdropped AND"_s + kCondicionTablas
                + u"ORDER BY 1, a.attnum"_s))
        return false;
    while (q.next())
        l.columnasDe[q.value(0).toString()].append(q.value(1).toString());

    if (!correr(u"SELECT "_s + kNombreTabla + u", a.attname, pg_catalog.pg_get_userbyid(x.grantee), x.privilege_type"_s
                + columnas
                + u", pg_catalog.aclexplode(a.attacl) x WHERE a.attacl IS NOT NULL "
                  "AND a.attnum OPERATOR(pg_catalog.>) 0 AND NOT a.attisdropped "
                  "AND x.grantee OPERATOR(pg_catalog.<>) 0 AND"_s
                + kCondicionTablas))
        return false;
    // The row brings the column second, but the key takes it last, after role and privilege.
    while (q.next())
        l.permisosLeidos.insert(
            {q.value(0).toString(), q.value(2).toString(), q.value(3).toString(), q.value(1).toString()});

    // A base still without step 2 has no export permission to read.
    if (!correr(u"SELECT pg_catalog.to_regprocedure('ulmavera.permisos_exportar()') IS NOT NULL"_s))
        return false;
    if (!q.next()) {
        *error = u"No se pudo hacer"_s;
        return false;
    }
    // to_regprocedure gives NULL for a function that does not exist, where calling it outright
    // would fail the whole read.
    if (q.value(0).toBool()) {
        if (!correr(u"SELECT rol, tabla FROM ulmavera.permisos_exportar()"_s))
            return false;
        while (q.next())
            l.permisosLeidos.insert({q.value(1).toString(), q.value(0).toString(), kExportar, QString()});
    }

    return true;
}

bool ModeloPermisos::leidoEn(const Clave &clave) const
{
    return m_permisosLeidos.contains(clave);
}

// What the grid must show: the pending value if there is one, otherwise the one read. With SELECT
// read and a pending removal it answers false. The grid asks this many times per cell, so with
// nothing pending the extra lookup is skipped.
bool ModeloPermisos::efectivo(const Clave &clave) const
{
    if (!m_indicePendientes.isEmpty()) {
        const auto pendiente = m_indicePendientes.constFind(clave);
        if (pendiente != m_indicePendientes.constEnd())
            return *pendiente;
    }
    return leidoEn(clave);
}

// Tells whether a click on the privilege may go ahead, judged on the effective values. For a role
// starting with pi_, V is available only while the role has it, so it can be taken away but not
// given.
bool ModeloPermisos::disponibleEn(const QString &tabla, const QString &rol, const QString &permiso,
                                  const QString &columna) const
{
    // X exists only for whole tables, so with a column it is unavailable. With V but no X it can
    // be given, with X but no V it can be removed, and with neither it is unavailable.
    if (permiso == kExportar) {
        // X can always be taken away, and given only with V.
        return columna.isEmpty() && (efectivo({tabla, rol, kSelect, {}}) || efectivo({tabla, rol, kExportar, {}}));
    }
    // A collector writes its readings; reading is not its business.
    if (rol.startsWith(u"pi_"_s) && permiso == kSelect)
        return efectivo({tabla, rol, kSelect, columna});
    // A name outside the grid also gets here and is left to the server to accept or refuse.
    return true;
}

// Flips one privilege and keeps three structures in step: the list guardar sends, the index
// efectivo asks, and the count per cell. Each key has at most one entry, and only when it differs
// from what was read. With V read, the first click adds an entry with dar false; the second
// removes it and adds none. It emits nothing, so the caller must.
void ModeloPermisos::cambiarPendiente(const Clave &clave)
{
    // Worked out before the old entry is erased, because efectivo reads that entry.
    const bool nuevo = !efectivo(clave);
    const auto previo = m_indicePendientes.constFind(clave);
    if (previo != m_indicePendientes.constEnd()) {
        m_indicePendientes.erase(previo);
        const auto donde = std::find_if(m_pendientes.begin(), m_pendientes.end(), [&](const CambioPermiso &c) {
            return c.tabla == clave.tabla && c.rol == clave.rol && c.permiso == clave.permiso
                   && c.columna == clave.columna;
        });
        if (donde != m_pendientes.end())
            m_pendientes.erase(donde);
        const TablaRol celda{clave.tabla, clave.rol};
        // The cell is removed when it reaches zero, because pendiente only asks whether the key
        // exists.
        if (--m_pendientesPorCelda[celda] <= 0)
            m_pendientesPorCelda.remove(celda);
    }
    if (nuevo != leidoEn(clave)) {
        m_pendientes.append({clave.tabla, clave.rol, clave.permiso, clave.columna, nuevo});
        m_indicePendientes.insert(clave, nuevo);
        ++m_pendientesPorCelda[{clave.tabla, clave.rol}];
    }
}

// Besides answering, it leaves the message for a role that is not a department's, so callers only
// have to return.
bool ModeloPermisos::manejaRol(const QString &rol)
{
    if (m_conjuntoRoles.contains(rol))
        return true;
    fijarMensaje(u"Ad no maneja el rol %1"_s.arg(rol), true);
    return false;
}

QString ModeloPermisos::rotulo(const QString &tabla) const
{
    return rotuloTabla(tabla, m_tablas);
}

QString ModeloPermisos::publico(const QString &tabla) const
{
    return m_publicos.value(tabla);
}

// The letters follow the grid's order: SELECT and UPDATE give "VC". Privileges on single columns
// do not count.
QString ModeloPermisos::celda(const QString &tabla, const QString &rol) const
{
    QString texto;
    for (const Letra &l : letras()) {
        if (efectivo({tabla, rol, l.permiso, {}}))
            texto.append(l.letra);
    }
    return texto;
}

bool ModeloPermisos::pendiente(const QString &tabla, const QString &rol) const
{
    return !m_pendientesPorCelda.isEmpty() && m_pendientesPorCelda.contains({tabla, rol});
}

bool ModeloPermisos::disponible(const QString &tabla, const QString &rol, const QString &permiso) const
{
    return disponibleEn(tabla, rol, normalizarPermiso(permiso), {});
}

void ModeloPermisos::alternar(const QString &tabla, const QString &rol, const QString &permiso)
{
    const QString nombre = normalizarPermiso(permiso);
    // An unknown table is ignored in silence, while an unknown role leaves a message.
    if (!m_conjuntoTablas.contains(tabla) || !manejaRol(rol))
        return;
    if (!disponibleEn(tabla, rol, nombre, {})) {
        fijarMensaje(nombre == kExportar ? u"Primero hay que dar Ver (V) en esa tabla"_s
                                         : u"Ad no le da Ver a una Raspberry"_s,
                     true);
        return;
    }
    cambiarPendiente({tabla, rol, nombre, {}});
    // Exporting what one cannot see makes no sense: taking V away takes X in
    // the same click. Giving V back does not give X back.
    const Clave exportar{tabla, rol, kExportar, {}};
    // V has already been flipped here, so finding it gone means this click took it. A cell with
    // "VX" ends up empty with two pending entries.
    if (nombre == kSelect && !efectivo({tabla, rol, kSelect, {}}) && efectivo(exportar))
        cambiarPendiente(exportar);
    // Clears an earlier message and also emits the cambio that redraws the cell.
    fijarMensaje({}, false);
}

QVariantList ModeloPermisos::columnas(const QString &tabla, const QString &rol) const
{
    QVariantList lista;
    // The flags tell only of privileges given on the column itself. One held on the whole table
    // does not show up here.
    const auto columnas = m_columnasDe.constFind(tabla);
    if (columnas == m_columnasDe.constEnd() || !m_conjuntoTablas.contains(tabla))
        return lista;
    lista.reserve(columnas->size());
    for (const QString &columna : *columnas) {
        lista.append(QVariantMap{{u"columna"_s, columna},
                                 {u"ver"_s, efectivo({tabla, rol, kSelect, columna})},
                                 {u"agregar"_s, efectivo({tabla, rol, kInsert, columna})},
                                 {u"cambiar"_s, efectivo({tabla, rol, kUpdate, columna})}});
    }
    return lista;
}

// Packs the cell into one number, so the grid asks once per cell. The low bits are the letters
// held, the next group, shifted by BitsLetras, the letters that can be clicked, and then come the
// flags. V and A held set bits 0 and 1, that is 3, before the others are added.
int ModeloPermisos::estadoCelda(const QString &tabla, const QString &rol) const
{
    int estado = 0;
    const QList<Letra> &todas = letras();
    for (qsizetype i = 0; i < todas.size(); ++i) {
        const QString &permiso = todas.at(i).permiso;
        if (efectivo({tabla, rol, permiso, {}}))
            estado |= 1 << i;
        if (disponibleEn(tabla, rol, permiso, {}))
            estado |= 1 << (BitsLetras + i);
    }
    if (pendiente(tabla, rol))
        estado |= CeldaPendiente;
    // The mask keeps only the letters held. The columns are walked only when there are none, so
    // the flag means access by column alone.
    if ((estado & ((1 << BitsLetras) - 1)) == 0 && porColumna(tabla, rol))
        estado |= CeldaPorColumna;
    return estado;
}

bool ModeloPermisos::porColumna(const QString &tabla, const QString &rol) const
{
    const auto columnas = m_columnasDe.constFind(tabla);
    if (columnas == m_columnasDe.constEnd() || !m_conjuntoTablas.contains(tabla))
        return false;
    for (const QString &columna : *columnas) {
        // DELETE and EXPORTAR are left out because alternarColumna does not accept them on a
        // column.
        for (const QString *permiso : {&kSelect, &kInsert, &kUpdate}) {
            if (efectivo({tabla, rol, *permiso, columna}))
                return true;
        }
    }
    return false;
}

void ModeloPermisos::alternarColumna(const QString &tabla, const QString &rol, const QString &columna,
                                     const QString &permiso)
{
    const QString nombre = normalizarPermiso(permiso);
    // Deleting is a whole-row matter, and exporting a whole-table one: the
    // grid never offers either per column.
    if (nombre == kDelete || nombre == kExportar)
        return;
    const auto columnas = m_columnasDe.constFind(tabla);
    // A table or column not in the last read is ignored without a message.
    if (columnas == m_columnasDe.constEnd() || !columnas->contains(columna))
        return;
    if (!manejaRol(rol))
        return;
    if (!disponibleEn(tabla, rol, nombre, columna)) {
        fijarMensaje(u"Ad no le da Ver a una Raspberry"_s, true);
        return;
    }
    // A privilege on the whole table covers each of its columns, so taking it from one would
    // change nothing.
    if (efectivo({tabla, rol, nombre, {}})) {
        fijarMensaje(u"Ya lo tiene en toda la tabla: quítaselo a la tabla"_s, true);
        return;
    }
    cambiarPendiente({tabla, rol, nombre, columna});
    fijarMensaje({}, false);
}

QStringList ModeloPermisos::iconosDe(const QString &departamento) const
{
    // The entry itself is looked for, not just its value: an empty pending list, which removes
    // every icon, differs from having none pending.
    const auto pendiente = m_iconosPendientes.constFind(departamento);
    if (pendiente != m_iconosPendientes.constEnd())
        return *pendiente;
    return m_iconos.value(departamento);
}

void ModeloPermisos::fijarIconos(const QString &departamento, const QStringList &ids)
{
    const QStringList nuevos = ordenadosSinRepetir(ids);
    QStringList leidos = m_iconos.value(departamento);
    // The base sorts by its own collation, which may differ from QString's order, so the list read
    // is sorted again before comparing. With a, b read, setting b, a, b leaves nothing pending.
    std::sort(leidos.begin(), leidos.end());
    if (nuevos == leidos)
        m_iconosPendientes.remove(departamento);
    else
        m_iconosPendientes.insert(departamento, nuevos);
    Q_EMIT cambio();
}

bool ModeloPermisos::creaTablas(const QString &departamento) const
{
    // A pending false must win over a true that was read, so the entry is looked for and not only
    // its value.
    const auto pendiente = m_creaTablasPendientes.constFind(departamento);
    if (pendiente != m_creaTablasPendientes.constEnd())
        return *pendiente;
    return m_creaTablasDe.value(departamento, false);
}

void ModeloPermisos::fijarCreaTablas(const QString &departamento, bool si)
{
    // A department not yet read counts as one that may not create tables.
    if (si == m_creaTablasDe.value(departamento, false))
        m_creaTablasPendientes.remove(departamento);
    else
        m_creaTablasPendientes.insert(departamento, si);
    Q_EMIT cambio();
}

QString ModeloPermisos::duena(const QString &tabla) const
{
    const QString dueno = m_duenos.value(tabla);
    if (dueno.isEmpty())
        return {};
    // m_rolDe goes from department to role, so finding the owner's department means walking it. A
    // table whose owner is no department's role gives an empty text.
    for (auto i = m_rolDe.constBegin(); i != m_rolDe.constEnd(); ++i) {
        if (i.value() == dueno)
            return i.key();
    }
    return {};
}

bool ModeloPermisos::crearDepartamento(const QString &nombre)
{
    if (!asegurarConexion())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    const bool preparada = q.prepare(u"SELECT ulmavera.crear_departamento(?::text)"_s);
    q.addBindValue(nombre);
    if (!preparada || !q.exec()) {
        mostrarErrorSql(q.lastError());
        return false;
    }
    // Not marked as a read's message, so it stays on the screen when the read started below
    // succeeds.
    fijarMensaje(u"Departamento creado"_s, false);
    actualizar();
    return true;
}

bool ModeloPermisos::renombrarDepartamento(const QString &nombre, const QString &nuevo)
{
    if (!asegurarConexion())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    const bool preparada = q.prepare(u"SELECT ulmavera.renombrar_departamento(?::text, ?::text)"_s);
    q.addBindValue(nombre);
    q.addBindValue(nuevo);
    if (!preparada || !q.exec()) {
        mostrarErrorSql(q.lastError());
        return false;
    }
    // The base keeps the name trimmed; what waits for the old name follows it.
    // Permission changes are keyed by role, which a rename keeps.
    const QString guardado = nuevo.trimmed();
    // take removes the entry under the old name; left there, it would be sent to the server with a
    // name the department no longer has.
    if (m_iconosPendientes.contains(nombre))
        m_iconosPendientes.insert(guardado, m_iconosPendientes.take(nombre));
    if (m_creaTablasPendientes.contains(nombre))
        m_creaTablasPendientes.insert(guardado, m_creaTablasPendientes.take(nombre));
    // Emitted before the new read starts, so listeners follow the name without waiting for it.
    Q_EMIT departamentoRenombrado(nombre, guardado);
    fijarMensaje(u"Departamento renombrado"_s, false);
    actualizar();
    return true;
}

// Turns the grid's plain "esquema.tabla" into SQL text, splitting at the first dot and quoting
// each part on its own: ventas.Pedidos becomes ventas."Pedidos". Without a dot the whole text is
// one name.
QString ModeloPermisos::citarTabla(const QString &clave)
{
    const qsizetype punto = clave.indexOf(u'.');
    if (punto < 0)
        return citarParte(clave);
    return citarParte(clave.left(punto)) + u'.' + citarParte(clave.mid(punto + 1));
}

bool ModeloPermisos::guardar()
{
    // Pending changes are measured against what was read, so after a failed read nothing is saved
    // until another succeeds.
    if (!m_leido) {
        fijarMensaje(u"No se pudo leer la base: actualiza antes de guardar"_s, true);
        return false;
    }
    if (!hayCambios()) {
        // Having nothing to save counts as success, and no connection is opened for it.
        fijarMensaje(u"No hay cambios"_s, false);
        return true;
    }
    if (!asegurarConexion())
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
    // From here on, every failure must roll back before returning. correr does so itself, so the
    // steps below only return false.
    if (QSqlError fallo; !empezarTransaccion(db, Aislamiento::LeidoConfirmado, Acceso::Escribir, &fallo)) {
        fijarMensaje(textoErrorAd(fallo, db), true);
        return false;
    }

    // Runs one statement of the save; on failure the whole save is undone and
    // the message names what failed.
    auto correr = [&](const QString &sql, const QVariantList &valores, const QString &que) {
        QSqlQuery q(db);
        // A function missing from the base fails already when prepared.
        if (q.prepare(sql)) {
            for (const QVariant &v : valores)
                q.addBindValue(v);
            if (q.exec())
                return true;
        }
        // The error is read before the rollback, which runs a statement of its own on the same
        // connection.
        const QString texto = textoErrorAd(q.lastError(), db);
        db.rollback();
        fijarMensaje(u"No se guardó nada. %1: %2"_s.arg(que, texto), true);
        return false;
    };

    // Every V of this save is granted before the X that needs it.
    for (const CambioPermiso &c : std::as_const(m_pendientes)) {
        if (c.permiso == kExportar)
            continue;
        // An empty column travels as a typed NULL, meaning the whole table, and not as a column
        // with an empty name.
        const QVariant columna = c.columna.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(c.columna);
        // The server gets the quoted name, while the message shows the table as the grid does,
        // with the column after a dot if there is one.
        if (!correr(u"SELECT ulmavera.fijar_permiso(?::text, ?::text, ?::text, ?::boolean, ?::text)"_s,
                    {c.rol, citarTabla(c.tabla), c.permiso, c.dar, columna},
                    c.columna.isEmpty() ? c.tabla : c.tabla + u'.' + c.columna))
            return false;
    }
    for (const CambioPermiso &c : std::as_const(m_pendientes)) {
        if (c.permiso != kExportar)
            continue;
        if (!correr(u"SELECT ulmavera.fijar_exportar(?::text, ?::text, ?::boolean)"_s,
                    {c.rol, citarTabla(c.tabla), c.dar}, c.tabla + u" (exportar)"_s))
            return false;
    }
    for (auto i = m_iconosPendientes.constBegin(); i != m_iconosPendientes.constEnd(); ++i) {
        // The icons travel as one text, "a,b" for a and b, and the server splits it, so an id must
        // not contain a comma.
        if (!correr(u"SELECT ulmavera.fijar_iconos(?::text, pg_catalog.string_to_array(?::text, ','::text))"_s,
                    {i.key(), i.value().join(u',')}, u"Íconos de %1"_s.arg(i.key())))
            return false;
    }
    for (auto i = m_creaTablasPendientes.constBegin(); i != m_creaTablasPendientes.constEnd(); ++i) {
        if (!correr(u"SELECT ulmavera.fijar_crea_tablas(?::text, ?::boolean)"_s, {i.key(), i.value()},
                    u"Crear tablas de %1"_s.arg(i.key())))
            return false;
    }

    if (!confirmarTransaccion(db)) {
        const QString texto = textoErrorAd(db.lastError(), db);
        db.rollback();
        fijarMensaje(u"No se guardó nada: %1"_s.arg(texto), true);
        return false;
    }
    // Comes after the commit and before the new read: until that read arrives, the grid shows what
    // was saved, and a second guardar finds nothing to send.
    tomarGuardado();
    fijarMensaje(u"Guardado"_s, false);
    actualizar();
    return true;
}

// Repeats on the read state what the server has just accepted. Each key has a single pending
// entry, so the order does not matter.
void ModeloPermisos::tomarGuardado()
{
    for (const CambioPermiso &c : std::as_const(m_pendientes)) {
        const Clave clave{c.tabla, c.rol, c.permiso, c.columna};
        if (c.dar)
            m_permisosLeidos.insert(clave);
        else
            m_permisosLeidos.remove(clave);
    }
    for (auto i = m_iconosPendientes.constBegin(); i != m_iconosPendientes.constEnd(); ++i)
        m_iconos.insert(i.key(), i.value());
    for (auto i = m_creaTablasPendientes.constBegin(); i != m_creaTablasPendientes.constEnd(); ++i)
        m_creaTablasDe.insert(i.key(), i.value());
    // Emptied only after the copying above. The list, the index and the cell counts go together; a
    // count left behind would keep its cell marked as pending.
    m_pendientes.clear();
    m_indicePendientes.clear();
    m_pendientesPorCelda.clear();
    m_iconosPendientes.clear();
    m_creaTablasPendientes.clear();
}

// Forgets what was pending without asking the server. The read state was never changed by the
// clicks, so the grid goes back to it with no new read.
void ModeloPermisos::deshacer()
{
    m_pendientes.clear();
    m_indicePendientes.clear();
    m_pendientesPorCelda.clear();
    m_iconosPendientes.clear();
    m_creaTablasPendientes.clear();
    fijarMensaje({}, false);
}
