/*
 * Writes table rows to a CSV or an XLSX file behind one interface, with crearEscritor picking the
 * writer by format name. A caller opens the writer with a path and its columns, which also writes
 * the header row, then passes rows one by one and ends with cerrar or descartar. Both writers
 * build the result in a temporary file and put it over the target in cerrar, so an export dropped
 * halfway leaves the earlier file as it was. The tipo of a column decides how its values become
 * cells, and moments go through horaLocal, whose cached offset is kept per thread.
 */
#include "EscritorTabla.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTime>
#include <QTimeZone>
#include <QUuid>

#include <xlsxwriter.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

// Checked before anything is created, so the message can name the folder. The Excel library builds
// its file on closing: without this, a bad folder would show up after the last row.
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
// the span between the transitions around the last moment converted. The
// result carries the local wall clock in UTC fields.
QDateTime horaLocal(const QDateTime &momento)
{
    thread_local qint64 desde = 0;
    thread_local qint64 hasta = 0;  // empty span: the first call looks up
    thread_local int desfase = 0;
    if (!momento.isValid())
        return {};
    const qint64 ms = momento.toMSecsSinceEpoch();
    // The span is half open: a moment exactly on hasta looks up again and gets the new offset.
    if (ms < desde || ms >= hasta) {
        desfase = momento.toLocalTime().offsetFromUtc();
        desde = std::numeric_limits<qint64>::min();
        hasta = std::numeric_limits<qint64>::max();
        const QTimeZone zona = QTimeZone::systemTimeZone();
        if (zona.hasTransitions()) {
            // previousTransition looks strictly before its argument, so the extra millisecond lets
            // a transition at this very moment count as the start. Without it the span would reach
            // back past that transition and give earlier moments the wrong offset.
            const QTimeZone::OffsetData antes = zona.previousTransition(momento.addMSecs(1));
            const QTimeZone::OffsetData despues = zona.nextTransition(momento);
            // An invalid transition means there is none on that side, and the span stays open
            // there.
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
    // With an offset of -21600 seconds, 18:00 UTC comes out as 12:00 in the UTC fields: good for
    // reading date and time, not as an instant.
    return QDateTime::fromMSecsSinceEpoch(ms + qint64(desfase) * 1000, QTimeZone::utc());
}

// Fills from the last digit back, so short numbers get leading zeros: 7 in 2 places gives 07.
// valor must not be negative, and cifras must not pass 4, the size of the buffer.
void anadirDigitos(QString &texto, int valor, int cifras)
{
    char16_t buffer[4];
    for (int i = cifras - 1; i >= 0; --i) {
        buffer[i] = char16_t(u'0' + valor % 10);
        valor /= 10;
    }
    texto.append(QStringView(buffer, cifras));
}

// Milliseconds are dropped, not rounded: 09:05:07.900 gives 09:05:07. Needs a valid time, since an
// invalid one reports -1 for its parts.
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
    // Qt formats years outside 1000 to 9999, so the faster path below can count on four digits. An
    // invalid moment leaves here too, as empty text.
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

QString textoCsv(const ColumnaExportar &columna, const QVariant &valor)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    const QString &tipo = columna.tipo;
    if (tipo == u"imagen")
        return {};
    if (tipo == u"sino")
        return valor.toBool() ? u"Sí"_s : u"No"_s;
    if (tipo == u"fechahora")
        return textoFechaHora(horaLocal(valor.toDateTime()));
    if (tipo == u"hora") {
        const QTime t = valor.toTime();
        return t.isValid() ? textoHora(t) : QString();
    }
    const int id = valor.typeId();
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3. A number that arrived
    // as text skips this and keeps the digits it came with.
    if (tipo == u"flotante" && id != QMetaType::QString && id != QMetaType::QByteArray)
        return QString::number(valor.toDouble(), 'g', 15);
    QString texto = valor.toString();
    // The apostrophe keeps the cell from starting with a formula sign: =A1 goes out as '=A1.
    // Numeric columns are exempt, or -5 would stop being a number.
    if (!esNumerica(tipo) && pareceFormula(texto))
        texto.prepend(u'\'');
    return texto;
}

// Quotes a cell just when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b". The caller adds the commas between cells.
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

// A null m_archivo means closed: escribir and cerrar then return false and leave error untouched.
class EscritorCsv final : public EscritorTabla
{
public:
    ~EscritorCsv() override { descartar(); }

    bool abrir(const QString &ruta, const QList<ColumnaExportar> &columnas, QString *error) override
    {
        if (!carpetaEscribible(ruta, error))
            return false;
        m_columnas = columnas;
        m_archivo = std::make_unique<QSaveFile>(ruta);
        if (!m_archivo->open(QIODevice::WriteOnly)) {
            *error = u"No se pudo crear el archivo: %1"_s.arg(m_archivo->errorString());
            m_archivo.reset();
            return false;
        }
        // The UTF-8 byte order mark must come before the header; Excel relies on it to read
        // accented letters in a CSV.
        m_archivo->write("\xEF\xBB\xBF", 3);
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
            // A row shorter than the columns is filled with empty cells and extra values are
            // ignored, so a line has as many cells as the header.
            anadirCelda(m_linea, textoCsv(m_columnas.at(i), i < fila.size() ? fila.at(i) : QVariant()));
        }
        return escribirTexto(error);
    }

    bool cerrar(QString *error) override
    {
        if (!m_archivo)
            return false;
        // commit replaces the target, and fails if an earlier write did. The error text has to be
        // read before reset destroys the file.
        const bool bien = m_archivo->commit();
        if (!bien)
            *error = u"No se pudo guardar el archivo: %1"_s.arg(m_archivo->errorString());
        m_archivo.reset();
        return bien;
    }

    void descartar() override
    {
        if (!m_archivo)
            return;
        // Once cancelled, destroying the object discards its temporary file and the target is not
        // touched.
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

    // One write per line, through the save-file's own buffer.
    bool escribirTexto(QString *error)
    {
        m_linea += u"\r\n"_s;
        const QByteArray bytes = m_linea.toUtf8();
        if (m_archivo->write(bytes) != bytes.size()) {
            *error = u"No se pudo escribir el archivo: %1"_s.arg(m_archivo->errorString());
            return false;
        }
        return true;
    }

    std::unique_ptr<QSaveFile> m_archivo;
    QList<ColumnaExportar> m_columnas;
    QString m_linea;  // reused: one line at a time
};

// What Excel can show as a date: 1900 to 9999, and the day before its epoch.
bool fechaParaExcel(const QDate &dia)
{
    return (dia.year() >= 1900 && dia.year() <= 9999) || dia == QDate(1899, 12, 31);
}

// m_libro tells whether a book is open. The library owns the sheet and the formats, so those
// pointers die with the book and are not freed here.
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
        // Placed beside the target so the rename in cerrar stays within one file system; the
        // random part keeps two exports to one path apart.
        m_temporal = info.absoluteDir().absolutePath() + u"/."_s + info.fileName() + u'.'
                     + QUuid::createUuid().toString(QUuid::Id128) + u".tmp"_s;
        m_columnas = columnas;
        m_carpetaTemporal = QDir::tempPath().toUtf8();

        lxw_workbook_options opciones{};
        // The library then holds one row in memory at a time, so rows must be written in ascending
        // order and a finished row can't be changed.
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
            const int codigo = worksheet_write_string(m_hoja, 0, lxw_col_t(i), columnas.at(i).nombre.toUtf8().constData(),
                                                      m_formatoEncabezado);
            if (codigo != LXW_NO_ERROR)
                return fallo(codigo, error);
        }
        m_renglon = 1;
        return true;
    }

    bool escribir(const QVariantList &fila, QString *error) override
    {
        if (!m_libro)
            return false;
        // Rows count from 0 and the header takes row 0, so 1 048 575 data rows fit; the next one
        // finds m_renglon at 1 048 576 and is refused. The book stays open, and cerrar can still
        // save what was written.
        if (m_renglon > 0xFFFFF) {
            *error = u"Excel acepta hasta 1 048 576 renglones"_s;
            return false;
        }
        for (qsizetype i = 0; i < m_columnas.size(); ++i) {
            const int codigo = escribirCelda(lxw_row_t(m_renglon), int(i), m_columnas.at(i),
                                             i < fila.size() ? fila.at(i) : QVariant());
            if (codigo != LXW_NO_ERROR)
                return fallo(codigo, error);
        }
        ++m_renglon;
        return true;
    }

    bool cerrar(QString *error) override
    {
        if (!m_libro)
            return false;
        const lxw_error codigo = workbook_close(m_libro);
        // workbook_close frees the book even when it fails; clearing the pointer keeps descartar
        // from freeing it twice.
        m_libro = nullptr;
        if (codigo != LXW_NO_ERROR) {
            *error = u"No se pudo guardar el archivo de Excel: %1"_s.arg(QString::fromUtf8(lxw_strerror(codigo)));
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
    // Returns the library's code, and one other than LXW_NO_ERROR makes escribir give up the whole
    // book. Null values and images leave the cell empty without counting as errors.
    int escribirCelda(lxw_row_t renglon, int columna, const ColumnaExportar &c, const QVariant &valor)
    {
        const lxw_col_t col = lxw_col_t(columna);
        if (valor.isNull() || !valor.isValid() || c.tipo == u"imagen")
            return LXW_NO_ERROR;
        if (c.tipo == u"sino")
            return worksheet_write_boolean(m_hoja, renglon, col, valor.toBool(), nullptr);
        if (esNumerica(c.tipo)) {
            bool ok = false;
            const double numero = valor.toDouble(&ok);
            // NaN and the infinities have no number cell: they go on as text.
            if (ok && std::isfinite(numero))
                return worksheet_write_number(m_hoja, renglon, col, numero, nullptr);
        }
        // The library takes any date without a word and writes a number
        // Excel cannot show, so the writer refuses those itself (PostgreSQL's
        // infinity arrives as an invalid date-time).
        if (c.tipo == u"fechahora") {
            const QDateTime momento = horaLocal(valor.toDateTime());
            if (!momento.isValid() || !fechaParaExcel(momento.date()))
                return LXW_ERROR_PARAMETER_VALIDATION;
            const QTime t = momento.time();
            lxw_datetime dt{momento.date().year(), momento.date().month(), momento.date().day(), t.hour(), t.minute(),
                            t.second() + t.msec() / 1000.0};
            return worksheet_write_datetime(m_hoja, renglon, col, &dt, m_formatoFechaHora);
        }
        if (c.tipo == u"hora") {
            const QTime t = valor.toTime();
            if (!t.isValid())
                return LXW_ERROR_PARAMETER_VALIDATION;
            // A zero date marks a plain time, stored as a fraction of a day: 06:00 becomes 0.25.
            lxw_datetime dt{0, 0, 0, t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
            return worksheet_write_datetime(m_hoja, renglon, col, &dt, m_formatoHora);
        }
        QString texto = valor.toString();
        // The library rejects strings over 32 767 characters, which would end the export, so
        // longer text is cut.
        if (texto.size() > 0x7FFF)
            texto.truncate(0x7FFF);
        if (texto.isEmpty())
            return LXW_NO_ERROR;
        // Stored as a string, text that begins with = is not taken as a formula and needs no
        // apostrophe, unlike in the CSV.
        return worksheet_write_string(m_hoja, renglon, col, texto.toUtf8().constData(), nullptr);
    }

    // Ends the export: the book is freed here, so later calls to escribir or cerrar return false
    // with error unchanged.
    bool fallo(int codigo, QString *error)
    {
        *error = u"No se pudo escribir el archivo de Excel: %1"_s.arg(
            QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(codigo))));
        descartar();
        return false;
    }

    QString m_destino;
    QString m_temporal;
    QByteArray m_carpetaTemporal;  // the library keeps a pointer to it
    QList<ColumnaExportar> m_columnas;
    lxw_workbook *m_libro = nullptr;
    lxw_worksheet *m_hoja = nullptr;
    lxw_format *m_formatoEncabezado = nullptr;
    lxw_format *m_formatoFechaHora = nullptr;
    lxw_format *m_formatoHora = nullptr;
    qint64 m_renglon = 0;
};

}  // namespace

// The name must match exactly, in lower case; another one gives a null pointer, which the caller
// has to check. The writer comes back closed, so abrir goes first.
std::unique_ptr<EscritorTabla> crearEscritor(const QString &formato)
{
    if (formato == u"csv")
        return std::make_unique<EscritorCsv>();
    if (formato == u"xlsx")
        return std::make_unique<EscritorXlsx>();
    return {};
}
