#include "EscritorTabla.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTime>
#include <QTimeZone>
#include <QUuid>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

bool carpetaEscribible(const QString &ruta, QString *error)
{
    const QDir carpeta = QFileInfo(ruta).absoluteDir();
    const QString nativa = QDir::toNativeSeparators(carpeta.absolutePath());
    if (!carpeta.exists()) {
        *error = u"No existe la carpeta %1"_s.arg(nativa);
        return false;
    }
    if (!QFileInfo(carpeta.absolutePath()).isWritable()) {
        *error = u"No se puede escribir en la carpeta %1"_s.arg(nativa);
        return false;
    }
    return true;
}

bool esNumerica(const QString &tipo)
{
    return tipo == u"entero" || tipo == u"flotante";
}

// A spreadsheet reads a cell that starts with one of these as a formula (tab
// and carriage return too: some strip them and read what follows).
bool pareceFormula(const QString &texto)
{
    if (texto.isEmpty())
        return false;
    const QChar c = texto.front();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// Qt turns each moment into local time through the C library, which reads
// the zone file again on every call: a million rows paid that a million
// times. The offset changes only at the zone's transitions, so it is kept for
// the span between the transitions around the last moment converted.
int desfaseLocal(qint64 ms)
{
    thread_local qint64 desde = 0;
    thread_local qint64 hasta = 0;  // empty span: the first call looks up
    thread_local int desfase = 0;
    if (ms < desde || ms >= hasta) {
        const QDateTime momento = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
        desfase = momento.toLocalTime().offsetFromUtc();
        desde = std::numeric_limits<qint64>::min();
        hasta = std::numeric_limits<qint64>::max();
        const QTimeZone zona = QTimeZone::systemTimeZone();
        if (zona.hasTransitions()) {
            const QTimeZone::OffsetData antes = zona.previousTransition(momento.addMSecs(1));
            const QTimeZone::OffsetData despues = zona.nextTransition(momento);
            if (antes.atUtc.isValid())
                desde = antes.atUtc.toMSecsSinceEpoch();
            if (despues.atUtc.isValid())
                hasta = despues.atUtc.toMSecsSinceEpoch();
        }
        // A zone whose table disagrees with the C library is not trusted
        // beyond this moment.
        if (zona.offsetFromUtc(momento) != desfase)
            desde = hasta = ms;
    }
    return desfase;
}

// The local wall clock of a moment, carried in UTC fields.
QDateTime horaLocal(const QDateTime &momento)
{
    if (!momento.isValid())
        return {};
    const qint64 ms = momento.toMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(ms + qint64(desfaseLocal(ms)) * 1000, QTimeZone::utc());
}

// A local wall clock taken apart without a QDateTime, for the rows that come
// as the server's text.
struct Reloj
{
    int anio, mes, dia, hora, minuto, segundo, ms;
};

Reloj relojDe(qint64 msLocal)
{
    const qint64 msDia = 86400000;
    qint64 dias = msLocal / msDia;
    qint64 resto = msLocal % msDia;
    if (resto < 0) {
        resto += msDia;
        --dias;
    }
    // Civil date from days since 1970-01-01 (proleptic Gregorian).
    const qint64 z = dias + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 diaEra = z - era * 146097;
    const qint64 anioEra = (diaEra - diaEra / 1460 + diaEra / 36524 - diaEra / 146096) / 365;
    const qint64 diaAnio = diaEra - (365 * anioEra + anioEra / 4 - anioEra / 100);
    const qint64 mp = (5 * diaAnio + 2) / 153;
    const int dia = int(diaAnio - (153 * mp + 2) / 5 + 1);
    const int mes = int(mp < 10 ? mp + 3 : mp - 9);
    const int anio = int(anioEra + era * 400 + (mes <= 2));
    const int ms = int(resto);
    return {anio, mes, dia, ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000};
}

// The local wall clock of a date-time the server wrote: a moment with its
// zone in this PC's time, a time without zone as it stands (also an hour
// this PC's clock skips). Nothing for the shapes momentoPg leaves alone.
std::optional<Reloj> relojPg(unsigned tipo, const CeldaPg &celda)
{
    if (celda.nula || (tipo != oidPg::kTimestamptz && tipo != oidPg::kTimestamp))
        return std::nullopt;
    const std::optional<MomentoPg> m = momentoPg(QByteArrayView(celda.texto, celda.largo));
    if (!m || m->desfase.has_value() != (tipo == oidPg::kTimestamptz))
        return std::nullopt;
    if (!m->desfase)
        return relojDe(m->reloj);
    const qint64 instante = m->reloj - qint64(*m->desfase) * 1000;
    return relojDe(instante + qint64(desfaseLocal(instante)) * 1000);
}

void anadirDigitos(QString &texto, int valor, int cifras)
{
    char16_t buffer[4];
    for (int i = cifras - 1; i >= 0; --i) {
        buffer[i] = char16_t(u'0' + valor % 10);
        valor /= 10;
    }
    texto.append(QStringView(buffer, cifras));
}

QString textoHora(const QTime &t)
{
    QString texto;
    texto.reserve(8);
    anadirDigitos(texto, t.hour(), 2);
    texto += u':';
    anadirDigitos(texto, t.minute(), 2);
    texto += u':';
    anadirDigitos(texto, t.second(), 2);
    return texto;
}

QString textoFechaHora(const QDateTime &local)
{
    const QDate dia = local.date();
    if (!local.isValid() || dia.year() < 1000 || dia.year() > 9999)
        return local.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    QString texto;
    texto.reserve(19);
    anadirDigitos(texto, dia.year(), 4);
    texto += u'-';
    anadirDigitos(texto, dia.month(), 2);
    texto += u'-';
    anadirDigitos(texto, dia.day(), 2);
    texto += u' ';
    texto += textoHora(local.time());
    return texto;
}

// A whole number keeps its digits where a double would round them.
bool esEntero(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// A time the server wrote that no QTime holds (24:00:00, a time with its
// zone), without its fraction of a second, as every other time is written.
QString horaSinFraccion(QString texto)
{
    const qsizetype punto = texto.indexOf(u'.');
    if (punto < 0)
        return texto;
    qsizetype fin = punto + 1;
    while (fin < texto.size() && texto.at(fin).isDigit())
        ++fin;
    return texto.remove(punto, fin - punto);
}

// The text of a value before the formula guard. A date-time or a time that
// arrives as text is one the server wrote and no Qt type holds: it stays
// as the server wrote it.
QString textoValor(const ColumnaExportar &columna, const QVariant &valor)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    const QString &tipo = columna.tipo;
    if (tipo == u"imagen")
        return {};
    if (tipo == u"sino")
        return valor.toBool() ? u"Sí"_s : u"No"_s;
    if (tipo == u"fechahora" && !esTexto(valor))
        return textoFechaHora(horaLocal(valor.toDateTime()));
    if (tipo == u"hora") {
        if (esTexto(valor))
            return horaSinFraccion(valor.toString());
        const QTime t = valor.toTime();
        return t.isValid() ? textoHora(t) : QString();
    }
    if (tipo == u"flotante" && !esTexto(valor) && !esEntero(valor))
        return textoDobleExacto(valor.toDouble());
    return valor.toString();
}

QString textoCsv(const ColumnaExportar &columna, const QVariant &valor)
{
    QString texto = textoValor(columna, valor);
    if (!esNumerica(columna.tipo) && pareceFormula(texto))
        texto.prepend(u'\'');
    return texto;
}

void anadirCelda(QString &linea, const QString &texto)
{
    bool citar = false;
    for (const QChar c : texto) {
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r') {
            citar = true;
            break;
        }
    }
    if (!citar) {
        linea += texto;
        return;
    }
    linea += u'"';
    for (const QChar c : texto) {
        if (c == u'"')
            linea += u'"';
        linea += c;
    }
    linea += u'"';
}

