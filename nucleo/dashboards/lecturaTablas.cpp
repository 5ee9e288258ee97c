#include "lecturaTablas.h"

#include "catalogoTablas.h"
#include "citasSql.h"
#include "guardasSql.h"

#include <QDate>
#include <QDateTime>
#include <QImageReader>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

const QString kPunto = u"ulmavera_tabla"_s;
const QString kPuntoConsulta = u"ulmavera_consulta"_s;

// The same relation filter as the dashboard catalogue: what the editor does
// not offer, the reader does not read either. These look-ups run as the
// reader before any judgement: what they call is the catalogue's whatever
// the path (see juicioSql.cpp).
const QString kConsultaTabla =
    u"SELECT c.oid, pg_catalog.format('%I.%I', n.nspname, c.relname), "
    u"pg_catalog.has_schema_privilege(n.oid, 'USAGE') AND pg_catalog.has_table_privilege(c.oid, 'SELECT'), "
    u"coalesce(pg_catalog.obj_description(c.oid, 'pg_class'), ''), c.relkind::pg_catalog.text, c.relfilenode "
    u"FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace "
    u"WHERE n.nspname OPERATOR(pg_catalog.=) ? AND c.relname OPERATOR(pg_catalog.=) ? AND "_s
    + filtroRelaciones();

// indkey is an int2vector, whose subscripts start at 0: array_position gives
// 0 for the first key column. The place is counted from the array's own
// lower bound so that it comes out 1-based whatever that bound is. Only the
// key's own columns count (the first indnkeyatts): a column the index only
// INCLUDEs may repeat and be NULL. A table with children by inheritance has
// no key for this reader: its key binds none of them, and a child may repeat
// it.
const QString kConsultaColumnas =
    u"SELECT a.attname, pg_catalog.quote_ident(a.attname), "_s
    + nombreDeTipo(u"b"_s)
    + u", p.lugar, a.attnum "
    u"FROM pg_catalog.pg_attribute a "
    u"JOIN pg_catalog.pg_type t ON t.oid OPERATOR(pg_catalog.=) a.atttypid "
    u"JOIN pg_catalog.pg_type b ON b.oid OPERATOR(pg_catalog.=) "
    u"CASE WHEN t.typtype OPERATOR(pg_catalog.=) 'd' THEN t.typbasetype ELSE t.oid END "
    u"LEFT JOIN pg_catalog.pg_index i ON i.indrelid OPERATOR(pg_catalog.=) a.attrelid AND i.indisprimary "
    u"AND NOT EXISTS (SELECT FROM pg_catalog.pg_inherits h JOIN pg_catalog.pg_class k "
    u"ON k.oid OPERATOR(pg_catalog.=) h.inhrelid WHERE h.inhparent OPERATOR(pg_catalog.=) a.attrelid "
    u"AND NOT k.relispartition) "
    u"LEFT JOIN LATERAL (SELECT pg_catalog.array_position(i.indkey::pg_catalog.int2[], a.attnum) "
    u"OPERATOR(pg_catalog.-) pg_catalog.array_lower(i.indkey::pg_catalog.int2[], 1) OPERATOR(pg_catalog.+) 1 "
    u"AS lugar) p ON p.lugar OPERATOR(pg_catalog.<=) i.indnkeyatts "
    u"WHERE a.attrelid OPERATOR(pg_catalog.=) ? AND a.attnum OPERATOR(pg_catalog.>) 0 AND NOT a.attisdropped "
    u"ORDER BY a.attnum"_s;

