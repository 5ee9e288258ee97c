#include "ModeloManuales.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
std::atomic_int s_conexionesManuales{0};
}

ModeloManuales::ModeloManuales(const ConexionBd &conexion, const QString &contrasena, const QString &nombreBase,
                               QObject *parent)
    : QObject(parent)
    , m_conexion(conexion)
    , m_contrasena(contrasena)
    , m_nombreBase(nombreBase)
    , m_nombreConexion(u"manuales_%1"_s.arg(++s_conexionesManuales))
    , m_hilo(new QThread(this))
{
}

ModeloManuales::~ModeloManuales()
{
    detener();
    m_contrasena.fill(QChar(0));
    m_contrasena.clear();
}

bool ModeloManuales::ocupado() const
{
    return std::any_of(m_pendientes.cbegin(), m_pendientes.cend(),
                       [](const PeticionManual &p) { return p.tipo != Listar; });
}

void ModeloManuales::iniciar()
{
    if (m_iniciado || m_detenido)
        return;
    m_iniciado = true;
    m_hilo->start();
    refrescar();
}

void ModeloManuales::detener()
{
    if (m_detenido)
        return;
    m_detenido = true;
    if (m_hilo->isRunning()) {
        m_hilo->quit();
        m_hilo->wait(QDeadlineTimer(QDeadlineTimer::Forever));
    }

    const bool estabaOcupado = ocupado();
    const QList<PeticionManual> sacadas = std::exchange(m_pendientes, {});
    m_abriendoId = 0;
    m_abriendoNumero = 0;
    if (estabaOcupado != ocupado())
        Q_EMIT ocupadoChanged();
    fijarAvance(0.0, QString());

    for (const PeticionManual &peticion : sacadas) {
        if (peticion.tipo == Subir)
            Q_EMIT resultadoSubida(false, u"Se canceló."_s);
    }
}

void ModeloManuales::refrescar()
{
    pedir(Listar);
}

bool ModeloManuales::pedir(TipoPeticion tipo, qint64 id)
{
    if (!m_iniciado || m_detenido)
        return false;
    const bool estabaOcupado = ocupado();
    ++m_peticiones;
    m_pendientes.append(PeticionManual{tipo, tipo == Abrir ? id : 0, m_peticiones, 0});
    if (estabaOcupado != ocupado())
        Q_EMIT ocupadoChanged();
    return true;
}

void ModeloManuales::fijarAvance(double avance, const QString &accion)
{
    if (avance == m_avance && accion == m_accion)
        return;
    m_avance = avance;
    m_accion = accion;
    Q_EMIT avanceChanged();
}
