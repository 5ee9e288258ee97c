#include "ModeloOtra.h"

#include "FuentePostgres.h"
#include "TrabajadorBd.h"
#include "evaluacion.h"
#include "guardasSql.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Each table a card reads waits at most this long: the cards of one tick
// are worked out before the next tick comes.
constexpr int kEsperaTarjetasMs = 1000;

const QString kProgramaPublicado =
    u"SELECT grafo_aplicado::pg_catalog.text FROM scada.planeacion WHERE id OPERATOR(pg_catalog.=) ? "
    "AND tipo OPERATOR(pg_catalog.=) 'otra' AND publicada"_s;
// A base that stops answering is not a base without the table: the cards of
// a folder must not vanish, nor the base read as connected, when the server
// goes away between two ticks.
std::optional<bool> tablaPresente(QSqlDatabase db, const QString &tabla)
{
    QSqlQuery q(db);
    if (!q.prepare(u"SELECT pg_catalog.to_regclass(?) IS NOT NULL"_s))
        return std::nullopt;
    q.addBindValue(tabla);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return q.value(0).toBool();
}

}  // namespace

// What one refresh read, shared by its thread and the model.
struct ModeloOtra::Leidas
{
    QVariantList tarjetas;
    bool hayPlanes = false;

    // On the thread. false when the base stopped answering: the last good
    // cards stay, since without the shifts they would be those of no shift.
    bool leer(const QSqlDatabase &db, const QString &nombre, qint64 idPlaneacion, const QDateTime &ahora)
    {
        const std::optional<bool> presente = tablaPresente(db, u"scada.planeacion"_s);
        if (!presente)
            return false;
        hayPlanes = *presente;
        if (!hayPlanes)
            return true;
        QSqlQuery consulta(db);
        consulta.setForwardOnly(true);
        if (!consulta.prepare(kProgramaPublicado))
            return false;
        consulta.addBindValue(idPlaneacion);
        if (!consulta.exec())
            return false;
        QJsonObject programa;
        if (consulta.next())
            programa = QJsonDocument::fromJson(consulta.value(0).toString().toUtf8()).object();
        consulta.finish();
        if (programa.isEmpty())
            return true;
        FuentePostgres fuente(nombre, kEsperaTarjetasMs);
        const EvaluacionPrograma evaluacion = evaluarPrograma(programa, idPlaneacion, ahora, fuente, QString());
        if (!evaluacion.errorFuente.isEmpty())
            return false;
        for (const auto &[titulo, valor] : evaluacion.tarjetas)
            tarjetas.append(QVariantMap{{u"titulo"_s, titulo}, {u"valor"_s, valor}});
        return true;
    }
};

ModeloOtra::ModeloOtra(const ConexionBd &conexion, ProveedorContrasena contrasena, qint64 idPlaneacion,
                       const QString &carpeta, int intervaloMs, QObject *parent)
    : QObject(parent)
    , m_conexion(conexion)
    , m_contrasena(std::move(contrasena))
    , m_idPlaneacion(idPlaneacion)
    , m_carpeta(carpeta)
    , m_temporizador(new QTimer(this))
{
    m_temporizador->setInterval(intervaloMs);
    connect(m_temporizador, &QTimer::timeout, this, &ModeloOtra::actualizar);
    m_temporizador->start();
}

bool ModeloOtra::refrescando() const
{
    return m_temporizador->isActive();
}

// Never waits for the server: the read let go ends on its own thread. The
// worker is also let go when the model goes.
void ModeloOtra::soltarAparte()
{
    if (m_trabajador)
        m_trabajador->soltar();
    m_trabajador.clear();
}

void ModeloOtra::actualizar()
{
    // A tick that finds the last read still within its bound leaves it be;
    // one past it is let go, and a new read starts on a new connection.
    if (m_trabajador && m_trabajador->enCamino() && !m_trabajador->vencido())
        return;
    soltarAparte();
    ClaveEnMemoria clave;
    clave.tomar(m_contrasena ? m_contrasena() : QString());
    auto leidas = std::make_shared<Leidas>();
    const QString nombre = nombreAparte(u"otra"_s);
    const QDateTime ahora = reloj ? reloj() : QDateTime::currentDateTime();
    const TrabajadorBd::Opciones opciones{
        .nombreHilo = u"otraAparte"_s, .nombreConexion = nombre, .plazo = std::chrono::milliseconds(kEsperaSentenciaMs)};
    auto leer = [leidas, nombre, id = m_idPlaneacion, ahora](const QSqlDatabase &db, const CancelacionSentencia &) {
        return leidas->leer(db, nombre, id, ahora);
    };
    auto *trabajador = TrabajadorBd::lanzar(this, m_conexion, opciones, std::move(clave), std::move(leer));
    m_trabajador = trabajador;
    // A read that is not back within the bound has a server or a link that
    // stopped answering: the board says so while the read goes on.
    connect(trabajador, &TrabajadorBd::sinRespuesta, this, [this] { ponerBaseConectada(false); });
    connect(trabajador, &TrabajadorBd::terminado, this, [this, leidas](const ResultadoBd &resultado) {
        m_trabajador.clear();
        aplicar(resultado, *leidas);
        Q_EMIT leido();
    });
}

void ModeloOtra::aplicar(const ResultadoBd &resultado, const Leidas &leidas)
{
    if (!resultado.conectada) {
        ponerBaseConectada(false);
        if (esFalloDeAutenticacion(resultado.errorApertura)) {
            m_temporizador->stop();
            Q_EMIT cuentaRechazada();
        }
        return;
    }
    if (!resultado.bien) {
        ponerBaseConectada(false);
        return;
    }
    ponerBaseConectada(true);
    ponerTarjetas(leidas.hayPlanes ? leidas.tarjetas : QVariantList());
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
