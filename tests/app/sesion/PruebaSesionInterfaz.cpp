// What QML sees of the session, read through a real engine: every property
// with its type, change signal and access, every signal, every invokable.
#include "Configuracion.h"
#include "ProveedorLocalPrueba.h"
#include "Sesion.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSet>
#include <QTemporaryDir>
#include <QQmlExtensionPlugin>
#include <QtTest>

// Pins down the face that the Sesion singleton shows to QML, by comparing its meta-object with
// tables written out by hand. One engine and one session, made before the tests, serve them all:
// three tests walk the meta-object, one loads a small QML document against the same instance, and
// the last asks the getters what an unstarted session answers. Nobody logs in, so each test finds
// the session unopened. A member added to, renamed in or dropped from Sesion fails here until its
// table follows. The plugins are imported by macro because a statically linked QML module is
// otherwise not referenced by the program.
Q_IMPORT_QML_PLUGIN(UlmaveraSuitePlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_ComunPlugin)

using namespace Qt::StringLiterals;

namespace {

// One expected property, a row of kPropiedades. The strings are literals, so the rows own nothing.
struct Propiedad
{
    const char *nombre;
    // Spelled exactly as the meta-object gives it, since the comparison is by text: a pointer
    // keeps its star with no space, as in "ModeloHoja*".
    const char *tipo;
    // The bare name, without the parentheses that kSenales carries: here it is compared with
    // QMetaMethod::name(), there with the full signature.
    const char *senal;  // empty: CONSTANT
};

// The contract every screen of the Suite is written against.
const Propiedad kPropiedades[] = {
    {"autenticado", "bool", "autenticadoChanged"},
    {"usuario", "QString", "autenticadoChanged"},
    {"usuarioProduccion", "QString", "autenticadoChanged"},
    {"esCapitan", "bool", "autenticadoChanged"},
    {"errorEntrada", "QString", "errorEntradaChanged"},
    {"hayProduccion", "bool", "autenticadoChanged"},
    {"hayLocal", "bool", "autenticadoChanged"},
    {"puedeCrearLocal", "bool", "autenticadoChanged"},
    {"avisoEntrada", "QString", "autenticadoChanged"},
    {"avisoLocal", "QString", "autenticadoChanged"},
    {"avisoCapas", "QString", "autenticadoChanged"},
    {"estadoBase", "QString", "autenticadoChanged"},
    {"puedeActualizarBase", "bool", "autenticadoChanged"},
    {"piPuedeConectarse", "bool", "redLocalChanged"},
    {"avisoRed", "QString", "redLocalChanged"},
    {"pideCuentaLocal", "bool", "autenticadoChanged"},
    {"avisoLlavero", "QString", "autenticadoChanged"},
    {"estadoEmpresa", "QString", "autenticadoChanged"},
    // Ajustes' colour follows the company's state, not whether it was ever reached.
    {"empresaConectada", "bool", "autenticadoChanged"},
    {"avisoEmpresa", "bool", "autenticadoChanged"},
    {"errorEmpresa", "QString", "autenticadoChanged"},
    {"empresaConfigurada", "bool", "autenticadoChanged"},
    {"logisticaAviso", "QString", "autenticadoChanged"},
    {"debeCambiarContrasena", "bool", "autenticadoChanged"},
    {"errorCambio", "QString", "autenticadoChanged"},
    {"datosEmpresa", "QVariantMap", "autenticadoChanged"},
    {"baseE", "QString", "baseEChanged"},
    {"puedeCambiarEstructura", "bool", "baseEChanged"},
    {"puedeCrearTablas", "bool", "baseEChanged"},
    {"trabajoLocal", "QString", "trabajoLocalChanged"},
    {"avisoCierre", "QString", "avisoCierreChanged"},
    {"destinoProduccion", "QString", "autenticadoChanged"},
    {"ultimoUsuario", "QString", ""},
    {"iconos", "QVariantList", "autenticadoChanged"},
    {"vigilante", "VigilanteSesion*", ""},
    {"exportador", "ExportadorHoja*", ""},
    {"rutaIni", "QString", ""},
    {"tema", "QString", "temaChanged"},
    {"advertencias", "QStringList", ""},
    {"avisos", "QStringList", "avisosChanged"},
    {"version", "QString", ""},
    {"tablero", "TableroModel*", "abiertosChanged"},
    {"otra", "ModeloOtra*", "abiertosChanged"},
    {"carpetasTablero", "QVariantList", "carpetasTableroChanged"},
    {"carpetasAviso", "QString", "carpetasTableroChanged"},
    {"carpetaTablero", "QString", "carpetaTableroChanged"},
    {"estructura", "ModeloEstructura*", "abiertosChanged"},
    {"hoja", "ModeloHoja*", "abiertosChanged"},
    {"lienzo", "ModeloLienzo*", "abiertosChanged"},
    {"simulacion", "ModeloSimulacion*", "abiertosChanged"},
    {"solicitudes", "ModeloSolicitudes*", "abiertosChanged"},
    {"capitan", "ServicioCapitan*", "abiertosChanged"},
    {"editor", "EditorEstructura*", "abiertosChanged"},
    {"cuentas", "ModeloCuentas*", "abiertosChanged"},
    {"permisos", "ModeloPermisos*", "abiertosChanged"},
    {"raspberry", "ModeloRaspberry*", "abiertosChanged"},
    {"personas", "ModeloHoja*", "abiertosChanged"},
    {"adminEmpresa", "bool", "autenticadoChanged"},
    {"reloj", "RelojPlanta*", ""},
    {"turnosDeEjemplo", "bool", "turnosDeEjemploChanged"},
    {"editorTablero", "ModeloTablero*", "abiertosChanged"},
    {"vistaTablero", "ModeloTablero*", "abiertosChanged"},
    {"practica", "ControlPractica*", "abiertosChanged"},
    {"editorTableroLocal", "bool", "abiertosChanged"},
    {"manuales", "ModeloManuales*", "abiertosChanged"},
    {"baseDashboards", "QString", "basesChanged"},
    {"baseProgramacion", "QString", "basesChanged"},
    {"baseManuales", "QString", "basesChanged"},
    {"basesDisponibles", "QVariantList", "basesChanged"},
    {"textoSinDashboards", "QString", "basesChanged"},
    {"avisoBasesDashboards", "QString", "basesChanged"},
};

// Normalized signatures, compared as a set, so their order here is free. A notify signal used in
// kPropiedades has to be listed too, next to signals that belong to no property, such as
// cierreListo().
const char *const kSenales[] = {"avisosChanged()",         "autenticadoChanged()",     "temaChanged()",
                                "redLocalChanged()",       "errorEntradaChanged()",    "abiertosChanged()",
                                "carpetasTableroChanged()", "carpetaTableroChanged()", "turnosDeEjemploChanged()",
                                "baseEChanged()",          "basesChanged()",           "trabajoLocalChanged()",
                                "avisoCierreChanged()",    "cierreListo()",
                                "carpetasLeidas()", "turnosLeidos()"};

// Signatures in Qt's normalized form: no spaces after commas and no parameter names. A call that
// may leave out its last argument is listed in both lengths, as entrar and conectarEmpresa are,
// because the meta-object holds an entry for each.
const char *const kInvocables[] = {
    "entrar(QString,QString,QString)",
    "entrar(QString,QString)",
    "salir()",
    "pedirCierre()",
    "arrancar()",
    "fijarCuentaLocal(QString,QString)",
    "conectarEmpresa(QString,int,QString,QString,QString,QString)",
    "conectarEmpresa(QString,int,QString,QString,QString)",
    "cambiarContrasena(QString,QString)",
    "desconectarEmpresa()",
    "reintentarEmpresa()",
    "actualizarBase()",
    "crearLocal(QString,QString)",
    "elegirBaseE(QString)",
    "elegirBaseDashboards(QString)",
    "elegirBaseProgramacion(QString)",
    "abrir(QString)",
    "abrirHoja(QString)",
    "abrirCarpetaTablero(QString)",
    "cerrarCarpetaTablero()",
    "refrescarCarpetasTablero()",
    "revisarTurnos()",
    "fijarPiPuedeConectarse(bool)",
    "configurarHora(QString)",
    "sincronizarHora()",
};

}  // namespace

