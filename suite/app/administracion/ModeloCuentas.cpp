/*
 * Lists the people with their accounts, runs the account operations on the server and keeps the
 * text of the last outcome. Reads take two routes that meet in aplicar: actualizar hands the
 * queries to a worker and tomarAparte takes the answer, while leerDirectorio reads over the
 * model's own connection after an operation. Both routes first let go of a read still under way,
 * so an older answer cannot replace a newer one. Operations need asegurarConexion to succeed first
 * and end in terminarBien when they go through.
 */
#include "ModeloCuentas.h"

#include "ConexionBd.h"
#include "ConsultaSecreta.h"
#include "Contrasenas.h"
#include "TextoErrorAd.h"
#include "TrabajadorBd.h"
#include "guardasSql.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Qt registers connections by name, so each model needs its own: the first gets cuentas_1, the
// next cuentas_2.
std::atomic_int s_conexionesCuentas{0};

// Keys of each person's map. leer writes them and the screen receives the same map through
// personas, so a renamed key must be renamed for every reader.
const QString kId = u"id"_s;
const QString kNombre = u"nombre"_s;
const QString kDepartamento = u"departamento"_s;
const QString kUsuario = u"usuario"_s;
const QString kProvisional = u"provisional"_s;
const QString kMantenimiento = u"mantenimiento"_s;

// The same rule the server applies to scada.trabajador.usuario and dar_cuenta.
const QRegularExpression &reglaUsuario()
{
    // One letter plus up to 62 more characters, 63 in all, which is also PostgreSQL's usual limit
    // for a role name. "almacen_1" passes; "Almacen", "1almacen" and the empty string do not.
    static const QRegularExpression regla(QRegularExpression::anchoredPattern(u"[a-z][a-z0-9_.]{0,62}"_s));
    return regla;
}

}  // namespace

// A list that failed comes with its error instead.
struct ModeloCuentas::Directorio
{
    // Both flags start false, so a read dropped before a query leaves that list marked as not
    // read, not as read and empty.
    bool personasBien = false;
    QVariantList personas;
    QSqlError errorPersonas;
    bool departamentosBien = false;
    QStringList departamentos;
    QSqlError errorDepartamentos;
};

ModeloCuentas::ModeloCuentas(const ConexionBd &conexion, ProveedorContrasena contrasena, QObject *parent,
                             bool leerAlCrear)
    : QObject(parent)
    , m_conexion(conexion)
    , m_contrasena(std::move(contrasena))
    , m_nombreConexion(u"cuentas_%1"_s.arg(++s_conexionesCuentas))
{
    if (leerAlCrear)
        actualizar();
}

ModeloCuentas::~ModeloCuentas()
{
    // Never waits for the server: the window's thread goes on at once.
    soltarAparte();
    cerrarConexion(m_nombreConexion);
}

// Clearing the pointer makes leyendo false at once, even if the worker is still finishing. Nothing
// is emitted here: the callers that go on using the model emit cambio afterwards.
void ModeloCuentas::soltarAparte()
{
    if (m_aparte)
        m_aparte->soltar();
    m_aparte.clear();
}

bool ModeloCuentas::asegurarConexion()
{
    // The password is asked for on each call and not kept in a member; without a provider it is
    // empty.
    const QString clave = m_contrasena ? m_contrasena() : QString();
    if (m_conexion.abrirAcotada(m_nombreConexion, nullptr, clave))
        return true;
    // tomarAparte recognises this message by its exact text in order to clear it, so the literals
    // must change together.
    m_mensaje = u"Sin conexión a la base"_s;
    m_mensajeEsError = true;
    Q_EMIT cambio();
    return false;
}

