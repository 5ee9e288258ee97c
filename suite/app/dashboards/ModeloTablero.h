#pragma once

#include "AvisoLectura.h"
#include "ConexionBd.h"
#include "dashboards/ModeloNodosTablero.h"
#include "dashboards/Cable.h"
#include "dashboards/Documento.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

class TrabajadorBd;
class TrabajadorTablero;

// The dashboards of one base, as their editor or as the viewer of the published
// ones. The model never reaches the database and never evaluates: every
// request goes to its worker thread as a queued call, and every answer comes
// back as a queued signal that is checked against what the model shows now
// (the opening asked last, the document instance, the generation sent) before
// it is applied.
class ModeloTablero : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea los dashboards al abrir su sección")

    Q_PROPERTY(ModeloNodosTablero *nodos READ nodos CONSTANT)
    Q_PROPERTY(QVariantList cables READ cables NOTIFY cablesChanged)
    Q_PROPERTY(QVariantList catalogo READ catalogo CONSTANT)
    Q_PROPERTY(QVariantList tablas READ tablas NOTIFY tablasChanged)
    Q_PROPERTY(QVariantList dashboards READ dashboards NOTIFY dashboardsChanged)
    Q_PROPERTY(QVariantList paginas READ paginas NOTIFY paginasChanged)
    Q_PROPERTY(qlonglong abiertoId READ abiertoId NOTIFY abiertoChanged)
    Q_PROPERTY(QString nombre READ nombre NOTIFY abiertoChanged)
    Q_PROPERTY(bool hayCambios READ hayCambios NOTIFY hayCambiosChanged)
    Q_PROPERTY(int publicadoVersion READ publicadoVersion NOTIFY publicadoVersionChanged)
    Q_PROPERTY(bool cambiosSinPublicar READ cambiosSinPublicar NOTIFY cambiosSinPublicarChanged)
    Q_PROPERTY(bool practica READ practica NOTIFY datoChanged)
    Q_PROPERTY(QString horaDato READ horaDato NOTIFY datoChanged)
    Q_PROPERTY(QString estado READ estado NOTIFY estadoChanged)
    Q_PROPERTY(QString mensaje READ mensaje NOTIFY estadoChanged)
    Q_PROPERTY(QString nombreBase READ nombreBase CONSTANT)
    Q_PROPERTY(bool editable READ editable CONSTANT)
    Q_PROPERTY(QVariantList estaciones READ estaciones NOTIFY tablasChanged)
    Q_PROPERTY(QVariantMap catalogosPractica READ catalogosPractica NOTIFY tablasChanged)
    Q_PROPERTY(QString plantillaPractica READ plantillaPractica CONSTANT)
    Q_PROPERTY(QVariantList plantillasPractica READ plantillasPractica NOTIFY tablasChanged)
    Q_PROPERTY(bool tablasCargadas READ tablasCargadas NOTIFY tablasChanged)
    Q_PROPERTY(bool tablasFallaron READ tablasFallaron NOTIFY tablasChanged)
    Q_PROPERTY(bool listaFallo READ listaFallo NOTIFY dashboardsChanged)
    // Why the list shown is not the base's as it is now, until a read goes
    // through.
    Q_PROPERTY(QString avisoLista READ avisoLista NOTIFY avisoListaChanged)
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY ocupadoChanged)

