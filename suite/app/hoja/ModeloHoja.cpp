#include "ModeloHoja.h"

#include "CeldaPg.h"
#include "MensajeServidor.h"
#include "Permisos.h"
#include "filtrosHoja.h"
#include "ordenHoja.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QMimeDatabase>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTime>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <atomic>
#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

std::atomic_int s_conexionesHoja{0};

// The types whose values the driver turns into something that loses part of
// them (infinity, BC, 24:00:00, a time's zone, a fraction that rounds into
// the next second, an oid past 2^31): read as text, held as the sheet holds
// them (valorDeBase).
bool leidaComoTexto(const ColumnaHoja &c)
{
    static const QStringList tipos{u"timestamptz"_s, u"timestamp"_s, u"time"_s, u"timetz"_s, u"date"_s};
    return c.tipoValor() == u"otro" || tipos.contains(c.tipoBaseValor());
}

QString citadas(const QList<ColumnaHoja> &columnas, const QList<int> &indices, const QString &sufijo = {})
{
    QStringList partes;
    for (int i : indices)
        partes.append(citarIdentificador(columnas.at(i).nombre) + sufijo);
    return partes.join(u", "_s);
}

}  // namespace

QString ModeloHoja::textoError(const QString &texto)
{
    return mensajeDelServidor(texto);
}

QString ModeloHoja::textoError(const QSqlError &error)
{
    return mensajeDelServidor(error);
}

ModeloHoja::ModeloHoja(const ConexionBd &conexion, const QString &contrasena, QObject *parent)
    : QAbstractTableModel(parent)
    , m_conexion(conexion)
    , m_nombreConexion(u"hoja_%1"_s.arg(++s_conexionesHoja))
    , m_buzon(std::make_shared<BuzonGuardado>())
{
    m_buzon->hoja = this;
    m_contrasena.fijar(contrasena);
}

ModeloHoja::~ModeloHoja()
{
    // A save still waiting on the server ends alone, its connection and its
    // password with it; its result finds no sheet. A result already posted
    // goes with this object.
    {
        const QMutexLocker cerrojo(&m_buzon->mutex);
        m_buzon->hoja = nullptr;
    }
    if (QSqlDatabase::contains(m_nombreConexion)) {
        bd().close();
        QSqlDatabase::removeDatabase(m_nombreConexion);
    }
    // The driver holds a reference to the password until its connection goes,
    // so the characters are only ours to wipe after that.
    m_contrasena.borrar();
}

QSqlDatabase ModeloHoja::bd() const
{
    return QSqlDatabase::database(m_nombreConexion, false);
}

bool ModeloHoja::asegurarConexion()
{
    const bool abierta = QSqlDatabase::contains(m_nombreConexion) && bd().isOpen();
    const QString contrasena = contrasenaLocal ? contrasenaLocal() : m_contrasena.texto();
    QString error;
    if (!m_conexion.abrir(m_nombreConexion, &error, contrasena)) {
        fijarMensaje(u"Sin conexión a la base: %1"_s.arg(error), true);
        return false;
    }
    // Every statement of this connection runs on the window's thread: none
    // waits for a lock or runs without a bound.
    if (abierta || acotarEspera(bd(), kEsperaVentanaMs, false))
        return true;
    const QString texto = textoError(bd().lastError());
    bd().close();
    fijarMensaje(u"Sin conexión a la base: %1"_s.arg(texto.isEmpty() ? u"no aceptó un límite de espera"_s : texto),
                 true);
    return false;
}

void ModeloHoja::fijarMensaje(const QString &texto, bool esError)
{
    m_mensaje = texto;
    m_mensajeEsError = esError;
    Q_EMIT mensajeChanged();
}

QString ModeloHoja::textoSoloLectura() const
{
    return bloqueoEscritura.isEmpty() ? u"%1 es de solo lectura"_s.arg(m_tabla) : bloqueoEscritura;
}

QVariantList ModeloHoja::columnas() const
{
    QVariantList lista;
    for (const ColumnaHoja &c : m_columnas) {
        lista.append(QVariantMap{{u"nombre"_s, c.nombre},
                                 {u"tipo"_s, c.tipo},
                                 {u"pk"_s, c.pk},
                                 {u"editable"_s, c.editable},
                                 {u"soloAd"_s, c.soloAd},
                                 {u"opciones"_s, c.opciones},
                                 {u"tipoValor"_s, c.tipoValor()}});
    }
    return lista;
}

QVariantMap ModeloHoja::filtros() const
{
    QVariantMap mapa;
    for (auto it = m_filtros.cbegin(); it != m_filtros.cend(); ++it)
        mapa.insert(QString::number(it.key()),
                    QVariantMap{{u"tipo"_s, it.value().tipo}, {u"valores"_s, it.value().valores}});
    return mapa;
}

bool ModeloHoja::hayCambios() const
{
    if (!m_borradas.isEmpty())
        return true;
    return std::any_of(m_filas.cbegin(), m_filas.cend(),
                       [](const FilaHoja &f) { return f.nueva || !f.cambiadas.isEmpty(); });
}

