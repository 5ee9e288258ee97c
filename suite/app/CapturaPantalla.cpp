#include "CapturaPantalla.h"

#include "FinPrograma.h"
#include "VigiaVentana.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

Q_DECLARE_LOGGING_CATEGORY(lcArranque)

namespace {

constexpr qint64 kEsperaMaxima = 3600000;
// How long a step that waits for an item or a condition waits at most: only a
// step that fails waits this long, so it leaves room for a slow, busy machine.
constexpr qint64 kEsperaCondicion = 120000;
constexpr qint64 kEsperaCuadro = 5000;

// Set once the program is to end (a signal from outside, the window closed,
// the grab's own exit): no step runs after it and every wait returns at once.
// The program's end stops every event loop and lets no new one turn, so a
// wait that went on looping would only spin, never see its condition, and
// leave behind a timer for each turn it could not serve.
bool s_terminar = false;

// Waits in an event loop of its own until `listo` quits it or `ms` pass.
// A loop that ends neither way was ended by the program's end.
template <typename Preparar>
void esperarEnBucle(qint64 ms, Preparar preparar)
{
    if (s_terminar)
        return;
    QEventLoop bucle;
    bool propio = false;
    const auto listo = [&] {
        propio = true;
        bucle.quit();
    };
    // A timer of this scope, not a single shot: it goes with the wait even
    // when the loop never turned.
    QTimer reloj;
    reloj.setSingleShot(true);
    QObject::connect(&reloj, &QTimer::timeout, &bucle, listo);
    preparar(bucle, listo);
    reloj.start(std::chrono::milliseconds(ms));
    bucle.exec();
    if (!propio)
        s_terminar = true;
}

void pausar(qint64 ms)
{
    esperarEnBucle(ms, [](QEventLoop &, const auto &) {});
}

// After the pause, lets the window draw what the last step changed, so that
// the next one finds the screen as a person would see it: on a busy machine
// the pause alone may end before the frame.
void esperarCuadro(QQuickWindow *ventana)
{
    // A frame that never comes (a window not shown) holds the step no longer.
    esperarEnBucle(kEsperaCuadro, [ventana](QEventLoop &bucle, const auto &listo) {
        QObject::connect(ventana, &QQuickWindow::frameSwapped, &bucle, listo);
        QObject::connect(ventana, &QObject::destroyed, &bucle, listo);
        ventana->update();
    });
}

// An item a Loader is still making asynchronously is found before its screen
// is whole: a click on it then may land where its rows are not yet laid out.
bool aMedioCargar(const QQuickItem *item)
{
    constexpr int kCargando = 2;  // Loader.Loading
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        if (i->inherits("QQuickLoader") && i->property("status").toInt() == kCargando)
            return true;
    }
    return false;
}

template <typename Condicion>
bool esperarHasta(Condicion cumplida)
{
    QElapsedTimer reloj;
    reloj.start();
    while (!cumplida()) {
        if (s_terminar || reloj.elapsed() >= kEsperaCondicion)
            return false;
        pausar(50);
    }
    return true;
}

void faltaObjeto(const QString &nombre)
{
    qWarning().noquote() << u"captura: no existe \"%1\""_s.arg(nombre);
}

QPointF centro(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

// The time a pointer event carries, as the window system stamps real input.
// Qt keeps where a press happened only for a stamped event: unstamped, every
// press reads as made at the first place ever pressed, so a drag handler
// under the pointer (a sheet's cell selection) takes each press for a drag
// already under way and takes the click from the control above it, such as
// an item of an open menu. Each event comes a little after the one before;
// a gesture starts well past the double-click interval, so that two clicks
// stay two single taps.
quint64 momentoRaton(bool gestoNuevo)
{
    static quint64 s_momento = 0;
    s_momento += gestoNuevo ? quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval()) + 1000 : 20;
    return s_momento;
}