// Touches no member, so it can run on the worker's thread. With a null cancelacion, as
// leerDirectorio calls it, it runs to the end.
ModeloCuentas::Directorio ModeloCuentas::leer(const QSqlDatabase &db, const CancelacionSentencia *cancelacion)
{
    // A model gone before a statement wants none of it.
    const auto dejada = [cancelacion] { return cancelacion && cancelacion->pedida(); };
    Directorio d;
    if (dejada())
        return d;
    QSqlQuery personas(db);
    personas.setForwardOnly(true);
    // The LEFT JOIN keeps people who have no provisional password, and EXISTS adds no extra rows
    // whatever the memberships. Somebody whose usuario is NULL matches neither, so both flags come
    // out false. Only direct membership of the maintenance role counts.
    d.personasBien = personas.exec(
        u"SELECT t.id, t.nombre, t.departamento, t.usuario, (c.usuario IS NOT NULL), "
        "       EXISTS (SELECT 1 FROM pg_auth_members m "
        "                 JOIN pg_roles g ON g.oid = m.roleid AND g.rolname = 'ulmavera_mantenimiento' "
        "                 JOIN pg_roles u ON u.oid = m.member AND u.rolname = t.usuario) "
        "  FROM scada.trabajador t LEFT JOIN ulmavera.cuenta_provisional c ON c.usuario = t.usuario "
        " ORDER BY t.nombre, t.id"_s);
    if (d.personasBien) {
        while (personas.next()) {
            d.personas.append(QVariantMap{
                {kId, personas.value(0).toInt()},
                {kNombre, personas.value(1).toString()},
                {kDepartamento, personas.value(2).toString()},
                {kUsuario, personas.isNull(3) ? QString() : personas.value(3).toString()},
                {kProvisional, personas.value(4).toBool()},
                {kMantenimiento, personas.value(5).toBool()},
            });
        }
    } else {
        d.errorPersonas = personas.lastError();
    }

    if (dejada())
        return d;
    QSqlQuery departamentos(db);
    departamentos.setForwardOnly(true);
    d.departamentosBien = departamentos.exec(u"SELECT nombre FROM ulmavera.departamento ORDER BY nombre"_s);
    // The people already read are still returned: aplicar judges each list by its own flag.
    if (!d.departamentosBien) {
        d.errorDepartamentos = departamentos.lastError();
        return d;
    }
    while (departamentos.next())
        d.departamentos.append(departamentos.value(0).toString());
    return d;
}

// On success this does not emit cambio; whoever calls it must do so once the message is settled
// too.
void ModeloCuentas::aplicar(const Directorio &leido)
{
    // A read that fails, or gives up waiting, leaves what was shown as it was,
    // and says why until a read goes through.
    if (leido.personasBien) {
        // Only the message left by the failed read is cleared. If an operation has since put its
        // own text there, the two differ and that text stays.
        if (!m_avisoLectura.vacio() && m_mensajeEsError && m_mensaje == m_avisoLectura.texto()) {
            m_mensaje.clear();
            m_mensajeEsError = false;
        }
        // Comes after the comparison above, which needs the text of the earlier failure.
        m_avisoLectura.acierto();
        m_personas = leido.personas;
    } else {
        // This writes m_mensaje, and the next line copies it into the read notice, so the order
        // matters.
        mostrarErrorSql(leido.errorPersonas);
        m_avisoLectura.fallo(m_mensaje);
    }
    // The list of departments is a convenience for the screen; without it the
    // directory still reads. Only a wait that gave up is told.
    if (leido.departamentosBien)
        fijarDepartamentos(leido.departamentos);
    else if (!textoEspera(leido.errorDepartamentos.nativeErrorCode()).isEmpty())
        mostrarErrorSql(leido.errorDepartamentos);
}

void ModeloCuentas::leerDirectorio()
{
    // The read below blocks this thread and opens nothing itself, so the connection must already
    // be open through asegurarConexion.
    soltarAparte();
    aplicar(leer(QSqlDatabase::database(m_nombreConexion, false)));
}

void ModeloCuentas::mostrarErrorSql(const QSqlError &error)
{
    m_mensaje = textoErrorAd(error);
    m_mensajeEsError = true;
    Q_EMIT cambio();
}

