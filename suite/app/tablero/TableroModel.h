#pragma once

#include "FilaTablero.h"
#include "ReglasEstado.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QQmlEngine>
#include <QStringList>

#include <functional>

class QTimer;

// The rows of an open board folder, as the reader delivers them, re-evaluated
// every second against the plant clock.
class TableroModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea el tablero al abrir una carpeta")

    Q_PROPERTY(QStringList acciones READ acciones NOTIFY accionesChanged)
    Q_PROPERTY(bool baseConectada READ baseConectada NOTIFY baseConectadaChanged)
    Q_PROPERTY(bool sinDatos READ sinDatos NOTIFY sinDatosChanged)
    Q_PROPERTY(int umbralParoS READ umbralParoS WRITE setUmbralParoS NOTIFY umbralParoSChanged)
    Q_PROPERTY(QString carpeta READ carpeta WRITE setCarpeta NOTIFY carpetaChanged)
    Q_PROPERTY(bool turnoEnCurso READ turnoEnCurso NOTIFY turnoEnCursoChanged)

public:
    explicit TableroModel(int umbralParoS = 30, QObject *parent = nullptr);
    ~TableroModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QStringList acciones() const { return m_acciones; }
    bool baseConectada() const { return m_baseConectada; }
    bool sinDatos() const { return m_sinDatos; }
    int umbralParoS() const { return m_reglas.umbralParoS(); }
    void setUmbralParoS(int segundos);
    QString carpeta() const { return m_carpeta; }
    void setCarpeta(const QString &carpeta);
    bool turnoEnCurso() const { return m_turnoEnCurso; }

    // The plant clock; empty means the PC clock.
    std::function<QDateTime()> reloj;

public Q_SLOTS:
    void actualizarFilas(const QList<FilaTablero> &filas);
    void setBaseConectada(bool ok, const QString &error);
    void setTurnoEnCurso(bool enCurso);
    void setSinDatos(bool sin);
    void reevaluar(const QDateTime &ahora);

Q_SIGNALS:
    void accionesChanged();
    void baseConectadaChanged();
    void sinDatosChanged();
    void umbralParoSChanged();
    void carpetaChanged();
    void turnoEnCursoChanged();

private:
    enum Rol {
        RolEstacionId = Qt::UserRole + 1,
        RolLinea,
        RolProceso,
        RolTurno,
        RolOrden,
        RolPieza,
        RolMeta,
        RolTrabajador,
        RolFoto,
        RolBuenas,
        RolRechazos,
        RolEstado,
        RolSegundosDetenida,
        RolUltimaLectura,
        RolPiezasOrden,
        RolPiezasAnteriores,
        RolMetaPersonal,
        RolEsSolicitud,
        RolSinAsignar,
        RolSolicitudId,
    };

    QDateTime ahora() const;

    QList<FilaTablero> m_filas;
    QList<EstadoFila> m_estados;
    QString m_carpeta;
    bool m_turnoEnCurso = true;
    bool m_baseConectada = true;
    bool m_sinDatos = false;
    ReglasEstado m_reglas;
    QStringList m_acciones;
    QTimer *m_temporizador;
};
