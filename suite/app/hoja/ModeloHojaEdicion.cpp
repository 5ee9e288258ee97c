// The editing side of the sheet: typed values kept pending per row, rows
// added and removed, and the one transaction that writes all of it.
#include "ModeloHoja.h"

#include "CancelacionSentencia.h"

#include "Permisos.h"
#include "numerosEscritos.h"
#include "turnos.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QTime>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A typed date and time. The text is the wall-clock time of this PC; only a
// text that names its offset ("Z", "+01:00") is an instant. For a column
// without zone the result is that wall-clock time, held as a UTC date-time
// so that no zone moves it on its way to the base.
std::optional<QDateTime> fechaHoraDe(const QString &texto, bool sinZona)
{
    QDate dia;
    QTime hora;
    if (texto.size() >= 16 && (texto.at(10) == u' ' || texto.at(10) == u'T')) {
        dia = QDate::fromString(texto.left(10), u"yyyy-MM-dd"_s);
        const QString resto = texto.mid(11);
        for (const QString &forma : {u"HH:mm"_s, u"HH:mm:ss"_s, u"HH:mm:ss.zzz"_s}) {
            hora = QTime::fromString(resto, forma);
            if (hora.isValid())
                break;
        }
    }
    if (!dia.isValid() || !hora.isValid()) {
        const QDateTime iso = QDateTime::fromString(texto, Qt::ISODate);
        if (!iso.isValid())
            return std::nullopt;
        if (iso.timeSpec() != Qt::LocalTime) {
            const QDateTime local = iso.toLocalTime();
            return sinZona ? QDateTime(local.date(), local.time(), Qt::UTC) : iso;
        }
        dia = iso.date();
        hora = iso.time();
    }
    if (sinZona)
        return QDateTime(dia, hora, Qt::UTC);
    // A local time the clock skips (the hour of a change to summer time) is
    // no time of this PC.
    const QDateTime local(dia, hora);
    if (!local.isValid() || local.time() != hora)
        return std::nullopt;
    return local;
}

// A typed time with zone as the server writes one ("10:00:00+02",
// "10:00:00+05:30"); without a zone it takes this PC's present offset.
std::optional<QString> horaConZona(const QString &texto)
{
    static const QRegularExpression kForma(
        QRegularExpression::anchoredPattern(u"(\\d{1,2}:\\d{2}(?::\\d{2})?)\\s*(Z|[+-]\\d{1,2}(?::?\\d{2})?)?"_s));
    const QRegularExpressionMatch m = kForma.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    QTime hora = QTime::fromString(m.captured(1), u"H:mm"_s);
    if (!hora.isValid())
        hora = QTime::fromString(m.captured(1), u"H:mm:ss"_s);
    if (!hora.isValid())
        return std::nullopt;
    int desfase = 0;
    const QString zona = m.captured(2);
    if (zona.isEmpty()) {
        desfase = QDateTime::currentDateTime().offsetFromUtc();
    } else if (zona != u"Z") {
        const QString cifras = zona.mid(1).remove(u':');
        const int horas = cifras.size() > 2 ? cifras.left(cifras.size() - 2).toInt() : cifras.toInt();
        const int minutos = cifras.size() > 2 ? cifras.right(2).toInt() : 0;
        if (horas > 15 || minutos > 59)
            return std::nullopt;
        desfase = (zona.at(0) == u'-' ? -1 : 1) * (horas * 3600 + minutos * 60);
    }
    const int absoluto = std::abs(desfase);
    QString resultado = hora.toString(u"HH:mm:ss"_s) + (desfase < 0 ? u'-' : u'+')
                        + QString::number(absoluto / 3600).rightJustified(2, u'0');
    if (absoluto % 3600 != 0)
        resultado += u':' + QString::number(absoluto % 3600 / 60).rightJustified(2, u'0');
    return resultado;
}

// Why a typed number was refused: the column's own words and, when the text
// holds a separator, the reader's reason (a grouping of thousands, a comma
// that could be either, decimals in a whole number).
QString motivoNumero(const QString &propio, const QString &texto, const NumeroEscrito &leido)
{
    const bool separador = texto.contains(u',') || texto.contains(u'.') || texto.contains(u' ')
                           || texto.contains(QChar(0x00A0));
    if (!separador || leido.mensaje.isEmpty() || leido.mensaje == propio)
        return propio;
    return propio + u". "_s + leido.mensaje;
}

