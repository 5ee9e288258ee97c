#include "RevisionPantalla.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Items whose look breaks a rule on purpose, by object name, with the reason.
// The one place where such exceptions live.
// A name ending in "*" stands for every name that starts with what is before it.
struct Excepcion
{
    QString nombre;
    QString regla;  // "caja" (spills out of its box), "corte", "encima" or "contraste"
    QString porque;
};

const QString kCabeceraLinea = u"A line card's header and data box are filled with the theme's grey and written in "
                               u"its ordinary text colour, as the board's design fixes them."_s;

const QString kFlechas = u"The tools lane's edge arrows lie over its ends on a panel-coloured ground that hides the "
                          u"tools scrolled under them (a main action must never be among those: that is checked "
                          u"apart)."_s;

const QList<Excepcion> &excepciones()
{
    static const QList<Excepcion> lista{
        {u"numeroTarjeta"_s, u"caja"_s,
         u"A card's number is never cut nor wrapped: still too wide at the least size, it runs on past its width."_s},
        {u"numeroTarjeta"_s, u"encima"_s, u"The number that runs on past its width runs over the unit."_s},
        {u"valor_*"_s, u"encima"_s,
         u"A bar's value label takes its natural width, free to overhang its bar: in a crowded group it meets its "
         u"neighbour's."_s},
        {u"valorFila_*"_s, u"encima"_s,
         u"With two or more series in the lowest rows (26 px) each series' figure sits at its bar, taller than the "
         u"bar: the figures of one row meet."_s},
        {u"maximoKanban"_s, u"corte"_s,
         u"A page scales a block's box, not its drawing: the symbol keeps its least type size and its box clips "
         u"what does not fit."_s},
        {u"tituloLinea"_s, u"contraste"_s, kCabeceraLinea},
        {u"turnoLinea"_s, u"contraste"_s, kCabeceraLinea},
        {u"ordenLinea"_s, u"contraste"_s, kCabeceraLinea},
        {u"piezaLinea"_s, u"contraste"_s, kCabeceraLinea},
        // Estructura: the diagram's table nodes
        {u"rotulo_*"_s, u"contraste"_s,
         u"A table node's header is filled with the theme's grey and written in its ordinary text colour, as the "
         u"diagram's design fixes it."_s},
        {u"nombreCambiado_*"_s, u"contraste"_s,
         u"A changed column's name is cyan on the row's cyan tint: the design marks the change twice on purpose."_s},
        {u"nombreCambiado_*"_s, u"encima"_s,
         u"A changed column's name is written on the line that the node's names leave empty for it."_s},
        {u"tiposNodo"_s, u"contraste"_s,
         u"A column's type is the theme's faint text by design, over the cyan tint when the column changed."_s},
        {u"marcasNodo"_s, u"contraste"_s,
         u"The key mark takes the design's fixed colours: \"nulo\" in the theme's grey, \"PK\" in amber even "
         u"over a changed row's cyan tint."_s},
        // The tool bar of every section
        {u"flechaHerramientas"_s, u"encima"_s,
         kFlechas},
        {u"herramientasAntes"_s, u"encima"_s,
         kFlechas},
        {u"herramientasDespues"_s, u"encima"_s,
         kFlechas},
        // Dashboard editor
        {u"medidaMarco_*"_s, u"encima"_s,
         u"A page's size sits in its corner, below the blocks: a block laid over the corner hides it."_s},
        {u"textoAvisoEditor"_s, u"encima"_s,
         u"The editor's notice floats above the canvas on its own box and hides what lies under it."_s},
    };
    return lista;
}

bool coincide(const QString &nombre, const QString &patron)
{
    return patron.endsWith(u'*') ? nombre.startsWith(QStringView(patron).chopped(1)) : nombre == patron;
}

bool exento(const QString &nombre, QStringView regla)
{
    const QList<Excepcion> &lista = excepciones();
    return !nombre.isEmpty() && std::any_of(lista.cbegin(), lista.cend(), [&](const Excepcion &e) {
        return regla == e.regla && coincide(nombre, e.nombre);
    });
}

