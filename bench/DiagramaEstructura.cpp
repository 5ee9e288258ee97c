// What the schema diagram costs to build offscreen: the screen made on a
// catalogue of 50 tables with 80 foreign keys and on one of 500 with 800, from
// the creation of the screen to its first picture. Each table is looked up by
// key and the layout is asked once per pass, so ten times the tables should
// cost about ten times as much (a ratio of 12 at most).
//
//   QT_QPA_PLATFORM=offscreen build/bin/bench_diagrama_estructura
#include "EntornoQml.h"
#include "Medicion.h"
#include "SesionBanco.h"
#include "estructura/ModeloEstructura.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <memory>

Q_IMPORT_QML_PLUGIN(UlmaveraSuitePlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_ComunPlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_EstiloPlugin)

using namespace Qt::StringLiterals;

namespace {

constexpr int kVueltasDiagrama = 5;

// Six columns per table; each key gets a column of its own and points at an
// earlier table, so that the layout has many layers.
QList<TablaCat> catalogoDiagrama(int tablas, int llaves)
{
    QList<TablaCat> lista;
    for (int i = 0; i < tablas; ++i) {
        TablaCat t;
        t.esquema = i % 3 == 0 ? u"ulmavera"_s : u"scada"_s;
        t.nombre = u"t%1"_s.arg(i);
        t.columnas.append({u"id"_s, u"integer"_s, false, QString(), true, QString(), QString()});
        for (const QString &c : {u"nombre"_s, u"cantidad"_s, u"momento"_s, u"activo"_s, u"nota"_s})
            t.columnas.append({c, u"text"_s, true, QString(), false, QString(), QString()});
        lista.append(t);
    }
    for (int k = 0; k < llaves; ++k) {
        const int desde = 1 + k % (tablas - 1);
        const int hacia = (k * 7919) % desde;
        lista[desde].columnas.append({u"fk%1"_s.arg(k), u"integer"_s, true, QString(), false,
                                      lista.at(hacia).clave(), u"id"_s});
    }
    return lista;
}

double construir(QQmlEngine &motor, QQuickWindow &ventana, ModeloEstructura &modelo)
{
    QQmlComponent pantalla(&motor);
    pantalla.setData("import QtQuick\nimport UlmaveraSuite\n"
                     "Item { id: caja; width: 1280; height: 760; required property var modelo\n"
                     "  EstadoEstructura { id: estadoBanco }\n"
                     "  EstructuraContenido { anchors.fill: parent; modelo: caja.modelo; estado: estadoBanco } }\n",
                     // A scheme of its own sent the loader to the network for the
                     // folder's qmldir, and Qt 6.4 crashed now and then when that failed.
                     QUrl(u"qrc:/banco/pantalla.qml"_s));
    if (!pantalla.isReady()) {
        QTextStream(stderr) << pantalla.errorString() << Qt::endl;
        return -1;
    }
    QElapsedTimer reloj;
    reloj.start();
    std::unique_ptr<QObject> objeto(
        pantalla.createWithInitialProperties({{u"modelo"_s, QVariant::fromValue(&modelo)}}));
    auto *item = qobject_cast<QQuickItem *>(objeto.get());
    if (!item) {
        QTextStream(stderr) << pantalla.errorString() << Qt::endl;
        return -1;
    }
    item->setParentItem(ventana.contentItem());
    ventana.grabWindow();
    const double ms = double(reloj.nsecsElapsed()) / 1e6;
    objeto.reset();
    return ms;
}

double medirDiagrama(QQmlEngine &motor, QQuickWindow &ventana, ModeloEstructura &modelo)
{
    QList<double> tiempos;
    for (int i = 0; i < kVueltasDiagrama; ++i)
        tiempos.append(construir(motor, ventana, modelo));
    return banco::mediana(tiempos);
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    EntornoQml entorno;
    banco::SesionBanco sesion;
    QQmlEngine motor;
    entorno.qmlEngineAvailable(&motor);
    QQuickWindow ventana;
    ventana.resize(1280, 760);
    ventana.show();

    QTextStream salida(stdout);
    double tiempos[2] = {0, 0};
    const int medidas[2][2] = {{50, 80}, {500, 800}};
    for (int i = 0; i < 2; ++i) {
        ModeloEstructura modelo(&sesion.rutaIni(), 600000);
        // The catalogue as the worker hands it over, without a server.
        QMetaObject::invokeMethod(&modelo, "alLlegarCatalogo", Qt::DirectConnection,
                                  Q_ARG(QList<TablaCat>, catalogoDiagrama(medidas[i][0], medidas[i][1])));
        tiempos[i] = medirDiagrama(motor, ventana, modelo);
        salida << medidas[i][0] << " tablas, " << medidas[i][1] << " llaves: " << tiempos[i] << " ms" << Qt::endl;
    }
    salida << "razón: " << tiempos[1] / tiempos[0] << " (meta ≤ 12)" << Qt::endl;
    return 0;
}