void enviarRaton(QQuickWindow *ventana, QEvent::Type tipo, const QPointF &punto, Qt::MouseButton boton,
                 Qt::MouseButtons botones)
{
    QMouseEvent evento(tipo, punto, punto, ventana->mapToGlobal(punto), boton, botones, Qt::NoModifier,
                       QPointingDevice::primaryPointingDevice());
    evento.setTimestamp(momentoRaton(tipo == QEvent::MouseButtonPress));
    QCoreApplication::sendEvent(ventana, &evento);
}

// Two presses and releases close together in time: the pointer handlers
// count a double tap by the events' own timestamps.
void dobleClicEn(QQuickWindow *ventana, const QPointF &punto)
{
    const QEvent::Type tipos[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease};
    bool primera = true;
    for (const QEvent::Type tipo : tipos) {
        const bool suelta = tipo == QEvent::MouseButtonRelease;
        QMouseEvent evento(tipo, punto, punto, ventana->mapToGlobal(punto), Qt::LeftButton,
                           suelta ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier,
                           QPointingDevice::primaryPointingDevice());
        evento.setTimestamp(momentoRaton(primera));
        primera = false;
        QCoreApplication::sendEvent(ventana, &evento);
    }
}

void cambiarTamano(QQuickWindow *ventana, const QString &valor)
{
    const qsizetype x = valor.indexOf(u'x');
    const int ancho = (x < 0 ? valor : valor.left(x)).toInt();
    const int alto = x < 0 ? 0 : valor.mid(x + 1).toInt();
    ventana->resize(ancho, alto);
}

void arrastrar(QQuickWindow *ventana, const QString &valor, Qt::MouseButton boton)
{
    QQuickItem *raiz = ventana->contentItem();
    QPointF inicio;
    QPointF fin;
    const qsizetype mayor = valor.indexOf(u'>');
    if (mayor >= 0) {
        QQuickItem *origen = buscarObjeto(raiz, valor.left(mayor));
        QQuickItem *destino = buscarObjeto(raiz, valor.mid(mayor + 1));
        if (!origen || !destino) {
            faltaObjeto(valor);
            return;
        }
        inicio = centro(origen);
        fin = centro(destino);
    } else {
        const QStringList partes = valor.split(u':');
        QQuickItem *origen = buscarObjeto(raiz, partes.value(0));
        if (!origen) {
            faltaObjeto(valor);
            return;
        }
        inicio = centro(origen);
        fin = inicio + QPointF(partes.value(1).toDouble(), partes.value(2).toDouble());
    }
    enviarRaton(ventana, QEvent::MouseButtonPress, inicio, boton, boton);
    QCoreApplication::processEvents();
    for (int i = 1; i <= 12; ++i) {
        enviarRaton(ventana, QEvent::MouseMove, inicio + (fin - inicio) * (i / 12.0), Qt::NoButton, boton);
        QCoreApplication::processEvents();
    }
    enviarRaton(ventana, QEvent::MouseButtonRelease, fin, boton, Qt::NoButton);
    QCoreApplication::processEvents();
}

// Key events go to the window, which hands them to the item with the focus,
// as typed keys do.
void enviarTecla(QQuickWindow *ventana, int tecla, Qt::KeyboardModifiers modificadores, const QString &texto)
{
    QKeyEvent pulsada(QEvent::KeyPress, tecla, modificadores, texto);
    QCoreApplication::sendEvent(ventana, &pulsada);
    QKeyEvent soltada(QEvent::KeyRelease, tecla, modificadores, texto);
    QCoreApplication::sendEvent(ventana, &soltada);
    QCoreApplication::processEvents();
}

void teclear(QQuickWindow *ventana, const QList<TeclaCaptura> &teclas)
{
    for (const TeclaCaptura &t : teclas) {
        if (t.tecla == Qt::Key_unknown)
            qWarning().noquote() << u"captura: tecla desconocida \"%1\""_s.arg(t.nombre);
        else
            enviarTecla(ventana, t.tecla, t.modificadores, t.texto);
    }
}

QQmlContext *contextoDe(QQmlApplicationEngine *motor, QQuickWindow *ventana)
{
    QQmlContext *contexto = QQmlEngine::contextForObject(ventana);
    return contexto ? contexto : motor->rootContext();
}

