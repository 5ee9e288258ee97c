/*
 * Asks a worker thread for the catalogue and turns the answer into the lists the diagram draws,
 * and also keeps the places of the boxes. Answers return by queued signals to alLlegarCatalogo or
 * alFallar, so the members change on the model's own thread. armarListas builds variant lists,
 * convertirTramo turns them into script values over several turns, and publicar announces them;
 * only then does a read count as over. A refresh asked during a read is remembered and run once it
 * ends. Places are answered from memory and written to their file by a one-thread pool.
 */
#include "ModeloEstructura.h"

#include "Configuracion.h"
#include "HiloSuelto.h"
#include "LectorEstructura.h"
#include "TrabajadorBd.h"
#include "acomodoDiagrama.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QJSEngine>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Database connection names are shared by the whole process, so each model takes its own number:
// the first one gets "estructura_1", the next "estructura_2".
std::atomic<int> s_conexionesEstructura{0};

// Time one turn of convertirTramo may spend before it gives way to the event loop. It is checked
// between items, so one very wide table can run past it.
constexpr qint64 kTramoConversionMs = 8;

// The positions file is written off the window's thread (QSettings syncs it
// to disk), one write at a time and in order for every model, so that a
// reading of the file never comes before a write asked earlier.
QThreadPool &escrituraPosiciones()
{
    // Made at the first call and never deleted, so it does not depend on the order in which
    // statics are destroyed at exit. One thread is what keeps the writes in the order they were
    // asked.
    static QThreadPool *const hilos = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *hilos;
}

// Plain script arrays and objects all the way down: the engine's own
// conversion leaves a list as a wrapper that makes its items anew at each
// reading.
QJSValue aScript(QJSEngine &motor, const QVariant &valor)
{
    // The type is compared exactly: other containers, such as a QStringList, skip both branches
    // and go to the engine's own conversion at the end.
    if (valor.typeId() == QMetaType::QVariantMap) {
        QJSValue objeto = motor.newObject();
        const QVariantMap mapa = valor.toMap();
        for (auto it = mapa.cbegin(); it != mapa.cend(); ++it)
            objeto.setProperty(it.key(), aScript(motor, it.value()));
        return objeto;
    }
    if (valor.typeId() == QMetaType::QVariantList) {
        const QVariantList lista = valor.toList();
        QJSValue arreglo = motor.newArray(quint32(lista.size()));
        for (qsizetype i = 0; i < lista.size(); ++i)
            arreglo.setProperty(quint32(i), aScript(motor, lista.at(i)));
        return arreglo;
    }
    return motor.toScriptValue(valor);
}

}  // namespace

ModeloEstructura::ModeloEstructura(const QString *rutaIni, int intervaloMs, QObject *parent)
    : QObject(parent)
    , m_rutaIni(rutaIni)
    , m_temporizador(new QTimer(this))
    , m_conversion(new QTimer(this))
{
    // Queued signals copy their arguments through the meta-type system, so these types must be
    // known before the reader's thread sends or receives them.
    qRegisterMetaType<QList<TablaCat>>();
    qRegisterMetaType<ConexionBd>("ConexionBd");

    // Single shot, so a start while it runs begins the interval again: marks last until
    // intervaloMs after the latest news.
    m_temporizador->setSingleShot(true);
    m_temporizador->setInterval(intervaloMs);
    connect(m_temporizador, &QTimer::timeout, this, &ModeloEstructura::terminarMarcas);
    // With an interval of zero it fires when control returns to the event loop, which lets the
    // window handle its events between two parts.
    m_conversion->setSingleShot(true);
    m_conversion->setInterval(0);
    connect(m_conversion, &QTimer::timeout, this, &ModeloEstructura::convertirTramo);

    const QString nombre = u"estructura_%1"_s.arg(++s_conexionesEstructura);
    m_lector = new LectorEstructura(nombre);
    m_trabajador = TrabajadorBd::alojar<LectorEstructura>(this, m_lector, nullptr, nombre);
    connect(this, &ModeloEstructura::pedirLectura, m_lector, &LectorEstructura::leer);
    connect(m_lector, &LectorEstructura::catalogoListo, this, &ModeloEstructura::alLlegarCatalogo,
            Qt::QueuedConnection);
    connect(m_lector, &LectorEstructura::fallo, this, &ModeloEstructura::alFallar, Qt::QueuedConnection);
    connect(this, &ModeloEstructura::pedirRevision, m_lector, &LectorEstructura::revisar);
    connect(m_lector, &LectorEstructura::revisado, this, &ModeloEstructura::alRevisar, Qt::QueuedConnection);
    // It comes just before its catalogue, from the same thread.
    connect(
        m_lector, &LectorEstructura::huellaLeida, this, [this](const QString &huella) { m_huella = huella; },
        Qt::QueuedConnection);
    m_trabajador->empezar();
}

