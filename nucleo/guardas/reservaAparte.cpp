#include "reservaAparte.h"

#include "esperasSql.h"
#include "planesRecordados.h"
#include "transaccionesSql.h"
#include "viajeSqlInterno.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

#include <atomic>

#include <vector>

using namespace Qt::StringLiterals;

using namespace guardas::detalle;

namespace {

// Plans the hold makes of tables whose family keeps changing between the
// plan and the lock; past that the read takes today's road.
constexpr int kPlanesAparte = 3;

struct Aparte
{
    AbridorAparte abridor;
    QString nombre;
};

void quitar(const QString &nombre);

// Connections belong to the thread that opened them, and so do their
// second ones: a thread that ends closes those it still has.
struct Apartes : QHash<QString, Aparte>
{
    ~Apartes()
    {
        for (const Aparte &a : std::as_const(*this))
            quitar(a.nombre);
    }
};
thread_local Apartes apartes;

std::atomic<bool> reservaAparte{true};

QString nombreAparte(const QString &conexion) { return conexion + u"_aparte"_s; }

void quitar(const QString &nombre)
{
    if (!QSqlDatabase::contains(nombre))
        return;
    {
        QSqlDatabase b = QSqlDatabase::database(nombre, false);
        if (!b.isValid())
            return;
        if (b.isOpen())
            b.close();
    }
    QSqlDatabase::removeDatabase(nombre);
}

// Second connections whose reading one is gone (closed without
// cerrarAparte) go too: none outlives the connection it serves.
void barrer()
{
    for (auto it = apartes.begin(); it != apartes.end();) {
        if (QSqlDatabase::contains(it.key()) && QSqlDatabase::database(it.key(), false).isOpen()) {
            ++it;
            continue;
        }
        quitar(it->nombre);
        it = apartes.erase(it);
    }
}

// Open, or opened now; invalid when it cannot be.
QSqlDatabase abrirAparte(const QString &conexion)
{
    barrer();
    const auto it = apartes.constFind(conexion);
    if (it == apartes.cend() || !it->abridor)
        return {};
    if (QSqlDatabase::contains(it->nombre)) {
        QSqlDatabase b = QSqlDatabase::database(it->nombre, false);
        if (b.isOpen() && manijaPg(b))
            return b;
        quitar(it->nombre);
    }
    QString error;
    if (!it->abridor(it->nombre, &error)) {
        quitar(it->nombre);
        return {};
    }
    return QSqlDatabase::database(it->nombre, false);
}

bool aptoParaAparte(const PlanReserva &plan)
{
    return plan.error.isEmpty() && !plan.bloquear.isEmpty();
}

}  // namespace

void fijarReservaAparte(bool permitida)
{
    reservaAparte = permitida;
}

void fijarAbridorAparte(const QString &conexion, AbridorAparte abridor)
{
    Aparte &a = apartes[conexion];
    a.abridor = std::move(abridor);
    a.nombre = nombreAparte(conexion);
}

void cerrarAparte(const QString &conexion)
{
    const auto it = apartes.find(conexion);
    if (it == apartes.end())
        return;
    quitar(it->nombre);
    apartes.erase(it);
}

SostenAparte::SostenAparte(QString conexion) : m_conexion(std::move(conexion)) {}

SostenAparte::~SostenAparte()
{
    if (!m_sostiene)
        return;
    QSqlDatabase b = QSqlDatabase::database(m_conexion, false);
    if (b.isOpen())
        b.rollback();
}

void SostenAparte::soltar()
{
    if (!m_sostiene)
        return;
    m_sostiene = false;
    QSqlDatabase b = QSqlDatabase::database(m_conexion, false);
    if (b.isOpen() && !confirmarTransaccion(b))
        b.rollback();
}

