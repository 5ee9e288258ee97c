#pragma once

#include "ClaveEnMemoria.h"
#include "ConexionBd.h"
#include "ProveedorContrasena.h"
#include "TablaCat.h"
#include "acomodo.h"

#include <QJSValue>
#include <QList>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QQmlEngine>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class LectorEstructura;
class TrabajadorBd;
class QTimer;

// The catalogue of the tables of one base for the structure diagram: read on
// a worker thread, turned into the lists the screens draw, with the tables
// and columns that appeared marked for a while and the boxes' positions kept
// in a file of this PC.
class ModeloEstructura : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea la estructura al abrir su sección")

    // The screens get the catalogue as script values made once per
    // catalogue: a list of maps is turned into script objects anew at every
    // reading and every binding that holds it, and a plant's took the window
    // for seconds.
    Q_PROPERTY(QJSValue tablas READ tablasQml NOTIFY catalogoChanged)
    Q_PROPERTY(QJSValue llaves READ llavesQml NOTIFY catalogoChanged)
    Q_PROPERTY(QStringList esquemas READ esquemas NOTIFY catalogoChanged)
    Q_PROPERTY(QVariantMap conexion READ conexion NOTIFY conexionChanged)
    Q_PROPERTY(bool leyendo READ leyendo NOTIFY estadoChanged)
    Q_PROPERTY(QString mensaje READ mensaje NOTIFY estadoChanged)
    Q_PROPERTY(bool pideContrasena READ pideContrasena NOTIFY estadoChanged)

public:
    ModeloEstructura(const QString *rutaIni, int intervaloMs, QObject *parent = nullptr);
    ~ModeloEstructura() override;

    QVariantList tablas() const { return m_tablas; }
    QVariantList llaves() const { return m_llaves; }
    QJSValue tablasQml() const;
    QJSValue llavesQml() const;
    QStringList esquemas() const { return m_esquemas; }
    QVariantMap conexion() const;
    bool leyendo() const { return m_leyendo; }
    QString mensaje() const { return m_mensaje; }
    bool pideContrasena() const { return m_pideContrasena; }

    Q_INVOKABLE void conectar(const QString &host, int puerto, const QString &base, const QString &usuario);
    Q_INVOKABLE void actualizar();
    Q_INVOKABLE void darContrasena(const QString &contrasena);
    // The diagram is shown again: one short look at the print of the
    // catalogue rows, and a read only when it differs from the print of the
    // last read (a column added from a sheet or a terminal). revisado says
    // how the look went.
    Q_INVOKABLE void revisar();
    Q_INVOKABLE QVariantMap posicionesGuardadas() const;
    Q_INVOKABLE void guardarPosicion(const QString &clave, double x, double y);
    // Many boxes at once ("Acomodar"): the file is written once.
    Q_INVOKABLE void guardarPosiciones(const QVariantMap &posiciones);
    Q_INVOKABLE QVariantMap acomodo(double ancho, double altoEncabezado, double altoFila) const;
    // The same layout off the window's thread (a plant's takes a while),
    // folded to a view of anchoVista × altoVista; acomodoListo says with
    // `pedido` when it is there, and it stays here for colocacion: handed to
    // the screen it was a list of a plant's script objects, made and thrown
    // away in the turn of the click, and the collector of this Qt ran there.
    // With `puestas` (key → {x, y}, where tables already stand) only the
    // other tables are laid out, in a free place beside them.
    Q_INVOKABLE void pedirAcomodo(int pedido, double ancho, double altoEncabezado, double altoFila, double anchoVista,
                                  double altoVista, const QVariantMap &puestas = {});
    // The places of a placement pass (key → {x, y}): those of `actuales`
    // first, then the file of this PC, then the layout of `pedido` when it
    // is the last one that came (0 asks none); a card covered by one that
    // grew since it was placed moves down, with those under it. `completo`
    // places every table by the layout alone. Entries of tables gone from
    // the catalogue stay: the table may come back with the next read. What
    // moved is saved, and everything when `completo`.
    Q_INVOKABLE QVariantMap colocacion(int pedido, bool completo, const QVariantMap &actuales, double ancho,
                                       double altoEncabezado, double altoFila);

    // The password of every catalogue read, unless one was typed.
    ProveedorContrasena proveedorContrasena;
    // With fija the catalogue is read through conexionFija (the local base);
    // otherwise through the company connection of the settings file.
    ConexionBd conexionFija;
    bool fija = false;

    // Each read opens and removes its own connection on the worker's thread,
    // so a restarted local server needs nothing more than the next read.
    void reconectar() { Q_EMIT reconexionPedida(); }