// Qt Test runs the private slots in the order declared, with initTestCase before them and
// cleanupTestCase after. The tests share the session, so one that logged in or changed it would
// alter what the later ones see.
class PruebaSesionInterfaz : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void propiedades();
    void senales();
    void invocables();
    void qmlLeeLaSesion();
    void sinProveedorRealNadaLocal();

private:
    QTemporaryDir m_dir;
    // Lent to the session as a raw pointer. It outlives it, because cleanupTestCase deletes the
    // session before the members of this object are destroyed.
    std::unique_ptr<Configuracion> m_configuracion;
    QQmlEngine *m_motor = nullptr;
    Sesion *m_sesion = nullptr;
    // Taken once from the live session at the end of initTestCase; the three table tests read it
    // and would have nothing to read without that step.
    const QMetaObject *m_meta = nullptr;
};

// If a check fails here, Qt Test skips the tests but still calls cleanupTestCase, where deleting a
// null engine does no harm.
void PruebaSesionInterfaz::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A path inside the temporary directory, so the test does not work on the settings of whoever
    // runs it.
    const QString ini = m_dir.filePath(u"zelmora.ini"_s);
    m_configuracion = std::make_unique<Configuracion>(ini);
    m_motor = new QQmlEngine;
    m_motor->addImportPath(u"qrc:/qt/qml"_s);
    m_sesion = new Sesion(m_configuracion.get(), ini, m_motor, m_motor);
    // Set before any QML asks for the singleton, so that the engine is given this object; the
    // comparison at the end of this function proves it.
    Sesion::setInstancia(m_sesion);
    // The module registers its types when a file first imports it.
    QQmlComponent importa(m_motor);
    // The URL only gives the inline text a base and a name for error messages; no such file is
    // written.
    importa.setData("import UlmaveraSuite\nimport QtQml\nQtObject {}\n", QUrl::fromLocalFile(m_dir.filePath(u"Importa.qml"_s)));
    std::unique_ptr<QObject> vacio(importa.create());
    QVERIFY2(vacio, qPrintable(importa.errorString() + m_motor->importPathList().join(u' ')));
    // Gives a negative number while the type is not registered, which is why the import above has
    // to come first.
    const int id = qmlTypeId("UlmaveraSuite", 254, 0, "Sesion");
    QVERIFY(id >= 0);
    QCOMPARE(m_motor->singletonInstance<Sesion *>(id), m_sesion);
    m_meta = m_sesion->metaObject();
}

