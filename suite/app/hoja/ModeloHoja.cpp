#include "ModeloHoja.h"

#include "CancelacionSentencia.h"
#include "CeldaPg.h"
#include "MensajeServidor.h"
#include "Permisos.h"
#include "TrabajadorBd.h"
#include "filtrosHoja.h"
#include "ordenHoja.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QMimeDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <atomic>
#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

std::atomic_int s_conexionesHoja{0};

// A read that gave up on a held table is tried again this many times, this
// long after each failure: about a minute with the reader's own waits.
constexpr int kReintentosLectura = 10;
constexpr int kPausaReintentoLecturaMs = 2000;

}  // namespace

QString ModeloHoja::textoError(const QString &texto)
{
    return mensajeDelServidor(texto);
}

QString ModeloHoja::textoError(const QSqlError &error)
{
    return mensajeDelServidor(error);
}

QString ModeloHoja::textoError(const QSqlError &error, const QSqlDatabase &db)
{
    return mensajeDelServidor(error, db);
}

ModeloHoja::ModeloHoja(const ConexionBd &conexion, const QString &contrasena, QObject *parent)
    : QAbstractTableModel(parent)
    , m_conexion(conexion)
    , m_nombreConexion(u"hoja_%1"_s.arg(++s_conexionesHoja))
{
    m_contrasena.fijar(contrasena);
}

ModeloHoja::~ModeloHoja()
{
    // A save still waiting on the server ends alone, its connection and its
    // password with it; its result finds no sheet.
    // The reader ends once its read under way does, and takes its connection
    // and thread with it.
    soltarLector();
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
        fijarMensaje(textoAperturaFallida(error), true);
        return false;
    }
    // Every statement of this connection runs on the window's thread: none
    // waits for a lock or runs without a bound.
    if (abierta || acotarEspera(bd(), kEsperaVentanaMs, false))
        return true;
    const QString texto = textoError(bd().lastError(), bd());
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
    return motivo().isEmpty() ? u"%1 es de solo lectura"_s.arg(m_tabla) : motivo();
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
    return abrirTabla(tabla, 0, false);
}

bool ModeloHoja::abrirTabla(const QString &tabla, int cargadosAntes, bool trasGuardar)
{
    if (!trasGuardar && m_guardando)
        return !ocupada();
    PlanLectura plan;
    plan.conexion = m_conexion;
    plan.contrasena.fijar(contrasenaLocal ? contrasenaLocal() : m_contrasena.texto());
    plan.tabla = tabla;
    plan.enLocal = enLocal;
    plan.exportaSiempre = enLocal || bool(contrasenaAdmin);
    plan.tablaAntes = m_tabla;
    for (const ColumnaHoja &c : std::as_const(m_columnas))
        plan.columnasAntes.append(c.nombre);
    plan.filtrosAntes = m_filtros;
    plan.cargadosAntes = cargadosAntes;

    // The catalogue, the choices and the rows take the reader's connection
    // and, on a table someone holds, up to the sheet's bound: the window does
    // not wait for them. A sheet gone meanwhile gets no result, and a later
    // opening makes this one's result stale.
    m_abriendo = true;
    m_leyendoFilas = false;
    m_avisoApertura.clear();
    m_tablaPedida = tabla;
    m_reabrir.clear();
    m_cargando = true;
    Q_EMIT cargaChanged();
    leerConLector(kLecturaDeHoja, std::move(plan), correrLectura,
                  [trasGuardar](ModeloHoja *hoja, ResultadoLectura &r) { hoja->alTerminarApertura(trasGuardar, r); });
    return true;
}

void ModeloHoja::asegurarLector()
{
    if (m_lector)
        return;
    // Each reader its own connection: one let go may still be ending. The
    // reads open it their own way: the sheet's shorter bound, and a kept
    // connection the server dropped opened again once.
    TrabajadorBd::Opciones opciones;
    opciones.nombreConexion = nombreAparte(m_nombreConexion, u"lector"_s);
    opciones.nombreHilo = opciones.nombreConexion;
    opciones.plazo = std::chrono::milliseconds(kPlazoLecturaMs);
    opciones.duracion = TrabajadorBd::Duracion::Guardada;
    opciones.apertura = TrabajadorBd::Apertura::DelTrabajo;
    // A read let go ends alone, within the sheet's bound on the server; the
    // next read has a reader of its own meanwhile.
    opciones.cancelaAlSoltar = false;
    m_lector = new TrabajadorBd(m_conexion, std::move(opciones), this);
    connect(m_lector, &TrabajadorBd::terminado, this, &ModeloHoja::alLeerAparte);
    connect(m_lector, &TrabajadorBd::sinRespuesta, this, &ModeloHoja::soltarLectorSinRespuesta);
}

