// The manuals screen's rows (`renglones`) over 500 and 5000 manual entries, as
// a keystroke in the search field rebuilds them: one pass over the entries,
// so ten times the entries should cost about ten times as much (a ratio of at
// most 12). Not part of the test run; runs offscreen.
#include "VentanaBanco.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJSValue>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(UlmaveraSuitePlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_ComunPlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_EstiloPlugin)

using namespace Qt::StringLiterals;

namespace {

// Entries as the worker lists them: by machine, then title; a few without
// machine at the end.
QVariantList entradas(int cuantas)
{
    QVariantList lista;
    lista.reserve(cuantas);
    for (int i = 0; i < cuantas; ++i) {
        const int maquina = i / 25;
        lista.append(QVariantMap{
            {u"id"_s, qlonglong(i + 1)},
            {u"titulo"_s, u"Manual %1 de operación y ajuste"_s.arg(i)},
            {u"maquina"_s, i >= cuantas - 10 ? QString() : u"Máquina %1"_s.arg(maquina, 4, 10, QChar(u'0'))},
            {u"nombreArchivo"_s, u"manual-%1.pdf"_s.arg(i)},
            {u"tamano"_s, qlonglong(100000 + i)},
            {u"sha256"_s, QString(64, u'a')},
        });
    }
    return lista;
}

// Mean milliseconds of one call of renglones over the entries, already a
// JavaScript array as the screen holds them: a keystroke converts nothing.
// Both sizes go through the same number of entries in total, so that each
// pays its share of the collector, which a small list may otherwise never
// wake within a few calls.
double medir(QQmlEngine *motor, QObject *vista, const QJSValue &lista, const QString &filtro, int vueltas)
{
    motor->collectGarbage();
    QElapsedTimer reloj;
    reloj.start();
    for (int v = 0; v < vueltas; ++v) {
        QVariant filas;
        QMetaObject::invokeMethod(vista, "renglones", Q_RETURN_ARG(QVariant, filas),
                                  Q_ARG(QVariant, QVariant::fromValue(lista)), Q_ARG(QVariant, filtro));
    }
    return double(reloj.nsecsElapsed()) / 1e6 / vueltas;
}

}  // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    banco::usarEstilo();
    QQmlEngine motor;
    motor.addImportPath(u"qrc:/qt/qml"_s);
    std::unique_ptr<QObject> vista =
        banco::crearEscena(motor, "import UlmaveraSuite\nVistaManuales { width: 1200; height: 700 }");
    if (!vista)
        return 1;

    std::printf("%-12s %8s %12s %12s\n", "búsqueda", "entradas", "media_ms", "por_entrada_us");
    for (const QString &filtro : {QString(), u"  MANUAL 1"_s, u"máquina 0042"_s}) {
        double anterior = 0;
        for (int cuantas : {500, 5000}) {
            const QJSValue lista = motor.toScriptValue(entradas(cuantas));
            medir(&motor, vista.get(), lista, filtro, 5);
            const double ms = medir(&motor, vista.get(), lista, filtro, 200000 / cuantas);
            std::printf("%-12s %8d %12.3f %12.3f\n", qPrintable(u'"' + filtro + u'"'), cuantas, ms,
                        ms * 1000.0 / cuantas);
            if (anterior > 0)
                std::printf("%-12s razón 5000/500: %.2f (tope 12)\n", "", ms / anterior);
            anterior = ms;
        }
    }
    return 0;
}
