/*
 * Sets up what the dashboard editor's tests run against: fonts and QML types for each engine, and
 * on request a company base with accounts, a stored dashboard and real models. prepararMotor
 * starts a session for an engine, and prepararEmpresa builds the base on its first call and
 * afterwards only logs the new session in. The base and m_dashboardId are shared by later calls,
 * so a first attempt that failed halfway is reported again and not repeated. guardarComoOtraCuenta
 * and modeloDeCuenta add further accounts to that base, and terminar deletes the models handed
 * out.
 */
#include "EntornoProgramacion.h"

#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "ModeloTableroPrueba.h"
#include "guardasSql.h"
#include "dashboards/ModeloTablero.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace {

// A page holding a card, and a table block beside it.
QString documentoGuardadoPrueba()
{
    // The card spans x 60 to 360 and y 120 to 320, so it lies inside the 900 by 500 page. The
    // table starts at x -400, left of the page, and carries no size.
    const QJsonArray nodos{
        QJsonObject{{u"id"_s, u"marco_1"_s}, {u"tipo"_s, u"marco"_s}, {u"titulo"_s, u"Resumen"_s},
                    {u"x"_s, 0}, {u"y"_s, 0}, {u"w"_s, 900}, {u"h"_s, 500}},
        QJsonObject{{u"id"_s, u"tarjeta_1"_s}, {u"tipo"_s, u"tarjeta"_s}, {u"titulo"_s, u"Piezas"_s},
                    {u"x"_s, 60}, {u"y"_s, 120}, {u"w"_s, 300}, {u"h"_s, 200}},
        QJsonObject{{u"id"_s, u"tabla_1"_s}, {u"tipo"_s, u"tabla"_s}, {u"titulo"_s, u"Lecturas"_s},
                    {u"x"_s, -400}, {u"y"_s, 120}},
    };
    const QJsonObject doc{{u"formato"_s, 1}, {u"nodos"_s, nodos}, {u"cables"_s, QJsonArray()}};
    return QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Compact));
}

}  // namespace

void EntornoProgramacion::prepararMotor(QQmlEngine *motor)
{
    cargarLetrasDelPrograma();
    qmlRegisterType<ModeloTableroPrueba>("PruebasProgramacion", 1, 0, "ModeloTableroPrueba");
    qmlRegisterUncreatableType<NodosTableroPrueba>("PruebasProgramacion", 1, 0, "NodosTableroPrueba",
                                                   u"Lo crea el doble del modelo"_s);
    nuevaSesion(ConBaseLocal | ConAlmacen);
    // The new session has not entered with the editing account yet. Clearing the flag makes the
    // next prepararEmpresa log in again, even though the base already exists.
    m_sesionEntro = false;
    cerrarRed(motor);
}