bool esEntero(int tipo)
{
    switch (tipo) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::ULong:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

QString filtroRelaciones()
{
    return u"c.relkind OPERATOR(pg_catalog.=) ANY ('{r,p,v,m}'::pg_catalog.\"char\"[]) AND NOT c.relispartition "
           u"AND NOT n.nspname OPERATOR(pg_catalog.~~) 'pg\\_%' "
           u"AND pg_catalog.strpos(n.nspname, '.') OPERATOR(pg_catalog.=) 0 "
           u"AND n.nspname OPERATOR(pg_catalog.<>) 'information_schema' AND n.nspname OPERATOR(pg_catalog.<>) ?"_s;
}

QString nombreDeTipo(const QString &alias)
{
    return u"CASE WHEN %1.typnamespace OPERATOR(pg_catalog.=) 'pg_catalog'::pg_catalog.regnamespace "
           u"THEN %1.typname::pg_catalog.text "
           u"ELSE %1.typnamespace::pg_catalog.regnamespace::pg_catalog.text OPERATOR(pg_catalog.||) '.' "
           u"OPERATOR(pg_catalog.||) %1.typname::pg_catalog.text END"_s.arg(alias);
}

QString textoDemasiadosRenglones()
{
    return u"Esta tabla tiene demasiados renglones. Elige un periodo más corto."_s;
}

QString textoDemasiadasImagenes()
{
    return u"Las imágenes de esta tabla ocupan demasiada memoria. Usa imágenes más pequeñas, menos renglones con "
           u"imagen o menos tablas con imágenes en este dashboard."_s;
}

bool fallar(QString *error, const QString &texto)
{
    if (error)
        *error = texto.trimmed().isEmpty() ? u"Sin conexión con la base."_s : texto;
    return false;
}

bool ejecutar(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = textoFalloSql(q.lastError());
    return false;
}

QStringList ajustesLectura()
{
    // Only SET statements here, which take no snapshot: a repeatable read
    // takes it at its first query, and its tables must be held before that,
    // or the judgement under the lock would read the catalogue as it was
    // before a commit the lock waited for. Row security stays off to the
    // end, so a policy makes a read fail instead of leaving rows out.
    return sentenciasEspera(esperasAcotadas(kEsperaSentenciaMs), AlcanceEspera::Transaccion)
           + QStringList{kSinSeguridadFilas};
}

bool empezarLectura(QSqlDatabase &db, bool repetible, QString *error)
{
    QSqlError fallo;
    if (!db.isOpen()
        || !empezarTransaccion(db, repetible ? Aislamiento::LecturaRepetible : Aislamiento::LeidoConfirmado,
                               Acceso::SoloLeer, &fallo, ajustesLectura())) {
        if (error)
            *error = textoFalloSql(fallo.isValid() ? fallo : db.lastError());
        return false;
    }
    return true;
}

bool conPuntoDeGuardado(QSqlDatabase &db, const std::function<void()> &trabajo, QString *error)
{
    if (!ejecutar(db, u"SAVEPOINT "_s + kPunto, error))
        return false;
    trabajo();
    // Always back to the savepoint: nothing here writes, and it clears the
    // aborted state a failed statement of the work leaves behind.
    return ejecutar(db, u"ROLLBACK TO SAVEPOINT "_s + kPunto, error)
           && ejecutar(db, u"RELEASE SAVEPOINT "_s + kPunto, error);
}

CatalogoLectura abrirCatalogo(QSqlDatabase &db)
{
    CatalogoLectura c{QSqlQuery(db), QSqlQuery(db), false, {}};
    c.tabla.setForwardOnly(true);
    c.columnas.setForwardOnly(true);
    const bool tabla = c.tabla.prepare(kConsultaTabla);
    const bool columnas = tabla && c.columnas.prepare(kConsultaColumnas);
    c.listo = tabla && columnas;
    if (!c.listo)
        c.error = c.tabla.lastError().isValid() ? c.tabla.lastError() : c.columnas.lastError();
    return c;
}

bool buscarTabla(CatalogoLectura &catalogo, const QString &nombre, InfoTabla *info, QSqlError *error)
{
    *info = InfoTabla();
    const qsizetype punto = nombre.indexOf(u'.');
    if (punto <= 0 || punto == nombre.size() - 1)
        return true;
    QSqlQuery &q = catalogo.tabla;
    q.bindValue(0, nombre.left(punto));
    q.bindValue(1, nombre.mid(punto + 1));
    q.bindValue(2, u"ulmavera"_s);
    if (!q.exec()) {
        if (error)
            *error = q.lastError();
        return false;
    }
    if (q.next()) {
        info->existe = true;
        info->oid = q.value(0).toUInt();
        info->nombreSql = q.value(1).toString();
        info->legible = q.value(2).toBool();
        info->descripcion = q.value(3).toString();
        info->relkind = q.value(4).toString();
        info->nodo = q.value(5).toUInt();
    }
    q.finish();
    return true;
}

bool leerColumnas(CatalogoLectura &catalogo, quint32 oid, QList<ColumnaLeida> *columnas, QSqlError *error)
{
    columnas->clear();
    QSqlQuery &q = catalogo.columnas;
    q.bindValue(0, oid);
    if (!q.exec()) {
        if (error)
            *error = q.lastError();
        return false;
    }
    while (q.next()) {
        ColumnaLeida c;
        c.nombre = q.value(0).toString();
        c.sql = q.value(1).toString();
        c.tipoBase = q.value(2).toString();
        c.tipo = tipoDeColumna(c.tipoBase);
        c.posLlave = q.isNull(3) ? -1 : q.value(3).toInt();
        c.numero = q.value(4).toInt();
        columnas->append(c);
    }
    q.finish();
    return true;
}

QString textoDeError(const QSqlError &error)
{
    const QString codigo = error.nativeErrorCode();
    if (codigo == u"42501"_s)
        return u"No tienes permiso para ver esta tabla"_s;
    if (const QString espera = textoEspera(codigo); !espera.isEmpty())
        return espera;
    if (codigo == u"22012"_s)
        return u"La tabla dio un error al calcularse."_s;
    return u"No se pudo leer la tabla."_s;
}

QStringList expresionesDeColumnas(const QList<ColumnaLeida> &columnas)
{
    QStringList lista;
    lista.reserve(columnas.size());
    for (const ColumnaLeida &c : columnas) {
        if (c.tipoBase == u"bytea"_s)
            lista.append(u"CASE WHEN pg_catalog.octet_length(%1) OPERATOR(pg_catalog.<=) %2 THEN %1 "
                         "WHEN %1 IS NOT NULL THEN ''::pg_catalog.bytea END"_s.arg(c.sql,
                                                                                 QString::number(kMaximoImagen)));
        else
            lista.append(c.sql);
    }
    return lista;
}

QString consultarRenglones(QSqlDatabase &db, const QString &sql, const QVariantList &valores,
                           const QList<ColumnaLeida> &columnas, int limite, QList<QVariantList> *renglones,
                           qint64 *total, qint64 *presupuesto, std::shared_ptr<QSqlQuery> *aplazada)
{
    *total = 0;
    // A prepared statement is freed when its query goes; in a transaction
    // that a failure aborted the server refuses that, and the statement would
    // stay on the connection for every failed read. So the query runs inside
    // a savepoint of its own, rolled back to while the query still lives.
    QString texto;
    if (!ejecutar(db, u"SAVEPOINT "_s + kPuntoConsulta, &texto))
        return u"No se pudo leer la tabla."_s;
    auto consulta = std::make_shared<QSqlQuery>(db);
    QSqlQuery &q = *consulta;
    auto fallo = [&](const QSqlError &error) {
        const QString t = textoDeError(error);
        ejecutar(db, u"ROLLBACK TO SAVEPOINT "_s + kPuntoConsulta, nullptr);
        ejecutar(db, u"RELEASE SAVEPOINT "_s + kPuntoConsulta, nullptr);
        return t;
    };
    QList<int> imagenes;
    bool conImagenes = false;
    for (int i = 0; i < columnas.size(); ++i) {
        if (columnas.at(i).tipoBase == u"bytea"_s) {
            conImagenes = true;
            if (presupuesto)
                imagenes.append(i);
        }
    }
    // Pictures are decoded as they come: what they take decides whether the
    // read goes on.
    const bool aplazar = aplazada && !conImagenes;
    // Aplazada, the whole result comes at once (no row by row), so that the
    // rows outlive the transaction.
    q.setForwardOnly(!aplazar);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q.prepare(sql))
        return fallo(q.lastError());
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec())
        return fallo(q.lastError());
    if (aplazar) {
        *aplazada = consulta;
        *total = std::max(0, q.size());
        if (*total > limite)
            q.finish();
        if (!ejecutar(db, u"RELEASE SAVEPOINT "_s + kPuntoConsulta, &texto))
            return u"No se pudo leer la tabla."_s;
        return {};
    }
    while (q.next()) {
        ++*total;
        if (*total > limite)
            continue;
        QVariantList renglon = leerRenglon(q, columnas);
        for (int i : imagenes) {
            *presupuesto -= renglon.at(i).toString().size() * qint64(sizeof(QChar));
            if (*presupuesto < 0) {
                q.finish();
                ejecutar(db, u"RELEASE SAVEPOINT "_s + kPuntoConsulta, nullptr);
                return textoDemasiadasImagenes();
            }
        }
        renglones->append(std::move(renglon));
    }
    if (q.lastError().isValid())
        return fallo(q.lastError());
    if (!ejecutar(db, u"RELEASE SAVEPOINT "_s + kPuntoConsulta, &texto))
        return u"No se pudo leer la tabla."_s;
    return {};
}

