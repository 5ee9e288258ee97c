/*
 * Lets rows travel through queued signals and turns a board row into the card of a request.
 */
#include "FilaTablero.h"

void registrarTiposTablero()
{
    qRegisterMetaType<FilaTablero>("FilaTablero");
    qRegisterMetaType<QList<FilaTablero>>("QList<FilaTablero>");
}

void FilaTablero::tomarSolicitud(const SolicitudLeida &solicitud)
{
    orden = solicitud.orden;
    pieza = solicitud.pieza;
    meta = solicitud.cantidad;
    esSolicitud = true;
    sinAsignar = solicitud.asignadaEn.isNull();
    solicitudId = solicitud.id;
    // The reader passes unassigned requests only to fresh rows, so the skipped fields keep their
    // defaults.
    if (!sinAsignar) {
        trabajadorId = solicitud.trabajadorId;
        trabajador = solicitud.trabajador;
        inicio = solicitud.asignadaEn;
        ultimoAvance = solicitud.ultimoAvance;
        ultimaLectura = solicitud.ultimaLectura;
        tipo = solicitud.tipo;
    }
    buenas = solicitud.avance;
    rechazos = solicitud.rechazos;
    // Nothing is carried over: 20 done of 50 gives piezasAnteriores 0 and metaPersonal 50.
    piezasOrden = solicitud.avance;
    piezasAnteriores = 0;
    metaPersonal = solicitud.cantidad;
}
