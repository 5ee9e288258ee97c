/*
 * Feeds arbitrary bytes to the document reader under libFuzzer and aborts as soon as a required
 * property fails. A refused document must give one of two known messages; an accepted one must
 * survive being written and read again, both as a JSON object and as text. Its nodes then supply
 * the period settings and the row times for checks on reading, cutting and joining periods.
 */
#include "dashboards/documentoJson.h"
#include "dashboards/periodos.h"

#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// abort() gives the fuzzer a crash to record together with its input, and unlike assert it still
// works when NDEBUG is defined.
void exigir(bool condicion)
{
    if (!condicion)
        std::abort();
}

bool mensajeConocido(const QString &m)
{
    return m == u"Este dashboard no se puede leer."_s
        || m == u"Este dashboard se hizo con una versión más nueva de Ulmavera."_s;
}

// A fixed present keeps a saved input reproducible: the same bytes give the same cut.
const QDateTime kAhora = QDateTime::fromString(u"2024-05-10T12:00:00Z"_s, Qt::ISODate);

// Rows stamped from the node's own numbers, so that the fuzzer steers the
// times too; the last row has no time at all.
std::shared_ptr<tablero::Tabla> tablaDe(const tablero::Nodo &n)
{
    auto t = std::make_shared<tablero::Tabla>();
    t->nombre = n.id;
    t->columnas = {{u"n"_s, tablero::TipoColumna::numero}, {u"ts"_s, tablero::TipoColumna::fecha}};
    const double horas[] = {n.x, n.y, n.w, n.h};
    for (int i = 0; i < 4; ++i) {
        // Hours become seconds, so an x of 2 stamps row 0 at 14:00. The clamp brings huge values
        // into the range of qint64 before the cast.
        const double s = std::clamp(horas[i] * 3600, -1e12, 1e12);
        (i % 2 ? t->anteriores : t->renglones).append({i, kAhora.addSecs(qint64(s))});
    }
    t->renglones.append({4, QVariant()});
    return t;
}

void revisarPeriodo(const tablero::Nodo &n)
{
    const QString problema = tablero::revisarPeriodo(n.params);
    const tablero::Periodo p = tablero::leerPeriodo(n.params);
    const double horas = tablero::leerHoras(n.params);
    exigir(std::isnan(horas) || (std::isfinite(horas) && horas > 0));
    exigir(std::isfinite(p.horas) && p.horas > 0);
    if (p.tipo == tablero::TipoPeriodo::rango)
        exigir(p.desde.isValid() && p.hasta.isValid() && p.desde <= p.hasta);
    else
        exigir(!p.desde.isValid() && !p.hasta.isValid());
    // What passes the check is read as written, never by a fall-back.
    if (problema.isEmpty()) {
        const QString tipo = n.params.value(u"periodo"_s).toString(u"todo"_s);
        // Ties the order of opcionesPeriodo() to the enum: the index of the text must equal the
        // number of the type.
        exigir(tablero::opcionesPeriodo().indexOf(tipo) == int(p.tipo));
    }

    const auto fuente = tablaDe(n);
    const auto cortada = tablero::recortarAPeriodo(fuente, p, kAhora, fuente->columnaHora());
    if (p.tipo == tablero::TipoPeriodo::todo) {
        // No cut means the very same shared table, not an equal copy.
        exigir(cortada == fuente);
        return;
    }
    exigir(cortada != fuente);
    exigir(cortada->anteriores.size() <= 1);
    // Five rows go in, and the one without a time must drop out, so at most four remain.
    exigir(cortada->renglones.size() + cortada->anteriores.size() <= 4);
    for (const QVariantList &r : cortada->renglones) {
        const QDateTime t = tablero::fechaDeCelda(r, 1);
        exigir(t.isValid() && t >= cortada->desde && t <= cortada->hasta);
    }
    for (const QVariantList &r : cortada->anteriores)
        exigir(tablero::fechaDeCelda(r, 1) < cortada->desde);
}

void revisarUnion(const tablero::Periodo &a, const tablero::Periodo &b)
{
    const tablero::Periodo u = tablero::unirPeriodos(a, b);
    if (u.tipo == tablero::TipoPeriodo::rango)
        exigir(u.desde <= a.desde && u.desde <= b.desde && u.hasta >= a.hasta && u.hasta >= b.hasta);
    if (u.tipo == tablero::TipoPeriodo::ultimas || u.tipo == tablero::TipoPeriodo::ultimas_datos)
        exigir(u.horas >= a.horas && u.horas >= b.horas);
    // Compared whole, so hours or dates left over from a or b would fail.
    if (u.tipo == tablero::TipoPeriodo::todo)
        exigir(u == tablero::Periodo());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano)
{
    // Wraps the bytes without copying them, so texto must not outlive datos; both last for this
    // call.
    const QByteArray texto = QByteArray::fromRawData(reinterpret_cast<const char *>(datos), qsizetype(tamano));
    QString error;
    const std::optional<tablero::Documento> d = tablero::leerDocumentoDeTexto(texto, &error);
    if (!d) {
        exigir(mensajeConocido(error));
        return 0;
    }
    exigir(error.isEmpty() && d->formato == 1);

    // Written and read again, as a draft goes to the database and back.
    const QJsonObject escrito = tablero::escribirDocumento(*d);
    const std::optional<tablero::Documento> otra = tablero::leerDocumento(escrito, nullptr);
    exigir(otra && *otra == *d);
    const std::optional<tablero::Documento> deTexto =
        tablero::leerDocumentoDeTexto(QJsonDocument(escrito).toJson(QJsonDocument::Compact), nullptr);
    exigir(deTexto && *deTexto == *d);

    for (qsizetype i = 0; i < d->nodos.size(); ++i) {
        const tablero::Nodo &n = d->nodos.at(i);
        const tablero::Nodo *primero = d->nodo(n.id);
        // Ids may repeat: nodo() must return the first holder, whose address in the list is not
        // after that of n.
        exigir(primero && primero->id == n.id && primero <= &n);
        revisarPeriodo(n);
        if (i > 0)
            revisarUnion(tablero::leerPeriodo(d->nodos.at(i - 1).params), tablero::leerPeriodo(n.params));
    }
    return 0;
}
