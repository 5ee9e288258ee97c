/*
 * Drives the QML upload dialog by its properties and functions, over a ModeloManuales connected to
 * the test server. One case follows a whole upload: wait for the model, write a PDF, load the
 * window, pick the file, upload, then compare the stored row and the reopened copy with what was
 * written. The base, the company and the account are made once in initTestCase, and the case
 * depends on them.
 */
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "EntornoQml.h"
#include "manuales/ModeloManuales.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(UlmaveraSuitePlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_ComunPlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_EstiloPlugin)

using namespace Qt::StringLiterals;

namespace {

// Milliseconds, for the waits that depend on the worker and the server.
constexpr int kEsperaDialogo = 30000;

// The upload dialog in a window of its own, as the tool bar places it.
const QByteArray kVentanaDialogo = R"(
import QtQuick
import UlmaveraSuite

Window {
    width: 900
    height: 700
    visible: true
    property alias dialogo: d
    DialogoSubirManual {
        id: d
        anchors.centerIn: parent
    }
}
)";

} // namespace

// The upload dialog over the real model and its worker, against the test
// server: what the person sees from "Subir" to the manual open.
class PruebaDialogoSubirManual : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void subirComoAdministrador();

private:
    std::unique_ptr<EntornoQml> m_entorno;
    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<BaseEmpresa> m_empresa;
    QString m_admin;
    QTemporaryDir m_temporal;
};

void PruebaDialogoSubirManual::initTestCase()
{
    m_entorno = std::make_unique<EntornoQml>();
    m_base = std::make_unique<BaseDePrueba>(u"dlgman"_s);
    REQUIERE_BASE(*m_base);
    m_empresa = std::make_unique<BaseEmpresa>(*m_base);
    QString error;
    QVERIFY2(m_empresa->prepararHasta(4, &error), qPrintable(error));
    m_admin = m_empresa->crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    QVERIFY(!m_admin.isEmpty());
    QVERIFY(m_temporal.isValid());
}

void PruebaDialogoSubirManual::cleanupTestCase()
{
    // The company was built on *m_base, so it has to go before it.
    m_empresa.reset();
    m_base.reset();
}

void PruebaDialogoSubirManual::subirComoAdministrador()
{
    ConexionBd c = m_base->conexion();
    c.usuario = m_admin;
    ModeloManuales modelo(c, m_base->claveRoles(), u"Producción · servidor"_s);
    modelo.iniciar();
    // The first list must be over before the dialog acts, so that a busy model later on can only
    // mean the upload or what follows it.
    QTRY_VERIFY_WITH_TIMEOUT(modelo.puedeSubir(), kEsperaDialogo);
    QTRY_VERIFY_WITH_TIMEOUT(!modelo.ocupado(), kEsperaDialogo);

    // Upper-case ending, a space in the name: the name the chooser would hand.
    const QString ruta = m_temporal.filePath(u"Manual de corte.PDF"_s);
    QFile archivo(ruta);
    QByteArray contenido = "%PDF-1.4\n";
    contenido.append(QByteArray(20000, 'c'));
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    QCOMPARE(archivo.write(contenido), contenido.size());
    // Closing flushes the 20009 bytes (9 of header, 20000 of filler) before the path is handed on
    // for reading.
    archivo.close();

    QQmlEngine motor;
    // Qt Quick Test would call this slot itself; under plain Qt Test the engine has to be passed
    // by hand before any QML is loaded.
    m_entorno->qmlEngineAvailable(&motor);
    QQmlComponent componente(&motor);
    componente.setData(kVentanaDialogo, QUrl::fromLocalFile(m_temporal.filePath(u"VentanaDialogo.qml"_s)));
    QTRY_VERIFY(!componente.isLoading());
    // Declared after the model and the engine, so the window is destroyed before both.
    std::unique_ptr<QObject> ventana(componente.create());
    QVERIFY2(ventana, qPrintable(componente.errorString()));
    QObject *dialogo = ventana->property("dialogo").value<QObject *>();
    QVERIFY(dialogo);

    QVERIFY(dialogo->setProperty("modelo", QVariant::fromValue<QObject *>(&modelo)));
    QVERIFY(QMetaObject::invokeMethod(dialogo, "abrirLimpio"));
    QTRY_VERIFY(dialogo->property("opened").toBool());
    // Parameters without a type in a QML function are QVariant to the meta-object system, hence
    // the Q_ARG type.
    QVERIFY(QMetaObject::invokeMethod(dialogo, "archivoElegido", Q_ARG(QVariant, QUrl::fromLocalFile(ruta))));
    // The title comes from the file name, and the upper-case ".PDF" is dropped like a lower-case
    // one.
    QCOMPARE(dialogo->property("titulo").toString(), u"Manual de corte"_s);
    QVERIFY(dialogo->setProperty("maquina", u"Cortadora 1"_s));
    QVERIFY(dialogo->property("listo").toBool());
    QVERIFY(QMetaObject::invokeMethod(dialogo, "subir"));
    // Read before returning to the event loop, while the worker's answer cannot yet have been
    // delivered.
    QVERIFY(dialogo->property("esperando").toBool());

    QTRY_VERIFY_WITH_TIMEOUT(!dialogo->property("visible").toBool(), kEsperaDialogo);
    QCOMPARE(dialogo->property("error").toString(), QString());
    QVERIFY(!dialogo->property("esperando").toBool());

    // Looked up through the superuser's connection, so the check does not lean on the model's own
    // list.
    QSqlQuery q(m_base->superusuario());
    QVERIFY(q.exec(u"SELECT id FROM ulmavera.manual WHERE titulo = 'Manual de corte' AND maquina = 'Cortadora 1'"_s));
    QVERIFY(q.next());
    const qlonglong id = q.value(0).toLongLong();
    // The model opens what was uploaded: the cached copy holds the same bytes.
    QTRY_COMPARE_WITH_TIMEOUT(modelo.abiertoId(), id, kEsperaDialogo);
    QVERIFY(modelo.archivoAbierto().isLocalFile());
    QFile copia(modelo.archivoAbierto().toLocalFile());
    QVERIFY(copia.open(QIODevice::ReadOnly));
    QCOMPARE(copia.readAll(), contenido);
    QTRY_VERIFY_WITH_TIMEOUT(!modelo.ocupado(), kEsperaDialogo);
    modelo.detener();
}

QTEST_MAIN(PruebaDialogoSubirManual)
#include "PruebaDialogoSubirManual.moc"
