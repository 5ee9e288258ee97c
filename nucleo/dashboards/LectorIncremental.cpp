#include "LectorIncremental.h"

#include "etiquetasTabla.h"
#include "guardasSql.h"
#include "lecturaTablas.h"
#include "reservaLectura.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;
using namespace tablero;

namespace {

// One distinct requested table of one read.
struct TablaPedida
{
    QString nombre;
    InfoTabla info;
    QList<ColumnaLeida> columnas;
    QString error;
    bool practica = false;
    bool soloAgregar = false;
};

// How one table is read.
struct PlanTabla
{
    // Names, base types, key places and attribute numbers: any change of
    // them makes kept rows useless.
    QString firma;
    int idxLlave = -1;
    int idxOrden = -1;
    int idxHora = -1;
    bool hayBytea = false;
    QStringList orden;
};

} // namespace

// One table kept between reads.
struct EntradaCache
{
    quint32 oid = 0;
    quint32 nodo = 0;
    QString firma;
    QString corrida;
    bool conLlave = false;
    Tabla tabla;
    std::optional<qint64> maxLlave;
    QDateTime desdeLeido;
    QDateTime hastaLeido;
    qint64 sello = 0;
    // The earliest time of the rows in the order column, kept up to date so
    // that an unchanged table costs the same whatever its size.
    QDateTime primeraHora;
    // What its image cells take in memory, charged to every read that hands
    // the rows out.
    qint64 bytesImagen = 0;
};

struct LectorIncremental::Datos
{
    int maxRenglones = 0;
    int vigenciaConLlave = 0;
    int vigenciaSinLlave = 0;
    QHash<QString, Periodo> plan;
    QHash<QString, EntradaCache> cache;
    QString identidad;
    QElapsedTimer reloj;
    qint64 presupuestoImagenes = 0;
    // What image cells may still take in the read under way.
    qint64 presupuesto = 0;
    // The read under way, and what its transaction holds.
    const LecturaReservada *lectura = nullptr;
    PlanRecordado reservaRecordada;
    // The queries of the read under way whose rows wait to be decoded: they
    // live until its transaction has ended, whatever becomes of their table.
    QList<std::shared_ptr<QSqlQuery>> *vivas = nullptr;
    // Cursors declared in the read under way, for their names.
    int cursores = 0;
};

