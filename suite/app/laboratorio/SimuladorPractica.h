#pragma once

#include "ClaveEnMemoria.h"
#include "ConexionBd.h"
#include "DatosLinea.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

class QSqlError;
class QSqlQuery;
class QTimer;

// The worker of the practice line: it lives on the thread "lineaPractica",
// holds its own connection to the local base, prepares schema practica, keeps
// the line in memory and appends the machines' history rows. Everything runs
// on that thread and that connection. Every order and every tick ends with a
// state report; an error is always followed by one.
class SimuladorPractica : public QObject
{
    Q_OBJECT

public:
    SimuladorPractica(const ConexionBd &conexion, const QString &nombreConexion, int intervaloMs,
                      QObject *parent = nullptr);
    ~SimuladorPractica() override;

    // Before the worker moves to its thread.
    void fijarContrasena(const QString &contrasena);

    // The text of a database error in every message of the line.
    static QString textoErrorSql(const QSqlError &error);
    // "practica"."<tabla>", each name quoted.
    static QString nombrePractica(const QString &tabla);
    // The value an own column receives in the row numbered `n` of its
    // machine, for an event with those totals: a bool, a 64-bit integer, a
    // double with two decimals, or NULL when the figures give no number.
    static QVariant valorPropio(const ColumnaPropia &columna, double cicloRealSeg, qint64 n, qint64 buenas,
                                qint64 malas, qint64 ultimasMalas);
    // The simulated seconds one tick may advance at most: an absurd speed
    // typed into the run's row must not hold a day's worth of rows and more
    // in memory and in one transaction.
    static constexpr double kSegundosMaximosPorPaso = 86400;
    // The name of the dashboard the line makes for itself.
    static QString nombreDashboard();
    // What a demand that is not a positive number gets, from the control and
    // from the worker alike.
    static QString textoDemandaNoValida();

Q_SIGNALS:
    void estado(bool lista, bool corriendo, const QDateTime &reloj, int velocidad, double demanda,
                bool siguenKanban, const QVariantList &maquinas);
    void error(const QString &mensaje);
    void reiniciado(bool bien);

public Q_SLOTS:
    void preparar();
    void iniciar();
    void pausar();
    void fijarDemanda(double piezasPorHora);
    void fijarSiguenKanban(bool siguen);
    void pararMaquina(const QString &estacion, int minutosSimulados);
    void reiniciar();
    // The local server restarted: the connection is gone with it, so the line
    // stops, is no longer ready and waits for a new preparation.
    void servidorReiniciado();

private:
    void alTemporizador();
    // One step of the line in one transaction: the stop of machine
    // `indiceParada` (when it is one), the parameters read again, the model
    // advanced, its rows, then the clock and the state. The memory has
    // already moved when it fails: the caller puts its copy back.
    bool guardarPaso(double segundos, QString *error, int indiceParada);
    // The first rows of an empty line and its first saved state.
    bool pasoCero(QString *error);
    void emitirEstado();
    bool lineaLista();
    // Makes sure the local base holds the line's dashboard; empty when it is
    // there or was made, else the message to show.
    QString crearDashboardPractica();
    void cerrarConexion();
    void olvidarPreparadas();
    // Saves one setting of the line's parameters row.
    void guardarAjuste(const QString &columna, const QVariant &valor);

    friend class PruebaSimuladorPractica;
    friend class PruebaLineaPractica;
    friend class BancoGuardarPaso;

    // What a preparation that failed on `detalle` (or on the query's error)
    // tells.
    static QString textoLineaNoPreparada(const QString &detalle);
    static QString textoLineaNoPreparada(const QSqlQuery &q);
    // Makes schema practica ready on the worker's open connection, holding
    // the line's advisory lock, and loads the line; empty on success.
    QString prepararEsquema();
    // Empties the run and reloads the line, in one transaction.
    bool reiniciarTablas(QString *error);
    // Loads the line record afresh, replacing the one in memory; empty on
    // success. On failure the record is left part-loaded: the caller keeps
    // the previous one if it needs it back.
    QString cargarLinea();
    // Appends one history row per event, in order; each machine's statement
    // is prepared at its first row since the line was loaded and kept for the
    // next steps. False with the error text on the first failure (the caller
    // rolls back and restores its copy).
    bool escribirRenglones(const QList<CambioMaquina> &cambios, QString *error);

    ConexionBd m_conexion;
    ClaveEnMemoria m_contrasena;
    QString m_nombreConexion;
    int m_intervaloMs;
    bool m_lista = false;
    bool m_corriendo = false;
    int m_velocidad = 0;
    QTimer *m_temporizador = nullptr;
    std::unique_ptr<DatosLinea> m_linea;
    // The machines' prepared INSERTs, by machine index; emptied whenever the
    // line is loaded again, a step fails or the connection closes.
    std::vector<std::unique_ptr<QSqlQuery>> m_insertar;
    // The step's save of the clock and the state, kept the same way.
    std::unique_ptr<QSqlQuery> m_guardarCorrida;
};
