#pragma once

#include "ClaveEnMemoria.h"
#include "ColumnaHoja.h"
#include "ConexionBd.h"
#include "FilaHoja.h"
#include "FiltroHoja.h"

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

class CancelacionSentencia;

// What a read needs of the table. Described apart from the sheet's members,
// so that a new table's columns are published only together with its rows.
struct DefinicionHoja
{
    QString tablaCitada;
    QList<ColumnaHoja> columnas;
    QList<int> clave;  // the key columns in key order; empty: rows are told apart by ctid
    QMap<int, FiltroHoja> filtros;
    // The table has children by inheritance (not partitions): its key binds
    // none of them, so a key, and a ctid, may repeat among the rows read, and
    // rows are ordered and paged by the table each came from and its ctid
    // after the key.
    bool conHijas = false;
};

// The order items that tell apart every row a read of `def` gives: the key
// columns (or ctid), then tableoid and ctid where children may repeat them;
// each with the cast that reads a bound text back as its type (empty for a
// key column, which the server casts to its own type).
struct OrdenHoja
{
    QStringList items;
    QStringList tipos;
};
OrdenHoja ordenDeFilas(const DefinicionHoja &def);

// `items` as a row compared with as many bound marks (`?`, cast by `tipos`)
// by pg_catalog's operator, whatever the reader's path.
QString despuesDeHoja(const OrdenHoja &orden);

struct LecturaHoja
{
    QList<FilaHoja> filas;
    QVariant ultimaClave;
    int total = 0;
};

// How leerFilasHoja reads.
enum class ModoLectura {
    Ultimos,     // the last 2000 rows by key, in ascending key order
    Primeros,    // the first `limite` rows by key
    Siguientes,  // the first `limite` rows after ultimaClave
    SoloConteo,  // only the count
};

// The columns at `indices`, quoted and joined, each followed by `sufijo`.
QString citadasHoja(const QList<ColumnaHoja> &columnas, const QList<int> &indices, const QString &sufijo = {});

// One read-only transaction with the table reserved (on the company base
// also locked for sharing, department rules refused), to be rolled back by
// the caller. `esperaMs`, when given, bounds its waits below the connection's.
bool empezarLecturaHoja(QSqlDatabase db, const QString &tablaCitada, bool enLocal, QString *error, int esperaMs = 0);

// The filters of `def` as one condition with its bound values; a date-time
// filter reads the plant's zone where the base has its settings (hayAjuste).
bool condicionFiltrosHoja(const DefinicionHoja &def, bool hayAjuste, QString *condicion, QVariantList *valores,
                          QString *error);

// Rows of `def` in one transaction of `db`; with `contar`, their count too.
bool leerFilasHoja(QSqlDatabase db, bool enLocal, const DefinicionHoja &def, ModoLectura modo,
                   const QVariant &ultimaClave, LecturaHoja *lectura, bool contar, int limite, QString *error);

// An opening as plain values, so that it can run on a thread of its own.
struct PlanLectura
{
    ConexionBd conexion;
    ClaveEnMemoria contrasena;
    QString nombreConexion;
    QString tabla;
    bool enLocal = false;
    bool exportaSiempre = false;  // the local base or the company's administrator
    // The sheet's table as it is now: a reopening keeps the filters whose
    // column is still the same one, and reads at least cargadosAntes rows.
    QString tablaAntes;
    QStringList columnasAntes;
    QMap<int, FiltroHoja> filtrosAntes;
    int cargadosAntes = 0;
};

struct ResultadoLectura
{
    bool bien = false;
    QString mensaje;  // why it failed, for the user
    QString tabla;
    QString esquema;
    QString nombre;
    bool otraTabla = false;
    bool soloLecturaCatalogo = true;
    // Why the catalogue makes it read-only for every account, when it is the
    // Suite's own; empty otherwise.
    QString motivoCatalogo;
    bool exportar = false;
    bool hayAjuste = false;  // the base has scada.ajuste
    DefinicionHoja def;
    int indiceClave = -1;
    LecturaHoja lectura;
    int limite = 0;  // the rows asked for; a full read with filters may have more behind it
};

// The catalogue's description of plan.tabla and its first rows, on `db`.
ResultadoLectura leerTabla(QSqlDatabase db, const PlanLectura &plan);

// Reads as leerTabla on the connection plan.nombreConexion of this thread,
// opened first where it is not open; the caller removes it when done.
ResultadoLectura correrLectura(const PlanLectura &plan, CancelacionSentencia *cancelacion = nullptr);

// A read of rows of the table the sheet holds (a filter set or removed, the
// reload of a live table), as plain values, so that it can run on the
// reader's thread.
struct PlanFilas
{
    ConexionBd conexion;
    ClaveEnMemoria contrasena;
    QString nombreConexion;
    bool enLocal = false;
    DefinicionHoja def;
    ModoLectura modo = ModoLectura::Ultimos;
    QVariant ultimaClave;
    bool contar = false;
    int limite = 0;
};

struct ResultadoFilas
{
    bool bien = false;
    QString mensaje;  // why it failed, for the user
    LecturaHoja lectura;
};

// Reads as leerFilasHoja on the connection plan.nombreConexion of this
// thread, opened first where it is not open; the caller removes it when done.
ResultadoFilas correrFilas(const PlanFilas &plan, CancelacionSentencia *cancelacion = nullptr);

// The plant's shifts a date-time filter offers, read on the reader's thread.
struct PlanTurnos
{
    ConexionBd conexion;
    ClaveEnMemoria contrasena;
    QString nombreConexion;
};

struct ResultadoTurnos
{
    bool bien = false;
    QString mensaje;  // why it failed, for the user
    QStringList nombres;  // by their start; none where the plant has no shifts' table
};

// The names of scada.turno on the connection plan.nombreConexion of this
// thread, as correrFilas reads rows.
ResultadoTurnos correrTurnos(const PlanTurnos &plan, CancelacionSentencia *cancelacion = nullptr);
