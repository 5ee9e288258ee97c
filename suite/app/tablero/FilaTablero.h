#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

// One row of the open-requests read, as the reader takes it from the base
// before it decides which card shows the request.
struct SolicitudLeida
{
    qint64 id = 0;
    QString orden;
    QString pieza;
    QString estacionId;
    QString trabajador;
    QString proceso;
    QString turno;
    int cantidad = 0;
    int linea = 0;
    int trabajadorId = 0;
    QDateTime asignadaEn;
    QDateTime ultimoAvance;
    QDateTime ultimaLectura;
    qint64 avance = 0;
    qint64 rechazos = 0;
    QString tipo;
};

// One row of the TV board: an open assignment of a station, or a production
// request shown as its own card. Travels from the reader's thread to the board
// model in lists, through queued signals.
struct FilaTablero
{
    QString estacionId;
    int linea = 0;
    QString proceso;
    QString turno;
    QString orden;
    QString pieza;
    int meta = 0;
    int trabajadorId = 0;
    QString trabajador;
    bool tieneFoto = false;
    QDateTime inicio;
    QDateTime ultimoAvance;
    QDateTime ultimaLectura;
    qint64 buenas = 0;
    qint64 rechazos = 0;
    QString tipo;
    qint64 piezasOrden = 0;
    qint64 piezasAnteriores = 0;
    int metaPersonal = 0;
    bool esSolicitud = false;
    bool sinAsignar = false;
    qint64 solicitudId = 0;

    // The row becomes the card of a request: the request's order, goal and
    // progress; its worker and times only when it is assigned. The station,
    // line, process and shift stay the row's.
    void tomarSolicitud(const SolicitudLeida &solicitud);
};
Q_DECLARE_METATYPE(FilaTablero)

// Registers "FilaTablero" and "QList<FilaTablero>" by name; called before the
// first queued connection that carries rows.
void registrarTiposTablero();
