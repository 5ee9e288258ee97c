// What the sheet screen costs offscreen on a table of 2000 rows and 20
// columns and on one of 200: the screen made over an open sheet, its first
// picture, a jump to the last row and the picture there. The table view
// makes cells only for what shows, so ten times the rows should cost about
// the same (a ratio of 1.5 at most). The rows are read once before timing.
//
// Needs a PostgreSQL server of the tests:
//   scripts/pg.sh iniciar /tmp/banco-pg
//   QT_QPA_PLATFORM=offscreen ULMAVERA_PRUEBA_PG=/tmp/banco-pg/conexion.env build/bin/bench_pantalla_hoja
//   scripts/pg.sh borrar /tmp/banco-pg
#include "BaseDePrueba.h"
#include "abrirYEsperar.h"
#include "EntornoQml.h"
#include "Medicion.h"
#include "SesionBanco.h"
#include "hoja/ModeloHoja.h"

#include <QDir>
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

constexpr int kVueltasPantallaHoja = 7;

// Twenty columns of the kinds a plant table holds.
QString tablaBancoHoja(const QString &nombre, int filas)
{
    QString columnas;
    QString valores;
    for (int c = 1; c < 20; ++c) {
        const int tipo = c % 4;
        columnas += u", c%1 %2"_s.arg(c).arg(tipo == 0 ? u"text"_s : tipo == 1 ? u"int"_s
                                             : tipo == 2 ? u"float8"_s : u"timestamptz"_s);
        valores += tipo == 0 ? u", 'texto ' || i"_s
                   : tipo == 1 ? u", i * %1"_s.arg(c)
                   : tipo == 2 ? u", i / %1.0"_s.arg(c)
                   : u", '2026-01-01'::timestamptz + i * interval '1 minute'"_s;
    }
    return u"CREATE TABLE banco.%1 (id int PRIMARY KEY%2); "
           "INSERT INTO banco.%1 SELECT i%3 FROM generate_series(1, %4) i;"_s.arg(nombre, columnas, valores)
        .arg(filas);
}

double unaVuelta(QQmlEngine &motor, QQuickWindow &ventana, ModeloHoja &hoja, double *primera = nullptr)
{
    QQmlComponent pantalla(&motor);
    pantalla.setData("import QtQuick\nimport UlmaveraSuite\n"
                     "Item { id: caja; width: 1280; height: 760; required property var hoja\n"
                     "  function alFinal() { hojaBanco.tabla.positionViewAtRow(caja.hoja.rowCount() - 1, TableView.Contain) }\n"
                     "  EstadoEstructura { id: estadoBanco; vista: \"hoja\" }\n"
                     "  HojaContenido { id: hojaBanco; anchors.fill: parent; hoja: caja.hoja; estado: estadoBanco } }\n",
                     // A local name: another scheme sends the loader to the network.
                     QUrl::fromLocalFile(QDir::temp().filePath(u"pantallaHoja.qml"_s)));
    if (!pantalla.isReady()) {
        QTextStream(stderr) << pantalla.errorString() << Qt::endl;
        return -1;
    }
    QElapsedTimer reloj;
    reloj.start();
    std::unique_ptr<QObject> objeto(pantalla.createWithInitialProperties({{u"hoja"_s, QVariant::fromValue(&hoja)}}));
    auto *item = qobject_cast<QQuickItem *>(objeto.get());
    if (!item) {
        QTextStream(stderr) << pantalla.errorString() << Qt::endl;
        return -1;
    }
    item->setParentItem(ventana.contentItem());
    ventana.grabWindow();
    if (primera)
        *primera = double(reloj.nsecsElapsed()) / 1e6;
    QMetaObject::invokeMethod(item, "alFinal");
    ventana.grabWindow();
    const double ms = double(reloj.nsecsElapsed()) / 1e6;
    objeto.reset();
    return ms;
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextStream salida(stdout);
    BaseDePrueba base(u"banco_pantalla_hoja"_s);
    if (!base.valida()) {
        salida << base.error() << Qt::endl;
        return 1;
    }
    if (!base.ejecutar(u"CREATE SCHEMA banco; "_s + tablaBancoHoja(u"grande"_s, 2000)
                       + tablaBancoHoja(u"chica"_s, 200)))
        return 1;

    EntornoQml entorno;
    banco::SesionBanco sesion;
    QQmlEngine motor;
    entorno.qmlEngineAvailable(&motor);
    QQuickWindow ventana;
    ventana.resize(1280, 760);
    ventana.show();

    double tiempos[2] = {0, 0};
    const QString tablas[2] = {u"banco.chica"_s, u"banco.grande"_s};
    for (int i = 0; i < 2; ++i) {
        ModeloHoja hoja(base.conexion(), base.claveSuperusuario());
        hoja.contrasenaAdmin = [] { return QString(); };
        if (!abrirYEsperar(&hoja, tablas[i])) {
            salida << hoja.mensaje() << Qt::endl;
            return 1;
        }
        QList<double> vueltas;
        QList<double> primeras;
        for (int v = 0; v < kVueltasPantallaHoja; ++v) {
            double primera = 0;
            vueltas.append(unaVuelta(motor, ventana, hoja, &primera));
            primeras.append(primera);
        }
        tiempos[i] = banco::mediana(vueltas);
        salida << tablas[i] << ": " << hoja.rowCount() << " renglones × " << hoja.columnCount() << " columnas: "
               << tiempos[i] << " ms (primer cuadro " << banco::mediana(primeras) << " ms)" << Qt::endl;
    }
    salida << "razón: " << tiempos[1] / tiempos[0] << " (meta ≤ 1.5)" << Qt::endl;
    return 0;
}
