/*
 * Serves the manuals of a PostgreSQL base from a worker thread: it lists them, downloads them into
 * a disk cache, uploads and deletes them. A request first makes sure of the connection and the
 * permission through prepararPeticion, and ends in one answer, either its own success signal or
 * fallo with a text for the person; the model relies on that to empty its queue. Contents travel
 * in parts, with cancellation looked at between them and the part halved when a statement runs out
 * of time. Ordinary queries use Qt's SQL classes, while the parts go through libpq on the same
 * connection. The cancel marks are atomics because other threads set them while a transfer keeps
 * this one busy.
 */
#include "TrabajadorManuales.h"

#include "ConexionPg.h"
#include "ConexionTrabajador.h"
#include "guardasSql.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kEsperaTerminarMs = 30000;
// Transfers start at the smaller of this and the base's own part size, and halve on a time-out:
// 262144, 131072, 65536. A time-out at the minimum ends the transfer.
constexpr int kParteMaxima = 262144;
constexpr int kParteMinima = 65536;

const QString kTextoSinPermiso = u"No tienes permiso para esto."_s;
const QString kTextoNoAbre = u"No se pudo abrir el manual. Intenta de nuevo."_s;
const QString kTextoNoGuarda = u"No se pudo guardar el manual en esta PC."_s;
const QString kTextoIncompleto = u"El manual llegó incompleto. Intenta de nuevo."_s;
const QString kTextoNoLee = u"No se pudo leer el archivo."_s;
const QString kTextoDescartada = u"La subida tardó demasiado y se descartó. Vuelve a subir el archivo."_s;

// PostgreSQL's code for a cancelled statement, which includes one stopped by its time limit. The
// transfers answer it with a smaller part instead of failing at once.
const QString kTiempoAgotado = u"57014"_s;
// During an upload this code means the base no longer has the unfinished upload; elsewhere
// traducirError reads it as a missing manual.
const QString kNoEncontrado = u"P0002"_s;

// The hash becomes a file name in the cache, so nothing but 64 lower-case hexadecimal digits
// passes, the form toHex gives. The pattern ends in \z because $ would also accept a trailing line
// break.
bool huellaValida(const QString &sha256)
{
    static const QRegularExpression kHuella(u"^[0-9a-f]{64}\\z"_s);
    return kHuella.match(sha256).hasMatch();
}

// The whole content's SHA-256, or empty when the file cannot be read.
QString huellaDeArchivo(const QString &ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the file through the device piece by piece, so a large manual is not held whole in
    // memory.
    if (!hash.addData(&archivo))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

}  // namespace

// The timer and the connection object are children of the worker, so they change thread together
// with it. The timer is created first because the connection object receives it.
TrabajadorManuales::TrabajadorManuales(const ConexionBd &conexion, const QString &nombreConexion,
                                       const QString &carpetaCache, QObject *parent)
    : QObject(parent)
    , m_carpetaCache(carpetaCache)
    , m_reintento(new QTimer(this))
    , m_conexion(new ConexionTrabajador(conexion, nombreConexion,
                                        {u"Sin conexión. Se reintenta."_s, u"falta_paso4"_s,
                                         u"Falta actualizar la base para usar Manuales."_s, u"Manuales"_s},
                                        m_reintento, this))
{
    m_reintento->setSingleShot(true);
    // A retry is simply another iniciar, which therefore has to bear being run many times.
    connect(m_reintento, &QTimer::timeout, this, &TrabajadorManuales::iniciar);
    connect(m_conexion, &ConexionTrabajador::estado, this, &TrabajadorManuales::estado);
    connect(m_conexion, &ConexionTrabajador::cuentaRechazada, this, &TrabajadorManuales::cuentaRechazada);
}

TrabajadorManuales::~TrabajadorManuales()
{
    m_reintento->stop();
    m_conexion->cerrar();
}

void TrabajadorManuales::setContrasena(const QString &contrasena)
{
    m_conexion->fijarContrasena(contrasena);
}