// The sheet's kinds, looked up once per column rather than once per cell.
enum class Clase { Texto, Entero, Flotante, Sino, FechaHora, Hora, Imagen, Otra };

Clase claseDe(const QString &tipo)
{
    static const QHash<QString, Clase> clases{{u"texto"_s, Clase::Texto},         {u"entero"_s, Clase::Entero},
                                              {u"flotante"_s, Clase::Flotante},   {u"sino"_s, Clase::Sino},
                                              {u"fechahora"_s, Clase::FechaHora}, {u"hora"_s, Clase::Hora},
                                              {u"imagen"_s, Clase::Imagen}};
    return clases.value(tipo, Clase::Otra);
}

QList<Clase> clasesDe(const QList<ColumnaExportar> &columnas)
{
    QList<Clase> clases;
    clases.reserve(columnas.size());
    for (const ColumnaExportar &c : columnas)
        clases.append(claseDe(c.tipo));
    return clases;
}

// Bytes at the end of a line whose room is already there: QByteArray's own
// append goes through its insert, which cost an export a tenth of its time.
void anadirBytes(QByteArray &linea, QByteArrayView bytes)
{
    const qsizetype antes = linea.size();
    linea.resize(antes + bytes.size());
    std::memcpy(linea.data() + antes, bytes.data(), size_t(bytes.size()));
}

