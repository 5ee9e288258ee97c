/*
 * Turns table rows into groups and time-ordered sequences for blocks that follow something over
 * time. renglonesConHora first copies out the rows with a usable time, agruparRenglones then
 * answers lists of positions, and ordenarPorColumna reorders one such list in place. A position
 * only means something in the list it was computed from, so the same `renglones` has to go to
 * both. No state is kept between calls.
 */
#include "renglones.h"

#include "valores.h"

#include <QHash>
#include <QMetaType>

#include <algorithm>

namespace tablero {

namespace {

// Between the texts of a key's cells: a control character no cell text is
// expected to hold, so "a" + "b c" and "a b" + "c" stay apart.
constexpr QChar kRenglonesSeparadorClave = QChar(0x1F);

} // namespace

// Positions taken afterwards count in the filtered list: if row 1 of three has no time, row 2 of
// the table becomes position 1. A negative column gives no rows at all, not the input unchanged.
QList<QVariantList> renglonesConHora(const QList<QVariantList> &renglones, int columna)
{
    QList<QVariantList> conHora;
    if (columna < 0)
        return conHora;
    conHora.reserve(renglones.size());
    for (const QVariantList &renglon : renglones) {
        if (columna < renglon.size() && renglon.at(columna).toDateTime().isValid())
            conHora.append(renglon);
    }
    return conHora;
}

QString claveDeGrupoTexto(const QVariantList &renglon, const QList<int> &columnas)
{
    if (columnas.size() == 1)
        return celdaOVacia(renglon, columnas.first()).toString();
    QString clave;
    for (qsizetype i = 0; i < columnas.size(); ++i) {
        // Decided by position, not by whether `clave` has text yet: ("", "x") and ("x", "") stay
        // different keys.
        if (i > 0)
            clave += kRenglonesSeparadorClave;
        clave += celdaOVacia(renglon, columnas.at(i)).toString();
    }
    return clave;
}

// `claves` is appended to and not cleared, so it must arrive empty for its indexes to match the
// groups.
QList<QList<int>> agruparRenglones(const QList<QVariantList> &renglones, const QList<int> &columnas,
                                   QStringList *claves)
{
    QList<QList<int>> grupos;
    if (columnas.isEmpty()) {
        // One group with the empty key; no key to build per row.
        if (!renglones.isEmpty()) {
            QList<int> todos(renglones.size());
            for (qsizetype i = 0; i < renglones.size(); ++i)
                todos[i] = int(i);
            grupos.append(todos);
            if (claves)
                claves->append(QString());
        }
        return grupos;
    }
    // From each key to its group's index in `grupos`: keys A, B, A give the groups {0, 2} and {1}.
    QHash<QString, qsizetype> lugarDeClave;
    for (qsizetype i = 0; i < renglones.size(); ++i) {
        const QString clave = claveDeGrupoTexto(renglones.at(i), columnas);
        auto lugar = lugarDeClave.constFind(clave);
        if (lugar == lugarDeClave.cend()) {
            // The size is read before the append, which makes it the index the new group is about
            // to get.
            lugar = lugarDeClave.insert(clave, grupos.size());
            grupos.append(QList<int>());
            if (claves)
                claves->append(clave);
        }
        grupos[*lugar].append(int(i));
    }
    return grupos;
}

int compararValores(const QVariant &a, const QVariant &b)
{
    const bool aVacio = esVacio(a);
    const bool bVacio = esVacio(b);
    if (aVacio || bVacio)
        return aVacio == bVacio ? 0 : (aVacio ? 1 : -1);
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
        const QDateTime ha = a.toDateTime();
        const QDateTime hb = b.toDateTime();
        return ha < hb ? -1 : (hb < ha ? 1 : 0);
    }
    // numeroDe refuses texts, so the numbers 9 and 10 go by value while the texts "9" and "10" go
    // by characters, "10" first.
    const std::optional<double> na = numeroDe(a);
    const std::optional<double> nb = numeroDe(b);
    if (na && nb)
        return *na < *nb ? -1 : (*nb < *na ? 1 : 0);
    const int orden = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    return orden < 0 ? -1 : (orden > 0 ? 1 : 0);
}

// Every position must be a valid row of `renglones`; only the column is checked.
void ordenarPorColumna(QList<int> &posiciones, const QList<QVariantList> &renglones, int columna)
{
    if (columna < 0 || posiciones.size() < 2)
        return;
    const auto menor = [&](int a, int b) {
        return compararValores(celdaOVacia(renglones.at(a), columna),
                               celdaOVacia(renglones.at(b), columna))
            < 0;
    };
    // Readings nearly always arrive in time order: one pass tells, and the
    // sort is only paid for when it changes something.
    if (std::is_sorted(posiciones.cbegin(), posiciones.cend(), menor))
        return;
    // Cells 5, 3, 5 turn positions {0, 1, 2} into {1, 0, 2}: equal cells keep their order.
    std::stable_sort(posiciones.begin(), posiciones.end(), menor);
}

QDateTime finDeVentana(const Contexto &contexto, const Tabla &tabla)
{
    QDateTime fin = contexto.foto ? contexto.foto->hora : QDateTime();
    // An invalid time counts as earlier than a valid one, so without the check on `fin` a known
    // `hasta` would not replace an unknown snapshot time.
    if (tabla.hasta.isValid() && (!fin.isValid() || tabla.hasta < fin))
        fin = tabla.hasta;
    return fin;
}

} // namespace tablero