void decodificarAplazados(QSqlQuery &q, const QList<ColumnaLeida> &columnas, QList<QVariantList> *renglones)
{
    if (!q.isActive())
        return;
    if (q.size() > 0)
        renglones->reserve(renglones->size() + q.size());
    while (q.next())
        renglones->append(leerRenglon(q, columnas));
    q.finish();
}

QVariantList leerRenglon(QSqlQuery &q, const QList<ColumnaLeida> &columnas)
{
    QVariantList renglon;
    renglon.reserve(columnas.size());
    for (int i = 0; i < columnas.size(); ++i)
        renglon.append(q.isNull(i) ? QVariant() : valorDeCelda(q.value(i), columnas.at(i)));
    return renglon;
}

QVariant valorDeCelda(const QVariant &valor, const ColumnaLeida &columna)
{
    switch (columna.tipo) {
    case TipoColumna::numero: {
        if (esEntero(valor.typeId()))
            return QVariant::fromValue<qint64>(valor.toLongLong());
        bool ok = false;
        const double d = valor.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case TipoColumna::sino:
        return valor.toBool();
    case TipoColumna::fecha:
        if (valor.typeId() == QMetaType::QDate)
            return valor.toDate().startOfDay();
        return valor.toDateTime();
    case TipoColumna::texto:
        break;
    }
    if (columna.tipoBase == u"bytea"_s)
        return celdaDeImagen(valor.toByteArray(), formatosDeImagen());
    return valor.toString();
}

const QList<FirmaImagen> &firmasDeImagen()
{
    static const QList<FirmaImagen> firmas = {
        {QByteArray("\x89PNG\r\n\x1a\n", 8), 0, u"image/png"_s, "png"},
        {QByteArray("\xff\xd8\xff", 3), 0, u"image/jpeg"_s, "jpeg"},
        {QByteArray("WEBP", 4), 8, u"image/webp"_s, "webp"},
    };
    return firmas;
}

const QSet<QByteArray> &formatosDeImagen()
{
    static const QSet<QByteArray> formatos = [] {
        QSet<QByteArray> s;
        for (const QByteArray &f : QImageReader::supportedImageFormats())
            s.insert(f.toLower());
        return s;
    }();
    return formatos;
}

QVariant celdaDeImagen(const QByteArray &datos, const QSet<QByteArray> &formatos)
{
    const QVariant vacia = QString();
    if (datos.isEmpty() || datos.size() > kMaximoImagen)
        return vacia;
    for (const FirmaImagen &f : firmasDeImagen()) {
        if (datos.size() < f.desplazamiento + f.firma.size())
            continue;
        if (datos.mid(f.desplazamiento, f.firma.size()) != f.firma)
            continue;
        if (f.desplazamiento > 0 && !datos.startsWith("RIFF"))
            continue;
        const bool usable = formatos.contains(f.formato) || (f.formato == "jpeg" && formatos.contains("jpg"));
        if (!usable)
            return vacia;
        return QString(u"data:%1;base64,"_s.arg(f.mime) + QString::fromLatin1(datos.toBase64()));
    }
    return vacia;
}

bool maximoDeColumna(QSqlDatabase &db, const QString &tabla, const QString &columna, QVariant *valor,
                     QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // pg_catalog's by name: a plant's domain over a time would otherwise
    // prefer an aggregate made for it where the reader's path reaches.
    if (q.exec(u"SELECT pg_catalog.max(%1) FROM %2"_s.arg(columna, tabla)) && q.next()) {
        *valor = q.isNull(0) ? QVariant() : q.value(0);
        return true;
    }
    if (error)
        *error = textoDeError(q.lastError());
    return false;
}

} // namespace tablero