enum class Clase { Ninguna, Texto, Campo };

Clase claseDe(const QObject *objeto)
{
    for (const QMetaObject *m = objeto->metaObject(); m; m = m->superClass()) {
        const QByteArrayView nombre(m->className());
        if (nombre == "QQuickText")
            return Clase::Texto;
        if (nombre == "QQuickTextInput" || nombre == "QQuickTextEdit")
            return Clase::Campo;
        if (nombre == "QQuickItem")
            return Clase::Ninguna;
    }
    return Clase::Ninguna;
}

bool esFlickable(const QQuickItem *item)
{
    for (const QMetaObject *m = item->metaObject(); m; m = m->superClass()) {
        if (QByteArrayView(m->className()) == "QQuickFlickable")
            return true;
    }
    return false;
}

// A view whose content is larger than itself: what it shows at its edges is
// cut by scrolling, as it should be.
bool esDesplazable(const QQuickItem *item)
{
    if (!esFlickable(item))
        return false;
    return item->property("contentWidth").toReal() > item->width() + 1 ||
           item->property("contentHeight").toReal() > item->height() + 1;
}

struct TextoVisto
{
    QQuickItem *item = nullptr;
    Clase clase = Clase::Ninguna;
    QRectF pintado;  // where its glyphs are, in scene coordinates
    QRectF visible;  // the part that shows through its clipping parents
    qreal opacidad = 1;
    // Drawn through a parent at 70 % opacity or less: dimmed on purpose, as a
    // card without data is, and held to the contrast of disabled text (none).
    bool atenuado = false;
    // The screen needs it whole: marked essential, or the label of a main action.
    bool esencial = false;
    qsizetype orden = 0;
};

// A control one clicks or types into, or a main action, as drawn: `orden` is
// its place in the painting order, so that what comes later lies on top.
struct ControlVisto
{
    QQuickItem *item = nullptr;
    QRectF entero;   // its whole box, in scene coordinates
    QRectF visible;  // the part that shows through its clipping parents
    qsizetype orden = 0;
    bool principal = false;
};

// An opaque surface (a filled rectangle drawn at full opacity): what lies
// wholly under it and was painted before it is not on screen.
struct Tapa
{
    QQuickItem *item = nullptr;
    QRectF visible;
    qsizetype orden = 0;
};

// What the screen or the test names as needing to be seen: objectName
// patterns, a final "*" standing for any ending.
struct Marcas
{
    QStringList principales;
    QStringList esenciales;
};

struct Recorrido
{
    QRectF ventana;
    Marcas marcas;
    QList<TextoVisto> textos;
    QList<ControlVisto> controles;
    QList<Tapa> tapas;
    QStringList problemas;
    qsizetype orden = 0;
};

QString describir(const QQuickItem *item)
{
    QString texto = item->property("text").toString().simplified();
    if (texto.size() > 40)
        texto = texto.left(39) + u'…';
    const QString nombre = item->objectName().isEmpty() ? QString() : u" (%1)"_s.arg(item->objectName());
    return u"«%1»%2"_s.arg(texto, nombre);
}

QString describirRect(const QRectF &r)
{
    return u"%1,%2 %3×%4"_s.arg(qRound(r.x())).arg(qRound(r.y())).arg(qRound(r.width())).arg(qRound(r.height()));
}

// A text with no elide and no wrapping that is wider than its box spills out
// of it; one that elides or wraps does what its item asks.
void revisarCaja(const TextoVisto &t, Recorrido &r)
{
    if (t.clase != Clase::Texto || exento(t.item->objectName(), u"caja"))
        return;
    const int elide = t.item->property("elide").toInt();
    const int ajuste = t.item->property("wrapMode").toInt();
    constexpr int kElideNone = 3;
    if (elide != kElideNone || ajuste != 0)
        return;
    const qreal ancho = t.item->property("contentWidth").toReal();
    if (ancho > t.item->width() + 1)
        r.problemas.append(u"%1 no cabe en su caja: %2 px de texto en %3 px"_s.arg(describir(t.item))
                               .arg(qRound(ancho))
                               .arg(qRound(t.item->width())));
}