// --- the model interface ---------------------------------------------------

int ModeloHoja::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_filas.size());
}

int ModeloHoja::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columnas.size());
}

QVariant ModeloHoja::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_filas.size() || index.column() < 0
        || index.column() >= m_columnas.size())
        return {};
    const FilaHoja &fila = m_filas.at(index.row());
    const ColumnaHoja &columna = m_columnas.at(index.column());
    // value() and not at(): a row is never trusted to be as long as the columns.
    const QVariant valor = fila.valores.value(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case RolTexto:
        return textoCelda(columna, valor);
    case RolValor:
        return valor;
    case RolPendiente:
        return fila.nueva || fila.cambiadas.contains(index.column());
    case RolError:
        return fila.conError;
    case RolImagen: {
        if (columna.tipoValor() != u"imagen" || valor.isNull())
            return QString();
        const QByteArray bytes = valor.toByteArray();
        return QString(u"data:"_s + QMimeDatabase().mimeTypeForData(bytes).name() + u";base64,"_s
                       + QString::fromLatin1(bytes.toBase64()));
    }
    default:
        return {};
    }
}

QVariant ModeloHoja::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_columnas.size())
        return {};
    return m_columnas.at(section).nombre;
}

QHash<int, QByteArray> ModeloHoja::roleNames() const
{
    return {{Qt::DisplayRole, "display"}, {RolTexto, "texto"},   {RolValor, "valor"},
            {RolPendiente, "pendiente"},  {RolError, "conError"}, {RolImagen, "imagen"}};
}

namespace {

// The clock of a date-time as the sheet shows it; a moment with its zone in
// this PC's time.
QString textoMomento(const ColumnaHoja &columna, const QDateTime &momento)
{
    return (columna.tipoBaseValor() == u"timestamp" ? momento : momento.toLocalTime()).toString(u"yyyy-MM-dd HH:mm"_s);
}

// A time the server wrote that no QTime holds whole: its hours and minutes,
// and the zone a time with zone names ("10:00+02", "24:00").
QString textoHoraPg(const QString &texto)
{
    qsizetype zona = -1;
    for (qsizetype i = 8; i < texto.size() && zona < 0; ++i) {
        if (texto.at(i) == u'+' || texto.at(i) == u'-')
            zona = i;
    }
    return texto.left(5) + (zona < 0 ? QString() : texto.mid(zona));
}

}  // namespace

QString ModeloHoja::textoCelda(const ColumnaHoja &columna, const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull())
        return {};
    const QString &tipo = columna.tipoValor();
    const bool esTexto = valor.typeId() == QMetaType::QString;
    if (tipo == u"imagen")
        return u"(imagen)"_s;
    if (tipo == u"json")
        return u"{…}"_s;
    if (tipo == u"sino")
        return valor.toBool() ? u"Sí"_s : u"No"_s;
    if (tipo == u"hora")
        return esTexto ? textoHoraPg(valor.toString()) : valor.toTime().toString(u"HH:mm"_s);
    if (tipo == u"fechahora") {
        if (!esTexto)
            return textoMomento(columna, valor.toDateTime());
        // Held as the server wrote it: a fraction the milliseconds do not
        // hold is shown like any date-time; what no QDateTime holds
        // (infinity, BC, a year past 9999) as the server wrote it.
        const QString texto = valor.toString();
        const std::optional<MomentoPg> m = momentoPg(texto.toLatin1());
        if (!m)
            return texto;
        const qint64 ms = m->desfase ? m->reloj - qint64(*m->desfase) * 1000 : m->reloj;
        return textoMomento(columna, QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
    }
    if (tipo == u"flotante") {
        // What a double does not hold (NaN, the infinities, a numeric beyond
        // a double's range) as the server writes it.
        if (esTexto) {
            const std::optional<double> numero = dobleFinito(valor.toString());
            return numero ? QString::number(*numero, 'g', 12) : valor.toString();
        }
        return textoDoble(valor.toDouble(), 12);
    }
    return valor.toString();
}

QString ModeloHoja::textoCopiado(const ColumnaHoja &columna, const QVariant &valor)
{
    QString texto = textoCelda(columna, valor);
    // A carriage return would end the line for whoever pastes it, too.
    texto.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    return texto;
}

