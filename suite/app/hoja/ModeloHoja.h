#pragma once

#include "ClaveEnMemoria.h"
#include "ColumnaHoja.h"
#include "ConexionBd.h"
#include "ConsultaExportar.h"
#include "correrGuardado.h"
#include "correrLectura.h"
#include "FilaHoja.h"
#include "FiltroHoja.h"
#include "ProveedorContrasena.h"
#include "TrabajadorBd.h"
#include "guardasSql.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QQmlEngine>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <list>
#include <memory>
#include <optional>

class QSqlError;
class QTimer;

// The sheet of one table of a PostgreSQL base: its columns and the rows read
// so far. Without filters it holds the last 2000 rows by key; with filters the
// matching rows from the first, 500 at a time. Every read is one short
// transaction on the sheet's own connection, always rolled back.
class ModeloHoja : public QAbstractTableModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea la hoja al abrir una tabla")

    Q_PROPERTY(QString tabla READ tabla NOTIFY tablaChanged)
    Q_PROPERTY(QVariantList columnas READ columnas NOTIFY tablaChanged)
    Q_PROPERTY(bool soloLectura READ soloLectura NOTIFY tablaChanged)
    // Why the sheet is read-only when that is for a reason (the base is newer
    // than the Suite, the table is the Suite's own): neither its rows nor its
    // columns change here. Empty otherwise.
    Q_PROPERTY(QString motivo READ motivo NOTIFY tablaChanged)
    Q_PROPERTY(bool hayCambios READ hayCambios NOTIFY cambiosChanged)
    Q_PROPERTY(QString mensaje READ mensaje NOTIFY mensajeChanged)
    Q_PROPERTY(bool mensajeEsError READ mensajeEsError NOTIFY mensajeChanged)
    Q_PROPERTY(int total READ total NOTIFY tablaChanged)
    Q_PROPERTY(QVariantMap filtros READ filtros NOTIFY tablaChanged)
    // The column the rows are sorted by (ascending, empty cells last); -1
    // while they keep the base's order.
    Q_PROPERTY(int ordenColumna READ ordenColumna NOTIFY ordenChanged)
    Q_PROPERTY(bool enVivo READ enVivo NOTIFY tablaChanged)
    Q_PROPERTY(bool puedeExportar READ puedeExportar NOTIFY tablaChanged)
    Q_PROPERTY(bool hayMas READ hayMas NOTIFY cargaChanged)
    Q_PROPERTY(bool cargando READ cargando NOTIFY cargaChanged)
    Q_PROPERTY(int cargados READ cargados NOTIFY cargaChanged)
    Q_PROPERTY(bool guardando READ guardando NOTIFY guardandoChanged)
    // The plant's shifts as leerTurnos last read them.
    Q_PROPERTY(QStringList turnos READ turnos NOTIFY turnosChanged)
    // The cell whose editor stays open on a text the sheet refused: {fila,
    // columna}, empty when there is none.
    Q_PROPERTY(QVariantMap rechazado READ rechazado NOTIFY rechazadoChanged)

