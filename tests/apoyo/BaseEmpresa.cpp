#include "BaseEmpresa.h"

#include "ConsultaSecreta.h"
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
// is then tried again, as an administrator would.
bool esCarreraDeRoles(const QString &codigo, const QString &texto)
{
    return codigo == u"23505" || codigo == u"42710" || texto.contains(u"tuple concurrently updated"_s);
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

bool BaseEmpresa::prepararBaseLimpia(QString *error) { return correrScript(u":/sql/13_base_limpia.sql"_s, error); }

bool BaseEmpresa::prepararHasta(int paso, QString *error)
{
    for (const PasoBase &p : pasosBase()) {
        if (p.numero <= paso && !correrScript(p.ruta, error))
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
    if (!m_base.valida()) {
        *error = m_base.error();
        return false;
    }
    if (!prepararPlanta(error))
        return false;
    if (!m_base.ejecutar(siembra)) {
        *error = u"No se pudo sembrar la planta"_s;
        return false;
    }
    return true;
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

QSqlDatabase BaseEmpresa::abrirComo(const QString &cuenta, const QString &clave, QString *error)
{
    ConexionBd datos = m_base.conexion();
    datos.usuario = cuenta;
    const QString nombre = u"cuenta_"_s + QUuid::createUuid().toString(QUuid::Id128);
    datos.abrir(nombre, error, clave);
    return QSqlDatabase::database(nombre, false);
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
    QString t = textoServidor.trimmed();
    t = t.left(t.indexOf(u'\n') < 0 ? t.size() : t.indexOf(u'\n')).trimmed();
    for (const QString &prefijo : {u"ERROR:"_s, u"FATAL:"_s}) {
        if (t.startsWith(prefijo))
            t = t.mid(prefijo.size()).trimmed();
    }
    // The Qt driver appends "(SQLSTATE)" to its texts.
    static const QRegularExpression codigo(u"\\s*\\([0-9A-Z]{5}\\)$"_s);
    return t.remove(codigo).trimmed();
}
