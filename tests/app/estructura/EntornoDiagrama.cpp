/*
 * Builds what the diagram's QML tests run against. The constructor creates the base and its schema
 * and keeps a failure in m_error. prepararMotor then makes the model and the editor over the same
 * connection and links them, so that a structure change makes the model read again. The tests
 * drive the model through leer, and terminar takes both objects down.
 */
#include "EntornoDiagrama.h"

#include "BaseDePrueba.h"

#include <QFile>
#include <QQmlEngine>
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

EntornoDiagrama::EntornoDiagrama()
{
    if (!crearBase(u"diagrama_qml"_s))
        return;
    if (!ejecutar(kEsquemaDiagrama))
        m_error = u"No se pudo crear el esquema del diagrama"_s;
}

EntornoDiagrama::~EntornoDiagrama() = default;

void EntornoDiagrama::prepararMotor(QQmlEngine *)
{
    // With a session already there, the model and the editor stay, so the pointers behind the
    // CONSTANT properties do not change under another engine.
    if (sesion())
        return;
    nuevaSesion();
    m_modelo = std::make_unique<ModeloEstructura>(&ini(), 600000);
    QQmlEngine::setObjectOwnership(m_modelo.get(), QQmlEngine::CppOwnership);
    m_modelo->conexionFija = basePrueba()->conexion();
    m_modelo->fija = true;
    // m_erronea is looked at when the password is asked for, so contrasenaErronea works on a model
    // already built.
    m_modelo->proveedorContrasena = [this] {
        return m_erronea ? u"no-es-la-clave"_s : basePrueba()->claveSuperusuario();
    };
    m_editor = std::make_unique<EditorEstructura>(basePrueba()->conexion());
    QQmlEngine::setObjectOwnership(m_editor.get(), QQmlEngine::CppOwnership);
    m_editor->contrasenaLocal = [this] { return basePrueba()->claveSuperusuario(); };
    connect(m_editor.get(), &EditorEstructura::estructuraCambiada, m_modelo.get(), &ModeloEstructura::actualizar);
}

bool EntornoDiagrama::leer()
{
    if (!preparado())
        return false;
    m_modelo->actualizar();
    // The wait keeps the event loop turning, for at most 15 s.
    if (!QTest::qWaitFor([this] { return !m_modelo->leyendo(); }, 15000))
        return false;
    return m_modelo->mensaje().isEmpty();
}

void EntornoDiagrama::olvidarPosiciones()
{
    QFile::remove(archivoDeSesion(u"estructura-posiciones.ini"_s));
}

void EntornoDiagrama::contrasenaErronea(bool erronea) { m_erronea = erronea; }

void EntornoDiagrama::terminar()
{
    m_editor.reset();
    m_modelo.reset();
}
