#pragma once

#include "TipoColumna.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

// What the snapshot reader says to PostgreSQL, and how a fetched row becomes
// cells. A table name from a document reaches SQL only as the server spelled
// it back (format('%I.%I'), quote_ident) after the catalogue found it; every
// other value is bound.

namespace tablero {

// The two catalogue statements of one read, prepared once and run per table.
struct CatalogoLectura
{
    QSqlQuery tabla;
    QSqlQuery columnas;
    bool listo = false;
    QSqlError error;
};

// What the catalogue says of one requested name.
struct InfoTabla
{
    bool existe = false;
    // USAGE on the schema and SELECT on the relation.
    bool legible = false;
    quint32 oid = 0;
    // relfilenode: changes with TRUNCATE or a rewrite, so kept rows go stale.
    quint32 nodo = 0;
    // Schema and name as the server quotes them, joined by ".".
    QString nombreSql;
    QString descripcion;
    // "r" table, "p" partitioned table, "v" view, "m" materialized view.
    QString relkind;
};

// One live column of a requested table.
struct ColumnaLeida
{
    QString nombre;
    TipoColumna tipo = TipoColumna::texto;
    // The name as the server quotes it.
    QString sql;
    // The type's name, or its base type's for a domain.
    QString tipoBase;
    // 1-based place in the primary key; -1 when not in it.
    int posLlave = -1;
    int numero = 0;
};

struct FirmaImagen
{
    QByteArray firma;
    int desplazamiento = 0;
    QString mime;
    QByteArray formato;
};

// Largest image cell that is transferred at all; a larger one arrives empty.
inline constexpr int kMaximoImagen = 524288;

// Tables, partitioned tables, views and materialized views, no partitions,
// no system schemas, no schema with a "." in its name; over pg_class c and
// pg_namespace n, ending with a placeholder for the program's own schema.
QString filtroRelaciones();

// The name of the pg_type row `alias`: bare for the server's own types, with
// its schema for any other, so that a department's type called timestamptz
// or numeric is no time and no number.
QString nombreDeTipo(const QString &alias);

QString textoDemasiadosRenglones();
// The pictures of a table would pass what image cells may take in one read.
QString textoDemasiadasImagenes();

// One read-only transaction, repeatable or read-committed, each lock wait and
// statement bounded, row security off (ajustesLectura), begun in one trip.
// On false nothing is left open.
bool empezarLectura(QSqlDatabase &db, bool repetible, QString *error);
QStringList ajustesLectura();
bool ejecutar(QSqlDatabase &db, const QString &sql, QString *error);
// Runs the work between a savepoint and its rollback, so that a failing
// statement of one table leaves the transaction usable for the next.
bool conPuntoDeGuardado(QSqlDatabase &db, const std::function<void()> &trabajo, QString *error);
// Always false; a blank text becomes "Sin conexión con la base.".
bool fallar(QString *error, const QString &texto);

CatalogoLectura abrirCatalogo(QSqlDatabase &db);
// False only when the statement failed; a name not found is `existe` false.
bool buscarTabla(CatalogoLectura &catalogo, const QString &nombre, InfoTabla *info, QSqlError *error);
bool leerColumnas(CatalogoLectura &catalogo, quint32 oid, QList<ColumnaLeida> *columnas, QSqlError *error);
QString textoDeError(const QSqlError &error);

QStringList expresionesDeColumnas(const QList<ColumnaLeida> &columnas);
// Rows beyond `limite` are counted in `total`, not decoded. `presupuesto`,
// when given, is what image cells may still take in memory (bytes) in this
// read: it is spent as cells are decoded, and running past it ends the query
// with the too-many-pictures text.
//
// `aplazada`, when given and the columns hold no pictures, gets the query with
// every row it returned in the client's memory, counted in `total` and not
// yet decoded: decoding a large read takes several times what the server
// took, and the caller decodes them (decodificarAplazados) once its
// transaction has let the tables go. The query lives until then: freed in a
// transaction a failure aborted, its prepared statement would stay behind.
QString consultarRenglones(QSqlDatabase &db, const QString &sql, const QVariantList &valores,
                           const QList<ColumnaLeida> &columnas, int limite, QList<QVariantList> *renglones,
                           qint64 *total, qint64 *presupuesto = nullptr,
                           std::shared_ptr<QSqlQuery> *aplazada = nullptr);
// The rows of a query handed out by consultarRenglones, after `renglones`.
void decodificarAplazados(QSqlQuery &q, const QList<ColumnaLeida> &columnas, QList<QVariantList> *renglones);
QVariantList leerRenglon(QSqlQuery &q, const QList<ColumnaLeida> &columnas);
QVariant valorDeCelda(const QVariant &valor, const ColumnaLeida &columna);
// A data URL of a PNG, JPEG or WebP the platform can show; otherwise an empty text.
QVariant celdaDeImagen(const QByteArray &datos, const QSet<QByteArray> &formatos);
const QSet<QByteArray> &formatosDeImagen();
const QList<FirmaImagen> &firmasDeImagen();
bool maximoDeColumna(QSqlDatabase &db, const QString &tabla, const QString &columna, QVariant *valor,
                     QString *error);

} // namespace tablero
