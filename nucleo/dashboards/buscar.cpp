/*
 * Completes each row of the input table with chosen columns from the catalogue row that has the
 * same key. Inputs, key columns and wanted columns are checked first, then the catalogue is
 * indexed by key text, and only after that is the input copied and widened. Column headers,
 * current rows and earlier rows all grow by the same number of cells in the same order, which
 * keeps every brought value under its own column. Rows without a partner stay in the table with
 * empty cells and are counted for a notice.
 */
#include "buscar.h"

#include "piezasBloque.h"
#include "reglas.h"
#include "valores.h"

#include <QHash>
#include <QSet>

#include <memory>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

// A brought column never hides one the table has: "nombre (catálogo)", then
// "nombre (catálogo) 2", 3…
QString nombreLibre(const QString &nombre, const QSet<QString> &usados)
{
    if (!usados.contains(nombre))
        return nombre;
    QString candidato = u"%1 (catálogo)"_s.arg(nombre);
    // Counting starts at 2 because the unnumbered candidate is the first; the loop ends because
    // `usados` is finite.
    for (int n = 2; usados.contains(candidato); ++n)
        candidato = u"%1 (catálogo) %2"_s.arg(nombre).arg(n);
    return candidato;
}

} // namespace

Resultado evaluarBuscar(const Contexto &contexto)
{
    const std::shared_ptr<Tabla> entrada = tablaDeEntrada(contexto, u"tabla"_s);
    if (!entrada)
        return fallo(u"Falta conectar una tabla."_s);
    const std::shared_ptr<Tabla> catalogo = tablaDeEntrada(contexto, u"catalogo"_s);
    if (!catalogo)
        return fallo(u"Falta conectar el catálogo."_s);
    const QString llave = contexto.params.value(u"llave"_s).toString();
    const QString llaveCatalogo = contexto.params.value(u"llaveCatalogo"_s).toString();
    if (llave.isEmpty() || llaveCatalogo.isEmpty())
        return fallo(u"Elige la llave de las dos tablas."_s);
    const int columnaLlave = entrada->columna(llave);
    if (columnaLlave < 0)
        return fallo(textoSinColumna(llave));
    const int columnaLlaveCatalogo = catalogo->columna(llaveCatalogo);
    if (columnaLlaveCatalogo < 0)
        return fallo(textoSinColumna(llaveCatalogo));
    QList<int> traidas;
    for (const QString &nombre : listaDeTextos(contexto.params.value(u"columnas"_s))) {
        const int c = catalogo->columna(nombre);
        if (c < 0)
            return fallo(textoSinColumna(nombre));
        traidas.append(c);
    }

    // Keys match on their text, so 7, 7.0 and "7" find the same row.
    QHash<QString, int> filaDe;
    filaDe.reserve(catalogo->renglones.size());
    for (qsizetype i = 0; i < catalogo->renglones.size(); ++i) {
        // value() gives an invalid QVariant when the row is too short to reach the key column,
        // where at() would need the cell to exist.
        const QVariant celda = catalogo->renglones.at(i).value(columnaLlaveCatalogo);
        // Skipped before the duplicate check, so several catalogue rows without a key do not count
        // as a repeated one.
        if (esVacio(celda))
            continue;
        const QString texto = celda.toString();
        // insert() would silently replace the earlier row, and the match would then depend on
        // catalogue order.
        if (filaDe.contains(texto))
            return fallo(u"La llave se repite en el catálogo."_s);
        filaDe.insert(texto, int(i));
    }

    std::shared_ptr<Tabla> salida = copiaParaAmpliar(*entrada, contexto.nodoId);
    QSet<QString> usados;
    for (const Columna &c : std::as_const(salida->columnas))
        usados.insert(c.nombre);
    for (int c : std::as_const(traidas)) {
        const Columna &origen = catalogo->columnas.at(c);
        const QString nombre = nombreLibre(origen.nombre, usados);
        // Reserved at once, so two brought columns cannot end up with the same name either.
        usados.insert(nombre);
        salida->columnas.append({nombre, origen.tipo});
    }

    int sinPareja = 0;
    for (QVariantList &renglon : salida->renglones) {
        const QVariant celda = renglon.at(columnaLlave);
        // An empty key goes straight to cend() and so shares the path of a key that was not found.
        const auto pareja = esVacio(celda) ? filaDe.cend() : filaDe.constFind(celda.toString());
        renglon.reserve(renglon.size() + traidas.size());
        if (pareja == filaDe.cend()) {
            ++sinPareja;
            for (qsizetype k = 0; k < traidas.size(); ++k)
                renglon.append(QVariant());
            continue;
        }
        const QVariantList &deCatalogo = catalogo->renglones.at(*pareja);
        for (int c : std::as_const(traidas))
            renglon.append(deCatalogo.value(c));
    }
    // Earlier rows are not looked up in the catalogue; they get empty cells only to keep their
    // width in step with the columns.
    for (QVariantList &renglon : salida->anteriores) {
        for (qsizetype k = 0; k < traidas.size(); ++k)
            renglon.append(QVariant());
    }
    if (sinPareja == 0)
        return resultadoTabla(salida);
    // Added, not assigned, to keep a count the table already carries; the notice below speaks only
    // of the rows this block left without a partner.
    salida->sinPareja += sinPareja;
    Resultado r = resultadoTabla(salida);
    r.vista.insert(u"aviso"_s, textoSinPareja(sinPareja));
    return r;
}

} // namespace tablero
