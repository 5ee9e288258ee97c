/*
 * Loads the cards view and the captain's dialog in a small QML window and drives them from C++
 * through object names, properties and invoked functions. The database, the session and the
 * ServicioCapitan are built once and shared by the whole run, while the engine and window are made
 * anew around each test. A test therefore starts with a dialog that has no service and must hand
 * it over before opening. Changes saved to the base, unlike those to the window, remain for the
 * tests that follow.
 */
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "ajustes/Configuracion.h"
#include "EntornoQml.h"
#include "tablero/ServicioCapitan.h"
#include "sesion/Sesion.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// In a static build nothing else refers to the QML plugins, so without these lines the linker
// could drop them and the imports in kVentana would not resolve.
Q_IMPORT_QML_PLUGIN(UlmaveraSuitePlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_ComunPlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_EstiloPlugin)

using namespace Qt::StringLiterals;

// The published folder's cards and the captain's dialog, drawn offscreen in a
// window of their own, the dialog driven against a plant on the test server.
// With ULMAVERA_CAPTURAS set to a folder, each theme's picture is written there.
class PruebaPantallasTablero : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this and cleanupTestCase once, and init and cleanup around each test and each
    // data row. The tests run in the order declared here.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void tarjetasSinModelo();
    void valorAncho_data();
    void valorAncho();
    void dialogoSinServicio();
    void claveEquivocada();
    void sinCapitanNoEnvia();
    void solicitudSinEstacion();
    void cambioAceptadoCierra();
    void temas();

private:
    QObject *buscar(const QString &nombre) const;
    void escribir(const QString &nombre, const QVariant &valor);

    EntornoQml m_entorno;
    QTemporaryDir m_dir;
    std::unique_ptr<Configuracion> m_configuracion;
    std::unique_ptr<Sesion> m_sesion;
    std::unique_ptr<QQmlEngine> m_motor;
    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<ServicioCapitan> m_servicio;
    // Owned by hand: init takes it from the component and cleanup deletes it.
    QQuickWindow *m_ventana = nullptr;
    // This and m_tarjetas belong to the window's object tree and die with it, so they are valid
    // only between init and cleanup.
    QObject *m_dialogo = nullptr;
    QObject *m_tarjetas = nullptr;
};

namespace {

// Set for captain 1 in initTestCase and typed into the dialog by the tests that need a correct
// password.
const QString kClave = u"Capitana-2025"_s;

// The smallest plant the dialog can work on. The 09:00 in hora_fija falls inside the Matutino
// shift (06:00 to 14:00). There are two stations, one captain, and two operators, so Omar on E1
// can be replaced by Otto. The request is inserted without an id, so the test that needs it looks
// it up.
const QString kPlanta = uR"(
UPDATE scada.ajuste SET valor = 'America/Mexico_City' WHERE clave = 'zona_horaria';
INSERT INTO scada.ajuste VALUES ('hora_fija', '2025-03-07 09:00');
INSERT INTO scada.turno VALUES ('Matutino', '06:00', '14:00');
INSERT INTO scada.estacion VALUES ('E1', 'Corte', 1, 'Corte'), ('E2', 'Doblez', 1, 'Doblez');
INSERT INTO scada.orden (orden, pieza, meta, linea, proceso) VALUES ('O1', 'Brida', 100, 1, 'Corte');
INSERT INTO scada.trabajador (id, nombre, rol, turno) VALUES (1, 'Carla', 'capitan', NULL),
    (3, 'Omar', 'operador', 'Matutino'), (5, 'Otto', 'operador', 'Matutino');
INSERT INTO scada.planeacion (id, nombre, turno, tipo, en_produccion, grafo_aplicado)
    VALUES (1, 'Programa matutino', 'Matutino', 'turno', true, '{}');
INSERT INTO scada.asignacion (estacion_id, orden, trabajador_id, turno, planeacion_id, origen)
    VALUES ('E1', 'O1', 3, 'Matutino', 1, 'programacion');
INSERT INTO scada.solicitud (orden, cantidad, linea, fecha, turno) VALUES ('O1', 40, 1, '2025-03-07', 'Matutino');
)"_s;

// The aliases let C++ reach the two inner objects through property(), and ponerTema gives it a way
// to set the theme, which is a QML singleton.
const QByteArray kVentana = R"(
import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

