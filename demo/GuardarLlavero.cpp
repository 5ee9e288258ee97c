// Keeps the demo administrator's password where an installed Suite keeps the
// company password it connected with, and marks the company connected in the
// settings file, so that the Suite enters at start as it would after "Conectar"
// in Ajustes. The password comes on standard input only: never on a command
// line, never in the settings file.
//   ulmavera-demo-llavero INI < contraseña      keeps it, then marks connected
//   ulmavera-demo-llavero INI < /dev/null       marks connected if already kept
#include "AlmacenClaves.h"
#include "AlmacenLlavero.h"
#include "Configuracion.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int fallar(const QString &texto)
{
    QTextStream(stderr) << texto << u'\n';
    return 1;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList argumentos = QCoreApplication::arguments();
    if (argumentos.size() != 2)
        return fallar(u"uso: ulmavera-demo-llavero INI < contraseña"_s);
    const QString rutaIni = argumentos.at(1);

    QFile entrada;
    if (!entrada.open(stdin, QIODevice::ReadOnly))
        return fallar(u"No se pudo leer la entrada"_s);
    QByteArray leido = entrada.readAll();
    // One line: only its end of line is not part of the password.
    QString contrasena = QString::fromUtf8(leido);
    leido.fill('\0');
    while (contrasena.endsWith(u'\n') || contrasena.endsWith(u'\r'))
        contrasena.chop(1);

    const ConexionBd bd = produccionGuardada(rutaIni);
    if (bd.usuario.isEmpty() || bd.host.isEmpty())
        return fallar(u"%1 no dice a qué empresa ni con qué usuario conectar"_s.arg(rutaIni));

    AlmacenLlavero llavero;
    QString error;
    if (!llavero.disponible())
        return fallar(u"No hay llavero en esta PC: la Suite arrancará sin sesión"_s);
    const QString clave = claveEmpresa(bd);
    bool guardada = false;
    if (!contrasena.isEmpty()) {
        guardada = llavero.guardar(clave, contrasena, &error);
        contrasena.fill(QChar(0));
        if (!guardada)
            return fallar(u"No se pudo guardar la contraseña en el llavero: "_s + error);
    } else {
        std::optional<QString> tenida = llavero.leer(clave, &error);
        guardada = tenida && !tenida->isEmpty();
        if (tenida)
            tenida->fill(QChar(0));
        if (!guardada)
            return fallar(u"El llavero no tiene la contraseña de %1: la Suite arrancará sin sesión"_s.arg(bd.usuario));
    }
    if (!guardarConectada(rutaIni, true))
        return fallar(u"No se pudo escribir %1"_s.arg(rutaIni));
    return 0;
}