template <typename Plan, typename Correr, typename Tomar>
void ModeloHoja::leerConLector(int clase, Plan &&plan, Correr correr, Tomar tomar)
{
    asegurarLector();
    plan.nombreConexion = m_lector->nombreConexion();
    auto compartido = std::make_shared<Plan>(std::move(plan));
    auto resultado = std::make_shared<decltype(correr(plan, nullptr))>();
    m_tomarLectura.insert(clase, [this, resultado, tomar] { tomar(this, *resultado); });
    m_lector->pedir(
        [compartido, resultado, correr](const QSqlDatabase &, CancelacionSentencia &cancelacion) {
            *resultado = correr(*compartido, &cancelacion);
            // Once read, the password's copy goes; the connection stays open
            // for the next read.
            compartido->contrasena.borrar();
            return resultado->bien;
        },
        ClaveEnMemoria(), clase);
}

void ModeloHoja::alLeerAparte(const ResultadoBd &resultado)
{
    if (const std::function<void()> tomar = m_tomarLectura.take(resultado.clase))
        tomar();
}

void ModeloHoja::soltarLector()
{
    m_tomarLectura.clear();
    // Nothing here waits for its read under way; the program's end waits
    // for it, within its bound, and cancels the statement still running
    // then, so that no read still uses its connection while the driver goes.
    if (TrabajadorBd *lector = std::exchange(m_lector, nullptr))
        lector->soltar();
}

// A read past its bound has a server or a link that stopped answering, and
// no error will come while it waits: the sheet lets it go with its reader,
// keeps what it showed and says so. The next read gets a reader of its own.
void ModeloHoja::soltarLectorSinRespuesta()
{
    if (!m_abriendo)
        return;
    m_tomarFilas = {};
    soltarLector();
    m_abriendo = false;
    m_cargando = false;
    if (m_guardando) {
        // The read after a save: the save is over, its rows are in the base.
        ResultadoLectura r;
        r.mensaje = textoSinRespuesta();
        alReleerGuardado(r);
    } else {
        avisarLectura(textoSinRespuesta());
    }
    Q_EMIT cargaChanged();
    Q_EMIT lecturaTerminada(false);
}

void ModeloHoja::leerFilasAparte(const QMap<int, FiltroHoja> &filtros, ModoLectura modo, bool contar, int limite,
                                 TomarFilas tomar)
{
    PlanFilas plan;
    plan.conexion = m_conexion;
    plan.contrasena.fijar(contrasenaLocal ? contrasenaLocal() : m_contrasena.texto());
    plan.enLocal = enLocal;
    plan.def = definicion();
    plan.def.filtros = filtros;
    plan.modo = modo;
    plan.ultimaClave = m_ultimaClave;
    plan.contar = contar;
    plan.limite = limite;
    m_abriendo = true;
    m_leyendoFilas = true;
    m_filasReemplazan = modo == ModoLectura::Ultimos || modo == ModoLectura::Primeros;
    m_cargando = true;
    m_tomarFilas = std::move(tomar);
    Q_EMIT cargaChanged();
    leerConLector(kLecturaDeHoja, std::move(plan), correrFilas,
                  [](ModeloHoja *hoja, ResultadoFilas &r) { hoja->alTerminarFilas(r); });
}

void ModeloHoja::alTerminarFilas(ResultadoFilas &r)
{
    m_abriendo = false;
    m_cargando = false;
    const TomarFilas tomar = std::exchange(m_tomarFilas, {});
    if (!r.bien) {
        m_reabrir.clear();
        avisarLectura(r.mensaje);
    } else {
        // The rows are read again: a failure of an earlier read no longer
        // holds.
        if (!m_avisoLectura.isEmpty() && m_mensaje == m_avisoLectura)
            fijarMensajeEnReposo();
        lecturaBien();
        if (tomar)
            tomar(this, std::move(r.lectura));
    }
    Q_EMIT cargaChanged();
    Q_EMIT lecturaTerminada(r.bien);
}

void ModeloHoja::alTerminarApertura(bool trasGuardar, const ResultadoLectura &r)
{
    m_abriendo = false;
    m_cargando = false;
    if (trasGuardar) {
        alReleerGuardado(r);
    } else if (r.bien) {
        publicarApertura(r);
    } else {
        // Tried again, it is this opening that is made again.
        m_reabrir = m_tablaPedida;
        avisarLectura(r.mensaje);
    }
    Q_EMIT cargaChanged();
    Q_EMIT lecturaTerminada(r.bien);
}

