#pragma once

#include "ConexionBd.h"

#include <QObject>
#include <QSqlError>
#include <QString>
#include <QVariantList>

#include <atomic>

class ConexionTrabajador;
class QTimer;

// Every database and file operation of the Manuales section, on a thread of
// its own. Each request takes its number first and ends with exactly one
// result signal or `fallo`; the model counts its requests the same way, so a
// number names the same request on both threads. The two cancel marks are the
// only state another thread writes.
class TrabajadorManuales : public QObject
{
    Q_OBJECT

public:
    TrabajadorManuales(const ConexionBd &conexion, const QString &nombreConexion, const QString &carpetaCache,
                       QObject *parent = nullptr);
    ~TrabajadorManuales() override;

    // Before the thread starts. A copy with a buffer of its own, so that
    // overwriting it later wipes the only copy this object holds.
    void setContrasena(const QString &contrasena);

    // Lock-free, from any thread; raise the marks and never lower them.
    void cancelarHasta(quint64 numero);
    void cancelarAperturasHasta(quint64 numero);
    static QString textoCancelado();
    // Whether the cached file at `ruta` is there and holds the content whose
    // SHA-256 is `sha256`; a file that cannot be read is not.
    static bool copiaIntacta(const QString &ruta, const QString &sha256);
    // A download killed with its process leaves the save's temporary beside
    // the manual; one untouched for this long belongs to no live download.
    static constexpr int kTemporalViejoS = 600;

    // Only for tests: another statement time-out, and the retry timer run at
    // `escalaRetrasos` times the delay (the nominal delay stays readable
    // through ultimoRetrasoMs).
    void fijarTiemposPrueba(int esperaSentenciaMs, double escalaRetrasos);
    int ultimoRetrasoMs() const;

public Q_SLOTS:
    void iniciar();
    void listar();
    void abrir(qlonglong id, const QString &sha256);
    void subir(const QString &rutaArchivo, const QString &titulo, const QString &maquina);
    void borrar(qlonglong id);
    // The server under the connection restarted: drop it here, on the
    // connection's own thread, and open and probe a new one at once.
    void reconectar();

Q_SIGNALS:
    void lista(const QVariantList &manuales, bool puedeSubir);
    void abierto(qlonglong id, const QString &rutaLocal);
    void subido(qlonglong id);
    void borrado(qlonglong id);
    void fallo(const QString &mensaje);
    void estado(const QString &clase, const QString &mensaje);
    void cuentaRechazada();
    void avance(qlonglong hechos, qlonglong total);

private:
    struct Textos
    {
        QString sinConexion;
        QString general;
        bool bloqueaSeccion = false;
    };

    bool revisarPermiso();
    bool prepararPeticion();
    QString traducirError(const QSqlError &error, const Textos &textos);
    void cancelarSubidaEnBase(const QString &idSubida);
    // The parts travel through libpq on the connection's own handle, as
    // binary values: the driver of this Qt writes bytes into the statement as
    // escaped text and reads them back as text, several times their size.
    bool leerParte(qlonglong id, qint64 desde, int cuantos, QByteArray *datos, QSqlError *error);
    bool enviarParte(const QString &idSubida, int numero, const QByteArray &datos, QSqlError *error);
    bool cancelada(quint64 numero) const { return m_canceladasHasta.load() >= numero; }
    void quitarTemporalesViejos();

    QString m_carpetaCache;
    QTimer *m_reintento;
    ConexionTrabajador *m_conexion;
    qint64 m_limiteBytes = 0;
    int m_parteBytes = 0;
    quint64 m_peticiones = 0;
    std::atomic<quint64> m_canceladasHasta{0};
    std::atomic<quint64> m_aperturasCanceladasHasta{0};
    bool m_cacheRevisada = false;
};
