#pragma once

#include "NodosTableroPrueba.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// A stand-in for the editor's dashboards model that records every call the
// screens make (`llamadas`: maps {metodo, argumentos}) and answers as the
// test scripted it (`respuestas`: a method's name to the value it returns,
// or, for `crear`, `abrir` and `borrarDashboard`, the refusal it announces).
// Edits are applied to the rows the way the real model applies them, so the
// screens redraw what they asked for.
class ModeloTableroPrueba : public QObject
{
    Q_OBJECT
    Q_PROPERTY(NodosTableroPrueba *nodos READ nodos CONSTANT)
    Q_PROPERTY(QVariantList cables MEMBER m_cables NOTIFY cablesChanged)
    Q_PROPERTY(QVariantList paginas MEMBER m_paginas NOTIFY paginasChanged)
    Q_PROPERTY(QVariantList catalogo MEMBER m_catalogo NOTIFY catalogoChanged)
    Q_PROPERTY(QVariantList dashboards MEMBER m_dashboards NOTIFY dashboardsChanged)
    Q_PROPERTY(qlonglong abiertoId READ abiertoId NOTIFY abiertoChanged)
    Q_PROPERTY(QString nombre READ nombre NOTIFY abiertoChanged)
    Q_PROPERTY(bool editable MEMBER m_editable NOTIFY editableChanged)
    Q_PROPERTY(bool hayCambios MEMBER m_hayCambios NOTIFY hayCambiosChanged)
    // True: another request (a save still queued) is on its way.
    Q_PROPERTY(bool ocupado MEMBER m_ocupado NOTIFY ocupadoChanged)
    Q_PROPERTY(QString estado MEMBER m_estado NOTIFY estadoChanged)
    Q_PROPERTY(QString mensaje MEMBER m_mensaje NOTIFY estadoChanged)
    Q_PROPERTY(QString nombreBase MEMBER m_nombreBase NOTIFY estadoChanged)
    Q_PROPERTY(QVariantList llamadas READ llamadas NOTIFY llamadasChanged)
    Q_PROPERTY(QVariantMap respuestas MEMBER m_respuestas NOTIFY respuestasChanged)
    // False: edits are recorded but the rows stay as they were.
    Q_PROPERTY(bool aplicar MEMBER m_aplicar NOTIFY respuestasChanged)
    // Inputs ("nodo/pin") whose `puedeConectar` answers false whatever the
    // line, and every question asked, as {de, pinDe, a, pinA} maps.
    Q_PROPERTY(QStringList entradasRechazadas MEMBER m_entradasRechazadas NOTIFY respuestasChanged)
    Q_PROPERTY(QVariantList preguntasConectar READ preguntasConectar NOTIFY llamadasChanged)
    // What the start buttons and the map wizard read of the tables.
    Q_PROPERTY(QVariantList estaciones MEMBER m_estaciones NOTIFY tablasChanged)
    Q_PROPERTY(QVariantMap catalogosPractica MEMBER m_catalogosPractica NOTIFY tablasChanged)
    Q_PROPERTY(QVariantList plantillasPractica MEMBER m_plantillasPractica NOTIFY tablasChanged)
    Q_PROPERTY(bool tablasCargadas MEMBER m_tablasCargadas NOTIFY tablasChanged)
    Q_PROPERTY(bool tablasFallaron MEMBER m_tablasFallaron NOTIFY tablasChanged)

public:
    explicit ModeloTableroPrueba(QObject *parent = nullptr);

    NodosTableroPrueba *nodos() const { return m_nodos; }
    qlonglong abiertoId() const { return m_abiertoId; }
    QString nombre() const { return m_nombre; }
    QVariantList llamadas() const { return m_llamadas; }
    QVariantList preguntasConectar() const { return m_preguntasConectar; }

