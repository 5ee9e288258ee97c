#include "EntornoTablero.h"

#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "Sesion.h"

#include <QQmlEngine>
#include <QSignalSpy>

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
{
    if (!crearBase(u"tablero_qml"_s))
        return;
    BaseEmpresa empresa(*basePrueba());
    if (!empresa.sembrarPlanta(kPlanta, &m_error))
        return;
    m_cuenta = empresa.crearCuenta(u"tablero"_s, {u"ulmavera_administrador"_s});
    if (m_cuenta.isEmpty())
        m_error = u"No se pudo crear la cuenta de prueba"_s;
}

EntornoTablero::~EntornoTablero() = default;

void EntornoTablero::prepararMotor(QQmlEngine *)
{
    // Made here, where the application and its event loop exist: the model
    // starts its evaluation timer at once.
    if (!m_suelto) {
        m_suelto = std::make_unique<TableroModel>();
        QQmlEngine::setObjectOwnership(m_suelto.get(), QQmlEngine::CppOwnership);
    }
    nuevaSesion(ConBaseLocal | ConAlmacen, {{u"tablero/lectura_ms"_s, kLecturaMs}});
}

bool EntornoTablero::entrar()
{
    if (!preparado())
        return false;
    if (!sesion()->autenticado()) {
        arrancarComo(m_cuenta);
        sesion()->abrir(u"tablero.tarjetas"_s);
    }
    // The list is read apart: its answer comes in a later turn.
    QSignalSpy leidas(sesion(), &Sesion::carpetasLeidas);
    sesion()->refrescarCarpetasTablero();
    return sesion()->autenticado() && (!leidas.isEmpty() || leidas.wait(3 * kEsperaSentenciaMs))
        && sesion()->carpetasTablero().size() == 4;
}

bool EntornoTablero::cortarBase(bool cortar)
{
    // The folders' query names the shift function: without it every read of
    // the list fails, while the login stays valid.
    if (cortar == m_cortada)
        return true;
    if (!ejecutar(cortar ? u"ALTER FUNCTION scada.turno_actual() RENAME TO turno_actual_cortada"_s
                         : u"ALTER FUNCTION scada.turno_actual_cortada() RENAME TO turno_actual"_s))
        return false;
    m_cortada = cortar;
    return true;
}

void EntornoTablero::terminar() { m_suelto.reset(); }