ModeloEstructura::~ModeloEstructura()
{
    // A read in progress ends alone, and its reader goes with its thread,
    // taking its connection along.
    m_trabajador->soltar();
    // The pool is shared, so this also waits for writes asked by other models. After it, the
    // places this model saved have been handed to the file.
    escrituraPosiciones().waitForDone();
    liberarAparte(m_catalogo);
    liberarAparte(m_tablas);
    liberarAparte(m_llaves);
}

ConexionBd ModeloEstructura::conexionEfectiva() const
{
    // A fixed connection wins over the settings file. Otherwise the section is looked up at each
    // call, so a change saved by conectar counts from the next read.
    if (fija)
        return conexionFija;
    return produccionGuardada(m_rutaIni ? *m_rutaIni : QString());
}

QVariantMap ModeloEstructura::conexion() const
{
    const ConexionBd bd = conexionEfectiva();
    return {{u"host"_s, bd.host}, {u"puerto"_s, bd.puerto}, {u"base"_s, bd.base}, {u"usuario"_s, bd.usuario}};
}

void ModeloEstructura::fijarEstado(bool leyendo, const QString &mensaje, bool pideContrasena)
{
    // The three values share one signal, sent once after all of them are set, so a listener never
    // sees a new message beside an old reading flag.
    if (m_leyendo == leyendo && m_mensaje == mensaje && m_pideContrasena == pideContrasena)
        return;
    m_leyendo = leyendo;
    m_mensaje = mensaje;
    m_pideContrasena = pideContrasena;
    Q_EMIT estadoChanged();
}

void ModeloEstructura::actualizar()
{
    // Calls during a read collapse into one: three of them leave a single further read, started by
    // alFallar or after the catalogue is published.
    if (m_leyendo) {
        m_pendiente = true;
        return;
    }
    // The state changes before the request goes out, which also clears the message and the
    // password prompt of an earlier failure.
    fijarEstado(true, QString(), false);
    Q_EMIT pedirLectura(conexionEfectiva(), contrasenaEnUso());
}

QString ModeloEstructura::contrasenaEnUso() const
{
    // A typed password wins. Without one the provider, when set, is asked at each request, so its
    // answer is not kept here.
    return m_contrasena.isEmpty() && proveedorContrasena ? proveedorContrasena() : m_contrasena.texto();
}

void ModeloEstructura::revisar()
{
    // Before any catalogue there is nothing to compare: the first read is
    // under way, or its failure is on the form.
    if (m_huella.isEmpty())
        return;
    // The read under way may have taken its print before the change.
    if (m_leyendo) {
        // Kept until the read is published. A read that fails drops it, in alFallar.
        m_revisarTrasLeer = true;
        return;
    }
    // One look at a time: the answer to the one in flight serves this call too.
    if (m_revisando)
        return;
    m_revisando = true;
    Q_EMIT pedirRevision(conexionEfectiva(), contrasenaEnUso());
}

void ModeloEstructura::alRevisar(const QString &huella)
{
    m_revisando = false;
    // An empty print means the look failed and counts as no change. When there is a change,
    // actualizar runs before the signal, so listeners of revisado already find leyendo true.
    const bool cambio = !huella.isEmpty() && huella != m_huella;
    if (cambio)
        actualizar();
    Q_EMIT revisado(cambio);
}

void ModeloEstructura::darContrasena(const QString &contrasena)
{
    m_contrasena.fijar(contrasena);
    actualizar();
}

