#include "ModeloLienzo.h"

#include "MensajeServidor.h"
#include "Permisos.h"
#include "grafoPrograma.h"
#include "guardasSql.h"

#include <QJsonDocument>
#include <QLocale>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

// The plans of the canvas: listing them, choosing one at connection time,
// opening, creating, renaming, saving and publishing them, and their shift.
// What a person starts runs on the model's own connection after the
// connection check, one statement each; the choice at connection time reads
// apart from the window.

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

QVariantMap planDeFila(const QSqlQuery &q)
{
    return QVariantMap{{u"id"_s, q.value(0).toLongLong()},      {u"nombre"_s, q.value(1).toString()},
                       {u"enProduccion"_s, q.value(2).toBool()}, {u"turno"_s, q.value(3).toString()},
                       {u"tipo"_s, q.value(4).toString()},       {u"publicada"_s, q.value(5).toBool()}};
}

} // namespace

// What the connection-time read is asked, and what it found. Everything
// that decides reaches it as values: the virtual statements are read on the
// window's thread before it starts.
struct ModeloLienzo::Listado
{
    QString error;
    QString codigo;
    QString tabla;
    QString sqlLista;
    QString sqlAbrir;
    QString sqlCrear;
    QString grafoVacio;
    QString nombreVacia;       // the first plan of a table without any
    QString nombreRecuperada;  // edits made with no plan open, when the table has plans
    bool conCambios = false;
    bool puedeCrear = true;

    bool hayTabla = false;
    QVariantList planeaciones;
    bool faltaCrear = false;  // a plan was needed, but the model is read-only
    qlonglong creada = 0;
    QString nombreCreada;
    qlonglong elegida = 0;
    QVariantList fila;  // the chosen plan's columns, empty when it was gone

    // On the thread. false when any read or the creation failed: the model
    // then acts on nothing it found.
    bool leer(const QSqlDatabase &db)
    {
        const auto fallar = [&](const QSqlQuery &q) {
            error = mensajeDelServidor(q.lastError(), db);
            codigo = q.lastError().nativeErrorCode();
            return false;
        };
        QSqlQuery existe(db);
        existe.prepare(u"SELECT pg_catalog.to_regclass(?) IS NOT NULL"_s);
        existe.addBindValue(tabla);
        if (!existe.exec() || !existe.next())
            return fallar(existe);
        hayTabla = existe.value(0).toBool();
        if (!hayTabla)
            return true;
        if (!listar(db))
            return false;
        if (conCambios || planeaciones.isEmpty()) {
            nombreCreada = planeaciones.isEmpty() ? nombreVacia : nombreRecuperada;
            if (!puedeCrear) {
                faltaCrear = true;
                return true;
            }
            QSqlQuery q(db);
            q.prepare(sqlCrear);
            q.addBindValue(nombreCreada);
            q.addBindValue(grafoVacio);
            if (!q.exec() || !q.next())
                return fallar(q);
            creada = q.value(0).toLongLong();
            if (!listar(db))
                return false;
            // Edits pending stay the model's graph: their plan is not opened.
            if (conCambios)
                return true;
            elegida = creada;
        } else {
            elegida = planeaciones.constFirst().toMap().value(u"id"_s).toLongLong();
            for (const QVariant &p : std::as_const(planeaciones)) {
                const QVariantMap plan = p.toMap();
                if (plan.value(u"enProduccion"_s).toBool())
                    elegida = plan.value(u"id"_s).toLongLong();
            }
        }
        QSqlQuery q(db);
        q.prepare(sqlAbrir);
        q.addBindValue(elegida);
        if (!q.exec())
            return fallar(q);
        if (q.next()) {
            for (int i = 0; i < 7; ++i)
                fila.append(q.value(i));
        }
        return true;
    }

    bool listar(const QSqlDatabase &db)
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sqlLista)) {
            error = mensajeDelServidor(q.lastError(), db);
            codigo = q.lastError().nativeErrorCode();
            return false;
        }
        planeaciones.clear();
        while (q.next())
            planeaciones.append(planDeFila(q));
        return true;
    }
};

