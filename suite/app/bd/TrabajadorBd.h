#pragma once

#include "CancelacionSentencia.h"
#include "ClaveEnMemoria.h"
#include "ConexionBd.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>

class QSqlDatabase;
class QTimer;

// What a worker's job found: whether its connection opened (and why not), and
// what the job itself answered. The job's data stay with the model that asked.
struct ResultadoBd
{
    // The kind of request it answers (see `TrabajadorBd::pedir`).
    int clase = 0;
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
//
// A section's reader that stays as long as the section (the board's, a
// dashboard's, the manuals') is hosted instead (`alojar`): it lives on the
// worker's thread and keeps its connection there its own way (its polling,
// its reopening after a back-off), and goes with the thread once let go.
class TrabajadorBd : public QObject
{
    Q_OBJECT
public:
    // A job gets the worker's cancel too: one that runs several statements
    // stops before the next once it is let go, and one that opens its own
    // connection has its statements watched by it.
    using Trabajo = std::function<bool(const QSqlDatabase &, CancelacionSentencia &)>;
    enum class Duracion { UnTrabajo, Guardada };
    // Who opens the connection: the worker, with the session's bounds; or
    // each job, its road's own way (the sheet's shorter bound, its kept
    // connection opened again once). The job then gets no open connection,
    // and its connection's name is the worker's.
    enum class Apertura { DelTrabajador, DelTrabajo };

    struct Opciones
    {
        QString nombreHilo;
        QString nombreConexion;
        // Past it with no answer to a request of the first kind,
        // `sinRespuesta`; zero: no bound of its own, only the statements'.
        std::chrono::milliseconds plazo{0};
        Duracion duracion = Duracion::UnTrabajo;
        Apertura apertura = Apertura::DelTrabajador;
        // A job that writes: the session counts it among the saves under
        // way, and the program's end lets it commit or roll back before it
        // cancels it.
        bool escribe = false;
        // Whether letting it go cancels the statement under way; if not, the
        // statement ends alone within its bound (a sheet's read: the server
        // ends it), and only the program's end cancels it.
        bool cancelaAlSoltar = true;
    };

    // The worker goes with `modelo`: let go when the model is destroyed.
    TrabajadorBd(const ConexionBd &conexion, Opciones opciones, QObject *modelo);
    ~TrabajadorBd() override;

    // One job on a worker of its own, started at once.
    static TrabajadorBd *lanzar(QObject *modelo, const ConexionBd &conexion, Opciones opciones,
                                ClaveEnMemoria &&clave, Trabajo trabajo);

    // Hosts `residente`, which has no parent, on a worker's thread not yet
    // started; `alEmpezar` runs there first once `empezar` starts it. When
    // the worker is let go, what links the resident and `modelo` is undone,
    // `cancelacion` (the resident's statements' cancel, or none) is raised,
    // and the resident goes on its thread as the thread ends: its destructor
    // closes its connection and wipes its password there.
    template <typename Residente>
    static TrabajadorBd *alojar(QObject *modelo, Residente *residente, void (Residente::*alEmpezar)(),
                                const QString &nombreHilo,
                                std::shared_ptr<CancelacionSentencia> cancelacion = {})
    {
        TrabajadorBd *t = alojarEn(modelo, residente, nombreHilo, std::move(cancelacion));
        if (alEmpezar)
            connect(t->m_hilo, &QThread::started, residente, alEmpezar);
        return t;
    }
    void empezar();

    // Runs `trabajo` on the worker's thread, over its connection, opened
    // first with `clave` when it is not open. An answer still due for an
    // earlier job of the same `clase` is then no longer delivered; one of
    // another kind still is (a sheet's shifts behind its rows).
    void pedir(Trabajo trabajo, ClaveEnMemoria &&clave, int clase = 0);
    // The answer due for `clase` is no longer delivered; the worker goes on
    // to the next request.
    void olvidar(int clase);
    // Lets the worker go; never waits. Idempotent.
    void soltar();
    // Lets it go as `soltar` does, then waits for its thread to end: for a
    // model whose worker's connection should be gone when it returns (the
    // Laboratorio's, whose local server may stop next). A resident and its
    // thread are gone on return too. The wait is on the window's thread and
    // ends at `plazoEsperaSuelto` (a statement's bound and a cancel's); a
    // thread still running then stays let go, the program's end waits for it
    // within its bound, and a server stopped under it ends its connection.
    void soltarYEsperar();

    // Closes, on its own thread, the kept connection of every worker not let
    // go that answers `modelo` or an object under it, once the job under way
    // there is done, and wipes the password it opened with; the workers stay,
    // and a later job opens again. For models let go at a logout: they go in
    // a later turn of the window's loop, which a wait under way puts off
    // (the connections, and the copies of the password libpq keeps with
    // each, lasted as long).
    static void cerrarConexionesDe(const QObject *modelo);

    bool enCamino(int clase = 0) const { return m_esperados.contains(clase); }
    // Asked, and told past its bound with no answer (`sinRespuesta`).
    bool vencido() const { return m_vencido; }
    // How long the answer due to a request of the first kind has been on
    // its way; zero when none is due.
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

    explicit TrabajadorBd(Opciones opciones);
    void seguirAlModelo(QObject *modelo);
    static TrabajadorBd *alojarEn(QObject *modelo, QObject *residente, const QString &nombreHilo,
                                  std::shared_ptr<CancelacionSentencia> cancelacion);
    void arrancar();
    void entregar(quint64 pedido, const ResultadoBd &resultado);
    void alAcabar();
    void alBorrarseHilo();
    void soltarResidente();

    Opciones m_opciones;
    std::shared_ptr<Estado> m_estado;
    std::shared_ptr<CancelacionSentencia> m_cancelacion = std::make_shared<CancelacionSentencia>();
    // Cleared when the program's end deletes the thread before its worker
    // heard it end.
    QPointer<QThread> m_hilo;
    QObject *m_ejecutor = nullptr;
    QObject *m_modelo = nullptr;
    QObject *m_residente = nullptr;
    QTimer *m_plazo = nullptr;
    QElapsedTimer m_desde;
    quint64 m_pedidos = 0;
    // The answer due for each kind of request.
    QHash<int, quint64> m_esperados;
    bool m_vencido = false;
    bool m_empezado = false;
    bool m_suelto = false;
    bool m_esperarAlSoltar = false;
};

inline const QString kClaseAparte = QStringLiteral("aparte");

// A connection name no other worker of this process uses: `base`, then
// `clase` when it is not the plain one, then "aparte" and a number
// (`cuentas_3_aparte_7`, `lienzo_2_lista_aparte_8`). A let-go worker may still
// hold its connection while its model opens the next one.
QString nombreAparte(const QString &base, const QString &clase = kClaseAparte);
// Whether a connection is a worker's, which only its own thread may touch.
bool esNombreAparte(const QString &nombre);
