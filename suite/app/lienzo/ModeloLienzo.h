#pragma once

#include "AvisoLectura.h"
#include "ConexionBd.h"
#include "ClaveEnMemoria.h"
#include "ProveedorContrasena.h"
#include "TrabajadorBd.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class QSqlError;
class QTimer;
struct EvaluacionPrograma;

// The block canvas of the assignment plans: one plan open as a program graph,
// re-evaluated every 10 s against the company tables on a thread of its own
// (a table held elsewhere or a link that stops answering never stops the
// window), with an offline copy for when the base cannot be reached. The
// Laboratorio's simulations derive from it and swap the table, the
// statements and a few decisions through the virtual operations below, so
// the same screens serve both.
class ModeloLienzo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea el lienzo al abrir Asignaciones")

    Q_PROPERTY(QVariantList planeaciones READ planeaciones NOTIFY planeacionesChanged)
    Q_PROPERTY(qlonglong planeacionId READ planeacionId NOTIFY grafoChanged)
    Q_PROPERTY(QString planeacionNombre READ planeacionNombre NOTIFY grafoChanged)
    Q_PROPERTY(QString turno READ turno NOTIFY grafoChanged)
    Q_PROPERTY(QString tipo READ tipo NOTIFY grafoChanged)
    Q_PROPERTY(bool publicada READ publicada NOTIFY grafoChanged)
    Q_PROPERTY(QVariantList nodos READ nodos NOTIFY grafoChanged)
    Q_PROPERTY(QVariantList cables READ cables NOTIFY grafoChanged)
    Q_PROPERTY(QVariantList catalogo READ catalogo CONSTANT)
    Q_PROPERTY(QStringList categorias READ categorias CONSTANT)
    Q_PROPERTY(QVariantMap resultados READ resultados NOTIFY resultadosChanged)
    Q_PROPERTY(QString errorTv READ errorTv NOTIFY resultadosChanged)
    Q_PROPERTY(bool hayCambios READ hayCambios NOTIFY grafoChanged)
    Q_PROPERTY(QString aplicadaEn READ aplicadaEn NOTIFY aplicadaEnChanged)
    Q_PROPERTY(QString mensaje READ mensaje NOTIFY mensajeChanged)
    Q_PROPERTY(bool sinDatos READ sinDatos NOTIFY sinDatosChanged)
    // Why the plan list shown may not be the base's as it is now (a table
    // held elsewhere, the base out of reach); empty after a read that went
    // through. The folders keep what they showed and say this beside it.
    Q_PROPERTY(QString avisoLista READ avisoLista NOTIFY avisoListaChanged)
    Q_PROPERTY(bool editable READ editable NOTIFY editableChanged)
    // Why the last plan asked for from the folders did not open; empty once
    // one opens or another is asked for.
    Q_PROPERTY(QString avisoApertura READ avisoApertura NOTIFY aperturaChanged)
    // A plan asked for from the folders is being read.
    Q_PROPERTY(bool abriendo READ abriendo NOTIFY aperturaChanged)