// Called directly from the model's thread: a queued call would wait behind the very transfer it
// should stop. The mark only rises, and a failed exchange reloads the stored value before trying
// again. With 5 stored, asking for 3 changes nothing and asking for 8 stores 8.
void TrabajadorManuales::cancelarHasta(quint64 numero)
{
    quint64 actual = m_canceladasHasta.load();
    while (numero > actual && !m_canceladasHasta.compare_exchange_weak(actual, numero)) {
    }
}

// A mark of its own, so that replacing one open with another does not cancel an upload waiting in
// the same queue.
void TrabajadorManuales::cancelarAperturasHasta(quint64 numero)
{
    quint64 actual = m_aperturasCanceladasHasta.load();
    while (numero > actual && !m_aperturasCanceladasHasta.compare_exchange_weak(actual, numero)) {
    }
}

bool TrabajadorManuales::copiaIntacta(const QString &ruta, const QString &sha256)
{
    // The empty hash is ruled out first: huellaDeArchivo returns empty for an unreadable file, and
    // two empty texts would count as a match.
    return !sha256.isEmpty() && QFileInfo::exists(ruta) && huellaDeArchivo(ruta) == sha256;
}

// Only names a save of this worker makes: the manual's name followed by a
// dot and the temporary's random letters.
void TrabajadorManuales::quitarTemporalesViejos()
{
    static const QRegularExpression kTemporal(u"^[0-9a-f]{64}\\.pdf\\.[A-Za-z0-9]{6}\\z"_s);
    // A program killed during a download leaves its temporary behind. Newer ones are kept, since a
    // save still under way may own them.
    const QDateTime limite = QDateTime::currentDateTimeUtc().addSecs(-kTemporalViejoS);
    const QFileInfoList archivos = QDir(m_carpetaCache).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &archivo : archivos) {
        if (kTemporal.match(archivo.fileName()).hasMatch() && archivo.lastModified().toUTC() < limite)
            QFile::remove(archivo.filePath());
    }
}

QString TrabajadorManuales::textoCancelado()
{
    // The model recognises a cancellation by comparing with this text, so a cancelled request has
    // to answer with exactly this one.
    static const QString kCancelado = u"Se canceló."_s;
    return kCancelado;
}

void TrabajadorManuales::fijarTiemposPrueba(int esperaSentenciaMs, double escalaRetrasos)
{
    // At least 1 ms, because PostgreSQL takes a statement time-out of 0 as no limit at all.
    m_conexion->fijarEsperaSentencia(std::max(1, esperaSentenciaMs));
    m_conexion->fijarEscalaEsperas(std::max(0.0, escalaRetrasos));
}

int TrabajadorManuales::ultimoRetrasoMs() const
{
    return m_conexion->ultimaEsperaMs();
}

// --- the connection -------------------------------------------------------

bool TrabajadorManuales::revisarPermiso()
{
    QSqlError error;
    // Three outcomes: no value when the question itself failed, false when the base lacks the
    // function, true when it is there. Asking first lets an outdated base be reported as such and
    // not as a failed query.
    const std::optional<bool> hayPaso = m_conexion->existeFuncion(u"ulmavera.manual_subida_terminar(uuid)"_s, &error);
    if (!hayPaso) {
        m_conexion->falloAlRevisar(error);
        return false;
    }
    if (!*hayPaso) {
        m_conexion->faltaPaso();
        return false;
    }
    QSqlQuery q(m_conexion->base());
    if (!q.exec(u"SELECT ulmavera.puedo_ver_manuales(), ulmavera.manual_limite_bytes(), "
                "ulmavera.manual_parte_bytes()"_s)
        || !q.next()) {
        error = q.lastError();
        // The error was copied first, as this drops the query that held it. Letting go of the
        // query keeps it from still using the connection while the failure is handled.
        q = QSqlQuery();
        m_conexion->falloAlRevisar(error);
        return false;
    }
    if (!q.value(0).toBool()) {
        m_conexion->negarPermiso(ConexionTrabajador::textoSinPermisoSeccion());
        return false;
    }
    // The limits are stored before the check is marked as done; the transfers count on them and
    // refuse to start with values below 1.
    m_limiteBytes = q.value(1).toLongLong();
    m_parteBytes = q.value(2).toInt();
    m_conexion->revisionHecha();
    return true;
}