bool ModeloLienzo::listar()
{
    const QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
    QSqlQuery q(db);
    if (!q.exec(sqlLista())) {
        // The folders keep the list read before, and say why it may be old.
        fijarAvisoLista(mensajeDeLectura(q.lastError(), db));
        return false;
    }
    fijarAvisoLista(QString());
    QVariantList lista;
    while (q.next())
        lista.append(planDeFila(q));
    m_planeaciones = lista;
    Q_EMIT planeacionesChanged();
    guardarCopiaLocal();
    return true;
}

void ModeloLienzo::soltarListado()
{
    if (m_listado)
        m_listado->soltar();
    m_listado.clear();
}

void ModeloLienzo::alConectar()
{
    // The timer reaches here every 10 s while no plan is open: a table held
    // elsewhere or a link that stops answering must never hold the window.
    soltarListado();
    auto listado = std::make_shared<Listado>();
    ClaveEnMemoria clave;
    clave.tomar(m_proveedorContrasena ? m_proveedorContrasena() : QString(m_contrasena.texto()));
    listado->tabla = tabla();
    listado->sqlLista = sqlLista();
    listado->sqlAbrir = sqlAbrir();
    listado->sqlCrear = sqlCrear();
    listado->grafoVacio = jsonCompacto(grafoVacio());
    listado->nombreVacia = nombrePorDefecto();
    listado->nombreRecuperada = u"Recuperada %1"_s.arg(QDateTime::currentDateTime().toString(u"dd-MM HH:mm"_s));
    listado->conCambios = m_hayCambios;
    listado->puedeCrear = motivoSoloLectura.isEmpty();
    m_cargando = true;
    TrabajadorBd::Opciones opciones{u"listadoLienzo"_s, nombreAparte(m_nombreConexion, u"lista"_s)};
    auto *trabajador = TrabajadorBd::lanzar(this, m_conexion, std::move(opciones), std::move(clave),
                                            [listado](const QSqlDatabase &db, const CancelacionSentencia &) { return listado->leer(db); });
    m_listado = trabajador;
    connect(trabajador, &TrabajadorBd::terminado, this, [this, listado](const ResultadoBd &resultado) {
        m_listado.clear();
        m_cargando = false;
        tomarListado(resultado, *listado);
    });
}

void ModeloLienzo::tomarListado(const ResultadoBd &resultado, const Listado &listado)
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
    if (!resultado.bien) {
        // A read that failed says nothing of what the table holds: no plan
        // is made, the list stays as it was, and the next check asks again.
        const QString espera = textoEspera(listado.codigo);
        if (!espera.isEmpty())
            avisarRecalculo(espera);
        else if (esCodigoDeConexionPerdida(listado.codigo) || listado.error.isEmpty())
            avisarRecalculo(textoSinConexion());
        else
            avisarRecalculo(listado.error);
        fijarAvisoLista(m_avisoRecalculo);
        return;
    }
    fijarAvisoLista(QString());
    if (!m_avisoRecalculo.isEmpty() && mensaje() == m_avisoRecalculo)
        fijarMensaje(QString());
    m_avisoRecalculo.clear();
    fijarSinDatos(!listado.hayTabla);
    if (!listado.hayTabla) {
        if (!m_planeaciones.isEmpty()) {
            m_planeaciones.clear();
            Q_EMIT planeacionesChanged();
        }
        return;
    }
    if (m_planeacionId != 0) {
        // The person opened or made a plan meanwhile: that one stays, and the
        // list read since then stays too, with what this read made added.
        QSet<qlonglong> listados;
        for (const QVariant &p : std::as_const(m_planeaciones))
            listados.insert(p.toMap().value(u"id"_s).toLongLong());
        bool nuevos = false;
        for (const QVariant &p : listado.planeaciones) {
            if (!listados.contains(p.toMap().value(u"id"_s).toLongLong())) {
                m_planeaciones.append(p);
                nuevos = true;
            }
        }
        if (nuevos) {
            Q_EMIT planeacionesChanged();
            guardarCopiaLocal();
        }
        return;
    }
    m_planeaciones = listado.planeaciones;
    Q_EMIT planeacionesChanged();
    guardarCopiaLocal();
    if (listado.faltaCrear) {
        avisarSoloLectura();
        return;
    }
    if (listado.conCambios) {
        if (listado.creada != 0) {
            m_planeacionId = listado.creada;
            m_planeacionNombre = listado.nombreCreada;
            Q_EMIT grafoChanged();
        }
        return;
    }
    if (listado.fila.isEmpty()) {
        fijarMensaje(u"No se encontró la planeación"_s);
        return;
    }
    // Through the virtual table, as a person's opening: the row is already read.
    m_idLeido = listado.elegida;
    m_filaLeida = listado.fila;
    abrirPlaneacion(listado.elegida);
    m_idLeido = 0;
    m_filaLeida.clear();
}

