#include "TrabajadorBd.h"

#include "ConexionPg.h"
#include "HiloSuelto.h"

#include <QAtomicInteger>
#include <QMutex>
#include <QSqlDatabase>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

// What only the worker's thread touches once it runs: its connection and the
// password that opens it.
struct TrabajadorBd::Estado
{
    ConexionBd conexion;
    QString nombre;
    ClaveEnMemoria clave;
    bool abierta = false;
    // Where answers go; cleared when the worker object goes first.
    QMutex candadoDestino;
    TrabajadorBd *destino = nullptr;

    void responder(quint64 pedido, const ResultadoBd &resultado)
    {
        const QMutexLocker candado(&candadoDestino);
        // Only posted: the worker object lives on the window's thread.
        if (TrabajadorBd *t = destino)
            QMetaObject::invokeMethod(t, [t, pedido, resultado] { t->entregar(pedido, resultado); });
    }

    void cerrar()
    {
        cerrarConexion(nombre);
        abierta = false;
        // After the connection, which holds the same characters until it goes.
        clave.borrar();
    }
};

TrabajadorBd::TrabajadorBd(const ConexionBd &conexion, Opciones opciones, QObject *modelo)
    : m_opciones(std::move(opciones)), m_estado(std::make_shared<Estado>())
{
    m_estado->conexion = conexion;
    m_estado->nombre = m_opciones.nombreConexion;
    m_estado->destino = this;
    if (m_opciones.plazo.count() > 0) {
        m_plazo = new QTimer(this);
        m_plazo->setSingleShot(true);
        m_plazo->setInterval(m_opciones.plazo);
        connect(m_plazo, &QTimer::timeout, this, [this] {
            m_vencido = true;
            Q_EMIT sinRespuesta();
        });
    }
    if (modelo)
        connect(modelo, &QObject::destroyed, this, &TrabajadorBd::soltar);
    arrancar();
}

TrabajadorBd::~TrabajadorBd()
{
    {
        const QMutexLocker candado(&m_estado->candadoDestino);
        m_estado->destino = nullptr;
    }
    soltar();
    // Its thread still runs: the executor goes with it, after the close.
    if (m_ejecutor)
        m_ejecutor->deleteLater();
}

void TrabajadorBd::arrancar()
{
    m_hilo = new QThread;
    m_hilo->setObjectName(m_opciones.nombreHilo);
    m_ejecutor = new QObject;
    m_ejecutor->moveToThread(m_hilo);
    connect(m_hilo, &QThread::finished, this, &TrabajadorBd::alAcabar);
    // A worker for one job ends by itself; the program's end waits for it,
    // within its bound, since its connection must not outlive the driver. A
    // kept one is waited for once it is let go.
    if (m_opciones.duracion == Duracion::UnTrabajo)
        vigilarHilo(m_hilo, [c = m_cancelacion] { c->pedir(); });
    m_hilo->start();
}

void TrabajadorBd::alAcabar()
{
    // The thread is over: its executor can go from here.
    delete m_ejecutor;
    m_ejecutor = nullptr;
    m_hilo = nullptr;
    Q_EMIT acabado();
    deleteLater();
}

TrabajadorBd *TrabajadorBd::lanzar(QObject *modelo, const ConexionBd &conexion, Opciones opciones,
                                   ClaveEnMemoria &&clave, Trabajo trabajo)
{
    opciones.duracion = Duracion::UnTrabajo;
    auto *trabajador = new TrabajadorBd(conexion, std::move(opciones), modelo);
    trabajador->pedir(std::move(trabajo), std::move(clave));
    return trabajador;
}

void TrabajadorBd::pedir(Trabajo trabajo, ClaveEnMemoria &&clave)
{
    if (m_suelto || !m_ejecutor)
        return;
    const quint64 pedido = ++m_pedidos;
    m_esperado = pedido;
    m_vencido = false;
    m_desde.start();
    if (m_plazo)
        m_plazo->start();
    auto nueva = std::make_shared<ClaveEnMemoria>(std::move(clave));
    const bool unTrabajo = m_opciones.duracion == Duracion::UnTrabajo;
    QMetaObject::invokeMethod(m_ejecutor, [estado = m_estado, cancelacion = m_cancelacion, pedido, unTrabajo,
                                           trabajo = std::move(trabajo), nueva]() mutable {
        ResultadoBd resultado;
        if (!estado->abierta) {
            estado->clave = std::move(*nueva);
            estado->abierta = !cancelacion->pedida()
                && estado->conexion.abrirAcotada(estado->nombre, &resultado.errorApertura, estado->clave.texto());
        }
        nueva->borrar();
        resultado.conectada = estado->abierta;
        if (estado->abierta && !cancelacion->pedida()) {
            const QSqlDatabase db = QSqlDatabase::database(estado->nombre, false);
            cancelacion->vigilar(conexionPg(db));
            resultado.bien = trabajo(db, *cancelacion);
            cancelacion->soltar();
        }
        // What the job holds goes on this thread, before the answer.
        trabajo = nullptr;
        if (unTrabajo || cancelacion->pedida())
            estado->cerrar();
        else
            estado->clave.borrar();
        estado->responder(pedido, resultado);
        if (unTrabajo)
            QThread::currentThread()->quit();
    });
}

std::chrono::milliseconds TrabajadorBd::enCaminoDesde() const
{
    return std::chrono::milliseconds(m_esperado != 0 ? m_desde.elapsed() : 0);
}

void TrabajadorBd::entregar(quint64 pedido, const ResultadoBd &resultado)
{
    if (m_suelto || pedido != m_esperado)
        return;
    m_esperado = 0;
    if (m_plazo)
        m_plazo->stop();
    Q_EMIT terminado(resultado);
}

void TrabajadorBd::soltar()
{
    if (m_suelto)
        return;
    m_suelto = true;
    const bool enCurso = m_esperado != 0;
    m_esperado = 0;
    if (m_plazo)
        m_plazo->stop();
    // Its answer reaches nobody; `acabado` still does.
    disconnect(this, &TrabajadorBd::terminado, nullptr, nullptr);
    disconnect(this, &TrabajadorBd::sinRespuesta, nullptr, nullptr);
    if (enCurso)
        CancelacionSentencia::pedirAparte(m_cancelacion);
    else
        m_cancelacion->marcar();
    if (!m_hilo || m_opciones.duracion == Duracion::UnTrabajo)
        return;
    vigilarHilo(m_hilo, [c = m_cancelacion] { c->pedir(); });
    QMetaObject::invokeMethod(m_ejecutor, [estado = m_estado] {
        estado->cerrar();
        QThread::currentThread()->quit();
    });
}

QString nombreAparte(const QString &base, const QString &clase)
{
    static QAtomicInteger<quint64> s_nombres;
    const QString prefijo = clase == kClaseAparte ? base : base + u'_' + clase;
    return u"%1_%2_%3"_s.arg(prefijo, kClaseAparte).arg(++s_nombres);
}

bool esNombreAparte(const QString &nombre)
{
    return nombre.contains(u'_' + kClaseAparte + u'_');
}
