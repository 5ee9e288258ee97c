#pragma once

#include "ConexionBd.h"
#include "FilaTablero.h"

#include <QList>
#include <QObject>
#include <QString>

class FotoProvider;
class QTimer;

// Reads the board of one folder on a thread of its own: polls the company base
// on its timer (nothing is pushed) and hands each read to the board model.
class LectorTablero : public QObject
{
    Q_OBJECT

public:
    LectorTablero(const ConexionBd &conexion, const QString &nombreConexion, FotoProvider *fotos,
                  const QString &turnoCarpeta, int intervaloMs, QObject *parent = nullptr);
    ~LectorTablero() override;

    // The company password; written by the owner before the move to the thread.
    QString contrasena;

public Q_SLOTS:
    void iniciar();
    void leerAhora();

Q_SIGNALS:
    void filasListas(const QList<FilaTablero> &filas);
    void estadoConexion(bool ok, const QString &error);
    void programacionLeidaCambio(const QString &turno, const QString &programacion);
    void estadoTurno(const QString &turno, bool enCurso);
    void sinDatosLeido(bool sinDatos);

private:
    ConexionBd m_conexion;
    QString m_nombreConexion;
    FotoProvider *m_fotos;
    int m_intervaloMs;
    QTimer *m_temporizador = nullptr;
    QString m_turno;
    QString m_programacion;
    QString m_turnoCarpeta;
    bool m_enCurso = true;
    bool m_sinDatos = false;
    bool m_detenido = false;
};