// What the opening asked from the folders reads: the plan's row, or why not.
struct ModeloLienzo::Apertura
{
    QString sqlAbrir;
    qlonglong id = 0;
    QVariantList fila;
    QString error;
    QString codigo;

    bool leer(const QSqlDatabase &db)
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // Preparing already takes the table's lock: a table held elsewhere
        // fails there, with its own code.
        const bool preparada = q.prepare(sqlAbrir);
        if (preparada)
            q.addBindValue(id);
        if (!preparada || !q.exec()) {
            error = mensajeDelServidor(q.lastError(), db);
            codigo = q.lastError().nativeErrorCode();
            return false;
        }
        if (q.next()) {
            for (int i = 0; i < 7; ++i)
                fila.append(q.value(i));
        }
        return true;
    }
};

void ModeloLienzo::soltarApertura()
{
    if (m_apertura)
        m_apertura->soltar();
    m_apertura.clear();
}

void ModeloLienzo::fijarAvisoApertura(const QString &texto)
{
    m_avisoApertura = texto;
    Q_EMIT aperturaChanged();
}

void ModeloLienzo::abrirAparte(qlonglong id)
{
    soltarApertura();
    auto apertura = std::make_shared<Apertura>();
    apertura->sqlAbrir = sqlAbrir();
    apertura->id = id;
    ClaveEnMemoria clave;
    clave.tomar(m_proveedorContrasena ? m_proveedorContrasena() : QString(m_contrasena.texto()));
    // Past the statement's own bound with no answer, the server or the link
    // stopped answering: the folders say so while the read goes on.
    TrabajadorBd::Opciones opciones{.nombreHilo = u"aperturaLienzo"_s,
                                    .nombreConexion = nombreAparte(m_nombreConexion, u"abrir"_s),
                                    .plazo = std::chrono::milliseconds(2 * kEsperaSentenciaMs)};
    auto *trabajador = TrabajadorBd::lanzar(
        this, m_conexion, std::move(opciones), std::move(clave),
        [apertura](const QSqlDatabase &db, const CancelacionSentencia &) { return apertura->leer(db); });
    m_apertura = trabajador;
    connect(trabajador, &TrabajadorBd::terminado, this,
            [this, apertura](const ResultadoBd &resultado) { tomarApertura(resultado, *apertura); });
    connect(trabajador, &TrabajadorBd::sinRespuesta, this, [this] { fijarAvisoApertura(textoSinRespuesta()); });
    m_avisoApertura.clear();
    Q_EMIT aperturaChanged();
}