void esperarCondicion(QQmlApplicationEngine *motor, QQuickWindow *ventana, const QString &codigo)
{
    QQmlExpression expresion(contextoDe(motor, ventana), ventana, codigo);
    bool fallo = false;
    const bool cumplida = esperarHasta([&] {
        const bool si = expresion.evaluate().toBool();
        fallo = expresion.hasError();
        return si || fallo;
    });
    if (fallo)
        qWarning().noquote() << u"captura:"_s << expresion.error().description();
    else if (!cumplida && !s_terminar)
        qWarning().noquote() << u"captura: no se cumplió \"%1\" en %2 ms"_s.arg(codigo.trimmed()).arg(kEsperaCondicion);
}

void jugarPaso(QQmlApplicationEngine *motor, QQuickWindow *ventana, const PasoCaptura &paso)
{
    QQuickItem *raiz = ventana->contentItem();
    const QString &clave = paso.clave;
    const QString &valor = paso.valor;
    if (clave == u"tamano") {
        cambiarTamano(ventana, valor);
    } else if (clave == u"esperar") {
        pausar(milisegundosDe(valor));
    } else if (clave == u"hover") {
        if (QQuickItem *item = buscarObjeto(raiz, valor))
            enviarRaton(ventana, QEvent::MouseMove, centro(item), Qt::NoButton, Qt::NoButton);
        else
            faltaObjeto(valor);
    } else if (clave == u"esperarObjeto") {
        const bool aparecio = esperarHasta([&] {
            QQuickItem *item = buscarObjeto(ventana->contentItem(), valor);
            return item && item->isVisible() && !aMedioCargar(item);
        });
        if (!aparecio && !s_terminar)
            qWarning().noquote() << u"captura: no apareció \"%1\" en %2 ms"_s.arg(valor).arg(kEsperaCondicion);
    } else if (clave == u"esperarQue") {
        esperarCondicion(motor, ventana, paso.crudo);
    } else if (clave == u"teclas") {
        teclear(ventana, teclasDePaso(paso.crudo));
    } else if (clave == u"js") {
        QQmlExpression expresion(contextoDe(motor, ventana), ventana, paso.crudo);
        expresion.evaluate();
        if (expresion.hasError())
            qWarning().noquote() << u"captura:"_s << expresion.error().description();
    } else if (clave == u"arrastrar" || clave == u"arrastrarDerecho") {
        arrastrar(ventana, valor, clave == u"arrastrar" ? Qt::LeftButton : Qt::RightButton);
    } else if (clave == u"clic" || clave == u"clicDerecho") {
        const Qt::MouseButton boton = clave == u"clic" ? Qt::LeftButton : Qt::RightButton;
        if (QQuickItem *item = buscarObjeto(raiz, valor)) {
            const QPointF punto = centro(item);
            enviarRaton(ventana, QEvent::MouseButtonPress, punto, boton, boton);
            enviarRaton(ventana, QEvent::MouseButtonRelease, punto, boton, Qt::NoButton);
        } else {
            faltaObjeto(valor);
        }
    } else if (clave == u"vigiaPersona") {
        // The window's check counts what a person starts too, until "no".
        vigiaVentana::contarPersona(valor != u"no");
    } else if (clave == u"dobleClic") {
        if (QQuickItem *item = buscarObjeto(raiz, valor))
            dobleClicEn(ventana, centro(item));
        else
            faltaObjeto(valor);
    } else if (const qsizetype punto = clave.indexOf(u'.'); punto >= 0) {
        const QString nombre = clave.left(punto);
        QQuickItem *objeto = buscarObjeto(raiz, nombre);
        if (!objeto) {
            faltaObjeto(nombre);
            return;
        }
        objeto->setProperty(clave.mid(punto + 1).toUtf8().constData(), valorDePaso(valor));
    }
}

void guardarFoto(QQuickWindow *ventana, const QString &ruta)
{
    const QImage imagen = ventana->grabWindow();
    if (imagen.isNull() || !imagen.save(ruta))
        qWarning().noquote() << u"captura: no se pudo guardar \"%1\""_s.arg(ruta);
}

}  // namespace