QVariant ModeloHoja::valorDeBase(const ColumnaHoja &columna, const QVariant &valor)
{
    if (valor.isNull())
        return valor;
    const QString &tipoBase = columna.tipoBaseValor();
    if (valor.typeId() == QMetaType::QString) {
        // Read as the server's text: held as a QDateTime or a QTime where
        // one holds it whole, else as that text, which goes back as it came.
        const QByteArray texto = valor.toString().toLatin1();
        if (tipoBase == u"time") {
            bool exacta = false;
            const std::optional<int> ms = horaPg(texto, &exacta);
            return ms && exacta ? QVariant(QTime::fromMSecsSinceStartOfDay(*ms)) : valor;
        }
        if (tipoBase == u"timestamptz" || tipoBase == u"timestamp") {
            const std::optional<MomentoPg> m = momentoPg(texto);
            if (!m || !m->exacto || m->desfase.has_value() != (tipoBase == u"timestamptz"))
                return valor;
            // A time without zone is its wall clock, held in UTC fields so
            // that no zone moves it on its way back.
            if (!m->desfase)
                return QDateTime::fromMSecsSinceEpoch(m->reloj, Qt::UTC);
            return QDateTime::fromMSecsSinceEpoch(m->reloj - qint64(*m->desfase) * 1000);
        }
        return valor;
    }
    if (tipoBase != u"timestamp")
        return valor;
    // The driver reads a time without zone as a local time of this PC; its
    // fields are the wall-clock time the column holds.
    const QDateTime momento = valor.toDateTime();
    return QDateTime(momento.date(), momento.time(), Qt::UTC);
}

QVariant ModeloHoja::valorParaBase(const ColumnaHoja &columna, const QVariant &valor)
{
    if (valor.isNull() || columna.tipoValor() != u"fechahora" || valor.typeId() == QMetaType::QString)
        return valor;
    // As text the server reads the value itself, whatever its TimeZone
    // setting: the driver would send every date-time as an instant, which a
    // column without zone turns into the server's wall-clock time.
    const QDateTime momento = valor.toDateTime();
    if (columna.tipoBaseValor() == u"timestamp")
        return momento.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
    return momento.toUTC().toString(Qt::ISODateWithMs);
}

int ModeloHoja::anchoTexto(int columna, const QFont &fuente) const
{
    if (columna < 0 || columna >= m_columnas.size())
        return -1;
    constexpr int kMaximo = 600;
    const QFontMetrics medidas(fuente);
    const ColumnaHoja &c = m_columnas.at(columna);
    int ancho = medidas.horizontalAdvance(c.nombre);
    for (const FilaHoja &fila : m_filas) {
        if (ancho >= kMaximo)
            break;
        ancho = std::max(ancho, medidas.horizontalAdvance(textoCelda(c, fila.valores.value(columna))));
    }
    return std::clamp(ancho + 16, 40, kMaximo);
}

QVariant ModeloHoja::clavePrimaria(int fila) const
{
    if (m_indiceClave < 0 || fila < 0 || fila >= m_filas.size())
        return {};
    return m_filas.at(fila).valores.value(m_indiceClave);
}

int ModeloHoja::filaDeClave(const QVariant &clave) const
{
    if (m_indiceClave < 0 || !clave.isValid())
        return -1;
    for (int i = 0; i < m_filas.size(); ++i) {
        if (m_filas.at(i).valores.value(m_indiceClave) == clave)
            return i;
    }
    return -1;
}

// --- opening a table -------------------------------------------------------

bool ModeloHoja::abrir(const QString &tabla)
{
    return abrirTabla(tabla, 0);
}

