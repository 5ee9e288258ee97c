#include "ModeloOtra.h"

#include "FuentePostgres.h"
#include "evaluacion.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <atomic>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
std::atomic_int s_conexionesOtra{0};

// The cards are worked out on the window's thread: a busy table may stop the
// drawing for a moment, not for the usual wait of a read someone asked for.
constexpr int kEsperaTarjetasMs = 1000;

const QString kProgramaPublicado =
    u"SELECT grafo_aplicado::text FROM scada.planeacion WHERE id = ? AND tipo = 'otra' AND publicada"_s;
// A base that stops answering is not a base without the table: the cards of
// a folder must not vanish, nor the base read as connected, when the server
// goes away between two ticks.
std::optional<bool> tablaPresente(QSqlDatabase db, const QString &tabla)
{
    QSqlQuery q(db);
    if (!q.prepare(u"SELECT to_regclass(?) IS NOT NULL"_s))
        return std::nullopt;
    q.addBindValue(tabla);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return q.value(0).toBool();
}

}  // namespace

ModeloOtra::ModeloOtra(const ConexionBd &conexion, ProveedorContrasena contrasena, qint64 idPlaneacion,
                       const QString &carpeta, int intervaloMs, QObject *parent)
    : QObject(parent)
    , m_conexion(conexion)
    , m_contrasena(std::move(contrasena))
    , m_idPlaneacion(idPlaneacion)
    , m_carpeta(carpeta)
    , m_nombreConexion(u"otra_%1"_s.arg(++s_conexionesOtra))
    , m_temporizador(new QTimer(this))
{
    m_temporizador->setInterval(intervaloMs);
    connect(m_temporizador, &QTimer::timeout, this, &ModeloOtra::actualizar);
    m_temporizador->start();
}

ModeloOtra::~ModeloOtra()
{
    if (!QSqlDatabase::contains(m_nombreConexion))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_nombreConexion);
}

bool ModeloOtra::refrescando() const
{
    return m_temporizador->isActive();
}

void ModeloOtra::actualizar()
{
    QString error;
    const QString clave = m_contrasena ? m_contrasena() : QString();
    if (!m_conexion.abrir(m_nombreConexion, &error, clave)) {
        ponerBaseConectada(false);
        if (esFalloDeAutenticacion(error)) {
            m_temporizador->stop();
            Q_EMIT cuentaRechazada();
        }
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
    const std::optional<bool> hayPlanes = tablaPresente(db, u"scada.planeacion"_s);
    if (!hayPlanes) {
        perderBase();
        return;
    }
    if (!*hayPlanes) {
        ponerBaseConectada(true);
        ponerTarjetas({});
        return;
    }

    QSqlQuery consulta(db);
    consulta.setForwardOnly(true);
    if (!consulta.prepare(kProgramaPublicado)) {
        perderBase();
        return;
    }
    consulta.addBindValue(m_idPlaneacion);
    if (!consulta.exec()) {
        perderBase();
        return;
    }

    QVariantList nuevas;
    QJsonObject programa;
    if (consulta.next())
        programa = QJsonDocument::fromJson(consulta.value(0).toString().toUtf8()).object();
    consulta.finish();
    if (!programa.isEmpty()) {
        FuentePostgres fuente(m_nombreConexion, kEsperaTarjetasMs);
        const QDateTime ahora = reloj ? reloj() : QDateTime::currentDateTime();
        const EvaluacionPrograma evaluacion = evaluarPrograma(programa, m_idPlaneacion, ahora, fuente, QString());
        // Without the shifts the cards would be those of no shift at all:
        // the last good ones stay until the base answers again.
        if (!evaluacion.errorFuente.isEmpty()) {
            perderBase();
            return;
        }
        for (const auto &[titulo, valor] : evaluacion.tarjetas)
            nuevas.append(QVariantMap{{u"titulo"_s, titulo}, {u"valor"_s, valor}});
    }
    ponerBaseConectada(true);
    ponerTarjetas(nuevas);
}

// The next tick opens the connection anew instead of trusting one that failed.
void ModeloOtra::perderBase()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
        if (db.isOpen())
            db.close();
    }
    ponerBaseConectada(false);
}

void ModeloOtra::ponerBaseConectada(bool valor)
{
    if (valor == m_baseConectada)
        return;
    m_baseConectada = valor;
    Q_EMIT baseConectadaChanged();
}

void ModeloOtra::ponerTarjetas(const QVariantList &tarjetas)
{
    if (tarjetas == m_tarjetas)
        return;
    m_tarjetas = tarjetas;
    Q_EMIT tarjetasChanged();
}
