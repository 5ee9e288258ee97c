#pragma once

#include "AvisoLectura.h"
#include "ConexionBd.h"

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <functional>

class TrabajadorBd;
class TrabajadorManuales;

// The machine manuals of one base. Every request goes to the worker thread;
// the model keeps the requests not yet answered, oldest first, and that queue
// tells which answer belongs to which request.
class ModeloManuales : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea los manuales al abrir su sección")

    Q_PROPERTY(QVariantList manuales READ manuales NOTIFY manualesChanged)
    Q_PROPERTY(QStringList maquinas READ maquinas NOTIFY manualesChanged)
    Q_PROPERTY(bool puedeSubir READ puedeSubir NOTIFY manualesChanged)
    Q_PROPERTY(QUrl archivoAbierto READ archivoAbierto NOTIFY abiertoChanged)
    Q_PROPERTY(qlonglong abiertoId READ abiertoId NOTIFY abiertoChanged)
    Q_PROPERTY(QString tituloAbierto READ tituloAbierto NOTIFY abiertoChanged)
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY ocupadoChanged)
    Q_PROPERTY(QString estado READ estado NOTIFY estadoChanged)
    Q_PROPERTY(QString mensaje READ mensaje NOTIFY estadoChanged)
    Q_PROPERTY(QString nombreBase READ nombreBase CONSTANT)
    Q_PROPERTY(bool visorDisponible READ visorDisponible CONSTANT)
    Q_PROPERTY(double avance READ avance NOTIFY avanceChanged)
    Q_PROPERTY(QString accion READ accion NOTIFY avanceChanged)
    // Why the list shown is not the base's as it is now: the last list read
    // that failed, until one goes through.
    Q_PROPERTY(QString avisoLista READ avisoLista NOTIFY avisoListaChanged)

public:
    ModeloManuales(const ConexionBd &conexion, const QString &contrasena, const QString &nombreBase,
                   QObject *parent = nullptr);
    ~ModeloManuales() override;

    QVariantList manuales() const { return m_manuales; }
    QStringList maquinas() const { return m_maquinas; }
    bool puedeSubir() const { return m_puedeSubir; }
    QUrl archivoAbierto() const { return m_archivoAbierto; }
    qlonglong abiertoId() const { return m_abiertoId; }
    QString tituloAbierto() const;
    bool ocupado() const;
    QString estado() const { return m_estado; }
    QString mensaje() const { return m_mensaje; }
    QString nombreBase() const { return m_nombreBase; }
    // No PDF renderer ships with the program: the screen offers the system's.
    bool visorDisponible() const { return false; }
    double avance() const { return m_avance; }
    QString accion() const { return m_accion; }
    QString avisoLista() const { return m_avisoLista.texto(); }

    // Once: starts the worker thread and asks for the first list.
    void iniciar();
    // For good: cancels the transfers, ends the thread and answers every
    // pending upload as cancelled.
    void detener();

    Q_INVOKABLE void refrescar();
    Q_INVOKABLE void abrir(qlonglong id);
    Q_INVOKABLE void subir(const QUrl &archivo, const QString &titulo, const QString &maquina);
    Q_INVOKABLE void borrar(qlonglong id);
    Q_INVOKABLE void cancelar();
    // Hands the open manual to the system's PDF program once the worker has
    // checked its cached copy: a copy gone or damaged is downloaded again and
    // handed over when it arrives; a system that cannot open it is told
    // through `aviso`.
    Q_INVOKABLE void abrirConSistema();

    // The local server restarted under the worker: only the worker's own
    // thread may close its connection, so it is asked through a signal; its
    // next read opens the connection again.
    void reconectar() { Q_EMIT reconexionPedida(); }

Q_SIGNALS:
    void aviso(const QString &texto, bool bien);
    void resultadoSubida(bool bien, const QString &texto);
    void avanceChanged();
    void manualesChanged();
    void abiertoChanged();
    void ocupadoChanged();
    void estadoChanged();
    void avisoListaChanged();
    void cuentaRechazada();
    void reconexionPedida();

private Q_SLOTS:
    void alListar(const QVariantList &lista, bool puede);
    void alAbrir(qlonglong id, const QString &ruta);
    void alSubir(qlonglong id);
    void alBorrar(qlonglong id);
    void alFallo(const QString &texto);
    void alEstado(const QString &clase, const QString &mensaje);
    void alAvance(qlonglong hechos, qlonglong total);

private:
    enum TipoPeticion : qint32 { Listar = 0, Abrir = 1, Subir = 2, Borrar = 3 };

    struct PeticionManual
    {
        TipoPeticion tipo = Listar;
        qint64 id = 0;
        qint64 numero = 0;
        qint64 abiertoAlPedir = 0;
    };

    bool pedir(TipoPeticion tipo, qint64 id, const std::function<void(TrabajadorManuales *)> &llamada);
    bool quitarPeticion(TipoPeticion tipo, PeticionManual *quitada);
    void fijarAvance(double avance, const QString &accion);
    void cerrarAbierto();
    void vaciar();
    // The listed SHA-256 of a manual; empty when the list does not hold it.
    QString huellaDe(qint64 id) const;
    void pedirApertura(qint64 id, const QString &sha256);
    void entregar();
    // The manual being opened, or else the open one; 0 for none.
    qint64 actual() const { return m_abriendoId != 0 ? m_abriendoId : m_abiertoId; }

    QString m_nombreBase;
    QString m_nombreConexion;
    QString m_carpetaCache;
    TrabajadorManuales *m_trabajador;
    TrabajadorBd *m_trabajadorBd = nullptr;
    bool m_iniciado = false;
    QList<PeticionManual> m_pendientes;
    qint64 m_peticiones = 0;
    double m_avance = 0.0;
    QString m_accion;
    QVariantList m_manuales;
    QStringList m_maquinas;
    bool m_puedeSubir = false;
    QUrl m_archivoAbierto;
    qint64 m_abiertoId = 0;
    qint64 m_abriendoId = 0;
    qint64 m_abriendoNumero = 0;
    qint64 m_subidoParaAbrir = 0;
    qint64 m_actualAlSubir = 0;
    // The manual to hand to the system's program as soon as it arrives.
    qint64 m_entregarId = 0;
    QString m_estado;
    QString m_mensaje;
    AvisoLectura m_avisoLista;
};