bool ModeloHoja::abrirTabla(const QString &tabla, int cargadosAntes)
{
    if (ocupadaGuardando())
        return false;
    if (!asegurarConexion())
        return false;
    QSqlDatabase db = bd();

    const qsizetype punto = tabla.indexOf(u'.');
    const QString esquema = punto >= 1 ? tabla.left(punto) : u"public"_s;
    const QString nombre = punto >= 1 ? tabla.mid(punto + 1) : tabla;

    // The names are matched exactly, as bound values, against the catalogue:
    // only a name the catalogue gave back reaches a statement, and then only
    // through citarIdentificador.
    quint32 oid = 0;
    bool soloLecturaCatalogo = true;
    {
        QSqlQuery q(db);
        q.prepare(u"SELECT c.oid, has_table_privilege(c.oid, 'INSERT'), "
                  "coalesce(obj_description(c.oid, 'pg_class'), '') FROM pg_class c "
                  "JOIN pg_namespace n ON n.oid = c.relnamespace "
                  "WHERE n.nspname = ? AND c.relname = ? AND c.relkind IN ('r','p')"_s);
        q.addBindValue(esquema);
        q.addBindValue(nombre);
        if (!q.exec() || !q.next()) {
            const QString error = q.lastError().isValid() ? textoError(q.lastError()) : QString();
            fijarMensaje(error.isEmpty() ? u"No existe la tabla %1"_s.arg(tabla) : error, true);
            return false;
        }
        oid = q.value(0).toUInt();
        soloLecturaCatalogo = !q.value(1).toBool() || q.value(2).toString() == u"ulmavera:interna";
    }

    const bool exportar = leerPuedeExportar(oid);

    QList<ColumnaHoja> columnas;
    {
        QSqlQuery q(db);
        // A type of another schema keeps its schema in its name, so that one
        // called numeric or timestamptz is "otro" here, never a number or a time.
        q.prepare(u"SELECT a.attname, CASE WHEN t.typnamespace = 'pg_catalog'::regnamespace THEN t.typname::text "
                  "ELSE t.typnamespace::regnamespace::text || '.' || t.typname END, "
                  "a.attidentity <> '' OR a.attgenerated <> '', "
                  "coalesce(col_description(a.attrelid, a.attnum), '') = 'ulmavera:solo-ad', "
                  "coalesce((SELECT k.n FROM pg_index i, unnest(i.indkey) WITH ORDINALITY AS k(att, n) "
                  "WHERE i.indrelid = a.attrelid AND i.indisprimary AND k.att = a.attnum), 0) "
                  "FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
                  "WHERE a.attrelid = ? AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"_s);
        q.addBindValue(oid);
        if (!q.exec()) {
            fijarMensaje(textoError(q.lastError()), true);
            return false;
        }
        while (q.next()) {
            ColumnaHoja c;
            c.nombre = q.value(0).toString();
            c.tipoBase = q.value(1).toString();
            c.tipo = tipoColumna(c.tipoBase);
            c.generada = q.value(2).toBool();
            c.soloAd = q.value(3).toBool();
            c.posicionClave = q.value(4).toInt();
            c.pk = c.posicionClave > 0;
            c.editable = !soloLecturaCatalogo && !c.generada && !c.soloAd && c.tipo != u"json" && c.tipo != u"otro";
            columnas.append(c);
        }
    }

    const QHash<QString, QVariantList> opciones = leerOpciones(oid);
    for (ColumnaHoja &c : columnas)
        c.opciones = opciones.value(c.nombre);
    leerDominios(oid, columnas);

    Definicion def;
    def.tablaCitada = citarIdentificador(esquema) + u'.' + citarIdentificador(nombre);
    def.columnas = columnas;
    for (int i = 0; i < columnas.size(); ++i) {
        if (columnas.at(i).pk)
            def.clave.append(i);
    }
    std::sort(def.clave.begin(), def.clave.end(),
              [&](int a, int b) { return columnas.at(a).posicionClave < columnas.at(b).posicionClave; });
    const bool otraTabla = tabla != m_tabla;
    if (!otraTabla) {
        // The filters stay on a reopening, but only where their column is
        // still the same one: a filter on a column dropped meanwhile would
        // make every later reading fail.
        for (auto it = m_filtros.cbegin(); it != m_filtros.cend(); ++it) {
            const int i = it.key();
            if (i < columnas.size() && i < m_columnas.size() && columnas.at(i).nombre == m_columnas.at(i).nombre)
                def.filtros.insert(i, it.value());
        }
    }

    int indiceClave = -1;
    for (int i = 0; i < columnas.size() && indiceClave < 0; ++i) {
        if (columnas.at(i).pk)
            indiceClave = i;
    }

    // The new columns are published only together with their rows: a failed
    // reading leaves the previous table whole.
    const bool bien = cargarDefinicion(def, soloLecturaCatalogo, otraTabla ? 0 : cargadosAntes, [&] {
        if (otraTabla)
            m_ordenColumna = -1;
        m_filtros = def.filtros;
        m_tabla = tabla;
        m_puedeExportar = exportar;
        m_esquema = esquema;
        m_nombreTabla = nombre;
        m_tablaCitada = def.tablaCitada;
        m_columnas = columnas;
        m_clave = def.clave;
        m_indiceClave = indiceClave;
        m_claveSimple = def.clave.size() == 1;
    });
    if (!bien)
        return false;
    fijarMensaje(m_soloLectura ? textoSoloLectura() : QString(), false);
    return true;
}

void ModeloHoja::leerDominios(quint32 oid, QList<ColumnaHoja> &columnas)
{
    // A domain's values are its base type's, down any chain of domains; only
    // the server's own types are known by their names.
    QSqlQuery q(bd());
    q.prepare(u"WITH RECURSIVE cadena (columna, tipo, paso) AS ("
              " SELECT a.attname, a.atttypid, 0 FROM pg_attribute a"
              " WHERE a.attrelid = ? AND a.attnum > 0 AND NOT a.attisdropped"
              " UNION ALL"
              " SELECT c.columna, t.typbasetype, c.paso + 1 FROM cadena c JOIN pg_type t ON t.oid = c.tipo"
              " WHERE t.typtype = 'd')"
              " SELECT DISTINCT ON (c.columna) c.columna, t.typname, t.typnamespace = 'pg_catalog'::regnamespace"
              " FROM cadena c JOIN pg_type t ON t.oid = c.tipo WHERE c.paso > 0"
              " ORDER BY c.columna, c.paso DESC"_s);
    q.addBindValue(oid);
    if (!q.exec())
        return;
    while (q.next()) {
        if (!q.value(2).toBool())
            continue;
        for (ColumnaHoja &c : columnas) {
            if (c.nombre == q.value(0).toString()) {
                c.tipoBaseDominio = q.value(1).toString();
                c.tipoDominio = tipoColumna(c.tipoBaseDominio);
            }
        }
    }
}

