// Frame times of the canvas screen while the view is panned and zoomed over a
// plan of 200 blocks and 300 cables, against the 16 ms of a 60 Hz frame. The
// plan comes from a stand-in model (no base needed); the script moves the
// canvas layer by steps as the pan and wheel handlers do, one step per frame,
// and each frame's time is taken between two frameSwapped signals.
//   bench_cuadros_lienzo [pasos [cables]]    (QT_QPA_PLATFORM=offscreen for no display)
#include "Medicion.h"
#include "SesionBanco.h"
#include "VentanaBanco.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(UlmaveraSuitePlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_ComunPlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_EstiloPlugin)

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int pasos = argc > 1 ? std::max(10, QString::fromLocal8Bit(argv[1]).toInt()) : 240;
    const int cables = argc > 2 ? std::max(0, QString::fromLocal8Bit(argv[2]).toInt()) : 300;
    banco::usarEstilo();

    banco::SesionBanco sesion;

    QQuickView vista;
    if (!banco::abrirVista(vista, QUrl(u"qrc:/bench/lienzo/PlanGrande.qml"_s)))
        return 1;
    vista.rootObject()->setProperty("cantidadCables", cables);
    vista.show();

    QQuickItem *contenido = vista.rootObject()->findChild<QQuickItem *>(u"lienzoContenido"_s);
    QQuickItem *capa = contenido ? contenido->findChild<QQuickItem *>(u"capaLienzo"_s) : nullptr;
    if (!capa)
        return 1;

    // Warm up until the first fit and the first frames are done.
    enum class Fase { calentar, paneo, zoom, fin };
    Fase fase = Fase::calentar;
    int paso = 0;
    std::vector<double> paneo;
    std::vector<double> zoom;
    QElapsedTimer reloj;
    const QPointF puntero(640, 380);
    QObject::connect(&vista, &QQuickWindow::frameSwapped, &vista, [&] {
        const double ms = reloj.isValid() ? static_cast<double>(reloj.nsecsElapsed()) / 1e6 : 0.0;
        if (fase == Fase::paneo)
            paneo.push_back(ms);
        else if (fase == Fase::zoom)
            zoom.push_back(ms);
        ++paso;
        if (fase == Fase::calentar && paso >= 20) {
            fase = Fase::paneo;
            paso = 0;
        } else if (fase == Fase::paneo && paso >= pasos) {
            fase = Fase::zoom;
            paso = 0;
        } else if (fase == Fase::zoom && paso >= pasos) {
            fase = Fase::fin;
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
            return;
        }
        if (fase == Fase::paneo) {
            // A drag back and forth, 6 px per frame.
            const double dx = (paso / 60) % 2 == 0 ? -6 : 6;
            capa->setPosition(capa->position() + QPointF(dx, dx / 2));
        } else if (fase == Fase::zoom) {
            // Wheel steps in, then out, around the middle of the screen.
            const double antes = capa->scale();
            const double nueva = std::clamp((paso / 12) % 2 == 0 ? antes * 1.1 : antes / 1.1, 0.3, 2.0);
            capa->setPosition(puntero - (puntero - capa->position()) * (nueva / antes));
            capa->setScale(nueva);
        }
        reloj.start();
        vista.update();
    });

    const int codigo = QGuiApplication::exec();
    std::printf("Lienzo de 200 bloques y %d cables, 1280 × 760, representación: %s\n", cables,
                banco::nombreApi(vista));
    banco::informarCuadros("paneo", paneo);
    banco::informarCuadros("zoom", zoom);
    return codigo;
}
