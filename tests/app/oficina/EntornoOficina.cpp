/*
 * Gives the office screens' QML tests their backing: the constructor prepares a company base with
 * three accounts, and prepararMotor starts a new session whose local base accepts one known login.
 * The invokable methods then put that session in a given state, such as a stored company
 * connection or a save in progress. A failed account creation is left as text in m_error.
 */
#include "EntornoOficina.h"

#include "../sesion/ProveedorLocalPrueba.h"
#include "AlmacenClaves.h"
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "HiloSuelto.h"
#include "Sesion.h"

#include <QFile>
#include <QThread>

using namespace Qt::StringLiterals;

EntornoOficina::EntornoOficina()
{
    if (!crearBase(u"oficina"_s))
        return;
    BaseEmpresa empresa(*basePrueba());
    if (!empresa.prepararPlanta(&m_error))
        return;
    m_usuario = empresa.crearCuenta(u"dep"_s, {u"depto_produccion"_s});
    m_provisional = empresa.crearCuenta(u"pro"_s, {u"depto_produccion"_s});
    m_capitan = empresa.crearCuenta(u"cap"_s, {u"ulmavera_capitan"_s});
    if (m_usuario.isEmpty() || m_provisional.isEmpty() || m_capitan.isEmpty())
        m_error = u"No se pudieron crear las cuentas de prueba"_s;
}

QString EntornoOficina::host() const { return basePrueba()->conexion().host; }
int EntornoOficina::puerto() const { return basePrueba()->conexion().puerto; }
QString EntornoOficina::base() const { return basePrueba()->conexion().base; }
QString EntornoOficina::clave() const { return basePrueba()->claveRoles(); }

void EntornoOficina::prepararMotor(QQmlEngine *)
{
    nuevaSesion(ConBaseLocal | ConAlmacen);
    baseLocal()->aceptar(usuarioLocal(), contrasenaLocal());
}

void EntornoOficina::arrancarCon(const QString &host, int puerto, const QString &usuario, const QString &tls,
                                 const QString &contrasena)
{
    ConexionBd bd = basePrueba()->conexion();
    bd.host = host;
    bd.puerto = puerto;
    bd.usuario = usuario;
    bd.tls = tls;
    arrancarConEmpresa(bd, contrasena);
}

void EntornoOficina::arrancarSinCuentaLocal()
{
    // This claveLocal() is not the QML property of that name, which reads contrasenaLocal().
    sesion()->almacen()->borrar(claveLocal(), nullptr);
    sesion()->arrancar();
}

bool EntornoOficina::marcarProvisional()
{
    return ejecutar(u"INSERT INTO ulmavera.cuenta_provisional (usuario) VALUES ('%1') ON CONFLICT DO NOTHING"_s.arg(
        m_provisional));
}

void EntornoOficina::olvidarAjustes()
{
    sesion()->desconectarEmpresa();
    QFile::remove(ini());
}

void EntornoOficina::retenerGuardado()
{
    // The thread blocks on an empty semaphore, so the save counts as running until one release. A
    // release with nothing held stays stored and would end the next held save at once.
    QThread *hilo = QThread::create([this] { m_guardado.acquire(); });
    vigilarGuardado(hilo, [this] { m_guardado.release(); });
    hilo->start();
}

void EntornoOficina::soltarGuardado()
{
    m_guardado.release();
}
