/*
 * Seeds a small plant, logs a session in to it, and lets the cases disturb it from outside the
 * screen: rows wiped, a table held, a server that refuses. The constructor prepares base and
 * account, and prepararMotor then logs in with that account. Either one leaves its failure in
 * m_error. The lock, the relay and the canvas are held one at a time, and a new one replaces the
 * last.
 */
#include "EntornoLogistica.h"

#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "CandadoPrueba.h"
#include "ProxyDetenible.h"
#include "Sesion.h"
#include "esperasSql.h"
#include "lienzo/ModeloLienzo.h"

#include <QQmlEngine>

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

EntornoLogistica::EntornoLogistica()
{
    if (!crearBase(u"logistica"_s))
        return;
    BaseEmpresa empresa(*basePrueba());
    if (!empresa.sembrarPlanta(kPlanta, &m_error))
        return;
    m_cuenta = empresa.crearCuenta(u"oficina"_s, {u"ulmavera_administrador"_s});
    if (m_cuenta.isEmpty())
        m_error = u"No se pudo crear la cuenta de prueba"_s;
}

// The session is made even when the constructor failed; only the login and the opening of
// Asignaciones are skipped, which keeps the first error.
void EntornoLogistica::prepararMotor(QQmlEngine *)
{
    nuevaSesion(ConBaseLocal | ConAlmacen);
    if (!m_error.isEmpty())
        return;
    arrancarComo(m_cuenta);
    sesion()->abrir(u"logistica.asignaciones"_s);
    if (!sesion()->solicitudes())
        m_error = u"La sesión no abrió las solicitudes"_s;
}

bool EntornoLogistica::vaciar()
{
    // The false at the end marks number 1 as not yet used, so the next request gets 1 and not 2.
    return ejecutar(u"DELETE FROM scada.lectura; DELETE FROM scada.solicitud; DELETE FROM scada.orden; "
                    "SELECT setval(pg_get_serial_sequence('scada.solicitud', 'id'), 1, false);"_s);
}

EntornoLogistica::~EntornoLogistica()
{
    // The canvas goes before the relay its connection may pass through; lienzoNuevo keeps the same
    // order.
    m_lienzo.reset();
    m_relevo.reset();
    m_candado.reset();
}

bool EntornoLogistica::ocupar(const QString &tabla)
{
    // The new lock is taken before the old one is destroyed, so call desocupar before holding the
    // same table again.
    m_candado = std::make_unique<CandadoPrueba>(basePrueba()->conexion(), basePrueba()->claveSuperusuario(), tabla,
                                                3 * kEsperaSentenciaMs);
    if (m_candado->error().isEmpty())
        return true;
    qInfo("%s", qPrintable(m_candado->error()));
    return false;
}

void EntornoLogistica::desocupar() { m_candado.reset(); }

QObject *EntornoLogistica::lienzoNuevo(bool sinServidor)
{
    m_lienzo.reset();
    m_relevo.reset();
    ConexionBd bd = basePrueba()->conexion();
    bd.usuario = m_cuenta;
    bd.tls = u"preferir"_s;
    if (sinServidor) {
        m_relevo = std::make_unique<ProxyDetenible>(bd.host, bd.puerto);
        // Refusing before the model exists, so that its very first connection fails.
        m_relevo->rechazar(true);
        bd = m_relevo->por(bd);
    }
    m_lienzo = std::make_unique<ModeloLienzo>(bd, basePrueba()->claveRoles());
    // QML would otherwise take ownership of a parentless object returned to it and could delete
    // what m_lienzo already owns.
    QQmlEngine::setObjectOwnership(m_lienzo.get(), QQmlEngine::CppOwnership);
    return m_lienzo.get();
}

void EntornoLogistica::servidorDeVuelta()
{
    if (m_relevo)
        m_relevo->rechazar(false);
}