bool ModeloHoja::leerPuedeExportar(quint32 oid)
{
    if (enLocal || contrasenaAdmin)
        return true;
    QSqlDatabase db = bd();
    QSqlQuery existe(db);
    if (!existe.exec(u"SELECT to_regprocedure('ulmavera.puedo_exportar(regclass)') IS NOT NULL"_s) || !existe.next()
        || !existe.value(0).toBool())
        return false;
    QSqlQuery q(db);
    q.prepare(u"SELECT ulmavera.puedo_exportar(?::oid::regclass)"_s);
    q.addBindValue(oid);
    return q.exec() && q.next() && q.value(0).toBool();
}

QHash<QString, QVariantList> ModeloHoja::leerOpciones(quint32 oid)
{
    struct Referencia
    {
        QString columna, tabla, referida;
    };
    QList<Referencia> referencias;
    QSqlDatabase db = bd();
    {
        QSqlQuery q(db);
        q.prepare(u"SELECT a.attname, nf.nspname, cf.relname, af.attname FROM pg_constraint k "
                  "JOIN pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = k.conkey[1] "
                  "JOIN pg_class cf ON cf.oid = k.confrelid JOIN pg_namespace nf ON nf.oid = cf.relnamespace "
                  "JOIN pg_attribute af ON af.attrelid = k.confrelid AND af.attnum = k.confkey[1] "
                  "WHERE k.conrelid = ? AND k.contype = 'f'"_s);
        q.addBindValue(oid);
        if (!q.exec())
            return {};
        while (q.next()) {
            referencias.append({q.value(0).toString(),
                                citarIdentificador(q.value(1).toString()) + u'.'
                                    + citarIdentificador(q.value(2).toString()),
                                citarIdentificador(q.value(3).toString())});
        }
    }

    QHash<QString, QVariantList> opciones;
    // The lists share one bound: a busy table leaves its column without
    // choices rather than holding the window for each of them in turn.
    const QDeadlineTimer plazo(kEsperaVentanaMs);
    for (const Referencia &r : referencias) {
        const qint64 queda = plazo.remainingTime();
        if (queda <= 0)
            break;
        QString error;
        // Declared before the end of the transaction so that its prepared
        // statement is released outside it.
        QSqlQuery q(db);
        if (!empezarLectura(db, r.tabla, &error, int(std::min<qint64>(queda, kEsperaVentanaMs))))
            continue;
        QVariantList lista;
        q.setForwardOnly(true);
        if (q.exec(u"SELECT "_s + r.referida + u"::text FROM "_s + r.tabla + u" ORDER BY 1 LIMIT "_s
                   + QString::number(kOpciones))) {
            while (q.next()) {
                const QString valor = q.value(0).toString();
                lista.append(QVariantMap{{u"valor"_s, valor}, {u"texto"_s, valor}});
            }
        }
        terminarLectura(db);
        opciones.insert(r.columna, lista);
    }
    return opciones;
}

// --- reading rows ----------------------------------------------------------

ModeloHoja::Definicion ModeloHoja::definicion() const
{
    return {m_tablaCitada, m_columnas, m_clave, m_filtros};
}

bool ModeloHoja::hayAjuste() const
{
    return existeTabla(bd(), u"scada.ajuste"_s);
}

bool ModeloHoja::condicionFiltros(const Definicion &def, QString *condicion, QVariantList *valores,
                                  QString *error) const
{
    condicion->clear();
    QString zona;
    for (auto it = def.filtros.cbegin(); it != def.filtros.cend(); ++it) {
        if (it.key() < 0 || it.key() >= def.columnas.size()) {
            *error = u"Esa columna no existe"_s;
            return false;
        }
        const ColumnaHoja &columna = def.columnas.at(it.key());
        // The plant's zone is looked up only when a date-time filter needs it.
        if (zona.isEmpty() && columna.tipoValor() == u"fechahora")
            zona = zonaPlanta(hayAjuste());
        const QString sql = sqlFiltro(columna, it.value(), zona, valores, error);
        if (sql.isEmpty())
            return false;
        if (!condicion->isEmpty())
            condicion->append(u" AND "_s);
        condicion->append(u'(' + sql + u')');
    }
    return true;
}

