// The dashboard editor's canvas panned by the right button, one pointer move
// at a time, each move followed by a frame: 300 blocks of which 20 are in
// view against 20 blocks all in view. Blocks out of view are not drawn and
// cost one binding each, so the two should stay within twice of each other;
// the dot grid must not be painted again while panning. Then a page carrying
// 40 charts dragged by its title strip, with 300 other blocks out of view
// against none: a move touches only its group (at most 1.5 times apart).
//   bench_paneo_dashboards [movimientos]    (QT_QPA_PLATFORM=offscreen for no display)
#include "Arranque.h"
#include "ModeloTableroPrueba.h"
#include "SesionBanco.h"
#include "VentanaBanco.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <vector>

// Replays mouse drags on the dashboard editor inside a QQuickView and turns the timings into an
// exit code. One view and one model serve all the runs: each measuring function closes the model,
// reopens it with its own blocks, fixes the canvas scale and position, and then plays press, moves
// and release through enviar. Events and frames are both synchronous, so a stopwatch around them
// holds the full cost of a step. The figures return in a ResultadoPaneo, and main compares the
// small case with the large one, dropping a shorter run before each.
Q_IMPORT_QML_PLUGIN(UlmaveraSuitePlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_ComunPlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_EstiloPlugin)

using namespace Qt::StringLiterals;