namespace {

const QString kCorrida = u"practica.corrida"_s;

QString textoIso(const QDateTime &t) { return t.toUTC().toString(Qt::ISODateWithMs); }

int limiteDe(int maxRenglones) { return std::max(0, maxRenglones); }

QDateTime horaDeValor(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return v.toDateTime();
}

QDateTime horaDeRenglon(const QVariantList &renglon, int columna)
{
    if (columna < 0 || columna >= renglon.size())
        return {};
    return horaDeValor(renglon.at(columna));
}

QDateTime ultimaHora(const QList<QVariantList> &renglones, int columna)
{
    QDateTime ultima;
    for (const QVariantList &r : renglones) {
        const QDateTime t = horaDeRenglon(r, columna);
        if (t.isValid() && (!ultima.isValid() || t > ultima))
            ultima = t;
    }
    return ultima;
}

QDateTime primeraHora(const QList<QVariantList> &renglones, int columna)
{
    QDateTime primera;
    if (columna < 0)
        return primera;
    for (const QVariantList &r : renglones) {
        const QDateTime t = horaDeRenglon(r, columna);
        if (t.isValid() && (!primera.isValid() || t < primera))
            primera = t;
    }
    return primera;
}

qint64 llaveDe(const QVariantList &renglon, int columna)
{
    if (columna < 0 || columna >= renglon.size())
        return 0;
    bool ok = false;
    const qint64 v = renglon.at(columna).toLongLong(&ok);
    return ok ? v : 0;
}

// Rows with a time go before rows without; then by time, then by key.
bool vaAntes(const QVariantList &a, const QVariantList &b, int idxOrden, int idxLlave)
{
    if (idxOrden >= 0) {
        const QDateTime ta = horaDeRenglon(a, idxOrden);
        const QDateTime tb = horaDeRenglon(b, idxOrden);
        if (ta.isValid() != tb.isValid())
            return ta.isValid();
        if (ta.isValid() && ta != tb)
            return ta < tb;
    }
    return llaveDe(a, idxLlave) < llaveDe(b, idxLlave);
}

bool tieneImagenes(const QList<ColumnaLeida> &columnas)
{
    return std::any_of(columnas.cbegin(), columnas.cend(),
                       [](const ColumnaLeida &c) { return c.tipoBase == u"bytea"_s; });
}

qint64 bytesDeImagenes(const QList<QVariantList> &renglones, const QList<ColumnaLeida> &columnas)
{
    QList<int> imagenes;
    for (int i = 0; i < columnas.size(); ++i) {
        if (columnas.at(i).tipoBase == u"bytea"_s)
            imagenes.append(i);
    }
    qint64 bytes = 0;
    if (imagenes.isEmpty())
        return bytes;
    for (const QVariantList &r : renglones) {
        for (int i : imagenes)
            bytes += r.value(i).toString().size() * qint64(sizeof(QChar));
    }
    return bytes;
}

// Keeps the rows of the window and the last one before it; true when
// something was dropped.
bool recortarVentana(QList<QVariantList> *renglones, const QDateTime &inicio, const QDateTime &fin, int columna)
{
    if ((!inicio.isValid() && !fin.isValid()) || columna < 0 || renglones->isEmpty())
        return false;
    auto antesDeInicio = [&](const QDateTime &t) { return inicio.isValid() && t < inicio; };
    auto dentro = [&](const QDateTime &t) {
        return t.isValid() && !antesDeInicio(t) && !(fin.isValid() && t > fin);
    };
    qsizetype previo = -1;
    for (qsizetype i = 0; i < renglones->size(); ++i) {
        const QDateTime t = horaDeRenglon(renglones->at(i), columna);
        if (t.isValid() && antesDeInicio(t))
            previo = i;
    }
    bool sobra = false;
    for (qsizetype i = 0; i < renglones->size() && !sobra; ++i)
        sobra = i != previo && !dentro(horaDeRenglon(renglones->at(i), columna));
    if (!sobra)
        return false;
    QList<QVariantList> quedan;
    for (qsizetype i = 0; i < renglones->size(); ++i) {
        if (i == previo || dentro(horaDeRenglon(renglones->at(i), columna)))
            quedan.append(renglones->at(i));
    }
    *renglones = std::move(quedan);
    return true;
}

qint64 milisegundosDeHoras(double horas)
{
    // Far beyond any stored time, far within a 64-bit count: a huge number
    // of hours is simply "all of it".
    constexpr double kTope = 100000.0 * 366 * 24 * 3600000;
    const double ms = horas * 3600000.0;
    if (std::isnan(ms))
        return 0;
    return qRound64(std::clamp(ms, -kTope, kTope));
}

QDateTime inicioVentana(const Periodo &periodo, const QDateTime &ahora, const QDateTime &ultimoDato, int idxHora)
{
    if (idxHora < 0)
        return {};
    switch (periodo.tipo) {
    case TipoPeriodo::todo:
        return {};
    case TipoPeriodo::rango:
        return periodo.desde;
    case TipoPeriodo::ultimas:
        return ahora.addMSecs(-milisegundosDeHoras(periodo.horas));
    case TipoPeriodo::ultimas_datos:
        if (!ultimoDato.isValid())
            return {};
        return std::min(ahora, ultimoDato).addMSecs(-milisegundosDeHoras(periodo.horas));
    }
    return {};
}

QDateTime finVentana(const Periodo &periodo, int idxHora)
{
    return idxHora >= 0 && periodo.tipo == TipoPeriodo::rango ? periodo.hasta : QDateTime();
}

QString dondeDe(const QStringList &condiciones)
{
    return condiciones.isEmpty() ? QString() : u" WHERE "_s + condiciones.join(u" AND "_s);
}

// false when a catalogue statement failed, which spoils the transaction up to
// its savepoint.
bool resolverTabla(CatalogoLectura &catalogo, TablaPedida *t)
{
    QSqlError falla;
    if (!buscarTabla(catalogo, t->nombre, &t->info, &falla)) {
        t->error = textoDeError(falla);
        return false;
    }
    if (!t->info.existe) {
        t->error = u"No se encontró la tabla %1"_s.arg(t->nombre);
        return true;
    }
    if (!t->info.legible) {
        t->error = u"No tienes permiso para ver esta tabla"_s;
        return true;
    }
    leerMarcasTabla(t->info.descripcion, &t->practica, &t->soloAgregar);
    // The collectors write their own tag; their tables only ever grow.
    const QStringList partes = t->info.descripcion.split(u';');
    for (const QString &p : partes) {
        if (p.trimmed().startsWith(u"ulmavera:collector:"_s))
            t->soloAgregar = true;
    }
    if (!leerColumnas(catalogo, t->info.oid, &t->columnas, &falla)) {
        t->error = textoDeError(falla);
        return false;
    }
    return true;
}

PlanTabla planDeTabla(const TablaPedida &t)
{
    PlanTabla plan;
    QStringList firmas;
    QList<QPair<int, QString>> llave;
    int conPosicion = 0;
    int unica = -1;
    for (int i = 0; i < t.columnas.size(); ++i) {
        const ColumnaLeida &c = t.columnas.at(i);
        firmas.append(c.nombre + QChar(0x1f) + c.tipoBase + QChar(0x1f) + QString::number(c.posLlave) + QChar(0x1f)
                      + QString::number(c.numero));
        if (plan.idxOrden < 0 && (c.tipoBase == u"timestamptz"_s || c.tipoBase == u"timestamp"_s))
            plan.idxOrden = i;
        if (plan.idxHora < 0 && c.tipo == TipoColumna::fecha)
            plan.idxHora = i;
        if (c.tipoBase == u"bytea"_s)
            plan.hayBytea = true;
        if (c.posLlave != -1) {
            ++conPosicion;
            unica = i;
            llave.append({c.posLlave, c.sql});
        }
    }
    plan.firma = firmas.join(QChar(0x1e));
    if (plan.idxOrden >= 0)
        plan.orden.append(t.columnas.at(plan.idxOrden).sql);
    std::stable_sort(llave.begin(), llave.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &l : llave) {
        if (!plan.orden.contains(l.second))
            plan.orden.append(l.second);
    }
    const bool relacionConDatos = t.info.relkind == u"r"_s || t.info.relkind == u"p"_s;
    if (t.soloAgregar && relacionConDatos && conPosicion == 1) {
        const QString &tipo = t.columnas.at(unica).tipoBase;
        if (tipo == u"int2"_s || tipo == u"int4"_s || tipo == u"int8"_s)
            plan.idxLlave = unica;
    }
    return plan;
}

Periodo periodoDe(const LectorIncremental::Datos &d, const QString &nombre)
{
    return d.plan.value(nombre, Periodo());
}

// The first value of a column of a practice table, read under the same guard
// as any table; invalid whenever anything is missing or fails.
QVariant valorDePractica(QSqlDatabase &db, CatalogoLectura &catalogo, const QString &tabla, const QString &columna,
                         const LecturaReservada &lectura, bool soloHora)
{
    InfoTabla info;
    QSqlError falla;
    if (!buscarTabla(catalogo, tabla, &info, &falla) || !info.existe || !info.legible
        || !guardiaDeTabla(db, lectura, info.nombreSql).isEmpty())
        return {};
    QList<ColumnaLeida> columnas;
    if (!leerColumnas(catalogo, info.oid, &columnas, &falla))
        return {};
    const auto c = std::find_if(columnas.cbegin(), columnas.cend(),
                                [&](const ColumnaLeida &x) { return x.nombre == columna; });
    if (c == columnas.cend())
        return {};
    if (soloHora && c->tipoBase != u"timestamptz"_s && c->tipoBase != u"timestamp"_s)
        return {};
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT %1 FROM %2 LIMIT 1"_s.arg(c->sql, info.nombreSql)) || !q.next() || q.isNull(0))
        return {};
    return q.value(0);
}

QDateTime relojPractica(QSqlDatabase &db, CatalogoLectura &catalogo, const LecturaReservada &lectura)
{
    return horaDeValor(valorDePractica(db, catalogo, kCorrida, u"reloj"_s, lectura, true));
}

QVariant primerValor(QSqlDatabase &db, CatalogoLectura &catalogo, const QString &tabla, const QString &columna,
                     const LecturaReservada &lectura)
{
    return valorDePractica(db, catalogo, tabla, columna, lectura, false);
}

// In read committed each statement sees rows committed since the one before:
// the rows of an increment key are then read up to the maximum taken first,
// so that the next read's increment neither skips nor repeats a row.
QString maximoDeLlave(QSqlDatabase &db, const TablaPedida &t, const PlanTabla &plan, EntradaCache *entrada)
{
    QVariant v;
    QString falla;
    if (!maximoDeColumna(db, t.info.nombreSql, t.columnas.at(plan.idxLlave).sql, &v, &falla))
        return falla;
    if (v.isValid() && !v.isNull())
        entrada->maxLlave = v.toLongLong();
    return {};
}

void hastaLaLlave(const TablaPedida &t, const PlanTabla &plan, const std::optional<qint64> &maximo,
                  QStringList *condiciones, QVariantList *valores)
{
    condiciones->append(t.columnas.at(plan.idxLlave).sql + u" <= ?"_s);
    valores->append(maximo ? QVariant::fromValue<qint64>(*maximo) : QVariant(QMetaType::fromType<qint64>()));
}

// A read whose tables are held apart: the row before the window and the
// window are one statement, declared as a cursor now, while the tables are
// held, and fetched once they are let go. A window that begins at the newest
// data finds that time in the same statement: no statement may be planned
// after the hold. Each row carries, after the table's columns, 0 for the row
// before the window or 1, and the window's start.
struct CursorPendiente
{
    QString nombre;
    // The window's start comes with the rows (ultimas_datos).
    bool desdeDelServidor = false;
};

// How far back a window found by the server may reach: beyond it the read
// takes the statements of its own road (the server's times end sooner than
// the program's).
constexpr double kHorasCursor = 10.0 * 366 * 24;

bool cabeEnCursor(const TablaPedida &t, const PlanTabla &plan, const Periodo &periodo)
{
    if (tieneImagenes(t.columnas))
        return false;
    return plan.idxHora < 0 || periodo.tipo != TipoPeriodo::ultimas_datos
           || (periodo.horas >= -kHorasCursor && periodo.horas <= kHorasCursor);
}

QString declararCompleta(LectorIncremental::Datos &d, QSqlDatabase &db, const TablaPedida &t, const PlanTabla &plan,
                         const Periodo &periodo, const QDateTime &ahora, EntradaCache *entrada,
                         CursorPendiente *cursor)
{
    const QString &tabla = t.info.nombreSql;
    const QString columnaHora = plan.idxHora >= 0 ? t.columnas.at(plan.idxHora).sql : QString();
    const QString lista = expresionesDeColumnas(t.columnas).join(u", "_s);
    const QString orden = plan.orden.isEmpty() ? QString() : u" ORDER BY "_s + plan.orden.join(u", "_s);
    const int limite = limiteDe(d.maxRenglones);
    QVariantList valores;
    auto valor = [&](const QVariant &v) -> QString {
        valores.append(v);
        return u"$"_s + QString::number(valores.size());
    };

    QString con;
    QString ventana;
    bool delServidor = false;
    QDateTime inicio;
    if (plan.idxHora >= 0 && periodo.tipo == TipoPeriodo::ultimas_datos) {
        delServidor = true;
        // In this order: $1, then $2.
        const QString momento = valor(textoIso(ahora));
        const QString horas = valor(QString(QString::number(milisegundosDeHoras(periodo.horas)) + u" milliseconds"_s));
        con = u"WITH ulmavera_ventana (desde) AS MATERIALIZED (SELECT LEAST(CAST(%1 AS "
              "pg_catalog.timestamptz), pg_catalog.max(%2)) OPERATOR(pg_catalog.-) CAST(%3 AS pg_catalog.interval) "
              "FROM %4) "_s.arg(momento, columnaHora, horas, tabla);
        ventana = u"(SELECT desde FROM ulmavera_ventana)"_s;
    } else {
        inicio = inicioVentana(periodo, ahora, QDateTime(), plan.idxHora);
        if (inicio.isValid())
            ventana = u"CAST(%1 AS pg_catalog.timestamptz)"_s.arg(valor(textoIso(inicio)));
    }
    const QDateTime fin = finVentana(periodo, plan.idxHora);

    QString antes;
    QStringList condiciones;
    if (!ventana.isEmpty()) {
        QStringList descendente{columnaHora + u" DESC"_s};
        for (const QString &o : plan.orden)
            descendente.append(o + u" DESC"_s);
        antes = u"(SELECT %1, 0, %2 FROM %3 WHERE %4 < %2 ORDER BY %5 LIMIT 1) UNION ALL "_s.arg(
            lista, ventana, tabla, columnaHora, descendente.join(u", "_s));
        condiciones.append(delServidor ? u"(%1 IS NULL OR %2 >= %1)"_s.arg(ventana, columnaHora)
                                       : u"%2 >= %1"_s.arg(ventana, columnaHora));
    }
    if (fin.isValid())
        condiciones.append(columnaHora + u" <= CAST(%1 AS pg_catalog.timestamptz)"_s.arg(valor(textoIso(fin))));
    const QString dentro = u"(SELECT %1, 1, %2 FROM %3%4%5 LIMIT %6)"_s.arg(
        lista, ventana.isEmpty() ? u"NULL::pg_catalog.timestamptz"_s : ventana, tabla, dondeDe(condiciones), orden,
        QString::number(qint64(limite) + 1));

    const QString nombre = u"ulmavera_lectura_"_s + QString::number(++d.cursores);
    QSqlError falla;
    if (!declararCursor(db, nombre, con + antes + dentro, valores, &falla))
        return textoDeError(falla);
    if (plan.idxLlave >= 0) {
        if (const QString error = maximoDeLlave(db, t, plan, entrada); !error.isEmpty())
            return error;
    }
    entrada->desdeLeido = inicio;
    entrada->hastaLeido = fin;
    cursor->nombre = nombre;
    cursor->desdeDelServidor = delServidor;
    return {};
}

// The rows of the window come back counted, in `aplazada`, and are decoded
// once the read's transaction has ended; only the last row before the window
// is in the entry.
QString leerCompleta(QSqlDatabase &db, const TablaPedida &t, const PlanTabla &plan, const Periodo &periodo,
                     const QDateTime &ahora, int maxRenglones, bool comprometida, EntradaCache *entrada,
                     qint64 *presupuesto, std::shared_ptr<QSqlQuery> *aplazada)
{
    const bool llaveAntes = comprometida && plan.idxLlave >= 0;
    if (llaveAntes) {
        if (const QString falla = maximoDeLlave(db, t, plan, entrada); !falla.isEmpty())
            return falla;
    }
    const QString &tabla = t.info.nombreSql;
    const QString columnaHora = plan.idxHora >= 0 ? t.columnas.at(plan.idxHora).sql : QString();
    QDateTime ultimoDato;
    if (periodo.tipo == TipoPeriodo::ultimas_datos && plan.idxHora >= 0) {
        QVariant v;
        QString error;
        if (!maximoDeColumna(db, tabla, columnaHora, &v, &error))
            return error;
        ultimoDato = horaDeValor(v);
    }
    const QDateTime inicio = inicioVentana(periodo, ahora, ultimoDato, plan.idxHora);
    const QDateTime fin = finVentana(periodo, plan.idxHora);
    const QString lista = expresionesDeColumnas(t.columnas).join(u", "_s);
    const QString orden = plan.orden.isEmpty() ? QString() : u" ORDER BY "_s + plan.orden.join(u", "_s);
    const int limite = limiteDe(maxRenglones);

    QStringList condiciones;
    QVariantList valores;
    qint64 contados = 0;
    QList<QVariantList> &renglones = entrada->tabla.renglones;
    if (inicio.isValid()) {
        const QString desde = textoIso(inicio);
        condiciones.append(columnaHora + u" >= CAST(? AS timestamptz)"_s);
        valores.append(desde);
        QStringList descendente{columnaHora + u" DESC"_s};
        for (const QString &o : plan.orden)
            descendente.append(o + u" DESC"_s);
        qint64 total = 0;
        const QString error = consultarRenglones(
            db,
            u"SELECT %1 FROM %2 WHERE %3 < CAST(? AS timestamptz) ORDER BY %4 LIMIT 1"_s.arg(
                lista, tabla, columnaHora, descendente.join(u", "_s)),
            {desde}, t.columnas, 1, &renglones, &total, presupuesto);
        if (!error.isEmpty())
            return error;
        contados += total;
    }
    if (fin.isValid()) {
        condiciones.append(columnaHora + u" <= CAST(? AS timestamptz)"_s);
        valores.append(textoIso(fin));
    }
    if (llaveAntes)
        hastaLaLlave(t, plan, entrada->maxLlave, &condiciones, &valores);
    const int resto = std::max(0, limite - int(renglones.size()));
    qint64 total = 0;
    const QString error = consultarRenglones(
        db,
        u"SELECT %1 FROM %2%3%4 LIMIT %5"_s.arg(lista, tabla, dondeDe(condiciones), orden,
                                                QString::number(qint64(resto) + 1)),
        valores, t.columnas, resto, &renglones, &total, presupuesto, aplazada);
    if (!error.isEmpty())
        return error;
    contados += total;
    if (contados > limite)
        return textoDemasiadosRenglones();
    if (plan.idxLlave >= 0 && !llaveAntes) {
        if (const QString falla = maximoDeLlave(db, t, plan, entrada); !falla.isEmpty())
            return falla;
    }
    entrada->desdeLeido = inicio;
    entrada->hastaLeido = fin;
    return {};
}

struct Incremento
{
    bool posible = true;
    QString error;
};

Incremento leerNuevos(QSqlDatabase &db, const TablaPedida &t, const PlanTabla &plan, const QDateTime &fin,
                      int maxRenglones, bool comprometida, EntradaCache *entrada, qint64 *presupuesto)
{
    const QString &tabla = t.info.nombreSql;
    const QString &llave = t.columnas.at(plan.idxLlave).sql;
    QVariant maximo;
    QString error;
    if (!maximoDeColumna(db, tabla, llave, &maximo, &error))
        return {true, error};
    const bool nulo = !maximo.isValid() || maximo.isNull();
    if (entrada->maxLlave && (nulo || maximo.toLongLong() < *entrada->maxLlave))
        return {false, {}};
    if (nulo || (entrada->maxLlave && maximo.toLongLong() == *entrada->maxLlave))
        return {true, {}};

    const int limite = limiteDe(maxRenglones);
    QStringList condiciones;
    QVariantList valores;
    if (entrada->maxLlave) {
        condiciones.append(llave + u" > ?"_s);
        valores.append(QVariant::fromValue<qint64>(*entrada->maxLlave));
    }
    if (fin.isValid()) {
        condiciones.append(t.columnas.at(plan.idxHora).sql + u" <= CAST(? AS timestamptz)"_s);
        valores.append(textoIso(fin));
    }
    if (comprometida)
        hastaLaLlave(t, plan, maximo.toLongLong(), &condiciones, &valores);
    QList<QVariantList> nuevos;
    qint64 total = 0;
    error = consultarRenglones(db,
                               u"SELECT %1 FROM %2%3 ORDER BY %4 LIMIT %5"_s.arg(
                                   expresionesDeColumnas(t.columnas).join(u", "_s), tabla, dondeDe(condiciones),
                                   llave, QString::number(qint64(limite) + 1)),
                               valores, t.columnas, limite, &nuevos, &total, presupuesto);
    if (!error.isEmpty())
        return {true, error};
    if (total > limite)
        return {false, {}};

    // Rows arrive by key; most also come last in time, the rest find their
    // place by binary search instead of a new sort of everything kept.
    QList<QVariantList> &renglones = entrada->tabla.renglones;
    for (QVariantList &r : nuevos) {
        const QDateTime t = horaDeRenglon(r, plan.idxOrden);
        if (t.isValid() && (!entrada->primeraHora.isValid() || t < entrada->primeraHora))
            entrada->primeraHora = t;
        if (renglones.isEmpty() || !vaAntes(r, renglones.constLast(), plan.idxOrden, plan.idxLlave)) {
            renglones.append(std::move(r));
            continue;
        }
        const auto lugar = std::upper_bound(
            renglones.cbegin(), renglones.cend(), r,
            [&](const QVariantList &a, const QVariantList &b) { return vaAntes(a, b, plan.idxOrden, plan.idxLlave); });
        renglones.insert(lugar - renglones.cbegin(), std::move(r));
    }
    entrada->maxLlave = maximo.toLongLong();
    return {true, {}};
}

struct TablaLeida
{
    QString error;
    std::shared_ptr<Tabla> tabla;
    // Rows still to decode after `tabla`'s, once the transaction has ended.
    std::shared_ptr<QSqlQuery> aplazada;
    QList<ColumnaLeida> columnas;
    int idxOrden = -1;
    // The kept entry keeps the rows too.
    bool guardar = false;
    // Declared, not fetched yet: its rows go to `aplazada` once the tables
    // are let go.
    CursorPendiente cursor;
};

// A table's savepoint keeps what its work declared when the work says so:
// going back to a savepoint closes the cursors opened since.
bool conPuntoConservado(QSqlDatabase &db, const std::function<bool()> &trabajo, QString *error)
{
    const QString punto = u"ulmavera_tabla_declarada"_s;
    if (!ejecutar(db, u"SAVEPOINT "_s + punto, error))
        return false;
    if (!trabajo() && !ejecutar(db, u"ROLLBACK TO SAVEPOINT "_s + punto, error))
        return false;
    return ejecutar(db, u"RELEASE SAVEPOINT "_s + punto, error);
}

// The rows of a declared read, all at once, to be decoded once the
// transaction has ended; empty when they came and are not too many.
QString traerCursor(LectorIncremental::Datos &d, QSqlDatabase &db, TablaLeida *a)
{
    const QString punto = u"ulmavera_traer"_s;
    QString texto;
    if (!ejecutar(db, u"SAVEPOINT "_s + punto, &texto))
        return u"No se pudo leer la tabla."_s;
    auto consulta = std::make_shared<QSqlQuery>(db);
    QSqlQuery &q = *consulta;
    q.setForwardOnly(false);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q.exec(u"FETCH ALL FROM "_s + a->cursor.nombre)) {
        const QString falla = textoDeError(q.lastError());
        q.finish();
        ejecutar(db, u"ROLLBACK TO SAVEPOINT "_s + punto, nullptr);
        ejecutar(db, u"RELEASE SAVEPOINT "_s + punto, nullptr);
        return falla;
    }
    if (!ejecutar(db, u"RELEASE SAVEPOINT "_s + punto, &texto))
        return u"No se pudo leer la tabla."_s;
    if (q.size() > limiteDe(d.maxRenglones)) {
        q.finish();
        return textoDemasiadosRenglones();
    }
    if (a->cursor.desdeDelServidor) {
        const QDateTime desde = q.first() ? horaDeValor(q.value(int(a->columnas.size()) + 1)) : QDateTime();
        q.seek(QSql::BeforeFirstRow);
        if (const auto it = d.cache.find(a->tabla->nombre); it != d.cache.end())
            it->desdeLeido = desde;
    }
    a->aplazada = consulta;
    if (d.vivas)
        d.vivas->append(consulta);
    return {};
}

