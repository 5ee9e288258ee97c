#pragma once

#include "ConexionBd.h"
#include "TablaCat.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QSqlDatabase;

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
    // One short look at the print of the catalogue rows behind the diagram;
    // revisado brings it, or an empty text when the look failed.
    void revisar(const ConexionBd &bd, const QString &contrasena);

Q_SIGNALS:
    // The print of the catalogue as this read found it, just before its
    // catalogoListo.
    void huellaLeida(const QString &huella);
    void catalogoListo(const QList<TablaCat> &tablas);
    void fallo(const QString &mensaje, bool faltaContrasena);
    void revisado(const QString &huella);

private:
    bool conConexion(const ConexionBd &bd, const QString &contrasena,
                     const std::function<bool(QSqlDatabase &, QString *)> &trabajo, QString *error, bool *pide);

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