public:
    enum Rol {
        RolTexto = Qt::UserRole + 1,
        RolValor,
        RolPendiente,
        RolError,
        RolImagen,
    };
    Q_ENUM(Rol)

    static constexpr int kUltimos = 2000;
    static constexpr int kPagina = 500;
    static constexpr int kOpciones = 500;
    // One statement of the sheet's reads waits at most this long (a lock, a
    // slow read); a read takes its lock twice at most, so an opening or a
    // filter gives up within about the shared bound.
    static constexpr int kEsperaVentanaMs = kEsperaSentenciaMs / 2;
    // A read on the reader's thread that is not back in this time has no
    // answer coming (a link that stopped forwarding): every wait of an
    // opening or a read of rows on the server gives up well before.
    static constexpr int kPlazoLecturaMs = 2 * kEsperaSentenciaMs;
    // Rows read in one transaction when the screen asks for the next page:
    // the page it asked for and the following ones, kept until it asks for
    // them, so that the table is checked once for that many rows. No more
    // than an opening without filters reads at once.
    static constexpr int kAdelanto = kUltimos;

    ModeloHoja(const ConexionBd &conexion, const QString &contrasena, QObject *parent = nullptr);
    ~ModeloHoja() override;

    // Set by the session before each opening. The connection's password is
    // contrasenaLocal's when set, else the one given at construction. On the
    // local base (enLocal) a read only turns row security off; on the company
    // base it also locks the table for sharing and refuses department rules.
    // contrasenaAdmin is set only for the company's administrator and lets
    // the sheet export; contrasenaDepartamento otherwise.
    bool enLocal = false;
    ProveedorContrasena contrasenaLocal;
    ProveedorContrasena contrasenaAdmin;
    ProveedorContrasena contrasenaDepartamento;
    // The reason the sheet is read-only (the base is newer than the Suite);
    // read at each opening.
    QString bloqueoEscritura;
    // For tests: run on the save's thread with the save's connection, between
    // the lock on a department's tables and their judgement, and between the
    // judgement and the first write.
    std::function<void(QSqlDatabase)> trasBloquear;
    std::function<void(QSqlDatabase)> trasRevisarReglas;

    QString tabla() const { return m_tabla; }
    QVariantList columnas() const;
    bool soloLectura() const { return m_soloLectura; }
    QString motivo() const { return bloqueoEscritura.isEmpty() ? m_motivoCatalogo : bloqueoEscritura; }
    bool hayCambios() const;
    QString mensaje() const { return m_mensaje; }
    bool mensajeEsError() const { return m_mensajeEsError; }
    int total() const { return m_total; }
    int ordenColumna() const { return m_ordenColumna; }
    QVariantMap filtros() const;
    bool enVivo() const { return m_esquema == u"pi"; }
    bool puedeExportar() const { return m_puedeExportar; }
    bool hayMas() const { return m_hayMas; }
    bool cargando() const { return m_cargando; }
    int cargados() const { return int(m_filas.size()); }
    bool guardando() const { return m_guardando; }

    const QList<ColumnaHoja> &columnasHoja() const { return m_columnas; }
    const QList<FilaHoja> &filasHoja() const { return m_filas; }
    QString esquema() const { return m_esquema; }
    QString nombreTabla() const { return m_nombreTabla; }
    QString nombreConexion() const { return m_nombreConexion; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void fetchMore(const QModelIndex &parent) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void cargarMas();
    Q_INVOKABLE int anchoTexto(int columna, const QFont &fuente) const;
    // The table is read on a thread of its own with its own connection, so
    // that the window keeps drawing; meanwhile cargando is true, the rows
    // shown are the previous ones and they take no edit. False when refused
    // at once (the message says why); lecturaTerminada tells how it ended.
    // An opening started meanwhile takes the place of this one.
    Q_INVOKABLE bool abrir(const QString &tabla);
    Q_INVOKABLE bool recargar();
    Q_INVOKABLE QVariant clavePrimaria(int fila) const;
    Q_INVOKABLE int filaDeClave(const QVariant &clave) const;
    Q_INVOKABLE void ordenarPor(int columna);
    Q_INVOKABLE bool fijarFiltro(int columna, const QString &tipo, const QVariantList &valores);
    Q_INVOKABLE bool quitarFiltro(int columna);
    // The plant's shifts for a filter, read on the reader's thread: turnos
    // changes once they come. A read that failed leaves none, with the
    // message saying why, so that a plant without shifts is told apart.
    Q_INVOKABLE void leerTurnos();
    QStringList turnos() const { return m_turnos; }

    // Editing. Every change stays pending in the sheet until guardar writes
    // all of it in one transaction; deshacer reads the table again.
    Q_INVOKABLE bool fijar(int fila, int columna, const QString &texto);
    // fijar from a cell editor that stays open on a refused text, beside the
    // message saying why. While such a text stands, guardar refuses and
    // names the cell: saving would pass over what the cell shows. A later
    // accepted value of the cell, or soltarRechazado (the editor closed
    // without it), ends it.
    Q_INVOKABLE bool fijarDesdeEditor(int fila, int columna, const QString &texto);
    Q_INVOKABLE void soltarRechazado(int fila, int columna);
    QVariantMap rechazado() const;
    Q_INVOKABLE void agregarRenglon();
    Q_INVOKABLE void quitarRenglon(int fila);
    Q_INVOKABLE void deshacer();
    // The writing runs on a thread of its own with its own connection, so
    // that the window keeps drawing; meanwhile guardando is true and the
    // sheet takes no edit. False when refused at once (the message says
    // why); true when there was nothing to write or the writing began.
    // guardarTerminado tells how it ended.
    Q_INVOKABLE bool guardar();

    // A JPEG or PNG file of at most 2 MB as the pending value of a photo cell.
    Q_INVOKABLE bool fijarFoto(int fila, int columna, const QUrl &archivo);
    // The clipboard: rows by line feed, cells by tab.
    Q_INVOKABLE QString copiarRango(int r0, int c0, int r1, int c1) const;
    Q_INVOKABLE QVariantMap pegarTexto(int renglon, int columna, const QString &texto);
    // Written at once, on a connection of its own; the sheet is read again.
    Q_INVOKABLE bool agregarColumna(const QString &nombre, const QString &tipo);
    Q_INVOKABLE bool esCapitan(int fila) const;
    // Written at once; the password travels only as a libpq parameter.
    Q_INVOKABLE bool fijarClaveCapitan(int fila, const QString &contrasena);

    // A failed statement of a save, for the user: by its SQLSTATE, naming the
    // key column and the value concerned.
    QString mensajeSql(const QString &codigo, const QString &texto, bool borrando, const QVariant &valor) const;

    // The query of the rows the sheet shows, for an export on another thread;
    // nothing when there is no table, the user may not export, or a filter
    // does not build.
    std::optional<ConsultaExportar> consultaExportar() const;

    // The text a cell shows for a value of the column.
    static QString textoCelda(const ColumnaHoja &columna, const QVariant &valor);
    // What copiarRango gives for a value: the cell's text on one line.
    static QString textoCopiado(const ColumnaHoja &columna, const QVariant &valor);
    // A value as the sheet holds it, from the value the driver read: a time
    // without zone becomes its wall-clock time (a UTC date-time), a numeric
    // stays the decimal text it was read as, and a date-time or time read as
    // the server's text becomes a QDateTime or QTime only where one holds it
    // whole.
    static QVariant valorDeBase(const ColumnaHoja &columna, const QVariant &valor);
    // A held value as it is bound in a statement: date-times as text the
    // server reads in the column's own terms.
    static QVariant valorParaBase(const ColumnaHoja &columna, const QVariant &valor);

Q_SIGNALS:
    void tablaChanged();
    void cambiosChanged();
    void mensajeChanged();
    void guardado(const QString &tabla);
    void guardandoChanged();
    void guardarTerminado(bool bien);
    void cargaChanged();
    void lecturaTerminada(bool bien);
    void turnosChanged();
    void rechazadoChanged();
    void ordenChanged();
    // The table's structure changed from the sheet (a column added): the
    // catalogue others show of it is out of date.
    void estructuraCambiada(const QString &tabla);

public:
    // A server error as the sheet shows it: its first line, without the
    // severity word; a statement that stopped waiting or a lost connection
    // in the shared words (mensajeDelServidor).
    static QString textoError(const QString &texto);
    static QString textoError(const QSqlError &error);
    static QString textoError(const QSqlError &error, const QSqlDatabase &db);
    // A save whose COMMIT lost its answer, and the base could not say whether it went in.
    static QString textoGuardadoIncierto();

private:
    using Definicion = DefinicionHoja;
    using Lectura = LecturaHoja;

    QSqlDatabase bd() const;
    // abrir, reading with filters at least `cargadosAntes` rows of the same
    // table again; after a save, its end waits for the rows read again.
    bool abrirTabla(const QString &tabla, int cargadosAntes, bool trasGuardar);
    void alTerminarApertura(bool trasGuardar, const ResultadoLectura &r);
    void publicarApertura(const ResultadoLectura &r);
    // The kinds of the reader's reads: openings and rows, under the sheet's
    // bound, each dropping the answer of the one before; and the plant's
    // shifts behind them.
    static constexpr int kLecturaDeHoja = 0;
    static constexpr int kLecturaDeTurnos = 1;
    // The reader, made when first needed.
    void asegurarLector();
    // Runs `correr` on the reader over `plan`, of kind `clase`; `tomar` gets
    // its result here, unless a later read of the same kind came first.
    template <typename Plan, typename Correr, typename Tomar>
    void leerConLector(int clase, Plan &&plan, Correr correr, Tomar tomar);
    // Lets the reader go with its read under way, if any.
    void soltarLector();
    // A read of rows of the table held (a filter, a reload) on the reader's
    // thread; `tomar` takes a good answer in a later turn, unless an opening
    // or another read came after it.
    using TomarFilas = std::function<void(ModeloHoja *, LecturaHoja &&)>;
    void leerFilasAparte(const QMap<int, FiltroHoja> &filtros, ModoLectura modo, bool contar, int limite,
                         TomarFilas tomar);
    void alTerminarFilas(ResultadoFilas &r);
    void alTerminarTurnos(const ResultadoTurnos &r);
    void alLeerAparte(const ResultadoBd &resultado);
    void soltarLectorSinRespuesta();
    bool asegurarConexion();
    void fijarMensaje(const QString &texto, bool esError);
    QString textoSoloLectura() const;
    Definicion definicion() const;
    // Inside one model reset, runs `publicar` (the new table's members) and
    // takes the rows read with `limite`.
    void tomarLectura(Lectura &&lectura, bool soloLectura, int limite, const std::function<void()> &publicar);
    // The first rows again with `filtros`, which the sheet takes with them;
    // then `despues`, given no rows.
    void cargar(const QMap<int, FiltroHoja> &filtros, bool conservar, TomarFilas despues);
    // The next rows of the table into the reserve, read apart; their first
    // page goes to the sheet when they come.
    void leerReserva();
    // The reserve's next page to the sheet's end.
    void tomarPagina();
    void fijarHayMas();
    void recargarNuevos();
    void agregarAlFinal(QList<FilaHoja> &&nuevas);
    // Saving: what the save needs but its statements, which its thread makes.
    PlanGuardado planGuardado() const;
    void alTerminarGuardado(const ResultadoGuardado &r);
    // The end of a save once its rows were read again, or could not be.
    void alReleerGuardado(const ResultadoLectura &r);
    // While a save runs the rows are the ones being written, and while a
    // table is being opened they are about to go: every change waits, with
    // the message saying so.
    bool ocupada();
    // The same for an edit of the rows held: a read of rows that would
    // replace them (a reload, a filter) is let go, so that the edit is kept
    // and no older rows come over it; the next rows, which only join the
    // end, go on coming.
    bool ocupadaParaEditar();
    void soltarLecturaFilas();
    // A read failed with `texto`: a later good read clears it. A read that
    // gave up waiting for a table held elsewhere is tried again by itself,
    // within a bound, so that its message goes once the table is let go.
    void avisarLectura(const QString &texto);
    void reintentarLectura();
    void lecturaBien();
    // The message of a sheet that reads well: its opening's notice, its
    // read-only reason or nothing.
    void fijarMensajeEnReposo();
    bool esTablaTurnos() const { return m_tabla == u"scada.turno"; }
    void anunciarFila(int fila);

    ConexionBd m_conexion;
    ClaveEnMemoria m_contrasena;
    QString m_nombreConexion;
    QString m_tabla;
    QString m_esquema;
    QString m_nombreTabla;
    QString m_tablaCitada;
    QList<ColumnaHoja> m_columnas;
    QList<FilaHoja> m_filas;
    QVariantList m_borradas;
    int m_indiceClave = -1;
    bool m_claveSimple = false;
    QList<int> m_clave;
    bool m_conHijas = false;  // children by inheritance may repeat the key
    QVariant m_ultimaClave;  // of the last row read, shown or in the reserve
    // Rows read ahead of the screen, in order, shown a page at a time.
    QList<FilaHoja> m_reserva;
    // The last read of rows came back full: the table may have more.
    bool m_masEnBase = false;
    bool m_hayMas = false;
    bool m_cargando = false;
    int m_ordenColumna = -1;
    QMap<int, FiltroHoja> m_filtros;
    int m_total = 0;
    bool m_soloLectura = true;
    QString m_motivoCatalogo;
    bool m_puedeExportar = false;
    bool m_hayAjuste = false;
    QString m_mensaje;
    bool m_mensajeEsError = false;
    bool m_guardando = false;
    // A save's COMMIT lost its answer and nobody could tell whether it went
    // in: saving again could write the rows twice, so it waits until the
    // table is read again.
    bool m_guardadoIncierto = false;
    // The cell an editor keeps open on a refused text, -1 when none, and why
    // the text was refused.
    int m_filaRechazada = -1;
    int m_columnaRechazada = -1;
    QString m_motivoRechazo;
    // The last fijar refused the text itself (its kind, its column), not the
    // moment.
    bool m_valorRefutado = false;
    // What guardar said of it, which goes with it.
    QString m_avisoRechazo;
    // What the sheet says once the rows of a save are read again, in place
    // of "Guardado".
    QString m_avisoGuardado;
    // An opening or a read of rows is still out.
    bool m_abriendo = false;
    // The read under way is of rows of the table held, and whether its rows
    // replace those shown.
    bool m_leyendoFilas = false;
    bool m_filasReemplazan = false;
    // The last failure of a read shown: the next good read clears it.
    QString m_avisoLectura;
    QPointer<QTimer> m_reintentoLectura;
    int m_reintentosLectura = 0;
    // The table the last opening asked for, and the one a failed opening
    // tried again reopens (empty: the rows of the table shown are read).
    QString m_tablaPedida;
    QString m_reabrir;
    // The reader, made at the first opening or read of rows, with what
    // takes the answer due for each kind of read. Let go, it outlives the
    // sheet until the read under way ends: only the program's end waits for
    // it.
    QPointer<TrabajadorBd> m_lector;
    QHash<int, std::function<void()>> m_tomarLectura;
    // What the sheet says once the opening under way ends well, in place of
    // its usual words.
    QString m_avisoApertura;
    TomarFilas m_tomarFilas;
    QStringList m_turnos;
};