void anadirDigitos(QByteArray &texto, int valor, int cifras)
{
    char buffer[4];
    for (int i = cifras - 1; i >= 0; --i) {
        buffer[i] = char('0' + valor % 10);
        valor /= 10;
    }
    anadirBytes(texto, QByteArrayView(buffer, cifras));
}

void anadirHora(QByteArray &linea, const Reloj &r)
{
    anadirDigitos(linea, r.hora, 2);
    linea += ':';
    anadirDigitos(linea, r.minuto, 2);
    linea += ':';
    anadirDigitos(linea, r.segundo, 2);
}

// The same quoting as anadirCelda, on UTF-8 text (the characters that call
// for quotes are all ASCII), with the apostrophe that disarms a formula.
void anadirCeldaBytes(QByteArray &linea, QByteArrayView texto, bool desarmar)
{
    bool citar = false;
    for (const char c : texto) {
        if (c == ',' || c == '"' || c == '\n' || c == '\r') {
            citar = true;
            break;
        }
    }
    if (citar)
        linea += '"';
    if (desarmar)
        linea += '\'';
    if (!citar) {
        anadirBytes(linea, texto);
        return;
    }
    for (const char c : texto) {
        if (c == '"')
            linea += '"';
        linea += c;
    }
    linea += '"';
}