bool ModeloCuentas::usuarioValido(const QString &usuario)
{
    if (reglaUsuario().match(usuario).hasMatch())
        return true;
    m_mensaje = u"El usuario va en minúsculas, empieza con letra y solo lleva a-z, 0-9, _ y . (sin guion ni espacios)"_s;
    m_mensajeEsError = true;
    Q_EMIT cambio();
    return false;
}

void ModeloCuentas::actualizar()
{
    soltarAparte();
    // The worker fills it and the terminado handler reads it. Both lambdas share ownership, so it
    // lives as long as either needs it.
    auto leido = std::make_shared<Directorio>();
    ClaveEnMemoria clave;
    // The provider is called here, in the model's thread; the worker receives a password of its
    // own.
    clave.tomar(m_contrasena ? m_contrasena() : QString());
    // Each read its own connection: one let go may still be closing. A read
    // let go stops before its next statement.
    auto *aparte = TrabajadorBd::lanzar(
        this, m_conexion, {.nombreHilo = u"cuentasAparte"_s, .nombreConexion = nombreAparte(m_nombreConexion)},
        std::move(clave), [leido](const QSqlDatabase &db, const CancelacionSentencia &cancelacion) {
            *leido = leer(db, &cancelacion);
            // True even if a query failed: each list carries its own flag and error, and
            // tomarAparte only checks whether the connection opened.
            return true;
        });
    // Set before cambio is emitted below, so that leyendo already answers true when the screen
    // asks.
    m_aparte = aparte;
    connect(aparte, &TrabajadorBd::terminado, this,
            [this, leido](const ResultadoBd &resultado) { tomarAparte(resultado, *leido); });
    Q_EMIT cambio();
}

void ModeloCuentas::tomarAparte(const ResultadoBd &resultado, const Directorio &leido)
{
    m_aparte.clear();
    if (!resultado.conectada) {
        m_mensaje = u"Sin conexión a la base"_s;
        m_mensajeEsError = true;
        m_avisoLectura.fallo(m_mensaje);
    } else {
        // aplicar clears only the text noted in m_avisoLectura. The check after it also covers the
        // one asegurarConexion left, which is not noted there.
        aplicar(leido);
        // Read again once the server is back: its absence is no longer news.
        if (m_mensajeEsError && m_mensaje == u"Sin conexión a la base"_s) {
            m_mensaje.clear();
            m_mensajeEsError = false;
        }
    }
    Q_EMIT cambio();
}

void ModeloCuentas::terminarBien(const QString &texto)
{
    // Read first: a failed read writes its error into m_mensaje, and the operation's outcome must
    // replace it. avisoLectura still tells that the list may be old.
    leerDirectorio();
    m_mensaje = texto;
    m_mensajeEsError = false;
    Q_EMIT cambio();
    Q_EMIT cuentaCambiada();
}

bool ModeloCuentas::ejecutarCuenta(const QString &sql, const QVariantList &valores, const QString &textoBien)
{
    QSqlQuery consulta(QSqlDatabase::database(m_nombreConexion, false));
    const bool preparada = consulta.prepare(sql);
    for (const QVariant &valor : valores)
        consulta.addBindValue(valor);
    // exec is skipped when prepare failed, so lastError still holds the reason given by prepare.
    if (!preparada || !consulta.exec()) {
        mostrarErrorSql(consulta.lastError());
        return false;
    }
    terminarBien(textoBien);
    return true;
}

QString ModeloCuentas::ejecutarConProvisional(const QString &sql, const QStringList &valores,
                                              const QString &textoBien)
{
    // The clear password lives only here and in the caller's hands: the
    // server receives its verifier as a real parameter, which a failed
    // statement does not put into the server log.
    QString contrasena = contrasenaProvisional();
    QString error;
    QString codigo;
    // The verifier goes last, so its placeholder is the one after the caller's values: $3 for
    // dar_cuenta, $2 for nueva_provisional.
    const bool bien = ejecutarConSecreto(QSqlDatabase::database(m_nombreConexion, false), sql,
                                         QStringList(valores) << verificadorScram(contrasena, {}, 4096), &error,
                                         nullptr, &codigo);
    if (!bien) {
        // Rebuilt as a QSqlError with its code so that it gets the same wording as the other
        // operations' errors.
        mostrarErrorSql(QSqlError(QString(), error, QSqlError::StatementError, codigo));
        return {};
    }
    terminarBien(textoBien);
    // Returned even if the reading inside terminarBien failed: the account has already changed and
    // this is the only copy of the clear password.
    return contrasena;
}

