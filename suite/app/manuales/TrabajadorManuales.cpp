#include "TrabajadorManuales.h"

#include "ConexionPg.h"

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

constexpr std::array<int, 5> kRetrasosMs{1000, 2000, 5000, 10000, 30000};
constexpr int kEsperaTerminarMs = 30000;
constexpr int kParteMaxima = 262144;
constexpr int kParteMinima = 65536;

const QString kManualesSinConexion = u"sin_conexion"_s;
const QString kSinPermiso = u"sin_permiso"_s;
const QString kFaltaPaso4 = u"falta_paso4"_s;
const QString kTextoSinConexion = u"Sin conexión. Se reintenta."_s;
const QString kTextoNoRevisada = u"No se pudo revisar la base. Se reintenta."_s;
const QString kTextoSinPermisoSeccion = u"No tienes permiso para usar esta sección."_s;
const QString kTextoFaltaPaso4 = u"Falta actualizar la base para usar Manuales."_s;
const QString kTextoSinPermiso = u"No tienes permiso para esto."_s;
const QString kTextoNoAbre = u"No se pudo abrir el manual. Intenta de nuevo."_s;
const QString kTextoNoGuarda = u"No se pudo guardar el manual en esta PC."_s;
const QString kTextoIncompleto = u"El manual llegó incompleto. Intenta de nuevo."_s;
const QString kTextoNoLee = u"No se pudo leer el archivo."_s;
const QString kTextoDescartada = u"La subida tardó demasiado y se descartó. Vuelve a subir el archivo."_s;

const QString kTiempoAgotado = u"57014"_s;
const QString kNoEncontrado = u"P0002"_s;

struct LiberarResultado
{
    void operator()(PGresult *r) const { PQclear(r); }
};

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
    if (!hash.addData(&archivo))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

}  // namespace

TrabajadorManuales::TrabajadorManuales(const ConexionBd &conexion, const QString &nombreConexion,
                                       const QString &carpetaCache, QObject *parent)
    : QObject(parent)
    , m_conexion(conexion)
    , m_nombreConexion(nombreConexion)
    , m_carpetaCache(carpetaCache)
    , m_reintento(new QTimer(this))
{
    m_reintento->setSingleShot(true);
    connect(m_reintento, &QTimer::timeout, this, &TrabajadorManuales::iniciar);
}

TrabajadorManuales::~TrabajadorManuales()
{
    m_reintento->stop();
    // The driver holds a reference to the password until its connection goes,
    // so the characters are only ours to wipe after that.
    quitarConexion();
    m_contrasena.borrar();
}

void TrabajadorManuales::setContrasena(const QString &contrasena)
{
    m_contrasena.fijar(contrasena);
}

void TrabajadorManuales::cancelarHasta(quint64 numero)
{
    quint64 actual = m_canceladasHasta.load();
    while (numero > actual && !m_canceladasHasta.compare_exchange_weak(actual, numero)) {
    }
}

void TrabajadorManuales::cancelarAperturasHasta(quint64 numero)
{
    quint64 actual = m_aperturasCanceladasHasta.load();
    while (numero > actual && !m_aperturasCanceladasHasta.compare_exchange_weak(actual, numero)) {
    }
}

bool TrabajadorManuales::copiaIntacta(const QString &ruta, const QString &sha256)
{
    return !sha256.isEmpty() && QFileInfo::exists(ruta) && huellaDeArchivo(ruta) == sha256;
}

// Only names a save of this worker makes: the manual's name followed by a
// dot and the temporary's random letters.
void TrabajadorManuales::quitarTemporalesViejos()
{
    static const QRegularExpression kTemporal(u"^[0-9a-f]{64}\\.pdf\\.[A-Za-z0-9]{6}\\z"_s);
    const QDateTime limite = QDateTime::currentDateTimeUtc().addSecs(-kTemporalViejoS);
    const QFileInfoList archivos = QDir(m_carpetaCache).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &archivo : archivos) {
        if (kTemporal.match(archivo.fileName()).hasMatch() && archivo.lastModified().toUTC() < limite)
            QFile::remove(archivo.filePath());
    }
}

QString TrabajadorManuales::textoCancelado()
{
    static const QString kCancelado = u"Se canceló."_s;
    return kCancelado;
}