bool pareceFormula(QByteArrayView texto)
{
    if (texto.isEmpty())
        return false;
    const char c = texto.front();
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// textoDobleExacto's text without its two strings: printf's %.15g is the
// same text for a finite number where it has no exponent and reads back as
// the same double, which is most numbers a plant keeps; the rest (NaN, the
// infinities, zero's sign, exponents) take textoDobleExacto.
void anadirDobleExacto(QByteArray &linea, double numero)
{
    char texto[32];
    const auto [fin, error] = std::to_chars(texto, texto + sizeof texto, numero, std::chars_format::general, 15);
    if (error == std::errc() && std::isfinite(numero) && numero != 0
        && std::memchr(texto, 'e', size_t(fin - texto)) == nullptr) {
        double vuelta = 0;
        const auto [resto, malo] = std::from_chars(texto, fin, vuelta);
        if (malo == std::errc() && resto == fin && vuelta == numero) {
            anadirBytes(linea, QByteArrayView(texto, fin - texto));
            return;
        }
    }
    linea += textoDobleExacto(numero).toLatin1();
}

// The CSV cell straight from the server's text, the same as textoCsv would
// write for the value the Qt driver makes of it. False leaves the cell to
// that slow road, which alone knows the rare shapes (infinity, BC, a time
// of 24:00, a kind that does not match its type).
bool anadirCeldaPg(QByteArray &linea, Clase clase, unsigned tipo, const CeldaPg &celda)
{
    if (celda.nula || clase == Clase::Imagen)
        return true;
    const QByteArrayView texto(celda.texto, celda.largo);
    switch (clase) {
    case Clase::Sino:
        if (tipo != oidPg::kBool)
            return false;
        anadirBytes(linea, texto.startsWith('t') ? QByteArrayView("S\xC3\xAD") : QByteArrayView("No"));
        return true;
    case Clase::FechaHora: {
        const std::optional<Reloj> reloj = relojPg(tipo, celda);
        if (!reloj || reloj->anio < 1000 || reloj->anio > 9999)
            return false;
        const Reloj &r = *reloj;
        anadirDigitos(linea, r.anio, 4);
        linea += '-';
        anadirDigitos(linea, r.mes, 2);
        linea += '-';
        anadirDigitos(linea, r.dia, 2);
        linea += ' ';
        anadirHora(linea, r);
        return true;
    }
    case Clase::Hora: {
        const std::optional<int> ms = tipo == oidPg::kTime ? horaPg(celda) : std::nullopt;
        if (!ms)
            return false;
        anadirHora(linea, relojDe(*ms));
        return true;
    }
    case Clase::Flotante: {
        // A numeric as the server writes it: a double would cut its digits.
        if (tipo == oidPg::kNumeric) {
            anadirBytes(linea, texto);
            return true;
        }
        const std::optional<double> numero = doblePg(tipo, celda);
        if (!numero)
            return false;
        anadirDobleExacto(linea, *numero);
        return true;
    }
    case Clase::Entero:
    case Clase::Texto:
    case Clase::Otra:
        if (!esEnteroPg(tipo) && !esTextoPg(tipo))
            return false;
        anadirCeldaBytes(linea, texto, clase != Clase::Entero && pareceFormula(texto));
        return true;
    case Clase::Imagen:
        break;
    }
    return true;
}

// Room the disk must still have for a failed write not to be its own: a
// write that did not fit fills what was left, and the blocks are smaller.
constexpr qint64 kHolguraDisco = 1024 * 1024;

// Why a write into `carpeta` failed, as a person reads it: a full disk says
// so (Qt reads it as an unknown error, the Excel library as a zip it could
// not make), anything else as the writer reported it.
QString causaEscritura(const QString &carpeta, const QString &causa)
{
    QStorageInfo disco(carpeta);
    disco.refresh();
    if (disco.isValid() && disco.isReady() && disco.bytesAvailable() < kHolguraDisco)
        return u"el disco está lleno. Libera espacio o elige otra carpeta"_s;
    return causa;
}

class EscritorCsv final : public EscritorTabla
{
public:
    ~EscritorCsv() override { descartar(); }

    bool abrir(const QString &ruta, const QList<ColumnaExportar> &columnas, QString *error) override
    {
        if (!carpetaEscribible(ruta, error))
            return false;
        m_columnas = columnas;
        m_clases = clasesDe(columnas);
        m_archivo = std::make_unique<QSaveFile>(ruta);
        if (!m_archivo->open(QIODevice::WriteOnly)) {
            *error = u"No se pudo crear el archivo: %1"_s.arg(m_archivo->errorString());
            m_archivo.reset();
            return false;
        }
        m_bytes.resize(0);
        m_bytes.reserve(kBloque + 64 * 1024);
        m_bytes.append("\xEF\xBB\xBF", 3);
        QStringList encabezado;
        encabezado.reserve(columnas.size());
        for (const ColumnaExportar &c : columnas)
            encabezado.append(c.nombre);
        return escribirLinea(encabezado, error);
    }

    bool escribir(const QVariantList &fila, QString *error) override
    {
        if (!m_archivo)
            return false;
        m_linea.clear();
        for (qsizetype i = 0; i < m_columnas.size(); ++i) {
            if (i > 0)
                m_linea += u',';
            anadirCelda(m_linea, textoCsv(m_columnas.at(i), i < fila.size() ? fila.at(i) : QVariant()));
        }
        return escribirTexto(error);
    }

    bool escribirPg(const FilaPg &fila, QString *error) override
    {
        if (!m_archivo)
            return false;
        for (qsizetype i = 0; i < m_columnas.size(); ++i) {
            if (i > 0)
                m_bytes += ',';
            const CeldaPg celda = i < fila.n ? fila.celdas[i] : CeldaPg();
            const unsigned tipo = i < fila.n ? fila.tipos[i] : 0;
            if (!anadirCeldaPg(m_bytes, m_clases.at(i), tipo, celda)) {
                m_linea.clear();
                anadirCelda(m_linea, textoCsv(m_columnas.at(i), valorPg(tipo, celda)));
                m_bytes += m_linea.toUtf8();
            }
        }
        anadirBytes(m_bytes, "\r\n");
        return m_bytes.size() < kBloque || vaciar(error);
    }

    bool cerrar(QString *error) override
    {
        if (!m_archivo)
            return false;
        const bool bien = vaciar(error) && m_archivo->commit();
        if (!bien && error->isEmpty())
            *error = u"No se pudo guardar el archivo: %1"_s.arg(causaEscritura(carpeta(), m_archivo->errorString()));
        m_archivo.reset();
        return bien;
    }

    void descartar() override
    {
        m_bytes.resize(0);
        if (!m_archivo)
            return;
        m_archivo->cancelWriting();
        m_archivo.reset();
    }

private:
    bool escribirLinea(const QStringList &celdas, QString *error)
    {
        if (!m_archivo)
            return false;
        m_linea.clear();
        for (qsizetype i = 0; i < celdas.size(); ++i) {
            if (i > 0)
                m_linea += u',';
            anadirCelda(m_linea, celdas.at(i));
        }
        return escribirTexto(error);
    }

    bool escribirTexto(QString *error)
    {
        m_linea += u"\r\n"_s;
        m_bytes += m_linea.toUtf8();
        return m_bytes.size() < kBloque || vaciar(error);
    }

    // Lines go to the file a block at a time: a write per line cost an export
    // more than making the line.
    bool vaciar(QString *error)
    {
        const bool bien = m_archivo->write(m_bytes) == m_bytes.size();
        if (!bien)
            *error = u"No se pudo escribir el archivo: %1"_s.arg(causaEscritura(carpeta(), m_archivo->errorString()));
        m_bytes.resize(0);  // keeps its room for the next block
        return bien;
    }

    QString carpeta() const { return QFileInfo(m_archivo->fileName()).absolutePath(); }

    static constexpr qsizetype kBloque = 256 * 1024;

    std::unique_ptr<QSaveFile> m_archivo;
    QList<ColumnaExportar> m_columnas;
    QList<Clase> m_clases;
    QString m_linea;   // reused: one line at a time
    QByteArray m_bytes;  // the lines not yet in the file
};

// The library's refusals in the user's words.
QString textoErrorXlsx(int codigo)
{
    switch (codigo) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return u"no hubo memoria"_s;
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
        return u"no se pudo crear un archivo"_s;
    case LXW_ERROR_READING_TMPFILE:
        return u"no se pudo leer un archivo temporal"_s;
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return u"no se pudo armar el archivo comprimido"_s;
    case LXW_ERROR_PARAMETER_VALIDATION:
        return u"un valor que Excel no admite"_s;
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return u"un texto de más de 32 767 caracteres"_s;
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return u"fuera de los límites de la hoja"_s;
    default:
        return u"error %1 de la biblioteca de Excel"_s.arg(codigo);
    }
}