void ModeloEstructura::conectar(const QString &host, int puerto, const QString &base, const QString &usuario)
{
    // With a fixed connection the company section of the settings file must stay as it is.
    if (fija)
        return;
    const QString ruta = m_rutaIni ? *m_rutaIni : QString();
    ConexionBd bd;
    bd.host = host;
    bd.puerto = puerto;
    bd.base = base;
    bd.usuario = usuario;
    // Another server is no reason to give up the encryption the company
    // connection asks for: the whole program reads this section.
    bd.tls = produccionGuardada(ruta).tls;
    guardarProduccion(ruta, bd);
    // The typed password was meant for the former connection. Once wiped, contrasenaEnUso falls
    // back to the provider until another one is typed.
    m_contrasena.borrar();
    Q_EMIT conexionChanged();
    actualizar();
}

void ModeloEstructura::alFallar(const QString &mensaje, bool faltaContrasena)
{
    // A look that waited for this read is given up, but a waiting refresh still runs below. The
    // reading flag must drop first, or actualizar would only set m_pendiente again.
    m_revisarTrasLeer = false;
    fijarEstado(false, mensaje, faltaContrasena);
    if (m_pendiente) {
        m_pendiente = false;
        actualizar();
    }
}

void ModeloEstructura::alLlegarCatalogo(const QList<TablaCat> &tablas)
{
    // Must come before m_catalogo is replaced, as it compares the two.
    const QSet<QString> novedades = novedadesCatalogo(m_catalogo, tablas);
    m_catalogo = tablas;
    if (!novedades.isEmpty()) {
        // Marks add up: news arriving while older marks still show joins them, and the restarted
        // timer clears them all together.
        m_marcas.unite(novedades);
        m_temporizador->start();
    }
    // The read is over once the screens can see its catalogue.
    m_trasPublicar = [this] {
        // Until this runs leyendo stays true, so no other read starts while the lists are being
        // converted. If both a refresh and a look wait, the refresh goes first and the look stays
        // flagged until that read is published.
        fijarEstado(false, QString(), false);
        if (m_pendiente) {
            m_pendiente = false;
            actualizar();
        } else if (std::exchange(m_revisarTrasLeer, false)) {
            revisar();
        }
    };
    armarListas();
}

void ModeloEstructura::terminarMarcas()
{
    // The same catalogue is built again without marks. If a conversion is under way it starts over
    // from the first table, and m_trasPublicar stays set, so the read in progress still closes
    // when the new lists are announced.
    m_marcas.clear();
    armarListas();
}

QSet<QString> novedadesCatalogo(const QList<TablaCat> &anterior, const QList<TablaCat> &nuevo)
{
    // If a table had id as int and now has id as bigint plus a column nota, the result holds
    // key.id and key.nota. Tables and columns that went away are not reported, and a renamed
    // column counts as new.
    QSet<QString> novedades;
    if (anterior.isEmpty())
        return novedades;
    // Holds pointers into `anterior`, valid because that list is not touched while this function
    // runs.
    QHash<QString, const TablaCat *> previas;
    for (const TablaCat &t : anterior)
        previas.insert(t.clave(), &t);
    for (const TablaCat &t : nuevo) {
        const QString clave = t.clave();
        const TablaCat *previa = previas.value(clave);
        if (!previa) {
            // Only the table's key goes in, not its columns, so armarListas marks the box as new
            // and leaves its columns unmarked.
            novedades.insert(clave);
            continue;
        }
        QHash<QString, QString> tipos;
        for (const ColumnaCat &c : previa->columnas)
            tipos.insert(c.nombre, c.tipo);
        for (const ColumnaCat &c : t.columnas) {
            const auto it = tipos.constFind(c.nombre);
            if (it == tipos.constEnd() || *it != c.tipo)
                novedades.insert(clave + u'.' + c.nombre);
        }
    }
    return novedades;
}