bool ModeloHoja::leerFilas(const Definicion &def, ModoLectura modo, Lectura *lectura, bool contar, int limite)
{
    const int n = int(def.columnas.size());

    // Rows are ordered and paged by the whole primary key, compared as a row,
    // and by their physical address only when the table has no key. The key
    // items are read as text, so that a page boundary is bound back exactly
    // (microseconds, numeric digits) and cast by the server to the column's
    // own type.
    const bool porCtid = def.clave.isEmpty();
    const QString claves = porCtid ? u"ctid"_s : citadas(def.columnas, def.clave);
    const QString itemsClave = porCtid ? u"ctid"_s : citadas(def.columnas, def.clave, u"::text"_s);
    // ORDER BY names the key columns by their place in the select list: by
    // name they would be ambiguous with the key items, which carry the same
    // names.
    QStringList posiciones;
    if (porCtid)
        posiciones.append(QString::number(n + 1));
    for (int i : def.clave)
        posiciones.append(QString::number(i + 1));
    // Values the driver would not keep are read as the server's text; a key
    // column's value comes from its key item, which is text already.
    QStringList items;
    QList<int> deClave(n, -1);
    for (int i = 0; i < n; ++i) {
        const ColumnaHoja &c = def.columnas.at(i);
        deClave[i] = porCtid ? -1 : int(def.clave.indexOf(i));
        items.append(citarIdentificador(c.nombre) + (leidaComoTexto(c) && deClave[i] < 0 ? u"::text"_s : QString()));
    }
    QString lista = items.join(u", "_s);
    lista += (lista.isEmpty() ? QString() : u", "_s) + itemsClave;

    QString condicion;
    QVariantList valores;
    QString error;
    if (!condicionFiltros(def, &condicion, &valores, &error)) {
        fijarMensaje(error, true);
        return false;
    }
    QStringList condiciones;
    if (!condicion.isEmpty())
        condiciones.append(condicion);
    QVariantList valoresFilas = valores;
    if (modo == ModoLectura::Siguientes) {
        if (porCtid) {
            condiciones.append(u"ctid > ?::tid"_s);
            valoresFilas.append(m_ultimaClave.toString());
        } else {
            const QVariantList ultima = m_ultimaClave.toList();
            QStringList marcas;
            for (int i = 0; i < def.clave.size(); ++i) {
                marcas.append(u"?"_s);
                valoresFilas.append(ultima.value(i));
            }
            condiciones.append(u"("_s + claves + u") > ("_s + marcas.join(u", "_s) + u')');
        }
    }
    const QString where = condiciones.isEmpty() ? QString() : u" WHERE "_s + condiciones.join(u" AND "_s);

    QString sql;
    if (modo == ModoLectura::Ultimos) {
        QStringList descendente;
        for (const QString &p : std::as_const(posiciones))
            descendente.append(p + u" DESC"_s);
        sql = u"SELECT * FROM (SELECT "_s + lista + u" FROM "_s + def.tablaCitada + where + u" ORDER BY "_s
              + descendente.join(u", "_s) + u" LIMIT "_s + QString::number(kUltimos) + u") AS ultimos ORDER BY "_s
              + posiciones.join(u", "_s);
    } else if (modo != ModoLectura::SoloConteo) {
        sql = u"SELECT "_s + lista + u" FROM "_s + def.tablaCitada + where + u" ORDER BY "_s
              + posiciones.join(u", "_s) + u" LIMIT "_s
              + QString::number(limite);
    }

    QSqlDatabase db = bd();
    // The queries outlive the rollback, so that their prepared statements are
    // released outside the transaction even when it failed.
    QSqlQuery filas(db);
    QSqlQuery conteo(db);
    if (!empezarLectura(db, def.tablaCitada, &error)) {
        fijarMensaje(error, true);
        return false;
    }
    if (!sql.isEmpty()) {
        filas.setForwardOnly(true);
        // A numeric value as the decimal text the base holds: a double would
        // round it, and a save would write the rounded number back.
        filas.setNumericalPrecisionPolicy(QSql::HighPrecision);
        bool bien = filas.prepare(sql);
        for (const QVariant &v : std::as_const(valoresFilas))
            filas.addBindValue(v);
        bien = bien && filas.exec();
        if (!bien) {
            const QString texto = textoError(filas.lastError());
            terminarLectura(db);
            fijarMensaje(texto, true);
            return false;
        }
        const int claveEn = n;
        const int enClave = porCtid ? 1 : int(def.clave.size());
        while (filas.next()) {
            FilaHoja fila;
            fila.valores.reserve(n);
            for (int i = 0; i < n; ++i) {
                const ColumnaHoja &c = def.columnas.at(i);
                const bool deTexto = leidaComoTexto(c) && deClave[i] >= 0;
                fila.valores.append(valorDeBase(c, filas.value(deTexto ? claveEn + deClave[i] : i)));
            }
            fila.originales = fila.valores;
            lectura->filas.append(std::move(fila));
            if (porCtid) {
                lectura->ultimaClave = filas.value(claveEn).toString();
            } else {
                QVariantList clave;
                for (int i = 0; i < enClave; ++i)
                    clave.append(filas.value(claveEn + i).toString());
                lectura->ultimaClave = clave;
            }
        }
    }
    if (contar) {
        lectura->total = int(lectura->filas.size());
        conteo.setForwardOnly(true);
        bool bien = conteo.prepare(u"SELECT count(*) FROM "_s + def.tablaCitada
                                   + (condicion.isEmpty() ? QString() : u" WHERE "_s + condicion));
        for (const QVariant &v : std::as_const(valores))
            conteo.addBindValue(v);
        if (bien && conteo.exec() && conteo.next())
            lectura->total = int(std::min<qlonglong>(conteo.value(0).toLongLong(), std::numeric_limits<int>::max()));
    }
    terminarLectura(db);
    return true;
}

