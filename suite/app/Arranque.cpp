/*
 * Loads the fonts, Qt's Spanish texts and the window icon, and turns environment variables into
 * settings: the Laboratorio's folder and port, the key store and the loading screen. The functions
 * do not call one another, but the font and translation loaders need the application object to
 * exist already. A font, translation or port that cannot be used gives a warning and a fallback,
 * and the program goes on.
 */
#include "Arranque.h"

#include "laboratorio/BaseLocal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTranslator>

#include <unistd.h>

using namespace Qt::StringLiterals;

// Debug lines of this category stay silent until a logging rule turns them on.
Q_LOGGING_CATEGORY(lcArranque, "ulmavera.arranque", QtWarningMsg)

int cargarLetras()
{
    static const QStringList letras = {
        u"Inter-Regular.ttf"_s,         u"Inter-Medium.ttf"_s,         u"Inter-SemiBold.ttf"_s,
        u"Inter-Bold.ttf"_s,            u"JetBrainsMono-Regular.ttf"_s, u"JetBrainsMono-Medium.ttf"_s,
        u"JetBrainsMono-SemiBold.ttf"_s,
    };
    int cargadas = 0;
    bool hayInter = false;
    for (const QString &archivo : letras) {
        const int id = QFontDatabase::addApplicationFont(u":/ulmavera/letras/"_s + archivo);
        if (id < 0) {
            qWarning().noquote() << "No se pudo cargar la letra" << archivo << "; se usa la del sistema.";
            continue;
        }
        ++cargadas;
        // The default font changes only if some file really registered the family Inter; the
        // JetBrains Mono files alone leave the system's font in place.
        hayInter = hayInter || QFontDatabase::applicationFontFamilies(id).contains(u"Inter"_s);
    }
    if (hayInter)
        QGuiApplication::setFont(QFont(u"Inter"_s));
    return cargadas;
}

bool cargarTraduccionesQt()
{
    // The program speaks Spanish whatever the machine's language: so do Qt's
    // buttons. "qt_es" pulls in the catalogues of every Qt module.
    auto *traductor = new QTranslator(QCoreApplication::instance());
    if (traductor->load(QLocale(QLocale::Spanish, QLocale::Spain), u"qt"_s, u"_"_s,
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(traductor))
        return true;
    // The translator is a child of the application and would otherwise stay in memory until the
    // program ends.
    delete traductor;
    qWarning().noquote() << u"No se encontraron las traducciones de Qt (qt6-translations-l10n): los botones estándar saldrán en inglés."_s;
    return false;
}

QIcon iconoVentana()
{
    QIcon icono;
    for (int lado : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        icono.addFile(u":/ulmavera/icono/%1x%1/apps/ulmavera.png"_s.arg(lado), QSize(lado, lado));
    return icono;
}

void extenderPath()
{
    // A program in /opt/x/bin gets /opt/x/postgres/bin, placed first so that its tools win over
    // the system's.
    const QString dir = QDir::toNativeSeparators(
        QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/../postgres/bin"_s));
    QByteArray path = dir.toLocal8Bit();
    const QByteArray anterior = qgetenv("PATH");
    // On Unix an empty PATH entry means the current directory, so the separator goes in only when
    // something follows it.
    if (!anterior.isEmpty())
        path += QDir::listSeparator().toLatin1() + anterior;
    qputenv("PATH", path);
}

QString directorioLab()
{
    if (qEnvironmentVariableIsSet("ULMAVERA_LAB_DIR"))
        return qEnvironmentVariable("ULMAVERA_LAB_DIR");
    // As root the server runs as its own unprivileged user, who cannot enter
    // root's home: its base lives where that user's servers live.
    if (geteuid() == 0)
        return u"/var/lib/%1/laboratorio"_s.arg(BaseLocal::usuarioServidor);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Ulmavera/laboratorio"_s;
}

int puertoLab()
{
    // An unset or non-numeric variable reads as 0 and, like a negative one, ends as 5440 without a
    // warning; 70000 gives 5440 with one.
    const int puerto = qEnvironmentVariableIntValue("ULMAVERA_LAB_PUERTO");
    // Beyond 65535 the port probe and the server would disagree on the port.
    if (puerto > 65535) {
        qWarning().noquote() << u"ULMAVERA_LAB_PUERTO=%1 no es un puerto válido (el mayor es 65535); la base del "
                                "Laboratorio usa el 5440."_s.arg(qEnvironmentVariable("ULMAVERA_LAB_PUERTO"));
        return 5440;
    }
    return puerto >= 1 ? puerto : 5440;
}

bool usarAlmacenMemoria() { return qEnvironmentVariable("ULMAVERA_LLAVERO") == u"memoria"; }

// Only the variable's presence counts: even ULMAVERA_SIN_CARGA=0 hides the loading screen.
bool mostrarCarga(bool captura) { return !captura && !qEnvironmentVariableIsSet("ULMAVERA_SIN_CARGA"); }

QString varianteCarga()
{
    const QString v = qEnvironmentVariable("ULMAVERA_CARGA");
    // The match is exact: "a" gives an empty string, as does an unset variable.
    return v == u"A" || v == u"B" ? v : QString();
}
