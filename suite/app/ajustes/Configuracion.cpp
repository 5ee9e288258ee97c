/*
 * Loads and saves the program's settings in an ini file. Each load or save opens its own QSettings
 * on the path it is given, so the functions share no object, only the file. Saves test that the
 * path can be written, set their values and end in terminarEscritura, whose result they return.
 * The Configuracion constructor changes no setting: it gathers warnings about leftover keys, each
 * tagged with a section so that advertenciasDe can pick those a caller wants.
 */
#include "Configuracion.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcConfig, "ulmavera.configuracion")

namespace {

const QStringList kSeccionesConexion = {u"produccion"_s, u"oficina"_s, u"tablero"_s, u"capitan"_s};
// Shorter than the connection list: a db_usuario under [tablero] is not picked up, though a
// db_host there can be.
const QStringList kSeccionesUsuario = {u"produccion"_s, u"oficina"_s};

// Searches key by key, so the host may come from one section and the port from another. Presence
// decides, not content: an empty value in an earlier section hides a filled one in a later
// section. A key found nowhere gives an invalid QVariant, which reads as empty text or 0.
QVariant primeroEn(QSettings &ini, const QStringList &secciones, const QString &clave)
{
    for (const QString &s : secciones) {
        const QString ruta = s + u'/' + clave;
        if (ini.contains(ruta))
            return ini.value(ruta);
    }
    return {};
}

// QSettings keeps what it could not write in a per-process cache and serves
// it to later reads, so a failed write would look saved until the program
// restarts. Refuse before touching the file when it plainly cannot be written.
bool sePuedeEscribir(const QString &ruta)
{
    const QFileInfo archivo(ruta);
    if (archivo.exists())
        return archivo.isFile() && archivo.isWritable();
    QFileInfo dir(archivo.absolutePath());
    // QSettings creates missing folders when it writes, so the nearest existing ancestor is the
    // one that must be writable: for /a/b/c.ini with only /a present, /a is tested.
    while (!dir.exists() && !dir.isRoot())
        dir = QFileInfo(dir.absolutePath());
    return dir.isDir() && dir.isWritable();
}

// Always returns false, so a writer can log the failure and return it in one step.
bool avisarFallo(const QString &ruta)
{
    qCWarning(lcConfig).noquote() << u"No se pudo guardar %1."_s.arg(ruta);
    return false;
}

// Every writer ends here: sync now and say whether the file really took it.
bool terminarEscritura(QSettings &ini)
{
    // setValue changes only memory; the status tells of the write only after this sync.
    ini.sync();
    return ini.status() == QSettings::NoError || avisarFallo(ini.fileName());
}

bool escribirAjuste(const QString &rutaIni, const QString &clave, const QVariant &valor)
{
    if (!sePuedeEscribir(rutaIni))
        return avisarFallo(rutaIni);
    QSettings ini(rutaIni, QSettings::IniFormat);
    ini.setValue(clave, valor);
    return terminarEscritura(ini);
}

}  // namespace

QString rutaIniPorDefecto()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/zelmora.ini"_s;
}

// One of the four keys is enough, and a key present with an empty value counts too.
bool tieneClavesViejas(QSettings &ini, const QString &seccion)
{
    for (const char16_t *clave : {u"db_host", u"db_puerto", u"db_nombre", u"db_usuario"}) {
        if (ini.contains(seccion + u'/' + QString::fromUtf16(clave)))
            return true;
    }
    return false;
}

Configuracion::Configuracion(const QString &ruta) : rutaIni(ruta)
{
    QSettings ini(rutaIni, QSettings::IniFormat);
    for (const QString &s : {u"tablero"_s, u"oficina"_s, u"capitan"_s}) {
        // The warning names the key but does not carry its value.
        if (ini.contains(s + u"/db_password"_s))
            advertencias.append({s, u"Se ignoró db_password en [%1]"_s.arg(s)});
    }
    for (const QString &clave : {u"modo"_s, u"equipo"_s}) {
        const QString ruta = u"suite/"_s + clave;
        if (ini.contains(ruta)) {
            // The two-argument arg fills both places in one pass, so a value that itself holds
            // "%1" is shown as written.
            advertencias.append({u"suite"_s, u"Se ignoró %1=%2 en [suite]: la Suite ya no tiene modo TV ni equipo"_s.arg(
                                                 clave, ini.value(ruta).toString())});
        }
    }
    // produccionGuardada still falls back to these two sections, so the warning calls them out of
    // use, not ignored.
    for (const QString &s : {u"oficina"_s, u"tablero"_s}) {
        if (tieneClavesViejas(ini, s)) {
            advertencias.append(
                {s, u"[%1] con db_host, db_puerto y db_nombre está en desuso: ponlos en [produccion]"_s.arg(s)});
        }
    }
    if (tieneClavesViejas(ini, u"capitan"_s))
        advertencias.append({u"capitan"_s, u"Se ignoró [capitan]: el capitán entra con su propio usuario"_s});
}

