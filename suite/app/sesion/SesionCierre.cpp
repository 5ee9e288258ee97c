#include "Sesion.h"

#include "AvisosBd.h"
#include "FinPrograma.h"

using namespace Qt::StringLiterals;

// The program never ends under a save: the save's thread would meet the
// driver gone, and the person would not know whether the rows were written.
bool Sesion::pedirCierre()
{
    if (AvisosBd::instancia()->guardadosEnCurso() == 0)
        return true;
    if (m_avisoCierre.isEmpty()) {
        connect(AvisosBd::instancia(), &AvisosBd::guardadosCambiaron, this, &Sesion::alCambiarGuardados,
                Qt::UniqueConnection);
        m_avisoCierre = u"Guardando la hoja: la ventana se cierra en cuanto termine de guardarse."_s;
        Q_EMIT avisoCierreChanged();
    }
    return false;
}

void Sesion::alCambiarGuardados()
{
    if (m_avisoCierre.isEmpty() || AvisosBd::instancia()->guardadosEnCurso() > 0)
        return;
    m_avisoCierre.clear();
    Q_EMIT avisoCierreChanged();
    if (m_salirTrasGuardar)
        pedirFin();
    Q_EMIT cierreListo();
}

void Sesion::terminarSinPreguntar()
{
    // Nobody is there to answer a question: the editor's unsaved changes
    // are not asked about.
    if (m_senalRecibida || pedirCierre()) {
        pedirFin();
        return;
    }
    m_senalRecibida = true;
    m_salirTrasGuardar = true;
}
