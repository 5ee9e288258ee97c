// How long the window stops drawing: the real program's session and screens,
// offscreen, played through scripted scenarios at plant size (500 tables and
// 20 departments, 200 people, 10000 pasted sheet rows, the demo plant and a
// published dashboard), a new Laboratorio folder and its opening to the
// network, its stop and a start of the base that is there. For each scenario
// it prints the longest time the GUI thread did not come back to its event
// loop, measured by a 5 ms timer on that thread, and for those of the
// Laboratorio how many turns of a 50 ms timer found the window showing what
// the base is busy with; it ends with 1 when any scenario passes 200 ms or
// does not finish. The tests prove only that this work leaves the window's
// thread; these times are for a quiet machine.
//
// Needs a PostgreSQL server of the tests and the PostgreSQL programs of the
// build (build/postgres/bin); as root the Suite runs the Laboratorio's server
// as the user of scripts/pg.sh, which gets the run's folder:
//   scripts/pg.sh iniciar /tmp/banco-pg
//   QT_QPA_PLATFORM=offscreen ULMAVERA_PRUEBA_PG=/tmp/banco-pg/conexion.env build/bin/bench_bloqueos
//   scripts/pg.sh borrar /tmp/banco-pg
// With BLOQUEOS_DETALLE set it also logs each scenario's start and every stop
// over 35 ms as it ends; QT_MESSAGE_PATTERN='%{time boot} %{message}' puts
// them on the clock of `perf record -k CLOCK_MONOTONIC`, to find what ran.
#include "AlmacenMemoria.h"
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "CapturaPantalla.h"
#include "Configuracion.h"
#include "PermisosBanco.h"
#include "Sesion.h"
#include "VentanaBanco.h"
#include "bd/PasosBase.h"
#include "laboratorio/BaseLocal.h"
#include "laboratorio/ProveedorLocalPg.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <unistd.h>

#include <functional>

Q_IMPORT_QML_PLUGIN(UlmaveraSuitePlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_ComunPlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_EstiloPlugin)

using namespace Qt::StringLiterals;

namespace {

constexpr int kTablas = 500;
constexpr int kDeptos = 20;
constexpr int kPersonas = 200;
constexpr int kRenglones = 10000;
constexpr double kLimiteMs = 200;

bool detalle()
{
    static const bool con = qEnvironmentVariableIsSet("BLOQUEOS_DETALLE");
    return con;
}

// A timer on the GUI thread: the longest gap between two of its turns is the
// longest time the thread was away from its event loop.
class Vigia : public QObject
{
public:
    Vigia()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 ahora = m_reloj.nsecsElapsed();
            m_peor = std::max(m_peor, ahora - m_ultimo);
            if (detalle() && ahora - m_ultimo > 35000000)
                qInfo("parada de %.0f ms", double(ahora - m_ultimo) / 1e6);
            m_ultimo = ahora;
        });
    }
    void empezar()
    {
        m_reloj.start();
        m_ultimo = 0;
        m_peor = 0;
        m_timer.start();
    }
    double terminar()
    {
        m_timer.stop();
        m_peor = std::max(m_peor, m_reloj.nsecsElapsed() - m_ultimo);
        return double(m_peor) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_reloj;
    qint64 m_ultimo = 0;
    qint64 m_peor = 0;
};

// Runs the event loop until `listo` holds or `plazoMs` passes.
bool esperar(const std::function<bool()> &listo, int plazoMs)
{
    if (listo())
        return true;
    QEventLoop bucle;
    QTimer sondeo;
    bool hecho = false;
    QObject::connect(&sondeo, &QTimer::timeout, &bucle, [&] {
        if (listo()) {
            hecho = true;
            bucle.quit();
        }
    });
    sondeo.start(20);
    QTimer::singleShot(plazoMs, &bucle, &QEventLoop::quit);
    bucle.exec();
    return hecho || listo();
}

void pausar(int ms)
{
    esperar([] { return false; }, ms);
}

