#pragma once

#include "Cable.h"
#include "Documento.h"

#include <QString>
#include <QStringList>

#include <optional>

// The rules the dashboards model applies while a document is edited and when
// it is published: the pages, the cables that may be added and what of a
// draft gets published. Pure functions; the document is never changed.
namespace tablero {

// The charts on the page of frame `marco`, in document order; empty when that
// id is not a frame.
QStringList nodosEnMarco(const Documento &documento, const QString &marco);
// The charts that no frame holds but that overlap one: half on a page.
QStringList graficasAMedias(const Documento &documento);

// The type of a pin, or "" when the node, its kind or the pin is unknown.
QString tipoDePin(const Documento &documento, const QString &nodo, const QString &pin, bool salida);
bool tiposCompatibles(const QString &salida, const QString &entrada);

// "" when the proposed cable (not yet in the document) may be added;
// otherwise the message to show.
QString revisarConexion(const Documento &documento, const Cable &cable);

// The pages with their charts and everything those depend on; no document,
// and the message through `error` (may be null), when nothing can be
// published.
std::optional<Documento> documentoPublicable(const Documento &borrador, QString *error);

// The notice of the blocks whose rows did not all find a pair in a catalogue.
QString textoSinPareja(int cuantos);

} // namespace tablero
