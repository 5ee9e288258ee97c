#pragma once

#include "ConexionBd.h"
#include "dashboards/Documento.h"
#include "dashboards/Foto.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class ConexionTrabajador;
class LectorFotos;
class QSqlError;
class QSqlQuery;
class QTimer;

// All the database work of one dashboards model, on a thread of its own: its
// own connection, the step and right probe (once per connection), the store's
// operations, the list of readable tables and the refresh cycle that reads
// and evaluates the open dashboard about every second. It reports only through
// signals; it shows nothing and writes nothing to the log. In view mode it
// never changes the store.
class TrabajadorTablero : public QObject
{
    Q_OBJECT

public:
    TrabajadorTablero(ConexionBd bd, QString nombreConexion, bool local, int modoVista, int intervaloMs,
                      QObject *parent = nullptr);
    ~TrabajadorTablero() override;

    // Before the move to the worker's thread. The copy shares no data with the
    // argument, so the worker can wipe it without leaving the caller's text.
    void setContrasena(const QString &contrasena);

    static QString textoListaFallida();

    // For tests only: called on the worker's thread with the selections each
    // evaluation is given, just before it runs.
    using VigiaEvaluacion = void (*)(const QHash<QString, QVariantList> &selecciones);
    static void fijarVigiaEvaluacion(VigiaEvaluacion vigia);
    // For tests only, on the worker's thread: the refresh timer.
    QTimer *temporizadorRefresco() const { return temporizador; }

Q_SIGNALS:
    void listaLista(const QVariantList &dashboards);
    void tablasListas(const QVariantList &tablas);
    void abierto(qlonglong id, const QString &nombre, const QJsonObject &doc, int version, int publicadoVersion);
    void creado(qlonglong id);
    void guardado(qlonglong id, int version);
    void publicado(qlonglong id, int version);
    void conflicto(qlonglong id);
    void resultados(qulonglong generacion, const QVariantMap &vistas, const QVariantMap &errores, bool practica,
                    const QDateTime &horaDato);
    void estado(const QString &clase, const QString &mensaje);
    void cuentaRechazada();
    void fallo(qlonglong id, const QString &mensaje);
    // The viewer's list was not read, and why (the connection's own loss and
    // a refused right go through estado instead).
    void listaFallida(const QString &motivo);
    void borradorPublicado(qlonglong id, int version);

public Q_SLOTS:
    void iniciar();
    void listar();
    void pedirTablas();
    void abrir(qlonglong id);
    void crear(const QString &nombre, const QJsonObject &doc);
    void guardar(qlonglong id, const QJsonObject &doc, int version);
    void publicar(qlonglong id, const QJsonObject &publicado, int version);
    void borrar(qlonglong id);
    void fijarDocumento(const QJsonObject &doc, qulonglong generacion);
    void fijarSeleccion(const QString &nodoId, const QVariantList &llaves);
    void olvidarSelecciones();
    // The server under the connection went away (the local one restarted):
    // drop the connection here, on its own thread, and open and probe a new
    // one at once, whatever wait the worker was resting in.
    void soltarConexion();

private Q_SLOTS:
    void vuelta();
    void reevaluarSeleccion();

private:
    // Evaluates the document over the snapshot with the current selections
    // and sends every view record and error in one resultados.
    void evaluar(const tablero::Foto &foto);
    bool revisarPermiso();
    void traducirError(qlonglong id, const QSqlError &error, const QString &porDefecto, bool listarSiNoExiste);
    // Connection and right for a storage operation; emits the fallo when missing.
    bool listoParaOperar(qlonglong id, const QString &sinConexion);
    // Runs one store statement; on failure reacts as the store's errors say
    // and returns false.
    bool ejecutarOperacion(qlonglong id, QSqlQuery &q, const QString &sql, const QVariantList &valores,
                           const QString &porDefecto, const QString &sinConexion);

    bool local;
    int modoVista;
    int intervaloMs;
    QTimer *temporizador;
    // Its back-off runs on the refresh timer: a retry and a refresh never
    // both wait.
    ConexionTrabajador *conexion;
    LectorFotos *lector;
    std::optional<tablero::Documento> documento;
    // The tables the document reads, in the order its blocks name them.
    QStringList tablasLectura;
    qulonglong generacion = 0;
    QHash<QString, QVariantList> selecciones;
    std::optional<tablero::Foto> ultimaFoto;
    QTimer *temporizadorSeleccion;
    bool enVuelta = false;
};