std::unique_ptr<SostenAparte> reservarAparte(QSqlDatabase lectora, const QStringList &tablas, PlanReserva *plan,
                                             int esperaBloqueoMs, Aislamiento aislamiento,
                                             const QStringList &ajustes, Reserva *rechazo)
{
    if (!reservaAparte || !aptoParaAparte(*plan))
        return nullptr;
    QSqlDatabase b = abrirAparte(lectora.connectionName());
    if (!b.isOpen())
        return nullptr;
    bool retenidas = false;
    for (int intento = 0; !retenidas && intento < kPlanesAparte; ++intento) {
        QSqlError fallo;
        if (!empezarTransaccion(b, Aislamiento::LeidoConfirmado, Acceso::SoloLeer, &fallo,
                                sentenciasEspera(soloBloqueo(Espera(std::max(1, esperaBloqueoMs))),
                                                 AlcanceEspera::Transaccion))) {
            if (!manijaPg(b))
                quitar(b.connectionName());
            return nullptr;
        }
        // An account that may not lock them itself goes through the company
        // base's function, in a read committed transaction, as it always did.
        const Reserva r = plan->directo ? bloquearYJuzgar(b, tablas, UsoTablas::Leer, *plan)
                                        : reservarTablas(b, tablas, UsoTablas::Leer);
        if (r.valida()) {
            retenidas = true;
            break;
        }
        b.rollback();
        if (rechazo)
            *rechazo = r;
        if (!planCaduco(r))
            return nullptr;
        *plan = planearReserva(b, tablas);
        if (!aptoParaAparte(*plan))
            return nullptr;
    }
    if (!retenidas)
        return nullptr;
    if (rechazo)
        *rechazo = {};
    auto sosten = std::make_unique<SostenAparte>(b.connectionName());
    // Every relation the read plans, in the weakest mode: no snapshot is
    // taken yet, and once granted nothing that changes them can commit.
    QStringList relaciones = plan->foto;
    for (const QString &n : std::as_const(plan->bloquear)) {
        if (!relaciones.contains(n))
            relaciones.append(n);
    }
    // Whatever step of the trip fails, the reading connection is left with
    // nothing open, ready for today's road.
    if (!empezarTransaccion(lectora, aislamiento, Acceso::SoloLeer, nullptr,
                            ajustes
                                + QStringList{u"LOCK TABLE "_s + relaciones.join(u", "_s)
                                              + u" IN ACCESS SHARE MODE NOWAIT"_s}))
        return nullptr;
    return sosten;
}

bool declararCursor(QSqlDatabase db, const QString &cursor, const QString &consulta, const QVariantList &valores,
                    QSqlError *error)
{
    PGconn *pg = manijaPg(db);
    if (!pg || PQtransactionStatus(pg) != PQTRANS_INTRANS) {
        if (error)
            *error = QSqlError(u"No se pudo ejecutar"_s, u"La conexión no está libre"_s, QSqlError::StatementError);
        return false;
    }
    const QByteArray texto = (u"DECLARE "_s + cursor + u" NO SCROLL CURSOR FOR "_s + consulta).toUtf8();
    std::vector<QByteArray> datos;
    std::vector<const char *> punteros;
    datos.reserve(valores.size());
    punteros.reserve(valores.size());
    for (const QVariant &v : valores) {
        if (!v.isValid() || v.isNull()) {
            punteros.push_back(nullptr);
            continue;
        }
        datos.push_back(textoParametro(v));
        punteros.push_back(datos.back().constData());
    }
    ResultadoPg r(PQexecParams(pg, texto.constData(), int(punteros.size()), nullptr,
                               punteros.empty() ? nullptr : punteros.data(), nullptr, nullptr, 0));
    if (!fallida(r))
        return true;
    if (error)
        *error = errorDe(db, r);
    return false;
}

QString conMarcasNumeradas(const QString &sql)
{
    QString resultado;
    resultado.reserve(sql.size() + 16);
    QChar cierre;
    int n = 0;
    for (const QChar c : sql) {
        if (!cierre.isNull()) {
            if (c == cierre)
                cierre = QChar();
        } else if (c == u'?') {
            resultado += u'$' + QString::number(++n);
            continue;
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            cierre = c;
        }
        resultado += c;
    }
    return resultado;
}

QByteArray textoParametro(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? "true" : "false";
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
    case QMetaType::QDateTime:
        // An instant, with its zone: a local time without one would be read
        // in the server session's zone, another than this PC's.
        return v.toDateTime().toUTC().toString(Qt::ISODateWithMs).toLatin1();
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QTime:
        return v.toTime().toString(Qt::ISODateWithMs).toLatin1();
    default:
        return v.toString().toUtf8();
    }
}