bool heredaDe(const QObject *objeto, std::initializer_list<QByteArrayView> clases)
{
    for (const QMetaObject *m = objeto->metaObject(); m; m = m->superClass()) {
        if (std::find(clases.begin(), clases.end(), QByteArrayView(m->className())) != clases.end())
            return true;
    }
    return false;
}

// What a person clicks or types into: a text drawn over one hides it or reads
// as its label.
bool esControl(const QQuickItem *item)
{
    return heredaDe(item, {"QQuickAbstractButton", "QQuickComboBox", "QQuickSpinBox", "QQuickSlider",
                           "QQuickRangeSlider", "QQuickDial", "QQuickTextField", "QQuickTextArea"});
}

bool nombrado(const QQuickItem *item, const QStringList &patrones)
{
    const QString nombre = item->objectName();
    return !nombre.isEmpty() && std::any_of(patrones.cbegin(), patrones.cend(), [&](const QString &p) {
        return coincide(nombre, p);
    });
}

// A screen marks its bars' main actions with `property bool accionPrincipal:
// true`, and the texts it cannot do without with `property bool textoEsencial:
// true`; a test may name more by objectName.
bool esPrincipal(const QQuickItem *item, const Marcas &marcas)
{
    return item->property("accionPrincipal").toBool() || nombrado(item, marcas.principales);
}

bool esEsencial(const QQuickItem *item, const Marcas &marcas)
{
    return item->property("textoEsencial").toBool() || nombrado(item, marcas.esenciales);
}

// The children in the order they are painted: by z, then as declared.
QList<QQuickItem *> enOrdenDePintura(const QQuickItem *item)
{
    QList<QQuickItem *> hijos = item->childItems();
    std::stable_sort(hijos.begin(), hijos.end(), [](const QQuickItem *a, const QQuickItem *b) {
        return a->z() < b->z();
    });
    return hijos;
}

struct Recorte
{
    QRectF rect;
    bool desplazable = false;  // a view that scrolls, or holds one: scrolling may cut at its edges
};

// The part of `entero` that shows through the clipping parents; `cortador`
// gets the first parent that cuts it where scrolling does not explain it.
QRectF parteVisible(QRectF visible, const QList<Recorte> &recortes, QString *cortador = nullptr)
{
    for (const Recorte &recorte : recortes) {
        const QRectF dentro = visible & recorte.rect;
        if (cortador && !recorte.desplazable && dentro.isValid() &&
            (dentro.width() < visible.width() - 1 || dentro.height() < visible.height() - 1))
            *cortador = describirRect(recorte.rect);
        visible = dentro;
    }
    return visible;
}

void verTexto(QQuickItem *item, Clase clase, qreal opacidad, bool atenuado, bool enPrincipal,
              const QList<Recorte> &recortes, Recorrido &r)
{
    TextoVisto t{item, clase, item->mapRectToScene(item->boundingRect()), {}, opacidad, atenuado,
                 enPrincipal || esEsencial(item, r.marcas), r.orden};
    QRectF visible = t.pintado & r.ventana;
    if (item->clip())
        visible &= item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    QString quien;
    visible = parteVisible(visible, recortes, &quien);
    if (visible.width() < 3 || visible.height() < 3)
        return;
    t.visible = visible;
    r.textos.append(t);
    if (!quien.isEmpty() && !exento(item->objectName(), u"corte"))
        r.problemas.append(u"%1 queda cortado por un padre que recorta (%2)"_s.arg(describir(item), quien));
    revisarCaja(t, r);
    if (t.esencial && item->property("truncated").toBool())
        r.problemas.append(u"%1 se abrevia y la pantalla lo necesita entero"_s.arg(describir(item)));
}

