#include "ModeloLienzo.h"

#include "FuentePostgres.h"
#include "MensajeServidor.h"
#include "Permisos.h"
#include "catalogo.h"
#include "evaluacion.h"
#include "grafoPrograma.h"
#include "guardasSql.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

// The open plan against the company tables: what each block computes now,
// and applying a shift programme to its shift.

namespace {

bool tieneTv(const QJsonObject &grafo)
{
    for (const QJsonValue &v : grafo.value(u"nodos"_s).toArray()) {
        const DefBloque *def = buscarBloque(v.toObject().value(u"tipo"_s).toString());
        if (def && def->esTv)
            return true;
    }
    return false;
}

QVariantMap vistaResultado(const ResultadoBloque &r)
{
    bool sinValor = true;
    for (const Valor &v : r.salidas) {
        if (v.tipo != Valor::TipoVacio)
            sinValor = false;
    }
    QVariantMap vista{{u"error"_s, r.error},
                      {u"sinValor"_s, sinValor},
                      {u"texto"_s, r.salidas.contains(u"valor"_s) ? textoDeValor(r.salidas.value(u"valor"_s))
                                                                   : QString()}};
    // The cards a board block would show win over the assignments of the TV.
    if (r.salidas.contains(u"_mostrar"_s)) {
        QStringList lineas;
        for (const auto &[titulo, valor] : r.salidas.value(u"_mostrar"_s).tarjetas)
            lineas.append(u"%1: %2"_s.arg(titulo, valor));
        vista.insert(u"tarjetas"_s, lineas);
    } else if (r.salidas.contains(u"_tv"_s)) {
        QStringList lineas;
        for (const Asignacion &a : r.salidas.value(u"_tv"_s).asignaciones)
            lineas.append(u"%1 — %2 · %3"_s.arg(a.estacion.texto, a.operador.texto, a.orden.texto));
        vista.insert(u"tarjetas"_s, lineas);
    }
    return vista;
}

// One statement of the apply transaction; the failing statement's error is
// kept for the message.
bool correr(QSqlQuery &q, const QString &sql, const QVariantList &valores, QSqlError *error)
{
    // QPSQL prepares on the server: a held table fails the PREPARE itself
    // (55P03), and an exec after it would only report a syntax error.
    if (!q.prepare(sql)) {
        *error = q.lastError();
        return false;
    }
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (q.exec())
        return true;
    *error = q.lastError();
    return false;
}

// A captain's change still open in this occurrence of the shift.
struct CambioCapitan
{
    qlonglong id = 0;
    QString trabajador;
    QString orden;
    QString motivo;
};

} // namespace

bool ModeloLienzo::conexionPerdida() const
{
    // The driver answers from the live state of the server link.
    return !QSqlDatabase::database(m_nombreConexion, false).isOpen();
}

// What one recalculation found, shared by its worker and the model.
struct ModeloLienzo::Recalculo
{
    EvaluacionPrograma evaluacion;
    // The read's connection died under the evaluation.
    bool perdida = false;
};

void ModeloLienzo::recalcular()
{
    if (m_reintentoDesde.isValid() && QDateTime::currentDateTime() < m_reintentoDesde) {
        fijarMensaje(textoSinConexion());
        return;
    }
    // Only an open connection is checked here, which asks nothing of the
    // server; a closed one is opened again once the read apart has found
    // the base answering, so a link that stopped never holds the window.
    if (!conexionPerdida() && !conectado(true))
        return;
    // The plan chosen at connection time recalculates once it is open.
    if (m_listado)
        return;
    lanzarRecalculo();
}

void ModeloLienzo::soltarRecalculo()
{
    if (m_recalculo)
        m_recalculo->soltar();
    m_recalculo.clear();
}

void ModeloLienzo::lanzarRecalculo()
{
    // A newer graph makes the answer in course worthless: it is let go.
    soltarRecalculo();
    auto recalculo = std::make_shared<Recalculo>();
    ClaveEnMemoria clave;
    clave.tomar(m_proveedorContrasena ? m_proveedorContrasena() : QString(m_contrasena.texto()));
    // A recalculation not back within the bound says so while the read goes
    // on, and no more than that: its statements may each wait on a table
    // held elsewhere, so a server that answers can keep it past the bound as
    // well as a link that stopped. Its own end tells which.
    TrabajadorBd::Opciones opciones{u"recalculoLienzo"_s, nombreAparte(m_nombreConexion),
                                    std::chrono::milliseconds(kEsperaSentenciaMs)};
    const auto trabajo = [recalculo, nombre = opciones.nombreConexion, grafo = m_grafo, id = m_planeacionId,
                          ahora = ahora(), turno = m_turno](const QSqlDatabase &db, const CancelacionSentencia &) {
        FuentePostgres fuente(nombre);
        recalculo->evaluacion = evaluarPrograma(grafo, id, ahora, fuente, turno);
        recalculo->perdida = !db.isOpen();
        return true;
    };
    auto *trabajador = TrabajadorBd::lanzar(this, m_conexion, std::move(opciones), std::move(clave), trabajo);
    m_recalculo = trabajador;
    connect(trabajador, &TrabajadorBd::sinRespuesta, this, [this] {
        avisarRecalculo(textoSinRespuesta());
        fijarAvisoLista(textoSinRespuesta());
        m_avisoListaDeRecalculo = true;
    });
    connect(trabajador, &TrabajadorBd::terminado, this, [this, recalculo](const ResultadoBd &resultado) {
        m_recalculo.clear();
        tomarRecalculo(resultado, *recalculo);
    });
}