void ModeloEstructura::armarListas()
{
    // Runs parallel to m_catalogo: claves.at(i) is the key of table i in the loop below.
    QStringList claves;
    claves.reserve(m_catalogo.size());
    for (const TablaCat &t : m_catalogo)
        claves.append(t.clave());

    const QHash<QString, QString> rotulos = rotulosTablas(claves);
    QVariantList tablas;
    QVariantList llaves;
    QSet<QString> esquemas;
    tablas.reserve(m_catalogo.size());
    for (qsizetype i = 0; i < m_catalogo.size(); ++i) {
        const TablaCat &t = m_catalogo.at(i);
        const QString &clave = claves.at(i);
        esquemas.insert(t.esquema);
        QVariantList columnas;
        columnas.reserve(t.columnas.size());
        for (const ColumnaCat &c : t.columnas) {
            columnas.append(QVariantMap{{u"nombre"_s, c.nombre},
                                        {u"tipo"_s, c.tipo},
                                        {u"pk"_s, c.pk},
                                        {u"fk"_s, c.haciaTabla},
                                        {u"nula"_s, c.nula},
                                        {u"porDefecto"_s, c.porDefecto},
                                        {u"cambiada"_s, m_marcas.contains(clave + u'.' + c.nombre)}});
            // One link per column, so a foreign key of two columns gives two entries with the same
            // `desde` and `hacia`.
            if (!c.haciaTabla.isEmpty()) {
                llaves.append(QVariantMap{{u"desde"_s, clave},
                                          {u"columna"_s, c.nombre},
                                          {u"hacia"_s, c.haciaTabla},
                                          {u"columnaHacia"_s, c.haciaColumna}});
            }
        }
        tablas.append(QVariantMap{{u"clave"_s, clave},
                                  {u"esquema"_s, t.esquema},
                                  {u"nombre"_s, t.nombre},
                                  {u"rotulo"_s, t.rotulo.isEmpty() ? rotulos.value(clave) : t.rotulo},
                                  {u"nueva"_s, m_marcas.contains(clave)},
                                  {u"propia"_s, t.propia},
                                  {u"columnas"_s, columnas}});
    }
    // A QSet has no stable order; sorting keeps the schemas from changing places between
    // catalogues.
    QStringList listaEsquemas(esquemas.cbegin(), esquemas.cend());
    listaEsquemas.sort(Qt::CaseSensitive);
    m_tablas = tablas;
    m_llaves = llaves;
    m_esquemas = listaEsquemas;
    // Null until the object has been handed to a QML engine. Then there is nothing to convert
    // into, and the lists are announced at once.
    QJSEngine *motor = qjsEngine(this);
    if (!motor) {
        publicarSinScript();
        return;
    }
    // The new values grow in their own arrays, so the screens keep the previous ones until
    // convertirTramo swaps them in. Resetting the counter drops whatever an unfinished conversion
    // had done.
    m_tablasNuevas = motor->newArray(quint32(m_tablas.size()));
    m_llavesNuevas = motor->newArray(quint32(m_llaves.size()));
    m_convertidas = 0;
    m_conversion->start();
}

// A few milliseconds of the lists per turn; the catalogue is announced once
// they are whole, so that nothing reads half of it.
void ModeloEstructura::convertirTramo()
{
    QJSEngine *motor = qjsEngine(this);
    if (!motor) {
        publicarSinScript();
        return;
    }
    QElapsedTimer reloj;
    reloj.start();
    // One index walks both lists, tables first: with 3 tables and 2 links, index 2 is the last
    // table and index 3 is link 0.
    const qsizetype total = m_tablas.size() + m_llaves.size();
    while (m_convertidas < total && reloj.elapsed() < kTramoConversionMs) {
        const qsizetype i = m_convertidas++;
        if (i < m_tablas.size())
            m_tablasNuevas.setProperty(quint32(i), aScript(*motor, m_tablas.at(i)));
        else
            m_llavesNuevas.setProperty(quint32(i - m_tablas.size()), aScript(*motor, m_llaves.at(i - m_tablas.size())));
    }
    // The timer is single shot, so each unfinished part has to arm the next.
    if (m_convertidas < total) {
        m_conversion->start();
        return;
    }
    // Swapped together and before the announcement. The building arrays go back to undefined,
    // which listaQml takes as no conversion being under way.
    m_tablasQml = std::exchange(m_tablasNuevas, QJSValue());
    m_llavesQml = std::exchange(m_llavesNuevas, QJSValue());
    publicar();
}

