#pragma once

#include "Documento.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The stored form of a dashboard. Drafts, publications and templates come
// from outside, so reading refuses or accepts a whole document and never
// trusts anything but "formato"; what lies inside a node is the rules' and
// the evaluation's to judge.

namespace tablero {

std::optional<Documento> leerDocumento(const QJsonObject &json, QString *error);
// The same from JSON text: what is not one JSON object cannot be read either.
std::optional<Documento> leerDocumentoDeTexto(const QByteArray &texto, QString *error);
QJsonObject escribirDocumento(const Documento &documento);

} // namespace tablero
