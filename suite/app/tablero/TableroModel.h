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
// every second against the plant clock. A stop is judged at the moment its
// rows were read: the clock between two reads only counts on a stop already
// seen, and only as long as the next read may take. A read that failed, or
// one late past that, leaves the last rows read as they stood, marked old,
// with no stop, alarm or action drawn from them.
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
    // Why the last read failed, in the words every section uses (a table
    // held elsewhere, a server that does not answer, a connection lost);
    // empty while reads work.
    Q_PROPERTY(QString avisoBase READ avisoBase NOTIFY avisoBaseChanged)
    // The rows shown are those of an earlier read: the last one failed or is
    // late. horaDatos is when they were read ("hh:mm:ss"), empty otherwise.
    Q_PROPERTY(bool datosViejos READ datosViejos NOTIFY datosViejosChanged)
    Q_PROPERTY(QString horaDatos READ horaDatos NOTIFY datosViejosChanged)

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
    QString avisoBase() const { return m_avisoBase; }
    bool datosViejos() const { return m_datosViejos; }
    QString horaDatos() const;
    // How often the reader reads: the rows count as current for that long and
    // what a read may take besides.
    void setIntervaloLectura(int ms);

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
    void avisoBaseChanged();
    void datosViejosChanged();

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
    qint64 frescuraMs() const;

    QList<FilaTablero> m_filas;
    QList<EstadoFila> m_estados;
    QString m_carpeta;
    bool m_turnoEnCurso = true;
    bool m_baseConectada = true;
    bool m_sinDatos = false;
    ReglasEstado m_reglas;
    QStringList m_acciones;
    QString m_avisoBase;
    bool m_datosViejos = false;
    // When the rows shown were delivered, on the plant clock (UTC).
    QDateTime m_leidoEn;
    int m_intervaloLecturaMs = 2000;
    QTimer *m_temporizador;
};
