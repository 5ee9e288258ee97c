#pragma once

#include "Contexto.h"
#include "ParamDef.h"
#include "Resultado.h"
#include "Valor.h"

#include <QString>

#include <optional>

// The symbols around the processes of a value-stream map: supplier and
// customer, production control, transport and the timeline. They carry a
// name, a demand or a frequency, and pass the flow on; the timeline's record
// is only a start that the flow pass completes.
namespace tablero {

ParamDef paramNombre(const QString &porDefecto);
// How a column on the demand pin becomes one number.
ParamDef paramReducir();

Resultado evaluarProveedor(const Contexto &contexto);
Resultado evaluarCliente(const Contexto &contexto);
Resultado evaluarControlProduccion(const Contexto &contexto);
Resultado evaluarTransporte(const Contexto &contexto);
Resultado evaluarLineaTiempo(const Contexto &contexto);

// The parameter "nombre" as written (anything but a text is ""), or the
// default when it is absent.
QString nombreParam(const Contexto &contexto, const QString &porDefecto);
// The first value on "demanda", reduced as the parameter "reducir" says
// ("ultimo" when absent); none when nothing reached the pin.
std::optional<double> demandaDeEntrada(const Contexto &contexto);
// The first text that reached "flujo", or an empty text.
Valor flujoDeEntrada(const Contexto &contexto);

} // namespace tablero
