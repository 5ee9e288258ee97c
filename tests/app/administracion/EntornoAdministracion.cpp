/*
 * Sets up the PostgreSQL test database, the accounts and the models that the administration
 * screens are tried on. The constructor prepares the database once and leaves any failure it meets
 * there in m_error; reiniciar() then discards the models and builds new ones signed in as the
 * administrator m_admin. Further methods add separate models on the same database, hold a table
 * locked, cut connections or collect log messages. The models are owned here and lent out as plain
 * pointers, so a pointer obtained earlier is invalid after soltar() or reiniciar().
 */
#include "EntornoAdministracion.h"

#include "../sesion/ProveedorLocalPrueba.h"
#include "abrirYEsperar.h"
#include "AlmacenMemoria.h"
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "CandadoPrueba.h"
#include "Sesion.h"
#include "administracion/ModeloCuentas.h"
#include "administracion/ModeloPermisos.h"
#include "administracion/ModeloRaspberry.h"
#include "hoja/ModeloHoja.h"
#include "oficina/HistorialAvisos.h"

#include <QMutex>
#include <QQmlEngine>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The directory:
//   1 Ana       no account
//   2 a name with markup and a picture tag, no account
//   4 Adela     the administrator who signs in (an account made at a terminal)
//   6 Fausto    an account still waiting for its first password
//   7 Oto       a member of Producción, maintenance given by the Suite
//   8 Rita      no account: "Dar cuenta" is tried on her
const QString kDirectorioAd = uR"(
INSERT INTO scada.trabajador (id, nombre, usuario, departamento) VALUES
    (1, 'Ana', NULL, 'Producción'),
    (2, '<b>Negrita</b><img src="http://127.0.0.1:9/x.png">', NULL, 'Producción'),
    (4, 'Adela', '%1', 'Sistemas'),
    (6, 'Fausto', '%2', 'Producción'),
    (7, 'Oto', '%3', 'Producción'),
    (8, 'Rita', NULL, 'Producción');
INSERT INTO ulmavera.cuenta_provisional (usuario) VALUES ('%2');
CREATE SCHEMA prueba;
CREATE TABLE prueba.directorio (LIKE scada.trabajador INCLUDING ALL);
ALTER SCHEMA prueba OWNER TO scada_owner;
ALTER TABLE prueba.directorio OWNER TO scada_owner;
)"_s;

// Qt may call a message handler from whichever thread logs, so the list is touched only under this
// mutex.
QMutex s_candadoRegistroAd;
QStringList s_registroAd;
QtMessageHandler s_anteriorAd = nullptr;

void guardarMensajeAd(QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto)
{
    {
        // The inner block frees the mutex before the message is passed on. QMutex is not
        // recursive, so a previous handler that logged something itself would otherwise deadlock
        // here.
        QMutexLocker candado(&s_candadoRegistroAd);
        s_registroAd.append(texto);
    }
    if (s_anteriorAd)
        s_anteriorAd(tipo, contexto, texto);
}

}  // namespace

EntornoAdministracion::EntornoAdministracion()
{
    if (!crearBase(u"admin_qml"_s))
        return;
    BaseEmpresa empresa(*basePrueba());
    QString error;
    // The second step is skipped when the first fails, so error holds the message of the step that
    // stopped.
    if (!empresa.prepararHasta(2, &error) || !empresa.correrScript(u":/pruebas/planta.sql"_s, &error)) {
        m_error = error;
        return;
    }
    // crearCuenta() returns the role name to sign in with, which may differ from the short name
    // asked for; empty means it failed. The directory rows and later connections must use the
    // returned name.
    m_admin = empresa.crearCuenta(u"adm"_s, {u"ulmavera_administrador"_s});
    const QString fausto = empresa.crearCuenta(u"fausto"_s, {u"depto_produccion"_s});
    const QString oto = empresa.crearCuenta(u"oto"_s, {u"depto_produccion"_s});
    // The three names are filled in together: %1 is the administrator, %3 is Oto, and %2 appears
    // twice, so Fausto's role lands both in his scada.trabajador row and in
    // ulmavera.cuenta_provisional.
    if (m_admin.isEmpty() || fausto.isEmpty() || oto.isEmpty()
        || !ejecutar(kDirectorioAd.arg(m_admin, fausto, oto))) {
        m_error = u"No se pudo preparar el directorio"_s;
        return;
    }
    // Maintenance given by the Suite, not at a terminal: the screens may take it back.
    const auto mantenimiento =
        BaseEmpresa::consultar(empresa.abrirComo(m_admin), u"SELECT ulmavera.fijar_mantenimiento(7, true)"_s);
    if (!mantenimiento.ok)
        m_error = mantenimiento.mensaje;
}