void TrabajadorManuales::fijarTiemposPrueba(int esperaSentenciaMs, double escalaRetrasos)
{
    m_esperaSentenciaMs = std::max(1, esperaSentenciaMs);
    m_escalaRetrasos = std::max(0.0, escalaRetrasos);
}

// --- the connection -------------------------------------------------------

bool TrabajadorManuales::conexionAbierta() const
{
    return QSqlDatabase::contains(m_nombreConexion) && QSqlDatabase::database(m_nombreConexion, false).isOpen();
}

bool TrabajadorManuales::asegurarConexion()
{
    if (m_rechazada)
        return false;
    if (conexionAbierta())
        return true;
    QString error;
    if (m_conexion.abrir(m_nombreConexion, &error, m_contrasena.texto())) {
        QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
        if (q.exec(u"SET statement_timeout = %1"_s.arg(m_esperaSentenciaMs)))
            return true;
        perderConexion(q.lastError().text());
        return false;
    }
    if (esFalloDeAutenticacion(error)) {
        m_rechazada = true;
        m_reintento->stop();
        quitarConexion();
        Q_EMIT cuentaRechazada();
        return false;
    }
    perderConexion(error);
    return false;
}

void TrabajadorManuales::perderConexion(const QString &texto)
{
    qWarning().noquote() << u"Manuales: sin conexión con la base:"_s << texto.trimmed();
    quitarConexion();
    m_revisado = false;
    fijarEstado(kManualesSinConexion, kTextoSinConexion);
    programarReintento();
}

void TrabajadorManuales::quitarConexion()
{
    if (!QSqlDatabase::contains(m_nombreConexion))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_nombreConexion);
}

void TrabajadorManuales::programarReintento()
{
    const int retraso = kRetrasosMs[std::size_t(std::min(m_intentos, 4))];
    if (m_intentos < 5)
        ++m_intentos;
    m_ultimoRetrasoMs = retraso;
    m_reintento->start(int(retraso * m_escalaRetrasos));
}

bool TrabajadorManuales::conexionCaida(const QSqlError &error)
{
    if (error.type() == QSqlError::ConnectionError)
        return true;
    const QString codigo = error.nativeErrorCode();
    if (codigo.startsWith(u"08") || codigo.startsWith(u"57P"))
        return true;
    if (!codigo.isEmpty())
        return false;
    if (!conexionAbierta())
        return true;
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    return !(q.exec(u"SELECT 1"_s) && q.next());
}

void TrabajadorManuales::fijarEstado(const QString &clase, const QString &mensaje)
{
    if (clase == m_claseEstado && mensaje == m_mensajeEstado)
        return;
    m_claseEstado = clase;
    m_mensajeEstado = mensaje;
    Q_EMIT estado(clase, mensaje);
}

bool TrabajadorManuales::revisarPermiso()
{
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    if (!q.prepare(u"SELECT to_regprocedure(?) IS NOT NULL"_s)) {
        falloAlRevisar(q.lastError());
        return false;
    }
    q.addBindValue(u"ulmavera.manual_subida_terminar(uuid)"_s);
    if (!q.exec() || !q.next()) {
        falloAlRevisar(q.lastError());
        return false;
    }
    if (!q.value(0).toBool()) {
        fijarEstado(kFaltaPaso4, kTextoFaltaPaso4);
        return false;
    }
    if (!q.exec(u"SELECT ulmavera.puedo_ver_manuales(), ulmavera.manual_limite_bytes(), "
                "ulmavera.manual_parte_bytes()"_s)
        || !q.next()) {
        falloAlRevisar(q.lastError());
        return false;
    }
    if (!q.value(0).toBool()) {
        fijarEstado(kSinPermiso, kTextoSinPermisoSeccion);
        return false;
    }
    m_limiteBytes = q.value(1).toLongLong();
    m_parteBytes = q.value(2).toInt();
    m_revisado = true;
    m_intentos = 0;
    fijarEstado(u"ok"_s, QString());
    return true;
}

void TrabajadorManuales::falloAlRevisar(const QSqlError &error)
{
    if (conexionCaida(error)) {
        perderConexion(error.text());
    } else if (error.nativeErrorCode() == u"42501") {
        fijarEstado(kSinPermiso, kTextoSinPermisoSeccion);
    } else {
        fijarEstado(kManualesSinConexion, kTextoNoRevisada);
        programarReintento();
    }
}