QString ModeloCuentas::darCuenta(int trabajador, const QString &usuario)
{
    // The name is checked first, so a malformed one costs no trip to the server.
    if (!usuarioValido(usuario) || !asegurarConexion())
        return {};
    // The values travel as text, hence the number turned into a string and the casts in the
    // statement.
    return ejecutarConProvisional(u"SELECT ulmavera.dar_cuenta($1::int, $2::text, $3::text)"_s,
                                  {QString::number(trabajador), usuario},
                                  u"Cuenta creada. Dicta la contraseña provisional: se muestra una sola vez"_s);
}

QString ModeloCuentas::nuevaProvisional(int trabajador)
{
    if (!asegurarConexion())
        return {};
    return ejecutarConProvisional(u"SELECT ulmavera.nueva_provisional($1::int, $2::text)"_s,
                                  {QString::number(trabajador)},
                                  u"Contraseña nueva. Díctala: se muestra una sola vez"_s);
}

bool ModeloCuentas::quitarCuenta(int trabajador)
{
    if (!asegurarConexion())
        return false;
    return ejecutarCuenta(u"SELECT ulmavera.quitar_cuenta(?::integer)"_s, {trabajador},
                          u"Cuenta quitada. La persona sigue en el directorio"_s);
}

bool ModeloCuentas::cambiarDepartamento(int trabajador, const QString &departamento)
{
    if (!asegurarConexion())
        return false;
    return ejecutarCuenta(u"SELECT ulmavera.cambiar_departamento(?::integer, ?::text)"_s, {trabajador, departamento},
                          u"Departamento cambiado"_s);
}

bool ModeloCuentas::fijarMantenimiento(int trabajador, bool si)
{
    if (!asegurarConexion())
        return false;
    // On success terminarBien has already read the directory again and emitted, so nothing is left
    // to do.
    if (ejecutarCuenta(u"SELECT ulmavera.fijar_mantenimiento(?::integer, ?::boolean)"_s, {trabajador, si},
                       si ? u"Ahora es de mantenimiento"_s : u"Ya no es de mantenimiento"_s))
        return true;
    // The switch on the screen falls back to what the base holds.
    leerDirectorio();
    // A good read emits nothing by itself, and the message was emitted before personas was
    // renewed.
    Q_EMIT cambio();
    return false;
}

QString ModeloCuentas::textoCuenta(const QVariantMap &persona) const
{
    // The order of the checks matters: no user comes first, then the provisional mark. A user
    // "almacen1" of department "Ventas" past both gives "almacen1 · Ventas".
    const QString usuario = persona.value(kUsuario).toString();
    if (usuario.isEmpty())
        return u"sin cuenta"_s;
    if (persona.value(kProvisional).toBool())
        return u"por estrenar"_s;
    return usuario + u" · "_s + persona.value(kDepartamento).toString();
}

void ModeloCuentas::fijarDepartamentos(const QStringList &departamentos)
{
    // The list comes from this model's reads and from the permissions model; an equal one emits
    // nothing, so the screen does not refresh for it.
    if (departamentos == m_departamentos)
        return;
    m_departamentos = departamentos;
    Q_EMIT departamentosChanged();
}

void ModeloCuentas::departamentoRenombrado(const QString &viejo, const QString &nuevo)
{
    bool alguna = false;
    for (QVariant &persona : m_personas) {
        QVariantMap datos = persona.toMap();
        if (datos.value(kDepartamento).toString() != viejo)
            continue;
        // toMap gave a copy, so the changed map has to be stored back into the list.
        datos.insert(kDepartamento, nuevo);
        persona = datos;
        alguna = true;
    }
    if (alguna)
        Q_EMIT cambio();
}