EntornoAdministracion::~EntornoAdministracion() = default;

// These getters give null before reiniciar() has built the models and again after soltar().
QObject *EntornoAdministracion::cuentas() const { return m_cuentas.get(); }
QObject *EntornoAdministracion::permisos() const { return m_permisos.get(); }
QObject *EntornoAdministracion::personas() const { return m_personas.get(); }
QObject *EntornoAdministracion::raspberry() const { return m_raspberry.get(); }
QStringList EntornoAdministracion::avisos() const { return m_historial ? m_historial->avisos() : QStringList(); }

void EntornoAdministracion::prepararMotor(QQmlEngine *)
{
    // A local base that opens to the network on request, for the Raspberry tab's switch.
    if (!sesion())
        nuevaSesion(ConBaseLocal | ConAlmacen);
}

void EntornoAdministracion::entrarComoAdministrador() { arrancarComo(m_admin); }

void EntornoAdministracion::salirDeLaSesion()
{
    if (sesion())
        sesion()->salir();
}

// The order matters. Both Raspberry models were given a raw pointer to m_llavero, so they go
// before it, and the handler connected to m_cuentas uses m_historial, so the history goes last.
// The signal comes once every pointer is null, so whoever reads the getters then finds no dying
// model.
void EntornoAdministracion::soltar()
{
    m_aparte.reset();
    m_cuentasAparte.reset();
    m_raspberryAparte.reset();
    m_candado.reset();
    m_raspberry.reset();
    m_llavero.reset();
    m_vacia.reset();
    m_sinAbrir.reset();
    m_personas.reset();
    m_permisos.reset();
    m_cuentas.reset();
    m_historial.reset();
    Q_EMIT modelosChanged();
}

bool EntornoAdministracion::reiniciar()
{
    soltar();
    // Removes the hook set by cortarAlReiniciar(), so that cuts requested for one run do not reach
    // the next.
    if (baseLocal())
        baseLocal()->alReiniciar = nullptr;
    if (!preparado())
        return false;
    ConexionBd bd = basePrueba()->conexion();
    bd.usuario = m_admin;
    const QString clave = basePrueba()->claveRoles();
    // The password is captured by value because the models keep asking for it after this function
    // has returned.
    const ProveedorContrasena proveedor = [clave] { return clave; };
    m_historial = std::make_unique<HistorialAvisos>();
    m_cuentas = std::make_unique<ModeloCuentas>(bd, proveedor);
    m_permisos = std::make_unique<ModeloPermisos>(bd, proveedor);
    m_personas = std::make_unique<ModeloHoja>(bd, QString());
    m_llavero = std::make_unique<AlmacenMemoria>();
    m_raspberry = std::make_unique<ModeloRaspberry>(bd, proveedor, m_llavero.get());
    // The QML engine may garbage-collect a parentless object returned from a method call. These
    // belong to unique_ptr members, so without this mark they could be deleted twice.
    for (QObject *o : std::initializer_list<QObject *>{m_cuentas.get(), m_permisos.get(), m_personas.get(),
                                                       m_raspberry.get()})
        QQmlEngine::setObjectOwnership(o, QQmlEngine::CppOwnership);
    m_personas->contrasenaAdmin = proveedor;
    m_personas->contrasenaLocal = proveedor;
    // As the session wires its own.
    ModeloCuentas *cuentas = m_cuentas.get();
    HistorialAvisos *historial = m_historial.get();
    connect(cuentas, &ModeloCuentas::cambio, this, [this, cuentas, historial] {
        historial->registrarSiCambia(cuentas, u"Cuentas"_s, cuentas->mensaje());
        Q_EMIT modelosChanged();
    });
    connect(m_permisos.get(), &ModeloPermisos::departamentosLeidos, cuentas, &ModeloCuentas::fijarDepartamentos);
    connect(m_permisos.get(), &ModeloPermisos::departamentoRenombrado, cuentas,
            &ModeloCuentas::departamentoRenombrado);
    // The screens are tested on what the accounts and the permissions read,
    // not while they read.
    ModeloPermisos *permisos = m_permisos.get();
    // qWaitFor keeps the event loop running so the reads can finish. Running out of time is only
    // logged here; it does not by itself make reiniciar() return false.
    if (!QTest::qWaitFor([permisos] { return !permisos->leyendo(); }, 3 * kEsperaSentenciaMs))
        qInfo("la lectura de los permisos no llegó");
    // Passed on directly as well as through the signal, so the accounts have the departments
    // before the wait for their own read begins.
    cuentas->fijarDepartamentos(m_permisos->departamentos());
    if (!QTest::qWaitFor([cuentas] { return !cuentas->leyendo(); }, 3 * kEsperaSentenciaMs))
        qInfo("la lectura de las cuentas no llegó");
    const bool abierta = abrirYEsperar(m_personas, u"scada.trabajador"_s);
    if (!abierta)
        qInfo("%s", qPrintable(m_personas->mensaje()));
    Q_EMIT modelosChanged();
    // Success means the sheet opened and the accounts' last message is not an error.
    return abierta && !cuentas->mensajeEsError();
}