bool TrabajadorManuales::prepararPeticion()
{
    if (!asegurarConexion())
        return false;
    return m_revisado || revisarPermiso();
}

QString TrabajadorManuales::mensajeSegunEstado(const QString &texto) const
{
    if ((m_claseEstado == kSinPermiso || m_claseEstado == kFaltaPaso4) && !m_mensajeEstado.isEmpty())
        return m_mensajeEstado;
    return texto;
}

QString TrabajadorManuales::traducirError(const QSqlError &error, const Textos &textos)
{
    if (conexionCaida(error)) {
        perderConexion(error.text());
        return textos.sinConexion;
    }
    const QString codigo = error.nativeErrorCode();
    if (codigo == u"42501") {
        if (textos.bloqueaSeccion) {
            m_revisado = false;
            fijarEstado(kSinPermiso, kTextoSinPermisoSeccion);
        }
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
    return textos.general;
}

// --- the requests -----------------------------------------------------------

void TrabajadorManuales::iniciar()
{
    if (!m_cacheRevisada) {
        m_cacheRevisada = true;
        quitarTemporalesViejos();
    }
    if (asegurarConexion() && !m_revisado)
        revisarPermiso();
}

void TrabajadorManuales::reconectar()
{
    quitarConexion();
    m_revisado = false;
    // Not left to the next request or to a back-off of up to 30 s: a blocked
    // or waiting worker meets the new server now.
    m_reintento->stop();
    m_intentos = 0;
    iniciar();
}

void TrabajadorManuales::listar()
{
    ++m_peticiones;
    m_intentos = 0;
    const Textos textos{u"Sin conexión. No se pudo leer la lista."_s, u"No se pudo leer la lista. Intenta de nuevo."_s,
                        true};
    if (!prepararPeticion()) {
        Q_EMIT fallo(mensajeSegunEstado(textos.sinConexion));
        return;
    }
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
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
        Q_EMIT fallo(mensajeSegunEstado(textos.sinConexion));
        return;
    }
    if (m_parteBytes <= 0) {
        Q_EMIT fallo(kTextoNoAbre);
        return;
    }
    qint64 total = 0;
    {
        QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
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
        total = q.value(0).toLongLong();
    }
    const auto dueno = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QDir().mkpath(m_carpetaCache) || !QFile::setPermissions(m_carpetaCache, dueno | QFileDevice::ExeOwner)) {
        Q_EMIT fallo(kTextoNoGuarda);
        return;
    }
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) {
        Q_EMIT fallo(kTextoNoGuarda);
        return;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 recibidos = 0;
    int parte = std::min(m_parteBytes, kParteMaxima);
    while (recibidos < total) {
        if (cancelada(n) || m_aperturasCanceladasHasta.load() >= n) {
            archivo.cancelWriting();
            Q_EMIT fallo(textoCancelado());
            return;
        }
        QByteArray datos;
        QSqlError error;
        if (leerParte(id, recibidos, parte, &datos, &error)) {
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
    const QString texto = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(pg)).trimmed();
    const QString codigo = r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
    const bool caida = PQstatus(pg) == CONNECTION_BAD;
    return QSqlError(QString(), texto, caida ? QSqlError::ConnectionError : QSqlError::StatementError, codigo);
}

QSqlError sinConexionPg()
{
    return QSqlError(u"No hay conexión con el servidor"_s, QString(), QSqlError::ConnectionError);
}

}  // namespace

bool TrabajadorManuales::leerParte(qlonglong id, qint64 desde, int cuantos, QByteArray *datos, QSqlError *error)
{
    PGconn *pg = conexionPg(QSqlDatabase::database(m_nombreConexion, false));
    if (!pg) {
        *error = sinConexionPg();
        return false;
    }
    const QByteArray textoId = QByteArray::number(id);
    const QByteArray textoDesde = QByteArray::number(desde);
    const QByteArray textoCuantos = QByteArray::number(cuantos);
    const std::array<const char *, 3> valores{textoId.constData(), textoDesde.constData(), textoCuantos.constData()};
    const std::unique_ptr<PGresult, LiberarResultado> r(
        PQexecParams(pg, "SELECT ulmavera.manual_parte($1::bigint, $2::bigint, $3::integer)", 3, nullptr,
                     valores.data(), nullptr, nullptr, 1));
    if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) < 1 || PQnfields(r.get()) < 1) {
        *error = errorDe(pg, r && PQresultStatus(r.get()) != PGRES_TUPLES_OK ? r.get() : nullptr);
        return false;
    }
    *datos = QByteArray(PQgetvalue(r.get(), 0, 0), PQgetlength(r.get(), 0, 0));
    return true;
}