// Texts come in the order the constructor found them, not in the order of `secciones`.
QStringList Configuracion::advertenciasDe(const QStringList &secciones) const
{
    QStringList textos;
    for (const auto &[seccion, texto] : advertencias) {
        if (secciones.contains(seccion))
            textos.append(texto);
    }
    return textos;
}

ConexionBd produccionGuardada(const QString &rutaIni)
{
    QSettings ini(rutaIni, QSettings::IniFormat);
    ConexionBd bd;
    bd.host = primeroEn(ini, kSeccionesConexion, u"db_host"_s).toString();
    // A missing or non-numeric port gives 0.
    bd.puerto = primeroEn(ini, kSeccionesConexion, u"db_puerto"_s).toInt();
    bd.base = primeroEn(ini, kSeccionesConexion, u"db_nombre"_s).toString();
    bd.usuario = primeroEn(ini, kSeccionesUsuario, u"db_usuario"_s).toString();
    // The TLS mode and the wait are read from [produccion] alone, without the fallback through
    // other sections.
    bd.tls = normalizarTls(ini.value(u"produccion/db_tls"_s).toString());
    const int espera = ini.value(u"produccion/db_espera_s"_s).toInt();
    // 0 stands for no usable wait: a missing key, text or -5 all give 0, while 15 stays 15.
    bd.esperaS = espera >= 1 ? espera : 0;
    return bd;
}

// Writes only to [produccion], the section primeroEn searches first, so after a save these values
// hide those of the other sections, even where one was saved empty.
bool guardarProduccion(const QString &rutaIni, const ConexionBd &bd)
{
    if (!sePuedeEscribir(rutaIni))
        return avisarFallo(rutaIni);
    QSettings ini(rutaIni, QSettings::IniFormat);
    ini.setValue(u"produccion/db_host"_s, bd.host);
    ini.setValue(u"produccion/db_puerto"_s, bd.puerto);
    ini.setValue(u"produccion/db_nombre"_s, bd.base);
    ini.setValue(u"produccion/db_usuario"_s, bd.usuario);
    ini.setValue(u"produccion/db_tls"_s, normalizarTls(bd.tls));
    ini.setValue(u"produccion/db_espera_s"_s, bd.esperaS);
    return terminarEscritura(ini);
}

bool conectadaGuardada(const QString &rutaIni)
{
    return QSettings(rutaIni, QSettings::IniFormat).value(u"produccion/conectada"_s, false).toBool();
}

bool guardarConectada(const QString &rutaIni, bool conectada)
{
    return escribirAjuste(rutaIni, u"produccion/conectada"_s, conectada);
}

QString usuarioLocalGuardado(const QString &rutaIni)
{
    return QSettings(rutaIni, QSettings::IniFormat).value(u"local/usuario"_s).toString();
}

bool guardarUsuarioLocal(const QString &rutaIni, const QString &usuario)
{
    return escribirAjuste(rutaIni, u"local/usuario"_s, usuario);
}

QString horaGuardada(const QString &rutaIni)
{
    const QString hora = QSettings(rutaIni, QSettings::IniFormat).value(u"suite/hora"_s).toString();
    // Only an exact "pc" is kept; a missing key or other text reads as "base", and guardarHora
    // applies the same rule when writing.
    return hora == u"pc" ? hora : u"base"_s;
}

bool guardarHora(const QString &rutaIni, const QString &origen)
{
    return escribirAjuste(rutaIni, u"suite/hora"_s, origen == u"pc" ? u"pc"_s : u"base"_s);
}

AjustesTablero tableroGuardado(const QString &rutaIni)
{
    QSettings ini(rutaIni, QSettings::IniFormat);
    AjustesTablero t;
    const QVariant lectura = ini.value(u"tablero/lectura_ms"_s);
    // A missing key keeps the default of AjustesTablero. Text that is not a number converts to 0,
    // and the kLecturaMinimaMs floor then applies.
    if (lectura.isValid())
        t.lecturaMs = std::max(lectura.toInt(), kLecturaMinimaMs);
    const QVariant umbral = ini.value(u"tablero/umbral_paro_s"_s);
    // Held between 5 and 600: 2 becomes 5, 900 becomes 600, and non-numeric text, read as 0,
    // becomes 5.
    if (umbral.isValid())
        t.umbralParoS = std::clamp(umbral.toInt(), 5, 600);
    return t;
}
