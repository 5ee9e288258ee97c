#pragma once

#include "CancelacionSentencia.h"
#include "ClaveEnMemoria.h"
#include "ConexionBd.h"

#include <QElapsedTimer>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QSqlDatabase;
class QThread;
class QTimer;

// What a worker's job found: whether its connection opened (and why not), and
// what the job itself answered. The job's data stay with the model that asked.
struct ResultadoBd
{
    bool conectada = false;
    QString errorApertura;
    bool bien = false;
};
Q_DECLARE_METATYPE(ResultadoBd)

// The one shape of a database worker: a thread of its own and a connection of
// its own, opened there with the session's bounds, that a model on the
// window's thread talks to by signals. The model asks (`pedir`) and hears the
// answer (`terminado`), or, past the worker's bound, that none came yet
// (`sinRespuesta`); what each road shows then is its own. A model that no
// longer wants it lets it go (`soltar`) without waiting: its statement is
// cancelled, its answer never arrives, and it closes its connection and wipes
// its password on its own once the server lets it go. The program's end waits
// for it within its bound.
//
// A worker for one job closes its connection and wipes its password before it
// answers, and goes afterwards; a kept one (a reader that asks again and
// again) keeps its connection until it is let go, and wipes its copy of the
// password after each job.
class TrabajadorBd : public QObject
{
    Q_OBJECT
public:
    // A job gets the worker's cancel too: one that runs several statements
    // stops before the next once it is let go.
    using Trabajo = std::function<bool(const QSqlDatabase &, const CancelacionSentencia &)>;
    enum class Duracion { UnTrabajo, Guardada };

    struct Opciones
    {
        QString nombreHilo;
        QString nombreConexion;
        // Past it with no answer, `sinRespuesta`; zero: no bound of its own,
        // only the statements' own.
        std::chrono::milliseconds plazo{0};
        Duracion duracion = Duracion::UnTrabajo;
    };

    // The worker goes with `modelo`: let go when the model is destroyed.
    TrabajadorBd(const ConexionBd &conexion, Opciones opciones, QObject *modelo);
    ~TrabajadorBd() override;

    // One job on a worker of its own, started at once.
    static TrabajadorBd *lanzar(QObject *modelo, const ConexionBd &conexion, Opciones opciones,
                                ClaveEnMemoria &&clave, Trabajo trabajo);

    // Runs `trabajo` on the worker's thread, over its connection, opened
    // first with `clave` when it is not open. An answer still due for an
    // earlier job is then no longer delivered.
    void pedir(Trabajo trabajo, ClaveEnMemoria &&clave);
    // Lets the worker go; never waits. Idempotent.
    void soltar();

    bool enCamino() const { return m_esperado != 0; }
    // Asked, and told past its bound with no answer (`sinRespuesta`).
    bool vencido() const { return m_vencido; }
    // How long the answer due has been on its way; zero when none is due.
    std::chrono::milliseconds enCaminoDesde() const;
    const QString &nombreConexion() const { return m_opciones.nombreConexion; }
    std::shared_ptr<CancelacionSentencia> cancelacion() const { return m_cancelacion; }

Q_SIGNALS:
    void terminado(const ResultadoBd &resultado);
    void sinRespuesta();
    // The worker's thread ended, let go or not: a model that counts the
    // connections it still has open hears it.
    void acabado();

private:
    struct Estado;
    friend struct Estado;

    void arrancar();
    void entregar(quint64 pedido, const ResultadoBd &resultado);
    void alAcabar();

    Opciones m_opciones;
    std::shared_ptr<Estado> m_estado;
    std::shared_ptr<CancelacionSentencia> m_cancelacion = std::make_shared<CancelacionSentencia>();
    QThread *m_hilo = nullptr;
    QObject *m_ejecutor = nullptr;
    QTimer *m_plazo = nullptr;
    QElapsedTimer m_desde;
    quint64 m_pedidos = 0;
    quint64 m_esperado = 0;
    bool m_vencido = false;
    bool m_suelto = false;
};

inline const QString kClaseAparte = QStringLiteral("aparte");

// A connection name no other worker of this process uses: `base`, then
// `clase` when it is not the plain one, then "aparte" and a number
// (`cuentas_3_aparte_7`, `lienzo_2_lista_aparte_8`). A let-go worker may still
// hold its connection while its model opens the next one.
QString nombreAparte(const QString &base, const QString &clase = kClaseAparte);
// Whether a connection is a worker's, which only its own thread may touch.
bool esNombreAparte(const QString &nombre);
