#pragma once

#include "CambioPermiso.h"
#include "ConexionBd.h"
#include "ProveedorContrasena.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

class CancelacionSentencia;
class QSqlDatabase;
class QSqlError;
class TrabajadorBd;
struct ResultadoBd;

// Departments and what each may read and change, table by table and column by
// column. Every click stays pending here, in the order it was made, until one
// save writes them all; the grid asks for its letters far more often than the
// base changes, so every answer comes from memory.
class ModeloPermisos : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea los permisos al abrir Administración")

    Q_PROPERTY(QStringList tablas READ tablas NOTIFY cambio)
    Q_PROPERTY(QVariantList roles READ roles NOTIFY cambio)
    Q_PROPERTY(QStringList departamentos READ departamentos NOTIFY cambio)
    Q_PROPERTY(bool hayCambios READ hayCambios NOTIFY cambio)
    Q_PROPERTY(QString mensaje READ mensaje NOTIFY cambio)
    Q_PROPERTY(bool mensajeEsError READ mensajeEsError NOTIFY cambio)
    // A read of actualizar is on its way and its answer will count.
    Q_PROPERTY(bool leyendo READ leyendo NOTIFY cambio)

public:
    // The first read starts at once, as actualizar's.
    ModeloPermisos(const ConexionBd &conexion, ProveedorContrasena contrasena, QObject *parent = nullptr);
    ~ModeloPermisos() override;

    QStringList tablas() const { return m_tablas; }
    QVariantList roles() const { return m_roles; }
    QStringList departamentos() const { return m_departamentos; }
    bool hayCambios() const;
    QString mensaje() const { return m_mensaje; }
    bool mensajeEsError() const { return m_mensajeEsError; }
    const QString &nombreConexion() const { return m_nombreConexion; }
    const QList<CambioPermiso> &pendientes() const { return m_pendientes; }

    // Reads everything again on a thread of its own over a connection of its
    // own; the answer is taken here in a later turn of the event loop. Every
    // read of the model goes this way: the one a section's opening starts,
    // the one the server's return starts from a timer's reply, and the one
    // after each action, so that a table held elsewhere or a link that stops
    // answering never holds the window. A newer read lets the older one go:
    // its statement is cancelled and its late answer dropped. A read that
    // fails keeps what was shown and says why.
    Q_INVOKABLE void actualizar();
    // Whether a thread of actualizar is still running, its answer wanted or
    // not.
    bool leyendoAparte() const { return m_leyendoAparte > 0; }
    bool leyendo() const;
    Q_INVOKABLE QString rotulo(const QString &tabla) const;
    Q_INVOKABLE QString publico(const QString &tabla) const;
    Q_INVOKABLE QString celda(const QString &tabla, const QString &rol) const;
    Q_INVOKABLE bool pendiente(const QString &tabla, const QString &rol) const;
    Q_INVOKABLE bool disponible(const QString &tabla, const QString &rol, const QString &permiso) const;
    Q_INVOKABLE void alternar(const QString &tabla, const QString &rol, const QString &permiso);
    Q_INVOKABLE QVariantList columnas(const QString &tabla, const QString &rol) const;
    // Everything one cell of the grid shows, in one answer: bit i (V, A, C,
    // B, X) when the letter is held, bit 5 + i when it can be clicked,
    // CeldaPendiente and CeldaPorColumna. After a click the grid asks every
    // cell again; one call per cell keeps that within what the screen can
    // afford at 500 tables × 20 departments.
    Q_INVOKABLE int estadoCelda(const QString &tabla, const QString &rol) const;
    // The bits of estadoCelda beyond the letters, read by the grid's cells.
    enum BitsCelda {
        BitsLetras = 5,
        CeldaPendiente = 1 << 10,
        CeldaPorColumna = 1 << 11,
    };
    Q_ENUM(BitsCelda)
    // Whether the role holds V, A or C on some column of the table.
    // estadoCelda asks it of every empty cell after every click: the answer
    // must not build the column list.
    bool porColumna(const QString &tabla, const QString &rol) const;
    Q_INVOKABLE void alternarColumna(const QString &tabla, const QString &rol, const QString &columna,
                                     const QString &permiso);
    Q_INVOKABLE QStringList iconosDe(const QString &departamento) const;
    Q_INVOKABLE void fijarIconos(const QString &departamento, const QStringList &ids);
    Q_INVOKABLE bool creaTablas(const QString &departamento) const;
    Q_INVOKABLE void fijarCreaTablas(const QString &departamento, bool si);
    Q_INVOKABLE QString duena(const QString &tabla) const;
    Q_INVOKABLE bool crearDepartamento(const QString &nombre);
    Q_INVOKABLE bool renombrarDepartamento(const QString &nombre, const QString &nuevo);
    Q_INVOKABLE bool guardar();
    Q_INVOKABLE void deshacer();

    // A table key as the permission functions receive it: each part left bare
    // when it is a plain lower-case name, otherwise in double quotes.
    static QString citarTabla(const QString &clave);