bool TrabajadorManuales::enviarParte(const QString &idSubida, int numero, const QByteArray &datos, QSqlError *error)
{
    PGconn *pg = conexionPg(QSqlDatabase::database(m_nombreConexion, false));
    if (!pg) {
        *error = sinConexionPg();
        return false;
    }
    const QByteArray id = idSubida.toUtf8();
    const QByteArray n = QByteArray::number(numero);
    const std::array<const char *, 3> valores{id.constData(), n.constData(), datos.constData()};
    const std::array<int, 3> largos{int(id.size()), int(n.size()), int(datos.size())};
    const std::array<int, 3> formatos{0, 0, 1};
    const std::unique_ptr<PGresult, LiberarResultado> r(
        PQexecParams(pg, "SELECT ulmavera.manual_subida_parte($1::uuid, $2::integer, $3::bytea)", 3, nullptr,
                     valores.data(), largos.data(), formatos.data(), 0));
    const ExecStatusType estadoPg = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (estadoPg == PGRES_TUPLES_OK || estadoPg == PGRES_COMMAND_OK)
        return true;
    *error = errorDe(pg, r.get());
    return false;
}

void TrabajadorManuales::cancelarSubidaEnBase(const QString &idSubida)
{
    if (idSubida.isEmpty() || !conexionAbierta())
        return;
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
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
    if (archivo.read(5) != "%PDF-") {
        Q_EMIT fallo(u"El archivo no es un PDF."_s);
        return;
    }
    if (!prepararPeticion()) {
        Q_EMIT fallo(mensajeSegunEstado(textos.sinConexion));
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
    if (leidos != tamano || !archivo.seek(0)) {
        Q_EMIT fallo(kTextoNoLee);
        return;
    }

    QString idSubida;
    {
        QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
        bool bien = q.prepare(u"SELECT ulmavera.manual_subida_iniciar(?, ?, ?, ?, ?)::text"_s);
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
    int numero = 0;
    qint64 enviados = 0;
    while (enviados < tamano) {
        if (cancelada(n)) {
            cancelarSubidaEnBase(idSubida);
            Q_EMIT fallo(textoCancelado());
            return;
        }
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
        const QString mensaje =
            error.nativeErrorCode() == kNoEncontrado ? kTextoDescartada : traducirError(error, textos);
        cancelarSubidaEnBase(idSubida);
        Q_EMIT fallo(mensaje);
        return;
    }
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
        QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
        bien = db.transaction();
        if (!bien)
            error = db.lastError();
        if (bien) {
            QSqlQuery q(db);
            bien = q.exec(u"SET LOCAL statement_timeout = %1"_s.arg(kEsperaTerminarMs))
                   && q.prepare(u"SELECT ulmavera.manual_subida_terminar(?::uuid)"_s);
            if (bien) {
                q.addBindValue(idSubida);
                bien = q.exec() && q.next();
            }
            if (bien) {
                nuevoId = q.value(0).toLongLong();
                q.finish();
            } else {
                error = q.lastError();
            }
        }
        if (bien) {
            bien = db.commit();
            if (!bien)
                error = db.lastError();
        }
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

void TrabajadorManuales::borrar(qlonglong id)
{
    ++m_peticiones;
    const Textos textos{u"Sin conexión. No se borró el manual."_s, u"No se pudo borrar el manual. Intenta de nuevo."_s,
                        false};
    if (!prepararPeticion()) {
        Q_EMIT fallo(mensajeSegunEstado(textos.sinConexion));
        return;
    }
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    bool bien = q.prepare(u"SELECT ulmavera.manual_borrar(?)"_s);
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