void ModeloHoja::publicarApertura(const ResultadoLectura &r)
{
    // What the base holds is on the screen again: the person sees whether
    // the save that lost its answer went in.
    m_guardadoIncierto = false;
    // The new columns are published only together with their rows: a failed
    // reading leaves the previous table whole.
    const DefinicionHoja &def = r.def;
    tomarLectura(LecturaHoja(r.lectura), r.soloLecturaCatalogo, r.limite, [&] {
        if (r.otraTabla && m_ordenColumna != -1) {
            m_ordenColumna = -1;
            Q_EMIT ordenChanged();
        }
        m_filtros = def.filtros;
        m_tabla = r.tabla;
        m_puedeExportar = r.exportar;
        m_motivoCatalogo = r.motivoCatalogo;
        m_hayAjuste = r.hayAjuste;
        m_esquema = r.esquema;
        m_nombreTabla = r.nombre;
        m_tablaCitada = def.tablaCitada;
        m_columnas = def.columnas;
        m_clave = def.clave;
        m_conHijas = def.conHijas;
        m_indiceClave = r.indiceClave;
        m_claveSimple = def.clave.size() == 1;
    });
    lecturaBien();
    fijarMensajeEnReposo();
}

void ModeloHoja::fijarMensajeEnReposo()
{
    if (!m_avisoApertura.isEmpty())
        fijarMensaje(m_avisoApertura, false);
    else
        fijarMensaje(m_soloLectura ? textoSoloLectura() : QString(), false);
}

void ModeloHoja::avisarLectura(const QString &texto)
{
    m_avisoLectura = texto;
    fijarMensaje(texto, true);
    // Each try waits for the table up to the sheet's own bound.
    const bool espera = texto == textoEspera(u"55P03"_s) || texto == textoEspera(u"57014"_s)
                        || texto == textoSinRespuesta();
    if (!espera || (m_tabla.isEmpty() && m_reabrir.isEmpty()) || m_reintentosLectura >= kReintentosLectura)
        return;
    if (!m_reintentoLectura) {
        m_reintentoLectura = new QTimer(this);
        m_reintentoLectura->setSingleShot(true);
        m_reintentoLectura->setInterval(kPausaReintentoLecturaMs);
        connect(m_reintentoLectura, &QTimer::timeout, this, &ModeloHoja::reintentarLectura);
    }
    ++m_reintentosLectura;
    m_reintentoLectura->start();
}

void ModeloHoja::reintentarLectura()
{
    // Only while the message is still that read's, and nothing of the
    // person's would be read over.
    const bool sigue = !m_avisoLectura.isEmpty() && m_mensaje == m_avisoLectura && !m_guardando && !m_abriendo
                       && !hayCambios();
    if (!sigue) {
        m_reintentosLectura = 0;
        return;
    }
    if (!m_reabrir.isEmpty()) {
        // Its count goes on: the opening clears only what it tried.
        const int hechos = m_reintentosLectura;
        abrirTabla(m_reabrir, 0, false);
        m_reintentosLectura = hechos;
    } else if (!recargar()) {
        m_reintentosLectura = 0;
    }
}

void ModeloHoja::lecturaBien()
{
    m_avisoLectura.clear();
    m_reintentosLectura = 0;
    if (m_reintentoLectura)
        m_reintentoLectura->stop();
}

// --- reading rows ----------------------------------------------------------

ModeloHoja::Definicion ModeloHoja::definicion() const
{
    return {m_tablaCitada, m_columnas, m_clave, m_filtros, m_conHijas};
}

void ModeloHoja::tomarLectura(Lectura &&lectura, bool soloLectura, int limite, const std::function<void()> &publicar)
{
    beginResetModel();
    if (publicar)
        publicar();
    // The editors go with the rows they stood on.
    soltarRechazado(m_filaRechazada, m_columnaRechazada);
    m_filas = std::move(lectura.filas);
    m_reserva.clear();
    m_borradas.clear();
    m_soloLectura = soloLectura || m_indiceClave < 0 || !m_claveSimple || !bloqueoEscritura.isEmpty();
    m_total = lectura.total;
    m_ultimaClave = lectura.ultimaClave;
    m_masEnBase = !m_filtros.isEmpty() && m_filas.size() == limite;
    fijarHayMas();
    endResetModel();
    Q_EMIT tablaChanged();
    Q_EMIT cambiosChanged();
    Q_EMIT cargaChanged();
}