namespace {

// Blocks 160 × 100 on a grid of 190 × 160: at scale 1 the canvas (728 × 760)
// shows four columns and five rows, whatever the pan below does.
QVariantList bloquesEnRejilla(int columnas, int filas)
{
    QVariantList lista;
    const QVariantList entradas{QVariantMap{{u"id"_s, u"a"_s}, {u"nombre"_s, u"A"_s}, {u"tipo"_s, u"tabla"_s}},
                                QVariantMap{{u"id"_s, u"b"_s}, {u"nombre"_s, u"B"_s}, {u"tipo"_s, u"numero"_s}}};
    const QVariantList salidas{QVariantMap{{u"id"_s, u"s"_s}, {u"nombre"_s, u"Total"_s}, {u"tipo"_s, u"valor"_s}}};
    // Column 4 would start at 4 × 190 = 760, past the canvas width of 728, and row 5 at 5 × 160 =
    // 800, past its height of 760. That leaves 4 × 5 = 20 blocks in view however large the grid
    // is.
    for (int c = 0; c < columnas; ++c) {
        for (int f = 0; f < filas; ++f) {
            const QString id = u"n_%1_%2"_s.arg(c).arg(f);
            // Filled column by column, so the titles count down each column; lista.size() is read
            // before the append, hence the + 1 for titles that start at 1.
            lista.append(QVariantMap{{u"nodoId"_s, id},
                                     {u"titulo"_s, u"Bloque %1"_s.arg(lista.size() + 1)},
                                     {u"categoria"_s, u"Datos"_s},
                                     {u"x"_s, c * 190},
                                     {u"y"_s, f * 160},
                                     {u"w"_s, 160},
                                     {u"h"_s, 100},
                                     {u"entradas"_s, entradas},
                                     {u"salidas"_s, salidas}});
        }
    }
    return lista;
}

// sendEvent runs the handlers before it returns, which is what lets the callers time a move on its
// own; a posted event would be handled later, outside the stopwatch. `boton` is the button that
// changed, so moves pass NoButton, while `botones` holds those still down after the event, so a
// release passes none.
void enviar(QQuickView &vista, QEvent::Type tipo, QPointF p, Qt::MouseButton boton, Qt::MouseButtons botones)
{
    QMouseEvent evento(tipo, p, p, vista.mapToGlobal(p), boton, botones, Qt::NoModifier,
                       QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(&vista, &evento);
}

// Times are in milliseconds, and mediana and p90 cover the move plus its frame. The paint counts
// are filled by medir alone and the group by medirMarco alone; elsewhere they stay at 0.
struct ResultadoPaneo
{
    double mediana = 0;
    double p90 = 0;
    // The pointer move alone (handlers and bindings), without the frame.
    double medianaMovimiento = 0;
    int visibles = 0;
    int pintadasAntes = 0;
    int pintadasDespues = 0;
    // The blocks carried by a dragged page.
    int grupo = 0;
};

// Needs at least one move, since the median and p90 index into the list of times. main guarantees
// it: its minimum of 20 still gives 6 for the warming run.
ResultadoPaneo medir(QQuickView &vista, ModeloTableroPrueba &modelo, int columnas, int filas, int movimientos)
{
    ResultadoPaneo r;
    modelo.cerrar();
    modelo.abrirCon(1, bloquesEnRejilla(columnas, filas), u"Banco"_s);
    // Several rounds of events and frames, so that work queued by opening the model is not charged
    // to the first timed moves.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        vista.grabWindow();
    }
    QQuickItem *editor = vista.rootObject();
    // Both items are looked up by objectName, so these strings must match the names given in the
    // QML.
    auto *capa = editor->findChild<QQuickItem *>(u"capaDashboards"_s);
    auto *rejilla = editor->findChild<QQuickItem *>(u"rejillaDashboards"_s);
    // Set after opening, so the count of visible blocks and the pan start from the same view in
    // each run. The frame that follows is drawn before anything is counted.
    capa->setScale(1);
    capa->setPosition({0, 0});
    vista.grabWindow();
    for (QQuickItem *hijo : capa->childItems()) {
        if (hijo->objectName().startsWith(u"nodo_"_s) && hijo->isVisible())
            ++r.visibles;
    }
    // Read after the settling frames and again after the release: the difference is what the pan
    // itself caused, not the painting done on opening.
    r.pintadasAntes = rejilla->property("pintadas").toInt();

    const QPointF desde(500, 400);
    enviar(vista, QEvent::MouseButtonPress, desde, Qt::RightButton, Qt::RightButton);
    // Past the drag threshold, then back and forth within 30 px.
    for (int i = 1; i <= 5; ++i) {
        enviar(vista, QEvent::MouseMove, desde + QPointF(6 * i, 6 * i), Qt::NoButton, Qt::RightButton);
        vista.grabWindow();
    }
    std::vector<double> tiempos;
    std::vector<double> movimiento;
    QElapsedTimer reloj;
    for (int k = 0; k < movimientos; ++k) {
        // A triangle wave with a period of 20 moves: phase 0 gives 0 px, 9 gives 27, 10 gives 30,
        // 11 gives 27 and 19 gives 3. Successive moves differ by 3 px on each axis, so the pointer
        // is never sent twice to the same place.
        const int fase = k % 20;
        const double d = 3.0 * (fase < 10 ? fase : 20 - fase);
        reloj.start();
        enviar(vista, QEvent::MouseMove, desde + QPointF(d, d), Qt::NoButton, Qt::RightButton);
        movimiento.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
        // The clock is not restarted here, so the second reading includes the move as well as the
        // frame.
        vista.grabWindow();
        tiempos.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
    }
    // Ends the drag, so that the press of the next run on this shared view starts a new one.
    enviar(vista, QEvent::MouseButtonRelease, desde, Qt::RightButton, Qt::NoButton);
    vista.grabWindow();
    r.pintadasDespues = rejilla->property("pintadas").toInt();
    // The two lists are sorted separately, so the two medians may belong to different moves. With
    // 300 moves the median is element 150 and p90 element 270.
    std::sort(tiempos.begin(), tiempos.end());
    r.mediana = tiempos[tiempos.size() / 2];
    r.p90 = tiempos[tiempos.size() * 9 / 10];
    std::sort(movimiento.begin(), movimiento.end());
    r.medianaMovimiento = movimiento[movimiento.size() / 2];
    return r;
}

// A page of 1400 × 900 holding 40 charts, and `otros` blocks far to the right.
ResultadoPaneo medirMarco(QQuickView &vista, ModeloTableroPrueba &modelo, int otros, int movimientos)
{
    QVariantList filas{QVariantMap{{u"nodoId"_s, u"M"_s},
                                   {u"tipo"_s, u"marco"_s},
                                   {u"titulo"_s, u"Página"_s},
                                   {u"x"_s, 0},
                                   {u"y"_s, 0},
                                   {u"w"_s, 1400},
                                   {u"h"_s, 900},
                                   {u"esMarco"_s, true},
                                   {u"categoria"_s, u"Página"_s}}};
    QVariantList graficas;
    // Eight columns by five rows, all inside the page: the last column ends at 20 + 7 × 170 + 150
    // = 1360 of 1400, the last row at 60 + 4 × 165 + 150 = 870 of 900.
    for (int i = 0; i < 40; ++i) {
        const QString id = u"g_%1"_s.arg(i);
        graficas.append(id);
        filas.append(QVariantMap{{u"nodoId"_s, id},
                                 {u"tipo"_s, u"barras"_s},
                                 {u"titulo"_s, u"Gráfica %1"_s.arg(i + 1)},
                                 {u"x"_s, 20 + (i % 8) * 170},
                                 {u"y"_s, 60 + (i / 8) * 165},
                                 {u"w"_s, 150},
                                 {u"h"_s, 150},
                                 {u"visual"_s, true},
                                 {u"categoria"_s, u"Gráficas"_s}});
    }
    // The grid holds 20 × 15 = 300 blocks, which is the ceiling for `otros`. Their ids begin with
    // n_, so they do not clash with the charts' g_ or the page's M.
    const QVariantList lejos = bloquesEnRejilla(20, 15);
    for (int i = 0; i < otros && i < lejos.size(); ++i) {
        QVariantMap b = lejos.at(i).toMap();
        // At scale 0.5 this is 10000 px to the right, far beyond what a drag of at most 60 px
        // could bring into view.
        b.insert(u"x"_s, b.value(u"x"_s).toDouble() + 20000);
        filas.append(b);
    }
    modelo.cerrar();
    // Set before abrirCon, so the page's list of charts is already in the model when it opens. The
    // ids must be those of the rows above.
    modelo.setProperty("paginas", QVariantList{QVariantMap{{u"marcoId"_s, u"M"_s}, {u"x"_s, 0}, {u"y"_s, 0},
                                                           {u"w"_s, 1400}, {u"h"_s, 900}, {u"nodos"_s, graficas}}});
    modelo.abrirCon(1, filas, u"Banco"_s);
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        vista.grabWindow();
    }
    QQuickItem *editor = vista.rootObject();
    auto *capa = editor->findChild<QQuickItem *>(u"capaDashboards"_s);
    // At half scale the page takes 700 × 450 px, so it fits the canvas with its 40 charts in view.
    capa->setScale(0.5);
    capa->setPosition({0, 0});
    vista.grabWindow();
    ResultadoPaneo r;
    for (QQuickItem *hijo : capa->childItems()) {
        if (hijo->objectName().startsWith(u"nodo_"_s) && hijo->isVisible())
            ++r.visibles;
    }
    // The title strip: the canvas starts right of the palette and its line.
    const QPointF desde(231 + 300, 10);
    // At scale 0.5 the press falls on the page at (600, 20), above the first row of charts, which
    // starts at y = 60; lower down it could land on a chart instead.
    enviar(vista, QEvent::MouseButtonPress, desde, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 5; ++i) {
        enviar(vista, QEvent::MouseMove, desde + QPointF(6 * i, 6 * i), Qt::NoButton, Qt::LeftButton);
        vista.grabWindow();
    }
    std::vector<double> tiempos;
    std::vector<double> movimiento;
    QElapsedTimer reloj;
    for (int k = 0; k < movimientos; ++k) {
        const int fase = k % 20;
        // The same wave moved to 30–60 px: it carries on from the last untimed move, at 30, and
        // never returns to the press point.
        const double d = 3.0 * (fase < 10 ? fase : 20 - fase) + 30;
        reloj.start();
        enviar(vista, QEvent::MouseMove, desde + QPointF(d, d), Qt::NoButton, Qt::LeftButton);
        movimiento.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
        vista.grabWindow();
        tiempos.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
    }
    // Read while the button is still down, so it is the group of the drag in progress.
    const int grupo = editor->property("grupoIds").toList().size();
    enviar(vista, QEvent::MouseButtonRelease, desde, Qt::LeftButton, Qt::NoButton);
    vista.grabWindow();
    std::sort(tiempos.begin(), tiempos.end());
    std::sort(movimiento.begin(), movimiento.end());
    r.mediana = tiempos[tiempos.size() / 2];
    r.p90 = tiempos[tiempos.size() * 9 / 10];
    r.medianaMovimiento = movimiento[movimiento.size() / 2];
    r.grupo = grupo;
    return r;
}

}  // namespace

