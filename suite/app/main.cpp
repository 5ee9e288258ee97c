#include "AlmacenLlavero.h"
#include "AlmacenMemoria.h"
#include "Arranque.h"
#include "CapturaPantalla.h"
#include "Configuracion.h"
#include "FinPrograma.h"
#include "HiloSuelto.h"
#include "SalidaPorSenal.h"
#include "Sesion.h"
#include "VigiaVentana.h"
#include "laboratorio/BaseLocal.h"
#include "laboratorio/ProveedorLocalPg.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QUrl>

using namespace Qt::StringLiterals;

Q_DECLARE_LOGGING_CATEGORY(lcArranque)

namespace {

// Tells the tests' check of the database layer which event the window's
// thread is delivering when it sends a statement.
class Aplicacion final : public QGuiApplication
{
public:
    using QGuiApplication::QGuiApplication;

    bool notify(QObject *receptor, QEvent *evento) override
    {
        const vigiaVentana::Entrega entrega(receptor, evento);
        return QGuiApplication::notify(receptor, evento);
    }
};

}  // namespace

int main(int argc, char *argv[])
{
    // The canvas cables are Qt Quick Shapes: without a curve renderer in this
    // Qt, the window's multisampling is what smooths them on the graphics card.
    QSurfaceFormat formato = QSurfaceFormat::defaultFormat();
    formato.setSamples(4);
    QSurfaceFormat::setDefaultFormat(formato);

    Aplicacion app(argc, argv);
    cargarTraduccionesQt();
    cargarLetras();
    QGuiApplication::setWindowIcon(iconoVentana());
    QGuiApplication::setDesktopFileName(u"ulmavera-suite"_s);
    QCoreApplication::setApplicationName(u"Zelmora"_s);
    QCoreApplication::setApplicationVersion(u"0.7.0"_s);
    extenderPath();

    QCommandLineParser opciones;
    opciones.addHelpOption();
    QCommandLineOption config(u"config"_s, u"Ruta del archivo de configuración"_s, u"ruta"_s);
    QCommandLineOption ventana(u"ventana"_s);
    ventana.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption captura(u"captura"_s, QString(), u"png"_s);
    captura.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption capturaPasos(u"captura-pasos"_s, QString(), u"pasos"_s);
    capturaPasos.setFlags(QCommandLineOption::HiddenFromHelp);
    opciones.addOptions({config, ventana, captura, capturaPasos});
    opciones.process(app);

    const QString rutaIni = opciones.isSet(config) ? opciones.value(config) : rutaIniPorDefecto();
    Configuracion configuracion(rutaIni);
    for (const QString &texto : configuracion.advertenciasDe({u"suite"_s, u"tablero"_s, u"oficina"_s, u"capitan"_s}))
        qWarning().noquote() << texto;

    // The end is the program's own road (FinPrograma): Qt's quitting as the
    // last window closes would end every event loop, the program's own waits
    // among them, and counts windows the program does not (the splash).
    QGuiApplication::setQuitOnLastWindowClosed(false);

    QQuickStyle::setStyle(u"Ulmavera.Estilo"_s);
    QQuickStyle::setFallbackStyle(u"Fusion"_s);

    int codigo = 0;
    bool sueltos = true;
    {
        QQmlApplicationEngine motor;
        motor.addImportPath(u"qrc:/qt/qml"_s);
        QObject::connect(
            &motor, &QQmlApplicationEngine::objectCreationFailed, &app, [] { pedirFin(-1); }, Qt::QueuedConnection);

        auto *sesion = new Sesion(&configuracion, rutaIni, &motor, &motor);
        Sesion::setInstancia(sesion);
        // A stop asked from outside ends the program in the order its
        // window's closing does: the saves, then the session and the
        // Laboratorio's server.
        SalidaPorSenal senales;
        // The screenshot steps stop first: they would go on clicking on a
        // window that is ending.
        QObject::connect(&senales, &SalidaPorSenal::recibida, &senales, [] { detenerPasosCaptura(); });
        QObject::connect(&senales, &SalidaPorSenal::recibida, sesion, &Sesion::terminarSinPreguntar);
        // Qt.quit and Qt.exit, from a script, end as a signal does (the
        // program's code stays its own): the engine would otherwise end
        // every event loop at once, the program's own waits among them.
        QObject::disconnect(&motor, &QQmlEngine::quit, nullptr, nullptr);
        QObject::disconnect(&motor, &QQmlEngine::exit, nullptr, nullptr);
        QObject::connect(&motor, &QQmlEngine::quit, sesion, &Sesion::terminarSinPreguntar, Qt::QueuedConnection);
        QObject::connect(&motor, &QQmlEngine::exit, sesion, &Sesion::terminarSinPreguntar, Qt::QueuedConnection);

        const int puerto = puertoLab();
        auto *base = new BaseLocal(directorioLab(), puerto, BaseLocal::buscarProgramas(QString()));
        sesion->fijarProveedorLocal(new ProveedorLocalPg(base));
        const bool memoria = usarAlmacenMemoria();
        sesion->fijarAlmacen(memoria ? static_cast<AlmacenClaves *>(new AlmacenMemoria)
                                     : static_cast<AlmacenClaves *>(new AlmacenLlavero));

        const bool conCaptura = opciones.isSet(captura);
        QPointer<QObject> carga;
        const QString variante = varianteCarga();
        if (mostrarCarga(conCaptura)) {
            motor.load(QUrl(u"qrc:/qt/qml/UlmaveraSuite/VentanaCarga.qml"_s));
            if (!motor.rootObjects().isEmpty()) {
                carga = motor.rootObjects().constLast();
                if (!variante.isEmpty())
                    carga->setProperty("variante", variante);
                for (int i = 0; i < 12; ++i)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 25);
            }
        }
        qCDebug(lcArranque).noquote() << u"almacen=%1 puerto=%2 carga=%3"_s.arg(
            memoria ? u"memoria"_s : u"llavero"_s, QString::number(puerto),
            carga ? (variante.isEmpty() ? u"azar"_s : variante) : u"no"_s);

        sesion->arrancar();
        qCDebug(lcArranque, "sesión arrancada");
        // Asked to end while it started (a signal during the Laboratorio's
        // creation): no window, no visit, no loop.
        if (!finPedido()) {
            motor.load(QUrl(u"qrc:/qt/qml/UlmaveraSuite/Main.qml"_s));
            qCDebug(lcArranque, "ventana cargada");
            // The window hides only once its close is accepted, after the
            // editor's question and the saves under way: the program ends.
            const QList<QObject *> raices = motor.rootObjects();
            for (QObject *raiz : raices) {
                auto *ventanaPrincipal = qobject_cast<QQuickWindow *>(raiz);
                if (!ventanaPrincipal || raiz->objectName() != u"ventanaPrincipal"_s)
                    continue;
                QObject::connect(ventanaPrincipal, &QWindow::visibleChanged, &app, [](bool visible) {
                    if (!visible)
                        pedirFin();
                });
            }
        }
        if (carga)
            QMetaObject::invokeMethod(carga, "terminar");
        if (conCaptura && !finPedido())
            capturarPantalla(&motor, opciones.value(captura), opciones.value(capturaPasos));

        codigo = correrBucle();
        qCDebug(lcArranque, "bucle terminado");
        carga.clear();
        // A save a second signal did not wait for is written or rolled back
        // before the Laboratorio's server it may write to stops.
        sueltos = terminarHilosSueltos();
        // Log out while the engine is still whole: the screens may still be
        // bound to the session's properties while its sections are released.
        sesion->salir();
    }
    // The reads the sections let go end within their bound or are cancelled;
    // one the network never answers is not waited for.
    return salirDelPrograma(codigo, sueltos);
}