public:
    ModeloTablero(const ConexionBd &conexion, const QString &contrasena, bool local, bool vista,
                  const QString &nombreBase, QObject *parent = nullptr);
    ~ModeloTablero() override;

    ModeloNodosTablero *nodos() const { return m_nodos; }
    QVariantList cables() const { return m_cables; }
    // Built anew from the registry on every read.
    QVariantList catalogo() const;
    QVariantList tablas() const { return m_tablas; }
    QVariantList dashboards() const { return m_dashboards; }
    QVariantList paginas() const { return m_paginas; }
    qlonglong abiertoId() const { return m_abiertoId; }
    QString nombre() const { return m_nombre; }
    bool hayCambios() const { return m_hayCambios; }
    int publicadoVersion() const { return m_publicadoVersion; }
    bool cambiosSinPublicar() const { return m_cambiosSinPublicar; }
    bool practica() const { return m_practica; }
    QString horaDato() const { return m_horaDato; }
    QString estado() const { return m_estado; }
    QString mensaje() const { return m_mensaje; }
    QString nombreBase() const { return m_nombreBase; }
    bool editable() const { return !m_vista; }
    QVariantList estaciones() const { return m_estaciones; }
    QVariantMap catalogosPractica() const { return m_catalogosPractica; }
    QString plantillaPractica() const;
    // Worked out from the table list on every read.
    QVariantList plantillasPractica() const;
    bool tablasCargadas() const { return m_tablasCargadas; }
    bool tablasFallaron() const { return m_tablasFallaron; }
    bool listaFallo() const { return m_listaFallo; }
    QString avisoLista() const { return m_avisoLista.texto(); }
    bool ocupado() const;

    bool vista() const { return m_vista; }
    bool local() const { return m_local; }
    const QString &nombreConexion() const { return m_nombreConexion; }
    // Everything the properties panel shows of one block; empty for an unknown id.
    Q_INVOKABLE QVariantMap nodo(const QString &id) const;

    // The open document as the rows and cables hold it now.
    tablero::Documento documentoActual() const;
    const QList<tablero::Cable> &cablesDocumento() const { return m_cablesDocumento; }

    // Once: starts the worker thread and asks for the list.
    void iniciar();
    // Lets the worker thread go without waiting for it; nothing is posted
    // afterwards, and nothing the worker still says arrives.
    void detener();

    Q_INVOKABLE void refrescarLista();
    Q_INVOKABLE void crear(const QString &nombre);
    Q_INVOKABLE void abrir(qlonglong id);
    Q_INVOKABLE void cerrar();
    Q_INVOKABLE void borrarDashboard(qlonglong id);
    // Editing the open document; the viewer refuses every one of them.
    Q_INVOKABLE QString agregar(const QString &tipo, double x, double y);
    Q_INVOKABLE void mover(const QString &id, double x, double y);
    Q_INVOKABLE void cambiarTamano(const QString &id, double w, double h);
    Q_INVOKABLE void borrar(const QString &id);
    Q_INVOKABLE void renombrar(const QString &id, const QString &titulo);
    Q_INVOKABLE void fijarParam(const QString &id, const QString &clave, const QVariant &valor);
    Q_INVOKABLE bool puedeConectar(const QString &de, const QString &pinDe, const QString &a,
                                   const QString &pinA) const;
    // Empty when the cable was added (or was there already), else why not.
    Q_INVOKABLE QString conectar(const QString &de, const QString &pinDe, const QString &a, const QString &pinA);
    Q_INVOKABLE void desconectar(const QString &a, const QString &pinA);
    Q_INVOKABLE void guardar();
    // Empty when the publication is on its way, else why it cannot be made.
    Q_INVOKABLE QString publicar();
    Q_INVOKABLE void descartar();
    // A gallery's choice, in both modes; it is no edit and is never saved.
    Q_INVOKABLE void elegir(const QString &nodoId, const QVariant &llave);
    Q_INVOKABLE QVariantList seleccionDe(const QString &nodoId) const;
    Q_INVOKABLE bool hayDashboard(const QString &nombre) const;
    // The "Nuevo VSM" wizard's dashboard: empty when its creation was
    // requested, else why not; the wizard shows the text, so no `aviso`.
    Q_INVOKABLE QString crearVsm(const QVariantMap &opciones);
    // Opens the practice template's dashboard, creating it first when there
    // is none: empty when done or requested, else the refusal, also sent as
    // `aviso`.
    Q_INVOKABLE QString abrirPlantilla(const QString &nombre);

    // The local server restarted under the worker: only the worker's own
    // thread may close its connection, so it is asked through a signal; its
    // next read opens the connection again.
    void reconectar() { Q_EMIT reconexionPedida(); }

    // For tests: takes every request instead of the worker (its slot's name
    // and arguments) and answers whether it was posted. The rule of what may
    // be posted (after iniciar, before detener) still holds.
    using Cartero = std::function<bool(const QString &metodo, const QVariantList &argumentos)>;
    void fijarCartero(Cartero cartero) { m_cartero = std::move(cartero); }

public Q_SLOTS:
    // The worker's answers; connected to it and to nothing else.
    void alListar(const QVariantList &dashboards);
    void alTablas(const QVariantList &tablas);
    void alBorradorPublicado(qlonglong id, int version);
    void alAbrir(qlonglong id, const QString &nombre, const QJsonObject &doc, int version, int publicadoVersion);
    void alCrear(qlonglong id);
    void alGuardar(qlonglong id, int version);
    void alPublicar(qlonglong id, int version);
    void alConflicto(qlonglong id);
    void alFallo(qlonglong id, const QString &mensaje);
    void alListaFallida(const QString &motivo);
    void alResultados(qulonglong generacion, const QVariantMap &vistas, const QVariantMap &errores, bool practica,
                      const QDateTime &horaDato);
    void alEstado(const QString &clase, const QString &mensaje);
    void alRechazo();

Q_SIGNALS:
    void aviso(const QString &texto, bool bien);
    void cablesChanged();
    void tablasChanged();
    void dashboardsChanged();
    void avisoListaChanged();
    void paginasChanged();
    void abiertoChanged();
    void hayCambiosChanged();
    void publicadoVersionChanged();
    void cambiosSinPublicarChanged();
    void ocupadoChanged();
    void datoChanged();
    void estadoChanged();
    void cuentaRechazada();
    void vsmAbierto();
    void reconexionPedida();