ApplicationWindow {
    width: 1000
    height: 720
    visible: true
    color: Tema.fondo
    property alias pantalla: pantalla
    property alias dialogo: dialogo
    function ponerTema(nombre: string): void { Tema.nombre = nombre }
    TarjetasOtra { id: pantalla; anchors.fill: parent }
    DialogoCapitan { id: dialogo }
}
)";

// Repeater's cards are children of the flow only as items.
QQuickItem *buscarItem(QQuickItem *raiz, const QString &nombre)
{
    // Accepting null lets callers pass the result of a qobject_cast directly; a failed cast simply
    // finds nothing.
    if (!raiz)
        return nullptr;
    if (raiz->objectName() == nombre)
        return raiz;
    const QList<QQuickItem *> hijos = raiz->childItems();
    for (QQuickItem *hijo : hijos) {
        if (QQuickItem *encontrado = buscarItem(hijo, nombre))
            return encontrado;
    }
    return nullptr;
}

// Makes one card per value, with titles numbered from 1 while the cards' object names count from
// 0. The value "42" alone gives "Tarjeta 1 ..." in the item tarjetaOtra_0. The title is long on
// purpose, to exercise the cut.
QVariantList tarjetas(const QStringList &valores)
{
    QVariantList lista;
    for (qsizetype i = 0; i < valores.size(); ++i)
        lista.append(QVariantMap{{u"titulo"_s, u"Tarjeta %1 con un título que no cabe entero"_s.arg(i + 1)},
                                 {u"valor"_s, valores.at(i)}});
    return lista;
}

}  // namespace

void PruebaPantallasTablero::initTestCase()
{
    // Settings and session share one file in the temporary folder, so a run neither reads nor
    // changes the user's own.
    m_configuracion = std::make_unique<Configuracion>(m_dir.filePath(u"zelmora.ini"_s));
    m_sesion = std::make_unique<Sesion>(m_configuracion.get(), m_dir.filePath(u"zelmora.ini"_s), nullptr);
    // Published before any engine exists, so QML loaded later already finds a session.
    Sesion::setInstancia(m_sesion.get());

    m_base = std::make_unique<BaseDePrueba>();
    REQUIERE_BASE(*m_base);
    BaseEmpresa empresa(*m_base);
    QString error;
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    QVERIFY(m_base->ejecutar(kPlanta));
    // The password travels as a bound parameter and not inside the SQL text. The 1 is the id of
    // Carla, the captain in kPlanta.
    const auto r = BaseEmpresa::consultarSecreto(m_base->superusuario(), u"SELECT scada.fijar_clave_capitan(1, $1)"_s,
                                                 {kClave});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    // The service signs in with a plain captain's account, so a missing grant shows up here as it
    // would for a real captain.
    const QString cuenta = empresa.crearCuenta(u"capitan"_s, {u"ulmavera_capitan"_s});
    ConexionBd c = m_base->conexion();
    c.usuario = cuenta;
    m_servicio = std::make_unique<ServicioCapitan>(c, m_base->claveRoles());
}

void PruebaPantallasTablero::init()
{
    // Any warning, such as a QML binding error, fails the test. Qt Test forgets this setting after
    // each test function, which is why it is set here and not in initTestCase.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    m_motor = std::make_unique<QQmlEngine>();
    // Done before the component is compiled, so the engine is ready when the imports are resolved.
    m_entorno.qmlEngineAvailable(m_motor.get());
    QQmlComponent componente(m_motor.get());
    // The source comes from kVentana; the address only serves as its base for relative paths and
    // as the name shown in errors.
    componente.setData(kVentana, QUrl(u"qrc:/pruebas/VentanaTablero.qml"_s));
    QObject *raiz = componente.create();
    QVERIFY2(raiz, qPrintable(componente.errorString()));
    m_ventana = qobject_cast<QQuickWindow *>(raiz);
    QVERIFY(m_ventana);
    m_dialogo = raiz->property("dialogo").value<QObject *>();
    m_tarjetas = raiz->property("pantalla").value<QObject *>();
    QVERIFY(m_dialogo && m_tarjetas);
    // Until the window is exposed, sizes and visibility are not settled enough to check.
    QVERIFY(QTest::qWaitForWindowExposed(m_ventana));
}

void PruebaPantallasTablero::cleanup()
{
    // The window goes before the engine, because its objects and bindings still depend on it.
    delete m_ventana;
    m_ventana = nullptr;
    m_motor.reset();
}