// The largest whole number a double holds with every one below it: 2^53.
constexpr qint64 kEnteroExacto = qint64(1) << 53;

bool fueraDelDoble(qint64 n)
{
    return n > kEnteroExacto || n < -kEnteroExacto;
}

// A whole number beyond what a double holds exactly.
bool enteroSinDoble(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::LongLong:
        return fueraDelDoble(valor.toLongLong());
    case QMetaType::ULongLong:
        return valor.toULongLong() > quint64(kEnteroExacto);
    default:
        return false;
    }
}

// A number value as a finite double; nothing for NaN, the infinities and
// what is not a number.
std::optional<double> dobleDe(const QVariant &valor)
{
    bool ok = false;
    const double numero = valor.toDouble(&ok);
    if (!ok || !std::isfinite(numero))
        return std::nullopt;
    return numero;
}

// The library writes a number with 16 significant digits ("%.16G"): a
// double those do not give back would be read as another one, or as
// infinity, and two values would become one.
bool cabeEnCelda(double numero)
{
    std::array<char, 40> texto;
    const auto [fin, error] =
        std::to_chars(texto.data(), texto.data() + texto.size(), numero, std::chars_format::general, 16);
    if (error != std::errc())
        return false;
    double leido = 0;
    const auto [resto, errorLeido] = std::from_chars(texto.data(), fin, leido);
    return errorLeido == std::errc() && resto == fin && leido == numero;
}

// A decimal text as the double a number cell holds, when that double names
// it alone: its 15 significant digits give the decimal back. A longer decimal
// (0.30000000000000004 beside 0.3) stays text, as whole numbers past 2^53 do.
std::optional<double> decimalParaCelda(const QString &texto)
{
    const std::optional<double> numero = dobleFinito(texto);
    const std::optional<DecimalExacto> exacto = decimalDeTexto(texto.toLatin1());
    if (!numero || !exacto || !cabeEnCelda(*numero))
        return std::nullopt;
    const std::optional<DecimalExacto> escrito = decimalDeTexto(QString::number(*numero, 'g', 15).toLatin1());
    if (!escrito || compararDecimales(*escrito, *exacto) != 0)
        return std::nullopt;
    return numero;
}

// The number a cell of a number column holds; nothing where the value goes
// as text instead.
std::optional<double> numeroParaCelda(const QVariant &valor)
{
    if (enteroSinDoble(valor))
        return std::nullopt;
    if (esTexto(valor))
        return decimalParaCelda(valor.toString());
    const std::optional<double> numero = dobleDe(valor);
    if (!numero || !cabeEnCelda(*numero))
        return std::nullopt;
    return numero;
}

// A text whose "_x0041_" would be read as the character it names: its "_"
// written "_x005F_", as the format escapes one. Every such run is escaped,
// also one that starts inside another.
QString escaparParaExcel(const QString &texto)
{
    if (!texto.contains(u"_x"_s, Qt::CaseInsensitive))
        return texto;
    const auto hexadecimal = [](QChar c) { return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'); };
    QString escapado;
    escapado.reserve(texto.size() + 12);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto.at(i) == u'_' && i + 6 < texto.size() && texto.at(i + 1).toLower() == u'x'
            && hexadecimal(texto.at(i + 2)) && hexadecimal(texto.at(i + 3)) && hexadecimal(texto.at(i + 4))
            && hexadecimal(texto.at(i + 5)) && texto.at(i + 6) == u'_')
            escapado += u"_x005F"_s;
        escapado += texto.at(i);
    }
    return escapado;
}

