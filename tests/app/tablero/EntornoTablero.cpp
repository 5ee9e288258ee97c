#include "EntornoTablero.h"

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
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The clock pinned in the morning shift, its plan in production, the plan of
// an afternoon shift that is not running yet and one published folder of the
// other kind.
const QString kPlanta = uR"(
UPDATE scada.ajuste SET valor = 'America/Mexico_City' WHERE clave = 'zona_horaria';
INSERT INTO scada.ajuste VALUES ('hora_fija', '2025-03-07 09:00');
INSERT INTO scada.turno VALUES ('Matutino', '06:00', '14:00'), ('Vespertino', '14:00', '22:00');
INSERT INTO scada.estacion VALUES ('E1', 'Corte', 1, 'Corte');
INSERT INTO scada.planeacion (id, nombre, turno, tipo, en_produccion, grafo_aplicado)
    VALUES (1, 'Programa matutino', 'Matutino', 'turno', true, '{}');
INSERT INTO scada.planeacion (id, nombre, turno, tipo, en_produccion, grafo_aplicado)
    VALUES (3, 'Programa vespertino con un nombre largo que no cabe en la carpeta', 'Vespertino', 'turno', true, '{}');
INSERT INTO scada.planeacion (id, nombre, tipo, publicada, grafo_aplicado) VALUES (2, 'Resumen', 'otra', true, '{}');
)"_s;

// Long enough that no second read lands while a test runs.
constexpr int kLecturaMs = 600000;

}  // namespace

EntornoTablero::EntornoTablero()
    : m_base(std::make_unique<BaseDePrueba>(u"tablero_qml"_s))
{
    BaseEmpresa empresa(*m_base);
    if (!empresa.sembrarPlanta(kPlanta, &m_error))
        return;
    m_cuenta = empresa.crearCuenta(u"tablero"_s, {u"ulmavera_administrador"_s});
    if (m_cuenta.isEmpty())
        m_error = u"No se pudo crear la cuenta de prueba"_s;
}

EntornoTablero::~EntornoTablero() = default;

void EntornoTablero::nuevaSesion()
{
    if (m_sesion) {
        m_sesion->salir();
        m_sesion.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    m_dir = std::make_unique<QTemporaryDir>();
    m_ini = m_dir->filePath(u"zelmora.ini"_s);
    {
        QSettings ini(m_ini, QSettings::IniFormat);
        ini.setValue(u"tablero/lectura_ms"_s, kLecturaMs);
    }
    m_configuracion = std::make_unique<Configuracion>(m_ini);
    m_sesion = std::make_unique<Sesion>(m_configuracion.get(), m_ini, nullptr);
    ProveedorLocalPrueba::Tabla tabla;
    tabla.existe = true;
    m_sesion->fijarProveedorLocal(new ProveedorLocalPrueba(tabla));
    m_sesion->fijarAlmacen(new AlmacenMemoria);
    Sesion::setInstancia(m_sesion.get());
}

void EntornoTablero::qmlEngineAvailable(QQmlEngine *motor)
{
    EntornoQml::qmlEngineAvailable(motor);
    // Made here, where the application and its event loop exist: the model
    // starts its evaluation timer at once.
    if (!m_suelto) {
        m_suelto = std::make_unique<TableroModel>();
        QQmlEngine::setObjectOwnership(m_suelto.get(), QQmlEngine::CppOwnership);
    }
    nuevaSesion();
    motor->rootContext()->setContextProperty(u"entorno"_s, this);
}

bool EntornoTablero::entrar()
{
    if (!m_error.isEmpty()) {
        qInfo("%s", qPrintable(m_error));
        return false;
    }
    if (m_sesion->autenticado()) {
        m_sesion->refrescarCarpetasTablero();
        return m_sesion->carpetasTablero().size() == 4;
    }
    ConexionBd bd = m_base->conexion();
    bd.usuario = m_cuenta;
    bd.tls = u"preferir"_s;
    guardarProduccion(m_ini, bd);
    guardarConectada(m_ini, true);
    m_sesion->almacen()->guardar(claveEmpresa(bd), m_base->claveRoles(), nullptr);
    m_sesion->arrancar();
    m_sesion->abrir(u"tablero.tarjetas"_s);
    m_sesion->refrescarCarpetasTablero();
    return m_sesion->autenticado() && m_sesion->carpetasTablero().size() == 4;
}

bool EntornoTablero::cortarBase(bool cortar)
{
    // The folders' query names the shift function: without it every read of
    // the list fails the way a lost base does, while the login stays valid.
    if (cortar == m_cortada)
        return true;
    if (!m_base->ejecutar(cortar ? u"ALTER FUNCTION scada.turno_actual() RENAME TO turno_actual_cortada"_s
                                 : u"ALTER FUNCTION scada.turno_actual_cortada() RENAME TO turno_actual"_s))
        return false;
    m_cortada = cortar;
    return true;
}

void EntornoTablero::cleanupTestCase()
{
    if (m_sesion)
        m_sesion->salir();
    m_sesion.reset();
    m_suelto.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