void PruebaPantallasTablero::cleanupTestCase()
{
    // The service goes first, and the session is withdrawn as the global instance before it is
    // destroyed, so the instance never points to a dead object.
    m_servicio.reset();
    Sesion::setInstancia(nullptr);
    m_sesion.reset();
}

// Looks among the dialog's QObject children first and then under its contentItem, since a popup's
// content need not be a QObject child of the popup. Returns null when neither has the name.
QObject *PruebaPantallasTablero::buscar(const QString &nombre) const
{
    if (QObject *o = m_dialogo->findChild<QObject *>(nombre))
        return o;
    auto *contenido = m_dialogo->property("contentItem").value<QQuickItem *>();
    return contenido ? contenido->findChild<QObject *>(nombre) : nullptr;
}

// Chooses the property by the name: those starting with "lista" take an index, the rest take text.
// So listaEstaciones with 1 picks the second station, and -1 clears the choice. setProperty
// returns false for a property the object does not declare, which catches a wrong name. A failed
// check here returns from this helper, not from the calling test.
void PruebaPantallasTablero::escribir(const QString &nombre, const QVariant &valor)
{
    QObject *o = buscar(nombre);
    QVERIFY2(o, qPrintable(nombre));
    if (nombre.startsWith(u"lista"_s))
        QVERIFY(o->setProperty("currentIndex", valor));
    else
        QVERIFY(o->setProperty("text", valor));
}

void PruebaPantallasTablero::tarjetasSinModelo()
{
    auto *vacia = m_tarjetas->findChild<QQuickItem *>(u"tarjetasOtraVacia"_s);
    QVERIFY(vacia);
    QVERIFY(vacia->isVisible());
    // The placeholder's visibility is bound to the list, so it can be checked right after the
    // assignment.
    m_tarjetas->setProperty("tarjetas", tarjetas({u"12"_s}));
    QVERIFY(!vacia->isVisible());
    QVERIFY(buscarItem(qobject_cast<QQuickItem *>(m_tarjetas), u"tarjetaOtra_0"_s));
}

void PruebaPantallasTablero::valorAncho_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("cabe");
    QTest::addRow("corto") << u"42"_s << true;
    QTest::addRow("ancho") << u"1234567890.5"_s << true;
    // Sixty digits do not fit in the column even at the smallest letter, so this row expects the
    // text to overflow.
    QTest::addRow("más ancho que la letra mínima") << QString(60, u'8') << false;
}

// The value shrinks to the column, never below 20 px.
void PruebaPantallasTablero::valorAncho()
{
    QFETCH(QString, valor);
    QFETCH(bool, cabe);
    m_tarjetas->setProperty("tarjetas", tarjetas({valor}));
    auto *tarjeta = buscarItem(qobject_cast<QQuickItem *>(m_tarjetas), u"tarjetaOtra_0"_s);
    QVERIFY(tarjeta);
    auto *texto = buscarItem(tarjeta, u"valorTarjetaOtra"_s);
    QVERIFY(texto);
    // The width is 0 until the text has been laid out.
    QTRY_VERIFY(texto->property("contentWidth").toReal() > 0);
    const qreal ancho = texto->property("contentWidth").toReal();
    // One pixel of slack absorbs rounding. Comparing with cabe tests both directions: a short
    // value must fit, and the sixty digits must not, which shows that shrinking stops at the
    // limit.
    QCOMPARE(ancho <= texto->width() + 1, cabe);
    // The lower limit on the letter is checked through the height of the painted text.
    QVERIFY(texto->property("contentHeight").toReal() >= 20);
}

void PruebaPantallasTablero::dialogoSinServicio()
{
    // The window is new and no service has been set. The call itself succeeds, but the dialog must
    // stay hidden.
    QVERIFY(QMetaObject::invokeMethod(m_dialogo, "abrirReasignar", Q_ARG(QString, u"E1"_s),
                                      Q_ARG(QString, u"Línea 1 · Corte"_s)));
    QVERIFY(!m_dialogo->property("visible").toBool());
}