// Opens prueba.directorio, which the constructor created with LIKE: the same columns as
// scada.trabajador but no rows. Returns null if it cannot be opened.
QObject *EntornoAdministracion::hojaVacia()
{
    m_vacia.reset();
    ConexionBd bd = basePrueba()->conexion();
    bd.usuario = m_admin;
    const QString clave = basePrueba()->claveRoles();
    m_vacia = std::make_unique<ModeloHoja>(bd, QString());
    QQmlEngine::setObjectOwnership(m_vacia.get(), QQmlEngine::CppOwnership);
    m_vacia->contrasenaAdmin = [clave] { return clave; };
    m_vacia->contrasenaLocal = [clave] { return clave; };
    if (!abrirYEsperar(m_vacia, u"prueba.directorio"_s)) {
        qInfo("%s", qPrintable(m_vacia->mensaje()));
        m_vacia.reset();
    }
    return m_vacia.get();
}

// Builds a sheet with its passwords ready but never opens a table, for trying a screen in that
// state.
QObject *EntornoAdministracion::hojaSinAbrir()
{
    ConexionBd bd = basePrueba()->conexion();
    bd.usuario = m_admin;
    const QString clave = basePrueba()->claveRoles();
    m_sinAbrir = std::make_unique<ModeloHoja>(bd, QString());
    QQmlEngine::setObjectOwnership(m_sinAbrir.get(), QQmlEngine::CppOwnership);
    m_sinAbrir->contrasenaAdmin = [clave] { return clave; };
    m_sinAbrir->contrasenaLocal = [clave] { return clave; };
    return m_sinAbrir.get();
}

// Tells whether this user and password can really log in to the database. It uses a connection
// name of its own, so no other connection is disturbed.
bool EntornoAdministracion::entrar(const QString &usuario, const QString &clave)
{
    const QString nombre = u"entrada_admin_qml"_s;
    bool abierta = false;
    {
        // The block destroys db before removeDatabase(), which requires that no QSqlDatabase copy
        // still refers to the connection.
        const ConexionBd bd = basePrueba()->conexion();
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, nombre);
        db.setHostName(bd.host);
        db.setPort(bd.puerto);
        db.setDatabaseName(bd.base);
        db.setUserName(usuario);
        db.setPassword(clave);
        abierta = db.open();
        db.close();
    }
    QSqlDatabase::removeDatabase(nombre);
    return abierta;
}

// Needs baseLocal() to exist already. The hook ends the server process behind each open
// main-thread Raspberry connection, so the models meet a connection that has really dropped.
void EntornoAdministracion::cortarAlReiniciar()
{
    baseLocal()->alReiniciar = [this] {
        for (const QString &nombre : QSqlDatabase::connectionNames()) {
            // Another thread's connection (a read of the list) is not this
            // thread's to look at.
            if (!nombre.startsWith(u"raspberry_"_s) || nombre.contains(u"_aparte_"_s))
                continue;
            // The false argument keeps the lookup from opening a closed connection, which would
            // create the very thing being looked for.
            const QSqlDatabase db = QSqlDatabase::database(nombre, false);
            if (!db.isOpen())
                continue;
            QSqlQuery q(db);
            // The connection reports its own server process, and consultar() ends it: for process
            // 4312 it runs pg_terminate_backend(4312, 5000), which waits up to 5000 ms for it to
            // be gone.
            if (q.exec(u"SELECT pg_backend_pid()"_s) && q.next())
                consultar(u"SELECT pg_terminate_backend(%1, 5000)"_s.arg(q.value(0).toInt()));
        }
    };
}

