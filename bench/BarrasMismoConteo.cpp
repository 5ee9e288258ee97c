// Sixty records with the same counts, one after another, into a bar chart of
// 50 categories × 3 series and into one of 5 × 3, first upright and then in
// horizontal rows: a record that keeps the
// counts only moves bindings, so the cost should follow the number of bars
// (ten times as many) and stay within a ratio of 12, and no item may be made
// anew. Each record is followed by a read of every value label's drawn width,
// so that the bindings and the text layout are paid for. The two charts take
// turns and the best of 25 passes of each counts, timed in this thread's own
// CPU time, so that other work on the machine weighs little. Records come a
// second apart in the program, so the bars' 250 ms glides are over before the
// next one: a clock of the benchmark's own is moved 300 ms after each record,
// which ends them; the frames of a glide are drawing time, not the record's,
// so that step is left out of the figure.
// Not part of the test run; runs offscreen.
#include "Arranque.h"
#include "VentanaBanco.h"

#include <QAbstractAnimation>
#include <QGuiApplication>
#include <QJSValue>
#include <QQmlEngine>
#include <QQuickItem>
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

constexpr int kRegistrosBarras = 60;
constexpr int kSeriesBarras = 3;

// Records as the bar block writes them: the same categories and series each
// time, new values.
QJSValue registrosBarras(QQmlEngine *motor, int categorias, const QString &orientacion)
{
    QJSValue lista = motor->newArray(kRegistrosBarras);
    for (int r = 0; r < kRegistrosBarras; ++r) {
        QJSValue nombres = motor->newArray(quint32(categorias));
        for (int i = 0; i < categorias; ++i)
            nombres.setProperty(quint32(i), u"Estación %1"_s.arg(i + 1));
        QJSValue series = motor->newArray(kSeriesBarras);
        for (int j = 0; j < kSeriesBarras; ++j) {
            QJSValue valores = motor->newArray(quint32(categorias));
            for (int i = 0; i < categorias; ++i)
                valores.setProperty(quint32(i), double((r * 37 + i * 11 + j * 5) % 97) + 0.5 * j);
            QJSValue serie = motor->newObject();
            serie.setProperty(u"nombre"_s, u"Serie %1"_s.arg(j + 1));
            serie.setProperty(u"valores"_s, valores);
            series.setProperty(quint32(j), serie);
        }
        QJSValue registro = motor->newObject();
        registro.setProperty(u"tipo"_s, u"barras"_s);
        registro.setProperty(u"categorias"_s, nombres);
        registro.setProperty(u"series"_s, series);
        if (!orientacion.isEmpty())
            registro.setProperty(u"orientacion"_s, orientacion);
        lista.setProperty(quint32(r), registro);
    }
    return lista;
}

// The animations' clock, moved by hand.
class RelojBarrasBench : public QAnimationDriver
{
public:
    void avanzar(qint64 ms)
    {
        m_ms += ms;
        advance();
    }
    qint64 elapsed() const override { return m_ms; }

private:
    qint64 m_ms = 0;
};

double msDeHiloBarras()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The items under `item` whose names begin with one of `prefijos`, by the
// visual tree, where the repeaters put what they make.
void juntarBarras(QQuickItem *item, const QStringList &prefijos, QList<QQuickItem *> *piezas)
{
    for (const QString &p : prefijos) {
        if (item->objectName().startsWith(p)) {
            piezas->append(item);
            break;
        }
    }
    for (QQuickItem *hijo : item->childItems())
        juntarBarras(hijo, prefijos, piezas);
}

// Every bar, value label and name of the chart, or every row, bar and
// figure of its horizontal form.
QList<QQuickItem *> piezasBarras(QObject *grafica, bool horizontal)
{
    QList<QQuickItem *> piezas;
    juntarBarras(qobject_cast<QQuickItem *>(grafica),
                 horizontal ? QStringList{u"fila_"_s, u"barraFila_"_s, u"valorFila_"_s}
                            : QStringList{u"barra_"_s, u"valor_"_s, u"categoria_"_s},
                 &piezas);
    std::sort(piezas.begin(), piezas.end());
    return piezas;
}

QList<QQuickItem *> etiquetasBarras(QObject *grafica, bool horizontal)
{
    QList<QQuickItem *> etiquetas;
    juntarBarras(qobject_cast<QQuickItem *>(grafica), {horizontal ? u"valorFila_"_s : u"valor_"_s}, &etiquetas);
    return etiquetas;
}