Q_SIGNALS:
    void cambio();
    void departamentosLeidos(const QStringList &departamentos);
    void departamentoRenombrado(const QString &viejo, const QString &nuevo);

private:
    // One privilege of one role on a whole table (empty columna) or a column.
    struct Clave
    {
        QString tabla;
        QString rol;
        QString permiso;
        QString columna;
        friend bool operator==(const Clave &, const Clave &) = default;
        friend size_t qHash(const Clave &c, size_t semilla = 0)
        {
            return qHashMulti(semilla, c.tabla, c.rol, c.permiso, c.columna);
        }
    };
    struct TablaRol
    {
        QString tabla;
        QString rol;
        friend bool operator==(const TablaRol &, const TablaRol &) = default;
        friend size_t qHash(const TablaRol &c, size_t semilla = 0) { return qHashMulti(semilla, c.tabla, c.rol); }
    };

    // What one read brings: every read member, as values, so that it can be
    // made on another thread.
    struct Lectura
    {
        QStringList tablas;
        QSet<QString> conjuntoTablas;
        QVariantList roles;
        QSet<QString> conjuntoRoles;
        QStringList departamentos;
        QHash<QString, QString> rolDe;
        QHash<QString, QString> duenos;
        QHash<QString, QStringList> columnasDe;
        QHash<QString, QString> publicos;
        QSet<Clave> permisosLeidos;
        QHash<QString, QStringList> iconos;
        QHash<QString, bool> creaTablasDe;
    };
    // The statements of a read on the connection `db`, of whichever thread
    // runs it; false with the cleaned text of the failure and its SQLSTATE.
    // A raised `cancelacion` stops it before the next statement.
    static bool leer(const QSqlDatabase &db, Lectura *lectura, QString *error, QString *codigo,
                     const CancelacionSentencia *cancelacion = nullptr);
    void aplicar(Lectura &&lectura);

    struct Aparte;
    void tomarAparte(const ResultadoBd &resultado, Aparte &aparte);
    // Lets the thread's read go: cancelled on the server, its answer dropped.
    void soltarAparte();

    bool asegurarConexion();
    // What a save wrote becomes what was read, until the read that follows
    // it answers: the grid never shows the letters from before the save.
    void tomarGuardado();
    void falloDeLectura(const QString &texto, const QString &codigo);
    void mostrarErrorSql(const QSqlError &error);
    void fijarMensaje(const QString &texto, bool esError);

    bool leidoEn(const Clave &clave) const;
    bool efectivo(const Clave &clave) const;
    bool disponibleEn(const QString &tabla, const QString &rol, const QString &permiso, const QString &columna) const;
    // Toggles one effective state without telling anyone; callers emit once.
    void cambiarPendiente(const Clave &clave);
    bool manejaRol(const QString &rol);

    ConexionBd m_conexion;
    ProveedorContrasena m_contrasena;
    QString m_nombreConexion;

    QStringList m_tablas;
    QSet<QString> m_conjuntoTablas;
    QVariantList m_roles;
    QSet<QString> m_conjuntoRoles;
    QStringList m_departamentos;
    QHash<QString, QString> m_rolDe;
    QHash<QString, QString> m_duenos;
    QHash<QString, QStringList> m_columnasDe;
    QHash<QString, QString> m_publicos;
    QSet<Clave> m_permisosLeidos;
    QHash<QString, QStringList> m_iconos;
    QHash<QString, bool> m_creaTablasDe;
    bool m_leido = false;

    // In the order of the clicks; the two indexes answer the grid without a scan.
    QList<CambioPermiso> m_pendientes;
    QHash<Clave, bool> m_indicePendientes;
    QHash<TablaRol, int> m_pendientesPorCelda;
    QHash<QString, QStringList> m_iconosPendientes;
    QHash<QString, bool> m_creaTablasPendientes;

    QString m_mensaje;
    bool m_mensajeEsError = false;
    // The message is a read's failure, which the next read that succeeds
    // takes back.
    bool m_mensajeDeLectura = false;

    // Threads of actualizar still running, let go or not.
    int m_leyendoAparte = 0;
    // The read apart whose answer will count; empty once it came or was let
    // go (by any read made since).
    QPointer<TrabajadorBd> m_aparte;
};
