// A thousand card records, one after another, through the chart dispatcher and
// straight into a card of the same size: keeping the loaded drawing while the
// kind stays the same should make the dispatcher cost little more than the
// card itself (a ratio of at most 1.2) and create the card once. Each record
// is followed by a read of the number's drawn width, so that every binding
// and the text layout are paid for. The two ways take turns and the best of
// 25 passes of each counts, timed in this thread's own CPU time, so that other
// work on the machine weighs little.
// Not part of the test run; runs offscreen.
#include "Arranque.h"
#include "VentanaBanco.h"

#include <QGuiApplication>
#include <QJSValue>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(UlmaveraSuitePlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_ComunPlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_EstiloPlugin)

using namespace Qt::StringLiterals;

namespace {

constexpr int kRegistros = 1000;

// Records as the card block writes them: a new number each time, grouped,
// with two decimals, and the same unit.
QJSValue registros(QQmlEngine *motor)
{
    QJSValue lista = motor->newArray(kRegistros);
    for (int i = 0; i < kRegistros; ++i) {
        const double valor = 1000.0 + i * 37.25;
        QJSValue r = motor->newObject();
        r.setProperty(u"tipo"_s, u"tarjeta"_s);
        r.setProperty(u"valor"_s, valor);
        r.setProperty(u"texto"_s, QLocale(QLocale::English).toString(valor, 'f', 2));
        r.setProperty(u"unidad"_s, u"pzas"_s);
        lista.setProperty(quint32(i), r);
    }
    return lista;
}

// Milliseconds of CPU this thread has used: a busy machine that takes the
// processor away between two records does not count.
double msDeHilo()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

QQuickItem *numeroDe(QObject *raiz)
{
    return raiz->findChild<QQuickItem *>(u"numeroTarjeta"_s);
}

// Milliseconds for the whole list through `destino`, reading the number's
// drawn width after each record; `*sinDibujo` is set when nothing was drawn.
double pasar(QObject *destino, const QJSValue &lista, QQuickItem *numero, bool *sinDibujo)
{
    const double inicio = msDeHilo();
    double suma = 0;
    for (int i = 0; i < kRegistros; ++i) {
        destino->setProperty("vista", QVariant::fromValue(lista.property(quint32(i))));
        suma += numero->property("contentWidth").toDouble();
    }
    const double ms = msDeHilo() - inicio;
    if (suma <= 0) {
        std::fprintf(stderr, "el número no se dibujó\n");
        *sinDibujo = true;
    }
    return ms;
}

// Cards the dispatcher made while taking the whole list once: the first record
// loads one, and no later one may load another.
int creaciones(QObject *despachador, const QJSValue &lista)
{
    auto *cargador = despachador->findChild<QObject *>(u"graficaCargada"_s);
    despachador->setProperty("vista", QVariant());
    int cuantas = 0;
    QObject *anterior = nullptr;
    for (int i = 0; i < kRegistros; ++i) {
        despachador->setProperty("vista", QVariant::fromValue(lista.property(quint32(i))));
        auto *ahora = cargador->property("item").value<QObject *>();
        if (ahora != anterior)
            ++cuantas;
        anterior = ahora;
    }
    return cuantas;
}

}  // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    cargarLetras();
    banco::usarEstilo();
    QQmlEngine motor;
    motor.addImportPath(u"qrc:/qt/qml"_s);
    const QByteArray escena = "import QtQuick\nimport UlmaveraSuite\n"
                              "Item {\n"
                              "  property alias despachador: d\n  property alias directa: t\n"
                              "  GraficaTablero { id: d; width: 320; height: 240 }\n"
                              "  GraficaTarjeta { id: t; width: 320; height: 240 }\n"
                              "}\n";
    std::unique_ptr<QObject> raiz = banco::crearEscena(motor, escena);
    if (!raiz)
        return 1;
    auto *despachador = raiz->property("despachador").value<QObject *>();
    auto *directa = raiz->property("directa").value<QObject *>();

    const QJSValue lista = registros(&motor);
    const int cartas = creaciones(despachador, lista);
    QQuickItem *numeroDespacho = numeroDe(despachador);
    QQuickItem *numeroDirecta = numeroDe(directa);
    bool sinDibujo = false;
    // One pass each to warm the caches.
    pasar(despachador, lista, numeroDespacho, &sinDibujo);
    pasar(directa, lista, numeroDirecta, &sinDibujo);

    double mejorDespacho = 1e300;
    double mejorDirecta = 1e300;
    for (int vuelta = 0; vuelta < 25; ++vuelta) {
        motor.collectGarbage();
        mejorDespacho = std::min(mejorDespacho, pasar(despachador, lista, numeroDespacho, &sinDibujo));
        motor.collectGarbage();
        mejorDirecta = std::min(mejorDirecta, pasar(directa, lista, numeroDirecta, &sinDibujo));
    }
    if (numeroDe(despachador) != numeroDespacho)
        std::fprintf(stderr, "el despachador cambió de tarjeta durante la medida\n");
    std::printf("%-14s %10s %14s\n", "camino", "ms/1000", "us/registro");
    std::printf("%-14s %10.3f %14.3f\n", "despachador", mejorDespacho, mejorDespacho * 1000.0 / kRegistros);
    std::printf("%-14s %10.3f %14.3f\n", "tarjeta sola", mejorDirecta, mejorDirecta * 1000.0 / kRegistros);
    std::printf("razón despachador/tarjeta: %.3f (tope 1.2)\n", mejorDespacho / mejorDirecta);
    std::printf("tarjetas creadas por el despachador en %d registros: %d (debe ser 1)\n", kRegistros, cartas);
    // A failed run must not pass for a figure.
    return cartas > 1 || sinDibujo ? 1 : 0;
}
