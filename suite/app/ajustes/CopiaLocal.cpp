/*
 * Keeps JSON objects on disk, one file per name, with the file's modification time standing for
 * the last reading. guardarCopia strips the secrets and replaces the file whole, marcarCopiaLeida
 * moves just its time, and leerCopia returns both. The three reach the file through rutaCopia, so
 * they must be given the same name.
 */
#include "CopiaLocal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

constexpr QFile::Permissions kSoloDueno = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kCarpetaDueno = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

bool esSecreta(const QString &clave)
{
    const QString c = clave.toLower();
    // Matches anywhere in the key and in either case: "DbPassword" becomes "dbpassword" and is
    // dropped.
    return c.contains(u"contrasena") || c.contains(u"password") || c.contains(u"clave_secreta");
}

// The folder is made for the owner alone, and one made earlier with wider
// rights is narrowed, since every copy inside it speaks of the plant.
bool prepararCarpeta(const QString &carpeta)
{
    const QFileInfo info(carpeta);
    if (info.isDir())
        return QFile::setPermissions(carpeta, kCarpetaDueno);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    return QDir().mkdir(carpeta, kCarpetaDueno) || QFileInfo(carpeta).isDir();
}

}  // namespace

QString claveCopia(const QString &prefijo, const QString &host, int puerto, const QString &base)
{
    return prefijo + u'-' + host + u'-' + QString::number(puerto) + u'-' + base;
}

QString rutaCopia(const QString &nombre)
{
    static const QRegularExpression fuera(u"[^A-Za-z0-9._-]"_s);
    QString archivo = nombre;
    // "a/b c" becomes "a_b_c": with slashes replaced, a name cannot lead out of the folder.
    archivo.replace(fuera, u"_"_s);
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + u"/copia/"_s + archivo
           + u".json"_s;
}

bool guardarCopia(const QString &nombre, const QJsonObject &objeto)
{
    const QString ruta = rutaCopia(nombre);
    if (!prepararCarpeta(QFileInfo(ruta).absolutePath()))
        return false;
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly))
        return false;
    archivo.write(QJsonDocument(quitarSecretos(objeto)).toJson(QJsonDocument::Compact));
    // Set before commit, so the file never stands under its final name with wider rights; commit
    // also reports an earlier failed write and then leaves the old copy.
    archivo.setPermissions(kSoloDueno);
    return archivo.commit();
}

bool marcarCopiaLeida(const QString &nombre)
{
    QFile archivo(rutaCopia(nombre));
    // Opening for ReadWrite would create a missing file, hence the test first.
    if (!archivo.exists() || !archivo.open(QIODevice::ReadWrite))
        return false;
    return archivo.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
}

QJsonObject leerCopia(const QString &nombre, QDateTime *hora)
{
    QFile archivo(rutaCopia(nombre));
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    // hora stays untouched when the file cannot be opened, but is set even if the content then
    // fails to parse.
    if (hora)
        *hora = QFileInfo(archivo).fileTime(QFileDevice::FileModificationTime);
    return QJsonDocument::fromJson(archivo.readAll()).object();
}

QJsonObject quitarSecretos(const QJsonObject &objeto)
{
    QJsonObject limpio;
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        if (!esSecreta(it.key()))
            limpio.insert(it.key(), limpiarValor(it.value()));
    }
    return limpio;
}

QJsonValue limpiarValor(const QJsonValue &valor)
{
    if (valor.isObject())
        return quitarSecretos(valor.toObject());
    if (!valor.isArray())
        return valor;
    QJsonArray limpio;
    // An object inside a list is reached too, at whatever depth.
    for (const QJsonValue &v : valor.toArray())
        limpio.append(limpiarValor(v));
    return limpio;
}
