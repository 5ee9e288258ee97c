#pragma once

#include "ConexionBd.h"
#include "TablaCat.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One column as the catalogue gives it, before assembly.
struct FilaColumnaCat
{
    QString esquema;
    QString tabla;
    QString nombre;
    QString tipo;
    bool noNula = false;
    QString porDefecto;
    int numero = 0;
};

// One primary or foreign key as the catalogue gives it, before assembly.
struct FilaRestriccionCat
{
    QString esquema;
    QString tabla;
    QString tipo;  // "p" or "f"
    QStringList columnas;
    QString haciaEsquema;
    QString haciaTabla;
    QStringList haciaColumnas;
};

// Reads the catalogue of one database for the structure diagram, on the
// diagram's worker thread: each read opens its own connection and removes it
// before answering with exactly one signal.
class LectorEstructura : public QObject
{
    Q_OBJECT

public:
    explicit LectorEstructura(const QString &nombreConexion, QObject *parent = nullptr);

public Q_SLOTS:
    void leer(const ConexionBd &bd, const QString &contrasena);

Q_SIGNALS:
    void catalogoListo(const QList<TablaCat> &tablas);
    void fallo(const QString &mensaje, bool faltaContrasena);

private:
    QString m_nombreConexion;
};

// The tables in key order, with their columns by column number and their
// keys marked.
QList<TablaCat> armarCatalogo(const QList<FilaColumnaCat> &columnas, const QList<FilaRestriccionCat> &restricciones);

// The label of a table for the user: its bare name, with the schema beside it
// only when another table of `claves` has the same bare name.
QString rotuloTabla(const QString &clave, const QStringList &claves);
// The labels of every table of `claves` at once, by key.
QHash<QString, QString> rotulosTablas(const QStringList &claves);
