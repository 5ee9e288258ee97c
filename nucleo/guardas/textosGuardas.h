#pragma once

#include <QString>

// What a person reads when a statement gave up: a lock not granted in time
// (55P03), a statement cancelled or over its time (57014), a deadlock
// (40P01). Empty for any other code.
QString textoEspera(const QString &codigo);

QString textoReglasAbrir();
QString textoReglasGuardar();
QString textoReglasCambiar();
QString textoSinRevisar();
QString textoSinApartarAbrir();
QString textoSinApartarGuardar();
QString textoSinApartarCambiar();
QString textoTiposAbrir();
QString textoTiposGuardar();
QString textoTiposCambiar();
