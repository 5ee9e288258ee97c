#include "ModeloLienzo.h"

#include "Permisos.h"
#include "grafoPrograma.h"

#include <QJsonDocument>
#include <QLocale>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

// The plans of the canvas: listing them, choosing one at connection time,
// opening, creating, renaming, saving and publishing them, and their shift.
// Every statement runs on the model's own connection after the connection
// check; each operation is one statement.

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
    guardarCopiaLocal();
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
    guardarCopiaLocal();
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

bool ModeloLienzo::nueva(const QString &nombre, const QString &tipo, const QString &turno, qlonglong copiarDe)
{
    if (avisarSoloLectura())
        return false;
    if (m_hayCambios) {
        fijarMensaje(u"Guarda los cambios antes de crear otra planeación"_s);
        return false;
    }
    if (tipo != u"turno" && tipo != u"otra") {
        fijarMensaje(u"Elige qué es la carpeta"_s);
        return false;
    }
    if (tipo == u"turno" && turno.trimmed().isEmpty()) {
        fijarMensaje(u"Elige el turno"_s);
        return false;
    }
    if (nombre.trimmed().isEmpty()) {
        fijarMensaje(u"Escribe el nombre"_s);
        return false;
    }
    if (!conectado(true))
        return false;
    const qlonglong id = crearRegistro(nombre, tipo, tipo == u"turno" ? turno.trimmed() : QString(), copiarDe);
    if (id == 0)
        return false;
    listar();
    return abrirPlaneacion(id);
}

bool ModeloLienzo::renombrar(const QString &nombre)
{
    if (avisarSoloLectura() || !conectado(true))
        return false;
    const QString limpio = nombre.trimmed();
    if (limpio.isEmpty())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    q.prepare(u"UPDATE %1 SET nombre = ? WHERE id = ?"_s.arg(tabla()));
    q.addBindValue(limpio);
    q.addBindValue(m_planeacionId);
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        fijarMensaje(error.nativeErrorCode() == u"23505"_s ? u"Ya hay una planeación llamada %1"_s.arg(nombre)
                                                            : textoDeError(error));
        return false;
    }
    // Another user may have deleted the plan meanwhile: no row, no rename.
    if (q.numRowsAffected() != 1) {
        fijarMensaje(u"No se encontró la planeación"_s);
        return false;
    }
    m_planeacionNombre = limpio;
    listar();
    Q_EMIT grafoChanged();
    return true;
}

bool ModeloLienzo::guardar()
{
    if (avisarSoloLectura() || !conectado(true))
        return false;
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    q.prepare(sqlGuardar());
    q.addBindValue(jsonCompacto(m_grafo));
    q.addBindValue(m_planeacionId);
    if (!q.exec()) {
        fijarMensaje(textoDeError(q.lastError()));
        return false;
    }
    if (q.numRowsAffected() != 1) {
        fijarMensaje(u"No se encontró la planeación"_s);
        return false;
    }
    m_hayCambios = false;
    Q_EMIT grafoChanged();
    fijarMensaje(u"Guardado"_s);
    return true;
}

bool ModeloLienzo::publicar()
{
    if (avisarSoloLectura())
        return false;
    if (m_tipo != u"otra") {
        fijarMensaje(u"Solo las carpetas «Otra» se publican al Tablero"_s);
        return false;
    }
    if (!conectado(true))
        return false;
    // Saved and published in one statement, so the published version is the
    // one just saved.
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    q.prepare(u"UPDATE scada.planeacion SET grafo = ?::jsonb, grafo_aplicado = ?::jsonb, "
              u"version_aplicada = version + 1, version = version + 1, modificada = now(), aplicada_en = now(), "
              u"publicada = true WHERE id = ? AND tipo = 'otra'"_s);
    const QString json = jsonCompacto(m_grafo);
    q.addBindValue(json);
    q.addBindValue(json);
    q.addBindValue(m_planeacionId);
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        fijarMensaje(mensajePermiso(textoDeError(error), u"mostrar cosas en el Tablero"_s, error.nativeErrorCode()));
        return false;
    }
    if (q.numRowsAffected() != 1) {
        fijarMensaje(u"No se encontró la carpeta"_s);
        return false;
    }
    m_publicada = true;
    m_hayCambios = false;
    Q_EMIT grafoChanged();
    listar();
    fijarAplicadaEn(QDateTime::currentDateTime());
    fijarMensaje(u"Publicada al Tablero"_s);
    return true;
}

QStringList ModeloLienzo::turnos()
{
    if (!conectado(false))
        return {};
    QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
    if (!existeTabla(db, u"scada.turno"_s))
        return {};
    QSqlQuery q(db);
    if (!q.exec(u"SELECT nombre FROM scada.turno ORDER BY inicio"_s))
        return {};
    QStringList nombres;
    while (q.next())
        nombres.append(q.value(0).toString());
    return nombres;
}

bool ModeloLienzo::fijarTurno(const QString &turno)
{
    if (avisarSoloLectura() || m_planeacionId == 0 || !conectado(true))
        return false;
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    q.prepare(u"UPDATE scada.planeacion SET turno = ? WHERE id = ?"_s);
    q.addBindValue(turno);
    q.addBindValue(m_planeacionId);
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        const QString codigo = error.nativeErrorCode();
        if (codigo == u"23503"_s)
            fijarMensaje(u"No existe el turno %1"_s.arg(turno));
        else if (codigo == u"23505"_s)
            fijarMensaje(u"Ya hay otra programación en producción en el turno %1"_s.arg(turno));
        else
            fijarMensaje(textoDeError(error));
        return false;
    }
    if (q.numRowsAffected() != 1) {
        fijarMensaje(u"No se encontró la planeación"_s);
        return false;
    }
    m_turno = turno;
    listar();
    Q_EMIT grafoChanged();
    recalcular();
    return true;
}
