#include "EntornoLogistica.h"

#include "../sesion/ProveedorLocalPrueba.h"
#include "AlmacenClaves.h"
#include "AlmacenMemoria.h"
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "Configuracion.h"
#include "Sesion.h"

#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Two lines with stations, the clock pinned in the morning shift, and two
// operators who may hold requests.
const QString kPlanta = uR"(
UPDATE scada.ajuste SET valor = 'America/Mexico_City' WHERE clave = 'zona_horaria';
INSERT INTO scada.ajuste VALUES ('hora_fija', '2025-03-07 09:00');
INSERT INTO scada.turno VALUES ('Matutino', '06:00', '14:00'), ('Vespertino', '14:00', '22:00');
INSERT INTO scada.estacion VALUES ('E1', 'Corte', 1, 'Corte'), ('E2', 'Doblez', 1, 'Doblez'),
                                  ('E3', 'Torno', 2, 'Torno');
INSERT INTO scada.trabajador (id, nombre, rol, turno) VALUES (3, 'Omar Ibáñez', 'operador', 'Matutino'),
    (4, 'Olga Ruiz', 'operador', 'Matutino');
)"_s;

}  // namespace

EntornoLogistica::EntornoLogistica() : m_base(std::make_unique<BaseDePrueba>(u"logistica"_s))
{
    BaseEmpresa empresa(*m_base);
    if (!empresa.sembrarPlanta(kPlanta, &m_error))
        return;
    m_cuenta = empresa.crearCuenta(u"oficina"_s, {u"ulmavera_administrador"_s});
    if (m_cuenta.isEmpty())
        m_error = u"No se pudo crear la cuenta de prueba"_s;
}

EntornoLogistica::~EntornoLogistica() = default;

void EntornoLogistica::qmlEngineAvailable(QQmlEngine *motor)
{
    EntornoQml::qmlEngineAvailable(motor);
    m_dir = std::make_unique<QTemporaryDir>();
    const QString ini = m_dir->filePath(u"zelmora.ini"_s);
    m_configuracion = std::make_unique<Configuracion>(ini);
    m_sesion = std::make_unique<Sesion>(m_configuracion.get(), ini, nullptr);
    ProveedorLocalPrueba::Tabla tabla;
    tabla.existe = true;
    m_sesion->fijarProveedorLocal(new ProveedorLocalPrueba(tabla));
    m_sesion->fijarAlmacen(new AlmacenMemoria);
    Sesion::setInstancia(m_sesion.get());
    motor->rootContext()->setContextProperty(u"entorno"_s, this);
    if (!m_error.isEmpty())
        return;

    ConexionBd bd = m_base->conexion();
    bd.usuario = m_cuenta;
    bd.tls = u"preferir"_s;
    guardarProduccion(ini, bd);
    guardarConectada(ini, true);
    m_sesion->almacen()->guardar(claveEmpresa(bd), m_base->claveRoles(), nullptr);
    m_sesion->arrancar();
    m_sesion->abrir(u"logistica.asignaciones"_s);
    if (!m_sesion->solicitudes())
        m_error = u"La sesión no abrió las solicitudes"_s;
}

void EntornoLogistica::cleanupTestCase()
{
    if (m_sesion)
        m_sesion->salir();
    m_sesion.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_base.reset();
}

bool EntornoLogistica::ejecutar(const QString &sql) { return m_base->ejecutar(sql); }

bool EntornoLogistica::vaciar()
{
    return m_base->ejecutar(u"DELETE FROM scada.lectura; DELETE FROM scada.solicitud; DELETE FROM scada.orden; "
                            "SELECT setval(pg_get_serial_sequence('scada.solicitud', 'id'), 1, false);"_s);
}