quint16 puertoLibre()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

class Banco
{
public:
    Banco(QQmlApplicationEngine &motor, QTextStream &salida) : m_motor(motor), m_salida(salida) {}

    QQuickWindow *ventana() const { return ventanaRaiz(&m_motor); }
    QQuickItem *objeto(const QString &nombre) const
    {
        QQuickWindow *v = ventana();
        return v ? buscarObjeto(v->contentItem(), nombre) : nullptr;
    }
    QVariant js(const QString &codigo) const
    {
        QQuickWindow *v = ventana();
        QQmlContext *contexto = v ? QQmlEngine::contextForObject(v) : nullptr;
        QQmlExpression expresion(contexto ? contexto : m_motor.rootContext(), v, codigo);
        const QVariant valor = expresion.evaluate();
        if (expresion.hasError())
            m_salida << "  js: " << expresion.error().description() << Qt::endl;
        return valor;
    }
    bool fijar(const QString &nombre, const char *propiedad, const QVariant &valor) const
    {
        QQuickItem *o = objeto(nombre);
        return o && o->setProperty(propiedad, valor);
    }
    bool clic(const QString &nombre) const
    {
        QQuickItem *item = objeto(nombre);
        if (!item || !ventana()) {
            m_salida << "  no está " << nombre << Qt::endl;
            return false;
        }
        const QPointF centro = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        if (!QRectF(QPointF(), ventana()->size()).contains(centro))
            m_salida << "  " << nombre << " queda fuera de la ventana" << Qt::endl;
        QTest::mouseClick(ventana(), Qt::LeftButton, {}, centro.toPoint());
        return true;
    }

    // One scenario: `accion` runs from the event loop, the scenario ends when
    // `listo` holds and then `reposoMs` more, for what follows it (frames,
    // late loads).
    void medir(const QString &nombre, const std::function<void()> &accion, const std::function<bool()> &listo,
               int plazoMs, int reposoMs = 500)
    {
        // The notice of the Laboratorio's work, looked at as its test looks.
        int avisos = 0;
        QTimer aviso;
        aviso.setInterval(50);
        QObject::connect(&aviso, &QTimer::timeout, &aviso, [&] {
            if (!js(u"Sesion.trabajoLocal"_s).toString().isEmpty())
                ++avisos;
        });
        aviso.start();
        Vigia vigia;
        if (detalle())
            qInfo("escenario: %s", qPrintable(nombre));
        vigia.empezar();
        QTimer::singleShot(0, accion);
        pausar(1);
        const bool hecho = esperar(listo, plazoMs);
        pausar(reposoMs);
        const double peor = vigia.terminar();
        aviso.stop();
        const bool pasa = hecho && peor <= kLimiteMs;
        m_bien = m_bien && pasa;
        m_salida << QString(nombre).leftJustified(58, u' ') << " "
                 << QString::number(peor, 'f', 0).rightJustified(6, u' ') << " ms"
                 << (avisos > 0 ? u"  (aviso visto %1 veces)"_s.arg(avisos) : QString())
                 << (hecho ? (pasa ? "" : "  (más de 200 ms)") : "  (no terminó)") << Qt::endl;
    }
    bool bien() const { return m_bien; }

private:
    QQmlApplicationEngine &m_motor;
    QTextStream &m_salida;
    bool m_bien = true;
};