// A text as the cell takes it: escaped, and cut to Excel's 32 767
// characters, counted as they will show.
// The first `largo` units of a text, one fewer where the cut would split a
// character outside the basic plane (written then as U+FFFD).
QString inicioEntero(const QString &texto, qsizetype largo)
{
    if (largo > 0 && largo < texto.size() && texto.at(largo - 1).isHighSurrogate())
        --largo;
    return texto.left(largo);
}

QString textoParaCelda(const QString &texto)
{
    qsizetype largo = std::min<qsizetype>(texto.size(), 0x7FFF);
    QString escapado = escaparParaExcel(inicioEntero(texto, largo));
    while (escapado.size() > 0x7FFF) {
        largo = std::max<qsizetype>(0, largo - (escapado.size() - 0x7FFF));
        escapado = escaparParaExcel(inicioEntero(texto, largo));
    }
    return escapado;
}

// Whether a text may hold a run that escaparParaExcel escapes.
bool pareceEscape(QByteArrayView texto)
{
    return texto.contains("_x") || texto.contains("_X");
}

// What Excel can show as a date: 1900 to 9999, and the day before its epoch.
bool fechaParaExcel(const QDate &dia)
{
    return (dia.year() >= 1900 && dia.year() <= 9999) || dia == QDate(1899, 12, 31);
}

class EscritorXlsx final : public EscritorTabla
{
public:
    ~EscritorXlsx() override { descartar(); }

    bool abrir(const QString &ruta, const QList<ColumnaExportar> &columnas, QString *error) override
    {
        if (!carpetaEscribible(ruta, error))
            return false;
        const QFileInfo info(ruta);
        m_destino = ruta;
        m_temporal = info.absoluteDir().absolutePath() + u"/."_s + info.fileName() + u'.'
                     + QUuid::createUuid().toString(QUuid::Id128) + u".tmp"_s;
        m_columnas = columnas;
        m_clases = clasesDe(columnas);
        m_carpetaTemporal = QDir::tempPath().toUtf8();

        lxw_workbook_options opciones{};
        opciones.constant_memory = LXW_TRUE;
        opciones.tmpdir = m_carpetaTemporal.data();
        opciones.use_zip64 = LXW_TRUE;
        const QByteArray nombre = QFile::encodeName(m_temporal);
        m_libro = workbook_new_opt(nombre.constData(), &opciones);
        if (!m_libro) {
            *error = u"No se pudo preparar el archivo de Excel"_s;
            return false;
        }
        m_hoja = workbook_add_worksheet(m_libro, "Hoja1");
        m_formatoEncabezado = workbook_add_format(m_libro);
        format_set_bold(m_formatoEncabezado);
        m_formatoFechaHora = workbook_add_format(m_libro);
        format_set_num_format(m_formatoFechaHora, "yyyy-mm-dd hh:mm:ss");
        m_formatoHora = workbook_add_format(m_libro);
        format_set_num_format(m_formatoHora, "hh:mm:ss");
        if (!m_hoja) {
            *error = u"No se pudo preparar el archivo de Excel"_s;
            descartar();
            return false;
        }
        for (qsizetype i = 0; i < columnas.size(); ++i) {
            const QByteArray encabezado = escaparParaExcel(columnas.at(i).nombre).toUtf8();
            const int codigo =
                worksheet_write_string(m_hoja, 0, lxw_col_t(i), encabezado.constData(), m_formatoEncabezado);
            if (codigo != LXW_NO_ERROR)
                return fallo(codigo, error, columnas.at(i).nombre, 0);
        }
        m_renglon = 1;
        return true;
    }

    bool escribir(const QVariantList &fila, QString *error) override
    {
        if (!m_libro)
            return false;
        if (m_renglon > 0xFFFFF) {
            *error = u"Excel acepta hasta 1 048 576 renglones"_s;
            return false;
        }
        for (qsizetype i = 0; i < m_columnas.size(); ++i) {
            const int codigo = escribirCelda(lxw_row_t(m_renglon), int(i), m_columnas.at(i),
                                             i < fila.size() ? fila.at(i) : QVariant());
            if (codigo != LXW_NO_ERROR)
                return fallo(codigo, error, m_columnas.at(i).nombre, m_renglon);
        }
        ++m_renglon;
        return true;
    }

