#pragma once

#include "Contexto.h"
#include "Incremento.h"
#include "IntervaloRenglon.h"
#include "Tabla.h"
#include "Valor.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

// How the blocks read cells, parameters and pins, so that every family treats
// empty cells, texts, yes/no values and NaN alike. A missing number is an
// empty optional, or NaN inside a list of doubles.
namespace tablero {

// Invalid, null or an empty text. Blanks, a zero and a false are values.
bool esVacio(const QVariant &valor);
// The cell of a row, or an invalid value where the row has none: a negative
// column, or a row shorter than its table. By reference, because sorting
// compares a pair of cells per step and copying them would cost more than
// comparing.
const QVariant &celdaOVacia(const QVariantList &renglon, int columna);
// Only values that already are numbers: a text, even "12", and a yes/no value
// are not; neither is NaN (infinities are).
std::optional<double> numeroDe(const QVariant &valor);
// The null of a block's record (a null pointer, not an invalid QVariant), and
// a number or that null.
QVariant nulo();
QVariant numeroONulo(std::optional<double> n);
// A number parameter: absent gives the default; a number, or a text that reads
// as one with a decimal point, gives it; anything else present gives none, so
// a parameter filled in wrong never passes for the default.
std::optional<double> numeroParam(const QJsonObject &params, const QString &id, double porDefecto);
// A condition's value or a constant as a stored document holds it: a JSON
// number, or a text that reads as one in the C locale (QString::toDouble:
// "1.5", " 12 ", "1e3"; not "2,5") and is not NaN. Anything else, absence
// included, is none; numeroParam reads a present value the same way.
std::optional<double> numeroDeJson(const QJsonValue &valor);
// The key a cell groups by: "" for an empty cell, "n" and the number with 17
// digits for anything that reads as a number (texts included, so 12 and "12"
// meet), "t" and its text otherwise.
QString claveDeValor(const QVariant &valor);

// The ways a column becomes one number, and their labels.
QStringList modosReducir();
QStringList textosReducir();
// One number from what reached a pin. A single value is only read, never
// counted or summed; a column is reduced by `modo`; over no numbers the
// answer is none, not 0 ("conteo" excepted).
std::optional<double> reducir(const Valor *valor, const QString &modo);
// One number per row, NaN where the cell is not already a number: texts never
// count, not even "12", and neither do yes/no values. A negative index or a
// row without that cell also gives NaN.
QList<double> numerosDeColumna(const Tabla &tabla, int columna);

// What each reading of a cumulative counter adds; a reading below the one
// before is a restart and counts whole. NaN readings add nothing.
QList<Incremento> incrementosDeContador(const QList<double> &lecturas, std::optional<double> anterior);
double sumarIncrementos(const QList<double> &lecturas, std::optional<double> anterior);

// The span of each row (earliest first) up to the next one, the last up to
// `hasta`, with a leading span for the state begun at `inicioPrevio`; all
// clipped to the window, and the empty ones left out.
QList<IntervaloRenglon> intervalosDeRenglones(const QList<QDateTime> &horas, const QDateTime &desde,
                                              const QDateTime &hasta, std::optional<QDateTime> inicioPrevio);

// The first table that reached the pin; a column does not count.
std::shared_ptr<Tabla> tablaDeEntrada(const Contexto &contexto, const QString &pin);
// A text or a list of texts, without empty ones and each once, in order.
QStringList listaDeTextos(const QJsonValue &valor);

// The ways a number is shown, and their labels.
QStringList formatosNumero();
QString textoFormato(const QString &formato);
// Fixed point with `decimales` digits: "moneda" groups thousands with ",",
// "porcentaje" adds " %" to the number as it is (never times 100).
QString formatearNumero(double numero, const QString &formato, int decimales);

} // namespace tablero