void detenerPasosCaptura() { s_terminar = true; }

QString rutaFoto(const QString &rutaPng, const QString &nombre)
{
    return QFileInfo(rutaPng).dir().filePath(nombre);
}

QList<PasoCaptura> pasosCaptura(const QString &pasos)
{
    QList<PasoCaptura> lista;
    for (const QString &pieza : pasos.split(u';', Qt::SkipEmptyParts)) {
        PasoCaptura paso;
        const qsizetype igual = pieza.indexOf(u'=');
        paso.clave = (igual < 0 ? pieza : pieza.left(igual)).trimmed();
        if (igual >= 0) {
            paso.crudo = pieza.mid(igual + 1);
            paso.valor = paso.crudo.trimmed();
        }
        lista.append(paso);
    }
    return lista;
}

QList<TeclaCaptura> teclasDePaso(const QString &texto)
{
    QList<TeclaCaptura> teclas;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        const qsizetype cierre = c == u'{' ? texto.indexOf(u'}', i + 1) : -1;
        if (cierre > i + 1) {
            const QString nombre = texto.mid(i + 1, cierre - i - 1);
            const QKeySequence secuencia = QKeySequence::fromString(nombre, QKeySequence::PortableText);
            TeclaCaptura t;
            t.nombre = nombre;
            if (secuencia.count() == 1 && secuencia[0].key() != Qt::Key_unknown) {
                t.tecla = secuencia[0].key();
                t.modificadores = secuencia[0].keyboardModifiers();
                t.texto = textoDeTecla(t.tecla, t.modificadores);
            }
            teclas.append(t);
            i = cierre;
            continue;
        }
        // A typed character: its text does the typing; Qt's code of a
        // character's key is the code of its upper case.
        TeclaCaptura t;
        t.texto = t.nombre = QString(c);
        t.tecla = c.toUpper().unicode();
        teclas.append(t);
    }
    return teclas;
}

QString textoDeTecla(int tecla, Qt::KeyboardModifiers modificadores)
{
    switch (tecla) {
    case Qt::Key_Tab:
        return u"\t"_s;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return u"\r"_s;
    case Qt::Key_Backspace:
        return u"\b"_s;
    case Qt::Key_Delete:
        return QString(QChar(0x7f));
    default:
        break;
    }
    // Keys below Key_Space and above Latin-1 are named keys (Escape, arrows,
    // F-keys, Home…) and modifiers: they carry no text.
    if (tecla < Qt::Key_Space || tecla > Qt::Key_ydiaeresis)
        return {};
    if (modificadores & Qt::ControlModifier) {
        if (tecla >= Qt::Key_A && tecla <= Qt::Key_Z)
            return QString(QChar(tecla - Qt::Key_A + 1));
        return {};
    }
    const QChar c(tecla);
    return modificadores & Qt::ShiftModifier ? QString(c) : QString(c.toLower());
}

qint64 milisegundosDe(const QString &valor)
{
    bool ok = false;
    const qint64 ms = valor.trimmed().toLongLong(&ok, 10);
    return ok ? std::clamp<qint64>(ms, 0, kEsperaMaxima) : 0;
}

qint64 esperaTotal(const QString &pasos)
{
    qint64 total = 0;
    for (const PasoCaptura &paso : pasosCaptura(pasos)) {
        if (paso.clave == u"esperar")
            total = std::min(total + milisegundosDe(paso.valor), kEsperaMaxima);
    }
    return total;
}

qint64 momentoCaptura(const QString &pasos)
{
    bool conPuntero = false;
    for (const QString &clave : {u"hover="_s, u"clic="_s, u"clicDerecho="_s, u"arrastrar="_s, u"arrastrarDerecho="_s,
                                 u"js="_s, u"dobleClic="_s, u"teclas="_s, u"esperarObjeto="_s, u"esperarQue="_s})
        conPuntero = conPuntero || pasos.contains(clave);
    return (conPuntero ? 5000 : 2500) + esperaTotal(pasos);
}

QQuickWindow *ventanaRaiz(QQmlApplicationEngine *motor)
{
    const QList<QObject *> raices = motor->rootObjects();
    return raices.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(raices.constFirst());
}

