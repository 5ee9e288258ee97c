#include "ModeloLienzo.h"

#include "grafoPrograma.h"

#include <QJsonDocument>
#include <QLocale>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

// The plans of the canvas: listing them, choosing one at connection time and
// opening it. Every statement runs on the model's own connection after the
// connection check.

namespace {

QJsonObject objetoDeTexto(const QString &texto)
{
    return QJsonDocument::fromJson(texto.toUtf8()).object();
}

// A block that no entry of `posiciones` places must have its own x and y, and
// no two such blocks may share a spot; otherwise the graph is arranged anew.
bool necesitaAcomodo(const QJsonArray &nodos, const QJsonObject &posiciones)
{
    QSet<QString> lugares;
    for (const QJsonValue &v : nodos) {
        const QJsonObject nodo = v.toObject();
        if (posiciones.contains(nodo.value(u"id"_s).toString()))
            continue;
        if (!nodo.contains(u"x"_s) || !nodo.contains(u"y"_s))
            return true;
        const QString lugar =
            u"%1,%2"_s.arg(QString::number(nodo.value(u"x"_s).toDouble(), 'g', QLocale::FloatingPointShortest),
                           QString::number(nodo.value(u"y"_s).toDouble(), 'g', QLocale::FloatingPointShortest));
        if (lugares.contains(lugar))
            return true;
        lugares.insert(lugar);
    }
    return false;
}

QJsonArray conPosiciones(const QJsonArray &nodos, const QJsonObject &posiciones)
{
    QJsonArray resultado;
    for (const QJsonValue &v : nodos) {
        QJsonObject nodo = v.toObject();
        const QJsonObject lugar = posiciones.value(nodo.value(u"id"_s).toString()).toObject();
        if (lugar.contains(u"x"_s) && lugar.contains(u"y"_s)) {
            nodo.insert(u"x"_s, lugar.value(u"x"_s));
            nodo.insert(u"y"_s, lugar.value(u"y"_s));
        }
        resultado.append(nodo);
    }
    return resultado;
}

} // namespace

void ModeloLienzo::listar()
{
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    if (!q.exec(sqlLista()))
        return;
    QVariantList lista;
    while (q.next()) {
        lista.append(QVariantMap{{u"id"_s, q.value(0).toLongLong()},
                                 {u"nombre"_s, q.value(1).toString()},
                                 {u"enProduccion"_s, q.value(2).toBool()},
                                 {u"turno"_s, q.value(3).toString()},
                                 {u"tipo"_s, q.value(4).toString()},
                                 {u"publicada"_s, q.value(5).toBool()}});
    }
    m_planeaciones = lista;
    Q_EMIT planeacionesChanged();
}

void ModeloLienzo::alConectar()
{
    const bool hayTabla = existeTabla(QSqlDatabase::database(m_nombreConexion, false), tabla());
    fijarSinDatos(!hayTabla);
    if (!hayTabla) {
        if (!m_planeaciones.isEmpty()) {
            m_planeaciones.clear();
            Q_EMIT planeacionesChanged();
        }
        return;
    }
    m_cargando = true;
    listar();
    if (m_hayCambios) {
        // Edits made while no plan was open get a row of their own; the graph
        // stays unsaved in the model until the user saves it there.
        const QString nombre =
            m_planeaciones.isEmpty()
                ? nombrePorDefecto()
                : u"Recuperada %1"_s.arg(QDateTime::currentDateTime().toString(u"dd-MM HH:mm"_s));
        const qlonglong id = crearRegistro(nombre, u"turno"_s, QString(), 0);
        if (id != 0) {
            m_planeacionId = id;
            m_planeacionNombre = nombre;
            listar();
            Q_EMIT grafoChanged();
        }
    } else if (!m_planeaciones.isEmpty()) {
        qlonglong elegida = m_planeaciones.constFirst().toMap().value(u"id"_s).toLongLong();
        for (const QVariant &p : std::as_const(m_planeaciones)) {
            const QVariantMap plan = p.toMap();
            if (plan.value(u"enProduccion"_s).toBool())
                elegida = plan.value(u"id"_s).toLongLong();
        }
        abrirPlaneacion(elegida);
    } else {
        const qlonglong id = crearRegistro(nombrePorDefecto(), u"turno"_s, QString(), 0);
        if (id != 0) {
            listar();
            abrirPlaneacion(id);
        }
    }
    m_cargando = false;
}

bool ModeloLienzo::abrirPlaneacion(qlonglong id)
{
    if (!conectado(true))
        return false;
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    q.prepare(sqlAbrir());
    q.addBindValue(id);
    if (!q.exec() || !q.next()) {
        fijarMensaje(u"No se encontró la planeación"_s);
        return false;
    }
    m_planeacionId = id;
    m_planeacionNombre = q.value(0).toString();
    m_turno = q.value(2).toString();
    m_tipo = q.value(5).toString();
    m_publicada = q.value(6).toBool();

    m_grafo = objetoDeTexto(q.value(1).toString());
    if (m_grafo.isEmpty())
        m_grafo = grafoVacio();
    const QJsonObject posiciones = objetoDeTexto(q.value(3).toString());
    const QJsonArray nodos = m_grafo.value(u"nodos"_s).toArray();
    const bool acomodarlo = necesitaAcomodo(nodos, posiciones);
    if (!posiciones.isEmpty())
        m_grafo.insert(u"nodos"_s, conPosiciones(nodos, posiciones));

    fijarAplicadaEn(q.value(4).isNull() ? QDateTime() : q.value(4).toDateTime());
    m_pilaDeshacer.clear();
    m_hayCambios = false;
    if (acomodarlo)
        acomodar();
    Q_EMIT grafoChanged();
    fijarMensaje(QString());
    recalcular();
    return true;
}

qlonglong ModeloLienzo::crearRegistro(const QString &nombre, const QString &tipo, const QString &turno,
                                      qlonglong copiarDe)
{
    if (avisarSoloLectura())
        return 0;
    if (m_sinDatos) {
        fijarMensaje(u"Sin datos"_s);
        return 0;
    }
    const QVariant turnoSql = turno.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(turno);
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    if (copiarDe != 0) {
        q.prepare(u"INSERT INTO scada.planeacion (nombre, grafo, turno, posiciones, tipo) "
                  u"SELECT ?, grafo, ?, posiciones, ? FROM scada.planeacion WHERE id = ? RETURNING id"_s);
        q.addBindValue(nombre.trimmed());
        q.addBindValue(turnoSql);
        q.addBindValue(tipo);
        q.addBindValue(copiarDe);
    } else {
        q.prepare(u"INSERT INTO scada.planeacion (nombre, grafo, turno, tipo) VALUES (?, ?::jsonb, ?, ?) RETURNING id"_s);
        q.addBindValue(nombre.trimmed());
        q.addBindValue(jsonCompacto(grafoVacio()));
        q.addBindValue(turnoSql);
        q.addBindValue(tipo);
    }
    if (q.exec() && q.next())
        return q.value(0).toLongLong();
    const QSqlError error = q.lastError();
    if (error.type() == QSqlError::NoError)
        fijarMensaje(u"No se encontró la programación a copiar"_s);
    else if (error.nativeErrorCode() == u"23505"_s)
        fijarMensaje(u"Ya hay una planeación llamada %1"_s.arg(nombre));
    else
        fijarMensaje(textoDeError(error));
    return 0;
}
