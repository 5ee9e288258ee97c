// The Laboratorio's screen over the real simulations' model on a fresh base
// of the test server: a canvas made through the model (a generator feeding a
// table view feeding "Piezas buenas"), run, and the table view under the
// block read as the screen draws it.
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "EntornoQml.h"
#include "laboratorio/ControlPractica.h"
#include "laboratorio/ModeloSimulacion.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(UlmaveraSuitePlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_ComunPlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_EstiloPlugin)

using namespace Qt::StringLiterals;

class PruebaTablaSimulacion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void corridaLlenaLaTabla();

private:
    EntornoQml m_entorno;
    BaseDePrueba m_base{u"lab_tabla_simulacion"_s};
    QString m_cuenta;
};

namespace {

// An item of the scene by its name, through the visual children: the
// blocks' repeaters do not own what they make.
QQuickItem *buscarEnEscena(QQuickItem *desde, const QString &nombre)
{
    if (desde->objectName() == nombre)
        return desde;
    for (QQuickItem *hijo : desde->childItems()) {
        if (QQuickItem *hallado = buscarEnEscena(hijo, nombre))
            return hallado;
    }
    return nullptr;
}

// The rows a table view draws: its repeater's items, not the model's list.
QList<QQuickItem *> renglonesDeTabla(QQuickItem *tabla)
{
    QList<QQuickItem *> renglones;
    for (QQuickItem *hijo : tabla->childItems()) {
        if (hijo->y() != 48)
            continue;
        for (QQuickItem *renglon : hijo->childItems()) {
            if (QByteArray(renglon->metaObject()->className()).startsWith("FilaTablaVista"))
                renglones.append(renglon);
        }
    }
    return renglones;
}

// The texts of a drawn row's cells, in order.
QStringList textosDeRenglon(QQuickItem *renglon)
{
    QStringList textos;
    for (QQuickItem *celda : renglon->childItems()) {
        if (celda->isVisible())
            textos.append(celda->property("text").toString());
    }
    return textos;
}

} // namespace

void PruebaTablaSimulacion::initTestCase()
{
    REQUIERE_BASE(m_base);
    BaseEmpresa empresa(m_base);
    QString error;
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    QVERIFY2(empresa.correrScript(u":/sql/lab/01_laboratorio.sql"_s, &error), qPrintable(error));
    m_cuenta = empresa.crearCuenta(u"lab"_s);
    QVERIFY(!m_cuenta.isEmpty());
    const QString rol = u"\"%1\""_s.arg(m_cuenta);
    // The local account owns the base and the Laboratorio's schema, and reads the plant.
    QVERIFY(m_base.ejecutar(u"ALTER DATABASE %1 OWNER TO %2"_s.arg(u"\"%1\""_s.arg(m_base.nombre()), rol)));
    QVERIFY(m_base.ejecutar(u"ALTER SCHEMA lab OWNER TO %1"_s.arg(rol)));
    QVERIFY(m_base.ejecutar(u"ALTER TABLE lab.simulacion OWNER TO %1"_s.arg(rol)));
    QVERIFY(m_base.ejecutar(u"GRANT USAGE ON SCHEMA scada TO %1"_s.arg(rol)));
    QVERIFY(m_base.ejecutar(u"GRANT SELECT ON ALL TABLES IN SCHEMA scada TO %1"_s.arg(rol)));
    QVERIFY(m_base.ejecutar(u"INSERT INTO scada.turno VALUES ('A', '06:00', '14:00')"_s));
}