Q_SIGNALS:
    void catalogoChanged();
    void conexionChanged();
    void estadoChanged();
    void pedirLectura(const ConexionBd &bd, const QString &contrasena);
    void pedirRevision(const ConexionBd &bd, const QString &contrasena);
    void revisado(bool cambio);
    void reconexionPedida();
    void acomodoListo(int pedido);

private Q_SLOTS:
    void alLlegarCatalogo(const QList<TablaCat> &tablas);
    void alFallar(const QString &mensaje, bool faltaContrasena);
    void alRevisar(const QString &huella);

private:
    QString contrasenaEnUso() const;
    ConexionBd conexionEfectiva() const;
    QString rutaPosiciones() const;
    QString grupoPosiciones() const;
    const QVariantMap &posicionesEnMemoria() const;
    void armarListas();
    void convertirTramo();
    void publicar();
    void publicarSinScript();
    QJSValue listaQml(QJSValue &lista, const QVariantList &datos) const;
    QList<NodoAcomodo> nodosAcomodo(double ancho, double altoEncabezado, double altoFila) const;
    QList<AristaAcomodo> aristasAcomodo() const;
    void terminarMarcas();
    void fijarEstado(bool leyendo, const QString &mensaje, bool pideContrasena);

    const QString *m_rutaIni;
    LectorEstructura *m_lector = nullptr;
    TrabajadorBd *m_trabajador = nullptr;
    QTimer *m_temporizador;
    QList<TablaCat> m_catalogo;
    QSet<QString> m_marcas;
    // Wiped once the reader's thread is done with it: the destructor waits
    // for that thread before the members go.
    ClaveEnMemoria m_contrasena;
    QVariantList m_tablas;
    QVariantList m_llaves;
    QStringList m_esquemas;
    // The lists as the screens read them, and those being made a part per
    // turn for the next catalogue; m_trasPublicar runs once it is announced.
    mutable QJSValue m_tablasQml;
    mutable QJSValue m_llavesQml;
    QJSValue m_tablasNuevas;
    QJSValue m_llavesNuevas;
    qsizetype m_convertidas = 0;
    QTimer *m_conversion;
    std::function<void()> m_trasPublicar;
    QString m_mensaje;
    bool m_leyendo = false;
    bool m_pideContrasena = false;
    bool m_pendiente = false;
    // The print of the catalogue rows at the last read; a look in flight; a
    // look asked while reading, made once the read is over.
    QString m_huella;
    bool m_revisando = false;
    bool m_revisarTrasLeer = false;
    // The last layout that came from the worker, in the diagram's
    // coordinates, and the number it was asked with.
    QHash<QString, QPointF> m_acomodo;
    int m_pedidoAcomodo = 0;
    // The positions file as read for one file and group: only this model
    // writes it while it lives, so each catalogue need not read it again.
    mutable QString m_posicionesDe;
    mutable QVariantMap m_posiciones;
};

// What a new catalogue brings compared with the previous one: keys of new
// tables, and key + "." + column of new or retyped columns. The first
// catalogue brings nothing.
QSet<QString> novedadesCatalogo(const QList<TablaCat> &anterior, const QList<TablaCat> &nuevo);