void PruebaPantallasTablero::claveEquivocada()
{
    m_dialogo->setProperty("servicio", QVariant::fromValue(m_servicio.get()));
    QVERIFY(QMetaObject::invokeMethod(m_dialogo, "abrirReasignar", Q_ARG(QString, u"E1"_s),
                                      Q_ARG(QString, u"Línea 1 · Corte — ahora: Omar"_s)));
    // opened turns true only once the enter transition has ended, while visible is already true at
    // its start.
    QTRY_VERIFY(m_dialogo->property("opened").toBool());
    QCOMPARE(m_dialogo->property("title").toString(), u"Cambiar operador"_s);
    escribir(u"motivoCapitan"_s, u"cansancio"_s);
    escribir(u"contrasenaCapitan"_s, u"no-es"_s);
    QVERIFY(QMetaObject::invokeMethod(m_dialogo, "guardar"));
    QVERIFY(m_dialogo->property("visible").toBool());
    QCOMPARE(buscar(u"avisoCapitan"_s)->property("text").toString(), u"Contraseña incorrecta"_s);
    // A wrong password is wiped so that it has to be typed again, while the dialog stays open for
    // another try.
    QVERIFY(buscar(u"contrasenaCapitan"_s)->property("text").toString().isEmpty());
}

void PruebaPantallasTablero::sinCapitanNoEnvia()
{
    m_dialogo->setProperty("servicio", QVariant::fromValue(m_servicio.get()));
    QVERIFY(QMetaObject::invokeMethod(m_dialogo, "abrirReasignar", Q_ARG(QString, u"E1"_s), Q_ARG(QString, u"x"_s)));
    QTRY_VERIFY(m_dialogo->property("opened").toBool());
    escribir(u"listaCapitanes"_s, -1);
    escribir(u"contrasenaCapitan"_s, kClave);
    QVERIFY(QMetaObject::invokeMethod(m_dialogo, "guardar"));
    QCOMPARE(buscar(u"avisoCapitan"_s)->property("text").toString(), u"Elige al capitán y al operador"_s);
    // Here the refusal concerns the missing captain, so the password already typed is kept.
    QCOMPARE(buscar(u"contrasenaCapitan"_s)->property("text").toString(), kClave);
    QVERIFY(m_dialogo->property("visible").toBool());
}

void PruebaPantallasTablero::solicitudSinEstacion()
{
    m_dialogo->setProperty("servicio", QVariant::fromValue(m_servicio.get()));
    // 5000000007 is beyond a 32-bit integer (at most 2147483647), so a narrowing anywhere on the
    // way would change it. It travels as a double, the number type of QML, which holds whole
    // numbers exactly up to 2^53.
    QVERIFY(QMetaObject::invokeMethod(m_dialogo, "abrirSolicitud", Q_ARG(double, 5000000007.0), Q_ARG(int, 1),
                                      Q_ARG(QString, u"Brida · 40 piezas · Línea 1"_s)));
    QTRY_VERIFY(m_dialogo->property("opened").toBool());
    QCOMPARE(m_dialogo->property("title").toString(), u"Asignar solicitud"_s);
    QCOMPARE(m_dialogo->property("solicitudId").toDouble(), 5000000007.0);
    QCOMPARE(buscar(u"listaEstaciones"_s)->property("count").toInt(), 2);
    escribir(u"listaEstaciones"_s, -1);
    QVERIFY(QMetaObject::invokeMethod(m_dialogo, "guardar"));
    QCOMPARE(buscar(u"avisoCapitan"_s)->property("text").toString(), u"Elige la estación"_s);
    // The id reaches the base whole: the refusal names it.
    escribir(u"listaEstaciones"_s, 0);
    escribir(u"contrasenaCapitan"_s, kClave);
    QVERIFY(QMetaObject::invokeMethod(m_dialogo, "guardar"));
    QCOMPARE(buscar(u"avisoCapitan"_s)->property("text").toString(), u"No se encontró la solicitud 5000000007"_s);
}

