#include "BaseLocal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString buscarEn(const QStringList &directorios, const QString &programa)
{
    for (const QString &d : directorios) {
        const QFileInfo f(QDir(d).filePath(programa));
        if (f.isFile() && f.isExecutable())
            return f.absoluteFilePath();
    }
    return {};
}

QString textoSinServidor()
{
    return u"La base local todavía no se puede crear ni encender en esta versión de la Suite."_s;
}

}  // namespace

BaseLocal::BaseLocal(const QString &directorio, int puerto, const ProgramasPostgres &programas, QObject *parent)
    : QObject(parent), m_datos(QDir::cleanPath(QDir(directorio).absolutePath())), m_puerto(puerto),
      m_programas(programas)
{
}

ProgramasPostgres BaseLocal::buscarProgramas(const QString &directorio)
{
    QStringList lista;
    if (directorio.isEmpty()) {
        const QDir app(QCoreApplication::applicationDirPath());
        lista = {app.absoluteFilePath(u"../postgres/bin"_s), app.absoluteFilePath(u"postgres/bin"_s)};
    } else {
        lista = {directorio};
    }
    return {buscarEn(lista, u"initdb"_s), buscarEn(lista, u"pg_ctl"_s), buscarEn(lista, u"postgres"_s)};
}

bool BaseLocal::disponible(QString *error) const
{
    const std::pair<const char16_t *, const QString *> programas[] = {
        {u"initdb", &m_programas.initdb}, {u"pg_ctl", &m_programas.pgCtl}, {u"postgres", &m_programas.postgres}};
    for (const auto &[nombre, ruta] : programas) {
        if (ruta->isEmpty() || !QFileInfo(*ruta).isFile()) {
            if (error)
                *error = u"No encontré %1. Instala el paquete postgresql."_s.arg(QString::fromUtf16(nombre));
            return false;
        }
    }
    return true;
}

bool BaseLocal::existe() const { return QFileInfo::exists(m_datos + u"/PG_VERSION"_s); }

// The server itself (initdb, start, schemas) belongs to the Laboratorio; until
// then the provider refuses with a clear text instead of pretending.
bool BaseLocal::crear(const QString &, const QString &, QString *error)
{
    if (error)
        *error = textoSinServidor();
    return false;
}

bool BaseLocal::encender(QString *error)
{
    if (error)
        *error = textoSinServidor();
    return false;
}

void BaseLocal::apagar() {}

bool BaseLocal::ponerAlDia(const QString &, const QString &, QString *error)
{
    if (error)
        *error = textoSinServidor();
    return false;
}

ConexionBd BaseLocal::conexion() const
{
    ConexionBd bd;
    bd.host = u"localhost"_s;
    bd.puerto = m_puerto;
    bd.base = u"ulmavera_lab"_s;
    bd.usuario.clear();
    bd.tls.clear();
    bd.esperaS = 0;
    return bd;
}