// Nothing has shown the model to a script engine: the lists are made at
// their first reading.
void ModeloEstructura::publicarSinScript()
{
    // An undefined list makes listaQml convert it on demand if an engine is there by then.
    m_tablasQml = QJSValue();
    m_llavesQml = QJSValue();
    publicar();
}

void ModeloEstructura::publicar()
{
    // The function is taken out of the member before it is called, so it runs once per read; a
    // republication by terminarMarcas alone finds it empty. It comes after the signal, so leyendo
    // goes false with the new lists already visible.
    Q_EMIT catalogoChanged();
    if (const auto luego = std::exchange(m_trasPublicar, nullptr))
        luego();
}

// A list read for the first time while a catalogue is being made a part per
// turn is empty until that catalogue is announced: turning the new one whole
// at that reading held the window as long as the parts spare it.
QJSValue ModeloEstructura::listaQml(QJSValue &lista, const QVariantList &datos) const
{
    QJSEngine *motor = qjsEngine(this);
    // The result is stored in the member behind `lista`, so later readings return the same script
    // object. Without an engine it stays undefined.
    if (lista.isUndefined() && motor)
        lista = m_tablasNuevas.isUndefined() ? aScript(*motor, datos) : motor->newArray();
    return lista;
}

QJSValue ModeloEstructura::tablasQml() const
{
    return listaQml(m_tablasQml, m_tablas);
}

QJSValue ModeloEstructura::llavesQml() const
{
    return listaQml(m_llavesQml, m_llaves);
}

QList<NodoAcomodo> ModeloEstructura::nodosAcomodo(double ancho, double altoEncabezado, double altoFila) const
{
    QList<NodoAcomodo> nodos;
    nodos.reserve(m_catalogo.size());
    // Height follows the column count: 10 columns with rows of 20 and a header of 30 give 10 × 20
    // + 30 + 6 = 236. Callers must pass the measures the cards are drawn with, or the layout
    // leaves wrong gaps.
    for (const TablaCat &t : m_catalogo)
        nodos.append({t.clave(), ancho, double(t.columnas.size()) * altoFila + altoEncabezado + 6});
    return nodos;
}

QList<AristaAcomodo> ModeloEstructura::aristasAcomodo() const
{
    QList<AristaAcomodo> aristas;
    for (const TablaCat &t : m_catalogo) {
        // Edges repeat when several columns point to the same table, and a table that refers to
        // itself gives an edge from itself to itself.
        for (const ColumnaCat &c : t.columnas) {
            if (!c.haciaTabla.isEmpty())
                aristas.append({t.clave(), c.haciaTabla});
        }
    }
    return aristas;
}

namespace {

// The layout's origin inside the view's margin of 40 and 24.
const QPointF kMargenDiagrama(40, 24);

QVariantMap puntosDiagrama(const QHash<QString, QPointF> &puntos)
{
    QVariantMap resultado;
    for (auto it = puntos.cbegin(); it != puntos.cend(); ++it) {
        // A layout point (100, 50) lands on the canvas at (140, 74).
        const QPointF p = *it + kMargenDiagrama;
        resultado.insert(it.key(), QVariantMap{{u"x"_s, p.x()}, {u"y"_s, p.y()}});
    }
    return resultado;
}

QPointF puntoDe(const QVariant &lugar)
{
    // A missing or non-numeric coordinate reads as 0 here; posicionesEnMemoria and
    // guardarPosiciones drop such places before they are kept.
    const QVariantMap p = lugar.toMap();
    return QPointF(p.value(u"x"_s).toDouble(), p.value(u"y"_s).toDouble());
}

QVariant lugarDe(QPointF p)
{
    return QVariantMap{{u"x"_s, p.x()}, {u"y"_s, p.y()}};
}

// Places on the canvas (key → {x, y}), shifted by `desplazamiento`.
QHash<QString, QPointF> puntosDeLienzo(const QVariantMap &lugares, QPointF desplazamiento = {})
{
    QHash<QString, QPointF> resultado;
    resultado.reserve(lugares.size());
    for (auto it = lugares.cbegin(); it != lugares.cend(); ++it)
        resultado.insert(it.key(), puntoDe(*it) + desplazamiento);
    return resultado;
}

}  // namespace

