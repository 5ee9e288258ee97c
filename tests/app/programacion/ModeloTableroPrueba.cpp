/*
 * Plays the dashboards model for the editor's screens without a database. Most calls pass through
 * anotar, which appends them to a log the test reads, and then answer from m_respuestas, where the
 * test put a value under the method's name. Adding, moving, resizing, deleting and renaming also
 * change the rows in m_nodos, while connections, parameters, saving and publishing are merely
 * recorded. The test drives the other side with abrirCon and cambiarNodoPrueba, which leave no
 * trace in the log.
 */
#include "ModeloTableroPrueba.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// These keys are the ones agregar copies from when it builds a row, so a catalogue set by a test
// needs them too.
QVariantMap entradaCatalogoPrueba(const QString &id, const QString &nombre, const QString &categoria, bool esMarco,
                                  bool visual)
{
    return {{u"id"_s, id},
            {u"nombre"_s, nombre},
            {u"categoria"_s, categoria},
            {u"esMarco"_s, esMarco},
            {u"visual"_s, visual}};
}

}  // namespace

// The row model is a child of this object and goes away with it.
ModeloTableroPrueba::ModeloTableroPrueba(QObject *parent) : QObject(parent), m_nodos(new NodosTableroPrueba(this))
{
    m_catalogo = {entradaCatalogoPrueba(u"tabla"_s, u"Tabla"_s, u"Datos"_s, false, false),
                  entradaCatalogoPrueba(u"calcular"_s, u"Calcular"_s, u"Cálculos"_s, false, false),
                  entradaCatalogoPrueba(u"barras"_s, u"Barras"_s, u"Gráficas"_s, false, true),
                  entradaCatalogoPrueba(u"tarjeta"_s, u"Tarjeta"_s, u"Gráficas"_s, false, true),
                  entradaCatalogoPrueba(u"marco"_s, u"Marco"_s, u"Página"_s, true, false)};
}

// Announces the call before its effect: a handler of llamadasChanged sees the new entry while the
// rows are still as they were.
void ModeloTableroPrueba::anotar(const QString &metodo, const QVariantList &argumentos)
{
    m_llamadas.append(QVariantMap{{u"metodo"_s, metodo}, {u"argumentos"_s, argumentos}});
    Q_EMIT llamadasChanged();
}

bool ModeloTableroPrueba::rechazar(const QString &metodo)
{
    const QString texto = m_respuestas.value(metodo).toString();
    // A missing answer and an empty one both mean that the call is accepted.
    if (texto.isEmpty())
        return false;
    Q_EMIT aviso(texto, false);
    return true;
}

// First entry with that id, or an empty map, which agregar takes as an unknown type.
QVariantMap ModeloTableroPrueba::entradaCatalogo(const QString &tipo) const
{
    for (const QVariant &e : m_catalogo) {
        if (e.toMap().value(u"id"_s).toString() == tipo)
            return e.toMap();
    }
    return {};
}

void ModeloTableroPrueba::olvidarLlamadas()
{
    m_llamadas.clear();
    m_preguntasConectar.clear();
    // Serves both lists, since preguntasConectar is announced through the same signal.
    Q_EMIT llamadasChanged();
}

QVariantList ModeloTableroPrueba::llamadasA(const QString &metodo) const
{
    QVariantList lista;
    for (const QVariant &l : m_llamadas) {
        const QVariantMap m = l.toMap();
        if (m.value(u"metodo"_s).toString() == metodo)
            lista.append(QVariant(m.value(u"argumentos"_s)));
    }
    return lista;
}

QVariantMap ModeloTableroPrueba::nodo(const QString &id) const
{
    const int i = m_nodos->filaDe(id);
    return i < 0 ? QVariantMap() : m_nodos->fila(i);
}

