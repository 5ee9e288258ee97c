#include "BaseEmpresa.h"

#include "ConsultaSecreta.h"
#include "MensajeServidor.h"
#include "NombresSql.h"
#include "PasosBase.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Two tests preparing a base at once may still meet on a shared role that a
// helper outside the script creates without the script's lock; the whole step
// is then tried again, as an administrator would. So it is when the script's
// lock on the shared role catalogues meets another test's role change that
// took them in the other order: the server ends one as a deadlock.
bool esCarreraDeRoles(const QString &codigo, const QString &texto)
{
    return codigo == u"23505" || codigo == u"42710" || codigo == u"40P01"
           || texto.contains(u"tuple concurrently updated"_s);
}

// The runner's error text carries the driver's "(SQLSTATE)".
QString codigoDeError(const QString &texto)
{
    static const QRegularExpression codigo(u"\\(([0-9A-Z]{5})\\)"_s);
    const auto m = codigo.match(texto);
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

QStringList BaseEmpresa::bloques(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return bloquesDeScript(QString::fromUtf8(f.readAll()));
}

// The program's own runner, in one transaction as the installer runs a step.
bool BaseEmpresa::correrScript(const QString &ruta, QString *error)
{
    QString ultimo;
    for (int intento = 0; intento < 4; ++intento) {
        QSqlDatabase db = m_base.superusuario();
        if (!db.transaction()) {
            ultimo = db.lastError().text();
            break;
        }
        QString codigo;
        bool bien = correrScriptSql(db, ruta, &ultimo);
        if (bien && db.commit())
            return true;
        codigo = bien ? db.lastError().nativeErrorCode() : codigoDeError(ultimo);
        if (bien)
            ultimo = db.lastError().text();
        db.rollback();
        if (!esCarreraDeRoles(codigo, ultimo))
            break;
    }
    if (error)
        *error = ultimo;
    return false;
}

bool BaseEmpresa::baseValida(QString *error) const
{
    if (!m_base.valida() && error)
        *error = m_base.error();
    return m_base.valida();
}

bool BaseEmpresa::prepararBaseLimpia(QString *error)
{
    // The reservation function too, as it stands now: without it no captain
    // reads a department's table.
    return baseValida(error) && correrScript(u":/sql/13_base_limpia.sql"_s, error)
           && correrScript(u":/sql/17_reservar_tablas.sql"_s, error)
           && correrScript(u":/sql/19_reservar_legibles.sql"_s, error)
           && correrScript(u":/sql/20_reservar_codigo_propio.sql"_s, error);
}

// A step's script, and the mark the installer leaves after it (a script
// that sets none, such as step 5's or step 7's, leaves the base behind).
bool BaseEmpresa::correrPaso(const PasoBase &paso, QString *error)
{
    if (!correrScript(paso.ruta, error))
        return false;
    if (m_base.ejecutar(u"UPDATE ulmavera.version SET version = greatest(version, %1), aplicado = now() "
                        "WHERE capa = 'base'"_s.arg(paso.numero)))
        return true;
    if (error)
        *error = u"No se pudo marcar el paso %1"_s.arg(paso.numero);
    return false;
}

bool BaseEmpresa::prepararHasta(int paso, QString *error)
{
    if (!baseValida(error))
        return false;
    for (const PasoBase &p : pasosBase()) {
        if (p.numero <= paso && !correrPaso(p, error))
            return false;
    }
    return true;
}

bool BaseEmpresa::prepararPlanta(QString *error)
{
    return prepararBaseLimpia(error) && correrScript(u":/pruebas/planta.sql"_s, error);
}

bool BaseEmpresa::sembrarPlanta(const QString &siembra, QString *error)
{
    if (!prepararPlanta(error))
        return false;
    if (!m_base.ejecutar(siembra)) {
        *error = u"No se pudo sembrar la planta"_s;
        return false;
    }
    return true;
}

bool BaseEmpresa::prepararPlantaAlDia(QString *error)
{
    if (!prepararPlanta(error))
        return false;
    for (const PasoBase &p : pasosBase()) {
        if (p.numero > 1 && !correrPaso(p, error))
            return false;
    }
    return true;
}

bool BaseEmpresa::cargarDemo(QString *error)
{
    return correrScript(BaseDePrueba::raizProyecto() + u"/demo/datos.sql"_s, error);
}

QString BaseEmpresa::crearCuenta(const QString &prefijo, const QStringList &roles)
{
    QString opciones;
    if (!roles.isEmpty()) {
        QStringList citados;
        for (const QString &r : roles)
            citados.append(citarIdentificador(r));
        opciones = u"IN ROLE "_s + citados.join(u", "_s);
    }
    return m_base.crearRol(prefijo, opciones);
}

QString BaseEmpresa::crearDuenoDeBase(const QString &prefijo)
{
    const QString duenoBase = m_base.crearRol(u"duenobase"_s);
    if (duenoBase.isEmpty())
        return {};
    const QString cuenta = crearCuenta(prefijo, {duenoBase});
    const bool bien = !cuenta.isEmpty()
                      && m_base.ejecutar(u"ALTER DATABASE %1 OWNER TO %2"_s.arg(citarIdentificador(m_base.nombre()),
                                                                               citarIdentificador(duenoBase)));
    return bien ? cuenta : QString();
}

QSqlDatabase BaseEmpresa::abrirComo(const QString &cuenta, const QString &clave, QString *error)
{
    ConexionBd datos = m_base.conexion();
    datos.usuario = cuenta;
    const QString nombre = u"cuenta_"_s + QUuid::createUuid().toString(QUuid::Id128);
    if (datos.abrir(nombre, error, clave)) {
        // As the Suite's workers do: a read holds a department's tables on a
        // second connection of the account, so every test of a read meets
        // that road wherever the account may hold them itself.
        fijarAbridorAparte(nombre, [datos, clave](const QString &otro, QString *motivo) {
            return datos.abrir(otro, motivo, clave);
        });
    }
    return QSqlDatabase::database(nombre, false);
}

QSqlDatabase BaseEmpresa::conexionDe(const QString &cuenta)
{
    QSqlDatabase db = QSqlDatabase::database(m_conexiones.value(cuenta), false);
    if (!db.isOpen()) {
        db = abrirComo(cuenta);
        m_conexiones.insert(cuenta, db.connectionName());
    }
    return db;
}

bool BaseEmpresa::crearDepartamento(QSqlDatabase admin, const QString &nombre, const QStringList &iconos,
                                    QString *rol, QString *error)
{
    const QString departamento = nombre + u' ' + m_base.sufijo();
    *rol = u"depto_%1_%2"_s.arg(nombre.toLower(), m_base.sufijo());
    m_base.apuntarRol(*rol);
    const auto r = consultar(admin, u"SELECT ulmavera.crear_departamento(?)"_s, {departamento});
    if (!r.ok || r.valor.toString() != *rol) {
        *error = r.ok ? u"Rol inesperado: "_s + r.valor.toString() : r.mensaje;
        return false;
    }
    if (iconos.isEmpty())
        return true;
    const auto i = consultar(admin, u"SELECT ulmavera.fijar_iconos(?, string_to_array(?, ','))"_s,
                             {departamento, iconos.join(u',')});
    if (!i.ok)
        *error = i.mensaje;
    return i.ok;
}

BaseEmpresa::Resultado BaseEmpresa::fijarClaveCapitan(qlonglong trabajador, const QString &clave)
{
    return consultarSecreto(m_base.superusuario(), u"SELECT scada.fijar_clave_capitan($1::int, $2::text)"_s,
                            {QString::number(trabajador), clave});
}

BaseEmpresa::Resultado BaseEmpresa::consultar(QSqlDatabase db, const QString &sql, const QVariantList &valores)
{
    Resultado r;
    QSqlQuery q(db);
    bool bien = q.prepare(sql);
    if (bien) {
        for (const QVariant &v : valores)
            q.addBindValue(v);
        bien = q.exec();
    }
    if (!bien) {
        r.codigo = q.lastError().nativeErrorCode();
        r.mensaje = mensajePrimario(q.lastError().databaseText());
        return r;
    }
    r.ok = true;
    if (q.next())
        r.valor = q.value(0);
    return r;
}

BaseEmpresa::Resultado BaseEmpresa::consultarSecreto(QSqlDatabase db, const QString &sql, const QStringList &valores)
{
    Resultado r;
    QString valor;
    r.ok = ejecutarConSecreto(db, sql, valores, &r.mensaje, &valor, &r.codigo);
    r.mensaje = mensajePrimario(r.mensaje);
    if (r.ok)
        r.valor = valor;
    return r;
}

QString BaseEmpresa::mensajePrimario(const QString &textoServidor)
{
    // The Qt driver appends "(SQLSTATE)" to its texts.
    static const QRegularExpression codigo(u"\\s*\\([0-9A-Z]{5}\\)$"_s);
    return mensajeDelServidor(textoServidor).remove(codigo).trimmed();
}