// Returns 0 when all the limits hold, 1 when the view cannot be opened and 2 when a limit is
// missed.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // Text that is not a number converts to 0 and so becomes 20, one full period of the wave.
    const int movimientos = argc > 1 ? std::max(20, QString::fromLocal8Bit(argv[1]).toInt()) : 300;
    cargarLetras();
    banco::usarEstilo();

    banco::SesionBanco sesion;

    // Declared before the view, so it is destroyed after it and the QML never outlives its model.
    ModeloTableroPrueba modelo;
    QQuickView vista;
    // Must come before the scene is loaded, so its bindings find modeloBench from the start.
    vista.rootContext()->setContextProperty(u"modeloBench"_s, &modelo);
    if (!banco::abrirVista(vista, QUrl(u"qrc:/bench/programacion/EditorBench.qml"_s)))
        return 1;
    vista.show();

    // Twice each, the second counted: the first warms the caches.
    medir(vista, modelo, 4, 5, movimientos / 3);
    const ResultadoPaneo pocos = medir(vista, modelo, 4, 5, movimientos);
    medir(vista, modelo, 20, 15, movimientos / 3);
    const ResultadoPaneo muchos = medir(vista, modelo, 20, 15, movimientos);

    std::printf("Paneo del editor de dashboards, 1280 × 760, %d movimientos del puntero con un cuadro cada uno\n",
                movimientos);
    std::printf("  20 bloques (%2d a la vista):  mediana %6.3f ms (movimiento solo %6.3f ms)  p90 %6.3f ms  "
                "rejilla pintada %d veces al panear\n",
                pocos.visibles, pocos.mediana, pocos.medianaMovimiento, pocos.p90,
                pocos.pintadasDespues - pocos.pintadasAntes);
    std::printf("  300 bloques (%2d a la vista): mediana %6.3f ms (movimiento solo %6.3f ms)  p90 %6.3f ms  "
                "rejilla pintada %d veces al panear\n",
                muchos.visibles, muchos.mediana, muchos.medianaMovimiento, muchos.p90,
                muchos.pintadasDespues - muchos.pintadasAntes);
    // Compares the medians with the frame included, not those of the move alone.
    const double razon = muchos.mediana / pocos.mediana;
    std::printf("  razón 300 / 20: %.2f (meta ≤ 2)\n", razon);

    medirMarco(vista, modelo, 0, movimientos / 3);
    const ResultadoPaneo solo = medirMarco(vista, modelo, 0, movimientos);
    medirMarco(vista, modelo, 300, movimientos / 3);
    const ResultadoPaneo conOtros = medirMarco(vista, modelo, 300, movimientos);
    std::printf("Página con 40 gráficas arrastrada por su título, escala 0.5, un cuadro por movimiento\n");
    std::printf("  sin otros bloques (grupo de %d):      mediana %6.3f ms (movimiento solo %6.3f ms)  p90 %6.3f ms\n",
                solo.grupo, solo.mediana, solo.medianaMovimiento, solo.p90);
    std::printf("  con 300 bloques fuera (grupo de %d):  mediana %6.3f ms (movimiento solo %6.3f ms)  p90 %6.3f ms\n",
                conOtros.grupo, conOtros.mediana, conOtros.medianaMovimiento, conOtros.p90);
    const double razonMarco = conOtros.mediana / solo.mediana;
    std::printf("  razón 300 / 0: %.2f (meta ≤ 1.5)\n", razonMarco);
    // The counts guard the ratios: with other than 20 blocks in view, or a group other than the
    // page and its 40 charts (41), the times would not compare what they are meant to.
    const bool bien = razon <= 2.0 && razonMarco <= 1.5 && pocos.pintadasDespues == pocos.pintadasAntes
                      && muchos.pintadasDespues == muchos.pintadasAntes && pocos.visibles == 20
                      && muchos.visibles == 20 && solo.grupo == 41 && conOtros.grupo == 41;
    return bien ? 0 : 2;
}