void PruebaSesionInterfaz::cleanupTestCase()
{
    delete m_motor;  // the session goes with its parent
}

// Checks in two directions: the loop finds each row in the meta-object, and the counts after it
// show that the class has no property that the table lacks.
void PruebaSesionInterfaz::propiedades()
{
    QSet<QString> esperadas;
    for (const Propiedad &p : kPropiedades) {
        esperadas.insert(QString::fromLatin1(p.nombre));
        const int i = m_meta->indexOfProperty(p.nombre);
        QVERIFY2(i >= 0, p.nombre);
        const QMetaProperty mp = m_meta->property(i);
        QCOMPARE(QByteArray(mp.typeName()), QByteArray(p.tipo));
        // A row without a signal must be constant, and one with a signal must not be: "version"
        // takes the first path and skips the signal comparison, "avisos" takes the second and must
        // notify through avisosChanged.
        const bool constante = *p.senal == '\0';
        QVERIFY2(mp.isConstant() == constante, p.nombre);
        if (!constante)
            QCOMPARE(mp.notifySignal().name(), QByteArray(p.senal));
        // "tema" is the one property QML may assign; a setter added to another one fails here.
        QVERIFY2(mp.isWritable() == (qstrcmp(p.nombre, "tema") == 0), p.nombre);
    }
    // A set drops repeated names, so a row pasted twice would leave 70 here although the loop had
    // passed.
    QCOMPARE(esperadas.size(), 71);
    // Counting from the offset leaves out what QObject brings, such as objectName. A new property
    // needs its row and both numbers raised.
    QCOMPARE(m_meta->propertyCount() - m_meta->propertyOffset(), 71);
}

