#include "Sesion.h"

#include "administracion/ModeloCuentas.h"
#include "administracion/ModeloPermisos.h"
#include "administracion/ModeloRaspberry.h"
#include "estructura/ModeloEstructura.h"
#include "hoja/ModeloHoja.h"

#include <QSqlDatabase>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRevisarServidorMs = 5000;

}  // namespace

// A road that found a server gone does not know whose it was (the company's
// or the Laboratorio's): one short connection to the company tells. While the
// company is known not to answer, its timer asks again, not every failure
// (the check's own failed opening among them).
void Sesion::alPerderConexion()
{
    // A road that keeps failing (the Laboratorio's server stopped) asks the
    // company at most once per period.
    if (m_conexionEmpresa == SinServidor)
        return;
    if (m_ultimaRevision.isValid() && !m_ultimaRevision.hasExpired(kRevisarServidorMs)) {
        if (!temporizadorServidor()->isActive())
            m_temporizadorServidor->start();
        return;
    }
    revisarServidorEmpresa();
}

QTimer *Sesion::temporizadorServidor()
{
    if (!m_temporizadorServidor) {
        m_temporizadorServidor = new QTimer(this);
        m_temporizadorServidor->setSingleShot(true);
        m_temporizadorServidor->setInterval(kRevisarServidorMs);
        connect(m_temporizadorServidor, &QTimer::timeout, this, &Sesion::revisarServidorEmpresa);
    }
    return m_temporizadorServidor;
}

void Sesion::revisarServidorEmpresa()
{
    if (!m_autenticado || !m_hayProduccion || m_revisandoServidor)
        return;
    if (m_conexionEmpresa != Conectada && m_conexionEmpresa != SinServidor)
        return;
    m_revisandoServidor = true;
    m_ultimaRevision.start();
    leerEmpresaAparte(u"servidor"_s, [](QSqlDatabase) {}, [this](bool conectada) {
        m_revisandoServidor = false;
        alRevisarServidor(conectada);
    });
}

void Sesion::alRevisarServidor(bool conectada)
{
    if (!m_autenticado || !m_hayProduccion || m_conexionEmpresa == Rechazada || m_conexionEmpresa == SinConectar)
        return;
    if (!conectada) {
        temporizadorServidor()->start();
        if (m_conexionEmpresa != SinServidor) {
            m_conexionEmpresa = SinServidor;
            Q_EMIT autenticadoChanged();
        }
        return;
    }
    temporizadorServidor()->stop();
    if (m_conexionEmpresa != SinServidor)
        return;
    m_conexionEmpresa = Conectada;
    Q_EMIT autenticadoChanged();
    refrescarTrasVolver();
    // The company is connected again, and its hour is read again with it,
    // as after every connection: one the clock's turn could not read while
    // the company was away would otherwise be missed until its next turn,
    // minutes later, the top band saying the base gives no hour beside a
    // company connected.
    sincronizarHora();
}

// What the screens on the company show was read while it did not answer.
// A sheet with edits keeps them: it is read again only when asked.
void Sesion::refrescarTrasVolver()
{
    if (m_baseE != u"produccion"_s)
        return;
    if (m_cuentas)
        m_cuentas->actualizar();
    if (m_permisos && !m_permisos->hayCambios())
        m_permisos->actualizar();
    if (m_raspberry)
        m_raspberry->actualizar();
    if (m_estructura)
        m_estructura->actualizar();
    for (ModeloHoja *hoja : {m_personas.data(), m_hoja.data()}) {
        if (hoja && !hoja->hayCambios() && !hoja->guardando())
            hoja->recargar();
    }
}