// On the plant: the schema up to date, the demo data, a published dashboard
// and the plant size: 500 tables with a few grants each, 20 departments, 200 people and an
// empty table for the pasted rows.
bool prepararBase(BaseDePrueba &base, BaseEmpresa &empresa, const QString &admin, qlonglong *dashboard, QString *error)
{
    for (const PasoBase &paso : pasosBase()) {
        if (paso.numero > 1 && !empresa.correrScript(paso.ruta, error))
            return false;
    }
    if (!empresa.correrScript(QStringLiteral(ULMAVERA_RAIZ_BANCO) + u"/demo/datos.sql"_s, error))
        return false;
    const bool bien = banco::sembrarPermisos(base, u"Bloqueo"_s, u"bloqueo_"_s, kDeptos, kTablas)
                      && base.ejecutar(uR"(
        SET ROLE scada_owner;
        CREATE TABLE scada.bloqueo_hoja (id int PRIMARY KEY, nombre text, cantidad int, nota text);
        INSERT INTO scada.trabajador (id, nombre)
            SELECT 90000 + i, format('Persona %s', i) FROM generate_series(1, %1) i;
        RESET ROLE;
    )"_s.arg(kPersonas));
    if (!bien) {
        *error = u"No se pudo preparar la base de la planta"_s;
        return false;
    }
    const QString documento = uR"({"formato": 1, "nodos": [
        {"id": "m1", "tipo": "marco", "titulo": "Flujo", "x": 0, "y": 0, "w": 1920, "h": 1080},
        {"id": "p1", "tipo": "proceso", "titulo": "Corte", "x": 100, "y": 300, "w": 260, "h": 300},
        {"id": "i1", "tipo": "inventario", "titulo": "Stock", "x": 420, "y": 360, "w": 140, "h": 240},
        {"id": "p2", "tipo": "proceso", "titulo": "Doblado", "x": 620, "y": 300, "w": 260, "h": 300}],
        "cables": [{"de": "p1", "pinDe": "flujo", "a": "i1", "pinA": "flujo"},
                   {"de": "i1", "pinDe": "flujo", "a": "p2", "pinA": "flujo"}]})"_s;
    QSqlDatabase db = empresa.abrirComo(admin);
    const auto creado = BaseEmpresa::consultar(db, u"SELECT ulmavera.dashboard_crear('Línea de corte', ?::jsonb)"_s,
                                               {documento});
    const auto publicado = BaseEmpresa::consultar(
        db, u"SELECT ulmavera.dashboard_publicar(?, ?::jsonb, borrador_version) FROM ulmavera.dashboard WHERE id = ?"_s,
        {creado.valor, documento, creado.valor});
    if (!creado.ok || !publicado.ok) {
        *error = creado.ok ? publicado.mensaje : creado.mensaje;
        return false;
    }
    *dashboard = creado.valor.toLongLong();
    return true;
}

QString renglonesPegados()
{
    QStringList lineas;
    lineas.reserve(kRenglones);
    for (int i = 1; i <= kRenglones; ++i)
        lineas.append(u"%1\tPieza %1\t%2\tpegada"_s.arg(i).arg(i % 97));
    return lineas.join(u'\n');
}

}  // namespace

