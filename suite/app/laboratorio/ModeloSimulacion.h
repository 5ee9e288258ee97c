#pragma once

#include "ResultadoSimulacion.h"
#include "lienzo/ModeloLienzo.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <QPointer>

#include <memory>

class TrabajadorBd;

// The simulations of the Laboratorio: the block canvas on the local base,
// over the table of simulations instead of the plans. A run plays the open
// graph on a thread of its own; the GUI thread gets its progress and, at the
// end, the node states from which the table views read their rows.
class ModeloSimulacion : public ModeloLienzo
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea las simulaciones al abrir el Laboratorio")

    Q_PROPERTY(QVariantList simulaciones READ planeaciones NOTIFY planeacionesChanged)
    Q_PROPERTY(QString nombre READ planeacionNombre NOTIFY grafoChanged)
    Q_PROPERTY(QString intervalo READ intervalo WRITE setIntervalo NOTIFY parametrosChanged)
    Q_PROPERTY(QString desdeTexto READ desdeTexto WRITE setDesdeTexto NOTIFY parametrosChanged)
    Q_PROPERTY(QString hastaTexto READ hastaTexto WRITE setHastaTexto NOTIFY parametrosChanged)
    Q_PROPERTY(int semilla READ semilla WRITE setSemilla NOTIFY parametrosChanged)
    Q_PROPERTY(bool corriendo READ corriendo NOTIFY corriendoChanged)
    Q_PROPERTY(double progreso READ progreso NOTIFY progresoChanged)
    Q_PROPERTY(QString errorSimulacion READ errorSimulacion NOTIFY resultadosSimulacionChanged)
    Q_PROPERTY(int version READ version NOTIFY datosChanged)

public:
    ModeloSimulacion(const ConexionBd &conexion, const QString &contrasena, QObject *parent = nullptr);
    ~ModeloSimulacion() override;

    QString intervalo() const { return m_intervalo; }
    QString desdeTexto() const;
    QString hastaTexto() const;
    int semilla() const { return m_semilla; }
    bool corriendo() const { return m_corriendo; }
    double progreso() const { return m_progreso; }
    QString errorSimulacion() const { return m_errorSimulacion; }
    int version() const { return m_version; }

    QDateTime desde() const { return m_desde; }
    QDateTime hasta() const { return m_hasta; }
    const QMap<QString, QVariantMap> &estados() const { return m_estados; }

    void setIntervalo(const QString &intervalo);
    void setSemilla(int semilla);

    Q_INVOKABLE bool setDesdeTexto(const QString &texto);
    Q_INVOKABLE bool setHastaTexto(const QString &texto);
    using ModeloLienzo::nueva;
    Q_INVOKABLE bool nueva(const QString &nombre);
    Q_INVOKABLE bool abrir(qlonglong id);
    Q_INVOKABLE void empezar();
    Q_INVOKABLE void detener();
    Q_INVOKABLE void otraCorrida();
    Q_INVOKABLE QVariantList filasDe(const QString &idNodo, int n) const;
    Q_INVOKABLE int historialTotalDe(const QString &idNodo) const;
    Q_INVOKABLE QVariantMap filaDe(const QString &idNodo, int i) const;
    Q_INVOKABLE void fijarFilas(const QString &idNodo, int n);

    bool abrirPlaneacion(qlonglong id) override;

    // The text under a block of the canvas after a run.
    static QString textoResultado(const QString &tipo, const QVariantMap &estado);

Q_SIGNALS:
    void parametrosChanged();
    void corriendoChanged();
    void progresoChanged();
    void resultadosSimulacionChanged();
    void datosChanged();

public Q_SLOTS:
    // A simulation is evaluated only when it is run.
    void recalcular() override;

protected:
    QString tabla() const override;
    QString sqlAbrir() const override;
    QString sqlLista() const override;
    QString sqlGuardar() const override;
    QString nombrePorDefecto() const override;
    QString sqlCrear() const override;
    bool permiteSimulacion() const override;
    qlonglong crearRegistro(const QString &nombre, const QString &tipo, const QString &turno,
                            qlonglong copiarDe) override;

private:
    // What a run and this model share: the stop asked, the run's password
    // and its result.
    struct Corrida;

    void cargarParametros();
    void guardarParametros();
    bool parametrosSinLeer();
    void alTerminar(const ResultadoSimulacion &resultado);
    void soltarCorrida();
    QVariantMap estadoDeNodo(const QString &idNodo) const;
    static QDateTime leerHora(const QString &texto);

    QString m_intervalo = QStringLiteral("exacta");
    QDateTime m_desde;
    QDateTime m_hasta;
    int m_semilla = 1;
    // Why the open simulation's parameters could not be read; while set,
    // nothing of them is saved, so that what this model holds (another
    // simulation's, or the defaults) never goes over what is stored.
    QString m_parametrosSinLeer;
    bool m_corriendo = false;
    double m_progreso = 0.0;
    QString m_errorSimulacion;
    int m_version = 0;
    QMap<QString, QVariantMap> m_estados;
    // The run under way, if any, and the worker it runs on.
    std::shared_ptr<Corrida> m_corrida;
    QPointer<TrabajadorBd> m_trabajadorSim;
};