// Milliseconds for the whole list, reading every label's width after each
// record; `*sinDibujo` is set when nothing was drawn.
double pasarBarras(QObject *grafica, const QJSValue &lista, const QList<QQuickItem *> &etiquetas,
                   RelojBarrasBench *reloj, bool *sinDibujo)
{
    const double inicio = msDeHiloBarras();
    double fueraDeCuenta = 0;
    double suma = 0;
    for (int r = 0; r < kRegistrosBarras; ++r) {
        grafica->setProperty("vista", QVariant::fromValue(lista.property(quint32(r))));
        for (QQuickItem *e : etiquetas)
            suma += e->property("contentWidth").toDouble();
        const double antesReloj = msDeHiloBarras();
        reloj->avanzar(300);
        fueraDeCuenta += msDeHiloBarras() - antesReloj;
    }
    const double ms = msDeHiloBarras() - inicio - fueraDeCuenta;
    if (suma <= 0) {
        std::fprintf(stderr, "las etiquetas no se dibujaron\n");
        *sinDibujo = true;
    }
    return ms;
}

}  // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RelojBarrasBench reloj;
    reloj.install();
    cargarLetras();
    banco::usarEstilo();
    QQmlEngine motor;
    motor.addImportPath(u"qrc:/qt/qml"_s);
    const QByteArray escena = "import QtQuick\nimport UlmaveraSuite\n"
                              "Item {\n"
                              "  property alias grande: g\n  property alias chica: c\n"
                              "  property alias grandeH: gh\n  property alias chicaH: ch\n"
                              "  GraficaBarras { id: g; width: 1280; height: 720 }\n"
                              "  GraficaBarras { id: c; width: 1280; height: 720 }\n"
                              "  GraficaBarras { id: gh; width: 1280; height: 720 }\n"
                              "  GraficaBarras { id: ch; width: 1280; height: 720 }\n"
                              "}\n";
    std::unique_ptr<QObject> raiz = banco::crearEscena(motor, escena);
    if (!raiz)
        return 1;
    bool fallo = false;
    for (const bool horizontal : {false, true}) {
        auto *grande = raiz->property(horizontal ? "grandeH" : "grande").value<QObject *>();
        auto *chica = raiz->property(horizontal ? "chicaH" : "chica").value<QObject *>();
        const QString orientacion = horizontal ? u"horizontal"_s : QString();
        const QJSValue listaGrande = registrosBarras(&motor, 50, orientacion);
        const QJSValue listaChica = registrosBarras(&motor, 5, orientacion);
        grande->setProperty("vista", QVariant::fromValue(listaGrande.property(0)));
        chica->setProperty("vista", QVariant::fromValue(listaChica.property(0)));
        // The turn the bars were made in ends: from here on they animate.
        QCoreApplication::processEvents();

        const QList<QQuickItem *> piezasGrande = piezasBarras(grande, horizontal);
        const QList<QQuickItem *> piezasChica = piezasBarras(chica, horizontal);
        const QList<QQuickItem *> etiquetasGrande = etiquetasBarras(grande, horizontal);
        const QList<QQuickItem *> etiquetasChica = etiquetasBarras(chica, horizontal);
        bool sinDibujo = etiquetasGrande.size() != 150 || etiquetasChica.size() != 15;
        pasarBarras(grande, listaGrande, etiquetasGrande, &reloj, &sinDibujo);
        pasarBarras(chica, listaChica, etiquetasChica, &reloj, &sinDibujo);

        double mejorGrande = 1e300;
        double mejorChica = 1e300;
        for (int vuelta = 0; vuelta < 25; ++vuelta) {
            motor.collectGarbage();
            mejorGrande = std::min(mejorGrande, pasarBarras(grande, listaGrande, etiquetasGrande, &reloj, &sinDibujo));
            motor.collectGarbage();
            mejorChica = std::min(mejorChica, pasarBarras(chica, listaChica, etiquetasChica, &reloj, &sinDibujo));
        }
        const bool rehechas = piezasBarras(grande, horizontal) != piezasGrande
                              || piezasBarras(chica, horizontal) != piezasChica;
        std::printf("%s\n", horizontal ? "filas horizontales" : "barras verticales");
        std::printf("%-10s %8s %12s %14s\n", "gráfica", "barras", "ms/60", "us/registro");
        std::printf("%-10s %8d %12.3f %14.3f\n", "50 × 3", 150, mejorGrande, mejorGrande * 1000.0 / kRegistrosBarras);
        std::printf("%-10s %8d %12.3f %14.3f\n", "5 × 3", 15, mejorChica, mejorChica * 1000.0 / kRegistrosBarras);
        std::printf("razón 50 × 3 / 5 × 3: %.3f (tope 12)\n", mejorGrande / mejorChica);
        std::printf("piezas hechas de nuevo: %s\n", rehechas ? "sí" : "ninguna");
        fallo = fallo || rehechas || sinDibujo;
    }
    // A failed run must not pass for a figure.
    return fallo ? 1 : 0;
}