bool TrabajadorManuales::prepararPeticion()
{
    if (!m_conexion->asegurarConexion())
        return false;
    // The permission check runs only while the connection is not yet marked as checked, so later
    // requests skip its queries.
    return m_conexion->revisada() || revisarPermiso();
}

QString TrabajadorManuales::traducirError(const QSqlError &error, const Textos &textos)
{
    // Comes before the codes, because a broken link may bring no SQLSTATE at all.
    if (m_conexion->conexionCaida(error)) {
        m_conexion->perderConexion(error.text());
        return textos.sinConexion;
    }
    const QString codigo = error.nativeErrorCode();
    if (codigo == u"42501") {
        // A refusal while listing or opening closes the whole section; while uploading or deleting
        // it refuses just that action, as the person may still read.
        if (textos.bloqueaSeccion)
            m_conexion->negarPermiso(ConexionTrabajador::textoSinPermisoSeccion());
        return kTextoSinPermiso;
    }
    if (codigo == u"NE002")
        return u"El archivo no es un PDF."_s;
    if (codigo == u"NE003")
        return u"El archivo pesa más de lo permitido."_s;
    if (codigo == u"23505")
        return u"Ya hay un manual con ese título en esa máquina."_s;
    if (codigo == u"P0002")
        return u"Ese manual ya no existe."_s;
    if (codigo == u"NE005")
        return u"Tienes demasiadas subidas a medias. Espera un rato o cancela las anteriores."_s;
    if (codigo == u"NE004")
        return kTextoIncompleto;
    if (codigo == u"23514" || codigo == u"23502")
        return u"Escribe el título del manual."_s;
    // A table held elsewhere or a statement over its time is said as such,
    // not as a failure with no cause.
    if (const QString espera = textoEspera(codigo); !espera.isEmpty())
        return espera;
    return textos.general;
}

// --- the requests -----------------------------------------------------------

void TrabajadorManuales::iniciar()
{
    // This method runs again on each retry and reconnection, but the cache is cleaned only the
    // first time.
    if (!m_cacheRevisada) {
        m_cacheRevisada = true;
        quitarTemporalesViejos();
    }
    if (m_conexion->asegurarConexion() && !m_conexion->revisada())
        revisarPermiso();
}

void TrabajadorManuales::reconectar()
{
    m_conexion->soltar();
    iniciar();
}

void TrabajadorManuales::listar()
{
    // The number is not used here, but it must be counted to stay in step with the numbers the
    // model gives its requests.
    ++m_peticiones;
    m_conexion->reiniciarEsperas();
    const Textos textos{u"Sin conexión. No se pudo leer la lista."_s, u"No se pudo leer la lista. Intenta de nuevo."_s,
                        true};
    if (!prepararPeticion()) {
        Q_EMIT fallo(m_conexion->mensajeSegunEstado(textos.sinConexion));
        return;
    }
    QSqlQuery q(m_conexion->base());
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT id, titulo, maquina, nombre_archivo, tamano, sha256, fecha FROM ulmavera.manuales() "
                "ORDER BY maquina, titulo, id"_s)) {
        Q_EMIT fallo(traducirError(q.lastError(), textos));
        return;
    }
    QVariantList manuales;
    while (q.next()) {
        manuales.append(QVariantMap{
            {u"id"_s, q.value(0).toLongLong()},
            {u"titulo"_s, q.value(1).toString()},
            {u"maquina"_s, q.value(2).toString()},
            {u"nombreArchivo"_s, q.value(3).toString()},
            {u"tamano"_s, q.value(4).toLongLong()},
            {u"sha256"_s, q.value(5).toString()},
            {u"fecha"_s, q.value(6).toDateTime()},
        });
    }
    // The rows are already copied, so the query can be used again. If this second question fails,
    // the list is not delivered either: the two always arrive together.
    if (!q.exec(u"SELECT ulmavera.puedo_subir_manuales()"_s) || !q.next()) {
        Q_EMIT fallo(traducirError(q.lastError(), textos));
        return;
    }
    Q_EMIT lista(manuales, q.value(0).toBool());
}