void PruebaPantallasTablero::cambioAceptadoCierra()
{
    m_dialogo->setProperty("servicio", QVariant::fromValue(m_servicio.get()));
    // The base assigned the id, so it is read back. If the superuser connection is closed the
    // result is 0 and the check below fails.
    const qlonglong id = m_base->superusuario().isOpen()
                             ? BaseEmpresa::consultar(m_base->superusuario(), u"SELECT min(id) FROM scada.solicitud"_s)
                                   .valor.toLongLong()
                             : 0;
    QVERIFY(id > 0);
    QVERIFY(QMetaObject::invokeMethod(m_dialogo, "abrirSolicitud", Q_ARG(double, double(id)), Q_ARG(int, 1),
                                      Q_ARG(QString, u"Brida · 40 piezas · Línea 1"_s)));
    QTRY_VERIFY(m_dialogo->property("opened").toBool());
    escribir(u"listaEstaciones"_s, 1);
    escribir(u"contrasenaCapitan"_s, kClave);
    QVERIFY(QMetaObject::invokeMethod(m_dialogo, "guardar"));
    // Polled, because the dialog stays visible until its exit transition ends.
    QTRY_VERIFY(!m_dialogo->property("visible").toBool());
    QVERIFY(buscar(u"contrasenaCapitan"_s)->property("text").toString().isEmpty());
}

void PruebaPantallasTablero::temas()
{
    // Empty when the variable is unset; the pictures are then still taken and checked, but not
    // saved.
    const QString carpeta = qEnvironmentVariable("ULMAVERA_CAPTURAS");
    // Pictures to look at; the pass itself checks that switching themes with
    // the dialog open and grabbing at once paints every theme.
    m_tarjetas->setProperty("tarjetas", tarjetas({u"42"_s, u"1 250"_s, u"97.5 %"_s, u"Corte láser"_s,
                                                  u"123456789012345"_s}));
    m_dialogo->setProperty("servicio", QVariant::fromValue(m_servicio.get()));
    // Two dialogs in four themes give eight pictures, and the loop further down adds four of the
    // cards alone.
    for (const QString &modo : {u"reasignar"_s, u"solicitud"_s}) {
        for (const QString &tema : {u"negro"_s, u"blanco"_s, u"vainilla"_s, u"gris"_s}) {
            QVERIFY(QMetaObject::invokeMethod(m_ventana, "ponerTema", Q_ARG(QString, tema)));
            if (modo == u"reasignar")
                QVERIFY(QMetaObject::invokeMethod(m_dialogo, "abrirReasignar", Q_ARG(QString, u"E1"_s),
                                                  Q_ARG(QString, u"Línea 1 · Corte — ahora: Omar"_s)));
            else
                QVERIFY(QMetaObject::invokeMethod(m_dialogo, "abrirSolicitud", Q_ARG(double, 1.0), Q_ARG(int, 1),
                                                  Q_ARG(QString, u"Brida · 40 piezas · Línea 1"_s)));
            QTRY_VERIFY(m_dialogo->property("opened").toBool());
            // Set directly so the picture includes the error line without a failed save.
            m_dialogo->setProperty("aviso", u"Contraseña incorrecta"_s);
            const QImage imagen = m_ventana->grabWindow();
            QVERIFY(!imagen.isNull());
            if (!carpeta.isEmpty())
                QVERIFY(imagen.save(u"%1/tablero-%2-%3.png"_s.arg(carpeta, modo, tema)));
            // The dialog must be fully closed before the next round, or the wait for opened could
            // pass on the previous opening.
            QVERIFY(QMetaObject::invokeMethod(m_dialogo, "close"));
            QTRY_VERIFY(!m_dialogo->property("visible").toBool());
        }
    }
    // A grab right after the switch already shows the new theme's background.
    QSet<QRgb> fondos;
    for (const QString &tema : {u"negro"_s, u"blanco"_s, u"vainilla"_s, u"gris"_s}) {
        QVERIFY(QMetaObject::invokeMethod(m_ventana, "ponerTema", Q_ARG(QString, tema)));
        const QImage imagen = m_ventana->grabWindow();
        QVERIFY(!imagen.isNull());
        // A point by the lower left corner, for example (1, 718) in a picture 720 pixels high,
        // where only the window's background shows.
        const QRgb esquina = imagen.pixel(1, imagen.height() - 2);
        QCOMPARE(QColor(esquina), m_ventana->color());
        fondos.insert(esquina);
        if (!carpeta.isEmpty())
            QVERIFY(imagen.save(u"%1/tablero-tarjetas-%2.png"_s.arg(carpeta, tema)));
    }
    // A set drops repeated colours, so four entries prove that each theme painted a background of
    // its own.
    QCOMPARE(fondos.size(), 4);
}

// Windows and QML items need a GUI application, which the guiless variant does not create.
QTEST_MAIN(PruebaPantallasTablero)
#include "PruebaPantallasTablero.moc"
