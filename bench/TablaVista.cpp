// The table view with a record of 100000 rows × 10 columns beside one of 1000
// rows: the first frame (record set, widths found, rows made, frame drawn)
// and an update with a new record of the same size. Only the rows in view are
// made, so both tables must hold the same number of items (ratio 1), and the
// one pass over the cells for the column widths must keep the time ratio no
// worse than linear (at most 100 for a hundred times the rows). Best of 5
// passes each, wall time, offscreen.
// Not part of the test run.
#include "Arranque.h"
#include "VentanaBanco.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJSValue>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(UlmaveraSuitePlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_ComunPlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_EstiloPlugin)

using namespace Qt::StringLiterals;

namespace {

constexpr int kColumnasBench = 10;

// Rows as the block writes them: texts, plain figures and a written money
// column; `semilla` changes every value, not the counts.
const char *const kFabricaRegistro = R"((function (renglones, columnas, semilla) {
    var nombres = [], formatos = [];
    for (var c = 0; c < columnas; ++c) {
        nombres.push("columna" + c);
        formatos.push(c % 3 === 2 ? "moneda" : "");
    }
    var filas = new Array(renglones);
    for (var i = 0; i < renglones; ++i) {
        var fila = new Array(columnas);
        for (var k = 0; k < columnas; ++k) {
            var v = (i * 7 + k * 13 + semilla) % 100003;
            fila[k] = k % 3 === 0 ? "Estación " + v : k % 3 === 1 ? v * 0.25 : (v * 10).toFixed(2);
        }
        filas[i] = fila;
    }
    return { tipo: "tabla", columnas: nombres, titulos: [], formatos: formatos, renglones: filas };
}))";

// The frame after a new record: the list makes its rows while polishing,
// which a grab alone does not run on every platform.
void dibujarTablaBench(QQuickWindow *ventana)
{
    QCoreApplication::processEvents();
    ventana->grabWindow();
}

QQuickItem *itemLlamado(QQuickItem *item, const QString &nombre)
{
    if (item->objectName() == nombre)
        return item;
    for (QQuickItem *hijo : item->childItems()) {
        if (QQuickItem *hallado = itemLlamado(hijo, nombre))
            return hallado;
    }
    return nullptr;
}

int itemsBajo(QQuickItem *item)
{
    int n = 1;
    for (QQuickItem *hijo : item->childItems())
        n += itemsBajo(hijo);
    return n;
}

struct MedidaTablaBench
{
    double primerCuadro = 1e300;
    double actualizacion = 1e300;
    int items = 0;
    bool bien = true;
};

MedidaTablaBench medir(QQmlEngine *motor, QQuickWindow *ventana, QQuickItem *tabla, int renglones)
{
    QJSValue fabrica = motor->evaluate(QString::fromUtf8(kFabricaRegistro));
    MedidaTablaBench m;
    for (int vuelta = 0; vuelta < 5; ++vuelta) {
        const QJSValue primero = fabrica.call({renglones, kColumnasBench, vuelta});
        const QJSValue segundo = fabrica.call({renglones, kColumnasBench, vuelta + 100});
        tabla->setProperty("vista", QVariant());
        dibujarTablaBench(ventana);
        motor->collectGarbage();

        QElapsedTimer reloj;
        reloj.start();
        tabla->setProperty("vista", QVariant::fromValue(primero));
        dibujarTablaBench(ventana);
        m.primerCuadro = std::min(m.primerCuadro, reloj.nsecsElapsed() / 1e6);
        m.items = itemsBajo(tabla);

        reloj.restart();
        tabla->setProperty("vista", QVariant::fromValue(segundo));
        dibujarTablaBench(ventana);
        m.actualizacion = std::min(m.actualizacion, reloj.nsecsElapsed() / 1e6);
        if (itemsBajo(tabla) != m.items) {
            std::fprintf(stderr, "la actualización cambió el número de items\n");
            m.bien = false;
        }
    }
    if (itemLlamado(tabla, u"celda_0_0"_s) == nullptr) {
        std::fprintf(stderr, "la tabla de %d renglones no dibujó el primer renglón\n", renglones);
        m.bien = false;
    }
    return m;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    cargarLetras();
    banco::usarEstilo();
    QQmlEngine motor;
    motor.addImportPath(u"qrc:/qt/qml"_s);
    const QByteArray escena = "import QtQuick\nimport UlmaveraSuite\n"
                              "Window {\n  width: 800; height: 480; visible: true\n"
                              "  property alias tabla: t\n"
                              "  GraficaTabla { id: t; anchors.fill: parent }\n"
                              "}\n";
    std::unique_ptr<QObject> raiz = banco::crearEscena(motor, escena);
    if (!raiz)
        return 1;
    auto *ventana = qobject_cast<QQuickWindow *>(raiz.get());
    auto *tabla = raiz->property("tabla").value<QQuickItem *>();

    const MedidaTablaBench chica = medir(&motor, ventana, tabla, 1000);
    const MedidaTablaBench grande = medir(&motor, ventana, tabla, 100000);
    std::printf("%-18s %14s %16s %8s\n", "registro", "primer cuadro ms", "actualización ms", "items");
    std::printf("%-18s %14.2f %16.2f %8d\n", "1000 × 10", chica.primerCuadro, chica.actualizacion, chica.items);
    std::printf("%-18s %14.2f %16.2f %8d\n", "100000 × 10", grande.primerCuadro, grande.actualizacion, grande.items);
    const double razonItems = double(grande.items) / double(chica.items);
    const double razonPrimero = grande.primerCuadro / chica.primerCuadro;
    const double razonActualizacion = grande.actualizacion / chica.actualizacion;
    std::printf("razón de items: %.3f (debe ser 1)\n", razonItems);
    std::printf("razón de tiempo, primer cuadro: %.1f; actualización: %.1f (tope 100)\n", razonPrimero,
                razonActualizacion);
    // A failed run must not pass for a figure.
    return chica.bien && grande.bien && chica.items == grande.items && razonPrimero <= 100 && razonActualizacion <= 100
               ? 0
               : 1;
}