QString ModeloTableroPrueba::agregar(const QString &tipo, double x, double y)
{
    anotar(u"agregar"_s, {tipo, x, y});
    // Asks whether an answer exists, not whether it has text. A scripted empty string therefore
    // simulates a refusal, and in either case no row is added.
    if (m_respuestas.contains(u"agregar"_s))
        return m_respuestas.value(u"agregar"_s).toString();
    const QVariantMap entrada = entradaCatalogo(tipo);
    // An empty id tells the screen that nothing was added, although the attempt is already in the
    // log. Infinite or NaN coordinates are turned down here, before they can reach a row.
    if (!m_editable || m_abiertoId == 0 || entrada.isEmpty() || !std::isfinite(x) || !std::isfinite(y))
        return {};
    QString id;
    // The counter is shared by all types and skips ids in use. If a dashboard opens with tabla_1,
    // adding a table tries tabla_1, finds it taken and returns tabla_2; a card added next becomes
    // tarjeta_3.
    do
        id = u"%1_%2"_s.arg(tipo).arg(++m_contador);
    while (m_nodos->filaDe(id) >= 0);
    const bool esMarco = entrada.value(u"esMarco"_s).toBool();
    m_nodos->agregar({{u"nodoId"_s, id},
                      {u"tipo"_s, tipo},
                      {u"titulo"_s, entrada.value(u"nombre"_s)},
                      {u"x"_s, x},
                      {u"y"_s, y},
                      {u"w"_s, esMarco ? 1920.0 : 0.0},
                      {u"h"_s, esMarco ? 1080.0 : 0.0},
                      {u"visual"_s, entrada.value(u"visual"_s)},
                      {u"esMarco"_s, esMarco},
                      {u"categoria"_s, entrada.value(u"categoria"_s)}});
    return id;
}

// Recorded even when the edit is not applied, so a test can check what the screen asked for on a
// dashboard that is read-only. The other edits below follow the same pattern.
void ModeloTableroPrueba::mover(const QString &id, double x, double y)
{
    anotar(u"mover"_s, {id, x, y});
    if (m_aplicar && m_editable)
        m_nodos->cambiar(m_nodos->filaDe(id), {{u"x"_s, x}, {u"y"_s, y}});
}

void ModeloTableroPrueba::cambiarTamano(const QString &id, double w, double h)
{
    anotar(u"cambiarTamano"_s, {id, w, h});
    if (m_aplicar && m_editable)
        m_nodos->cambiar(m_nodos->filaDe(id), {{u"w"_s, w}, {u"h"_s, h}});
}

void ModeloTableroPrueba::borrar(const QString &id)
{
    anotar(u"borrar"_s, {id});
    if (m_aplicar && m_editable)
        m_nodos->quitar(m_nodos->filaDe(id));
}

void ModeloTableroPrueba::renombrar(const QString &id, const QString &titulo)
{
    anotar(u"renombrar"_s, {id, titulo});
    if (m_aplicar && m_editable)
        m_nodos->cambiar(m_nodos->filaDe(id), {{u"titulo"_s, titulo}});
}

// The value does not reach the row. A test that needs the screen to see it applied calls
// cambiarNodoPrueba.
void ModeloTableroPrueba::fijarParam(const QString &id, const QString &clave, const QVariant &valor)
{
    anotar(u"fijarParam"_s, {id, clave, valor});
}

bool ModeloTableroPrueba::puedeConectar(const QString &de, const QString &pinDe, const QString &a,
                                        const QString &pinA)
{
    // Not announced: it is asked from inside the screens' bindings.
    m_preguntasConectar.append(QVariantMap{{u"de"_s, de}, {u"pinDe"_s, pinDe}, {u"a"_s, a}, {u"pinA"_s, pinA}});
    // Without a scripted answer the line is allowed. A refused input is matched as node, slash,
    // pin: "calcular_1/a" blocks that one pin whatever the line's origin.
    return m_editable && m_respuestas.value(u"puedeConectar"_s, true).toBool()
           && !m_entradasRechazadas.contains(a + u'/' + pinA);
}

