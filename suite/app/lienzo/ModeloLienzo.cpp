#include "ModeloLienzo.h"

#include "MensajeServidor.h"
#include "catalogo.h"
#include "grafoPrograma.h"
#include "guardasSql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QTimer>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// Shared with the simulations, which are canvases too: every construction of
// either class takes the next number.
std::atomic_int s_conexionesLienzo{0};

constexpr int intervaloRecalculo = 10000;
} // namespace

QString ModeloLienzo::textoSinConexion()
{
    return u"Sin conexión a la base"_s;
}

ModeloLienzo::ModeloLienzo(const ConexionBd &conexion, const QString &contrasena, QObject *parent,
                           bool conectarAhora)
    : QObject(parent)
    , m_conexion(conexion)
    , m_nombreConexion(u"lienzo_%1"_s.arg(++s_conexionesLienzo))
    , m_grafo(grafoVacio())
    , m_temporizador(new QTimer(this))
{
    m_contrasena.fijar(contrasena);
    m_temporizador->setInterval(intervaloRecalculo);
    // Through the virtual table: the Laboratorio's model evaluates nothing here.
    connect(m_temporizador, &QTimer::timeout, this, [this] { recalcular(); });
    if (conectarAhora && !conectado(false))
        fijarMensaje(textoSinConexion());
    if (!rechazada)
        m_temporizador->start();
}

ModeloLienzo::~ModeloLienzo()
{
    // Never waits for the server: the reads let go end on their own threads.
    soltarRecalculo();
    soltarListado();
    soltarApertura();
    if (QSqlDatabase::contains(m_nombreConexion)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_nombreConexion);
    }
    // After the connection, which holds the same characters until it goes.
    m_contrasena.borrar();
}

void ModeloLienzo::setProveedorContrasena(ProveedorContrasena proveedor)
{
    m_proveedorContrasena = std::move(proveedor);
    // A connection made with the copy holds its characters until it goes:
    // then the copy is wiped on destruction, after it.
    if (!QSqlDatabase::contains(m_nombreConexion))
        m_contrasena.borrar();
    // A new password deserves a try now, not after the wait of the old one.
    m_reintentoDesde = QDateTime();
}

void ModeloLienzo::setReloj(std::function<QDateTime()> reloj)
{
    m_reloj = std::move(reloj);
}

bool ModeloLienzo::conectado(bool avisar)
{
    if (m_reintentoDesde.isValid() && QDateTime::currentDateTime() < m_reintentoDesde) {
        if (avisar)
            fijarMensaje(textoSinConexion());
        return false;
    }
    const QString contrasena = m_proveedorContrasena ? m_proveedorContrasena() : m_contrasena.texto();
    QString error;
    if (!m_conexion.abrir(m_nombreConexion, &error, contrasena)) {
        m_reintentoDesde = QDateTime::currentDateTime().addSecs(esperaReintentoS);
        if (avisar)
            fijarMensaje(textoSinConexion());
        fijarAvisoLista(textoSinConexion());
        if (esFalloDeAutenticacion(error)) {
            // Retrying a refused password every 10 s would only lock the
            // account; the user's own actions may still try again.
            rechazada = true;
            m_temporizador->stop();
            Q_EMIT cuentaRechazada();
        }
        return false;
    }
    baseDeVuelta();
    return true;
}

void ModeloLienzo::baseDeVuelta()
{
    m_reintentoDesde = QDateTime();
    if (m_mostrandoCopia) {
        // The copy was only a stand-in: the base's own plans replace it.
        m_editable = true;
        m_mostrandoCopia = false;
        m_planeacionId = 0;
        Q_EMIT editableChanged();
        fijarMensaje(QString());
    }
    if (m_planeacionId == 0 && !m_cargando)
        alConectar();
}

void ModeloLienzo::fijarAvisoLista(const QString &texto)
{
    m_avisoListaDeRecalculo = false;
    if (m_avisoLista.fallo(texto))
        Q_EMIT avisoListaChanged();
}

void ModeloLienzo::fijarMensaje(const QString &texto)
{
    if (texto == m_mensaje)
        return;
    m_mensaje = texto;
    Q_EMIT mensajeChanged();
}

bool ModeloLienzo::avisarSoloLectura()
{
    if (motivoSoloLectura.isEmpty())
        return false;
    fijarMensaje(motivoSoloLectura);
    return true;
}

QString ModeloLienzo::textoDeError(const QSqlError &error)
{
    // A table held elsewhere, or a statement past its bound, reads as such.
    return mensajeDelServidor(error);
}

void ModeloLienzo::fijarAplicadaEn(const QDateTime &hora)
{
    const QString texto =
        hora.isValid() ? u"Aplicada a las %1"_s.arg(hora.toLocalTime().toString(u"HH:mm"_s)) : QString();
    if (texto == m_aplicadaEn)
        return;
    m_aplicadaEn = texto;
    Q_EMIT aplicadaEnChanged();
}

void ModeloLienzo::fijarSinDatos(bool valor)
{
    if (valor == m_sinDatos)
        return;
    m_sinDatos = valor;
    Q_EMIT sinDatosChanged();
}

QDateTime ModeloLienzo::ahora() const
{
    return m_reloj ? m_reloj() : QDateTime::currentDateTime();
}

QString ModeloLienzo::tabla() const
{
    return u"scada.planeacion"_s;
}

QString ModeloLienzo::sqlAbrir() const
{
    return u"SELECT nombre, grafo::text, coalesce(turno, ''), posiciones::text, "
           u"CASE WHEN en_produccion OR publicada THEN aplicada_en END, tipo, publicada "
           u"FROM scada.planeacion WHERE id = ?"_s;
}

QString ModeloLienzo::sqlLista() const
{
    return u"SELECT id, nombre, en_produccion, coalesce(turno, ''), tipo, publicada FROM scada.planeacion ORDER BY id"_s;
}

QString ModeloLienzo::sqlGuardar() const
{
    return u"UPDATE scada.planeacion SET grafo = ?::jsonb, version = version + 1, modificada = now() WHERE id = ?"_s;
}

QString ModeloLienzo::nombrePorDefecto() const
{
    return u"Planeación principal"_s;
}

bool ModeloLienzo::permiteSimulacion() const
{
    return false;
}

QVariantList ModeloLienzo::catalogo() const
{
    const bool conSimulacion = permiteSimulacion();
    QVariantList lista;
    for (const DefBloque &def : catalogoBloques()) {
        if (def.soloSimulacion && !conSimulacion)
            continue;
        lista.append(QVariantMap{{u"id"_s, def.tipo}, {u"nombre"_s, def.nombre}, {u"categoria"_s, def.categoria}});
    }
    return lista;
}

QStringList ModeloLienzo::categorias() const
{
    return categoriasBloques();
}
