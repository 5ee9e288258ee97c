#pragma once

#include "ConexionBd.h"
#include "PasosBase.h"
#include "ClaveEnMemoria.h"
#include "ProveedorContrasena.h"
#include "administracion/ModeloCuentas.h"
#include "administracion/ModeloPermisos.h"
#include "administracion/ModeloRaspberry.h"
#include "dashboards/ModeloTablero.h"
#include "estructura/EditorEstructura.h"
#include "hoja/ExportadorHoja.h"
#include "estructura/ModeloEstructura.h"
#include "hoja/ModeloHoja.h"
#include "laboratorio/ControlPractica.h"
#include "laboratorio/ModeloSimulacion.h"
#include "lienzo/ModeloLienzo.h"
#include "logistica/ModeloSolicitudes.h"
#include "manuales/ModeloManuales.h"
#include "oficina/HistorialAvisos.h"
#include "oficina/RelojPlanta.h"
#include "oficina/VigilanteSesion.h"
#include "tablero/ModeloOtra.h"
#include "tablero/ServicioCapitan.h"
#include "tablero/TableroModel.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <QVariantMap>

#include <memory>
#include <optional>

struct Configuracion;
class TrabajadorBd;
class AlmacenClaves;
class FotoProvider;
class LectorTablero;
class ProveedorLocal;
class QThread;
class QTimer;