// The value a typed text stands for in a column of that kind; nothing, with
// the column's message, when it does not fit.
std::optional<QVariant> convertir(const ColumnaHoja &columna, const QString &texto, QString *error)
{
    const QString &tipo = columna.tipo;
    const QString &nombre = columna.nombre;
    if (tipo == u"entero") {
        const QString propio = u"%1 es un número entero"_s.arg(nombre);
        const NumeroEscrito leido = leerEntero(texto, std::numeric_limits<qint64>::min(),
                                               std::numeric_limits<qint64>::max(), propio);
        if (leido.valido())
            return QVariant(qlonglong(leido.entero));
        *error = motivoNumero(propio, texto, leido);
        return std::nullopt;
    }
    if (tipo == u"flotante") {
        const QString propio = u"%1 es un número"_s.arg(nombre);
        const NumeroEscrito leido = leerDecimal(texto, -std::numeric_limits<double>::infinity(),
                                                std::numeric_limits<double>::infinity(), propio);
        if (!leido.valido()) {
            *error = motivoNumero(propio, texto, leido);
            return std::nullopt;
        }
        // A numeric column keeps the decimal as typed, never through a double.
        return columna.tipoBase == u"numeric" ? QVariant(leido.texto) : QVariant(leido.valor);
    }
    if (tipo == u"sino") {
        const QString t = texto.toLower();
        if (t == u"sí" || t == u"si" || t == u"true" || t == u"1")
            return QVariant(true);
        if (t == u"no" || t == u"false" || t == u"0")
            return QVariant(false);
        *error = u"%1 es sí o no"_s.arg(nombre);
        return std::nullopt;
    }
    if (tipo == u"hora" && columna.tipoBase == u"timetz") {
        if (const std::optional<QString> hora = horaConZona(texto))
            return QVariant(*hora);
        *error = u"%1 es una hora, como 06:00"_s.arg(nombre);
        return std::nullopt;
    }
    if (tipo == u"hora") {
        QTime hora = QTime::fromString(texto, u"H:mm"_s);
        if (!hora.isValid())
            hora = QTime::fromString(texto, u"H:mm:ss"_s);
        if (hora.isValid())
            return QVariant(hora);
        *error = u"%1 es una hora, como 06:00"_s.arg(nombre);
        return std::nullopt;
    }
    if (tipo == u"fechahora") {
        if (const std::optional<QDateTime> momento = fechaHoraDe(texto, columna.tipoBase == u"timestamp"))
            return QVariant(*momento);
        *error = u"%1 es una fecha y hora, como 2026-11-05 06:00"_s.arg(nombre);
        return std::nullopt;
    }
    if (tipo == u"imagen") {
        *error = u"Para %1 elige un archivo de foto"_s.arg(nombre);
        return std::nullopt;
    }
    return QVariant(texto);
}

bool mismoValor(const QVariant &a, const QVariant &b)
{
    if (a.metaType() != b.metaType())
        return false;
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // A NaN read is the NaN kept: no number equals it, not even itself.
    if (a.typeId() == QMetaType::Double && std::isnan(a.toDouble()) && std::isnan(b.toDouble()))
        return true;
    return a == b;
}

// Whether a text is the one the cell shows for its value, or the one a copy
// of it gives: typed back or pasted back, it stands for that value.
bool esSuTexto(const ColumnaHoja &c, const QVariant &valor, const QString &texto)
{
    const QString mostrado = ModeloHoja::textoCelda(c, valor);
    const QString copiado = ModeloHoja::textoCopiado(c, valor);
    if (texto == mostrado || texto == copiado)
        return true;
    const QString limpio = texto.trimmed();
    return !limpio.isEmpty() && (limpio == mostrado || limpio == copiado);
}

int indiceColumna(const QList<ColumnaHoja> &columnas, const QString &nombre)
{
    for (int i = 0; i < columnas.size(); ++i) {
        if (columnas.at(i).nombre == nombre)
            return i;
    }
    return -1;
}

}  // namespace

void ModeloHoja::anunciarFila(int fila)
{
    if (fila < 0 || fila >= m_filas.size() || m_columnas.isEmpty())
        return;
    Q_EMIT dataChanged(index(fila, 0), index(fila, int(m_columnas.size()) - 1));
}