void recorrer(QQuickItem *item, qreal opacidad, bool atenuado, bool enPrincipal, QList<Recorte> recortes,
              Recorrido &r)
{
    if (!item->isVisible())
        return;
    opacidad *= item->opacity();
    if (opacidad < 0.02)
        return;
    const bool principal = esPrincipal(item, r.marcas);
    enPrincipal = enPrincipal || principal;
    const Clase clase = claseDe(item);
    if (clase != Clase::Ninguna && !item->property("text").toString().trimmed().isEmpty())
        verTexto(item, clase, opacidad, atenuado, enPrincipal, recortes, r);
    // A piece marked `property bool verseEntera: true` (a board card, read
    // from across the floor) shows whole or not at all: a view that scrolls
    // may hide it, never cut it at its edge.
    if (item->property("verseEntera").toBool()) {
        const QRectF entera = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF vista = parteVisible(entera & r.ventana, recortes);
        if (vista.width() >= 3 && vista.height() >= 3
            && (vista.width() < entera.width() - 1 || vista.height() < entera.height() - 1))
            r.problemas.append(u"%1 se ve a medias (%2 de %3): se ve entera o no se ve"_s.arg(
                describir(item), describirRect(vista), describirRect(entera)));
    }
    if (principal || esControl(item)) {
        const QRectF entero = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        r.controles.append({item, entero, parteVisible(entero & r.ventana, recortes), r.orden, principal});
    }
    if (opacidad > 0.99 && heredaDe(item, {"QQuickRectangle"}) &&
        item->property("color").value<QColor>().alpha() == 255) {
        const QRectF entero = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        r.tapas.append({item, parteVisible(entero & r.ventana, recortes), r.orden});
    }
    ++r.orden;
    if (esDesplazable(item)) {
        for (Recorte &recorte : recortes)
            recorte.desplazable = true;
    }
    if (item->clip())
        recortes.append({item->mapRectToScene(QRectF(0, 0, item->width(), item->height())), esFlickable(item)});
    for (QQuickItem *hijo : enOrdenDePintura(item))
        recorrer(hijo, opacidad, atenuado || item->opacity() <= 0.7, enPrincipal, recortes, r);
}

bool seTocan(const QRectF &a, const QRectF &b)
{
    const QRectF comun = a & b;
    return comun.width() > 2 && comun.height() > 2;
}

bool unoDentroDelOtro(const QQuickItem *a, const QQuickItem *b)
{
    return a->isAncestorOf(b) || b->isAncestorOf(a) || a == b;
}

// The opaque surface painted after `item` that covers all of `visible`, if
// any: a view laid over a canvas hides the canvas's blocks on purpose.
const Tapa *tapaDe(const QQuickItem *item, qsizetype orden, const QRectF &visible, const Recorrido &r)
{
    const QRectF holgado = visible.adjusted(0.5, 0.5, -0.5, -0.5);
    for (const Tapa &tapa : r.tapas) {
        if (tapa.orden > orden && !unoDentroDelOtro(tapa.item, item) && tapa.visible.contains(holgado))
            return &tapa;
    }
    return nullptr;
}

// What lies wholly under an opaque surface is not on screen: it is judged no
// further, unless the screen needs it, which is then a fault.
void quitarTapados(Recorrido &r)
{
    r.textos.removeIf([&r](const TextoVisto &t) {
        const Tapa *tapa = tapaDe(t.item, t.orden, t.visible, r);
        if (tapa && t.esencial)
            r.problemas.append(u"%1 queda tapado por %2"_s.arg(describir(t.item), describir(tapa->item)));
        return tapa != nullptr;
    });
    r.controles.removeIf([&r](const ControlVisto &c) {
        return !c.principal && tapaDe(c.item, c.orden, c.visible, r);
    });
}