void PruebaTablaSimulacion::corridaLlenaLaTabla()
{
    ConexionBd c = m_base.conexion();
    c.usuario = m_cuenta;
    ModeloSimulacion modelo(c, m_base.claveRoles());
    modelo.setReloj([] { return QDateTime(QDate(2026, 11, 16), QTime(10, 0)); });
    // The practice line's control sits beside the canvas, idle.
    ControlPractica practica(c, m_base.claveRoles());

    QVERIFY2(modelo.nueva(u"Línea de prueba"_s), qPrintable(modelo.mensaje()));
    const QString generador = modelo.agregarNodo(u"generadorPiezas"_s, 0, 0);
    const QString vista = modelo.agregarNodo(u"vistaTabla"_s, 300, 0);
    const QString buenas = modelo.agregarNodo(u"piezasBuenas"_s, 600, 0);
    QVERIFY(!generador.isEmpty() && !vista.isEmpty() && !buenas.isEmpty());
    modelo.fijarParam(generador, u"estacion"_s, u"E1"_s);
    modelo.fijarParam(generador, u"cada"_s, 60);
    modelo.fijarParam(generador, u"variacion"_s, 0);
    modelo.fijarParam(generador, u"rechazos"_s, 0);
    // A cable made gives no reason back.
    QCOMPARE(modelo.conectar(generador, u"piezas"_s, vista, u"piezas"_s), QString());
    QCOMPARE(modelo.conectar(vista, u"piezas"_s, buenas, u"piezas"_s), QString());
    QVERIFY(modelo.setDesdeTexto(u"2026-11-16 08:00"_s));
    QVERIFY(modelo.setHastaTexto(u"2026-11-16 09:00"_s));
    QVERIFY2(modelo.guardar(), qPrintable(modelo.mensaje()));

    QQmlEngine motor;
    m_entorno.qmlEngineAvailable(&motor);
    motor.rootContext()->setContextProperty(u"simulacionDePrueba"_s, &modelo);
    motor.rootContext()->setContextProperty(u"practicaDePrueba"_s, &practica);
    QQmlComponent componente(&motor);
    componente.setData(
        "import QtQuick\nimport QtQuick.Controls\nimport UlmaveraSuite\nimport Ulmavera.Comun\n"
        "Window { width: 1400; height: 800; visible: true\n"
        "    property alias contenido: carga.item\n"
        "    Loader { id: carga; anchors.fill: parent\n"
        "        sourceComponent: LaboratorioContenido { estado: EstadoLienzo {}\n"
        "            modelo: simulacionDePrueba; practica: practicaDePrueba } } }",
        QUrl::fromLocalFile(u"PruebaTablaSimulacion.qml"_s));
    std::unique_ptr<QObject> raiz(componente.create());
    QVERIFY2(raiz, qPrintable(componente.errorString().replace(u'\n', u' ')));
    auto *ventana = qobject_cast<QQuickWindow *>(raiz.get());
    QVERIFY(ventana);
    auto *contenido = raiz->property("contenido").value<QQuickItem *>();
    QVERIFY(contenido);
    QVERIFY(QTest::qWaitForWindowExposed(ventana));

    QQuickItem *tabla = nullptr;
    QTRY_VERIFY((tabla = buscarEnEscena(contenido, u"tablaVista"_s)) != nullptr);
    QCOMPARE(tabla->property("idNodo").toString(), vista);
    QVERIFY(renglonesDeTabla(tabla).isEmpty());
    auto *vacia = buscarEnEscena(tabla, u"tablaVistaVacia"_s);
    QVERIFY(vacia && vacia->isVisible());

    modelo.empezar();
    QVERIFY(modelo.corriendo());
    QTRY_VERIFY_WITH_TIMEOUT(!modelo.corriendo(), 60000);
    QVERIFY2(modelo.errorSimulacion().isEmpty(), qPrintable(modelo.errorSimulacion()));
    QCOMPARE(modelo.resultados().value(buenas).toMap().value(u"texto"_s).toString(), u"E1: 60"_s);

    // The block's three newest pieces of the hour, the last one at 09:00.
    QTRY_COMPARE(renglonesDeTabla(tabla).size(), 3);
    QVERIFY(!vacia->isVisible());
    const QList<QQuickItem *> renglones = renglonesDeTabla(tabla);
    QCOMPARE(textosDeRenglon(renglones.first()), (QStringList{u"08:58:00"_s, u"E1"_s, u"#58 buena"_s}));
    QCOMPARE(textosDeRenglon(renglones.last()), (QStringList{u"09:00:00"_s, u"E1"_s, u"#60 buena"_s}));
    raiz.reset();
}

QTEST_MAIN(PruebaTablaSimulacion)
#include "PruebaTablaSimulacion.moc"