private:
    enum class TipoPendiente { Guardar = 0, Publicar = 1, Abrir = 2 };
    // One request in flight, to pair its answer with.
    struct Pendiente
    {
        TipoPendiente tipo = TipoPendiente::Abrir;
        qlonglong id = 0;
        // The document instance a save was made on (a publication's, when
        // it was of the open dashboard).
        qulonglong epoca = 0;
        // The edit count a save covers.
        qulonglong cambios = 0;
        // The draft version a publication was made from.
        int version = 0;
    };
    // A save waiting for the one in flight.
    struct GuardadoEnCola
    {
        qlonglong id = 0;
        qulonglong epoca = 0;
        qulonglong cambios = 0;
        QJsonObject documento;
        int version = 0;
    };
    struct PublicacionEnEspera
    {
        qlonglong id = 0;
        QJsonObject publicado;
    };
    struct VersionDeBorrador
    {
        qlonglong id = 0;
        int version = 0;
    };
    struct AvisoDeApertura
    {
        qlonglong id = 0;
        QString texto;
    };

    // Posts one call of a worker slot as a queued call; false when the
    // worker is not running (before iniciar, after detener).
    bool alTrabajador(const QString &metodo, const QVariantList &argumentos,
                      std::function<void(TrabajadorTablero *)> llamada);
    std::optional<Pendiente> tomarPendiente(qlonglong id, std::optional<TipoPendiente> tipo = std::nullopt);
    bool guardadoPendienteDe(qlonglong id) const;
    void pedirAbrir(qlonglong id);
    void continuarTras(qlonglong id);
    bool enviarGuardado(const GuardadoEnCola &guardado, int version);
    void enviarDocumento();
    void limpiarSelecciones(bool avisarTrabajador);
    void olvidarPendientes();
    void revisarOcupado();
    void revisarCambiosSinPublicar();
    void marcarCambio();
    std::optional<qlonglong> idPorNombre(const QString &nombre) const;
    // The text with the dashboard's name in front when it is not the one on screen.
    QString mensajeDe(qlonglong id, const QString &texto) const;
    bool enviarPublicacion(qlonglong id, const QJsonObject &publicado, int version);
    void descartarGuardadosDe(qlonglong id);
    bool guardandoAlguno() const;
    // What follows an edit, each replaced and signalled only when it differs.
    void propagarEsquemas();
    void refrescarCables();
    void refrescarPaginas();
    void fijarListaFallo(bool fallo);
    // Whether the worker last said the base is there and the section open.
    bool baseLista() const;
    // Sends a new dashboard to the worker and waits for it as the creation pending.
    bool pedirCreacion(const QString &nombre, const QJsonObject &documento, const QString &avisoAlAbrir);
    QString rechazoPlantilla(const QString &texto, bool bien = false);

    bool m_vista;
    bool m_local;
    QString m_nombreBase;
    QString m_nombreConexion;
    ModeloNodosTablero *m_nodos;
    TrabajadorTablero *m_trabajador;
    TrabajadorBd *m_trabajadorBd = nullptr;
    bool m_iniciado = false;
    QList<tablero::Cable> m_cablesDocumento;
    QVariantList m_cables;
    QVariantList m_tablas;
    QVariantList m_dashboards;
    QVariantList m_paginas;
    qlonglong m_abiertoId = 0;
    qlonglong m_abriendoId = 0;
    QString m_nombre;
    int m_version = 0;
    bool m_hayCambios = false;
    int m_publicadoVersion = 0;
    int m_publicadoDeBorrador = 0;
    std::optional<VersionDeBorrador> m_borradorPublicadoPendiente;
    bool m_cambiosSinPublicar = false;
    bool m_ocupadoAvisado = false;
    bool m_practica = false;
    QString m_horaDato;
    QString m_estado;
    QString m_mensaje;
    qulonglong m_generacion = 0;
    QHash<QString, QVariantList> m_selecciones;
    int m_contadorNodos = 0;
    qulonglong m_contadorCambios = 0;
    qulonglong m_epoca = 0;
    QList<Pendiente> m_pendientes;
    QList<GuardadoEnCola> m_colaGuardados;
    std::optional<PublicacionEnEspera> m_publicarTrasGuardar;
    qlonglong m_abrirTrasGuardar = 0;
    bool m_creando = false;
    QString m_avisoTrasCrear;
    std::optional<AvisoDeApertura> m_avisoAlAbrir;
    QVariantList m_estaciones;
    QVariantMap m_catalogosPractica;
    bool m_tablasCargadas = false;
    bool m_tablasFallaron = false;
    bool m_listaPedida = false;
    bool m_listaFallo = false;
    AvisoLectura m_avisoLista;
    Cartero m_cartero;
};