void TrabajadorManuales::abrir(qlonglong id, const QString &sha256)
{
    const quint64 n = ++m_peticiones;
    const Textos textos{u"Sin conexión. No se pudo abrir el manual."_s, kTextoNoAbre, true};
    if (!huellaValida(sha256)) {
        Q_EMIT fallo(kTextoNoAbre);
        return;
    }
    // Named after its content, so a manual whose content changes gets another file and an old copy
    // is never taken for the new one.
    const QString ruta = QDir(m_carpetaCache).filePath(sha256 + u".pdf"_s);
    if (QFileInfo::exists(ruta)) {
        // A cached manual opens without the base.
        if (copiaIntacta(ruta, sha256)) {
            Q_EMIT abierto(id, ruta);
            return;
        }
        QFile::remove(ruta);
    }
    if (!prepararPeticion()) {
        Q_EMIT fallo(m_conexion->mensajeSegunEstado(textos.sinConexion));
        return;
    }
    // Without a positive part size the download loop could not advance.
    if (m_parteBytes <= 0) {
        Q_EMIT fallo(kTextoNoAbre);
        return;
    }
    qint64 total = 0;
    {
        QSqlQuery q(m_conexion->base());
        if (!q.prepare(u"SELECT tamano FROM ulmavera.manuales() WHERE id = ?"_s)) {
            Q_EMIT fallo(traducirError(q.lastError(), textos));
            return;
        }
        q.addBindValue(id);
        if (!q.exec()) {
            Q_EMIT fallo(traducirError(q.lastError(), textos));
            return;
        }
        if (!q.next()) {
            Q_EMIT fallo(u"Ese manual ya no existe."_s);
            return;
        }
        // The size decides when the download ends. The braces end this query before the parts are
        // asked for on the same connection.
        total = q.value(0).toLongLong();
    }
    const auto dueno = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Only the owner gets access to the folder; the execute bit is what allows entering it.
    if (!QDir().mkpath(m_carpetaCache) || !QFile::setPermissions(m_carpetaCache, dueno | QFileDevice::ExeOwner)) {
        Q_EMIT fallo(kTextoNoGuarda);
        return;
    }
    // Writes to a temporary and takes the final name only at commit, so a download cut short never
    // appears in the cache as a finished manual.
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) {
        Q_EMIT fallo(kTextoNoGuarda);
        return;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 recibidos = 0;
    int parte = std::min(m_parteBytes, kParteMaxima);
    while (recibidos < total) {
        // Either mark stops the download, but only between parts: a statement already sent runs to
        // its end or its time-out.
        if (cancelada(n) || m_aperturasCanceladasHasta.load() >= n) {
            archivo.cancelWriting();
            Q_EMIT fallo(textoCancelado());
            return;
        }
        QByteArray datos;
        QSqlError error;
        if (leerParte(id, recibidos, parte, &datos, &error)) {
            // The base ran out of data before the announced size; leaving the loop lets the check
            // after it report the manual as incomplete.
            if (datos.isEmpty())
                break;
            hash.addData(datos);
            if (archivo.write(datos) != datos.size()) {
                archivo.cancelWriting();
                Q_EMIT fallo(kTextoNoGuarda);
                return;
            }
            recibidos += datos.size();
            Q_EMIT avance(recibidos, total);
            continue;
        }
        if (error.nativeErrorCode() == kTiempoAgotado) {
            if (parte > kParteMinima) {
                // Only the part size changes. The offset and the hash have not moved, so the next
                // turn asks again from the same byte.
                parte = std::max(parte / 2, kParteMinima);
                continue;
            }
            archivo.cancelWriting();
            Q_EMIT fallo(u"La conexión es muy lenta para bajar este manual."_s);
            return;
        }
        archivo.cancelWriting();
        Q_EMIT fallo(traducirError(error, textos));
        return;
    }
    // Both the length and the hash must match before the commit gives the file its final name.
    if (recibidos != total || QString::fromLatin1(hash.result().toHex()) != sha256) {
        archivo.cancelWriting();
        Q_EMIT fallo(kTextoIncompleto);
        return;
    }
    if (!archivo.commit()) {
        Q_EMIT fallo(kTextoNoGuarda);
        return;
    }
    QFile::setPermissions(ruta, dueno);
    Q_EMIT abierto(id, ruta);
}

