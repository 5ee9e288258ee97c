#include "EntornoOficina.h"

#include "../sesion/ProveedorLocalPrueba.h"
#include "AlmacenMemoria.h"
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "Configuracion.h"
#include "AlmacenClaves.h"
#include "Sesion.h"

#include <QCoreApplication>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

EntornoOficina::EntornoOficina() : m_base(std::make_unique<BaseDePrueba>(u"oficina"_s))
{
    if (!m_base->valida()) {
        m_error = m_base->error();
        return;
    }
    BaseEmpresa empresa(*m_base);
    if (!empresa.prepararPlanta(&m_error))
        return;
    m_usuario = empresa.crearCuenta(u"dep"_s, {u"depto_produccion"_s});
    m_provisional = empresa.crearCuenta(u"pro"_s, {u"depto_produccion"_s});
    m_capitan = empresa.crearCuenta(u"cap"_s, {u"ulmavera_capitan"_s});
    if (m_usuario.isEmpty() || m_provisional.isEmpty() || m_capitan.isEmpty())
        m_error = u"No se pudieron crear las cuentas de prueba"_s;
}

EntornoOficina::~EntornoOficina() = default;

QString EntornoOficina::host() const { return m_base->conexion().host; }
int EntornoOficina::puerto() const { return m_base->conexion().puerto; }
QString EntornoOficina::base() const { return m_base->conexion().base; }
QString EntornoOficina::clave() const { return m_base->claveRoles(); }

void EntornoOficina::nuevaSesion()
{
    if (m_sesion) {
        m_sesion->salir();
        m_sesion.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    m_dir = std::make_unique<QTemporaryDir>();
    m_ini = m_dir->filePath(u"zelmora.ini"_s);
    m_configuracion = std::make_unique<Configuracion>(m_ini);
    m_sesion = std::make_unique<Sesion>(m_configuracion.get(), m_ini, nullptr);
    ProveedorLocalPrueba::Tabla tabla;
    tabla.existe = true;
    m_proveedor = new ProveedorLocalPrueba(tabla);
    m_proveedor->aceptar(usuarioLocal(), contrasenaLocal());
    m_sesion->fijarProveedorLocal(m_proveedor);
    m_sesion->fijarAlmacen(new AlmacenMemoria);
    Sesion::setInstancia(m_sesion.get());
}

void EntornoOficina::fijarEsperaRed(int ms) { m_proveedor->fijarEsperaRed(ms); }

void EntornoOficina::qmlEngineAvailable(QQmlEngine *motor)
{
    EntornoQml::qmlEngineAvailable(motor);
    nuevaSesion();
    motor->rootContext()->setContextProperty(u"entorno"_s, this);
}

void EntornoOficina::cleanupTestCase()
{
    if (m_sesion)
        m_sesion->salir();
    m_sesion.reset();
    m_base.reset();
}

void EntornoOficina::arrancarCon(const QString &host, int puerto, const QString &usuario, const QString &tls,
                                 const QString &contrasena)
{
    ConexionBd bd = m_base->conexion();
    bd.host = host;
    bd.puerto = puerto;
    bd.usuario = usuario;
    bd.tls = tls;
    guardarProduccion(m_ini, bd);
    guardarConectada(m_ini, true);
    if (!contrasena.isEmpty())
        m_sesion->almacen()->guardar(claveEmpresa(bd), contrasena, nullptr);
    m_sesion->arrancar();
}

void EntornoOficina::arrancarSinCuentaLocal()
{
    m_sesion->almacen()->borrar(claveLocal(), nullptr);
    m_sesion->arrancar();
}

bool EntornoOficina::marcarProvisional()
{
    return m_base->ejecutar(u"INSERT INTO ulmavera.cuenta_provisional (usuario) VALUES ('%1') ON CONFLICT DO NOTHING"_s.arg(
        m_provisional));
}

void EntornoOficina::olvidarAjustes()
{
    m_sesion->desconectarEmpresa();
    QFile::remove(m_ini);
}
