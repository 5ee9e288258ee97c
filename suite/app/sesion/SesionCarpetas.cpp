// The folders of the plant TV board: the list with its offline copy, the one
// open folder and its reader, and the captain's service.
#include "Sesion.h"

#include "AyudasSesion.h"
#include "Configuracion.h"
#include "CopiaLocal.h"
#include "MensajeServidor.h"
#include "TrabajadorBd.h"
#include "guardasSql.h"
#include "tablero/FotoProvider.h"
#include "tablero/LectorTablero.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Ticks skipped at most after refreshes that failed in a row.
constexpr int kSaltosMaximos = 12;

std::atomic_int s_contadorLectores{0};

QVariantMap carpeta(const QString &clave, const QString &nombre, const QString &tipo, const QString &turno,
                    bool enCurso, const QString &programacion)
{
    return {{u"clave"_s, clave}, {u"nombre"_s, nombre},   {u"tipo"_s, tipo},
            {u"turno"_s, turno}, {u"enCurso"_s, enCurso}, {u"programacion"_s, programacion}};
}

QVariantMap turnoActual() { return carpeta(u"actual"_s, u"Turno actual"_s, u"actual"_s, {}, true, {}); }

QString nombreCopia(const QString &rutaIni)
{
    const ConexionBd bd = produccionGuardada(rutaIni);
    return claveCopia(u"tablero"_s, bd.host, bd.puerto, bd.base);
}

QJsonObject aCopia(const QVariantList &carpetas)
{
    QJsonArray lista;
    for (const QVariant &c : carpetas)
        lista.append(QJsonObject::fromVariantMap(c.toMap()));
    return {{u"carpetas"_s, lista}};
}

QVariantList deCopia(const QJsonObject &copia)
{
    QVariantList carpetas;
    for (const QJsonValue &v : copia.value(u"carpetas"_s).toArray()) {
        const QJsonObject o = v.toObject();
        carpetas.append(carpeta(o.value(u"clave"_s).toString(), o.value(u"nombre"_s).toString(),
                                o.value(u"tipo"_s).toString(), o.value(u"turno"_s).toString(),
                                o.value(u"enCurso"_s).toBool(), o.value(u"programacion"_s).toString()));
    }
    return carpetas;
}

}  // namespace

namespace {

// Why the list was not read, in the Suite's words: empty for a connection
// that is gone, which the board tells in its own.
QString causaDelFallo(const QSqlError &error, const QSqlDatabase &db)
{
    if (esConexionPerdida(error, db))
        return {};
    const QString causa = mensajeDeLectura(error, db);
    return causa == textoConexionPerdida() ? QString() : causa;
}

// On the read's own thread. false when the base did not answer, with its
// cause.
bool leerCarpetas(const QSqlDatabase &db, QVariantList *carpetas, QString *causa)
{
    // A catalogue that did not answer is not a base without plans: the
    // board keeps the folders it showed.
    QSqlError fallo;
    const std::optional<bool> hayPlanes = existeTablaSabido(db, u"scada.planeacion"_s, &fallo);
    if (!hayPlanes) {
        *causa = causaDelFallo(fallo, db);
        return false;
    }
    if (!*hayPlanes)
        return true;
    QSqlQuery q(db);
    if (!q.exec(u"SELECT p.id, p.nombre, p.tipo, coalesce(p.turno, ''), coalesce(scada.turno_actual(), '') "
                "FROM scada.planeacion p WHERE (p.en_produccion AND p.tipo = 'turno') "
                "OR (p.tipo = 'otra' AND p.publicada) ORDER BY (p.tipo = 'turno') DESC, p.turno, p.nombre"_s)) {
        *causa = causaDelFallo(q.lastError(), db);
        return false;
    }
    while (q.next()) {
        const QString nombrePlan = q.value(1).toString();
        if (q.value(2).toString() == u"turno") {
            const QString turno = q.value(3).toString();
            carpetas->append(carpeta(u"turno:"_s + turno, u"Turno "_s + turno, u"turno"_s, turno,
                                     turno == q.value(4).toString(), nombrePlan));
        } else {
            carpetas->append(carpeta(u"otra:"_s + q.value(0).toString(), nombrePlan, u"otra"_s, {}, true, {}));
        }
    }
    return true;
}

}  // namespace

