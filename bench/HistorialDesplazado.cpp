// Scrolling the whole history of a Vista de tabla block over 2·10^6 pieces
// and over 2·10^3: the list stands on a bare count and builds only the rows
// in view, so the time of a scrolled frame should be about the same (at most
// 1.2 times apart), and the rows built should be those on screen. Offscreen;
// not part of the test run.
#include "Medicion.h"
#include "VentanaBanco.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <memory>

Q_IMPORT_QML_PLUGIN(UlmaveraSuitePlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_ComunPlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_EstiloPlugin)

using namespace Qt::StringLiterals;

namespace {

// A model that makes each row when asked and counts how many it made.
const char *const kQmlHistorial = R"(
import QtQuick
import UlmaveraSuite
Item {
    width: 900; height: 700
    property alias historial: vista
    // Mutated, never reassigned: counting must not loop the row's binding.
    property var contador: ({ n: 0 })
    QtObject {
        id: modelo
        property int version: 0
        property int total: 0
        function historialTotalDe(id) { return total; }
        function filaDe(id, i) {
            contador.n += 1;
            return { n: i + 1, hora: new Date(2026, 10, 16, 8, 0, i % 60), estacion: "E" + (i % 6), tipo: i % 7 ? "buena" : "rechazo" };
        }
    }
    property alias modelo: modelo
    function reiniciar() { contador.n = 0; }
    function pedidas() { return contador.n; }
    HistorialSimulacion { id: vista; anchors.fill: parent; modelo: modelo }
}
)";

// Milliseconds per scrolled frame over `total` pieces, and rows built.
double porCuadro(QQmlEngine &motor, int total, int *pedidas)
{
    QQmlComponent componente(&motor);
    componente.setData(kQmlHistorial, QUrl::fromLocalFile(u"/banco/historial.qml"_s));
    std::unique_ptr<QObject> objeto(componente.create());
    if (!objeto) {
        QTextStream(stderr) << componente.errorString() << Qt::endl;
        return -1;
    }
    auto *raiz = qobject_cast<QQuickItem *>(objeto.get());
    QQuickWindow ventana;
    ventana.resize(900, 700);
    raiz->setParentItem(ventana.contentItem());
    ventana.show();
    objeto->property("modelo").value<QObject *>()->setProperty("total", total);
    QMetaObject::invokeMethod(objeto->property("historial").value<QObject *>(), "abrir", Q_ARG(QString, u"v1"_s));
    auto *lista = objeto->property("historial").value<QObject *>()->findChild<QQuickItem *>(u"listaHistorial"_s);
    ventana.grabWindow();
    QMetaObject::invokeMethod(objeto.get(), "reiniciar");
    QList<double> tiempos;
    const qreal paso = 22 * 12;  // twelve rows a frame
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        // Both lists keep moving: past the end the scroll starts again from the top.
        const qreal fondo = std::max<qreal>(1, 22.0 * total - lista->height());
        const qreal y = lista->property("contentY").toReal() + paso + (i % 2 ? 0 : 22.0 * total / 400.0);
        lista->setProperty("contentY", std::fmod(y, fondo));
        ventana.grabWindow();
        tiempos.append(double(reloj.nsecsElapsed()) / 1e6);
    }
    QVariant cuenta;
    QMetaObject::invokeMethod(objeto.get(), "pedidas", Q_RETURN_ARG(QVariant, cuenta));
    *pedidas = cuenta.toInt();
    return banco::mediana(tiempos);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    banco::usarEstilo();
    QQmlEngine motor;
    motor.addImportPath(u"qrc:/qt/qml"_s);
    QTextStream salida(stdout);
    int pedidasGrande = 0;
    int pedidasChica = 0;
    const double chica = porCuadro(motor, 2000, &pedidasChica);
    const double grande = porCuadro(motor, 2000000, &pedidasGrande);
    if (chica <= 0 || grande <= 0)
        return 1;
    const double razon = grande / chica;
    salida << "2·10^3 piezas: " << chica << " ms por cuadro, " << pedidasChica << " filas pedidas" << Qt::endl;
    salida << "2·10^6 piezas: " << grande << " ms por cuadro, " << pedidasGrande << " filas pedidas" << Qt::endl;
    salida << "razón: " << razon << (razon <= 1.2 ? " (bien, ≤ 1.2)" : " (más de 1.2)") << Qt::endl;
    return razon <= 1.2 ? 0 : 2;
}