void revisarEncimas(Recorrido &r)
{
    for (qsizetype i = 0; i < r.textos.size(); ++i) {
        const TextoVisto &a = r.textos.at(i);
        if (exento(a.item->objectName(), u"encima"))
            continue;
        for (qsizetype j = i + 1; j < r.textos.size(); ++j) {
            const TextoVisto &b = r.textos.at(j);
            if (seTocan(a.visible, b.visible) && !exento(b.item->objectName(), u"encima"))
                r.problemas.append(u"%1 se encima con %2"_s.arg(describir(a.item), describir(b.item)));
        }
        // A control's own label lies inside it; any other text over it hides it.
        for (const ControlVisto &c : std::as_const(r.controles)) {
            if (esControl(c.item) && !unoDentroDelOtro(a.item, c.item) && seTocan(a.visible, c.visible) &&
                !exento(c.item->objectName(), u"encima"))
                r.problemas.append(u"%1 se encima con el control %2"_s.arg(describir(a.item), describir(c.item)));
        }
    }
}

// A main action shows whole, inside every clipping parent (a tool bar's lane
// among them), with no other control painted over it (such as the lane's
// scroll arrow): the person must not have to scroll the bar to reach it.
void revisarPrincipales(Recorrido &r)
{
    for (const ControlVisto &p : std::as_const(r.controles)) {
        if (!p.principal)
            continue;
        if (p.visible.width() < p.entero.width() - 1 || p.visible.height() < p.entero.height() - 1) {
            r.problemas.append(u"La acción principal %1 no se ve entera: queda a la vista %2 de %3"_s.arg(
                describir(p.item), describirRect(p.visible), describirRect(p.entero)));
            continue;
        }
        // Another control or an opaque surface painted after it, over it.
        const QQuickItem *encima = nullptr;
        for (const ControlVisto &c : std::as_const(r.controles)) {
            if (!encima && c.orden > p.orden && esControl(c.item) && !unoDentroDelOtro(p.item, c.item) &&
                seTocan(p.visible, c.visible))
                encima = c.item;
        }
        for (const Tapa &tapa : std::as_const(r.tapas)) {
            if (!encima && tapa.orden > p.orden && !unoDentroDelOtro(p.item, tapa.item) &&
                seTocan(p.visible, tapa.visible))
                encima = tapa.item;
        }
        if (encima)
            r.problemas.append(u"La acción principal %1 queda debajo de %2"_s.arg(describir(p.item), describir(encima)));
    }
}

// Every name the test lists must be found on screen.
void revisarNombrados(const QStringList &patrones, bool principales, Recorrido &r)
{
    for (const QString &patron : patrones) {
        const bool visto = principales ? std::any_of(r.controles.cbegin(), r.controles.cend(), [&](const ControlVisto &c) {
            return c.principal && coincide(c.item->objectName(), patron);
        }) : std::any_of(r.textos.cbegin(), r.textos.cend(), [&](const TextoVisto &t) {
            return coincide(t.item->objectName(), patron);
        });
        if (!visto)
            r.problemas.append(u"No se ve %1 «%2»"_s.arg(principales ? u"la acción principal"_s : u"el texto"_s,
                                                           patron));
    }
}

