#pragma once

#include "ConexionBd.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QSettings;

// The settings file zelmora.ini. No function caches it: every call opens the
// file anew, so a value changed while the program runs is seen by the next read.
struct Configuracion
{
    explicit Configuracion(const QString &rutaIni);

    QStringList advertenciasDe(const QStringList &secciones) const;

    QString rutaIni;
    QList<QPair<QString, QString>> advertencias;  // (seccion, texto), in the order found
};

struct AjustesTablero
{
    int lecturaMs = 2000;
    int umbralParoS = 30;
};

// Floor of the board's polling interval: anything faster would hammer the
// company server for no visible gain.
inline constexpr int kLecturaMinimaMs = 250;

QString rutaIniPorDefecto();
bool tieneClavesViejas(QSettings &ini, const QString &seccion);

ConexionBd produccionGuardada(const QString &rutaIni);
bool guardarProduccion(const QString &rutaIni, const ConexionBd &bd);
bool conectadaGuardada(const QString &rutaIni);
bool guardarConectada(const QString &rutaIni, bool conectada);
QString usuarioLocalGuardado(const QString &rutaIni);
bool guardarUsuarioLocal(const QString &rutaIni, const QString &usuario);
QString horaGuardada(const QString &rutaIni);
bool guardarHora(const QString &rutaIni, const QString &origen);
AjustesTablero tableroGuardado(const QString &rutaIni);
