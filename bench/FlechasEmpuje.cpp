// Thirty push arrows of 300 × 88 on an offscreen page, drawn for the same
// number of frames with their stripes moving and standing still: moving costs
// one animated number per arrow, so the two should be at most 1.3 times
// apart, and moving creates no item. The page's background changes colour at
// every frame in both ways, so that the whole page is drawn each time: the
// software renderer otherwise draws nothing at all for a page that stands
// still, and the figure would compare drawing with not drawing. The two ways
// take turns, each frame is asked for as soon as the last one is out, and the
// best of 5 rounds of each counts, timed in the process's CPU time (the scene
// graph may render on a thread of its own), so that other work on the machine
// weighs little.
//   bench_flechas_empuje [cuadros]
// Not part of the test run; runs offscreen unless QT_QPA_PLATFORM says
// otherwise (under xvfb-run with xcb it draws through OpenGL).
#include "Arranque.h"
#include "VentanaBanco.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

Q_IMPORT_QML_PLUGIN(UlmaveraSuitePlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_ComunPlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_EstiloPlugin)

using namespace Qt::StringLiterals;

namespace {

constexpr int kFlechasBanco = 30;
// Moving may cost at most this many times standing still.
constexpr double kTopeRazonFlechas = 1.3;

double msDeProcesoFlechas()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

int itemsBajo(QQuickItem *item)
{
    int n = 1;
    for (QQuickItem *hijo : item->childItems())
        n += itemsBajo(hijo);
    return n;
}

// The repeater's items are children of the grid only as visual items.
void juntarFlechas(QQuickItem *item, QList<QQuickItem *> &flechas)
{
    if (item->objectName() == u"vsmFlechaEmpuje")
        flechas.append(item);
    for (QQuickItem *hijo : item->childItems())
        juntarFlechas(hijo, flechas);
}

// Milliseconds of CPU for `cuadros` frames, each asked for when the last one
// has been swapped.
double medirCuadros(QQuickWindow *ventana, QQuickItem *pagina, int cuadros)
{
    int hechos = 0;
    double inicio = 0;
    double fin = 0;
    QEventLoop bucle;
    const auto conexion = QObject::connect(ventana, &QQuickWindow::frameSwapped, ventana, [&] {
        if (hechos == 0)
            inicio = msDeProcesoFlechas();
        if (++hechos > cuadros) {
            fin = msDeProcesoFlechas();
            bucle.quit();
            return;
        }
        // The whole page dirty in both ways.
        pagina->setProperty("pulso", !pagina->property("pulso").toBool());
        ventana->update();
    });
    ventana->update();
    QTimer::singleShot(120000, &bucle, &QEventLoop::quit);
    bucle.exec();
    QObject::disconnect(conexion);
    return hechos > cuadros ? fin - inicio : -1;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int cuadros = argc > 1 ? std::max(20, QString::fromLocal8Bit(argv[1]).toInt()) : 300;
    cargarLetras();
    QQmlEngine motor;
    motor.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent componente(&motor);
    componente.setData("import QtQuick\nimport UlmaveraSuite\n"
                       "Item {\n"
                       "  width: 1280; height: 800\n"
                       "  property bool animadas: false\n"
                       "  property bool pulso: false\n"
                       "  Rectangle { anchors.fill: parent; color: parent.pulso ? '#202124' : '#202125' }\n"
                       "  Grid {\n"
                       "    x: 8; y: 8; columns: 4; spacing: 8\n"
                       "    Repeater {\n"
                       "      model: 30\n"
                       "      VsmFlechaEmpuje { width: 300; height: 88; animada: parent.parent.animadas }\n"
                       "    }\n"
                       "  }\n"
                       "}\n",
                       QUrl());
    std::unique_ptr<QObject> objeto(componente.create());
    auto *pagina = qobject_cast<QQuickItem *>(objeto.get());
    if (!pagina) {
        std::fprintf(stderr, "%s\n", qPrintable(componente.errorString()));
        return 1;
    }
    QQuickWindow ventana;
    ventana.resize(1280, 800);
    pagina->setParentItem(ventana.contentItem());
    ventana.show();

    QList<QQuickItem *> flechas;
    juntarFlechas(pagina, flechas);
    if (flechas.size() != kFlechasBanco) {
        std::fprintf(stderr, "se esperaban %d flechas y hay %lld\n", kFlechasBanco, static_cast<long long>(flechas.size()));
        return 1;
    }

    // Warm up both ways.
    medirCuadros(&ventana, pagina, 30);
    pagina->setProperty("animadas", true);
    medirCuadros(&ventana, pagina, 30);
    pagina->setProperty("animadas", false);

    const int itemsAntes = itemsBajo(pagina);
    double mejorQuieta = 1e300;
    double mejorMovida = 1e300;
    bool fallo = false;
    for (int ronda = 0; ronda < 5; ++ronda) {
        pagina->setProperty("animadas", false);
        const double quieta = medirCuadros(&ventana, pagina, cuadros);
        pagina->setProperty("animadas", true);
        const double movida = medirCuadros(&ventana, pagina, cuadros);
        if (quieta < 0 || movida < 0)
            fallo = true;
        mejorQuieta = std::min(mejorQuieta, quieta);
        mejorMovida = std::min(mejorMovida, movida);
    }
    const bool seMovio = flechas.first()->property("desfase").toDouble() > 0;
    const int itemsDespues = itemsBajo(pagina);
    pagina->setProperty("animadas", false);

    std::printf("%d flechas de empuje de 300 × 88, %d cuadros por medida, representación: %s\n", kFlechasBanco,
                cuadros, banco::nombreApi(ventana));
    std::printf("%-10s %12s %14s\n", "franjas", "ms CPU", "ms/cuadro");
    std::printf("%-10s %12.2f %14.3f\n", "quietas", mejorQuieta, mejorQuieta / cuadros);
    std::printf("%-10s %12.2f %14.3f\n", "en marcha", mejorMovida, mejorMovida / cuadros);
    std::printf("razón en marcha/quietas: %.3f (tope %.1f)\n", mejorMovida / mejorQuieta, kTopeRazonFlechas);
    std::printf("items en la página: %d antes, %d después de moverse (deben ser iguales)\n", itemsAntes, itemsDespues);
    const bool pasaTope = mejorMovida > kTopeRazonFlechas * mejorQuieta;
    if (!seMovio)
        std::fprintf(stderr, "las franjas no se movieron\n");
    if (pasaTope)
        std::fprintf(stderr, "en marcha cuesta más de %.1f veces lo que quietas\n", kTopeRazonFlechas);
    // A failed run, or one over the limit, must not pass for a good figure.
    return fallo || !seMovio || itemsAntes != itemsDespues || pasaTope ? 1 : 0;
}