// Steps depend on those before them: the administrator creates the department, the department's
// role is given to the editing account, and that account stores the dashboard. The first failure
// ends the method with its text.
QString EntornoProgramacion::prepararEmpresa()
{
    if (BaseDePrueba *hecha = basePrueba()) {
        // m_dashboardId is set only near the end of a complete preparation, so 0 here means that
        // an earlier call stopped on the way.
        if (!hecha->valida() || m_dashboardId <= 0)
            return u"La base ya falló"_s;
        // Each test file has its own engine, and with it a new session.
        if (!m_sesionEntro)
            entrarComo(m_cuenta);
        return QString();
    }
    if (!crearBase(u"programacion"_s))
        return m_error;
    BaseDePrueba *base = basePrueba();
    BaseEmpresa empresa(*base);
    QString error;
    if (!empresa.prepararHasta(3, &error))
        return error;
    const QString admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    if (admin.isEmpty())
        return u"No se pudo crear la cuenta del administrador"_s;
    QSqlDatabase adminDb = empresa.abrirComo(admin);
    // A department whose icon is Programación may edit dashboards.
    const QString departamento = u"Dashboards "_s + base->sufijo();
    // The role's name follows from the department's: with suffix "x1", department "Dashboards x1"
    // goes with role "depto_dashboards_x1". The accounts and grants below use that same name, so
    // the two must be changed together.
    base->apuntarRol(u"depto_dashboards_"_s + base->sufijo());
    auto r = BaseEmpresa::consultar(adminDb, u"SELECT ulmavera.crear_departamento(?)"_s, {departamento});
    // Runs only if the department was created; otherwise r keeps the first error for the return
    // below.
    if (r.ok)
        r = BaseEmpresa::consultar(adminDb, u"SELECT ulmavera.fijar_iconos(?, ARRAY[?])"_s,
                                   {departamento, u"logistica"_s});
    if (!r.ok)
        return r.mensaje;
    const QString cuenta = empresa.crearCuenta(u"edita"_s, {u"depto_dashboards_"_s + base->sufijo()});
    if (cuenta.isEmpty())
        return u"No se pudo crear la cuenta que edita"_s;
    // A table the department may read, which the properties panel offers to a Tabla block.
    const QString lectoresPrueba = u"depto_dashboards_"_s + base->sufijo();
    // The chain stops at the first statement that fails, and its order matters: schema, table,
    // then grants. The grants go to the department's role, not to one account, so logins added to
    // it later can read the table too.
    if (!base->ejecutar(u"CREATE SCHEMA planta_prueba"_s)
        || !base->ejecutar(u"CREATE TABLE planta_prueba.lecturas (hora timestamptz, estacion text, piezas int)"_s)
        || !base->ejecutar(u"GRANT USAGE ON SCHEMA planta_prueba TO \"%1\""_s.arg(lectoresPrueba))
        || !base->ejecutar(u"GRANT SELECT ON planta_prueba.lecturas TO \"%1\""_s.arg(lectoresPrueba)))
        return u"No se pudo crear la tabla de lecturas"_s;
    // Stored through the editing account's own connection, not the administrator's, so the
    // department's permission to create dashboards is exercised here as well.
    r = BaseEmpresa::consultar(empresa.abrirComo(cuenta), u"SELECT ulmavera.dashboard_crear(?, ?::jsonb)"_s,
                               {u"Turno de prueba"_s, documentoGuardadoPrueba()});
    if (!r.ok)
        return r.mensaje;
    // A value that is not a number becomes 0, which the return below reports as an error and later
    // calls take as a failed preparation.
    m_dashboardId = r.valor.toLongLong();
    m_cuenta = cuenta;
    entrarComo(cuenta);
    return m_dashboardId > 0 ? QString() : u"No se guardó el dashboard"_s;
}

void EntornoProgramacion::entrarComo(const QString &cuenta)
{
    arrancarComo(cuenta);
    // Set so that further calls of prepararEmpresa within this session do not log in again.
    m_sesionEntro = true;
}

// Needs the base of prepararEmpresa; without a valid one it returns an error text and touches
// nothing.
QString EntornoProgramacion::guardarComoOtraCuenta(qlonglong id)
{
    BaseDePrueba *base = basePrueba();
    if (!base || !base->valida())
        return u"Sin base"_s;
    BaseEmpresa empresa(*base);
    const QString otra = empresa.crearCuenta(u"otra"_s, {u"depto_dashboards_"_s + base->sufijo()});
    if (otra.isEmpty())
        return u"No se pudo crear la otra cuenta"_s;
    // The document and version come from the draft itself, in the same statement, so the save
    // carries current values and leaves the content as it was. The id is passed twice because each
    // placeholder takes its own value.
    const auto r = BaseEmpresa::consultar(empresa.abrirComo(otra),
                                          u"SELECT ulmavera.dashboard_guardar(?, b.documento, b.version) "
                                          u"FROM ulmavera.dashboard_borrador(?) b"_s,
                                          {id, id});
    return r.ok ? QString() : r.mensaje;
}

