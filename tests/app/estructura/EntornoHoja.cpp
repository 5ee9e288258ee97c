/*
 * Gives the sheet's QML tests a real base, a session, and helpers for files, SQL and mouse events.
 * The constructor fills the base and keeps a failure as text in m_error, which hojaReal reports
 * later. qmlEngineAvailable makes the temporary folder, the configuration and the session once,
 * and shows this object to QML as entorno. hojaReal holds one open sheet at a time, and
 * cleanupTestCase lets go of the sheet before the session.
 */
#include "EntornoHoja.h"

#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "Configuracion.h"
#include "Sesion.h"

#include <QCoreApplication>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A short and a very long text for the column fit, and a few rows to export
// with the characters a CSV writer must quote.
const QString kTablasHojaQml = uR"(
CREATE SCHEMA prueba;
CREATE TABLE prueba.anchos (id int PRIMARY KEY, corto text, largo text);
INSERT INTO prueba.anchos VALUES
    (1, 'a', repeat('ancho ', 80)),
    (2, NULL, 'uno, "dos"');
)"_s;

}  // namespace

EntornoHoja::EntornoHoja() : m_base(std::make_unique<BaseDePrueba>(u"hoja_qml"_s))
{
    if (!m_base->valida()) {
        m_error = m_base->error();
        return;
    }
    BaseEmpresa empresa(*m_base);
    QString error;
    if (!empresa.prepararHasta(2, &error) || !empresa.correrScript(u":/pruebas/planta.sql"_s, &error))
        m_error = error;
    else if (!m_base->ejecutar(kTablasHojaQml))
        m_error = u"No se pudieron crear las tablas de la hoja"_s;
}

EntornoHoja::~EntornoHoja() = default;

QString EntornoHoja::capturas() { return qEnvironmentVariable("ULMAVERA_CAPTURAS"); }

void EntornoHoja::qmlEngineAvailable(QQmlEngine *motor)
{
    EntornoQml::qmlEngineAvailable(motor);
    // The session outlives one engine, while the context property below belongs to a single
    // engine's root context and is set for each.
    if (!m_sesion) {
        m_dir = std::make_unique<QTemporaryDir>();
        const QString ini = m_dir->filePath(u"zelmora.ini"_s);
        m_configuracion = std::make_unique<Configuracion>(ini);
        m_sesion = std::make_unique<Sesion>(m_configuracion.get(), ini, nullptr);
        Sesion::setInstancia(m_sesion.get());
    }
    motor->rootContext()->setContextProperty(u"entorno"_s, this);
}

ModeloHoja *EntornoHoja::hojaReal(const QString &tabla)
{
    // The former sheet is destroyed first, so a pointer that QML kept from an earlier call is
    // invalid from here on, even when the new table does not open.
    m_hoja.reset();
    if (!m_error.isEmpty()) {
        qInfo("%s", qPrintable(m_error));
        return nullptr;
    }
    const QString clave = m_base->claveSuperusuario();
    m_hoja = std::make_unique<ModeloHoja>(m_base->conexion(), clave);
    QQmlEngine::setObjectOwnership(m_hoja.get(), QQmlEngine::CppOwnership);
    m_hoja->contrasenaLocal = [clave] { return clave; };
    m_hoja->contrasenaAdmin = [clave] { return clave; };
    if (!m_hoja->abrir(tabla)) {
        qInfo("%s", qPrintable(m_hoja->mensaje()));
        m_hoja.reset();
    }
    return m_hoja.get();
}

QUrl EntornoHoja::archivo(const QString &nombre) const { return QUrl::fromLocalFile(m_dir->filePath(nombre)); }

QString EntornoHoja::leerArchivo(const QUrl &archivo) const
{
    QFile f(archivo.toLocalFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString EntornoHoja::consultar(const QString &sql)
{
    QSqlQuery q(m_base->superusuario());
    // A statement that fails, one without rows and a NULL value all come back as an empty string.
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0).toString();
}

void EntornoHoja::dobleClic(QQuickItem *item, qreal x, qreal y)
{
    if (!item || !item->window())
        return;
    QTest::mouseDClick(item->window(), Qt::LeftButton, {}, item->mapToScene(QPointF(x, y)).toPoint());
}

void EntornoHoja::cleanupTestCase()
{
    // The exporter may still hold the sheet's query; it works on a copy.
    m_hoja.reset();
    Sesion::setInstancia(nullptr);
    m_sesion.reset();
    // Carries out the pending deleteLater calls now, without waiting for an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