QVariantMap ModeloEstructura::acomodo(double ancho, double altoEncabezado, double altoFila) const
{
    return puntosDiagrama(acomodoDiagrama(nodosAcomodo(ancho, altoEncabezado, altoFila), aristasAcomodo()));
}

void ModeloEstructura::pedirAcomodo(int pedido, double ancho, double altoEncabezado, double altoFila,
                                    double anchoVista, double altoVista, const QVariantMap &puestas)
{
    // Values only cross: a model let go meanwhile takes its watcher with it
    // and the answer goes nowhere.
    const QList<NodoAcomodo> nodos = nodosAcomodo(ancho, altoEncabezado, altoFila);
    const QList<AristaAcomodo> aristas = aristasAcomodo();
    using Puntos = QHash<QString, QPointF>;
    auto *vigia = new QFutureWatcher<Puntos>(this);
    connect(vigia, &QFutureWatcher<Puntos>::finished, this, [this, vigia, pedido] {
        // Deleted later because this runs inside the watcher's own signal. Layout and number are
        // stored before acomodoListo, so its handler can call colocacion with `pedido` at once.
        vigia->deleteLater();
        m_acomodo = vigia->result();
        m_pedidoAcomodo = pedido;
        Q_EMIT acomodoListo(pedido);
    });
    // The future is set after the connection, so a layout that ends quickly cannot finish unheard.
    vigia->setFuture(
        QtConcurrent::run([nodos, aristas, anchoVista, altoVista, puestos = puntosDeLienzo(puestas, -kMargenDiagrama)] {
            // The layout works without the margin: it was taken off the standing places when they
            // were captured, (140, 74) becoming (100, 50), and is added back to every result.
            Puntos puntos = acomodoEntrePuestas(nodos, aristas, puestos, anchoVista, altoVista);
            for (QPointF &p : puntos)
                p += kMargenDiagrama;
            return puntos;
        }));
}

QVariantMap ModeloEstructura::colocacion(int pedido, bool completo, const QVariantMap &actuales, double ancho,
                                         double altoEncabezado, double altoFila)
{
    // With `completo` both the current places and the saved ones start empty, so only the layout
    // can place a table.
    QHash<QString, QPointF> lugares = completo ? QHash<QString, QPointF>() : puntosDeLienzo(actuales);
    const QVariantMap guardadas = completo ? QVariantMap() : posicionesEnMemoria();
    // The check for 0 is needed because m_pedidoAcomodo starts at 0. If a different layout has
    // come since, nothing is taken from it, and a table found in no source is left out of the
    // result.
    const QHash<QString, QPointF> automatico =
        pedido != 0 && pedido == m_pedidoAcomodo ? m_acomodo : QHash<QString, QPointF>();
    for (const TablaCat &t : std::as_const(m_catalogo)) {
        const QString clave = t.clave();
        if (lugares.contains(clave))
            continue;
        if (const auto g = guardadas.constFind(clave); g != guardadas.cend())
            lugares.insert(clave, puntoDe(*g));
        else if (const auto a = automatico.constFind(clave); a != automatico.cend())
            lugares.insert(clave, *a);
    }
    // A card that grew (a column added from a sheet, the editor or a
    // terminal) must not cover the one under it: those under it move down,
    // and stay there.
    const QHash<QString, QPointF> movidas = apartarEncimadas(nodosAcomodo(ancho, altoEncabezado, altoFila), lugares);
    // Only cards that had to move are saved in an ordinary pass; places taken from the layout are
    // returned but not written.
    QVariantMap aGuardar;
    for (auto it = movidas.cbegin(); it != movidas.cend(); ++it) {
        lugares.insert(it.key(), *it);
        aGuardar.insert(it.key(), lugarDe(*it));
    }
    QVariantMap resultado;
    for (auto it = lugares.cbegin(); it != lugares.cend(); ++it)
        resultado.insert(it.key(), lugarDe(*it));
    if (completo)
        guardarPosiciones(resultado);
    else if (!aGuardar.isEmpty())
        guardarPosiciones(aGuardar);
    return resultado;
}