QString ModeloTableroPrueba::conectar(const QString &de, const QString &pinDe, const QString &a, const QString &pinA)
{
    anotar(u"conectar"_s, {de, pinDe, a, pinA});
    // Empty unless scripted. The list of cables stays untouched, so a test that wants the line
    // drawn sets it itself.
    return m_respuestas.value(u"conectar"_s).toString();
}

void ModeloTableroPrueba::desconectar(const QString &a, const QString &pinA)
{
    anotar(u"desconectar"_s, {a, pinA});
}

void ModeloTableroPrueba::refrescarLista()
{
    anotar(u"refrescarLista"_s, {});
    // As the real model: a new reading is under way.
    if (m_tablasFallaron) {
        // Lowered before the signal, so that bindings which read it again find the new value.
        m_tablasFallaron = false;
        Q_EMIT tablasChanged();
    }
}

// Announces a scripted refusal or does nothing more; no dashboard appears or opens. The same holds
// for abrir, and the test completes an opening with abrirCon.
void ModeloTableroPrueba::crear(const QString &nombre)
{
    anotar(u"crear"_s, {nombre});
    rechazar(u"crear"_s);
}

void ModeloTableroPrueba::abrir(qlonglong id)
{
    anotar(u"abrir"_s, {id});
    rechazar(u"abrir"_s);
}

void ModeloTableroPrueba::cerrar()
{
    anotar(u"cerrar"_s, {});
    // The rows go first, so whoever hears abiertoChanged finds them already empty. With nothing
    // open the signal is not sent.
    m_nodos->reiniciar({});
    if (m_abiertoId != 0) {
        m_abiertoId = 0;
        m_nombre.clear();
        Q_EMIT abiertoChanged();
    }
}

void ModeloTableroPrueba::borrarDashboard(qlonglong id)
{
    anotar(u"borrarDashboard"_s, {id});
    rechazar(u"borrarDashboard"_s);
}

void ModeloTableroPrueba::guardar()
{
    anotar(u"guardar"_s, {});
}

QString ModeloTableroPrueba::publicar()
{
    anotar(u"publicar"_s, {});
    return m_respuestas.value(u"publicar"_s).toString();
}

void ModeloTableroPrueba::descartar()
{
    anotar(u"descartar"_s, {});
}

void ModeloTableroPrueba::elegir(const QString &nodoId, const QVariant &llave)
{
    anotar(u"elegir"_s, {nodoId, llave});
}

// Ignores case and outer spaces: " Turno A " matches "turno a".
bool ModeloTableroPrueba::hayDashboard(const QString &nombre) const
{
    for (const QVariant &d : m_dashboards) {
        if (d.toMap().value(u"nombre"_s).toString().trimmed().compare(nombre.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void ModeloTableroPrueba::abrirCon(qlonglong id, const QVariantList &filas, const QString &nombre)
{
    m_nodos->reiniciar(filas);
    // Numbering starts over for each opening, so the ids a test expects do not depend on what was
    // added before.
    m_contador = 0;
    m_abiertoId = id;
    m_nombre = nombre;
    Q_EMIT abiertoChanged();
}

// Works even when the dashboard is not editable or aplicar is false, since it stands for the
// model's own change and not for a request from the screen.
void ModeloTableroPrueba::cambiarNodoPrueba(const QString &id, const QVariantMap &cambios)
{
    m_nodos->cambiar(m_nodos->filaDe(id), cambios);
}

QString ModeloTableroPrueba::abrirPlantilla(const QString &nombre)
{
    anotar(u"abrirPlantilla"_s, {nombre});
    // The same scripted text is both announced and returned; its result can be ignored here
    // because the return below reads the answer again.
    rechazar(u"abrirPlantilla"_s);
    return m_respuestas.value(u"abrirPlantilla"_s).toString();
}

QString ModeloTableroPrueba::crearVsm(const QVariantMap &opciones)
{
    anotar(u"crearVsm"_s, {opciones});
    // Returned without an announcement, so the caller is the one that has to show the refusal.
    return m_respuestas.value(u"crearVsm"_s).toString();
}
