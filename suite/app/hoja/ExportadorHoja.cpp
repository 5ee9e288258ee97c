#include "ExportadorHoja.h"

#include "CancelacionSentencia.h"
#include "EscritorTabla.h"
#include "MensajeServidor.h"
#include "correrExportacion.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>


using namespace Qt::StringLiterals;

ExportadorHoja::ExportadorHoja(QObject *parent)
    : QObject(parent)
    , m_limiteExcel(0xFFFFF)
    , m_cancelado(std::make_shared<CancelacionSentencia>())
{
}

// The export's worker is not waited for: let go with this object, its
// statement is cancelled, nothing it sends reaches this object any more, and
// the program's end waits for it within its bound.
ExportadorHoja::~ExportadorHoja() = default;

void ExportadorHoja::terminarAlInstante(const QString &texto)
{
    m_trabajando = false;
    m_avance = 0;
    m_mensaje = texto;
    Q_EMIT estadoChanged();
    Q_EMIT terminado(false, QString());
}

void ExportadorHoja::exportar(ModeloHoja *hoja, const QUrl &destino, const QString &formato)
{
    if (m_trabajando)
        return;
    m_hojaMensaje = hoja;
    m_tablaMensaje = hoja ? hoja->tabla() : QString();
    std::optional<ConsultaExportar> consulta = hoja ? hoja->consultaExportar() : std::nullopt;
    if (!consulta)
        return terminarAlInstante(u"No tienes permiso para exportar esta tabla"_s);
    const QString ruta = destino.isLocalFile() ? destino.toLocalFile() : QString();
    if (ruta.isEmpty() || !crearEscritor(formato))
        return terminarAlInstante(u"No se pudo exportar: falta dónde guardar el archivo"_s);

    m_trabajando = true;
    m_avance = 0;
    m_mensaje = u"Exportando…"_s;
    Q_EMIT estadoChanged();

    // The export opens its own connection its own way and lifts its
    // statements' bound itself once the table is held.
    const QString nombre = u"exportar_"_s + QUuid::createUuid().toString(QUuid::Id128);
    TrabajadorBd::Opciones opciones;
    opciones.nombreConexion = nombre;
    opciones.nombreHilo = nombre;
    opciones.apertura = TrabajadorBd::Apertura::DelTrabajo;
    auto resultado = std::make_shared<ResultadoExportacion>();
    // Not run at all: it was cancelled before it began.
    resultado->estado = Cancelada;
    // Progress comes back to the window's thread through the thread's own
    // object, and only while this one is there.
    const QPointer<ExportadorHoja> yo(this);
    auto trabajo = [yo, resultado, compartida = std::make_shared<ConsultaExportar>(std::move(*consulta)), ruta,
                    formato, limite = m_limiteExcel, nombre](const QSqlDatabase &, CancelacionSentencia &cancelacion) {
        ConsultaExportar &consulta = *compartida;
        ResultadoExportacion &r = *resultado;
        r = {};
        QString error;
        if (!consulta.conexion.abrir(nombre, &error, consulta.contrasena.texto())) {
            r.mensaje = textoAperturaFallida(error);
        } else {
            QSqlDatabase db = QSqlDatabase::database(nombre, false);
            r = correrExportacion(db, consulta, ruta, formato, limite, cancelacion, [yo](double fraccion) {
                QMetaObject::invokeMethod(
                    QThread::currentThread(),
                    [yo, fraccion] {
                        if (yo)
                            yo->alAvanzar(fraccion);
                    },
                    Qt::QueuedConnection);
            });
            db.close();
        }
        QSqlDatabase::removeDatabase(nombre);
        consulta.contrasena.borrar();
        return r.estado == Listo;
    };
    TrabajadorBd *trabajador =
        TrabajadorBd::lanzar(this, ConexionBd(), std::move(opciones), ClaveEnMemoria(), std::move(trabajo));
    m_cancelado = trabajador->cancelacion();
    connect(trabajador, &TrabajadorBd::terminado, this, [this, resultado, ruta] {
        alTerminar(resultado->estado, resultado->mensaje, resultado->total, resultado->escritos, ruta);
    });
}

void ExportadorHoja::cancelar()
{
    if (m_trabajando)
        CancelacionSentencia::pedirAparte(m_cancelado);
}

QString ExportadorHoja::nombreSugerido(const QString &tabla, const QString &formato, const QDate &dia) const
{
    // The name goes into a file dialog: a separator or a control character
    // would move or break it. Everything else stays as the table is named.
    QString nombre = tabla;
    for (QChar &c : nombre) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    return u"%1_%2.%3"_s.arg(nombre, dia.toString(u"yyyy-MM-dd"_s), formato);
}

QString ExportadorHoja::nombreSugeridoHoy(const QString &tabla, const QString &formato) const
{
    return nombreSugerido(tabla, formato, QDate::currentDate());
}

QUrl ExportadorHoja::carpetaParaGuardar() const
{
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documentos.isEmpty() && QFileInfo(documentos).isDir())
        return QUrl::fromLocalFile(documentos);
    return QUrl::fromLocalFile(QDir::homePath());
}

void ExportadorHoja::alAvanzar(double fraccion)
{
    if (!m_trabajando)
        return;
    m_avance = fraccion;
    Q_EMIT estadoChanged();
}

void ExportadorHoja::alTerminar(int estado, const QString &texto, qint64 total, qint64 escritos, const QString &ruta)
{
    m_trabajando = false;
    m_avance = estado == Listo ? 1.0 : 0.0;
    switch (estado) {
    case Listo:
        m_mensaje = u"Listo: %1 renglones en %2"_s.arg(QString::number(escritos), QFileInfo(ruta).fileName());
        Q_EMIT estadoChanged();
        Q_EMIT terminado(true, ruta);
        return;
    case Cancelada:
        m_mensaje = u"Exportación cancelada"_s;
        Q_EMIT estadoChanged();
        Q_EMIT terminado(false, QString());
        return;
    case Demasiados:
        m_mensaje.clear();
        Q_EMIT estadoChanged();
        Q_EMIT demasiadosParaExcel(total);
        return;
    default:
        m_mensaje = texto;
        Q_EMIT estadoChanged();
        Q_EMIT terminado(false, QString());
    }
}