void PruebaSesionInterfaz::senales()
{
    QSet<QByteArray> propias;
    // Starts at the class's own methods, so QObject's destroyed and objectNameChanged are not
    // counted as the session's.
    for (int i = m_meta->methodOffset(); i < m_meta->methodCount(); ++i)
        if (m_meta->method(i).methodType() == QMetaMethod::Signal)
            propias.insert(m_meta->method(i).methodSignature());
    QSet<QByteArray> esperadas;
    for (const char *s : kSenales)
        esperadas.insert(s);
    // Equality of sets fails both for a signal missing from the class and for one missing from the
    // list.
    QCOMPARE(propias, esperadas);
}

void PruebaSesionInterfaz::invocables()
{
    QSet<QByteArray> propios;
    for (int i = m_meta->methodOffset(); i < m_meta->methodCount(); ++i) {
        const QMetaMethod m = m_meta->method(i);
        // Takes in whatever is not a signal: slots as well as Q_INVOKABLE methods, whatever their
        // access. Even a private slot declared in Sesion would have to be listed.
        if (m.methodType() != QMetaMethod::Signal)
            propios.insert(m.methodSignature());
    }
    QSet<QByteArray> esperados;
    for (const char *s : kInvocables)
        esperados.insert(s);
    QCOMPARE(propios, esperados);
    // The comparison of sets cannot notice a signature listed twice; this count does.
    QCOMPARE(esperados.size(), 25);
}

// A QML file reads the singleton and calls it as the screens do.
void PruebaSesionInterfaz::qmlLeeLaSesion()
{
    // Uses the shared engine, since a singleton belongs to one engine and another would not hold
    // this session.
    QQmlComponent componente(m_motor);
    componente.setData("import QtQml\nimport UlmaveraSuite\nQtObject {\n"
                       "  property string version: Sesion.version\n"
                       "  property bool sinEntrar: !Sesion.autenticado && Sesion.tablero === null\n"
                       "  property string tema: Sesion.tema\n"
                       "  property int iconos: Sesion.iconos.length\n"
                       "  Component.onCompleted: Sesion.abrir(\"tablero\")\n"
                       "}\n",
                       QUrl::fromLocalFile(m_dir.filePath(u"Prueba.qml"_s)));
    // create() also runs Component.onCompleted, so abrir("tablero") has already been called when
    // the checks below begin.
    std::unique_ptr<QObject> objeto(componente.create());
    QVERIFY2(objeto, qPrintable(componente.errorString()));
    // Written out by hand, so it has to change together with the version the program reports.
    QCOMPARE(objeto->property("version").toString(), u"0.7.0"_s);
    QVERIFY(objeto->property("sinEntrar").toBool());
    QCOMPARE(objeto->property("tema").toString(), m_sesion->tema());
    // The QML side took the list's length, so this also shows that the list arrives there as an
    // array and not as an opaque value.
    QCOMPARE(objeto->property("iconos").toInt(), m_sesion->iconos().size());
    QVERIFY(!m_sesion->vistaTablero());  // not started: abrir does nothing
}

// Asks the C++ getters directly, on the session that initTestCase built without handing it a local
// provider: it offers no creation of a local base, gives no notice about one and reports that the
// Pi cannot connect.
void PruebaSesionInterfaz::sinProveedorRealNadaLocal()
{
    QVERIFY(!m_sesion->puedeCrearLocal());
    QVERIFY(m_sesion->avisoLocal().isEmpty());
    QVERIFY(!m_sesion->piPuedeConectarse());
}

// Makes the main function that creates the application object and runs the slots. The .moc is
// included after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(PruebaSesionInterfaz)
#include "PruebaSesionInterfaz.moc"
