#include "TrabajadorBd.h"

#include "ConexionPg.h"
#include "HiloSuelto.h"

#include <QAtomicInteger>
#include <QLoggingCategory>
#include <QMutex>
#include <QSqlDatabase>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcTrabajador, "ulmavera.trabajador")

namespace {

void avisarSinEsperar(const QString &hilo)
{
    qCWarning(lcTrabajador).noquote()
        << u"El hilo %1 no terminó a tiempo: se suelta y el fin del programa lo espera."_s.arg(hilo);
}

}  // namespace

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

namespace {

// Every worker object alive, for cerrarConexionesDe.
QMutex s_candadoVivos;
QList<TrabajadorBd *> s_vivos;

void anotarVivo(TrabajadorBd *t)
{
    const QMutexLocker candado(&s_candadoVivos);
    s_vivos.append(t);
}

}  // namespace

TrabajadorBd::TrabajadorBd(const ConexionBd &conexion, Opciones opciones, QObject *modelo)
    : m_opciones(std::move(opciones)), m_estado(std::make_shared<Estado>())
{
    anotarVivo(this);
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
    seguirAlModelo(modelo);
    arrancar();
    empezar();
}

TrabajadorBd *TrabajadorBd::alojarEn(QObject *modelo, QObject *residente, const QString &nombreHilo,
                                     std::shared_ptr<CancelacionSentencia> cancelacion)
{
    Opciones opciones;
    opciones.nombreHilo = nombreHilo;
    opciones.duracion = Duracion::Guardada;
    auto *t = new TrabajadorBd(std::move(opciones));
    t->m_residente = residente;
    if (cancelacion)
        t->m_cancelacion = std::move(cancelacion);
    t->seguirAlModelo(modelo);
    t->arrancar();
    // Found among the model's children while it runs; let go, the thread
    // leaves the family and the program's end keeps it.
    t->setParent(modelo);
    t->m_hilo->setParent(t);
    residente->moveToThread(t->m_hilo);
    connect(t->m_hilo, &QThread::finished, residente, &QObject::deleteLater);
    return t;
}

TrabajadorBd::TrabajadorBd(Opciones opciones)
    : m_opciones(std::move(opciones)), m_estado(std::make_shared<Estado>())
{
    anotarVivo(this);
    m_estado->destino = this;
}

void TrabajadorBd::seguirAlModelo(QObject *modelo)
{
    m_modelo = modelo;
    if (modelo)
        connect(modelo, &QObject::destroyed, this, &TrabajadorBd::soltar);
}

TrabajadorBd::~TrabajadorBd()
{
    {
        const QMutexLocker candado(&s_candadoVivos);
        s_vivos.removeOne(this);
    }
    // A hosted reader's idle thread goes with this object, not the other way.
    if (m_hilo)
        disconnect(m_hilo, &QObject::destroyed, this, nullptr);
    {
        const QMutexLocker candado(&m_estado->candadoDestino);
        m_estado->destino = nullptr;
    }
    soltar();
    // A thread that ran deletes its executor as it ends.
    if (!m_empezado)
        delete m_ejecutor;
}

void TrabajadorBd::arrancar()
{
    m_hilo = new QThread;
    m_hilo->setObjectName(m_opciones.nombreHilo);
    m_ejecutor = new QObject;
    m_ejecutor->moveToThread(m_hilo);
    // The thread deletes it as it ends, whether or not this object is there.
    connect(m_hilo, &QThread::finished, m_ejecutor, &QObject::deleteLater);
    connect(m_hilo, &QThread::finished, this, &TrabajadorBd::alAcabar);
    // The program's end deletes a thread it waited for once this thread's
    // loop has stopped, so its finish never reaches this object: it goes
    // with the thread then.
    connect(m_hilo, &QObject::destroyed, this, &TrabajadorBd::alBorrarseHilo);
}

void TrabajadorBd::alBorrarseHilo()
{
    // Deleted only once it has ended, its executor with it: nothing of it
    // is left to cancel.
    m_hilo = nullptr;
    m_ejecutor = nullptr;
    m_suelto = true;
    delete this;
}

void TrabajadorBd::empezar()
{
    if (m_suelto || m_empezado || !m_hilo)
        return;
    m_empezado = true;
    // A worker for one job ends by itself; the program's end waits for it,
    // within its bound, since its connection must not outlive the driver. A
    // kept one is waited for once it is let go.
    if (m_opciones.duracion == Duracion::UnTrabajo) {
        auto cancelar = [c = m_cancelacion] { c->pedir(); };
        if (m_opciones.escribe)
            vigilarGuardado(m_hilo, std::move(cancelar));
        else
            vigilarHilo(m_hilo, std::move(cancelar));
    }
    m_hilo->start();
}