// A read writes nothing: said so to the server as its transaction begins,
// before the lock and the rules check. What keeps a department's code from
// running is that check; this only keeps a read from writing. `esperaMs`,
// when given, bounds this transaction's waits below the connection's.
bool ModeloHoja::empezarLectura(QSqlDatabase db, const QString &tablaCitada, QString *error, int esperaMs)
{
    QSqlQuery inicio(db);
    if (!inicio.exec(u"BEGIN READ ONLY"_s)) {
        *error = textoError(inicio.lastError());
        return false;
    }
    if (esperaMs > 0 && !acotarEspera(db, esperaMs, true)) {
        // Its query's error is not kept on the connection.
        *error = u"No se pudo preparar la lectura"_s;
        terminarLectura(db);
        return false;
    }
    QString texto;
    if (reservarLectura(db, tablaCitada, enLocal, &texto))
        return true;
    terminarLectura(db);
    *error = textoError(texto);
    return false;
}

void ModeloHoja::terminarLectura(QSqlDatabase db)
{
    db.rollback();
}

bool ModeloHoja::cargarDefinicion(const Definicion &def, bool soloLectura, int cargadosAntes,
                                  const std::function<void()> &publicar)
{
    const bool conFiltros = !def.filtros.isEmpty();
    const int limite = conFiltros ? cargadosAntes + kPagina : kUltimos;
    m_cargando = true;
    Q_EMIT cargaChanged();
    Lectura lectura;
    const bool bien =
        leerFilas(def, conFiltros ? ModoLectura::Primeros : ModoLectura::Ultimos, &lectura, true, limite);
    m_cargando = false;
    if (!bien) {
        Q_EMIT cargaChanged();
        return false;
    }
    beginResetModel();
    if (publicar)
        publicar();
    m_filas = std::move(lectura.filas);
    m_reserva.clear();
    m_borradas.clear();
    m_soloLectura = soloLectura || m_indiceClave < 0 || !m_claveSimple || !bloqueoEscritura.isEmpty();
    m_total = lectura.total;
    m_ultimaClave = lectura.ultimaClave;
    m_masEnBase = conFiltros && m_filas.size() == limite;
    fijarHayMas();
    endResetModel();
    Q_EMIT tablaChanged();
    Q_EMIT cambiosChanged();
    Q_EMIT cargaChanged();
    return true;
}

bool ModeloHoja::cargar(bool soloLectura, bool conservar)
{
    return cargarDefinicion(definicion(), soloLectura, conservar ? int(m_filas.size()) : 0, {});
}

void ModeloHoja::agregarAlFinal(QList<FilaHoja> &&nuevas)
{
    const int primero = int(m_filas.size());
    beginInsertRows({}, primero, primero + int(nuevas.size()) - 1);
    m_filas.append(std::move(nuevas));
    endInsertRows();
}

bool ModeloHoja::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_hayMas && !m_cargando;
}

void ModeloHoja::fijarHayMas()
{
    const qsizetype leidas = m_filas.size() + m_reserva.size();
    m_hayMas = !m_filtros.isEmpty() && (!m_reserva.isEmpty() || (m_masEnBase && leidas < m_total));
}

bool ModeloHoja::leerReserva()
{
    if (!asegurarConexion())
        return false;
    // A photo may weigh 2 MB: a table with photos reads a page at a time.
    const bool conFotos = std::any_of(m_columnas.cbegin(), m_columnas.cend(),
                                      [](const ColumnaHoja &c) { return c.tipoValor() == u"imagen"; });
    const int limite = conFotos ? kPagina : kAdelanto;
    m_cargando = true;
    Q_EMIT cargaChanged();
    Lectura lectura;
    const bool bien = leerFilas(definicion(), ModoLectura::Siguientes, &lectura, false, limite);
    m_cargando = false;
    if (!bien)
        return false;
    m_masEnBase = lectura.filas.size() == limite;
    if (!lectura.filas.isEmpty())
        m_ultimaClave = lectura.ultimaClave;
    m_reserva = std::move(lectura.filas);
    return true;
}

void ModeloHoja::fetchMore(const QModelIndex &parent)
{
    if (m_guardando || !canFetchMore(parent))
        return;
    if (m_reserva.isEmpty() && !leerReserva()) {
        m_hayMas = false;
        Q_EMIT cargaChanged();
        return;
    }
    const qsizetype n = std::min<qsizetype>(kPagina, m_reserva.size());
    if (n > 0) {
        QList<FilaHoja> pagina(std::make_move_iterator(m_reserva.begin()),
                               std::make_move_iterator(m_reserva.begin() + n));
        m_reserva.remove(0, n);
        agregarAlFinal(std::move(pagina));
    }
    fijarHayMas();
    Q_EMIT cargaChanged();
}

void ModeloHoja::cargarMas()
{
    fetchMore({});
}