void ModeloLienzo::tomarApertura(const ResultadoBd &resultado, Apertura &apertura)
{
    m_apertura.clear();
    if (!resultado.conectada) {
        fijarAvisoApertura(esFalloDeAutenticacion(resultado.errorApertura)
                               ? textoAperturaFallida(resultado.errorApertura)
                               : textoSinConexion());
        return;
    }
    if (!resultado.bien) {
        // A table held elsewhere is not a plan that is gone.
        const QString espera = textoEspera(apertura.codigo);
        if (!espera.isEmpty())
            fijarAvisoApertura(espera);
        else if (esCodigoDeConexionPerdida(apertura.codigo) || apertura.error.isEmpty())
            fijarAvisoApertura(textoSinConexion());
        else
            fijarAvisoApertura(apertura.error);
        return;
    }
    if (apertura.fila.isEmpty()) {
        fijarAvisoApertura(u"No se encontró la planeación"_s);
        return;
    }
    // An answer late past its bound finds the person back at work on the
    // plan open: those edits are never dropped for it.
    if (m_hayCambios) {
        fijarAvisoApertura(u"Guarda los cambios antes de abrir otra planeación"_s);
        return;
    }
    // Through the virtual table, as the connection-time opening: the row is
    // already read, and what a subclass adds to an opening follows.
    m_idLeido = apertura.id;
    m_filaLeida = std::move(apertura.fila);
    const bool abierta = abrirPlaneacion(apertura.id);
    m_idLeido = 0;
    m_filaLeida.clear();
    if (!abierta) {
        fijarAvisoApertura(mensaje());
        return;
    }
    m_avisoApertura.clear();
    Q_EMIT aperturaChanged();
    Q_EMIT planeacionAbierta(apertura.id);
}

bool ModeloLienzo::abrirPlaneacion(qlonglong id)
{
    QVariantList fila;
    if (id != 0 && id == m_idLeido) {
        fila = std::exchange(m_filaLeida, {});
        m_idLeido = 0;
    } else {
        if (!conectado(true))
            return false;
        QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
        q.prepare(sqlAbrir());
        q.addBindValue(id);
        if (!q.exec()) {
            // A table held elsewhere is not a plan that is gone.
            const QString espera = textoEspera(q.lastError().nativeErrorCode());
            fijarMensaje(espera.isEmpty() ? textoDeError(q.lastError()) : espera);
            return false;
        }
        if (!q.next()) {
            fijarMensaje(u"No se encontró la planeación"_s);
            return false;
        }
        for (int i = 0; i < 7; ++i)
            fila.append(q.value(i));
    }
    m_planeacionId = id;
    m_planeacionNombre = fila.at(0).toString();
    m_turno = fila.at(2).toString();
    m_tipo = fila.at(5).toString();
    m_publicada = fila.at(6).toBool();

    m_grafo = objetoDeTexto(fila.at(1).toString());
    if (m_grafo.isEmpty())
        m_grafo = grafoVacio();
    const QJsonObject posiciones = objetoDeTexto(fila.at(3).toString());
    const QJsonArray nodos = m_grafo.value(u"nodos"_s).toArray();
    const bool acomodarlo = necesitaAcomodo(nodos, posiciones);
    if (!posiciones.isEmpty())
        m_grafo.insert(u"nodos"_s, conPosiciones(nodos, posiciones));

    fijarAplicadaEn(fila.at(4).isNull() ? QDateTime() : fila.at(4).toDateTime());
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

QString ModeloLienzo::sqlCrear() const
{
    return u"INSERT INTO scada.planeacion (nombre, grafo, tipo) VALUES (?, ?::jsonb, 'turno') RETURNING id"_s;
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
    // A plant without the shifts' table has none to offer; a read that
    // failed says so instead of offering none.
    QSqlError fallo;
    const std::optional<bool> hay = existeTablaSabido(db, u"scada.turno"_s, &fallo);
    if (hay && !*hay)
        return {};
    QSqlQuery q(db);
    if (!hay || !q.exec(u"SELECT nombre FROM scada.turno ORDER BY inicio"_s)) {
        fijarMensaje(textoDeError(hay ? q.lastError() : fallo));
        return {};
    }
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