int main(int argc, char **argv)
{
    banco::usarEstilo();
    QGuiApplication app(argc, argv);
    QTextStream salida(stdout);

    BaseDePrueba base(u"bloqueos"_s);
    if (!base.valida()) {
        salida << "Sin servidor de pruebas: " << base.error() << Qt::endl;
        return 1;
    }
    BaseEmpresa empresa(base);
    QString error;
    // The plant first: on a new server the administrators' role comes with it.
    const bool planta = empresa.prepararPlanta(&error);
    const QString admin = planta ? empresa.crearCuenta(u"adm"_s, {u"ulmavera_administrador"_s}) : QString();
    qlonglong dashboard = 0;
    if (admin.isEmpty() || !prepararBase(base, empresa, admin, &dashboard, &error)) {
        salida << "No se pudo preparar la base: " << error << Qt::endl;
        return 1;
    }
    QTemporaryDir dir;
    if (geteuid() == 0)
        QProcess::execute(u"chown"_s, {u"ulmavera-pg"_s, dir.path()});
    const QString lab = dir.filePath(u"lab"_s);
    const QString ini = dir.filePath(u"zelmora.ini"_s);
    Configuracion configuracion(ini);

    int codigo = 1;
    {
        QQmlApplicationEngine motor;
        motor.addImportPath(u"qrc:/qt/qml"_s);
        auto *sesion = new Sesion(&configuracion, ini, &motor, &motor);
        Sesion::setInstancia(sesion);
        auto *local = new BaseLocal(lab, puertoLibre(), BaseLocal::buscarProgramas(QStringLiteral(ULMAVERA_PG_BIN_BANCO)));
        sesion->fijarProveedorLocal(new ProveedorLocalPg(local));
        sesion->fijarAlmacen(new AlmacenMemoria);
        motor.load(QUrl(u"qrc:/qt/qml/UlmaveraSuite/Main.qml"_s));
        QQuickWindow *ventana = ventanaRaiz(&motor);
        if (!ventana) {
            salida << "La ventana no se armó" << Qt::endl;
            return 1;
        }
        ventana->show();
        ventana->resize(1920, 1080);
        pausar(500);

        Banco b(motor, salida);
        salida << "Lo más que el hilo de la ventana no volvió a su bucle, por escenario:" << Qt::endl;
        b.medir(u"Laboratorio: abrir en una carpeta nueva (crear la base)"_s, [&] { sesion->arrancar(); },
                [&] { return sesion->hayLocal() || !sesion->property("avisoEntrada").toString().isEmpty(); },
                180000);
        if (!sesion->hayLocal())
            salida << "  sin base local: " << sesion->property("avisoEntrada").toString() << Qt::endl;

        const ConexionBd bd = base.conexion();
        sesion->conectarEmpresa(bd.host, bd.puerto, bd.base, admin, base.claveRoles(), u"preferir"_s);
        sesion->elegirBaseE(u"produccion"_s);
        if (!esperar([&] { return sesion->hayProduccion(); }, 30000)) {
            salida << "No se conectó a la empresa" << Qt::endl;
            return 1;
        }
        pausar(500);

        b.medir(u"Administración: abrir (500 tablas × 20 deptos, 200 personas)"_s,
                [&] { b.fijar(u"marco"_s, "iconoActivo", u"administracion"_s); },
                [&] { return b.objeto(u"pestanaPersonas"_s) != nullptr; }, 60000);
        b.medir(u"Administración: primera vista de Departamentos"_s,
                [&] { b.fijar(u"marco"_s, "pestanaAd", u"departamentos"_s); },
                [&] { return b.objeto(u"pestanaDepartamentos"_s) != nullptr; }, 60000);

        b.medir(u"Estructura: abrir (500 tablas)"_s, [&] { b.fijar(u"marco"_s, "iconoActivo", u"estructura"_s); },
                [&] {
                    return b.js(u"Sesion.estructura ? Sesion.estructura.tablas.length : 0"_s).toInt() >= kTablas;
                },
                60000, 1500);
        b.clic(u"acomodarEstructura"_s);
        esperar([&] { return b.objeto(u"acomodarSi"_s) != nullptr; }, 5000);
        pausar(300);
        b.medir(u"Estructura: Acomodar 500 tablas"_s, [&] { b.clic(u"acomodarSi"_s); },
                [&] { return b.objeto(u"acomodarSi"_s) == nullptr || !b.objeto(u"acomodarSi"_s)->isVisible(); },
                60000);

        // The diagram of the plant is left for the local base's few tables,
        // and made again on the way back.
        const auto leido = [&] { return !b.js(u"!Sesion.estructura || Sesion.estructura.leyendo"_s).toBool(); };
        if (sesion->hayLocal()) {
            b.medir(u"Estructura: cambiar a la base local (deja 500 tablas)"_s,
                    [&] { sesion->elegirBaseE(u"local"_s); },
                    [&] { return sesion->baseE() == u"local" && leido(); }, 60000, 1500);
            b.medir(u"Estructura: volver a producción (500 tablas)"_s, [&] { sesion->elegirBaseE(u"produccion"_s); },
                    [&] {
                        return sesion->baseE() == u"produccion" && leido()
                               && b.js(u"Sesion.estructura.tablas.length"_s).toInt() >= kTablas;
                    },
                    60000, 1500);
        }

        sesion->abrirHoja(u"scada.bloqueo_hoja"_s);
        esperar([&] { return b.js(u"!!Sesion.hoja && Sesion.hoja.tabla === 'scada.bloqueo_hoja'"_s).toBool(); }, 30000);
        auto *hoja = sesion->property("hoja").value<QObject *>();
        QVariantMap pegado;
        if (hoja) {
            QMetaObject::invokeMethod(hoja, "pegarTexto", Q_RETURN_ARG(QVariantMap, pegado), Q_ARG(int, 0), Q_ARG(int, 0),
                                      Q_ARG(QString, renglonesPegados()));
        }
        if (pegado.value(u"renglonesNuevos"_s).toInt() != kRenglones)
            salida << "  pegados: " << pegado.value(u"renglonesNuevos"_s).toInt() << " renglones" << Qt::endl;
        b.medir(u"Hoja: guardar 10000 renglones pegados"_s,
                [&] {
                    if (hoja)
                        QMetaObject::invokeMethod(hoja, "guardar");
                },
                [&] { return !hoja || !hoja->property("hayCambios").toBool() || hoja->property("mensajeEsError").toBool(); },
                120000);
        if (hoja && hoja->property("mensaje").toString() != u"Guardado")
            salida << "  la hoja dice: " << hoja->property("mensaje").toString() << Qt::endl;

        b.medir(u"Tablero de planta (datos de demostración)"_s,
                [&] { b.fijar(u"marco"_s, "iconoActivo", u"tablero"_s); },
                [] { return true; }, 30000, 3000);
        b.fijar(u"marco"_s, "seccionTablero", u"tarjetas"_s);
        pausar(300);
        b.clic(u"conmutadorTablero_publicados"_s);
        esperar([&] { return b.objeto(u"dashboard_%1"_s.arg(dashboard)) != nullptr; }, 30000);
        pausar(500);
        b.medir(u"Visor de dashboards: abrir el publicado"_s, [&] { b.clic(u"dashboard_%1"_s.arg(dashboard)); },
                [] { return true; }, 30000, 3000);
        b.fijar(u"marco"_s, "iconoActivo", u"logistica"_s);
        esperar([&] { return b.objeto(u"botonNuevoDashboard"_s) != nullptr; }, 30000);
        pausar(2500);
        b.clic(u"botonNuevoDashboard"_s);
        pausar(300);
        b.fijar(u"campoNombreDashboard"_s, "text", u"Recorrido"_s);
        b.medir(u"Editor de dashboards: uno nuevo en el lienzo"_s, [&] { b.clic(u"botonCrearDashboard"_s); },
                [&] { return b.objeto(u"botonVerTodo"_s) != nullptr; }, 30000, 2000);

        b.medir(u"Laboratorio: abrir la base local a la red (reinicio)"_s,
                [&] { sesion->fijarPiPuedeConectarse(true); },
                [&] { return sesion->property("piPuedeConectarse").toBool(); }, 180000);
        b.medir(u"Laboratorio: cerrarla a la red (reinicio)"_s, [&] { sesion->fijarPiPuedeConectarse(false); },
                [&] { return !sesion->property("piPuedeConectarse").toBool(); }, 180000);

        bool salio = false;
        b.medir(u"Laboratorio: salir (apagar la base)"_s,
                [&] {
                    sesion->salir();
                    salio = true;
                },
                [&] { return salio; }, 180000);
        b.medir(u"Laboratorio: arrancar sobre la base que hay (encenderla)"_s, [&] { sesion->arrancar(); },
                [&] { return sesion->hayLocal() || !sesion->property("avisoEntrada").toString().isEmpty(); },
                180000);

        codigo = b.bien() ? 0 : 1;
        sesion->salir();
        local->apagar();
        Sesion::setInstancia(nullptr);
    }
    return codigo;
}