TablaLeida leidaFallida(const QString &error)
{
    TablaLeida leida;
    leida.error = error;
    return leida;
}

TablaLeida leerTabla(LectorIncremental::Datos &d, QSqlDatabase &db, CatalogoLectura &catalogo,
                     const TablaPedida &pedida, const QDateTime &ahora, const QString &corrida)
{
    const QString guardia = guardiaDeTabla(db, *d.lectura, pedida.info.nombreSql);
    if (!guardia.isEmpty())
        return leidaFallida(guardia);
    // In read committed the table is held only from its guard on: what the
    // catalogue said of it before is asked again.
    const bool comprometida = !d.lectura->repetible;
    TablaPedida retenida;
    if (comprometida) {
        retenida.nombre = pedida.nombre;
        resolverTabla(catalogo, &retenida);
        if (!retenida.error.isEmpty())
            return leidaFallida(retenida.error);
    }
    const TablaPedida &t = comprometida ? retenida : pedida;
    const PlanTabla plan = planDeTabla(t);
    const Periodo periodo = periodoDe(d, t.nombre);
    const qint64 ahoraMs = d.reloj.elapsed();
    const bool conLlave = plan.idxLlave >= 0;

    // The kept entry leaves the cache here: a failed read must not leave it
    // behind, and a read that succeeds puts it back.
    EntradaCache entrada;
    bool tomada = false;
    if (const auto it = d.cache.find(t.nombre); it != d.cache.end()) {
        const EntradaCache &e = it.value();
        const qint64 vida = conLlave ? d.vigenciaConLlave : d.vigenciaSinLlave;
        tomada = (conLlave || plan.hayBytea) && e.oid == t.info.oid && e.nodo == t.info.nodo && e.firma == plan.firma
                 && e.conLlave == conLlave && (!t.practica || e.corrida == corrida) && ahoraMs - e.sello < vida;
        if (tomada)
            entrada = std::move(it.value());
        d.cache.erase(it);
    }

    const QDateTime fin = finVentana(periodo, plan.idxHora);
    bool completa = !tomada || (entrada.hastaLeido.isValid() && (!fin.isValid() || fin > entrada.hastaLeido));
    const qint64 presupuestoAntes = d.presupuesto;
    QString error;
    std::shared_ptr<QSqlQuery> aplazada;
    CursorPendiente cursor;
    if (!completa) {
        d.presupuesto -= entrada.bytesImagen;
        if (d.presupuesto < 0)
            error = textoDemasiadasImagenes();
        if (error.isEmpty() && entrada.conLlave) {
            const Incremento inc = leerNuevos(db, t, plan, fin, d.maxRenglones, comprometida, &entrada, &d.presupuesto);
            completa = !inc.posible;
            error = inc.error;
        }
        if (!completa && error.isEmpty()) {
            QList<QVariantList> &renglones = entrada.tabla.renglones;
            const QDateTime ultimoDato =
                periodo.tipo == TipoPeriodo::ultimas_datos ? ultimaHora(renglones, plan.idxHora) : QDateTime();
            const QDateTime inicio = inicioVentana(periodo, ahora, ultimoDato, plan.idxHora);
            if (!entrada.desdeLeido.isValid() || (inicio.isValid() && inicio >= entrada.desdeLeido)) {
                if (recortarVentana(&renglones, inicio, fin, plan.idxHora)) {
                    entrada.primeraHora = primeraHora(renglones, plan.idxOrden);
                    entrada.bytesImagen = bytesDeImagenes(renglones, t.columnas);
                    d.presupuesto = presupuestoAntes - entrada.bytesImagen;
                }
                if (inicio.isValid())
                    entrada.desdeLeido = inicio;
                entrada.hastaLeido = fin;
            } else {
                completa = true;
            }
        }
    }
    if (completa && error.isEmpty()) {
        d.presupuesto = presupuestoAntes;
        entrada = EntradaCache();
        if (d.lectura->aparte && !comprometida && cabeEnCursor(t, plan, periodo))
            error = declararCompleta(d, db, t, plan, periodo, ahora, &entrada, &cursor);
        else
            error = leerCompleta(db, t, plan, periodo, ahora, d.maxRenglones, comprometida, &entrada,
                                 &d.presupuesto, &aplazada);
        if (aplazada && d.vivas)
            d.vivas->append(aplazada);
        entrada.primeraHora = primeraHora(entrada.tabla.renglones, plan.idxOrden);
        entrada.sello = ahoraMs;
    }
    if (error.isEmpty() && entrada.tabla.renglones.size() > limiteDe(d.maxRenglones))
        error = textoDemasiadosRenglones();
    if (!error.isEmpty()) {
        d.presupuesto = presupuestoAntes;
        return leidaFallida(error);
    }
    entrada.bytesImagen = presupuestoAntes - d.presupuesto;

    entrada.oid = t.info.oid;
    entrada.nodo = t.info.nodo;
    entrada.firma = plan.firma;
    entrada.corrida = t.practica ? corrida : QString();
    entrada.conLlave = conLlave;
    Tabla &tabla = entrada.tabla;
    tabla.nombre = t.nombre;
    tabla.columnas.clear();
    for (const ColumnaLeida &c : t.columnas)
        tabla.columnas.append({c.nombre, c.tipo});
    tabla.practica = t.practica;
    tabla.completa = true;
    tabla.desde = QDateTime();
    tabla.hasta = QDateTime();

    auto resultado = std::make_shared<Tabla>(tabla);
    resultado->desde = plan.idxOrden >= 0 ? entrada.primeraHora : QDateTime();
    resultado->hasta = ahora;

    // Rows of a table read in full every time are not worth keeping.
    if (!conLlave && !plan.hayBytea) {
        tabla.renglones.clear();
        entrada.bytesImagen = 0;
    }
    d.cache.insert(t.nombre, std::move(entrada));
    return {{}, resultado, aplazada, t.columnas, plan.idxOrden, conLlave || plan.hayBytea, cursor};
}

} // namespace