void EntornoProgramacion::desactivarVentana(QQuickItem *item)
{
    if (!item || !item->window())
        return;
    // sendEvent delivers before it returns and does not take the event over, so both events can
    // live on the stack. The item's handlers have seen the deactivation by the time the activation
    // is sent.
    QEvent fuera(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(item->window(), &fuera);
    QEvent dentro(QEvent::WindowActivate);
    QCoreApplication::sendEvent(item->window(), &dentro);
}

QObject *EntornoProgramacion::modeloDeCuenta(const QString &cual)
{
    // One model for each name: a repeated call gets the same object, with whatever state the test
    // left in it.
    if (ModeloTablero *hecho = m_modelosCuenta.value(cual))
        return hecho;
    // The base is prepared before the name is looked at, so this can be the first call of a test.
    // A name other than "lista" or "mira" gives null.
    if (!prepararEmpresa().isEmpty() || (cual != u"lista"_s && cual != u"mira"_s))
        return nullptr;
    BaseDePrueba *base = basePrueba();
    BaseEmpresa empresa(*base);
    const QString sufijo = base->sufijo();
    QString cuenta;
    if (cual == u"lista"_s) {
        cuenta = empresa.crearCuenta(u"lista"_s, {u"depto_dashboards_"_s + sufijo});
        // An identifier cannot be bound as a query parameter, so the account's name is quoted and
        // put into the text, where %1 stands in both grants.
        const QString quien = citarIdentificador(cuenta);
        // Two stations' collector tables: one with the usual columns, one
        // whose column names a person typed.
        if (cuenta.isEmpty()
            || !base->ejecutar(
                u"CREATE TABLE pi.prueba_prensa (hora timestamptz DEFAULT now(), piezas_buenas int, "
                "piezas_malas int, estado_plc text); "
                "COMMENT ON TABLE pi.prueba_prensa IS 'ulmavera:collector:estacion=Prensa'; "
                "CREATE TABLE pi.prueba_horno (hora timestamptz DEFAULT now(), \"<b>x</b>\" int, "
                "\"(ninguna)\" int, modo text); "
                "COMMENT ON TABLE pi.prueba_horno IS 'ulmavera:collector:estacion=Horno'; "
                "GRANT USAGE ON SCHEMA pi TO %1; GRANT SELECT ON pi.prueba_prensa, pi.prueba_horno TO %1"_s.arg(quien)))
            return nullptr;
    } else {
        const QString admin = empresa.crearCuenta(u"admin_mira"_s, {u"ulmavera_administrador"_s});
        if (admin.isEmpty())
            return nullptr;
        QSqlDatabase adminDb = empresa.abrirComo(admin);
        // A department whose icon is the plant board may only view them.
        const QString departamento = u"Mira "_s + sufijo;
        // Same pairing of names as in prepararEmpresa: department "Mira " plus suffix, role
        // "depto_mira_" plus suffix.
        base->apuntarRol(u"depto_mira_"_s + sufijo);
        auto r = BaseEmpresa::consultar(adminDb, u"SELECT ulmavera.crear_departamento(?)"_s, {departamento});
        if (r.ok)
            r = BaseEmpresa::consultar(adminDb, u"SELECT ulmavera.fijar_iconos(?, ARRAY[?])"_s,
                                       {departamento, u"tablero"_s});
        if (!r.ok)
            return nullptr;
        cuenta = empresa.crearCuenta(u"mira"_s, {u"depto_mira_"_s + sufijo});
        if (cuenta.isEmpty())
            return nullptr;
    }
    ConexionBd bd = base->conexion();
    // Changes the local copy of the connection data only; the base goes on with its own user.
    bd.usuario = cuenta;
    auto *modelo = new ModeloTablero(bd, base->claveRoles(), false, false, u"Producción · servidor"_s, this);
    // QML must not garbage-collect the model: m_modelosCuenta keeps a plain pointer to it, and
    // terminar deletes it.
    QQmlEngine::setObjectOwnership(modelo, QQmlEngine::CppOwnership);
    modelo->iniciar();
    // Stored only once it is complete. The failed paths above return without an entry, so a later
    // call tries again.
    m_modelosCuenta.insert(cual, modelo);
    return modelo;
}

void EntornoProgramacion::terminar()
{
    for (ModeloTablero *modelo : std::as_const(m_modelosCuenta)) {
        // Stopped before it is deleted, in that order for each model.
        modelo->detener();
        delete modelo;
    }
    // The pointers are dangling after the loop; emptying the table keeps modeloDeCuenta from
    // handing one out.
    m_modelosCuenta.clear();
}