void TrabajadorBd::alAcabar()
{
    // The thread is over, and its executor with it.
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

void TrabajadorBd::pedir(Trabajo trabajo, ClaveEnMemoria &&clave, int clase)
{
    const bool unTrabajo = m_opciones.duracion == Duracion::UnTrabajo;
    // One job's thread ends after it, executor and all.
    if (m_suelto || !m_ejecutor || (unTrabajo && m_pedidos > 0))
        return;
    const quint64 pedido = ++m_pedidos;
    m_esperados.insert(clase, pedido);
    if (clase == 0) {
        m_vencido = false;
        m_desde.start();
        if (m_plazo)
            m_plazo->start();
    }
    auto nueva = std::make_shared<ClaveEnMemoria>(std::move(clave));
    const bool abre = m_opciones.apertura == Apertura::DelTrabajador;
    QMetaObject::invokeMethod(m_ejecutor, [estado = m_estado, cancelacion = m_cancelacion, pedido, clase, unTrabajo,
                                           abre, trabajo = std::move(trabajo), nueva]() mutable {
        ResultadoBd resultado;
        resultado.clase = clase;
        if (abre && !estado->abierta) {
            estado->clave = std::move(*nueva);
            estado->abierta = !cancelacion->pedida()
                && estado->conexion.abrirAcotada(estado->nombre, &resultado.errorApertura, estado->clave.texto());
        }
        nueva->borrar();
        resultado.conectada = !abre || estado->abierta;
        if (resultado.conectada && !cancelacion->pedida()) {
            // A job that opens its own connection watches its statements
            // with the cancel it is given.
            const QSqlDatabase db = abre ? QSqlDatabase::database(estado->nombre, false) : QSqlDatabase();
            if (abre)
                cancelacion->vigilar(conexionPg(db));
            resultado.bien = trabajo(db, *cancelacion);
            if (abre)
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

void TrabajadorBd::cerrarConexionesDe(const QObject *modelo)
{
    const QMutexLocker candado(&s_candadoVivos);
    for (TrabajadorBd *t : std::as_const(s_vivos)) {
        // One let go closes as it ends; a resident closes its own; one job's
        // closes after it.
        if (t->m_suelto || !t->m_ejecutor || t->m_residente || t->m_opciones.duracion != Duracion::Guardada)
            continue;
        bool suyo = false;
        for (const QObject *o = t->m_modelo; o && !suyo; o = o->parent())
            suyo = o == modelo;
        if (suyo)
            QMetaObject::invokeMethod(t->m_ejecutor, [estado = t->m_estado] { estado->cerrar(); });
    }
}

void TrabajadorBd::olvidar(int clase)
{
    m_esperados.remove(clase);
    if (clase == 0 && m_plazo)
        m_plazo->stop();
}

std::chrono::milliseconds TrabajadorBd::enCaminoDesde() const
{
    return std::chrono::milliseconds(m_esperados.contains(0) ? m_desde.elapsed() : 0);
}

void TrabajadorBd::entregar(quint64 pedido, const ResultadoBd &resultado)
{
    if (m_suelto || m_esperados.value(resultado.clase) != pedido)
        return;
    m_esperados.remove(resultado.clase);
    if (resultado.clase == 0 && m_plazo)
        m_plazo->stop();
    Q_EMIT terminado(resultado);
}

void TrabajadorBd::soltar()
{
    if (m_suelto)
        return;
    m_suelto = true;
    const bool enCurso = !m_esperados.isEmpty();
    m_esperados.clear();
    if (m_plazo)
        m_plazo->stop();
    // Its answer reaches nobody; `acabado` still does.
    disconnect(this, &TrabajadorBd::terminado, nullptr, nullptr);
    disconnect(this, &TrabajadorBd::sinRespuesta, nullptr, nullptr);
    if (m_residente)
        return soltarResidente();
    if (enCurso && m_opciones.cancelaAlSoltar)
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

void TrabajadorBd::soltarYEsperar()
{
    const QPointer<QThread> hilo = m_empezado ? m_hilo.data() : nullptr;
    m_esperarAlSoltar = true;
    soltar();
    // Let go, it is already among the threads the program's end waits for.
    if (hilo && !hilo->wait(plazoEsperaSuelto()))
        avisarSinEsperar(m_opciones.nombreHilo);
}

void TrabajadorBd::soltarResidente()
{
    QObject *residente = std::exchange(m_residente, nullptr);
    if (m_modelo) {
        disconnect(residente, nullptr, m_modelo, nullptr);
        disconnect(m_modelo, nullptr, residente, nullptr);
    }
    if (!m_empezado) {
        // Never on its thread's loop: it goes from here. The worker and its
        // thread, never started, go with the model.
        delete residente;
        if (!parent())
            deleteLater();
        return;
    }
    // Its statement under way is cancelled from a thread of its own; the
    // thread ends once that statement does, and the program's end waits for
    // it within its bound.
    CancelacionSentencia::pedirAparte(m_cancelacion);
    if (m_esperarAlSoltar) {
        // Waited for here: the thread stays this worker's, and goes now.
        QThread *hilo = m_hilo;
        disconnect(hilo, nullptr, this, nullptr);
        hilo->requestInterruption();
        hilo->quit();
        if (hilo->wait(plazoEsperaSuelto())) {
            alAcabar();
            delete hilo;
            return;
        }
        // Past the bound it goes the way of a thread let go, and the
        // program's end waits for it within its own.
        avisarSinEsperar(m_opciones.nombreHilo);
        connect(hilo, &QThread::finished, this, &TrabajadorBd::alAcabar);
        connect(hilo, &QObject::destroyed, this, &TrabajadorBd::alBorrarseHilo);
    }
    soltarHilo(m_hilo, [c = m_cancelacion] { c->pedir(); });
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
