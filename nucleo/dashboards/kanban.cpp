#include "kanban.h"

#include "piezasBloque.h"
#include "valores.h"

#include <QVariant>
#include <QVariantMap>

#include <array>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

const QString kFaltan = u"Faltan datos del kanban."_s;

QString cifra(double numero)
{
    return QString::number(numero, 'g', 15);
}

} // namespace

const QList<std::pair<QString, QString>> &datosKanban()
{
    static const QList<std::pair<QString, QString>> datos{{u"demanda"_s, u"Demanda (piezas por hora)"_s},
                                                          {u"reposicion"_s, u"Reposición (horas)"_s},
                                                          {u"margen"_s, u"Margen (0.2 = 20 %)"_s},
                                                          {u"contenedor"_s, u"Piezas por contenedor"_s}};
    return datos;
}

QList<PinDef> salidasKanban(const QJsonObject &, const QJsonArray &)
{
    static const QList<PinDef> pines{{u"tarjetas"_s, u"Tarjetas"_s, u"valor"_s, false, false},
                                     {u"maximo"_s, u"Máximo"_s, u"valor"_s, false, false}};
    return pines;
}

Resultado evaluarKanban(const Contexto &contexto)
{
    const QJsonValue parametroModo = contexto.params.value(u"reducir"_s);
    const QString modo = parametroModo.isString() ? parametroModo.toString() : u"ultimo"_s;

    std::array<double, 4> x{};
    const QList<std::pair<QString, QString>> &datos = datosKanban();
    for (qsizetype i = 0; i < datos.size(); ++i) {
        const QString &id = datos.at(i).first;
        // A cable wins over the parameter, even over a valid one: the
        // parameter is only what the block uses while nothing is connected.
        const QList<Valor> llegados = contexto.entradas.value(id);
        const std::optional<double> valor =
            llegados.isEmpty() ? numeroParam(contexto.params, id, 0) : reducir(&llegados.first(), modo);
        if (!valor || !std::isfinite(*valor) || *valor < 0)
            return vistaDeError(u"kanban"_s, kFaltan);
        x[size_t(i)] = *valor;
    }
    const double demanda = x[0];
    const double reposicion = x[1];
    const double margen = x[2];
    const double contenedor = x[3];
    if (contenedor < 1)
        return vistaDeError(u"kanban"_s, kFaltan);

    const double a = reposicion * demanda;
    const double b = a * (margen + 1);
    const double c = b / contenedor;
    // The tolerance keeps a quotient that only rounding lifted above a whole
    // number (11 × 1.1 ÷ 1.21 is 10.000000000000002) from asking for a card
    // more.
    double tarjetas = std::ceil(c - 1e-9);
    // Also turns a minus zero into 0.
    if (!(tarjetas > 0))
        tarjetas = 0;
    const double maximo = tarjetas * contenedor;
    if (!std::isfinite(maximo))
        return vistaDeError(u"kanban"_s, kFaltan);

    // One pass, so that a "%" in a figure is never taken for a placeholder.
    const QString formula = u"%1 %2 × %3 = %4 %5"_s.arg(cifra(tarjetas), tarjetas == 1 ? u"tarjeta"_s : u"tarjetas"_s,
                                                         cifra(contenedor), cifra(maximo),
                                                         maximo == 1 ? u"pieza"_s : u"piezas"_s);
    Resultado r;
    r.salidas.insert(u"tarjetas"_s, Valor(QVariant(tarjetas)));
    r.salidas.insert(u"maximo"_s, Valor(QVariant(maximo)));
    r.vista = QVariantMap{{u"tipo"_s, u"kanban"_s},
                          {u"tarjetas"_s, tarjetas},
                          {u"maximo"_s, maximo},
                          {u"formula"_s, formula}};
    return r;
}

} // namespace tablero
