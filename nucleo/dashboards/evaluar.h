#pragma once

#include "DefBloque.h"
#include "Documento.h"
#include "Evaluacion.h"
#include "Foto.h"
#include "Periodo.h"
#include "Resultado.h"
#include "Valor.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// One evaluation of a dashboard document over a snapshot: every block after
// the blocks that feed it, failures carried downstream, the blocks on a cycle
// marked, and the flow pass last.
namespace tablero {

// Every node id of the document gets its result; nothing is thrown and the
// document and the snapshot are left as they were, so it can be repeated.
// `foto` may be null.
Evaluacion evaluar(const Documento &documento, const Foto *foto, const QHash<QString, QVariantList> &selecciones);

// One node, fed by the counted cables `cables` (indices into the document's
// cables, ascending) from the results so far.
Resultado evaluarNodo(const Nodo &nodo, const Documento &documento, const QList<int> &cables,
                      const QHash<QString, const Nodo *> &indice, const Evaluacion &hastaAhora, const Foto *foto,
                      const QHash<QString, QVariantList> &selecciones);

// The ids in the order evaluar runs them: blocks without counted incoming
// cables first, in document order, then each one as soon as its last input is
// done. An id missing from the list lies on a cycle or downstream of one.
QStringList ordenDeEvaluacion(const Documento &documento);

// A block that did not run: the message, and for a chart a view record that
// draws it.
Resultado falloDeBloque(const DefBloque *definicion, const QString &mensaje);

// What a cable takes from output pin `pin`; a "col:" pin not set by the block
// is the column of its "tabla" output. `error` is written only on failure.
Valor valorDeSalida(const Resultado &resultado, const QString &pin, QString &error);

// Each table the document reads, with the one period that covers every block
// reading it.
QHash<QString, Periodo> planDeLectura(const Documento &documento);
// The same tables once each, in the order the blocks first name them.
QStringList tablasDe(const Documento &documento);

} // namespace tablero