// The one native object the screens talk to: who is logged in, on which bases,
// the pending notices, and every section model as a property. Everything runs
// on the GUI thread; models with workers own their threads.
class Sesion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool autenticado READ autenticado NOTIFY autenticadoChanged)
    Q_PROPERTY(QString usuario READ usuario NOTIFY autenticadoChanged)
    Q_PROPERTY(QString usuarioProduccion READ usuarioProduccion NOTIFY autenticadoChanged)
    Q_PROPERTY(bool esCapitan READ esCapitan NOTIFY autenticadoChanged)
    Q_PROPERTY(QString errorEntrada READ errorEntrada NOTIFY errorEntradaChanged)
    Q_PROPERTY(bool hayProduccion READ hayProduccion NOTIFY autenticadoChanged)
    Q_PROPERTY(bool hayLocal READ hayLocal NOTIFY autenticadoChanged)
    Q_PROPERTY(bool puedeCrearLocal READ puedeCrearLocal NOTIFY autenticadoChanged)
    Q_PROPERTY(QString avisoEntrada READ avisoEntrada NOTIFY autenticadoChanged)
    Q_PROPERTY(QString avisoLocal READ avisoLocal NOTIFY autenticadoChanged)
    Q_PROPERTY(QString avisoCapas READ avisoCapas NOTIFY autenticadoChanged)
    Q_PROPERTY(QString estadoBase READ estadoBase NOTIFY autenticadoChanged)
    Q_PROPERTY(bool puedeActualizarBase READ puedeActualizarBase NOTIFY autenticadoChanged)
    Q_PROPERTY(bool piPuedeConectarse READ piPuedeConectarse NOTIFY redLocalChanged)
    Q_PROPERTY(QString avisoRed READ avisoRed NOTIFY redLocalChanged)
    Q_PROPERTY(bool pideCuentaLocal READ pideCuentaLocal NOTIFY autenticadoChanged)
    Q_PROPERTY(QString avisoLlavero READ avisoLlavero NOTIFY autenticadoChanged)
    Q_PROPERTY(QString estadoEmpresa READ estadoEmpresa NOTIFY autenticadoChanged)
    // The state's colour goes by the state itself, never by a session that
    // only once connected: a lost server reads as a warning.
    Q_PROPERTY(bool empresaConectada READ empresaConectada NOTIFY autenticadoChanged)
    Q_PROPERTY(bool avisoEmpresa READ avisoEmpresa NOTIFY autenticadoChanged)
    Q_PROPERTY(QString errorEmpresa READ errorEmpresa NOTIFY autenticadoChanged)
    Q_PROPERTY(bool empresaConfigurada READ empresaConfigurada NOTIFY autenticadoChanged)
    Q_PROPERTY(QString logisticaAviso READ logisticaAviso NOTIFY autenticadoChanged)
    Q_PROPERTY(bool debeCambiarContrasena READ debeCambiarContrasena NOTIFY autenticadoChanged)
    Q_PROPERTY(QString errorCambio READ errorCambio NOTIFY autenticadoChanged)
    Q_PROPERTY(QVariantMap datosEmpresa READ datosEmpresa NOTIFY autenticadoChanged)
    Q_PROPERTY(QString baseE READ baseE NOTIFY baseEChanged)
    // What the local server's programs are doing now (they run off the GUI
    // thread, which keeps drawing); empty when they rest.
    Q_PROPERTY(QString trabajoLocal READ trabajoLocal NOTIFY trabajoLocalChanged)
    // Why the window has not closed yet (a save under way); empty otherwise.
    Q_PROPERTY(QString avisoCierre READ avisoCierre NOTIFY avisoCierreChanged)
    Q_PROPERTY(bool puedeCambiarEstructura READ puedeCambiarEstructura NOTIFY baseEChanged)
    Q_PROPERTY(bool puedeCrearTablas READ puedeCrearTablas NOTIFY baseEChanged)
    Q_PROPERTY(QString destinoProduccion READ destinoProduccion NOTIFY autenticadoChanged)
    Q_PROPERTY(QString ultimoUsuario READ ultimoUsuario CONSTANT)
    Q_PROPERTY(QVariantList iconos READ iconos NOTIFY autenticadoChanged)
    Q_PROPERTY(VigilanteSesion *vigilante READ vigilante CONSTANT)
    Q_PROPERTY(ExportadorHoja *exportador READ exportador CONSTANT)
    Q_PROPERTY(QString rutaIni READ rutaIni CONSTANT)
    Q_PROPERTY(QString tema READ tema WRITE setTema NOTIFY temaChanged)
    Q_PROPERTY(QStringList advertencias READ advertencias CONSTANT)
    Q_PROPERTY(QStringList avisos READ avisos NOTIFY avisosChanged)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(TableroModel *tablero READ tablero NOTIFY abiertosChanged)
    Q_PROPERTY(ModeloOtra *otra READ otra NOTIFY abiertosChanged)
    Q_PROPERTY(QVariantList carpetasTablero READ carpetasTablero NOTIFY carpetasTableroChanged)
    Q_PROPERTY(QString carpetasAviso READ carpetasAviso NOTIFY carpetasTableroChanged)
    Q_PROPERTY(QString carpetaTablero READ carpetaTablero NOTIFY carpetaTableroChanged)
    Q_PROPERTY(ModeloEstructura *estructura READ estructura NOTIFY abiertosChanged)
    Q_PROPERTY(ModeloHoja *hoja READ hoja NOTIFY abiertosChanged)
    Q_PROPERTY(ModeloLienzo *lienzo READ lienzo NOTIFY abiertosChanged)
    Q_PROPERTY(ModeloSimulacion *simulacion READ simulacion NOTIFY abiertosChanged)
    Q_PROPERTY(ModeloSolicitudes *solicitudes READ solicitudes NOTIFY abiertosChanged)
    Q_PROPERTY(ServicioCapitan *capitan READ capitan NOTIFY abiertosChanged)
    Q_PROPERTY(EditorEstructura *editor READ editor NOTIFY abiertosChanged)
    Q_PROPERTY(ModeloCuentas *cuentas READ cuentas NOTIFY abiertosChanged)
    Q_PROPERTY(ModeloPermisos *permisos READ permisos NOTIFY abiertosChanged)
    Q_PROPERTY(ModeloRaspberry *raspberry READ raspberry NOTIFY abiertosChanged)
    Q_PROPERTY(ModeloHoja *personas READ personas NOTIFY abiertosChanged)
    Q_PROPERTY(bool adminEmpresa READ adminEmpresa NOTIFY autenticadoChanged)
    Q_PROPERTY(RelojPlanta *reloj READ reloj CONSTANT)
    Q_PROPERTY(bool turnosDeEjemplo READ turnosDeEjemplo NOTIFY turnosDeEjemploChanged)
    Q_PROPERTY(ModeloTablero *editorTablero READ editorTablero NOTIFY abiertosChanged)
    Q_PROPERTY(ModeloTablero *vistaTablero READ vistaTablero NOTIFY abiertosChanged)
    Q_PROPERTY(ControlPractica *practica READ practica NOTIFY abiertosChanged)
    Q_PROPERTY(bool editorTableroLocal READ editorTableroLocal NOTIFY abiertosChanged)
    Q_PROPERTY(ModeloManuales *manuales READ manuales NOTIFY abiertosChanged)
    Q_PROPERTY(QString baseDashboards READ baseDashboards NOTIFY basesChanged)
    Q_PROPERTY(QString baseProgramacion READ baseProgramacion NOTIFY basesChanged)
    Q_PROPERTY(QString baseManuales READ baseManuales NOTIFY basesChanged)
    Q_PROPERTY(QVariantList basesDisponibles READ basesDisponibles NOTIFY basesChanged)
    // What the published dashboards' viewer says while it shows none, and
    // why one published from Programación may not be among them: its editor
    // works on the other base.
    Q_PROPERTY(QString textoSinDashboards READ textoSinDashboards NOTIFY basesChanged)
    Q_PROPERTY(QString avisoBasesDashboards READ avisoBasesDashboards NOTIFY basesChanged)

