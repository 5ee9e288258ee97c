// One click on a letter of the Departments tab, offscreen, in a grid of 500
// tables × 20 departments and in one of 50 × 20: the click, the model's
// answer and every binding it wakes, then one frame. The grid asks each cell
// again after a click, so the time may grow with the cells, never faster.
//
// Needs a PostgreSQL server of the tests:
//   scripts/pg.sh iniciar /tmp/banco-pg
//   QT_QPA_PLATFORM=offscreen ULMAVERA_PRUEBA_PG=/tmp/banco-pg/conexion.env build/bench/bench_clic_letra_permisos
//   scripts/pg.sh borrar /tmp/banco-pg
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "Medicion.h"
#include "PermisosBanco.h"
#include "SesionBanco.h"
#include "VentanaBanco.h"
#include "administracion/ModeloPermisos.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(UlmaveraSuitePlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_ComunPlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_EstiloPlugin)

using namespace Qt::StringLiterals;

namespace {

constexpr int kVueltasClic = 9;
constexpr int kDeptosClic = 20;

struct MedidaClic
{
    double clic = 0;
    double conCuadro = 0;
    int celdas = 0;
};

// The grid's cells are made by repeaters: they hang from their items, not
// from a QObject parent.
QQuickItem *buscarLetra(QQuickItem *item, const QString &nombre)
{
    if (item->objectName() == nombre)
        return item;
    for (QQuickItem *hijo : item->childItems()) {
        if (QQuickItem *hallado = buscarLetra(hijo, nombre))
            return hallado;
    }
    return nullptr;
}

// A company base with that many tables of ten columns and 20 departments,
// a few grants per table; the model read by its administrator.
std::optional<MedidaClic> medirGrilla(int tablas, QTextStream &salida)
{
    BaseDePrueba base(u"banco_clic_%1"_s.arg(tablas));
    if (!base.valida()) {
        salida << "Sin servidor de pruebas: " << base.error() << Qt::endl;
        return std::nullopt;
    }
    BaseEmpresa empresa(base);
    QString error;
    if (!empresa.prepararHasta(2, &error)) {
        salida << error << Qt::endl;
        return std::nullopt;
    }
    const QString admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    const bool bien = banco::sembrarPermisos(base, u"Clic"_s, u"t"_s, kDeptosClic, tablas);
    if (!bien || admin.isEmpty()) {
        salida << "No se pudo preparar la base" << Qt::endl;
        return std::nullopt;
    }

    ConexionBd bd = base.conexion();
    bd.usuario = admin;
    const QString clave = base.claveRoles();
    ModeloPermisos modelo(bd, [clave] { return clave; });
    QQmlEngine::setObjectOwnership(&modelo, QQmlEngine::CppOwnership);
    if (modelo.roles().size() != kDeptosClic) {
        salida << "La base no tiene lo esperado: " << modelo.roles().size() << " departamentos" << Qt::endl;
        return std::nullopt;
    }

    QQmlEngine motor;
    motor.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent componente(&motor);
    componente.setData(QByteArrayLiteral("import QtQuick\nimport UlmaveraSuite\n"
                                         "Window { width: 1400; height: 900; visible: true\n"
                                         "  property alias pestana: p\n"
                                         "  EstadoAd { id: e }\n"
                                         "  PestanaDepartamentos { id: p; anchors.fill: parent; estado: e; permisos: null }\n"
                                         "}\n"),
                       QUrl(u"qrc:/banco/BancoClic.qml"_s));
    std::unique_ptr<QObject> raiz(componente.create());
    auto *ventana = qobject_cast<QQuickWindow *>(raiz.get());
    if (!ventana) {
        salida << "La ventana no se armó: " << componente.errorString() << Qt::endl;
        return std::nullopt;
    }
    auto *pestana = raiz->property("pestana").value<QQuickItem *>();
    QElapsedTimer armado;
    armado.start();
    pestana->setProperty("permisos", QVariant::fromValue(static_cast<QObject *>(&modelo)));
    QCoreApplication::processEvents();
    ventana->grabWindow();
    salida << "  armar la grilla de " << modelo.tablas().size() << " × " << kDeptosClic << ": "
           << QString::number(double(armado.nsecsElapsed()) / 1e6, 'f', 0) << " ms" << Qt::endl;

    const QString rol = modelo.roles().constFirst().toMap().value(u"rol"_s).toString();
    const QString nombre = u"letra_%1_%2_B"_s.arg(modelo.tablas().constFirst(), rol);
    auto *letra = buscarLetra(pestana, nombre);
    if (!letra) {
        salida << "No está la letra " << nombre << Qt::endl;
        return std::nullopt;
    }
    const QPoint punto = letra->mapToScene(QPointF(letra->width() / 2, letra->height() / 2)).toPoint();
    QList<double> clics;
    QList<double> cuadros;
    for (int i = 0; i < kVueltasClic; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        QTest::mouseClick(ventana, Qt::LeftButton, {}, punto);
        QCoreApplication::processEvents();
        clics.append(double(reloj.nsecsElapsed()) / 1e6);
        ventana->grabWindow();
        cuadros.append(double(reloj.nsecsElapsed()) / 1e6);
    }
    if (modelo.pendientes().size() != 1) {
        salida << "El clic no llegó al modelo" << Qt::endl;
        return std::nullopt;
    }
    MedidaClic m;
    m.clic = banco::mediana(clics);
    m.conCuadro = banco::mediana(cuadros);
    m.celdas = int(modelo.tablas().size()) * kDeptosClic;
    return m;
}

}  // namespace

int main(int argc, char **argv)
{
    banco::usarEstilo();
    QGuiApplication app(argc, argv);
    QTextStream salida(stdout);

    // The screens' default models come from the session; here it has none.
    banco::SesionBanco sesion;

    const auto grande = medirGrilla(500, salida);
    const auto chica = medirGrilla(50, salida);
    if (!grande || !chica)
        return 1;
    const auto fila = [&](const MedidaClic &m) {
        salida << "Un clic en una letra, " << m.celdas << " celdas: " << QString::number(m.clic, 'f', 1)
               << " ms; con el cuadro siguiente: " << QString::number(m.conCuadro, 'f', 1) << " ms" << Qt::endl;
    };
    fila(*grande);
    fila(*chica);
    salida << "Razón 500/50: " << QString::number(grande->clic / chica->clic, 'f', 2)
           << " (con el cuadro: " << QString::number(grande->conCuadro / chica->conCuadro, 'f', 2) << ")" << Qt::endl;
    return 0;
}