bool ModeloHoja::fijar(int fila, int columna, const QString &texto)
{
    m_valorRefutado = false;
    if (ocupadaParaEditar())
        return false;
    if (m_soloLectura) {
        fijarMensaje(textoSoloLectura(), true);
        return false;
    }
    if (fila < 0 || fila >= m_filas.size() || columna < 0 || columna >= m_columnas.size())
        return false;
    const ColumnaHoja &c = m_columnas.at(columna);
    if (!c.editable) {
        fijarMensaje(u"La columna %1 no se puede editar aquí"_s.arg(c.nombre), true);
        m_valorRefutado = true;
        return false;
    }
    const QString limpio = texto.trimmed();
    FilaHoja &f = m_filas[fila];
    // A text left as the cell shows it, or as copiarRango gives it, keeps the
    // value behind it: the shown text drops seconds, digits, tabs and line
    // feeds that the value still has, and the same empty text stands for a
    // NULL and for ''.
    const QVariant actual = f.valores.value(columna);
    const bool sinCambio = esSuTexto(c, actual, texto);
    QVariant valor = sinCambio ? actual : QVariant();
    if (!limpio.isEmpty() && !sinCambio) {
        QString error;
        const std::optional<QVariant> convertido = convertir(c, limpio, &error);
        if (!convertido) {
            fijarMensaje(error, true);
            m_valorRefutado = true;
            return false;
        }
        valor = *convertido;
    }

    soltarLecturaFilas();
    f.valores[columna] = valor;
    f.conError = false;
    if (!f.nueva) {
        // In the shift table a retyped value counts too: saving it is how the
        // plant says the sample shifts were looked at.
        if (!esTablaTurnos() && mismoValor(valor, f.originales.value(columna)))
            f.cambiadas.remove(columna);
        else
            f.cambiadas.insert(columna);
    }
    anunciarFila(fila);
    Q_EMIT cambiosChanged();
    fijarMensaje({}, false);
    if (fila == m_filaRechazada && columna == m_columnaRechazada)
        soltarRechazado(fila, columna);
    return true;
}

bool ModeloHoja::fijarDesdeEditor(int fila, int columna, const QString &texto)
{
    if (fijar(fila, columna, texto))
        return true;
    // Only a text the sheet judged stands as refused: one it did not take
    // because it was busy or read-only has no cell to name.
    if (!m_valorRefutado)
        return false;
    m_motivoRechazo = m_mensaje;
    if (fila != m_filaRechazada || columna != m_columnaRechazada) {
        m_filaRechazada = fila;
        m_columnaRechazada = columna;
        Q_EMIT rechazadoChanged();
    }
    return false;
}

void ModeloHoja::soltarRechazado(int fila, int columna)
{
    if (fila != m_filaRechazada || columna != m_columnaRechazada || fila < 0)
        return;
    m_filaRechazada = -1;
    m_columnaRechazada = -1;
    // Its reasons no longer hold once the cell shows what the row holds.
    if (m_mensajeEsError && (m_mensaje == m_motivoRechazo || m_mensaje == m_avisoRechazo))
        fijarMensajeEnReposo();
    m_motivoRechazo.clear();
    m_avisoRechazo.clear();
    Q_EMIT rechazadoChanged();
}

QVariantMap ModeloHoja::rechazado() const
{
    if (m_filaRechazada < 0)
        return {};
    return {{u"fila"_s, m_filaRechazada}, {u"columna"_s, m_columnaRechazada}};
}

void ModeloHoja::agregarRenglon()
{
    if (ocupadaParaEditar())
        return;
    if (m_soloLectura) {
        fijarMensaje(textoSoloLectura(), true);
        return;
    }
    if (!m_filtros.isEmpty()) {
        fijarMensaje(u"Quita los filtros para agregar renglones"_s, true);
        return;
    }
    soltarLecturaFilas();
    FilaHoja fila;
    for (qsizetype i = 0; i < m_columnas.size(); ++i)
        fila.valores.append(QVariant());
    fila.originales = fila.valores;
    fila.nueva = true;
    const int n = int(m_filas.size());
    beginInsertRows({}, n, n);
    m_filas.append(std::move(fila));
    endInsertRows();
    Q_EMIT cambiosChanged();
}

void ModeloHoja::quitarRenglon(int fila)
{
    if (ocupadaParaEditar())
        return;
    if (m_soloLectura || fila < 0 || fila >= m_filas.size())
        return;
    soltarLecturaFilas();
    // The rows below move up: the refused cell's editor closes with them.
    if (fila <= m_filaRechazada)
        soltarRechazado(m_filaRechazada, m_columnaRechazada);
    const FilaHoja &f = m_filas.at(fila);
    // The key as read: an edited key cell still names the stored row.
    if (!f.nueva)
        m_borradas.append(f.originales.value(m_indiceClave));
    beginRemoveRows({}, fila, fila);
    m_filas.removeAt(fila);
    endRemoveRows();
    Q_EMIT cambiosChanged();
}