namespace {

// A failed libpq statement as the driver would report it, so that one set of
// rules classifies every error.
QSqlError errorDe(PGconn *pg, const PGresult *r)
{
    // libpq returns no result when it could not even send the statement or lacked memory; the text
    // then comes from the connection, and there is no code.
    const QString texto = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(pg)).trimmed();
    const QString codigo = r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
    const bool caida = PQstatus(pg) == CONNECTION_BAD;
    return QSqlError(QString(), texto, caida ? QSqlError::ConnectionError : QSqlError::StatementError, codigo);
}

QSqlError sinConexionPg()
{
    // Marked as a connection error so that it is classified like a lost link and not like a failed
    // statement.
    return QSqlError(u"No hay conexión con el servidor"_s, QString(), QSqlError::ConnectionError);
}

}  // namespace

bool TrabajadorManuales::leerParte(qlonglong id, qint64 desde, int cuantos, QByteArray *datos, QSqlError *error)
{
    PGconn *pg = conexionPg(m_conexion->base());
    if (!pg) {
        *error = sinConexionPg();
        return false;
    }
    const QByteArray textoId = QByteArray::number(id);
    const QByteArray textoDesde = QByteArray::number(desde);
    const QByteArray textoCuantos = QByteArray::number(cuantos);
    const std::array<const char *, 3> valores{textoId.constData(), textoDesde.constData(), textoCuantos.constData()};
    // The final 1 asks for a binary result, so the part arrives as raw bytes with no text
    // decoding. The numbers go as text and the casts give them their types. The bytes are copied
    // into the caller's array before the result is released on return.
    const ResultadoLibpq r(
        PQexecParams(pg, "SELECT ulmavera.manual_parte($1::bigint, $2::bigint, $3::integer)", 3, nullptr,
                     valores.data(), nullptr, nullptr, 1));
    // An answer that succeeded but has no rows carries no error of its own, so errorDe gets null
    // and reads the connection instead.
    if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) < 1 || PQnfields(r.get()) < 1) {
        *error = errorDe(pg, r && PQresultStatus(r.get()) != PGRES_TUPLES_OK ? r.get() : nullptr);
        return false;
    }
    *datos = QByteArray(PQgetvalue(r.get(), 0, 0), PQgetlength(r.get(), 0, 0));
    return true;
}

bool TrabajadorManuales::enviarParte(const QString &idSubida, int numero, const QByteArray &datos, QSqlError *error)
{
    PGconn *pg = conexionPg(m_conexion->base());
    if (!pg) {
        *error = sinConexionPg();
        return false;
    }
    const QByteArray id = idSubida.toUtf8();
    const QByteArray n = QByteArray::number(numero);
    const std::array<const char *, 3> valores{id.constData(), n.constData(), datos.constData()};
    // The data goes in binary with its length, because a PDF may contain zero bytes that would end
    // a text value early. libpq ignores the lengths of the two text values.
    const std::array<int, 3> largos{int(id.size()), int(n.size()), int(datos.size())};
    const std::array<int, 3> formatos{0, 0, 1};
    const ResultadoLibpq r(
        PQexecParams(pg, "SELECT ulmavera.manual_subida_parte($1::uuid, $2::integer, $3::bytea)", 3, nullptr,
                     valores.data(), largos.data(), formatos.data(), 0));
    // No result at all counts as a failure, and errorDe accepts the null.
    const ExecStatusType estadoPg = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (estadoPg == PGRES_TUPLES_OK || estadoPg == PGRES_COMMAND_OK)
        return true;
    *error = errorDe(pg, r.get());
    return false;
}