void ModeloHoja::cargar(const QMap<int, FiltroHoja> &filtros, bool conservar, TomarFilas despues)
{
    const bool conFiltros = !filtros.isEmpty();
    const int limite = conFiltros ? (conservar ? int(m_filas.size()) : 0) + kPagina : kUltimos;
    leerFilasAparte(filtros, conFiltros ? ModoLectura::Primeros : ModoLectura::Ultimos, true, limite,
                    [filtros, limite, despues = std::move(despues)](ModeloHoja *hoja, LecturaHoja &&lectura) {
                        hoja->tomarLectura(std::move(lectura), hoja->m_soloLectura, limite,
                                           [hoja, &filtros] { hoja->m_filtros = filtros; });
                        if (despues)
                            despues(hoja, {});
                    });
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

void ModeloHoja::leerReserva()
{
    // A photo may weigh 2 MB: a table with photos reads a page at a time.
    const bool conFotos = std::any_of(m_columnas.cbegin(), m_columnas.cend(),
                                      [](const ColumnaHoja &c) { return c.tipoValor() == u"imagen"; });
    const int limite = conFotos ? kPagina : kAdelanto;
    // Read apart, as the sheet's other reads: until the rows come the view
    // asks for no more, and a read that fails leaves the sheet at its end
    // with what it showed.
    m_hayMas = false;
    leerFilasAparte(m_filtros, ModoLectura::Siguientes, false, limite,
                    [limite](ModeloHoja *hoja, LecturaHoja &&lectura) {
                        hoja->m_masEnBase = lectura.filas.size() == limite;
                        if (!lectura.filas.isEmpty())
                            hoja->m_ultimaClave = lectura.ultimaClave;
                        hoja->m_reserva = std::move(lectura.filas);
                        hoja->tomarPagina();
                    });
}

void ModeloHoja::fetchMore(const QModelIndex &parent)
{
    if (m_guardando || !canFetchMore(parent))
        return;
    if (m_reserva.isEmpty())
        leerReserva();
    else
        tomarPagina();
}

void ModeloHoja::tomarPagina()
{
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
    if (ocupada())
        return false;
    if (m_tabla.isEmpty() || hayCambios())
        return false;
    if (!m_filtros.isEmpty() && m_ultimaClave.isValid()) {
        recargarNuevos();
        return true;
    }
    cargar(m_filtros, true, [](ModeloHoja *hoja, LecturaHoja &&) {
        if (hoja->m_ordenColumna >= 0 && !hoja->m_hayMas)
            hoja->ordenarPor(hoja->m_ordenColumna);
    });
    return true;
}

void ModeloHoja::recargarNuevos()
{
    leerFilasAparte(m_filtros, m_hayMas ? ModoLectura::SoloConteo : ModoLectura::Siguientes, true, kPagina,
                    [](ModeloHoja *hoja, LecturaHoja &&lectura) {
                        if (!lectura.filas.isEmpty()) {
                            hoja->agregarAlFinal(std::move(lectura.filas));
                            hoja->m_ultimaClave = lectura.ultimaClave;
                        }
                        hoja->m_total = lectura.total;
                        hoja->m_masEnBase = hoja->m_filas.size() + hoja->m_reserva.size() < hoja->m_total;
                        hoja->fijarHayMas();
                        Q_EMIT hoja->tablaChanged();
                    });
}

// --- filters and order -----------------------------------------------------

bool ModeloHoja::fijarFiltro(int columna, const QString &tipo, const QVariantList &valores)
{
    if (ocupada())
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
    // The filter counts once its rows are in: a read that fails leaves the
    // sheet as it was, with its message.
    QMap<int, FiltroHoja> filtros = m_filtros;
    filtros.insert(columna, filtro);
    cargar(filtros, false, [](ModeloHoja *hoja, LecturaHoja &&) { hoja->fijarMensaje({}, false); });
    return true;
}

bool ModeloHoja::quitarFiltro(int columna)
{
    if (ocupada())
        return false;
    if (!m_filtros.contains(columna))
        return false;
    if (hayCambios()) {
        fijarMensaje(u"Guarda los cambios antes de filtrar"_s, true);
        return false;
    }
    // As a filter set: the rows shown stay those of the filters shown.
    QMap<int, FiltroHoja> filtros = m_filtros;
    filtros.remove(columna);
    cargar(filtros, false, {});
    return true;
}

void ModeloHoja::ordenarPor(int columna)
{
    if (ocupada())
        return;
    if (columna < 0 || columna >= m_columnas.size())
        return;
    if (m_hayMas) {
        fijarMensaje(u"Para ordenar, carga todos los renglones o expórtalos"_s, true);
        return;
    }
    if (m_ordenColumna != columna) {
        m_ordenColumna = columna;
        Q_EMIT ordenChanged();
    }
    beginResetModel();
    // Empty cells last in every column, whether read or emptied by typing:
    // a comparison that leaves them unordered would make the order depend on
    // where they were.
    ordenarPorColumna(m_filas, m_columnas.at(columna), columna);
    endResetModel();
}

void ModeloHoja::leerTurnos()
{
    PlanTurnos plan;
    plan.conexion = m_conexion;
    plan.contrasena.fijar(contrasenaLocal ? contrasenaLocal() : m_contrasena.texto());
    // Behind a read of rows under way, on the same connection: the window
    // does not wait for a held table.
    leerConLector(kLecturaDeTurnos, std::move(plan), correrTurnos,
                  [](ModeloHoja *hoja, const ResultadoTurnos &r) { hoja->alTerminarTurnos(r); });
}

void ModeloHoja::alTerminarTurnos(const ResultadoTurnos &r)
{
    if (!r.bien)
        fijarMensaje(r.mensaje, true);
    m_turnos = r.nombres;
    Q_EMIT turnosChanged();
}

// --- export ----------------------------------------------------------------

std::optional<ConsultaExportar> ModeloHoja::consultaExportar() const
{
    if (m_tabla.isEmpty() || !m_puedeExportar)
        return std::nullopt;
    const Definicion def = definicion();
    QString condicion;
    QVariantList valores;
    QString error;
    if (!condicionFiltrosHoja(def, m_hayAjuste, &condicion, &valores, &error))
        return std::nullopt;
    const QString where = condicion.isEmpty() ? QString() : u" WHERE "_s + condicion;
    QList<int> todas(m_columnas.size());
    std::iota(todas.begin(), todas.end(), 0);

    ConsultaExportar consulta;
    consulta.conexion = m_conexion;
    consulta.contrasena.fijar(contrasenaLocal ? contrasenaLocal() : m_contrasena.texto());
    consulta.local = enLocal;
    consulta.tabla = m_tablaCitada;
    consulta.sql = u"SELECT "_s + citadasHoja(m_columnas, todas) + u" FROM "_s + m_tablaCitada + where + u" ORDER BY "_s
                   + (m_clave.isEmpty() ? u"ctid"_s : citadasHoja(m_columnas, m_clave));
    consulta.sqlConteo = u"SELECT count(*) FROM "_s + m_tablaCitada + where;
    consulta.valores = valores;
    if (m_clave.isEmpty()) {
        // Without a key, slices go by where rows are stored: within one
        // snapshot no row moves, so a range of blocks holds each row once.
        consulta.sqlBloques = u"SELECT "_s + citadasHoja(m_columnas, todas) + u" FROM "_s + m_tablaCitada + u" WHERE "_s
                              + (condicion.isEmpty() ? QString() : u"("_s + condicion + u") AND "_s)
                              + u"ctid OPERATOR(pg_catalog.>=) ?::pg_catalog.tid "
                                "AND ctid OPERATOR(pg_catalog.<) ?::pg_catalog.tid ORDER BY ctid"_s;
    } else {
        // The slices' order tells every row apart: where children may
        // repeat the key, tableoid and ctid follow it, read after the
        // file's columns.
        const OrdenHoja orden = ordenDeFilas(def);
        QString extras;
        for (qsizetype k = m_clave.size(); k < orden.items.size(); ++k)
            extras += u", "_s + orden.items.at(k);
        const QString seleccion = u"SELECT "_s + citadasHoja(m_columnas, todas) + extras + u" FROM "_s + m_tablaCitada;
        const QString ordenar = u" ORDER BY "_s + orden.items.join(u", "_s);
        consulta.clave = m_clave;
        consulta.extrasTramo = int(orden.items.size() - m_clave.size());
        consulta.sqlTramoPrimero = seleccion + where + ordenar;
        consulta.sqlTramo = seleccion + u" WHERE "_s
                            + (condicion.isEmpty() ? QString() : u"("_s + condicion + u") AND "_s)
                            + despuesDeHoja(orden) + ordenar;
    }
    for (const ColumnaHoja &c : m_columnas)
        consulta.columnas.append({c.nombre, c.tipoValor()});
    return consulta;
}
