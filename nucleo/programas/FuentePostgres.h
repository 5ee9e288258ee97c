#pragma once

#include "FuenteDatos.h"
#include "guardasSql.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

class QSqlQuery;

// A table confirmed by the catalogue: the quoted name that may go into SQL,
// its oid, the first column of its primary key (unquoted) and that column's
// type name when the type is the catalogue's own (pg_catalog), else empty.
struct TablaResuelta
{
    QString tabla;
    quint32 oid = 0;
    QString llave;
    QString tipoLlave;
};

struct ColumnaTabla
{
    QString nombre;
    QString tipo;
    bool esLlave = false;
};

// Test hooks into a read: between the lock on a table and its judgement, and
// between the judgement and each read statement.
struct GanchosLectura
{
    std::function<void(QSqlDatabase)> despuesDeBloquear;
    std::function<void(QSqlDatabase)> antesDeLeer;
};

// The data source over a connection its owner opened and will remove. Table
// and column names come from stored programs and pasted text: each table is
// held and judged before any statement plans it, its name and columns are
// confirmed against the catalogue, and only then quoted into a statement;
// values are always bound. The reads of one batch (an evaluation) share one
// read-only transaction, begun by the first read and rolled back by
// terminarLecturas or the destructor: each table is held and judged once in
// it (the announced ones all together at the first of them), and a table's
// refusal stands until the batch ends.
class FuentePostgres : public FuenteDatos
{
public:
    // `esperaMs` bounds each lock wait and each statement of the reads.
    explicit FuentePostgres(const QString &nombreConexion, int esperaMs = kEsperaSentenciaMs)
        : m_nombreConexion(nombreConexion), m_esperaMs(esperaMs)
    {
    }
    ~FuentePostgres() override;
    FuentePostgres(const FuentePostgres &) = delete;
    FuentePostgres &operator=(const FuentePostgres &) = delete;

    QList<Turno> turnos(QString *error) override;
    using FuenteDatos::filas;
    QList<Renglon> filas(const QString &tabla, const QString &columna, const QString &columnaFiltro,
                         const QVariant &valorFiltro, QString *error) override;
    std::optional<Renglon> fila(const QString &tabla, const QString &columna, const QVariant &clave,
                                QString *error) override;
    std::optional<double> suma(const QString &tabla, const QString &columna, const QString &columnaTiempo,
                               const QDateTime &desde, const QDateTime &hasta, QString *error) override;
    void anunciarTablas(const QStringList &tablas) override { m_anunciadas = tablas; }
    void terminarLecturas() override;

    // For the option lists of the canvas: every ordinary table, whether or not
    // this account may read it; and the columns of one readable table.
    QStringList tablasLegibles(QString *error);
    QList<ColumnaTabla> columnasDeTabla(const QString &tabla, QString *error);

    void fijarGanchos(GanchosLectura ganchos) { m_ganchos = std::move(ganchos); }

private:
    // A table held and judged in the open transaction, with its columns.
    // `recordada`: the catalogue as the last read of the table on this
    // connection found it, not read again under this lock; the read
    // statement then checks it as it runs (guardia).
    struct Reservada
    {
        TablaResuelta tabla;
        QStringList columnas;
        bool recordada = false;
    };

    QSqlDatabase conexion() const;
    bool empezar(QSqlDatabase db, QString *error);
    void soltar();
    Reserva apartar(QSqlDatabase db, const QString &tabla);
    std::optional<Reservada> reservar(QSqlDatabase db, const QString &tabla, QString *error);
    bool leer(QSqlQuery &q, const QString &tabla, const QString &sql, QString *error);
    // What a read asks of its held table: the statement, with `guardia`
    // (when not empty) among its conditions; or empty, with the error set,
    // when the table lacks a column it names.
    using Sentencia = std::function<QString(const Reservada &, const QString &guardia, QString *error)>;
    // The table held and judged, then its statement in `q`; once more, with
    // the catalogue read afresh under the lock, when the remembered one has
    // gone stale.
    bool leerReservada(QSqlDatabase db, QSqlQuery &q, const QString &tabla, const Sentencia &sentencia,
                       QString *error);

    QString m_nombreConexion;
    int m_esperaMs;
    bool m_abierta = false;
    QStringList m_anunciadas;
    QSet<QString> m_apartadas;  // held and judged, their catalogue not read yet
    QHash<QString, Reservada> m_reservadas;
    QHash<QString, QString> m_rechazos;
    GanchosLectura m_ganchos;
};

// The same two lists as free functions, for callers that hold the source.
QStringList tablasLegibles(FuentePostgres &fuente, QString *error);
QList<ColumnaTabla> columnasDeTabla(FuentePostgres &fuente, const QString &tabla, QString *error);

// The kind the option lists give a PostgreSQL type ("texto", "entero", …, "otro").
QString tipoColumna(const QString &typname);

// "schema.table" (schema "public" without a dot, split at the first dot) as
// the catalogue knows it: an ordinary or partitioned table with a primary key
// and without department rules. It asks the catalogue only and plans nothing
// of the table, so it takes no lock; a read holds and judges the table
// instead. The connection goes by value like the other guards.
std::optional<TablaResuelta> resolverTablaConLlave(QSqlDatabase db, const QString &tabla, QString *error);