public:
    // conexionEmpresa
    enum EstadoEmpresa : int { SinConectar = 0, Conectada = 1, Rechazada = 2, SinServidor = 3 };

    Sesion(const Configuracion *configuracion, const QString &rutaIni, QQmlEngine *motor, QObject *parent = nullptr);
    ~Sesion() override;

    static void setInstancia(Sesion *sesion);
    static Sesion *create(QQmlEngine *, QJSEngine *);

    void fijarProveedorLocal(ProveedorLocal *proveedor);  // takes ownership
    void fijarAlmacen(AlmacenClaves *almacen);            // takes ownership

    // Property getters
    bool autenticado() const { return m_autenticado; }
    QString usuario() const { return m_usuario; }
    QString usuarioProduccion() const { return m_usuarioProduccion; }
    bool esCapitan() const { return m_esCapitan; }
    QString errorEntrada() const { return m_errorEntrada; }
    bool hayProduccion() const { return m_hayProduccion; }
    bool hayLocal() const { return m_hayLocal; }
    bool puedeCrearLocal() const;
    QString avisoEntrada() const { return m_avisoEntrada; }
    QString avisoLocal() const;
    QString avisoCapas() const { return m_avisoCapas; }
    QString estadoBase() const;
    bool puedeActualizarBase() const;
    bool piPuedeConectarse() const;
    QString avisoRed() const { return m_avisoRed; }
    bool pideCuentaLocal() const { return m_pideCuentaLocal; }
    QString avisoLlavero() const { return m_avisoLlavero; }
    QString estadoEmpresa() const;
    QString errorEmpresa() const { return m_errorEmpresa; }
    bool empresaConfigurada() const { return m_conexionEmpresa != SinConectar; }
    bool empresaConectada() const { return m_hayProduccion && m_conexionEmpresa == Conectada; }
    bool avisoEmpresa() const { return m_conexionEmpresa == Rechazada || m_conexionEmpresa == SinServidor; }
    QString logisticaAviso() const;
    bool debeCambiarContrasena() const { return m_hayProduccion && m_debeCambiar; }
    QString errorCambio() const { return m_errorCambio; }
    QVariantMap datosEmpresa() const;
    QString baseE() const { return m_baseE; }
    bool puedeCambiarEstructura() const;
    bool puedeCrearTablas() const;
    QString destinoProduccion() const;
    QString ultimoUsuario() const;
    QVariantList iconos() const;
    VigilanteSesion *vigilante() const { return m_vigilante; }
    ExportadorHoja *exportador() const { return m_exportador; }
    QString rutaIni() const { return m_rutaIni; }
    QString tema() const { return m_tema; }
    void setTema(const QString &tema);
    QStringList advertencias() const;
    QStringList avisos() const;
    QString version() const;
    TableroModel *tablero() const { return m_tablero; }
    ModeloOtra *otra() const { return m_otra; }
    QVariantList carpetasTablero() const { return m_carpetasTablero; }
    QString carpetasAviso() const { return m_carpetasAviso; }
    QString carpetaTablero() const { return m_carpetaTablero; }
    ModeloEstructura *estructura() const { return m_estructura; }
    ModeloHoja *hoja() const { return m_hoja; }
    ModeloLienzo *lienzo() const { return m_lienzo; }
    ModeloSimulacion *simulacion() const { return m_simulacion; }
    ModeloSolicitudes *solicitudes() const { return m_solicitudes; }
    ServicioCapitan *capitan() const { return m_capitan; }
    EditorEstructura *editor() const { return m_editor; }
    ModeloCuentas *cuentas() const { return m_cuentas; }
    ModeloPermisos *permisos() const { return m_permisos; }
    ModeloRaspberry *raspberry() const { return m_raspberry; }
    ModeloHoja *personas() const { return m_personas; }
    bool adminEmpresa() const;
    RelojPlanta *reloj() const { return m_reloj; }
    bool turnosDeEjemplo() const { return m_turnosDeEjemplo; }
    ModeloTablero *editorTablero() const { return m_editorTablero; }
    ModeloTablero *vistaTablero() const { return m_vistaTablero; }
    ControlPractica *practica() const { return m_practica; }
    bool editorTableroLocal() const;
    ModeloManuales *manuales() const { return m_manuales; }
    QString baseDashboards() const;
    QString baseProgramacion() const;
    QString baseManuales() const;
    QString textoSinDashboards() const;
    QString avisoBasesDashboards() const;
    QVariantList basesDisponibles() const;

    QString trabajoLocal() const { return m_trabajoLocal; }
    QString avisoCierre() const { return m_avisoCierre; }

    // State the screens do not read, for the program and its tests.
    AlmacenClaves *almacen() const { return m_almacen.get(); }
    ProveedorLocal *proveedorLocal() const { return m_proveedorLocal.get(); }
    HistorialAvisos *historial() const { return m_historial; }
    int conexionEmpresa() const { return m_conexionEmpresa; }
    EstadoBase estadoVersion() const { return m_estadoVersion; }
    int versionBase() const { return m_versionBase; }
    bool esAdministrador() const { return m_esAdministrador; }
    bool editorPendiente() const { return m_editorPendiente; }
    bool contrasenasVacias() const { return m_contrasenaLocal.isEmpty() && m_contrasenaEmpresa.isEmpty(); }
    FotoProvider *proveedorFotos() const { return m_proveedorFotos; }
    TrabajadorBd *trabajadorTablero() const { return m_trabajadorTablero; }

    ConexionBd conexionBdEmpresa() const;
    ConexionBd conexionBdLocal() const;
    ConexionBd conexionBdE() const;

    static QString textoAvisoVersion(EstadoBase estado, bool administrador);
    static EstadoBase estadoVersionDe(const QString &nombreConexion, QString *error, int *version);
    // Each nullopt, with `error` in textoLecturaCuenta's words, when the
    // read failed: never taken for "no".
    static std::optional<bool> tieneRolCapitan(const QString &nombreConexion, QString *error);
    static std::optional<bool> tieneRolAdministrador(const QString &nombreConexion, QString *error);
    static std::optional<bool> puedoCrearTablas(const QString &nombreConexion, QString *error);
    static QString contrasenaAleatoria();
    static void agregarLinea(QString &destino, const QString &texto);

    Q_INVOKABLE bool entrar(const QString &usuario, const QString &contrasena,
                            const QString &usuarioProduccion = QString());
    Q_INVOKABLE void salir();
    // True when the program may close now. Otherwise a save is being written:
    // the window says it closes once saved, and cierreListo follows the save's
    // commit or rollback.
    Q_INVOKABLE bool pedirCierre();
    // An end nobody is asked about (SIGTERM, SIGINT, SIGHUP, Qt.quit): the
    // program ends as the window's closing would, once the saves under way
    // are written; a second one does not wait for them.
    void terminarSinPreguntar();
    Q_INVOKABLE void arrancar();
    Q_INVOKABLE bool fijarCuentaLocal(const QString &usuario, const QString &contrasena);
    Q_INVOKABLE bool conectarEmpresa(const QString &host, int puerto, const QString &base, const QString &usuario,
                                     const QString &contrasena, const QString &tls = QStringLiteral("preferir"));
    Q_INVOKABLE bool cambiarContrasena(const QString &nueva, const QString &repetida);
    Q_INVOKABLE void desconectarEmpresa();
    Q_INVOKABLE void reintentarEmpresa();
    Q_INVOKABLE bool actualizarBase();
    Q_INVOKABLE bool crearLocal(const QString &usuario, const QString &contrasena);
    Q_INVOKABLE void elegirBaseE(const QString &cual);
    Q_INVOKABLE void elegirBaseDashboards(const QString &texto);
    Q_INVOKABLE void elegirBaseProgramacion(const QString &texto);
    Q_INVOKABLE void abrir(const QString &id);
    Q_INVOKABLE void abrirHoja(const QString &tabla);
    Q_INVOKABLE void abrirCarpetaTablero(const QString &clave);
    Q_INVOKABLE void cerrarCarpetaTablero();
    Q_INVOKABLE void refrescarCarpetasTablero();
    Q_INVOKABLE void revisarTurnos();
    Q_INVOKABLE void fijarPiPuedeConectarse(bool si);
    Q_INVOKABLE void configurarHora(const QString &origen);
    Q_INVOKABLE void sincronizarHora();