    bool escribirPg(const FilaPg &fila, QString *error) override
    {
        if (!m_libro)
            return false;
        if (m_renglon > 0xFFFFF) {
            *error = u"Excel acepta hasta 1 048 576 renglones"_s;
            return false;
        }
        for (qsizetype i = 0; i < m_columnas.size(); ++i) {
            const CeldaPg celda = i < fila.n ? fila.celdas[i] : CeldaPg();
            const unsigned tipo = i < fila.n ? fila.tipos[i] : 0;
            int codigo = escribirCeldaPg(lxw_row_t(m_renglon), lxw_col_t(i), m_clases.at(i), tipo, celda);
            if (codigo == kCaminoLento)
                codigo = escribirCelda(lxw_row_t(m_renglon), int(i), m_columnas.at(i), valorPg(tipo, celda));
            if (codigo != LXW_NO_ERROR)
                return fallo(codigo, error, m_columnas.at(i).nombre, m_renglon);
        }
        ++m_renglon;
        return true;
    }

    bool cerrar(QString *error) override
    {
        if (!m_libro)
            return false;
        const lxw_error codigo = workbook_close(m_libro);
        m_libro = nullptr;
        if (codigo != LXW_NO_ERROR) {
            // The library's parts wait in the temporary folder and meet in
            // the destination's: either may be what filled up.
            QString causa = causaEscritura(QFileInfo(m_destino).absolutePath(), textoErrorXlsx(codigo));
            if (causa == textoErrorXlsx(codigo))
                causa = causaEscritura(QString::fromUtf8(m_carpetaTemporal), causa);
            *error = u"No se pudo guardar el archivo de Excel: %1"_s.arg(causa);
            QFile::remove(m_temporal);
            return false;
        }
        // One rename over the old file: the target holds either the old file
        // or the new one, never neither.
        std::error_code fallido;
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(m_temporal).toStdString()),
                                std::filesystem::path(QFile::encodeName(m_destino).toStdString()), fallido);
        if (fallido) {
            *error = u"No se pudo guardar %1"_s.arg(QDir::toNativeSeparators(m_destino));
            QFile::remove(m_temporal);
            return false;
        }
        return true;
    }

    void descartar() override
    {
        if (!m_libro)
            return;
        lxw_workbook_free(m_libro);
        m_libro = nullptr;
        QFile::remove(m_temporal);
    }