public:
    // A subclass passes `conectarAhora` false and connects itself once its own
    // members are set: the first connection already runs its overrides.
    ModeloLienzo(const ConexionBd &conexion, const QString &contrasena, QObject *parent = nullptr,
                 bool conectarAhora = true);
    ~ModeloLienzo() override;

    // The undo stack keeps this many whole documents.
    static constexpr int maximoDeshacer = 50;

    QVariantList planeaciones() const { return m_planeaciones; }
    qlonglong planeacionId() const { return m_planeacionId; }
    QString planeacionNombre() const { return m_planeacionNombre; }
    QString turno() const { return m_turno; }
    QString tipo() const { return m_tipo; }
    bool publicada() const { return m_publicada; }
    QVariantList nodos() const;
    QVariantList cables() const;
    QVariantList catalogo() const;
    QStringList categorias() const;
    QVariantMap resultados() const { return m_resultados; }
    QString errorTv() const { return m_errorTv; }
    bool hayCambios() const { return m_hayCambios; }
    QString aplicadaEn() const { return m_aplicadaEn; }
    QString mensaje() const { return m_mensaje; }
    bool sinDatos() const { return m_sinDatos; }
    QString avisoLista() const { return m_avisoLista.texto(); }
    bool editable() const { return m_editable; }
    QString avisoApertura() const { return m_avisoApertura; }
    bool abriendo() const { return !m_apertura.isNull(); }

    // Whether a recalculation is still reading.
    bool recalculando() const { return !m_recalculo.isNull(); }
    // Whether the plan list or a recalculation is still reading.
    bool leyendo() const { return !m_recalculo.isNull() || !m_listado.isNull(); }

    // The open document itself, for the session and the tests.
    const QJsonObject &grafo() const { return m_grafo; }
    const QString &nombreConexion() const { return m_nombreConexion; }

    // Installs the provider of every later connection, wipes the password
    // copied at construction and lets the next attempt go at once.
    void setProveedorContrasena(ProveedorContrasena proveedor);
    // The plant clock, "now" of the evaluations; empty means the PC clock.
    void setReloj(std::function<QDateTime()> reloj);
    void setCopiaLocal(const QString &nombre);

    // Set before cuentaRechazada is emitted; nothing clears it.
    bool rechazada = false;
    // Written by the session: while not empty every saving operation refuses
    // with this text.
    QString motivoSoloLectura;

    // The plans of the table. `nueva` opens what it made; the others act on
    // the open plan.
    Q_INVOKABLE bool nueva(const QString &nombre, const QString &tipo, const QString &turno, qlonglong copiarDe = 0);
    Q_INVOKABLE virtual bool abrirPlaneacion(qlonglong id);
    // A person's opening of a plan from the folders: its row is read on a
    // thread of its own, so that a table held elsewhere or a link that stops
    // answering never holds the window; the plan opens once the row is back
    // (`planeacionAbierta`). A read that fails leaves what was shown and says
    // why (`avisoApertura`); one not back within its bound says so and goes
    // on. A newer request lets the older one go.
    Q_INVOKABLE void abrirAparte(qlonglong id);
    Q_INVOKABLE bool renombrar(const QString &nombre);

    Q_INVOKABLE QString agregarNodo(const QString &tipo, double x, double y);
    Q_INVOKABLE void moverNodo(const QString &id, double x, double y);
    Q_INVOKABLE void fijarParam(const QString &id, const QString &param, const QVariant &valor);
    Q_INVOKABLE void borrarNodo(const QString &id);
    Q_INVOKABLE void borrarVarios(const QStringList &ids);
    Q_INVOKABLE QString conectar(const QString &desde, const QString &salida, const QString &hacia,
                                 const QString &entrada);
    Q_INVOKABLE bool puedeConectar(const QString &desde, const QString &salida, const QString &hacia,
                                   const QString &entrada) const;
    Q_INVOKABLE void desconectar(const QString &hacia, const QString &entrada);
    Q_INVOKABLE bool guardar();
    Q_INVOKABLE void deshacer();
    // Makes the open shift programme the one in production and replaces the
    // shift's assignments, keeping the captain's changes of this occurrence.
    Q_INVOKABLE bool aplicar();
    Q_INVOKABLE bool publicar();
    Q_INVOKABLE virtual void recalcular();
    Q_INVOKABLE void acomodar();
    Q_INVOKABLE QStringList turnos();
    Q_INVOKABLE bool fijarTurno(const QString &turno);

    // The block clipboard: the chosen blocks with the cables between them, as
    // a graph document of their own. Pasting judges every block and cable
    // again, since the text may come from anywhere.
    static constexpr double desplazamientoPegado = 40.0;
    Q_INVOKABLE QString copiar(const QStringList &ids) const;
    Q_INVOKABLE bool copiarAlPortapapeles(const QStringList &ids);
    Q_INVOKABLE QVariantMap pegar(const QString &json, double dx = desplazamientoPegado,
                                  double dy = desplazamientoPegado);
    Q_INVOKABLE QVariantMap pegarDelPortapapeles(double dx = desplazamientoPegado, double dy = desplazamientoPegado);

    // The choices of one parameter of a block, each {valor, texto}; tables,
    // columns, periods and rows are read live from the model's base.
    Q_INVOKABLE QVariantList opciones(const QString &id, const QString &param);

Q_SIGNALS:
    void planeacionesChanged();
    void cuentaRechazada();
    void grafoChanged();
    void resultadosChanged();
    void aplicadaEnChanged();
    void mensajeChanged();
    void sinDatosChanged();
    void avisoListaChanged();
    void editableChanged();
    void aperturaChanged();
    void planeacionAbierta(qlonglong id);

