#pragma once

#include "ConexionBd.h"
#include "ProveedorContrasena.h"

#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

#include <functional>

class QTimer;

// The cards of a published "otra" folder of the board, refreshed on a timer
// against the company base.
class ModeloOtra : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea las tarjetas al abrir una carpeta publicada")

    Q_PROPERTY(QString carpeta READ carpeta CONSTANT)
    Q_PROPERTY(QVariantList tarjetas READ tarjetas NOTIFY tarjetasChanged)
    Q_PROPERTY(bool baseConectada READ baseConectada NOTIFY baseConectadaChanged)

public:
    ModeloOtra(const ConexionBd &conexion, ProveedorContrasena contrasena, qint64 idPlaneacion,
               const QString &carpeta, int intervaloMs, QObject *parent = nullptr);
    ~ModeloOtra() override;

    QString carpeta() const { return m_carpeta; }
    QVariantList tarjetas() const { return m_tarjetas; }
    bool baseConectada() const { return m_baseConectada; }
    // False once a refused account has stopped the refreshes for good.
    bool refrescando() const;
    QString nombreConexion() const { return m_nombreConexion; }

    // The plant clock; empty means the PC clock.
    std::function<QDateTime()> reloj;

public Q_SLOTS:
    void actualizar();

Q_SIGNALS:
    void tarjetasChanged();
    void baseConectadaChanged();
    void cuentaRechazada();

private:
    void perderBase();
    void ponerBaseConectada(bool valor);
    void ponerTarjetas(const QVariantList &tarjetas);

    ConexionBd m_conexion;
    ProveedorContrasena m_contrasena;
    qint64 m_idPlaneacion;
    QString m_carpeta;
    QString m_nombreConexion;
    QVariantList m_tarjetas;
    bool m_baseConectada = true;
    QTimer *m_temporizador;
};