private:
    // A value Excel cannot hold as a number, a date or a time is written as
    // the text CSV gives it, so that the export ends with every value in.
    int escribirCelda(lxw_row_t renglon, int columna, const ColumnaExportar &c, const QVariant &valor)
    {
        const lxw_col_t col = lxw_col_t(columna);
        if (valor.isNull() || !valor.isValid() || c.tipo == u"imagen")
            return LXW_NO_ERROR;
        if (c.tipo == u"sino")
            return worksheet_write_boolean(m_hoja, renglon, col, valor.toBool(), nullptr);
        if (esNumerica(c.tipo)) {
            if (const std::optional<double> numero = numeroParaCelda(valor))
                return worksheet_write_number(m_hoja, renglon, col, *numero, nullptr);
        }
        if (c.tipo == u"fechahora" && !esTexto(valor)) {
            const QDateTime momento = horaLocal(valor.toDateTime());
            if (momento.isValid() && fechaParaExcel(momento.date())) {
                const QTime t = momento.time();
                lxw_datetime dt{momento.date().year(), momento.date().month(), momento.date().day(), t.hour(),
                                t.minute(), t.second() + t.msec() / 1000.0};
                return worksheet_write_datetime(m_hoja, renglon, col, &dt, m_formatoFechaHora);
            }
        }
        if (c.tipo == u"hora" && !esTexto(valor)) {
            const QTime t = valor.toTime();
            if (t.isValid()) {
                lxw_datetime dt{0, 0, 0, t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
                return worksheet_write_datetime(m_hoja, renglon, col, &dt, m_formatoHora);
            }
        }
        QString texto = textoValor(c, valor);
        if (texto.isEmpty())
            texto = valor.toString();
        return escribirTexto(renglon, col, texto);
    }

    int escribirTexto(lxw_row_t renglon, lxw_col_t col, const QString &texto)
    {
        if (texto.isEmpty())
            return LXW_NO_ERROR;
        return worksheet_write_string(m_hoja, renglon, col, textoParaCelda(texto).toUtf8().constData(), nullptr);
    }

    static constexpr int kCaminoLento = -1;

    // The cell straight from the server's text, as escribirCelda writes the
    // value the Qt driver makes of it; kCaminoLento leaves it to that.
    int escribirCeldaPg(lxw_row_t renglon, lxw_col_t col, Clase clase, unsigned tipo, const CeldaPg &celda)
    {
        if (celda.nula || clase == Clase::Imagen)
            return LXW_NO_ERROR;
        switch (clase) {
        case Clase::Sino:
            if (tipo != oidPg::kBool)
                return kCaminoLento;
            return worksheet_write_boolean(m_hoja, renglon, col, celda.largo > 0 && celda.texto[0] == 't', nullptr);
        case Clase::Entero:
        case Clase::Flotante: {
            std::optional<double> numero = doblePg(tipo, celda);
            if (esEnteroPg(tipo)) {
                double d = 0;
                const auto [ptr, ec] = std::from_chars(celda.texto, celda.texto + celda.largo, d);
                if (ec == std::errc() && ptr == celda.texto + celda.largo)
                    numero = d;
            }
            if (!numero || !std::isfinite(*numero))
                return kCaminoLento;
            // A numeric or a double that a number cell would merge with
            // another goes as text, the way escribirCelda writes it.
            if (tipo == oidPg::kNumeric && !decimalParaCelda(QString::fromLatin1(celda.texto, celda.largo)))
                return kCaminoLento;
            if (!esEnteroPg(tipo) && !cabeEnCelda(*numero))
                return kCaminoLento;
            // A whole number a double would round is kept in its digits.
            if (esEnteroPg(tipo)) {
                qint64 entero = 0;
                const auto [ptr, ec] = std::from_chars(celda.texto, celda.texto + celda.largo, entero);
                if (ec != std::errc() || fueraDelDoble(entero))
                    return escribirTexto(renglon, col, QString::fromLatin1(celda.texto, celda.largo));
            }
            return worksheet_write_number(m_hoja, renglon, col, *numero, nullptr);
        }
        case Clase::FechaHora: {
            const std::optional<Reloj> reloj = relojPg(tipo, celda);
            if (!reloj || reloj->anio < 1900 || reloj->anio > 9999)
                return kCaminoLento;
            const Reloj &r = *reloj;
            lxw_datetime dt{r.anio, r.mes, r.dia, r.hora, r.minuto, r.segundo + r.ms / 1000.0};
            return worksheet_write_datetime(m_hoja, renglon, col, &dt, m_formatoFechaHora);
        }
        case Clase::Hora: {
            const std::optional<int> ms = tipo == oidPg::kTime ? horaPg(celda) : std::nullopt;
            if (!ms)
                return kCaminoLento;
            const Reloj r = relojDe(*ms);
            lxw_datetime dt{0, 0, 0, r.hora, r.minuto, r.segundo + r.ms / 1000.0};
            return worksheet_write_datetime(m_hoja, renglon, col, &dt, m_formatoHora);
        }
        case Clase::Texto:
        case Clase::Otra:
            // The text is cut at 0x7FFF UTF-16 units, never more than its
            // bytes; one that holds what reads as an escape is escaped there.
            if (!esTextoPg(tipo) || celda.largo > 0x7FFF || pareceEscape(QByteArrayView(celda.texto, celda.largo)))
                return kCaminoLento;
            if (celda.largo == 0)
                return LXW_NO_ERROR;
            return worksheet_write_string(m_hoja, renglon, col, celda.texto, nullptr);
        case Clase::Imagen:
            break;
        }
        return LXW_NO_ERROR;
    }

    // `renglon` counts the table's rows from 1; 0 is the header.
    bool fallo(int codigo, QString *error, const QString &columna, qint64 renglon)
    {
        const QString donde = renglon == 0 ? u"el encabezado de la columna %1"_s.arg(columna)
                                           : u"la columna %1 del renglón %2"_s.arg(columna).arg(renglon);
        *error = u"No se pudo escribir el archivo de Excel: Excel no aceptó %1 (%2)"_s.arg(
            donde, textoErrorXlsx(codigo));
        descartar();
        return false;
    }

    QString m_destino;
    QString m_temporal;
    QByteArray m_carpetaTemporal;  // the library keeps a pointer to it
    QList<ColumnaExportar> m_columnas;
    QList<Clase> m_clases;
    lxw_workbook *m_libro = nullptr;
    lxw_worksheet *m_hoja = nullptr;
    lxw_format *m_formatoEncabezado = nullptr;
    lxw_format *m_formatoFechaHora = nullptr;
    lxw_format *m_formatoHora = nullptr;
    qint64 m_renglon = 0;
};

}  // namespace

std::unique_ptr<EscritorTabla> crearEscritor(const QString &formato)
{
    if (formato == u"csv")
        return std::make_unique<EscritorCsv>();
    if (formato == u"xlsx")
        return std::make_unique<EscritorXlsx>();
    return {};
}