// The list is read on a thread of its own: a lock held on the plans or a
// network that stops answering never stops the board. A new read supersedes
// the one on its way, whose answer is then not taken.
void Sesion::refrescarCarpetasTablero()
{
    if (!m_autenticado)
        return;
    if (!m_hayProduccion) {
        olvidarCarpetas();
        tomarCarpetas(false, {}, {});
        return;
    }
    struct Leidas
    {
        bool bien = false;
        QString causa;
        QVariantList carpetas{turnoActual()};
    };
    // A read let go past its bound had no answer: the board says so even
    // when the tick that lets it go comes before the bound's own timer.
    if (carpetasVencidas())
        publicarSinCarpetas(textoSinRespuesta());
    // The current shift is there before the list is read.
    if (m_carpetasTablero.isEmpty())
        publicarCarpetas({turnoActual()}, {});
    auto leidas = std::make_shared<Leidas>();
    TrabajadorBd *lectura = leerEmpresaAparte(
        u"carpetas"_s,
        [leidas](QSqlDatabase db) { leidas->bien = leerCarpetas(db, &leidas->carpetas, &leidas->causa); },
        [this, leidas](bool conectada) {
            tomarCarpetas(conectada && leidas->bien, leidas->carpetas, conectada ? leidas->causa : QString());
        },
        std::chrono::milliseconds(kEsperaSentenciaMs));
    // Past the bound the board says it has no answer, and keeps what it showed.
    connect(lectura, &TrabajadorBd::sinRespuesta, this, [this] { publicarSinCarpetas(textoSinRespuesta()); });
}

bool Sesion::carpetasVencidas() const
{
    const TrabajadorBd *lectura = m_lecturasAparte.value(u"carpetas"_s);
    return lectura && lectura->enCaminoDesde() >= std::chrono::milliseconds(kEsperaSentenciaMs);
}

// A read on its way when the session or its company goes is not taken.
void Sesion::olvidarCarpetas()
{
    soltarLecturaAparte(u"carpetas"_s);
}

void Sesion::tomarCarpetas(bool bien, const QVariantList &carpetas, const QString &causa)
{
    if (bien) {
        m_fallosCarpetas = 0;
        guardarCopiaCarpetas(carpetas);
        publicarCarpetas(carpetas, {});
    } else {
        ++m_fallosCarpetas;
        publicarSinCarpetas(causa);
    }
    Q_EMIT carpetasLeidas();
}

// The notice names the failure's own cause (a table held elsewhere, a read
// past its bound, a right taken away) and, when the list comes from the
// copy, the copy's time after it. An empty cause is a connection gone.
void Sesion::publicarSinCarpetas(const QString &causa)
{
    QString motivo = causa.isEmpty() ? u"Sin conexión a la base"_s : causa;
    QDateTime hora;
    const QJsonObject copia = leerCopia(nombreCopia(m_rutaIni), &hora);
    if (!copia.isEmpty()) {
        if (motivo.endsWith(u'.'))
            motivo.chop(1);
        publicarCarpetas(deCopia(copia), u"%1 · última copia de las %2"_s.arg(motivo, hora.toString(u"HH:mm"_s)));
        return;
    }
    if (!m_carpetasTablero.isEmpty())
        return;
    publicarCarpetas({turnoActual()},
                     m_conexionEmpresa == SinConectar ? u"Conéctate a la empresa en Ajustes"_s : motivo);
}

// The shop-floor TV refreshes every few seconds: the copy is rewritten only
// when the list really changed, and otherwise only marked as read, so that the
// offline notice tells when the list was last read. What was last written
// counts only for the same server and account: another one gets its own copy
// written, even when both lists look alike.
void Sesion::guardarCopiaCarpetas(const QVariantList &carpetas)
{
    const QString nombre = nombreCopia(m_rutaIni);
    const QString origen = nombre + u'\n' + m_usuarioProduccion;
    if (origen != m_copiaEscritaDe) {
        m_copiaEscrita.clear();
        m_copiaEscritaDe = origen;
    }
    if (carpetas == m_copiaEscrita && marcarCopiaLeida(nombre))
        return;
    if (guardarCopia(nombre, aCopia(carpetas)))
        m_copiaEscrita = carpetas;
    else
        m_copiaEscrita.clear();
}