LectorIncremental::LectorIncremental(int maxRenglones, int vigenciaConLlave, int vigenciaSinLlave,
                                     qint64 presupuestoImagenes)
    : d(std::make_unique<Datos>())
{
    d->maxRenglones = maxRenglones;
    d->vigenciaConLlave = vigenciaConLlave;
    d->vigenciaSinLlave = vigenciaSinLlave;
    d->presupuestoImagenes = presupuestoImagenes;
    d->reloj.start();
}

LectorIncremental::~LectorIncremental() = default;

void LectorIncremental::fijarPlan(const QHash<QString, Periodo> &plan) { d->plan = plan; }

void LectorIncremental::entreTablas() {}

bool LectorIncremental::leer(QSqlDatabase &db, const QList<QString> &tablas, bool local, Foto *foto, QString *error)
{
    foto->tablas.clear();
    foto->errores.clear();
    foto->hora = QDateTime();

    QSet<QString> tomados;
    QStringList nombres;
    for (const QString &nombre : tablas) {
        if (tomados.contains(nombre))
            continue;
        if (tomados.size() >= kMaximoTablas) {
            foto->errores.insert(nombre, u"Este dashboard usa demasiadas tablas."_s);
            continue;
        }
        tomados.insert(nombre);
        nombres.append(nombre);
    }

    // Every table the read may plan is held and judged before it begins;
    // the practice clock is one of them.
    QStringList reservadas = nombres;
    if (!reservadas.contains(kCorrida))
        reservadas.append(kCorrida);
    // The catalogue's two statements are prepared before the tables are
    // held: they read only the catalogue, and every trip under the hold is
    // time the table's other readers wait.
    CatalogoLectura catalogo =
        db.isOpen() ? abrirCatalogo(db) : CatalogoLectura{QSqlQuery(db), QSqlQuery(db), false, {}};
    const LecturaReservada lectura = abrirLecturaReservada(db, reservadas, local, &d->reservaRecordada);
    if (!lectura.abierta)
        return fallar(error, lectura.error);
    d->lectura = &lectura;
    const auto soltar = qScopeGuard([this] { d->lectura = nullptr; });
    // The tables whose rows are decoded once the transaction has let them
    // go. Every way out before that rolls the transaction back first; their
    // kept entries, which hold only part of the rows, go.
    QList<TablaLeida> aplazadas;
    QList<std::shared_ptr<QSqlQuery>> vivas;
    d->vivas = &vivas;
    auto olvidar = qScopeGuard([&] {
        d->vivas = nullptr;
        for (const TablaLeida &a : std::as_const(aplazadas))
            d->cache.remove(a.tabla->nombre);
    });
    // The transaction is always rolled back: nothing here writes.
    QString texto;
    auto abandonar = [&](const QString &causa) {
        db.rollback();
        return fallar(error, causa);
    };

    QDateTime horaServidor;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // current_database() is a name: a department's || for names where
        // the reader's path reaches would be a closer match than pg_catalog's.
        if (!q.exec(u"SELECT pg_catalog.now(), pg_catalog.current_database() OPERATOR(pg_catalog.||) ' ' "
                    "OPERATOR(pg_catalog.||) pg_catalog.pg_postmaster_start_time()::pg_catalog.text"_s)
            || !q.next())
            return abandonar(textoFalloSql(q.lastError()));
        horaServidor = q.value(0).toDateTime();
        const QString identidad = q.value(1).toString();
        // Another database, or the same one after a restart: nothing kept
        // may be trusted.
        if (identidad != d->identidad) {
            d->cache.clear();
            d->identidad = identidad;
        }
    }

    if (!catalogo.listo)
        return abandonar(textoFalloSql(catalogo.error));

    // Every lookup under one savepoint: they read only the catalogue, and fail
    // only when a wait gives up or the connection goes. After a failure each
    // is looked up again under a savepoint of its own, so that one table's
    // failure stays its own.
    QList<TablaPedida> pedidas;
    for (const QString &nombre : std::as_const(nombres))
        pedidas.append(TablaPedida{nombre, {}, {}, {}, false, false});
    bool resueltas = true;
    auto resolverTodas = [&] {
        for (TablaPedida &t : pedidas) {
            if (resueltas)
                resueltas = resolverTabla(catalogo, &t);
        }
    };
    if (!conPuntoDeGuardado(db, resolverTodas, &texto))
        return abandonar(texto);
    for (TablaPedida &t : pedidas) {
        if (resueltas)
            break;
        t = TablaPedida{t.nombre, {}, {}, {}, false, false};
        if (!conPuntoDeGuardado(db, [&] { resolverTabla(catalogo, &t); }, &texto))
            return abandonar(texto);
    }

    QDateTime hora;
    QString corrida;
    const bool hayPractica =
        std::any_of(pedidas.cbegin(), pedidas.cend(), [](const TablaPedida &t) { return t.practica && t.error.isEmpty(); });
    if (hayPractica) {
        if (!conPuntoDeGuardado(db, [&] { hora = relojPractica(db, catalogo, lectura); }, &texto))
            return abandonar(texto);
        if (!conPuntoDeGuardado(
                db,
                [&] {
                    const QVariant v = primerValor(db, catalogo, kCorrida, u"corrida"_s, lectura);
                    corrida = v.isValid() ? v.toString() : QString();
                },
                &texto))
            return abandonar(texto);
    }
    if (!hora.isValid())
        hora = horaServidor;

    // The tables with picture columns share the budget: each may take an
    // equal part, and what the smaller ones leave is shared again among those
    // that did not fit. Which table fails then depends on the tables, never on
    // the order the dashboard names them in.
    QList<int> porLeer;
    qsizetype conImagenes = 0;
    for (int i = 0; i < pedidas.size(); ++i) {
        const TablaPedida &t = pedidas.at(i);
        if (!t.error.isEmpty()) {
            foto->errores.insert(t.nombre, t.error);
            d->cache.remove(t.nombre);
            continue;
        }
        porLeer.append(i);
        if (tieneImagenes(t.columnas))
            ++conImagenes;
    }
    qint64 parte = d->presupuestoImagenes / std::max<qsizetype>(1, conImagenes);
    qint64 gastado = 0;
    QHash<QString, std::shared_ptr<Tabla>> leidas;
    bool primera = true;
    while (!porLeer.isEmpty()) {
        QList<int> sinLugar;
        for (const int i : std::as_const(porLeer)) {
            const TablaPedida &t = pedidas.at(i);
            if (!primera)
                entreTablas();
            primera = false;
            // The worker's thread is ending: what is left is not read.
            if (QThread::currentThread()->isInterruptionRequested())
                return abandonar(u"La lectura se detuvo."_s);
            d->presupuesto = parte;
            TablaLeida leida;
            if (!conPuntoConservado(
                    db,
                    [&] {
                        leida = leerTabla(*d, db, catalogo, t, hora, corrida);
                        return leida.tabla && !leida.cursor.nombre.isEmpty();
                    },
                    &texto))
                return abandonar(texto);
            if (leida.tabla) {
                leidas.insert(t.nombre, leida.tabla);
                gastado += parte - d->presupuesto;
                if (leida.aplazada || !leida.cursor.nombre.isEmpty())
                    aplazadas.append(leida);
            } else if (leida.error == textoDemasiadasImagenes()) {
                sinLugar.append(i);
            } else {
                foto->errores.insert(t.nombre, leida.error);
                d->cache.remove(t.nombre);
            }
        }
        porLeer.clear();
        if (sinLugar.isEmpty())
            break;
        const qint64 nueva = (d->presupuestoImagenes - gastado) / sinLugar.size();
        if (nueva > parte) {
            parte = nueva;
            porLeer = sinLugar;
            continue;
        }
        for (const int i : std::as_const(sinLugar)) {
            foto->errores.insert(pedidas.at(i).nombre, textoDemasiadasImagenes());
            d->cache.remove(pedidas.at(i).nombre);
        }
    }
    catalogo.tabla.finish();
    catalogo.columnas.finish();

    // Every statement of the read is planned: the tables held apart are let
    // go, and the declared reads fetch their rows.
    if (lectura.aparte)
        lectura.aparte->soltar();
    for (auto it = aplazadas.begin(); it != aplazadas.end();) {
        if (it->cursor.nombre.isEmpty()) {
            ++it;
            continue;
        }
        const QString falla = traerCursor(*d, db, &*it);
        if (falla.isEmpty()) {
            ++it;
            continue;
        }
        const QString nombre = it->tabla->nombre;
        leidas.remove(nombre);
        foto->errores.insert(nombre, falla);
        d->cache.remove(nombre);
        it = aplazadas.erase(it);
    }

    if (!db.rollback())
        return fallar(error, textoFalloSql(db.lastError()));
    d->vivas = nullptr;
    for (const TablaLeida &a : std::as_const(aplazadas)) {
        Tabla &tabla = *a.tabla;
        decodificarAplazados(*a.aplazada, a.columnas, &tabla.renglones);
        const QDateTime primera = primeraHora(tabla.renglones, a.idxOrden);
        if (a.idxOrden >= 0)
            tabla.desde = primera;
        if (const auto it = d->cache.find(tabla.nombre); it != d->cache.end()) {
            it->primeraHora = primera;
            if (a.guardar)
                it->tabla.renglones = tabla.renglones;
        }
    }
    olvidar.dismiss();
    vivas.clear();
    for (auto it = d->cache.begin(); it != d->cache.end();) {
        if (tomados.contains(it.key()))
            ++it;
        else
            it = d->cache.erase(it);
    }
    foto->hora = hora;
    foto->tablas = std::move(leidas);
    return true;
}