bool ModeloHoja::recargar()
{
    if (ocupadaGuardando())
        return false;
    if (m_tabla.isEmpty() || hayCambios())
        return false;
    if (!asegurarConexion())
        return false;
    if (!m_filtros.isEmpty() && m_ultimaClave.isValid())
        return recargarNuevos();
    if (!cargar(m_soloLectura, true))
        return false;
    if (m_ordenColumna >= 0 && !m_hayMas)
        ordenarPor(m_ordenColumna);
    return true;
}

bool ModeloHoja::recargarNuevos()
{
    Lectura lectura;
    if (!leerFilas(definicion(), m_hayMas ? ModoLectura::SoloConteo : ModoLectura::Siguientes, &lectura, true,
                   kPagina))
        return false;
    if (!lectura.filas.isEmpty()) {
        agregarAlFinal(std::move(lectura.filas));
        m_ultimaClave = lectura.ultimaClave;
    }
    m_total = lectura.total;
    m_masEnBase = m_filas.size() + m_reserva.size() < m_total;
    fijarHayMas();
    Q_EMIT tablaChanged();
    Q_EMIT cargaChanged();
    return true;
}

// --- filters and order -----------------------------------------------------

bool ModeloHoja::fijarFiltro(int columna, const QString &tipo, const QVariantList &valores)
{
    if (ocupadaGuardando())
        return false;
    if (hayCambios()) {
        fijarMensaje(u"Guarda los cambios antes de filtrar"_s, true);
        return false;
    }
    if (columna < 0 || columna >= m_columnas.size()) {
        fijarMensaje(u"Esa columna no existe"_s, true);
        return false;
    }
    const FiltroHoja filtro{tipo, valores};
    QVariantList prueba;
    QString error;
    if (sqlFiltro(m_columnas.at(columna), filtro, zonaPlanta(false), &prueba, &error).isEmpty()) {
        fijarMensaje(error, true);
        return false;
    }
    const QMap<int, FiltroHoja> antes = m_filtros;
    m_filtros.insert(columna, filtro);
    if (asegurarConexion() && cargar(m_soloLectura, false)) {
        fijarMensaje({}, false);
        return true;
    }
    m_filtros = antes;
    return false;
}

void ModeloHoja::quitarFiltro(int columna)
{
    if (ocupadaGuardando())
        return;
    if (!m_filtros.contains(columna))
        return;
    if (hayCambios()) {
        fijarMensaje(u"Guarda los cambios antes de filtrar"_s, true);
        return;
    }
    m_filtros.remove(columna);
    if (!asegurarConexion() || !cargar(m_soloLectura, false))
        Q_EMIT tablaChanged();  // the filter is gone even though the rows could not be read again
}

void ModeloHoja::ordenarPor(int columna)
{
    if (ocupadaGuardando())
        return;
    if (columna < 0 || columna >= m_columnas.size())
        return;
    if (m_hayMas) {
        fijarMensaje(u"Para ordenar, carga todos los renglones o expórtalos"_s, true);
        return;
    }
    m_ordenColumna = columna;
    beginResetModel();
    // Empty cells last in every column, whether read or emptied by typing:
    // a comparison that leaves them unordered would make the order depend on
    // where they were.
    ordenarPorColumna(m_filas, m_columnas.at(columna), columna);
    endResetModel();
}

QStringList ModeloHoja::turnos()
{
    if (!asegurarConexion())
        return {};
    QSqlDatabase db = bd();
    if (!existeTabla(db, u"scada.turno"_s))
        return {};
    QSqlQuery q(db);
    QStringList nombres;
    if (!q.exec(u"SELECT nombre FROM scada.turno ORDER BY inicio"_s))
        return {};
    while (q.next())
        nombres.append(q.value(0).toString());
    return nombres;
}

// --- export ----------------------------------------------------------------

std::optional<ConsultaExportar> ModeloHoja::consultaExportar() const
{
    if (m_tabla.isEmpty() || !m_puedeExportar || !QSqlDatabase::contains(m_nombreConexion))
        return std::nullopt;
    const Definicion def = definicion();
    QString condicion;
    QVariantList valores;
    QString error;
    if (!condicionFiltros(def, &condicion, &valores, &error))
        return std::nullopt;
    const QString where = condicion.isEmpty() ? QString() : u" WHERE "_s + condicion;
    QList<int> todas(m_columnas.size());
    std::iota(todas.begin(), todas.end(), 0);

    ConsultaExportar consulta;
    consulta.conexion = m_conexion;
    consulta.contrasena.fijar(contrasenaLocal ? contrasenaLocal() : m_contrasena.texto());
    consulta.local = enLocal;
    consulta.tabla = m_tablaCitada;
    consulta.sql = u"SELECT "_s + citadas(m_columnas, todas) + u" FROM "_s + m_tablaCitada + where + u" ORDER BY "_s
                   + (m_clave.isEmpty() ? u"ctid"_s : citadas(m_columnas, m_clave));
    consulta.sqlConteo = u"SELECT count(*) FROM "_s + m_tablaCitada + where;
    consulta.valores = valores;
    for (const ColumnaHoja &c : m_columnas)
        consulta.columnas.append({c.nombre, c.tipoValor()});
    return consulta;
}
