// The steps text of the screenshot automation: how it is cut and read, when
// the grab happens, and how named items are found.
#include "CapturaPantalla.h"
#include "FinPrograma.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The engine's window once it is on screen; null when it never is.
QQuickWindow *ventanaExpuesta(QQmlApplicationEngine *motor)
{
    QQuickWindow *ventana = ventanaRaiz(motor);
    // The null test comes first, so a QML load that gave no root window yields null instead of a
    // wait on nothing.
    return ventana && QTest::qWaitForWindowExposed(ventana) ? ventana : nullptr;
}

// Plays the steps and runs the application's loop until the grab ends
// it: 0 then, 2 when it never came. After another test's grab ended the
// loop, only that loop starts again.
int capturarYEsperar(QQmlApplicationEngine *motor, const QString &png, const QString &pasos)
{
    olvidarFin();
    capturarPantalla(motor, png, pasos);
    // The context object of the timer below. It dies when this function returns, which drops a
    // timeout still pending; without it, a shot left from one test could end the loop of a later
    // one with 2.
    QObject plazo;
    QTimer::singleShot(40000, &plazo, [] { pedirFin(2); });
    return correrBucle();
}

}  // namespace

// The first slots are table tests of the parsing functions and need no window: each _data slot
// fills the rows that the slot of the same name fetches. The later ones load a small QML window,
// play steps through capturarYEsperar and then check the window's properties, the pictures or
// both. The last builds a bare item tree for buscarObjeto.
class PruebaCapturaPantalla : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pasos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("claves");
        QTest::addColumn<QStringList>("valores");
        QTest::addColumn<QStringList>("crudos");
        QTest::addRow("vacío") << QString() << QStringList{} << QStringList{} << QStringList{};
        // Empty pieces between semicolons give no step: this text splits into five pieces and
        // leaves one.
        QTest::addRow("piezas vacías") << u";;esperar=5;;"_s << QStringList{u"esperar"_s} << QStringList{u"5"_s}
                                       << QStringList{u"5"_s};
        // The key and valor are trimmed, while crudo keeps the blanks exactly as written after the
        // equals sign.
        QTest::addRow("blancos alrededor") << u"  hover =  marco  "_s << QStringList{u"hover"_s}
                                           << QStringList{u"marco"_s} << QStringList{u"  marco  "_s};
        // Only the first equals sign separates: the key is js and the rest, with its own "=" and
        // "==", stays whole as the value.
        QTest::addRow("js con igual") << u"js= x = 1 == 2"_s << QStringList{u"js"_s} << QStringList{u"x = 1 == 2"_s}
                                      << QStringList{u" x = 1 == 2"_s};
        // A piece with no equals sign is still a step: the whole piece is the key, and both values
        // are empty.
        QTest::addRow("sin igual") << u"algo suelto"_s << QStringList{u"algo suelto"_s} << QStringList{QString()}
                                   << QStringList{QString()};
        QTest::addRow("arrastre con blancos junto al >")
            << u"arrastrar=a > b"_s << QStringList{u"arrastrar"_s} << QStringList{u"a > b"_s} << QStringList{u"a > b"_s};
        // A dotted key is not cut at its dot here; object and property stay together in clave.
        QTest::addRow("propiedad") << u"marco.seccionTablero=tarjetas;tamano=800x600"_s
                                   << QStringList{u"marco.seccionTablero"_s, u"tamano"_s}
                                   << QStringList{u"tarjetas"_s, u"800x600"_s} << QStringList{u"tarjetas"_s, u"800x600"_s};
    }
    void pasos()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, claves);
        QFETCH(QStringList, valores);
        QFETCH(QStringList, crudos);
        const QList<PasoCaptura> lista = pasosCaptura(texto);
        // Three parallel lists, so that one comparison each checks the number of steps, their
        // order and their content.
        QStringList c, v, r;
        for (const PasoCaptura &p : lista) {
            c << p.clave;
            v << p.valor;
            r << p.crudo;
        }
        QCOMPARE(c, claves);
        QCOMPARE(v, valores);
        QCOMPARE(r, crudos);
    }

    // The grab's moment is a base plus the sum of the esperar steps. The base is 2500 ms, or 5000
    // ms when the text holds a step such as clic or js.
    void espera_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("captura");
        QTest::addRow("sin pasos") << QString() << qint64(0) << qint64(2500);
        // Only esperar adds time: 1000 from the wait and nothing from the size, so 2500 + 1000 =
        // 3500.
        QTest::addRow("tamaño y espera") << u"tamano=1280x760;esperar=1000"_s << qint64(1000) << qint64(3500);
        QTest::addRow("clic sin objeto sube la base") << u"clic=nadie"_s << qint64(0) << qint64(5000);
        // The larger base is chosen by finding "js=" anywhere in the text, even inside the value
        // of another step.
        QTest::addRow("js en cualquier parte") << u"marco.x=js=1"_s << qint64(0) << qint64(5000);
        QTest::addRow("Clic con mayúscula no cuenta") << u"Clic=nadie"_s << qint64(0) << qint64(2500);
        QTest::addRow("letras") << u"esperar=abc"_s << qint64(0) << qint64(2500);
        // A negative wait counts as zero; it must not bring the grab forward to 2000.
        QTest::addRow("negativa") << u"esperar=-500"_s << qint64(0) << qint64(2500);
        QTest::addRow("enorme") << u"esperar=99999999"_s << qint64(3600000) << qint64(3602500);
        // The limit of 3600000 ms holds for the sum and not just for each wait: two huge ones give
        // the same total as one.
        QTest::addRow("dos enormes") << u"esperar=99999999;esperar=99999999"_s << qint64(3600000)
                                     << qint64(3602500);
        // Blanks around the key and the number do not matter: 250 + 250 = 500, and 2500 + 500 =
        // 3000.
        QTest::addRow("blancos") << u"esperar = 250 ;esperar=250"_s << qint64(500) << qint64(3000);
        QTest::addRow("clave con blancos") << u" esperar =100"_s << qint64(100) << qint64(2600);
    }
    void espera()
    {
        QFETCH(QString, texto);
        QFETCH(qint64, total);
        QFETCH(qint64, captura);
        QCOMPARE(esperaTotal(texto), total);
        QCOMPARE(momentoCaptura(texto), captura);
    }

    void valor_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QVariant>("valor");
        QTest::addRow("verdadero") << u"true"_s << QVariant(true);
        QTest::addRow("falso") << u"false"_s << QVariant(false);
        // The match is case-sensitive, so only the lower-case words become booleans and this one
        // stays text.
        QTest::addRow("True no es booleano") << u"True"_s << QVariant(u"True"_s);
        QTest::addRow("entero") << u"12"_s << QVariant(12);
        QTest::addRow("negativo") << u"-3"_s << QVariant(-3);
        QTest::addRow("decimal es texto") << u"1.5"_s << QVariant(u"1.5"_s);
        QTest::addRow("texto") << u"tarjetas"_s << QVariant(u"tarjetas"_s);
    }
    void valor()
    {
        QFETCH(QString, texto);
        QFETCH(QVariant, valor);
        const QVariant leido = valorDePaso(texto);
        // The type is compared on its own because QVariant equality accepts different numeric
        // types: 12 held as a long long would equal 12 held as an int.
        QCOMPARE(leido.metaType(), valor.metaType());
        QCOMPARE(leido, valor);
    }

    void teclas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QList<int>>("teclas");
        QTest::addColumn<QStringList>("textos");
        QTest::addRow("letras y cifras") << u"a1"_s << QList<int>{Qt::Key_A, Qt::Key_1} << QStringList{u"a"_s, u"1"_s};
        QTest::addRow("acento y espacio") << u"ñ ,"_s << QList<int>{Qt::Key_Ntilde, Qt::Key_Space, Qt::Key_Comma}
                                          << QStringList{u"ñ"_s, u" "_s, u","_s};
        // A named key carries what a keyboard gives with it, never its name.
        QTest::addRow("nombradas") << u"{Return}{Escape}{Tab}"_s
                                   << QList<int>{Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab}
                                   << QStringList{u"\r"_s, QString(), u"\t"_s};
        // Delete does carry a text, the character 0x7f, and the keypad's Enter gives the same "\r"
        // as Return.
        QTest::addRow("de edición") << u"{Backspace}{Delete}{Enter}"_s
                                    << QList<int>{Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Enter}
                                    << QStringList{u"\b"_s, QString(QChar(0x7f)), u"\r"_s};
        QTest::addRow("sin texto") << u"{Left}{F5}{Home}{PgDown}{Insert}"_s
                                   << QList<int>{Qt::Key_Left, Qt::Key_F5, Qt::Key_Home, Qt::Key_PageDown,
                                                 Qt::Key_Insert}
                                   << QStringList{QString(), QString(), QString(), QString(), QString()};
        // Ctrl with a letter gives its control character, so Ctrl+A carries character 1, while
        // Shift+B carries the capital. Ctrl does not change the "\r" of Return.
        QTest::addRow("con modificadores") << u"{Ctrl+A}{Shift+B}{Ctrl+Return}{Space}"_s
                                           << QList<int>{Qt::Key_A, Qt::Key_B, Qt::Key_Return, Qt::Key_Space}
                                           << QStringList{QString(QChar(1)), u"B"_s, u"\r"_s, u" "_s};
        // An unknown name becomes a single Key_unknown without text, and reading goes on after its
        // closing brace: the x is still typed.
        QTest::addRow("desconocida") << u"{Nada}x"_s << QList<int>{Qt::Key_unknown, Qt::Key_X}
                                     << QStringList{QString(), u"x"_s};
        // A brace that never closes is an ordinary character, and what follows it is typed key by
        // key.
        QTest::addRow("llave sin cerrar") << u"{a"_s << QList<int>{Qt::Key_BraceLeft, Qt::Key_A}
                                          << QStringList{u"{"_s, u"a"_s};
        // Nothing between the braces names no key, so both are typed as characters.
        QTest::addRow("llaves vacías") << u"{}"_s << QList<int>{Qt::Key_BraceLeft, Qt::Key_BraceRight}
                                       << QStringList{u"{"_s, u"}"_s};
        QTest::addRow("vacío") << QString() << QList<int>{} << QStringList{};
    }
    void teclas()
    {
        QFETCH(QString, texto);
        QFETCH(QList<int>, teclas);
        QFETCH(QStringList, textos);
        QList<int> t;
        QStringList x;
        for (const TeclaCaptura &tecla : teclasDePaso(texto)) {
            t.append(tecla.tecla);
            x.append(tecla.texto);
        }
        QCOMPARE(t, teclas);
        QCOMPARE(x, textos);
        // The rows compare keys and texts only; the modifiers are checked here, on one key.
        const QList<TeclaCaptura> conModificador = teclasDePaso(u"{Ctrl+A}"_s);
        QCOMPARE(conModificador.size(), 1);
        QCOMPARE(conModificador.first().tecla, int(Qt::Key_A));
        QCOMPARE(conModificador.first().modificadores, Qt::ControlModifier);
    }

    // A step waits for an item that shows late and for a condition, keys go to
    // the focused field, and the grab waits for the steps past its planned
    // moment instead of cutting them.
    void pasosQueEsperan()
    {
        QQmlApplicationEngine motor;
        motor.loadData(R"(
            import QtQuick
            Window {
                width: 300; height: 200; visible: true
                property alias campo: campo
                TextInput { id: campo; objectName: "campo"; width: 200; height: 30; focus: true }
                Rectangle { objectName: "tarde"; visible: aparece.ran; width: 10; height: 10 }
                Timer { id: aparece; property bool ran: false; interval: 6000; running: true; onTriggered: ran = true }
            })");
        QQuickWindow *ventana = ventanaRaiz(&motor);
        QVERIFY(ventana);
        QVERIFY(QTest::qWaitForWindowExposed(ventana));
        // Without activation the field's focus is not active focus, and the typed keys would not
        // reach it.
        ventana->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(ventana));
        QTemporaryDir dir;
        const QString png = dir.filePath(u"c.png"_s);
        // The typed text goes "a", "ab", then "a" after Backspace and "ac" after the c, which is
        // what the last step waits for.
        const QString pasos = u"esperarObjeto=tarde;teclas=ab{Backspace}c;esperarQue=campo.text === \"ac\""_s;
        // The planned moment comes out at 5000 ms, before the QML timer shows "tarde" at 6000 ms.
        // A grab that kept to it would cut the steps, so the checks below can tell waiting from
        // not waiting.
        QCOMPARE(momentoCaptura(pasos), qint64(5000));
        QElapsedTimer reloj;
        reloj.start();
        QCOMPARE(capturarYEsperar(&motor, png, pasos), 0);
        QVERIFY(reloj.elapsed() >= 6000);
        QVERIFY(QFile::exists(png));
        // QML ids cannot be reached from C++; the window's alias property hands out the field
        // itself.
        QCOMPARE(ventana->property("campo").value<QObject *>()->property("text").toString(), u"ac"_s);
    }

    // Escape in a focused field of a dialog closes the dialog and types
    // nothing, as the key does: a field took the key's name for typed text,
    // wrote "Escape" and kept the dialog open.
    void escapeCierraElDialogo()
    {
        QQmlApplicationEngine motor;
        motor.loadData(R"(
            import QtQuick
            import QtQuick.Controls
            ApplicationWindow {
                width: 400; height: 300; visible: true
                property alias dialogo: dialogo
                property alias campo: campo
                Popup {
                    id: dialogo
                    objectName: "dialogo"
                    width: 300; height: 200
                    closePolicy: Popup.CloseOnEscape
                    TextField { id: campo; objectName: "campo"; width: 200 }
                    onOpened: campo.forceActiveFocus()
                }
                Component.onCompleted: dialogo.open()
            })");
        QQuickWindow *ventana = ventanaExpuesta(&motor);
        QVERIFY(ventana);
        ventana->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(ventana));
        QObject *dialogo = ventana->property("dialogo").value<QObject *>();
        QObject *campo = ventana->property("campo").value<QObject *>();
        // The field takes focus in onOpened, which may come after the window is active, so this
        // retries. Keys played earlier would miss the field.
        QTRY_VERIFY(campo->property("activeFocus").toBool());
        QTemporaryDir dir;
        // The wait between Escape and capturar gives the popup time to close before the loop ends;
        // the checks after it then see the final state.
        QCOMPARE(capturarYEsperar(&motor, dir.filePath(u"c.png"_s),
                                  u"teclas=ab{Escape};esperarQue=!dialogo.visible;capturar"_s),
                 0);
        QVERIFY(!dialogo->property("visible").toBool());
        // The letters typed before Escape are still there, with neither the key's name nor a
        // control character after them.
        QCOMPARE(campo->property("text").toString(), u"ab"_s);
    }

    // A "capturar" step grabs the window as it stands: the steps after it are
    // not played.
    void capturarYa()
    {
        QQmlApplicationEngine motor;
        motor.loadData(R"(
            import QtQuick
            Window {
                width: 300; height: 200; visible: true
                property alias campo: campo
                TextInput { id: campo; objectName: "campo"; width: 200; height: 30 }
            })");
        QQuickWindow *ventana = ventanaExpuesta(&motor);
        QVERIFY(ventana);
        QTemporaryDir dir;
        const QString png = dir.filePath(u"c.png"_s);
        // The field goes to "antes", the grab is made, and "despues" must never be written:
        // finding it below would mean that the steps ran on past capturar.
        QCOMPARE(capturarYEsperar(&motor, png, u"campo.text=antes;capturar;campo.text=despues"_s), 0);
        QVERIFY(QFile::exists(png));
        QCOMPARE(ventana->property("campo").value<QObject *>()->property("text").toString(), u"antes"_s);
    }

    // A "foto" step keeps the window as it stands beside the final picture
    // and the steps go on: each picture shows its own moment.
    void fotoYSigue()
    {
        QQmlApplicationEngine motor;
        motor.loadData(R"(
            import QtQuick
            Window {
                width: 120; height: 80; visible: true
                Rectangle { objectName: "fondo"; anchors.fill: parent; color: "red" }
            })");
        QVERIFY(ventanaExpuesta(&motor));
        QTemporaryDir dir;
        const QString png = dir.filePath(u"final.png"_s);
        // Relative foto names land in the folder of the final picture. The fill is red at the
        // first photo, blue at the second and lime at the grab, so a picture taken late would show
        // the next colour.
        QCOMPARE(capturarYEsperar(&motor, png, u"foto=rojo.png;fondo.color=blue;foto=azul.png;fondo.color=lime;capturar"_s),
                 0);
        // "lime" is pure green (0, 255, 0) in QML; the name "green" would be a darker tone.
        const QList<QPair<QString, QColor>> esperadas{
            {u"rojo.png"_s, QColor(255, 0, 0)}, {u"azul.png"_s, QColor(0, 0, 255)}, {u"final.png"_s, QColor(0, 255, 0)}};
        for (const auto &[nombre, color] : esperadas) {
            const QImage imagen(dir.filePath(nombre));
            QVERIFY2(!imagen.isNull(), qPrintable(nombre));
            // The middle is worked out from the picture's own size, since a scaled screen can give
            // more pixels than the window's 120 × 80. Comparing rgb() values leaves out how each
            // QColor stores its components.
            QCOMPARE(imagen.pixelColor(imagen.width() / 2, imagen.height() / 2).rgb(), color.rgb());
        }
        // An absolute path is used as given and is not moved beside the final picture.
        QCOMPARE(rutaFoto(png, u"/otra/parte.png"_s), u"/otra/parte.png"_s);
    }

    // Clicks as a person makes them: on an item of an open menu, on a button
    // inside a popup, and two clicks on one spot, which stay two single taps
    // (a double tap is the dobleClic step's).
    void clics_data()
    {
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<QString>("esperado");
        QTest::addRow("opción de un menú") << u"clic=abrir;esperarObjeto=opcion;clic=opcion"_s << u"csv"_s;
        QTest::addRow("botón de una ventana emergente")
            << u"clic=abrirEmergente;esperarObjeto=aplicar;clic=aplicar"_s << u"aplicado"_s;
        // Each tap notes its tapCount. Two separate clicks must both count 1; if they were taken
        // as one double tap the result would be "1,2,doble", as in the next row.
        QTest::addRow("dos clics sueltos") << u"clic=toque;clic=toque"_s << u"1,1"_s;
        // The handler reports every tap and then the double tap, so one step notes three entries.
        QTest::addRow("doble clic") << u"dobleClic=toque"_s << u"1,2,doble"_s;
    }
    void clics()
    {
        QFETCH(QString, pasos);
        QFETCH(QString, esperado);
        QQmlApplicationEngine motor;
        motor.loadData(R"(
            import QtQuick
            import QtQuick.Controls
            Window {
                id: ventana
                width: 400; height: 300; visible: true
                property string resultado: ""
                function anotar(texto) { ventana.resultado += (ventana.resultado === "" ? "" : ",") + texto }
                // What lies under the menu chooses by dragging, as a sheet's
                // cells do: a press seen as moved from an older one would
                // start a drag there and take the click from the menu.
                Item { anchors.fill: parent; DragHandler { target: null } }
                Button { objectName: "abrir"; text: "Exportar"; onClicked: menu.popup(this, 0, height) }
                Button { objectName: "abrirEmergente"; x: 200; text: "Filtrar"; onClicked: emergente.open() }
                Rectangle {
                    objectName: "toque"; y: 150; width: 100; height: 50
                    TapHandler {
                        onTapped: ventana.anotar(String(tapCount))
                        onDoubleTapped: ventana.anotar("doble")
                    }
                }
                Menu {
                    id: menu
                    MenuItem { text: "Excel" }
                    MenuItem { objectName: "opcion"; text: "CSV"; onTriggered: ventana.anotar("csv") }
                }
                Popup {
                    id: emergente
                    modal: true; x: 100; y: 60
                    Button { objectName: "aplicar"; text: "Aplicar"; onClicked: { ventana.anotar("aplicado"); emergente.close() } }
                }
            })");
        QQuickWindow *ventana = ventanaRaiz(&motor);
        QVERIFY(ventana);
        QVERIFY(QTest::qWaitForWindowExposed(ventana));
        QTemporaryDir dir;
        // Taken once the clicks are played: nothing here waits for a moment.
        // The grab ends the program's loop, through its one end road.
        QCOMPARE(capturarYEsperar(&motor, dir.filePath(u"c.png"_s), pasos + u";capturar"_s), 0);
        // anotar joins the notes with commas in the order they came, so one string checks which
        // handlers ran, how often and in what order.
        QCOMPARE(ventana->property("resultado").toString(), esperado);
    }

    // Depth first, pre-order, the starting item included.
    void buscar()
    {
        // The root lives on the stack and is the parent of all the objects below, directly or
        // through a, so its destructor deletes them.
        QQuickItem raiz;
        raiz.setObjectName(u"raiz"_s);
        // Left without a name on purpose of the search: it must be passed through to reach a1.
        auto *a = new QQuickItem(&raiz);
        auto *a1 = new QQuickItem(a);
        a1->setObjectName(u"x"_s);
        auto *b = new QQuickItem(&raiz);
        b->setObjectName(u"x"_s);
        // A plain QObject child is not part of the item tree, so the search below must not find
        // it.
        auto *suelto = new QObject(&raiz);
        suelto->setObjectName(u"suelto"_s);
        QCOMPARE(buscarObjeto(&raiz, u"raiz"_s), &raiz);
        // Both a1 and b are called "x". Going depth first, a's branch is finished before b is
        // looked at, so the deeper a1 wins; a search level by level would return b.
        QCOMPARE(buscarObjeto(&raiz, u"x"_s), a1);
        QCOMPARE(buscarObjeto(b, u"x"_s), b);
        QCOMPARE(buscarObjeto(&raiz, u"suelto"_s), nullptr);
        // The name is compared exactly: a leading blank is not trimmed here.
        QCOMPARE(buscarObjeto(&raiz, u" x"_s), nullptr);
        // A null start is allowed and finds nothing.
        QCOMPARE(buscarObjeto(nullptr, u"x"_s), nullptr);
    }
};

// QTEST_MAIN creates the application object that the windows and the event loop need. The moc
// include after it is required because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(PruebaCapturaPantalla)
#include "PruebaCapturaPantalla.moc"