Q_SIGNALS:
    void avisosChanged();
    void autenticadoChanged();
    void temaChanged();
    void redLocalChanged();
    void trabajoLocalChanged();
    void avisoCierreChanged();
    void cierreListo();
    void errorEntradaChanged();
    void abiertosChanged();
    void carpetasTableroChanged();
    void carpetaTableroChanged();
    // A read of the board's folders ended, whatever it found.
    void carpetasLeidas();
    // A look at whether the shifts are still the example's ended, read or not.
    void turnosLeidos();
    void turnosDeEjemploChanged();
    void baseEChanged();
    void basesChanged();

private:
    // Logins (SesionEntrada.cpp)
    void arrancarLocal();
    void crearBaseLocal();
    void arrancarEmpresa();
    void fijarErrorEntrada(const QString &texto);
    void armarAvisos();
    void cerrarSeccionesEmpresa();
    void fijarBloqueoVersion();
    void olvidarEmpresa();

    // Company connection (SesionEmpresa.cpp)
    void empresaRechazada();
    // Reads the company base on a thread of its own, with its own connection
    // bounded like any read a person waits for, and a copy of the password
    // wiped after: `leer` runs there on the open connection, `listo` back on
    // the window's thread (with whether it connected), unless a later read of
    // the same `clase` or leaving the company let this one go. With a `plazo`,
    // the worker returned tells when no answer came within it.
    TrabajadorBd *leerEmpresaAparte(const QString &clase, std::function<void(QSqlDatabase)> leer,
                                    std::function<void(bool)> listo, std::chrono::milliseconds plazo = {});
    void soltarLecturaAparte(const QString &clase);
    void olvidarLecturasAparte();
    void ponerTurnosDeEjemplo(bool ejemplo);
    void ponerAlDiaLocal(const QString &usuario, const QString &contrasena);
    void guardarContrasenaEmpresa(const ConexionBd &bd, const QString &contrasena);
    void reconstruirAdministracion();
    bool hayTrabajoSinGuardar() const;
    bool hayTrabajoEmpresaSinGuardar() const;

    // Bases, icons, clock (SesionBases.cpp)
    bool basePosible(const QString &texto) const;
    QString baseProgramacionSinEditor() const;
    bool administracionEnLocal() const;
    void empezarReloj();

    // Sections (SesionSecciones.cpp)
    ModeloTablero *crearModeloTablero(bool vista, bool *local);
    ModeloManuales *crearModeloManuales();
    void conectarAvisos(QObject *modelo, const QString &fuente, bool local);
    bool abrirEmpresa(const QString &nombre, QString *error = nullptr);
    void aplicarBases(bool forzar);
    void revisarBasesLuego();
    void revisarBasesAhora();
    void vigilarEditor();
    void vigilarManuales();
    bool editorOcupado() const;
    void cerrarConexionesLocales();
    void pedirReconexionLocal();
    QList<QObject *> soltarTablerosEmpresa(bool forzar);
    void cerrarSecciones();
    QList<QObject *> soltarSecciones();
    void abrirFotos();
    void abrirAsignaciones();
    void abrirLaboratorio();

    // Board folders (SesionCarpetas.cpp)
    void tomarCarpetas(bool bien, const QVariantList &carpetas, const QString &causa);
    // An empty cause is a connection gone.
    void publicarSinCarpetas(const QString &causa);
    void olvidarCarpetas();
    bool carpetasVencidas() const;
    void guardarCopiaCarpetas(const QVariantList &carpetas);
    void publicarCarpetas(const QVariantList &carpetas, const QString &aviso);
    void abrirCarpetaOtra(const QVariantMap &carpeta);
    void abrirCarpetaTurno(const QVariantMap &carpeta);
    void cerrarCarpetaAbierta();
    void pararLectorTablero();
    void prenderCapitan();
    void refrescarCarpetasPorReloj();

    // Estructura and Administración (SesionAd.cpp)
    void crearModelosE();
    void crearModelosAd();
    QString contrasenaBaseE() const;
    void registrarMensajesHoja(ModeloHoja *hoja, const QString &fuente);
    QList<QObject *> soltarModelosAd();
    QList<QObject *> soltarModelosE();
    ProveedorContrasena proveedorEmpresa();
    ProveedorContrasena proveedorLocalContrasena();
    ProveedorContrasena proveedorBaseE();

    static void borrarLuego(const QList<QObject *> &objetos);

    const Configuracion *m_configuracion;
    QString m_rutaIni;
    QString m_tema = QStringLiteral("negro");
    QQmlEngine *m_motor;
    QPointer<TableroModel> m_tablero;
    QPointer<ModeloOtra> m_otra;
    QPointer<ModeloEstructura> m_estructura;
    FotoProvider *m_proveedorFotos = nullptr;
    LectorTablero *m_lectorTablero = nullptr;
    QPointer<TrabajadorBd> m_trabajadorTablero;
    QTimer *m_temporizadorCapitan = nullptr;
    QTimer *m_temporizadorHora = nullptr;
    // Per kind of read made on its own thread, the one still on its way whose
    // answer counts.
    QHash<QString, QPointer<TrabajadorBd>> m_lecturasAparte;
    RelojPlanta *m_reloj = nullptr;
    HistorialAvisos *m_historial = nullptr;
    QVariantList m_carpetasTablero;
    QString m_carpetasAviso;
    QString m_carpetaTablero;
    QVariantList m_copiaEscrita;      // the folder list last written as the local copy
    QString m_copiaEscritaDe;         // the copy's name and the account that list was read with
    int m_fallosCarpetas = 0;         // timer refreshes that failed in a row
    int m_saltosCarpetas = 0;         // timer ticks still to skip after them
    QPointer<ModeloHoja> m_hoja;
    ExportadorHoja *m_exportador = nullptr;
    QPointer<ModeloLienzo> m_lienzo;
    QPointer<ModeloSimulacion> m_simulacion;
    QPointer<ModeloSolicitudes> m_solicitudes;
    QPointer<ServicioCapitan> m_capitan;
    QPointer<EditorEstructura> m_editor;
    QPointer<ModeloCuentas> m_cuentas;
    QPointer<ModeloPermisos> m_permisos;
    QPointer<ModeloRaspberry> m_raspberry;
    QPointer<ModeloHoja> m_personas;
    QPointer<ModeloTablero> m_editorTablero;
    QPointer<ModeloTablero> m_vistaTablero;
    QPointer<ControlPractica> m_practica;
    bool m_editorTableroLocal = false;
    bool m_vistaTableroLocal = false;
    QPointer<ModeloManuales> m_manuales;
    bool m_manualesLocal = false;
    QString m_eleccionDashboards;
    QString m_eleccionProgramacion;
    bool m_editorPendiente = false;
    int m_versionBase = 0;
    bool m_turnosDeEjemplo = false;
    bool m_autenticado = false;
    bool m_esCapitan = false;
    bool m_puedeCrearTablasEmpresa = false;
    std::optional<QStringList> m_iconosPermitidos;
    EstadoBase m_estadoVersion = EstadoBase::Vieja;
    bool m_debeCambiar = false;
    QString m_errorCambio;
    bool m_esAdministrador = false;
    bool m_hayProduccion = false;
    bool m_hayLocal = false;
    bool m_localPuestoAlDia = false;
    QString m_avisoCapas;
    QString m_avisoRed;
    QString m_avisoEntrada;
    QString m_baseE = QStringLiteral("produccion");
    QString m_usuario;
    QString m_usuarioProduccion;
    QString m_errorEntrada;
    ClaveEnMemoria m_contrasenaLocal;
    ClaveEnMemoria m_contrasenaEmpresa;
    QString m_usuarioLocal;
    int m_conexionEmpresa = SinConectar;
    QString m_errorEmpresa;
    bool m_pideCuentaLocal = false;
    QString m_avisoLlavero;
    std::unique_ptr<AlmacenClaves> m_almacen;
    VigilanteSesion *m_vigilante = nullptr;
    std::unique_ptr<ProveedorLocal> m_proveedorLocal;
    QString m_trabajoLocal;
    QString m_avisoCierre;
    bool m_salirTrasGuardar = false;
    bool m_senalRecibida = false;
    void alCambiarGuardados();
    // Whether the company still answers, after a road found a server gone;
    // while it does not, asked again every few seconds.
    void alPerderConexion();
    QTimer *temporizadorServidor();
    void revisarServidorEmpresa();
    void alRevisarServidor(bool conectada);
    void refrescarTrasVolver();
    QTimer *m_temporizadorServidor = nullptr;
    bool m_revisandoServidor = false;
    QElapsedTimer m_ultimaRevision;

    // Names the work of the local server on screen for as long as it lasts.
    class OcupacionLocal
    {
    public:
        OcupacionLocal(Sesion *sesion, const QString &texto);
        ~OcupacionLocal();
        OcupacionLocal(const OcupacionLocal &) = delete;
        OcupacionLocal &operator=(const OcupacionLocal &) = delete;

    private:
        Sesion *m_sesion;
        QString m_antes;
    };
    void fijarTrabajoLocal(const QString &texto);

    static inline QPointer<Sesion> s_instancia;
};