double canal(double v)
{
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminancia(const QColor &c)
{
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
}

double contraste(const QColor &a, const QColor &b)
{
    const double la = luminancia(a);
    const double lb = luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int distancia(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// What is behind a text: the commonest colour of its box that is not close to
// the text's own colour (the glyphs and their smoothed edges).
std::optional<QColor> fondoDe(const QImage &imagen, const QRect &caja, QRgb tinta)
{
    QHash<QRgb, int> cuenta;
    for (int y = caja.top(); y <= caja.bottom(); ++y) {
        for (int x = caja.left(); x <= caja.right(); ++x) {
            const QRgb p = imagen.pixel(x, y) | 0xff000000u;
            if (distancia(p, tinta) > 60)
                ++cuenta[p];
        }
    }
    if (cuenta.isEmpty())
        return std::nullopt;
    const auto mayor = std::max_element(cuenta.cbegin(), cuenta.cend());
    return QColor(mayor.key());
}

bool esGrande(const QFont &letra)
{
    const qreal px = letra.pixelSize() > 0 ? letra.pixelSize() : letra.pointSizeF() * 96.0 / 72.0;
    return px >= 24 || (letra.bold() && px >= 18.66);
}

void revisarContraste(const QImage &imagen, const QList<QColor> &apagados, Recorrido &r)
{
    for (const TextoVisto &t : std::as_const(r.textos)) {
        if (!t.item->isEnabled() || t.atenuado || exento(t.item->objectName(), u"contraste"))
            continue;
        const QColor color = t.item->property("color").value<QColor>();
        if (std::any_of(apagados.cbegin(), apagados.cend(), [&](const QColor &c) { return c.rgb() == color.rgb(); }))
            continue;
        const QRect caja = t.visible.toAlignedRect() & imagen.rect();
        const std::optional<QColor> fondo = fondoDe(imagen, caja, color.rgb());
        // Nothing of another colour behind it: the text is drawn on its own
        // colour, or one too close to tell apart, and cannot be read.
        if (!fondo) {
            r.problemas.append(u"%1 no se ve: detrás solo hay su propio color, %2"_s.arg(describir(t.item),
                                                                                     color.name()));
            continue;
        }
        const double alfa = color.alphaF() * t.opacidad;
        const QColor tinta = QColor::fromRgbF(float(alfa * color.redF() + (1 - alfa) * fondo->redF()),
                                              float(alfa * color.greenF() + (1 - alfa) * fondo->greenF()),
                                              float(alfa * color.blueF() + (1 - alfa) * fondo->blueF()));
        const double minimo = esGrande(t.item->property("font").value<QFont>()) ? 3.0 : 4.5;
        const double razon = contraste(tinta, *fondo);
        if (razon < minimo)
            r.problemas.append(u"%1 se lee mal: %2 sobre %3, %4:1 (mínimo %5:1)"_s.arg(describir(t.item),
                                                                                     tinta.name(), fondo->name())
                                   .arg(razon, 0, 'f', 2)
                                   .arg(minimo, 0, 'f', 1));
    }
}

}  // namespace

QString RevisionPantalla::capturas() const
{
    return qEnvironmentVariable("ULMAVERA_CAPTURAS");
}

QStringList RevisionPantalla::revisar(QQuickItem *raiz, const QVariantMap &opciones)
{
    if (!raiz || !raiz->window())
        return {u"No hay pantalla que revisar"_s};
    QQuickWindow *ventana = raiz->window();
    const QImage imagen = ventana->grabWindow().convertToFormat(QImage::Format_RGB32);
    if (imagen.isNull())
        return {u"No se pudo dibujar la pantalla"_s};
    Recorrido r;
    r.ventana = QRectF(0, 0, imagen.width(), imagen.height()) & raiz->mapRectToScene(raiz->boundingRect());
    QList<QColor> apagados;
    for (const QVariant &c : opciones.value(u"apagados"_s).toList())
        apagados.append(c.value<QColor>());
    r.marcas.principales = opciones.value(u"principales"_s).toStringList();
    r.marcas.esenciales = opciones.value(u"esenciales"_s).toStringList();
    recorrer(raiz, 1.0, false, false, {}, r);
    revisarNombrados(r.marcas.principales, true, r);
    revisarNombrados(r.marcas.esenciales, false, r);
    quitarTapados(r);
    revisarEncimas(r);
    revisarPrincipales(r);
    revisarContraste(imagen, apagados, r);
    const QString nombre = opciones.value(u"nombre"_s).toString();
    if (!capturas().isEmpty() && !nombre.isEmpty())
        imagen.copy(r.ventana.toAlignedRect()).save(QDir(capturas()).filePath(nombre + u".png"_s));
    return r.problemas;
}

void RevisionPantalla::pedirCuadro(QQuickItem *item) const
{
    if (item && item->window())
        item->window()->update();
}
