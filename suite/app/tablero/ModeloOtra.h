#pragma once

#include "ConexionBd.h"
#include "ProveedorContrasena.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantList>

#include <functional>

class QTimer;
class TrabajadorBd;
struct ResultadoBd;

// The cards of a published "otra" folder of the board, refreshed on a timer
// against the company base. Each refresh reads on a thread of its own with a
// connection of its own, so that a table held elsewhere or a network that
// stops answering never stops the window.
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

    QString carpeta() const { return m_carpeta; }
    QVariantList tarjetas() const { return m_tarjetas; }
    bool baseConectada() const { return m_baseConectada; }
    // False once a refused account has stopped the refreshes for good.
    bool refrescando() const;
    // Whether a refresh is still reading.
    bool leyendo() const { return !m_trabajador.isNull(); }

    // The plant clock; empty means the PC clock.
    std::function<QDateTime()> reloj;

public Q_SLOTS:
    void actualizar();

Q_SIGNALS:
    void tarjetasChanged();
    void baseConectadaChanged();
    void cuentaRechazada();
    // A refresh's answer was taken, whatever it said.
    void leido();

private:
    struct Leidas;
    void soltarAparte();
    void aplicar(const ResultadoBd &resultado, const Leidas &leidas);
    void ponerBaseConectada(bool valor);
    void ponerTarjetas(const QVariantList &tarjetas);

    ConexionBd m_conexion;
    ProveedorContrasena m_contrasena;
    qint64 m_idPlaneacion;
    QString m_carpeta;
    QVariantList m_tarjetas;
    bool m_baseConectada = true;
    QTimer *m_temporizador;
    // The refresh still reading; it goes by itself once its thread ends.
    QPointer<TrabajadorBd> m_trabajador;
};