void ModeloLienzo::avisarRecalculo(const QString &texto)
{
    m_avisoRecalculo = texto;
    fijarMensaje(texto);
}

void ModeloLienzo::tomarRecalculo(const ResultadoBd &resultado, const Recalculo &recalculo)
{
    if (!resultado.conectada) {
        m_reintentoDesde = QDateTime::currentDateTime().addSecs(esperaReintentoS);
        avisarRecalculo(textoSinConexion());
        fijarAvisoLista(textoSinConexion());
        if (esFalloDeAutenticacion(resultado.errorApertura)) {
            rechazada = true;
            m_temporizador->stop();
            Q_EMIT cuentaRechazada();
        }
        return;
    }
    if (conexionPerdida() || m_mostrandoCopia) {
        // The base answers again. The model's own connection opens again on
        // a person's next action, not in this reply (opening it is a round
        // trip on the window's thread); a plan read apart on the way starts
        // a recalculation of its own.
        baseDeVuelta();
        if (m_recalculo || m_listado)
            return;
    }
    const EvaluacionPrograma &e = recalculo.evaluacion;
    if (!e.errorFuente.isEmpty() || recalculo.perdida) {
        const QString texto = mensajePermiso(e.errorFuente, u"mostrar cosas en el Tablero"_s, QString());
        // The base answered: beside the folders, the bound's notice gives way
        // to the cause.
        if (!recalculo.perdida && m_avisoListaDeRecalculo) {
            fijarAvisoLista(texto);
            m_avisoListaDeRecalculo = true;
        }
        if (!recalculo.perdida && texto != e.errorFuente) {
            fijarMensaje(texto);
            return;
        }
        if (recalculo.perdida) {
            // Closing it lets the next check open it again.
            QSqlDatabase::database(m_nombreConexion, false).close();
            avisarRecalculo(textoSinConexion());
            fijarAvisoLista(textoSinConexion());
            return;
        }
        // A table held elsewhere or a statement past its bound says so.
        avisarRecalculo(e.errorFuente);
        return;
    }
    // The base answers again; a list that could not be read is read by the
    // connection check, which clears its own notice. What a recalculation
    // put beside the folders goes with the first one that goes through.
    if (m_avisoLista.texto() == textoSinConexion() || m_avisoListaDeRecalculo)
        fijarAvisoLista(QString());
    if (mensaje() == textoSinConexion() || (!m_avisoRecalculo.isEmpty() && mensaje() == m_avisoRecalculo))
        fijarMensaje(QString());
    m_avisoRecalculo.clear();
    publicarResultados(e);
}

void ModeloLienzo::publicarResultados(const EvaluacionPrograma &e)
{
    QVariantMap resultados;
    for (auto it = e.resultados.cbegin(); it != e.resultados.cend(); ++it)
        resultados.insert(it.key(), vistaResultado(it.value()));
    m_resultados = resultados;
    m_errorTv = m_tipo == u"turno" ? e.errorTv : QString();
    Q_EMIT resultadosChanged();
}