protected:
    // What a subclass replaces. The table and the statements are constants of
    // each class: the table name reaches SQL text, so it never comes from
    // settings, documents or QML.
    virtual QString tabla() const;
    virtual QString sqlAbrir() const;
    virtual QString sqlLista() const;
    virtual QString sqlGuardar() const;
    virtual QString nombrePorDefecto() const;
    virtual bool permiteSimulacion() const;
    virtual qlonglong crearRegistro(const QString &nombre, const QString &tipo, const QString &turno,
                                    qlonglong copiarDe);
    // The first plan of an empty table, made at connection time apart from
    // the window: one INSERT … RETURNING id over two bound values, the name
    // and the graph's JSON text.
    virtual QString sqlCrear() const;

    // Opens the connection when needed; at most one attempt every 10 s.
    bool conectado(bool avisar);
    // The base answers (the model's connection opened, or a read apart came
    // back): the local copy gives way and, with no plan open, the plans are
    // read apart. Opens nothing on this thread.
    void baseDeVuelta();
    // A base that cannot be reached costs a connect time-out per attempt;
    // spacing the attempts keeps the timer and the user's clicks from
    // queueing them.
    static constexpr int esperaReintentoS = 10;
    void fijarMensaje(const QString &texto);
    // True, with the refusal as the message, while the model is read-only.
    bool avisarSoloLectura();
    void fijarAplicadaEn(const QDateTime &hora);
    // Reads the plan list again; false, with the list as it was, when the
    // read failed.
    bool listar();
    // The plan list, the first plan when the table has none and the plan to
    // open, read apart from the window; what it found is taken in a later
    // turn.
    void alConectar();
    // The server's own words when it gave any, for the user.
    static QString textoDeError(const QSqlError &error);
    static QString textoSinConexion();
    // The offline copy: written after every list refresh and every opening,
    // shown read-only when the model starts without its base.
    void guardarCopiaLocal();
    bool cargarCopiaLocal();

    ConexionBd m_conexion;
    ClaveEnMemoria m_contrasena;
    QString m_nombreConexion;
    QJsonObject m_grafo;
    QList<QJsonObject> m_pilaDeshacer;
    QString m_copiaLocal;
    bool m_mostrandoCopia = false;
    QTimer *m_temporizador;
    ProveedorContrasena m_proveedorContrasena;
    std::function<QDateTime()> m_reloj;
    QDateTime m_reintentoDesde;
    bool m_cargando = false;
    qlonglong m_planeacionId = 0;
    QString m_planeacionNombre;
    QString m_turno;
    QString m_tipo = QStringLiteral("turno");
    bool m_publicada = false;
    bool m_hayCambios = false;
    bool m_editable = true;
    QVariantList m_planeaciones;
    QVariantMap m_resultados;
    QString m_errorTv;

private:
    struct Listado;
    void tomarListado(const ResultadoBd &resultado, const Listado &listado);
    void soltarListado();

    struct Apertura;
    void tomarApertura(const ResultadoBd &resultado, Apertura &apertura);
    void soltarApertura();
    void fijarAvisoApertura(const QString &texto);

    struct Recalculo;
    // The recalculation reads on a thread of its own; its answer is taken
    // here, unless a newer one replaced it meanwhile.
    void lanzarRecalculo();
    void tomarRecalculo(const ResultadoBd &resultado, const Recalculo &recalculo);
    void publicarResultados(const EvaluacionPrograma &evaluacion);
    void soltarRecalculo();
    void avisarRecalculo(const QString &texto);

    QJsonObject buscarNodo(const QString &id) const;
    void reemplazarNodo(const QJsonObject &nodo);
    void apilarDeshacer();
    void terminarEdicion();
    // The largest number behind an "n" among the ids of the open document.
    qlonglong mayorNumeroNodo() const;
    int podarCables(const QString &id);
    // The position writes; nothing is written without an open plan, while
    // read-only or without a connection.
    void escribirPosiciones(const QString &sql, const QJsonObject &posiciones);
    void fijarSinDatos(bool valor);
    void fijarAvisoLista(const QString &texto);
    // The plant clock when one is installed, else the PC's.
    QDateTime ahora() const;
    bool conexionPerdida() const;

    QString m_mensaje;
    QString m_aplicadaEn;
    bool m_sinDatos = false;
    // The reads in course; each goes by itself once it answered or was let go.
    QPointer<TrabajadorBd> m_recalculo;
    QPointer<TrabajadorBd> m_listado;
    QPointer<TrabajadorBd> m_apertura;
    QString m_avisoApertura;
    // The row of the plan the connection-time read chose, for the opening
    // that follows it: that opening asks the base nothing again.
    qlonglong m_idLeido = 0;
    QVariantList m_filaLeida;
    // The last failure a recalculation showed: the next good one clears it.
    QString m_avisoRecalculo;
    AvisoLectura m_avisoLista;
    // The notice beside the folders is a recalculation's (its bound, then its
    // cause), not the list's own: the next good recalculation clears it.
    bool m_avisoListaDeRecalculo = false;
};