// A server that does not answer would be asked again on every tick; after
// failures in a row the timer skips ticks, more of them each time.
void Sesion::refrescarCarpetasPorReloj()
{
    // A read still within its bound is left to end; one past it has been
    // told as a failure, and a new read takes its place.
    const TrabajadorBd *lectura = m_lecturasAparte.value(u"carpetas"_s);
    if (lectura && lectura->enCamino() && !carpetasVencidas())
        return;
    if (m_saltosCarpetas > 0) {
        --m_saltosCarpetas;
        return;
    }
    refrescarCarpetasTablero();
    m_saltosCarpetas = std::min(m_fallosCarpetas, kSaltosMaximos);
}

void Sesion::publicarCarpetas(const QVariantList &carpetas, const QString &aviso)
{
    if (carpetas == m_carpetasTablero && aviso == m_carpetasAviso)
        return;
    m_carpetasTablero = carpetas;
    m_carpetasAviso = aviso;
    Q_EMIT carpetasTableroChanged();
}

void Sesion::abrirCarpetaTablero(const QString &clave)
{
    if (!m_autenticado || !m_proveedorFotos || !m_hayProduccion)
        return;
    QVariantMap registro;
    for (const QVariant &c : std::as_const(m_carpetasTablero)) {
        if (c.toMap().value(u"clave"_s).toString() == clave) {
            registro = c.toMap();
            break;
        }
    }
    if (registro.isEmpty())
        return;
    if (!m_carpetaTablero.isEmpty() || m_tablero || m_otra)
        cerrarCarpetaAbierta();
    if (registro.value(u"tipo"_s).toString() == u"otra")
        abrirCarpetaOtra(registro);
    else
        abrirCarpetaTurno(registro);
    m_carpetaTablero = clave;
    Q_EMIT carpetaTableroChanged();
    Q_EMIT abiertosChanged();
}

void Sesion::abrirCarpetaOtra(const QVariantMap &registro)
{
    const QString clave = registro.value(u"clave"_s).toString();
    const qint64 id = clave.section(u':', 1).toLongLong();
    auto *otra = new ModeloOtra(conexionBdEmpresa(), proveedorEmpresa(), id, registro.value(u"nombre"_s).toString(),
                                5000, this);
    otra->reloj = m_reloj->funcion();
    connect(otra, &ModeloOtra::cuentaRechazada, this, &Sesion::empresaRechazada);
    m_otra = otra;
    otra->actualizar();
}

void Sesion::abrirCarpetaTurno(const QVariantMap &registro)
{
    const AjustesTablero ajustes = tableroGuardado(m_rutaIni);
    m_tablero = new TableroModel(ajustes.umbralParoS, this);
    m_tablero->reloj = m_reloj->funcion();
    m_tablero->setCarpeta(registro.value(u"nombre"_s).toString());
    m_tablero->setIntervaloLectura(ajustes.lecturaMs);

    registrarTiposTablero();
    const QString nombre = u"tablero_%1"_s.arg(++s_contadorLectores);
    auto *lector = new LectorTablero(conexionBdEmpresa(), nombre, m_proveedorFotos,
                                     registro.value(u"turno"_s).toString(), ajustes.lecturaMs);
    lector->contrasena.fijar(m_contrasenaEmpresa.texto());
    m_lectorTablero = lector;
    m_trabajadorTablero = TrabajadorBd::alojar(this, lector, &LectorTablero::iniciar, nombre, lector->cancelacion());

    TableroModel *modelo = m_tablero;
    connect(lector, &LectorTablero::filasListas, modelo, &TableroModel::actualizarFilas, Qt::QueuedConnection);
    connect(lector, &LectorTablero::estadoConexion, modelo, &TableroModel::setBaseConectada, Qt::QueuedConnection);
    connect(lector, &LectorTablero::sinDatosLeido, modelo, &TableroModel::setSinDatos, Qt::QueuedConnection);
    // The reader tells a refused account from a lost server by the error's
    // SQLSTATE, which its text no longer carries: its verdict is taken as is.
    connect(lector, &LectorTablero::cuentaRechazada, this, &Sesion::empresaRechazada, Qt::QueuedConnection);
    connect(
        lector, &LectorTablero::estadoTurno, modelo,
        [modelo](const QString &, bool enCurso) { modelo->setTurnoEnCurso(enCurso); }, Qt::QueuedConnection);
    if (m_capitan)
        connect(m_capitan, &ServicioCapitan::cambioHecho, lector, &LectorTablero::leerAhora, Qt::QueuedConnection);
    m_trabajadorTablero->empezar();
}

