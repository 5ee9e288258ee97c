#include "EntornoDiagrama.h"

#include "BaseDePrueba.h"
#include "Configuracion.h"
#include "Sesion.h"

#include <QCoreApplication>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Shifts, orders that name a shift, pieces of an order, and a table of
// another schema that points into scada: keys across two schemas and one
// table that points at itself.
const QString kEsquemaDiagrama = uR"(
CREATE SCHEMA scada;
CREATE SCHEMA ulmavera;
CREATE TABLE scada.turno (nombre text PRIMARY KEY, inicio time);
CREATE TABLE scada.orden (id int PRIMARY KEY, turno_nombre text REFERENCES scada.turno (nombre), cantidad int);
CREATE TABLE scada.pieza (id int PRIMARY KEY, orden int REFERENCES scada.orden (id),
                          anterior int REFERENCES scada.pieza (id));
CREATE TABLE ulmavera.revision (id int PRIMARY KEY, pieza int REFERENCES scada.pieza (id), nota text);
)"_s;

}  // namespace

EntornoDiagrama::EntornoDiagrama() : m_base(std::make_unique<BaseDePrueba>(u"diagrama_qml"_s))
{
    if (!m_base->valida()) {
        m_error = m_base->error();
        return;
    }
    if (!m_base->ejecutar(kEsquemaDiagrama))
        m_error = u"No se pudo crear el esquema del diagrama"_s;
}

EntornoDiagrama::~EntornoDiagrama() = default;

void EntornoDiagrama::qmlEngineAvailable(QQmlEngine *motor)
{
    EntornoQml::qmlEngineAvailable(motor);
    if (!m_sesion) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_ini = m_dir->filePath(u"zelmora.ini"_s);
        m_configuracion = std::make_unique<Configuracion>(m_ini);
        m_sesion = std::make_unique<Sesion>(m_configuracion.get(), m_ini, nullptr);
        Sesion::setInstancia(m_sesion.get());
        m_modelo = std::make_unique<ModeloEstructura>(&m_ini, 600000);
        QQmlEngine::setObjectOwnership(m_modelo.get(), QQmlEngine::CppOwnership);
        m_modelo->conexionFija = m_base->conexion();
        m_modelo->fija = true;
        m_modelo->proveedorContrasena = [this] {
            return m_erronea ? u"no-es-la-clave"_s : m_base->claveSuperusuario();
        };
    }
    motor->rootContext()->setContextProperty(u"entorno"_s, this);
}

bool EntornoDiagrama::leer()
{
    if (!m_error.isEmpty()) {
        qInfo("%s", qPrintable(m_error));
        return false;
    }
    m_modelo->actualizar();
    if (!QTest::qWaitFor([this] { return !m_modelo->leyendo(); }, 15000))
        return false;
    return m_modelo->mensaje().isEmpty();
}

void EntornoDiagrama::olvidarPosiciones()
{
    QFile::remove(m_dir->filePath(u"estructura-posiciones.ini"_s));
}

void EntornoDiagrama::contrasenaErronea(bool erronea) { m_erronea = erronea; }

void EntornoDiagrama::dobleClic(QQuickItem *item, qreal x, qreal y)
{
    if (!item || !item->window())
        return;
    QTest::mouseDClick(item->window(), Qt::LeftButton, {}, item->mapToScene(QPointF(x, y)).toPoint());
}

void EntornoDiagrama::cleanupTestCase()
{
    m_modelo.reset();
    Sesion::setInstancia(nullptr);
    m_sesion.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