void ModeloHoja::deshacer()
{
    if (ocupada())
        return;
    if (!m_tabla.isEmpty())
        abrir(m_tabla);
}

QString ModeloHoja::mensajeSql(const QString &codigo, const QString &texto, bool borrando, const QVariant &valor) const
{
    if (const QString espera = textoEspera(codigo); !espera.isEmpty())
        return espera;
    const QString valorTexto = valor.toString();
    if (codigo == u"23505") {
        const QString clave = m_indiceClave >= 0 ? m_columnas.at(m_indiceClave).nombre : u"llave"_s;
        return u"Ya existe un renglón con ese %1 (%2)"_s.arg(clave, valorTexto);
    }
    if (codigo == u"23503") {
        return borrando ? u"%1 tiene asignaciones u otros datos que lo usan: no se puede quitar"_s.arg(valorTexto)
                        : u"Un valor apunta a algo que no existe (%1)"_s.arg(valorTexto);
    }
    if (codigo == u"23502")
        return u"Falta llenar una columna obligatoria (%1)"_s.arg(valorTexto);
    if (codigo == u"42501")
        return mensajePermiso(texto, u"cambiar esta tabla"_s, codigo);
    return texto;
}

namespace {

// The shift list of the sheet's rows; nothing when the table lacks one of
// the three columns the check needs.
std::optional<QList<Turno>> turnosDeFilas(const QList<ColumnaHoja> &columnas, const QList<FilaHoja> &filas)
{
    const int nombre = indiceColumna(columnas, u"nombre"_s);
    const int inicio = indiceColumna(columnas, u"inicio"_s);
    const int fin = indiceColumna(columnas, u"fin"_s);
    if (nombre < 0 || inicio < 0 || fin < 0)
        return std::nullopt;
    QList<Turno> lista;
    for (const FilaHoja &f : filas)
        lista.append({f.valores.value(nombre).toString(), f.valores.value(inicio).toTime(),
                      f.valores.value(fin).toTime()});
    return lista;
}

// A save's statements in the order they are written: the rows removed, then
// each new or changed row.
QList<SentenciaGuardado> sentenciasGuardado(const QString &tablaCitada, const QList<ColumnaHoja> &columnas,
                                            const QList<FilaHoja> &filas, const QVariantList &borradas,
                                            int indiceClave)
{
    QList<SentenciaGuardado> sentencias;
    const QString claveCitada = citarIdentificador(columnas.at(indiceClave).nombre);

    // A row someone else removed already is gone as asked.
    for (const QVariant &clave : std::as_const(borradas)) {
        SentenciaGuardado s;
        s.sql = u"DELETE FROM "_s + tablaCitada + u" WHERE "_s + claveCitada + u" = ?"_s;
        s.valores = {ModeloHoja::valorParaBase(columnas.at(indiceClave), clave)};
        s.borrando = true;
        s.valor = clave;
        sentencias.append(s);
    }

    for (int i = 0; i < filas.size(); ++i) {
        const FilaHoja &f = filas.at(i);
        SentenciaGuardado s;
        s.fila = i;
        s.valor = f.valores.value(indiceClave);
        if (f.nueva) {
            s.agrega = true;
            QStringList nombres;
            QStringList marcas;
            for (int c = 0; c < columnas.size(); ++c) {
                const QVariant &v = f.valores.at(c);
                if (columnas.at(c).generada || v.isNull())
                    continue;
                nombres.append(citarIdentificador(columnas.at(c).nombre));
                marcas.append(u"?"_s);
                s.valores.append(ModeloHoja::valorParaBase(columnas.at(c), v));
            }
            if (nombres.isEmpty())
                s.sql = u"INSERT INTO "_s + tablaCitada + u" DEFAULT VALUES"_s;
            else
                s.sql = u"INSERT INTO "_s + tablaCitada + u" ("_s + nombres.join(u", "_s) + u") VALUES ("_s
                        + marcas.join(u", "_s) + u')';
        } else if (!f.cambiadas.isEmpty()) {
            QList<int> cambiadas(f.cambiadas.cbegin(), f.cambiadas.cend());
            std::sort(cambiadas.begin(), cambiadas.end());
            QStringList partes;
            for (int c : std::as_const(cambiadas)) {
                partes.append(citarIdentificador(columnas.at(c).nombre) + u" = ?"_s);
                s.columnas.append(columnas.at(c).nombre);
                const QVariant &v = f.valores.at(c);
                // A NULL keeps the type the column was read with.
                s.valores.append(v.isNull() ? QVariant(f.originales.value(c).metaType())
                                            : ModeloHoja::valorParaBase(columnas.at(c), v));
            }
            s.valores.append(ModeloHoja::valorParaBase(columnas.at(indiceClave), f.originales.value(indiceClave)));
            s.sql = u"UPDATE "_s + tablaCitada + u" SET "_s + partes.join(u", "_s) + u" WHERE "_s + claveCitada
                    + u" = ?"_s;
            s.unaFila = true;
        } else {
            continue;
        }
        sentencias.append(s);
    }
    return sentencias;
}

}  // namespace