void Sesion::cerrarCarpetaTablero()
{
    if (m_carpetaTablero.isEmpty() && !m_tablero && !m_otra)
        return;
    cerrarCarpetaAbierta();
    Q_EMIT carpetaTableroChanged();
    Q_EMIT abiertosChanged();
}

void Sesion::cerrarCarpetaAbierta()
{
    pararLectorTablero();
    QList<QObject *> soltados;
    if (m_tablero)
        soltados.append(m_tablero);
    if (m_otra)
        soltados.append(m_otra);
    m_tablero = nullptr;
    m_otra = nullptr;
    m_carpetaTablero.clear();
    borrarLuego(soltados);
}

// The reader is let go, not waited for: a read the network stopped answering
// held the window, a logout and the program's end for as long as the link
// stayed silent. Once cancelar() returns it no longer touches the photo cache
// that logout destroys; its statement's cancel goes from a thread of its own,
// and the program's end waits for the thread within its bound.
void Sesion::pararLectorTablero()
{
    if (!m_trabajadorTablero)
        return;
    if (LectorTablero *lector = std::exchange(m_lectorTablero, nullptr))
        lector->cancelar();
    std::exchange(m_trabajadorTablero, nullptr)->soltar();
}

void Sesion::prenderCapitan()
{
    if (!m_proveedorFotos || !m_hayProduccion)
        return;
    if (!m_capitan) {
        m_capitan = new ServicioCapitan(conexionBdEmpresa(), m_contrasenaEmpresa.texto(), this);
        ServicioCapitan *capitan = m_capitan;
        connect(capitan, &ServicioCapitan::mensajeChanged, this,
                [this, capitan] { m_historial->registrarSiCambia(capitan, u"Capitán"_s, capitan->mensaje()); });
        fijarBloqueoVersion();
    }
    if (!m_temporizadorCapitan) {
        m_temporizadorCapitan = new QTimer(this);
        m_temporizadorCapitan->setInterval(5000);
        connect(m_temporizadorCapitan, &QTimer::timeout, this, &Sesion::refrescarCarpetasPorReloj);
        m_temporizadorCapitan->start();
    }
    refrescarCarpetasTablero();
    Q_EMIT abiertosChanged();
}

void Sesion::revisarTurnos()
{
    if (!m_autenticado || !m_hayProduccion) {
        soltarLecturaAparte(u"turnos"_s);
        ponerTurnosDeEjemplo(false);
        return;
    }
    // Unread (a failed question or read) is not "reviewed": the warning
    // stays as it was.
    auto ejemplo = std::make_shared<std::optional<bool>>();
    leerEmpresaAparte(
        u"turnos"_s,
        [ejemplo](QSqlDatabase db) {
            const std::optional<bool> hayAjustes = existeTablaSabido(db, u"scada.ajuste"_s);
            if (!hayAjustes || !*hayAjustes) {
                if (hayAjustes)
                    *ejemplo = false;
                return;
            }
            QSqlQuery q(db);
            if (q.exec(u"SELECT valor FROM scada.ajuste WHERE clave = 'turnos_revisados'"_s))
                *ejemplo = q.next() && q.value(0).toString() != u"true";
        },
        [this, ejemplo](bool) {
            if (*ejemplo)
                ponerTurnosDeEjemplo(**ejemplo);
            Q_EMIT turnosLeidos();
        });
}

void Sesion::ponerTurnosDeEjemplo(bool ejemplo)
{
    if (ejemplo == m_turnosDeEjemplo)
        return;
    m_turnosDeEjemplo = ejemplo;
    Q_EMIT turnosDeEjemploChanged();
}