// A second accounts model, independent of m_cuentas: it is not connected to the history or to the
// permissions model. Calling again destroys the one returned before.
QObject *EntornoAdministracion::cuentasAparte()
{
    ConexionBd bd = basePrueba()->conexion();
    bd.usuario = m_admin;
    const QString clave = basePrueba()->claveRoles();
    m_cuentasAparte = std::make_unique<ModeloCuentas>(bd, [clave] { return clave; });
    QQmlEngine::setObjectOwnership(m_cuentasAparte.get(), QQmlEngine::CppOwnership);
    return m_cuentasAparte.get();
}

QObject *EntornoAdministracion::raspberryAparte()
{
    ConexionBd bd = basePrueba()->conexion();
    bd.usuario = m_admin;
    const QString clave = basePrueba()->claveRoles();
    // Shares m_llavero with the main Raspberry model, so both work on the same key store. Call it
    // after reiniciar(), which creates that store.
    m_raspberryAparte = std::make_unique<ModeloRaspberry>(bd, [clave] { return clave; }, m_llavero.get());
    QQmlEngine::setObjectOwnership(m_raspberryAparte.get(), QQmlEngine::CppOwnership);
    return m_raspberryAparte.get();
}

// Null stands for the main model. An object of another type, or no main model yet, gives false at
// once, as does a read still under way when the time runs out.
bool EntornoAdministracion::esperarRaspberry(QObject *modelo)
{
    const auto *m = modelo ? qobject_cast<ModeloRaspberry *>(modelo) : m_raspberry.get();
    return m && QTest::qWaitFor([m] { return !m->lecturaEnCamino(); }, 3 * kEsperaSentenciaMs);
}

QObject *EntornoAdministracion::permisosAparte()
{
    ConexionBd bd = basePrueba()->conexion();
    bd.usuario = m_admin;
    const QString clave = basePrueba()->claveRoles();
    m_aparte = std::make_unique<ModeloPermisos>(bd, [clave] { return clave; });
    QQmlEngine::setObjectOwnership(m_aparte.get(), QQmlEngine::CppOwnership);
    return m_aparte.get();
}

// The lock lasts until desocupar(), soltar() or another call replaces it. The reason for a failure
// is logged.
bool EntornoAdministracion::ocupar(const QString &tabla)
{
    m_candado = std::make_unique<CandadoPrueba>(basePrueba()->conexion(), basePrueba()->claveSuperusuario(), tabla,
                                                3 * kEsperaSentenciaMs);
    if (m_candado->error().isEmpty())
        return true;
    qInfo("%s", qPrintable(m_candado->error()));
    return false;
}

void EntornoAdministracion::desocupar() { m_candado.reset(); }

QString EntornoAdministracion::sufijo() const { return basePrueba()->sufijo(); }

void EntornoAdministracion::apuntarRol(const QString &rol) { basePrueba()->apuntarRol(rol); }

void EntornoAdministracion::empezarRegistro()
{
    // Holding the mutex during the install makes a message from another thread wait until
    // s_anteriorAd is stored. Pair each call with terminarRegistro(): installing twice in a row
    // would make the handler its own predecessor, and it would call itself without end.
    QMutexLocker candado(&s_candadoRegistroAd);
    s_registroAd.clear();
    s_anteriorAd = qInstallMessageHandler(guardarMensajeAd);
}

QString EntornoAdministracion::terminarRegistro()
{
    // The earlier handler is put back first, so later messages no longer enter the list being
    // joined. The text has one message after another, separated by line breaks, and is empty if
    // nothing was logged.
    qInstallMessageHandler(s_anteriorAd);
    QMutexLocker candado(&s_candadoRegistroAd);
    s_anteriorAd = nullptr;
    return s_registroAd.join(u'\n');
}

void EntornoAdministracion::terminar() { soltar(); }