bool ModeloHoja::guardar()
{
    if (m_guardando)
        return true;
    if (ocupada())
        return false;
    if (!bloqueoEscritura.isEmpty()) {
        fijarMensaje(bloqueoEscritura, true);
        return false;
    }
    if (m_filaRechazada >= 0 && m_columnaRechazada < m_columnas.size()) {
        // The cell still shows what was typed while the row holds the old
        // value: saving now would write what the person does not see.
        QString motivo = m_motivoRechazo;
        while (motivo.endsWith(u'.'))
            motivo.chop(1);
        m_avisoRechazo = u"No se guardó nada: el renglón %1 tiene en «%2» un valor que no vale (%3). Corrígelo, o "
                         u"pulsa Escape en la celda para dejar el anterior"_s.arg(
                             QString::number(m_filaRechazada + 1), m_columnas.at(m_columnaRechazada).nombre, motivo);
        fijarMensaje(m_avisoRechazo, true);
        return false;
    }
    if (m_soloLectura || !hayCambios())
        return true;
    if (m_guardadoIncierto) {
        fijarMensaje(textoGuardadoIncierto(), true);
        return false;
    }
    // A first look at the loaded rows, before any work on the base; the rows
    // the sheet has not loaded are checked inside the transaction.
    if (esTablaTurnos()) {
        if (const auto lista = turnosDeFilas(m_columnas, m_filas)) {
            const QString problema = validarTurnos(*lista);
            if (!problema.isEmpty()) {
                fijarMensaje(problema, true);
                return false;
            }
        }
    }

    // Ten thousand pasted rows take seconds to write and a while to spell
    // out: the statements are made and written by a worker with its own
    // connection, under the same lock and transaction, from a copy of the
    // rows. The worker ends alone, within its statements' bound: the sheet
    // never waits for it. It does not go with the sheet either, which would
    // cancel a save that must commit or roll back; a sheet gone meanwhile
    // gets no result. The program's end waits for it as a save, and cancels
    // it only past the bound of its end.
    // This try's outcome is what the person reads from now on: an earlier
    // failure would read as this one's while it runs.
    if (m_mensajeEsError)
        fijarMensajeEnReposo();
    PlanGuardado plan = planGuardado();
    TrabajadorBd::Opciones opciones;
    opciones.nombreHilo = plan.nombreConexion;
    opciones.nombreConexion = plan.nombreConexion;
    opciones.apertura = TrabajadorBd::Apertura::DelTrabajo;
    opciones.escribe = true;
    auto compartido = std::make_shared<PlanGuardado>(std::move(plan));
    auto resultado = std::make_shared<ResultadoGuardado>();
    m_guardando = true;
    Q_EMIT guardandoChanged();
    TrabajadorBd *guardado = TrabajadorBd::lanzar(
        nullptr, m_conexion, std::move(opciones), ClaveEnMemoria(),
        [resultado, compartido, columnas = m_columnas, filas = m_filas, borradas = m_borradas,
         clave = m_indiceClave](const QSqlDatabase &, CancelacionSentencia &cancelacion) {
            PlanGuardado &plan = *compartido;
            plan.sentencias = sentenciasGuardado(plan.tablaCitada, columnas, filas, borradas, clave);
            *resultado = correrGuardado(plan, &cancelacion);
            // The password's copy does not outlive the save.
            plan.contrasena.borrar();
            return resultado->bien;
        });
    connect(guardado, &TrabajadorBd::terminado, this, [this, resultado] { alTerminarGuardado(*resultado); });
    return true;
}