// A best effort: the outcome is not looked at, since the caller already has its own message for
// the person. With the connection closed it does nothing and does not reconnect.
void TrabajadorManuales::cancelarSubidaEnBase(const QString &idSubida)
{
    if (idSubida.isEmpty() || !m_conexion->abierta())
        return;
    QSqlQuery q(m_conexion->base());
    if (q.prepare(u"SELECT ulmavera.manual_subida_cancelar(?::uuid)"_s)) {
        q.addBindValue(idSubida);
        q.exec();
    }
}

void TrabajadorManuales::subir(const QString &rutaArchivo, const QString &titulo, const QString &maquina)
{
    const quint64 n = ++m_peticiones;
    const Textos textos{u"Sin conexión. No se subió el manual."_s, u"No se pudo subir el manual. Intenta de nuevo."_s,
                        false};
    const QString tituloLimpio = titulo.trimmed();
    if (tituloLimpio.isEmpty()) {
        Q_EMIT fallo(u"Escribe el título del manual."_s);
        return;
    }
    const QFileInfo info(rutaArchivo);
    QFile archivo(rutaArchivo);
    if (!info.isFile() || !archivo.open(QIODevice::ReadOnly)) {
        Q_EMIT fallo(kTextoNoLee);
        return;
    }
    // Only the signature is looked at, before the base is needed. The read moves the position,
    // hence the return to the start before hashing.
    if (archivo.read(5) != "%PDF-") {
        Q_EMIT fallo(u"El archivo no es un PDF."_s);
        return;
    }
    if (!prepararPeticion()) {
        Q_EMIT fallo(m_conexion->mensajeSegunEstado(textos.sinConexion));
        return;
    }
    if (m_limiteBytes < 1 || m_parteBytes < 1) {
        Q_EMIT fallo(u"No se pudo leer el tope de tamaño."_s);
        return;
    }
    const qint64 tamano = archivo.size();
    if (tamano > m_limiteBytes) {
        Q_EMIT fallo(u"El archivo pesa más de lo permitido."_s);
        return;
    }
    if (!archivo.seek(0)) {
        Q_EMIT fallo(kTextoNoLee);
        return;
    }
    // A first pass over the whole file, because the base is told the size and the SHA-256 before
    // it receives any part.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 leidos = 0;
    while (!archivo.atEnd()) {
        if (cancelada(n)) {
            Q_EMIT fallo(textoCancelado());
            return;
        }
        const QByteArray pieza = archivo.read(m_parteBytes);
        if (pieza.isEmpty())
            break;
        hash.addData(pieza);
        leidos += pieza.size();
    }
    // A different count means the file changed size or a read failed in between, so the announced
    // size would not hold.
    if (leidos != tamano || !archivo.seek(0)) {
        Q_EMIT fallo(kTextoNoLee);
        return;
    }

    QString idSubida;
    {
        QSqlQuery q(m_conexion->base());
        bool bien = q.prepare(
            u"SELECT ulmavera.manual_subida_iniciar(?::text, ?::text, ?::text, ?::bigint, ?::text)::text"_s);
        if (bien) {
            q.addBindValue(tituloLimpio);
            q.addBindValue(maquina.trimmed());
            q.addBindValue(info.fileName());
            q.addBindValue(tamano);
            q.addBindValue(QString::fromLatin1(hash.result().toHex()));
            bien = q.exec() && q.next();
        }
        if (!bien) {
            Q_EMIT fallo(traducirError(q.lastError(), textos));
            return;
        }
        idSubida = q.value(0).toString();
    }

    int parte = std::min(m_parteBytes, kParteMaxima);
    // Moves on only after a part is accepted. If part 1 times out with 262144 bytes, it is sent
    // again as part 1 with 131072 bytes, from the same offset.
    int numero = 0;
    qint64 enviados = 0;
    while (enviados < tamano) {
        if (cancelada(n)) {
            cancelarSubidaEnBase(idSubida);
            Q_EMIT fallo(textoCancelado());
            return;
        }
        // The seek is needed on a retry, since the failed attempt had already read past this
        // point.
        const QByteArray datos = archivo.seek(enviados) ? archivo.read(parte) : QByteArray();
        if (datos.isEmpty()) {
            cancelarSubidaEnBase(idSubida);
            Q_EMIT fallo(kTextoNoLee);
            return;
        }
        QSqlError error;
        if (enviarParte(idSubida, numero, datos, &error)) {
            ++numero;
            enviados += datos.size();
            Q_EMIT avance(enviados, tamano);
            continue;
        }
        if (error.nativeErrorCode() == kTiempoAgotado) {
            if (parte <= kParteMinima) {
                cancelarSubidaEnBase(idSubida);
                Q_EMIT fallo(u"La conexión es muy lenta para subir este manual."_s);
                return;
            }
            parte = std::max(parte / 2, kParteMinima);
            continue;
        }
        // Worked out before the cancellation below, which sends another statement. If the error
        // turns out to be a lost connection, that cancellation finds it closed and does nothing.
        const QString mensaje =
            error.nativeErrorCode() == kNoEncontrado ? kTextoDescartada : traducirError(error, textos);
        cancelarSubidaEnBase(idSubida);
        Q_EMIT fallo(mensaje);
        return;
    }
    // The last cancel point: a cancel that comes after this does not stop the finish.
    if (cancelada(n)) {
        cancelarSubidaEnBase(idSubida);
        Q_EMIT fallo(textoCancelado());
        return;
    }

    // The finish gathers the whole file in the base: a longer time-out, for
    // this transaction alone.
    QSqlError error;
    qlonglong nuevoId = 0;
    bool bien = false;
    {
        // Held only here: a lost connection is removed below, by name.
        QSqlDatabase db = m_conexion->base();
        bien = empezarTransaccion(db, Aislamiento::LeidoConfirmado, Acceso::Escribir, &error);
        if (bien) {
            QSqlQuery q(db);
            // Set inside the transaction, so the longer limit ends with it and later requests keep
            // the usual one.
            bien = q.exec(textoEsperas(soloSentencia(kEsperaTerminarMs), AlcanceEspera::Transaccion))
                   && q.prepare(u"SELECT ulmavera.manual_subida_terminar(?::uuid)"_s);
            if (bien) {
                q.addBindValue(idSubida);
                bien = q.exec() && q.next();
            }
            if (bien) {
                nuevoId = q.value(0).toLongLong();
                // Ends the query before the commit; its value has already been taken.
                q.finish();
            } else {
                // Copied here because the query that holds the error goes away with this block.
                error = q.lastError();
            }
        }
        if (bien) {
            // The upload counts as done only if the commit succeeds, so a failure here is answered
            // like any other.
            bien = confirmarTransaccion(db);
            if (!bien)
                error = db.lastError();
        }
        // A closed connection has no transaction left to undo from this side.
        if (!bien && db.isOpen())
            db.rollback();
    }
    if (bien) {
        Q_EMIT subido(nuevoId);
        return;
    }
    const QString mensaje = error.nativeErrorCode() == kNoEncontrado ? kTextoDescartada : traducirError(error, textos);
    cancelarSubidaEnBase(idSubida);
    Q_EMIT fallo(mensaje);
}

// Not cancellable: once it starts, it runs to its answer. The copy in this PC's cache is left
// alone; only the base is asked to delete.
void TrabajadorManuales::borrar(qlonglong id)
{
    ++m_peticiones;
    const Textos textos{u"Sin conexión. No se borró el manual."_s, u"No se pudo borrar el manual. Intenta de nuevo."_s,
                        false};
    if (!prepararPeticion()) {
        Q_EMIT fallo(m_conexion->mensajeSegunEstado(textos.sinConexion));
        return;
    }
    QSqlQuery q(m_conexion->base());
    bool bien = q.prepare(u"SELECT ulmavera.manual_borrar(?::bigint)"_s);
    if (bien) {
        q.addBindValue(id);
        bien = q.exec();
    }
    if (!bien) {
        Q_EMIT fallo(traducirError(q.lastError(), textos));
        return;
    }
    Q_EMIT borrado(id);
}