QQuickItem *buscarObjeto(QQuickItem *desde, const QString &nombre)
{
    if (!desde)
        return nullptr;
    if (desde->objectName() == nombre)
        return desde;
    const QList<QQuickItem *> hijos = desde->childItems();
    for (QQuickItem *hijo : hijos) {
        if (QQuickItem *encontrado = buscarObjeto(hijo, nombre))
            return encontrado;
    }
    return nullptr;
}

QVariant valorDePaso(const QString &valor)
{
    if (valor == u"true")
        return true;
    if (valor == u"false")
        return false;
    bool ok = false;
    const int entero = valor.toInt(&ok, 10);
    return ok ? QVariant(entero) : QVariant(valor);
}

void capturarPantalla(QQmlApplicationEngine *motor, const QString &rutaPng, const QString &pasos)
{
    const QList<PasoCaptura> lista = pasosCaptura(pasos);
    // The grab happens at the planned moment, or when the steps end if they
    // run past it (a step that waits for a result takes as long as it takes).
    struct Estado
    {
        bool capturada = false;
        bool pasosTerminados = false;
        bool momentoLlegado = false;
    };
    auto estado = std::make_shared<Estado>();
    estado->pasosTerminados = lista.isEmpty();

    if (QQuickWindow *ventana = ventanaRaiz(motor)) {
        // The start-up benchmark measures up to this line.
        QObject::connect(
            ventana, &QQuickWindow::frameSwapped, ventana, [] { qCDebug(lcArranque, "primer cuadro"); },
            Qt::SingleShotConnection);
        ventana->update();
    }

    auto capturar = [motor, rutaPng, estado] {
        // A program asked to end from outside ends as it was asked, with
        // its own code and no picture.
        if (estado->capturada || s_terminar)
            return;
        estado->capturada = true;
        QQuickWindow *ventana = ventanaRaiz(motor);
        if (!ventana) {
            pedirFin(1);
            return;
        }
        const QImage imagen = ventana->grabWindow();
        if (imagen.isNull() || !imagen.save(rutaPng))
            qWarning().noquote() << u"No se pudo guardar la captura en %1"_s.arg(rutaPng);
        pedirFin(0);
    };

    QTimer::singleShot(300, motor, [motor, lista] {
        QQuickWindow *ventana = ventanaRaiz(motor);
        if (!ventana)
            return;
        for (const PasoCaptura &paso : lista) {
            if (paso.clave == u"tamano")
                cambiarTamano(ventana, paso.valor);
        }
    });
    QTimer::singleShot(800, motor, [motor, rutaPng, lista, estado, capturar] {
        // Where a visit that did not end stood, in the start-up category's
        // log: each step's place and key, never its value (a login step
        // carries a password).
        QElapsedTimer desdeInicio;
        desdeInicio.start();
        qsizetype numero = 0;
        for (const PasoCaptura &paso : lista) {
            ++numero;
            pausar(200);
            QQuickWindow *ventana = ventanaRaiz(motor);
            if (!ventana || estado->capturada || s_terminar)
                break;
            esperarCuadro(ventana);
            if (estado->capturada || s_terminar)
                break;
            qCDebug(lcArranque).noquote() << u"paso %1 de %2 (%3) a los %4 ms"_s.arg(numero).arg(lista.size()).arg(
                paso.clave, QString::number(desdeInicio.elapsed()));
            // Whoever waited for its own result takes the picture then,
            // without waiting for the planned moment.
            if (paso.clave == u"capturar") {
                capturar();
                break;
            }
            if (paso.clave == u"foto") {
                guardarFoto(ventana, rutaFoto(rutaPng, paso.valor));
                continue;
            }
            jugarPaso(motor, ventana, paso);
        }
        estado->pasosTerminados = true;
        if (estado->momentoLlegado)
            capturar();
    });
    QTimer::singleShot(std::chrono::milliseconds(momentoCaptura(pasos)), motor, [estado, capturar] {
        estado->momentoLlegado = true;
        if (estado->pasosTerminados)
            capturar();
    });
}