bool ModeloLienzo::aplicar()
{
    if (avisarSoloLectura())
        return false;
    if (m_tipo != u"turno") {
        fijarMensaje(u"Esta carpeta se publica al Tablero; no se aplica a un turno"_s);
        return false;
    }
    if (m_turno.isEmpty()) {
        fijarMensaje(u"Elige el turno de la programación"_s);
        return false;
    }
    if (!tieneTv(m_grafo)) {
        fijarMensaje(u"Falta el bloque Tablero del shop floor"_s);
        return false;
    }
    if (!conectado(true))
        return false;
    const QString accion = u"cambiar asignaciones"_s;
    FuentePostgres fuente(m_nombreConexion);
    const EvaluacionPrograma e = evaluarPrograma(m_grafo, m_planeacionId, ahora(), fuente, m_turno);
    if (conexionPerdida()) {
        QSqlDatabase::database(m_nombreConexion, false).close();
        fijarMensaje(textoSinConexion());
        return false;
    }
    if (!e.errorFuente.isEmpty()) {
        fijarMensaje(mensajePermiso(e.errorFuente, accion, QString()));
        return false;
    }
    if (!e.errorTv.isEmpty()) {
        // What was just evaluated is shown, and no older answer in course
        // may replace it.
        soltarRecalculo();
        publicarResultados(e);
        fijarMensaje(e.errorTv);
        return false;
    }

    QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
    if (QSqlError fallo; !empezarTransaccion(db, Aislamiento::LeidoConfirmado, Acceso::Escribir, &fallo)) {
        fijarMensaje(textoDeError(fallo));
        return false;
    }
    // Every failure from here on rolls the whole apply back: plan flags,
    // closed rows and new rows go together or not at all.
    const auto fallar = [&](const QString &texto) {
        db.rollback();
        fijarMensaje(texto);
        return false;
    };
    const auto fallarCon = [&](const QSqlError &error) {
        return fallar(mensajePermiso(textoDeError(error), accion, error.nativeErrorCode()));
    };
    QSqlError error;
    QSqlQuery q(db);

    if (!correr(q,
               u"UPDATE scada.planeacion SET grafo = ?::jsonb, version = version + 1, modificada = now() WHERE id = ?"_s,
               {jsonCompacto(m_grafo), m_planeacionId}, &error))
        return fallarCon(error);
    if (q.numRowsAffected() != 1)
        return fallar(u"No se encontró la planeación"_s);
    if (!correr(q, u"UPDATE scada.planeacion SET en_produccion = false WHERE en_produccion AND turno = ? AND id <> ?"_s,
                {m_turno, m_planeacionId}, &error)
        || !correr(q,
                   u"UPDATE scada.planeacion SET en_produccion = true, grafo_aplicado = grafo, "
                   u"version_aplicada = version, aplicada_en = now() WHERE id = ?"_s,
                   {m_planeacionId}, &error)
        || !correr(q,
                   u"UPDATE scada.asignacion SET fin = now() "
                   u"WHERE fin IS NULL AND turno = ? AND origen = 'programacion'"_s,
                   {m_turno}, &error)
        // The captain's changes of an earlier occurrence of the shift end.
        || !correr(q,
                   u"UPDATE scada.asignacion SET fin = now() WHERE fin IS NULL AND turno = ? AND origen = 'capitan' "
                   u"AND inicio < scada.inicio_ultima_vez(?::text)"_s,
                   {m_turno, m_turno}, &error)
        || !correr(q,
                   u"SELECT id, estacion_id, trabajador_id::text, orden, coalesce(motivo, '') FROM scada.asignacion "
                   u"WHERE fin IS NULL AND turno = ? AND origen = 'capitan'"_s,
                   {m_turno}, &error))
        return fallarCon(error);

    QHash<QString, CambioCapitan> capitan;
    QSet<QString> trabajadoresCapitan;
    while (q.next()) {
        const CambioCapitan cambio{q.value(0).toLongLong(), q.value(2).toString(), q.value(3).toString(),
                                   q.value(4).toString()};
        capitan.insert(q.value(1).toString(), cambio);
        trabajadoresCapitan.insert(cambio.trabajador);
    }

    // The captain's operator keeps the station; only the order follows the plan.
    QSqlQuery reabrir(db);
    for (const Asignacion &a : e.asignaciones) {
        const QString estacion = a.estacion.clave.toString();
        const auto it = capitan.constFind(estacion);
        if (it == capitan.cend() || it->orden == a.orden.clave.toString())
            continue;
        if (!correr(reabrir, u"UPDATE scada.asignacion SET fin = now() WHERE id = ?"_s, {it->id}, &error)
            || !correr(reabrir,
                       u"INSERT INTO scada.asignacion (estacion_id, orden, trabajador_id, turno, inicio, "
                       u"planeacion_id, origen, motivo) VALUES (?, ?, ?, ?, now(), ?, 'capitan', ?)"_s,
                       {estacion, a.orden.clave.toString(), it->trabajador.toLongLong(), m_turno, m_planeacionId,
                        it->motivo},
                       &error))
            return fallarCon(error);
    }

    QSqlQuery insertar(db);
    insertar.prepare(u"INSERT INTO scada.asignacion (estacion_id, orden, trabajador_id, turno, inicio, planeacion_id, "
                     u"origen) VALUES (?, ?, ?, ?, now(), ?, 'programacion')"_s);
    for (const Asignacion &a : e.asignaciones) {
        // A station the captain holds, or an operator the captain placed
        // elsewhere, is left as the captain set it.
        if (capitan.contains(a.estacion.clave.toString())
            || trabajadoresCapitan.contains(a.operador.clave.toString()))
            continue;
        insertar.addBindValue(a.estacion.clave);
        insertar.addBindValue(a.orden.clave);
        insertar.addBindValue(a.operador.clave);
        insertar.addBindValue(m_turno);
        insertar.addBindValue(m_planeacionId);
        if (!insertar.exec())
            return fallarCon(insertar.lastError());
    }
    if (!confirmarTransaccion(db))
        return fallarCon(db.lastError());

    m_hayCambios = false;
    Q_EMIT grafoChanged();
    listar();
    fijarAplicadaEn(QDateTime::currentDateTime());
    recalcular();
    QString texto = u"Aplicada al turno %1"_s.arg(m_turno);
    if (capitan.size() == 1)
        texto += u" · Se conservó 1 cambio del capitán"_s;
    else if (capitan.size() > 1)
        texto += u" · Se conservaron %1 cambios del capitán"_s.arg(capitan.size());
    fijarMensaje(texto);
    return true;
}