void ModeloHoja::alTerminarGuardado(const ResultadoGuardado &r)
{
    if (r.enTransaccion) {
        for (int i = 0; i < m_filas.size(); ++i) {
            if (m_filas.at(i).conError) {
                m_filas[i].conError = false;
                anunciarFila(i);
            }
        }
    }
    if (!r.bien) {
        m_guardando = false;
        Q_EMIT guardandoChanged();
        if (r.fila >= 0 && r.fila < m_filas.size()) {
            m_filas[r.fila].conError = true;
            anunciarFila(r.fila);
        }
        QString mensaje = r.deSentencia ? mensajeSql(r.codigo, r.texto, r.borrando, r.valor) : r.mensaje;
        if (r.confirmacion == Confirmacion::NoHecha) {
            mensaje = u"Se perdió la conexión al guardar y la base no guardó nada de esto. Vuelve a guardar."_s;
        } else if (r.confirmacion == Confirmacion::Incierta) {
            m_guardadoIncierto = true;
            mensaje = textoGuardadoIncierto();
        }
        fijarMensaje(mensaje.isEmpty() ? u"No se pudo guardar"_s : mensaje, true);
        Q_EMIT guardarTerminado(false);
        return;
    }
    m_avisoGuardado = r.confirmacion == Confirmacion::Hecha
                          ? u"Guardado. La conexión se perdió al terminar, pero la base confirma que los cambios "
                            u"quedaron guardados."_s
                          : QString();

    // Read again as far as the rows reached: the row just saved stays where
    // the person left it, and a view at the end of the rows stays there. The
    // save lasts until the rows are back: meanwhile the written edits are
    // still the ones shown, and nothing else may change them.
    abrirTabla(m_tabla, int(m_filas.size()), true);
}

void ModeloHoja::alReleerGuardado(const ResultadoLectura &r)
{
    m_guardando = false;
    Q_EMIT guardandoChanged();
    if (r.bien) {
        publicarApertura(r);
        fijarMensaje(m_avisoGuardado.isEmpty() ? u"Guardado"_s : m_avisoGuardado, false);
    } else {
        // The base holds the rows now: kept pending, they would be written a
        // second time by the next save.
        beginResetModel();
        m_borradas.clear();
        for (FilaHoja &f : m_filas) {
            f.originales = f.valores;
            f.cambiadas.clear();
            f.nueva = false;
            f.conError = false;
        }
        endResetModel();
        Q_EMIT cambiosChanged();
        fijarMensaje(u"Guardado, pero no se pudo leer la tabla otra vez: %1"_s.arg(r.mensaje), true);
    }
    Q_EMIT guardado(m_tabla);
    Q_EMIT guardarTerminado(true);
}

QString ModeloHoja::textoGuardadoIncierto()
{
    return u"Se perdió la conexión al guardar y no se pudo saber si la base guardó los cambios. Para no escribirlos "
           u"dos veces, vuelve a abrir la tabla (Deshacer) y revisa qué quedó."_s;
}

bool ModeloHoja::ocupada()
{
    if (m_guardando) {
        fijarMensaje(u"Espera a que termine de guardar"_s, true);
        return true;
    }
    if (m_abriendo) {
        fijarMensaje(u"Espera a que termine de leer la tabla"_s, true);
        return true;
    }
    return false;
}

bool ModeloHoja::ocupadaParaEditar()
{
    if (!m_guardando && m_abriendo && m_leyendoFilas)
        return false;
    return ocupada();
}

void ModeloHoja::soltarLecturaFilas()
{
    if (!m_abriendo || !m_leyendoFilas || !m_filasReemplazan)
        return;
    // Its answer is dropped when it comes; the reader goes on to the next.
    m_tomarLectura.remove(kLecturaDeHoja);
    if (m_lector)
        m_lector->olvidar(kLecturaDeHoja);
    m_tomarFilas = {};
    m_abriendo = false;
    m_leyendoFilas = false;
    m_cargando = false;
    Q_EMIT cargaChanged();
    Q_EMIT lecturaTerminada(false);
}

PlanGuardado ModeloHoja::planGuardado() const
{
    PlanGuardado plan;
    plan.conexion = m_conexion;
    plan.contrasena.fijar(contrasenaLocal ? contrasenaLocal() : m_contrasena.texto());
    plan.nombreConexion = m_nombreConexion + u"_guardar"_s;
    plan.tablaCitada = m_tablaCitada;
    plan.enLocal = enLocal;
    plan.turnos = esTablaTurnos();
    plan.revisarTurnos = plan.turnos && turnosDeFilas(m_columnas, {}).has_value();
    plan.trasBloquear = trasBloquear;
    plan.trasRevisar = trasRevisarReglas;

    return plan;
}