    // The model's interface, as far as the editor's screens use it.
    Q_INVOKABLE QVariantMap nodo(const QString &id) const;
    Q_INVOKABLE QString agregar(const QString &tipo, double x, double y);
    Q_INVOKABLE void mover(const QString &id, double x, double y);
    Q_INVOKABLE void cambiarTamano(const QString &id, double w, double h);
    Q_INVOKABLE void borrar(const QString &id);
    Q_INVOKABLE void renombrar(const QString &id, const QString &titulo);
    Q_INVOKABLE void fijarParam(const QString &id, const QString &clave, const QVariant &valor);
    Q_INVOKABLE bool puedeConectar(const QString &de, const QString &pinDe, const QString &a,
                                   const QString &pinA);
    Q_INVOKABLE QString conectar(const QString &de, const QString &pinDe, const QString &a, const QString &pinA);
    Q_INVOKABLE void desconectar(const QString &a, const QString &pinA);
    Q_INVOKABLE void refrescarLista();
    Q_INVOKABLE void crear(const QString &nombre);
    Q_INVOKABLE void abrir(qlonglong id);
    Q_INVOKABLE void cerrar();
    Q_INVOKABLE void borrarDashboard(qlonglong id);
    Q_INVOKABLE void guardar();
    Q_INVOKABLE QString publicar();
    Q_INVOKABLE void descartar();
    Q_INVOKABLE void elegir(const QString &nodoId, const QVariant &llave);
    Q_INVOKABLE bool hayDashboard(const QString &nombre) const;
    // Both record the call; the scripted answer is the refusal, which only
    // abrirPlantilla also announces.
    Q_INVOKABLE QString abrirPlantilla(const QString &nombre);
    Q_INVOKABLE QString crearVsm(const QVariantMap &opciones);

    // The test's side.
    // Opens a dashboard with these rows: the rows first, then the id, as
    // the real model announces an opening.
    Q_INVOKABLE void abrirCon(qlonglong id, const QVariantList &filas, const QString &nombre = QString());
    Q_INVOKABLE void emitirAviso(const QString &texto, bool bien) { Q_EMIT aviso(texto, bien); }
    Q_INVOKABLE void emitirVsmAbierto() { Q_EMIT vsmAbierto(); }
    Q_INVOKABLE void olvidarLlamadas();
    // The argument lists of every call of one method, in order.
    Q_INVOKABLE QVariantList llamadasA(const QString &metodo) const;

Q_SIGNALS:
    void aviso(const QString &texto, bool bien);
    void vsmAbierto();
    void cablesChanged();
    void paginasChanged();
    void catalogoChanged();
    void dashboardsChanged();
    void abiertoChanged();
    void editableChanged();
    void hayCambiosChanged();
    void ocupadoChanged();
    void estadoChanged();
    void llamadasChanged();
    void respuestasChanged();
    void tablasChanged();

private:
    void anotar(const QString &metodo, const QVariantList &argumentos);
    // The scripted refusal of a call, announced as the model would.
    bool rechazar(const QString &metodo);
    QVariantMap entradaCatalogo(const QString &tipo) const;

    NodosTableroPrueba *m_nodos;
    QVariantList m_cables;
    QVariantList m_paginas;
    QVariantList m_catalogo;
    QVariantList m_dashboards;
    qlonglong m_abiertoId = 0;
    QString m_nombre;
    bool m_editable = true;
    bool m_hayCambios = false;
    bool m_ocupado = false;
    QString m_estado = QStringLiteral("ok");
    QString m_mensaje;
    QString m_nombreBase = QStringLiteral("Producción · servidor");
    QVariantList m_llamadas;
    QVariantMap m_respuestas;
    bool m_aplicar = true;
    int m_contador = 0;
    QStringList m_entradasRechazadas;
    QVariantList m_preguntasConectar;

    // The tables, the publication state and the data time read by the
    // properties panel and the tool bar, set by the test as the model would.
public:
    Q_PROPERTY(QVariantList tablas MEMBER m_tablas NOTIFY tablasChanged)
    Q_PROPERTY(int publicadoVersion MEMBER m_publicadoVersion NOTIFY publicadoVersionChanged)
    Q_PROPERTY(bool cambiosSinPublicar MEMBER m_cambiosSinPublicar NOTIFY cambiosSinPublicarChanged)
    Q_PROPERTY(bool practica MEMBER m_practica NOTIFY datoChanged)
    Q_PROPERTY(QString horaDato MEMBER m_horaDato NOTIFY datoChanged)
    // Changes the given roles of a node, as the model does once it applied an edit.
    Q_INVOKABLE void cambiarNodoPrueba(const QString &id, const QVariantMap &cambios);

Q_SIGNALS:
    void publicadoVersionChanged();
    void cambiosSinPublicarChanged();
    void datoChanged();

private:
    QVariantList m_tablas;
    int m_publicadoVersion = 0;
    bool m_cambiosSinPublicar = false;
    bool m_practica = false;
    QString m_horaDato;
    QVariantList m_estaciones;
    QVariantMap m_catalogosPractica;
    QVariantList m_plantillasPractica;
    bool m_tablasCargadas = false;
    bool m_tablasFallaron = false;
};
