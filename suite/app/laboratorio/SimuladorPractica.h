#pragma once

#include "ConexionBd.h"
#include "DatosLinea.h"

#include <QObject>
#include <QString>

#include <memory>

class QSqlError;

// The worker of the practice line: it lives on the thread "lineaPractica",
// holds its own connection to the local base, prepares schema practica, keeps
// the line in memory and appends the machines' history rows. Everything runs
// on that thread and that connection.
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

private:
    friend class PruebaSimuladorPractica;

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
    // is prepared at its first row of the call. False with the error text on
    // the first failure (the caller rolls back and restores its copy).
    bool escribirRenglones(const QList<CambioMaquina> &cambios, QString *error);

    ConexionBd m_conexion;
    QString m_contrasena;
    QString m_nombreConexion;
    int m_intervaloMs;
    bool m_lista = false;
    bool m_corriendo = false;
    int m_velocidad = 0;
    std::unique_ptr<DatosLinea> m_linea;
};
