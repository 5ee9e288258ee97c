// A block with 10 lines dragged by its header across the dashboard editor's
// canvas, one pointer move at a time, each move followed by a frame: beside
// 390 other lines out of view against 10. Only the lines at the moved block
// follow it, so the two should stay within 1.5 times of each other.
//   bench_lineas_dashboards [movimientos]    (QT_QPA_PLATFORM=offscreen for no display)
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

// Plays a scripted mouse drag on the dashboard editor in a real Qt Quick window and reports
// whether the time per move depends on the lines out of view. Both cases share one view and one
// model, so medirLineas first has abrirLineasBench load a new board, then finds the items by
// object name and times press, moves and release. main compares the medians and exits with 0 if
// the ratio and the sanity checks hold, 2 if not, and 1 if the view does not open.
Q_IMPORT_QML_PLUGIN(UlmaveraSuitePlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_ComunPlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_EstiloPlugin)

using namespace Qt::StringLiterals;

namespace {

QVariantMap pinLineasBench(const QString &id)
{
    return {{u"id"_s, id}, {u"nombre"_s, id.toUpper()}, {u"tipo"_s, u"tabla"_s}, {u"varias"_s, false}};
}

// Every block is 200 wide, so the feeders at x 20 end at 220, clear of B, which starts at 300.
QVariantMap bloqueLineasBench(const QString &id, double x, double y, const QVariantList &entradas,
                              const QVariantList &salidas)
{
    return {{u"nodoId"_s, id}, {u"titulo"_s, id},     {u"categoria"_s, u"Datos"_s}, {u"x"_s, x},
            {u"y"_s, y},       {u"w"_s, 200},         {u"entradas"_s, entradas},    {u"salidas"_s, salidas}};
}

// The output pin is fixed to "s", the id of the single output that abrirLineasBench gives its
// source blocks.
QVariantMap lineaBench(const QString &de, const QString &a, const QString &pinA)
{
    return {{u"de"_s, de}, {u"pinDe"_s, u"s"_s}, {u"a"_s, a}, {u"pinA"_s, pinA}, {u"tipo"_s, u"tabla"_s}};
}

// The block "B" in view with ten inputs, each fed by its own block; `otras`
// lines far to the right, ten into each of their own blocks.
void abrirLineasBench(ModeloTableroPrueba &modelo, int otras)
{
    QVariantList diez;
    for (int i = 0; i < 10; ++i)
        diez.append(pinLineasBench(u"e%1"_s.arg(i)));
    const QVariantList salida{pinLineasBench(u"s"_s)};
    QVariantList filas{bloqueLineasBench(u"B"_s, 300, 40, diez, {})};
    QVariantList cables;
    for (int i = 0; i < 10; ++i) {
        const QString id = u"f%1"_s.arg(i);
        filas.append(bloqueLineasBench(id, 20, 20 + 60 * i, {}, salida));
        cables.append(lineaBench(id, u"B"_s, u"e%1"_s.arg(i)));
    }
    // One source at x 20000 feeds all the extra lines, so both their ends lie far from B.
    filas.append(bloqueLineasBench(u"S"_s, 20000, 0, {}, salida));
    // Rounds up to whole blocks while the inner loop stops at `otras`: 390 gives t0 to t38 with
    // ten lines each, and 25 would give three blocks, the last with five lines.
    for (int k = 0; k * 10 < otras; ++k) {
        const QString id = u"t%1"_s.arg(k);
        filas.append(bloqueLineasBench(id, 20400, 400 * k, diez, {}));
        for (int i = 0; i < 10 && k * 10 + i < otras; ++i)
            cables.append(lineaBench(u"S"_s, id, u"e%1"_s.arg(i)));
    }
    modelo.cerrar();
    modelo.setProperty("cables", cables);
    modelo.abrirCon(1, filas, u"Banco"_s);
}

void enviarLineasBench(QQuickView &vista, QEvent::Type tipo, QPointF p, Qt::MouseButtons botones)
{
    // Qt reports no changed button on a move; the one held down travels in `botones`.
    const Qt::MouseButton boton = tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent evento(tipo, p, p, vista.mapToGlobal(p), boton, botones, Qt::NoModifier,
                       QPointingDevice::primaryPointingDevice());
    // sendEvent returns only after the handlers have run, so a clock read around this call covers
    // their work.
    QCoreApplication::sendEvent(&vista, &evento);
}

struct ResultadoLineas
{
    double mediana = 0;
    double p90 = 0;
    double medianaMovimiento = 0;
    int lineasVisibles = 0;
    // The blocks moved, and how far the end of a line at B went.
    int grupo = 0;
    double avanceLinea = 0;
};

// `movimientos` must be at least 1, since the median and p90 index into the recorded times.
ResultadoLineas medirLineas(QQuickView &vista, ModeloTableroPrueba &modelo, int otras, int movimientos)
{
    abrirLineasBench(modelo, otras);
    // Queued events and frames run first, so that the board's items are there before they are
    // looked up by name.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        vista.grabWindow();
    }
    QQuickItem *editor = vista.rootObject();
    auto *capa = editor->findChild<QQuickItem *>(u"capaDashboards"_s);
    // At scale 1 and position 0 a canvas unit is a view pixel, which the fixed press point relies
    // on.
    capa->setScale(1);
    capa->setPosition({0, 0});
    vista.grabWindow();
    ResultadoLineas r;
    for (QQuickItem *hijo : capa->childItems()) {
        if (hijo->objectName().startsWith(u"linea_"_s) && hijo->isVisible())
            ++r.lineasVisibles;
    }
    // The header of B: the canvas starts right of the palette and its line.
    const QPointF desde(231 + 300 + 100, 40 + 12);
    QQuickItem *linea = nullptr;
    for (QQuickItem *hijo : capa->childItems()) {
        if (hijo->objectName() == u"linea_f0_s_B_e0"_s)
            linea = hijo;
    }
    const double x0 = linea ? linea->property("x2").toDouble() : 0;
    enviarLineasBench(vista, QEvent::MouseButtonPress, desde, Qt::LeftButton);
    // Untimed moves up to an offset of 30 get the drag going, and the timed ones start from there.
    for (int i = 1; i <= 5; ++i) {
        enviarLineasBench(vista, QEvent::MouseMove, desde + QPointF(6 * i, 6 * i), Qt::LeftButton);
        vista.grabWindow();
    }
    std::vector<double> tiempos;
    std::vector<double> movimiento;
    QElapsedTimer reloj;
    for (int k = 0; k < movimientos; ++k) {
        const int fase = k % 20;
        // The offset swings between 30 and 60 in steps of 3: phase 0 gives 30, phase 10 gives 60
        // and phase 19 gives 33. B thus stays near its place however many moves are asked for.
        const double d = 3.0 * (fase < 10 ? fase : 20 - fase) + 30;
        reloj.start();
        enviarLineasBench(vista, QEvent::MouseMove, desde + QPointF(d, d), Qt::LeftButton);
        movimiento.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
        vista.grabWindow();
        // The clock was not restarted after the event, so this time is the move plus its frame.
        tiempos.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
    }
    // Read before the release, with the drag still on. After 300 moves the last phase is 19, so
    // the pointer is 33 away from where it pressed.
    r.grupo = int(editor->property("grupoIds").toList().size());
    r.avanceLinea = linea ? linea->property("x2").toDouble() - x0 : 0;
    enviarLineasBench(vista, QEvent::MouseButtonRelease, desde, Qt::NoButton);
    vista.grabWindow();
    std::sort(tiempos.begin(), tiempos.end());
    std::sort(movimiento.begin(), movimiento.end());
    r.mediana = tiempos[tiempos.size() / 2];
    // For 300 times this is index 270 of the sorted list, and the median is index 150.
    r.p90 = tiempos[tiempos.size() * 9 / 10];
    r.medianaMovimiento = movimiento[movimiento.size() / 2];
    return r;
}

}  // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // Text that is not a number converts to 0 and so runs the minimum of 20 moves; the warm-up
    // runs then make 6.
    const int movimientos = argc > 1 ? std::max(20, QString::fromLocal8Bit(argv[1]).toInt()) : 300;
    cargarLetras();
    banco::usarEstilo();

    banco::SesionBanco sesion;

    // Declared before the view, so it is destroyed after it: the QML context holds only a pointer
    // to the model.
    ModeloTableroPrueba modelo;
    QQuickView vista;
    vista.rootContext()->setContextProperty(u"modeloBench"_s, &modelo);
    if (!banco::abrirVista(vista, QUrl(u"qrc:/bench/programacion/EditorBench.qml"_s)))
        return 1;
    vista.show();

    // Twice each, the second counted: the first warms the caches.
    medirLineas(vista, modelo, 10, movimientos / 3);
    const ResultadoLineas pocas = medirLineas(vista, modelo, 10, movimientos);
    medirLineas(vista, modelo, 390, movimientos / 3);
    const ResultadoLineas muchas = medirLineas(vista, modelo, 390, movimientos);

    std::printf("Bloque con 10 líneas arrastrado por su encabezado, 1280 × 760, %d movimientos con un cuadro cada uno\n",
                movimientos);
    std::printf("  10 líneas más fuera de la vista (%2d a la vista):   mediana %6.3f ms (movimiento solo %6.3f ms)  "
                "p90 %6.3f ms\n",
                pocas.lineasVisibles, pocas.mediana, pocas.medianaMovimiento, pocas.p90);
    std::printf("  390 líneas más fuera de la vista (%2d a la vista):  mediana %6.3f ms (movimiento solo %6.3f ms)  "
                "p90 %6.3f ms\n",
                muchas.lineasVisibles, muchas.mediana, muchas.medianaMovimiento, muchas.p90);
    const double razon = muchas.mediana / pocas.mediana;
    std::printf("  razón 390 / 10: %.2f (meta ≤ 1.5)\n", razon);
    std::printf("  bloques movidos %d y %d; la línea a B siguió %.0f y %.0f\n", pocas.grupo, muchas.grupo,
                pocas.avanceLinea, muchas.avanceLinea);
    // Had the press missed B, nothing would move and the ratio would still come out near 1, so a
    // pass also needs exactly one block moved and its line's end shifted to the right.
    const bool siguio = pocas.grupo == 1 && muchas.grupo == 1 && pocas.avanceLinea > 0 && muchas.avanceLinea > 0;
    return razon <= 1.5 && siguio && pocas.lineasVisibles == 10 && muchas.lineasVisibles == 10 ? 0 : 2;
}