QString ModeloEstructura::rutaPosiciones() const
{
    const QString ruta = m_rutaIni ? *m_rutaIni : QString();
    // The positions sit beside the settings file, in the same folder.
    return QFileInfo(ruta).absoluteDir().filePath(u"estructura-posiciones.ini"_s);
}

QString ModeloEstructura::grupoPosiciones() const
{
    const ConexionBd bd = conexionEfectiva();
    // Each base has its own group, such as "localhost_5432_taller", so equal table names in two
    // bases keep separate places.
    return u"%1_%2_%3"_s.arg(bd.host).arg(bd.puerto).arg(bd.base);
}

const QVariantMap &ModeloEstructura::posicionesEnMemoria() const
{
    const QString ruta = rutaPosiciones();
    const QString grupo = grupoPosiciones();
    // Names the file and group the memory belongs to. When the connection changes it no longer
    // matches, and the next call reads again.
    const QString de = ruta + u'\n' + grupo;
    if (de == m_posicionesDe)
        return m_posiciones;
    // A write still waiting in the pool would be missing from the file, and this reading would
    // then keep the old places in memory.
    escrituraPosiciones().waitForDone();
    QSettings ini(ruta, QSettings::IniFormat);
    ini.beginGroup(grupo);
    QVariantMap posiciones;
    // Each table key is a subgroup holding x and y. An entry where either is missing or not a
    // number is skipped, so that table counts as having no saved place.
    for (const QString &clave : ini.childGroups()) {
        bool bienX = false;
        bool bienY = false;
        const double x = ini.value(clave + u"/x"_s).toDouble(&bienX);
        const double y = ini.value(clave + u"/y"_s).toDouble(&bienY);
        if (bienX && bienY)
            posiciones.insert(clave, QVariantMap{{u"x"_s, x}, {u"y"_s, y}});
    }
    m_posiciones = posiciones;
    m_posicionesDe = de;
    return m_posiciones;
}

QVariantMap ModeloEstructura::posicionesGuardadas() const
{
    return posicionesEnMemoria();
}

void ModeloEstructura::guardarPosicion(const QString &clave, double x, double y)
{
    guardarPosiciones(QVariantMap{{clave, QVariantMap{{u"x"_s, x}, {u"y"_s, y}}}});
}

void ModeloEstructura::guardarPosiciones(const QVariantMap &posiciones)
{
    // Loads the places of the current base first. Without it the insert below could mix them with
    // those of another base, or be lost when the memory is filled later.
    posicionesEnMemoria();
    QVariantMap validas;
    for (auto it = posiciones.cbegin(); it != posiciones.cend(); ++it) {
        const QVariantMap p = it.value().toMap();
        bool bienX = false;
        bool bienY = false;
        const double x = p.value(u"x"_s).toDouble(&bienX);
        const double y = p.value(u"y"_s).toDouble(&bienY);
        if (!bienX || !bienY)
            continue;
        validas.insert(it.key(), QVariantMap{{u"x"_s, x}, {u"y"_s, y}});
    }
    // Memory changes at once, so a reading made before the file is written already gets these
    // places. Keys not given keep theirs.
    m_posiciones.insert(validas);
    // Path, group and places are worked out here and copied, so the task touches no member from
    // the pool's thread and a later change of connection does not redirect it.
    escrituraPosiciones().start([ruta = rutaPosiciones(), grupo = grupoPosiciones(), validas] {
        // One settings object for all: each one writes the whole file when it goes.
        QSettings ini(ruta, QSettings::IniFormat);
        ini.beginGroup(grupo);
        for (auto it = validas.cbegin(); it != validas.cend(); ++it) {
            const QVariantMap p = it.value().toMap();
            ini.setValue(it.key() + u"/x"_s, p.value(u"x"_s));
            ini.setValue(it.key() + u"/y"_s, p.value(u"y"_s));
        }
    });
}
