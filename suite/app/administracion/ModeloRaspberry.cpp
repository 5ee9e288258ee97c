#include "ModeloRaspberry.h"

#include "AlmacenClaves.h"
#include "ConexionBd.h"
#include "ConsultaSecreta.h"
#include "Contrasenas.h"
#include "MensajeServidor.h"
#include "TextoErrorAd.h"
#include "TrabajadorBd.h"
#include "nombrepi.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::atomic_int s_conexionesRaspberry{0};

constexpr int iteracionesScram = 4096;
const QString prefijoGuardar = u"No se pudo guardar la clave en el llavero: "_s;
const QString prefijoLeer = u"No se pudo leer el llavero: "_s;
const QString sinLlavero = u"No hay llavero en esta PC"_s;

// The ordinary tables of schema pi, where the collectors write.
const QString kEstacionesPi = u"cl.relnamespace OPERATOR(pg_catalog.=) pg_catalog.to_regnamespace('pi')"
                              " AND cl.relkind OPERATOR(pg_catalog.=) 'r'"_s;

// 24 characters, each its own bounded draw from the system's secure
// generator: about 143 bits, typed by hand into the Pi.
QString claveNuevaPi()
{
    static constexpr char16_t letras[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static_assert(std::size(letras) - 1 == 62);
    QRandomGenerator *azar = QRandomGenerator::system();
    QString clave(24, Qt::Uninitialized);
    for (QChar &c : clave)
        c = QChar(letras[azar->bounded(quint32(62))]);
    return clave;
}

// The kinds a column can be created with keep their own names; a column added
// by other means shows its type as the server writes it.
QString tipoLegible(const QString &tipoSql)
{
    if (tipoSql == u"bigint")
        return u"entero"_s;
    if (tipoSql == u"double precision")
        return u"decimal"_s;
    if (tipoSql == u"boolean")
        return u"booleano"_s;
    return tipoSql;
}

}  // namespace

// The stations as the server lists them, without what this PC's store says;
// a failed read comes with its error instead.
struct ModeloRaspberry::Lectura
{
    bool bien = false;
    QSqlError error;
    QVariantList estaciones;
};

ModeloRaspberry::ModeloRaspberry(const ConexionBd &conexion, ProveedorContrasena contrasena,
                                 AlmacenClaves *almacen, QObject *parent, bool leerAlCrear)
    : QObject(parent)
    , m_conexion(conexion)
    , m_contrasena(std::move(contrasena))
    , m_almacen(almacen)
    , m_nombreConexion(u"raspberry_%1"_s.arg(++s_conexionesRaspberry))
{
    if (leerAlCrear)
        actualizar();
}

ModeloRaspberry::~ModeloRaspberry()
{
    // Never waits for the server: the window's thread goes on at once.
    soltarAparte();
    cerrarConexion(m_nombreConexion);
}

void ModeloRaspberry::soltarAparte()
{
    if (m_aparte)
        m_aparte->soltar();
    m_aparte.clear();
}

bool ModeloRaspberry::enviarVerificador(const QString &sql, const QString &id, const ClaveEnMemoria &clave,
                                        QString *error, QString *codigo)
{
    ClaveEnMemoria verificador;
    verificador.tomar(verificadorScram(clave.texto(), {}, iteracionesScram));
    return ejecutarConSecreto(bd(), sql, {id, verificador.texto()}, error, nullptr, codigo);
}

QSqlDatabase ModeloRaspberry::bd() const { return QSqlDatabase::database(m_nombreConexion, false); }

bool ModeloRaspberry::asegurarConexion()
{
    const QString contrasena = m_contrasena ? m_contrasena() : QString();
    if (m_conexion.abrirAcotada(m_nombreConexion, nullptr, contrasena))
        return true;
    fijarMensaje(u"Sin conexión a la base"_s, true);
    return false;
}

void ModeloRaspberry::actualizar() { leerAparte(false); }

void ModeloRaspberry::leerAparte(bool reintento)
{
    const bool leia = leyendo();
    soltarAparte();
    auto leida = std::make_shared<Lectura>();
    ClaveEnMemoria clave;
    clave.tomar(m_contrasena ? m_contrasena() : QString());
    // Each read its own connection: one let go may still be closing. A read
    // let go stops before its next statement.
    auto *aparte = TrabajadorBd::lanzar(
        this, m_conexion, {.nombreHilo = u"raspberryAparte"_s, .nombreConexion = nombreAparte(m_nombreConexion)},
        std::move(clave), [leida](const QSqlDatabase &db, const CancelacionSentencia &cancelacion) {
            *leida = leer(db, &cancelacion);
            return true;
        });
    m_aparte = aparte;
    connect(aparte, &TrabajadorBd::terminado, this, [this, leida, reintento](const ResultadoBd &resultado) {
        m_aparte.clear();
        aplicarAparte(resultado, *leida, reintento);
    });
    if (leyendo() != leia)
        Q_EMIT cambio();
}

void ModeloRaspberry::aplicarAparte(const ResultadoBd &resultado, const Lectura &leida, bool reintento)
{
    // A server restarted under the tab (the local base opened to the network
    // or closed again) cut the read: a new connection reads again, and the
    // person hears of it only when that fails too.
    if (resultado.conectada && !leida.bien && !reintento && esConexionPerdida(leida.error)) {
        leerAparte(true);
        return;
    }
    const bool primera = !m_leida;
    m_leida = true;
    const QVariantList antes = m_pis;
    if (!resultado.conectada) {
        fijarMensaje(u"Sin conexión a la base"_s, true, true);
    } else if (!leida.bien) {
        const QSqlError &error = leida.error;
        fijarMensaje(esConexionPerdida(error) ? textoConexionPerdida() : textoErrorAd(error), true, true);
    } else {
        tomar(leida);
        if (m_mensajeDeLectura)
            fijarMensaje(QString(), false);
    }
    if (primera || m_pis != antes)
        Q_EMIT cambio();
}

bool ModeloRaspberry::conexionPerdida(const QSqlError &error) const { return esConexionPerdida(error, bd()); }

ModeloRaspberry::Lectura ModeloRaspberry::leer(const QSqlDatabase &db, const CancelacionSentencia *cancelacion)
{
    // A model gone before a statement wants none of it.
    const auto dejada = [cancelacion] { return cancelacion && cancelacion->pedida(); };
    Lectura leida;
    const auto fallo = [&leida](const QSqlQuery &q) {
        leida.error = q.lastError();
        return leida;
    };
    if (dejada())
        return leida;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Read as the administrator, with a path that reaches schemas a
    // department may create in: every function and operator is named with its
    // schema, or a closer match there (an oid compared with a regnamespace)
    // would run with the administrator's rights.
    if (!q.exec(u"SELECT cl.relname, a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod)"
                "  FROM pg_catalog.pg_class cl JOIN pg_catalog.pg_attribute a"
                "    ON a.attrelid OPERATOR(pg_catalog.=) cl.oid"
                " WHERE "_s + kEstacionesPi
                + u"   AND pg_catalog.obj_description(cl.oid, 'pg_class')"
                  "       OPERATOR(pg_catalog.~~) 'ulmavera:collector:estacion=%'"
                  "   AND a.attnum OPERATOR(pg_catalog.>) 0 AND NOT a.attisdropped"
                  "   AND a.attname OPERATOR(pg_catalog.<>) ALL ('{id,estacion_id,n,ts,tipo}'::pg_catalog.name[])"
                  " ORDER BY cl.relname, a.attnum"_s))
        return fallo(q);
    QHash<QString, QVariantList> columnas;
    while (q.next())
        columnas[q.value(0).toString()].append(
            QVariantMap{{u"nombre"_s, q.value(1).toString()}, {u"tipo"_s, tipoLegible(q.value(2).toString())}});

    if (dejada())
        return leida;
    // A station shows only with both its row and a table that carries exactly
    // its tag. The table must also be the one its name gives, the one its Pi
    // writes to and beats through: a copied tag on another table would list
    // the station twice.
    if (!q.exec(u"SELECT e.id, cl.relname, e.ultimo_latido,"
                "       COALESCE(pg_catalog.now() OPERATOR(pg_catalog.-) e.ultimo_latido"
                "                OPERATOR(pg_catalog.<) '30 seconds'::pg_catalog.interval, false)"
                "  FROM pg_catalog.pg_class cl"
                "  JOIN ulmavera.estacion e"
                "    ON pg_catalog.obj_description(cl.oid, 'pg_class')"
                "       OPERATOR(pg_catalog.=) ('ulmavera:collector:estacion=' OPERATOR(pg_catalog.||) e.id)"
                "   AND cl.relname OPERATOR(pg_catalog.=)"
                "       pg_catalog.replace(pg_catalog.lower(e.id COLLATE pg_catalog.\"C\"), '-', '_')"
                " WHERE "_s + kEstacionesPi + u" ORDER BY e.id"_s))
        return fallo(q);
    while (q.next()) {
        const QString tabla = q.value(1).toString();
        leida.estaciones.append(QVariantMap{
            {u"estacion"_s, q.value(0).toString()},
            {u"tabla"_s, tabla},
            {u"columnas"_s, columnas.value(tabla)},
            {u"ultimoLatido"_s, q.isNull(2) ? QVariant() : QVariant(q.value(2).toDateTime())},
            {u"conectada"_s, q.value(3).toBool()},
        });
    }
    leida.bien = true;
    return leida;
}

void ModeloRaspberry::tomar(const Lectura &leida)
{
    QVariantList lista = leida.estaciones;
    for (QVariant &entrada : lista) {
        QVariantMap datos = entrada.toMap();
        const QString id = datos.value(u"estacion"_s).toString();
        // The store is asked once per station: the tab refreshes every few
        // seconds and a system store answers slowly.
        if (!m_clavesEnLlavero.contains(id)) {
            bool hay = false;
            if (m_almacen && m_almacen->disponible())
                hay = m_almacen->leer(clavePi(m_conexion, id), nullptr).has_value();
            m_clavesEnLlavero.insert(id, hay);
        }
        datos.insert(u"claveEnLlavero"_s, m_clavesEnLlavero.value(id));
        entrada = datos;
    }
    m_pis = lista;
}

void ModeloRaspberry::leerEstaciones()
{
    soltarAparte();
    const Lectura leida = leer(bd());
    if (!leida.bien)
        return;
    m_leida = true;
    tomar(leida);
}

ModeloRaspberry::Existencia ModeloRaspberry::existePi(const QString &estacion)
{
    QSqlQuery q(bd());
    q.prepare(u"SELECT EXISTS (SELECT FROM ulmavera.estacion WHERE id OPERATOR(pg_catalog.=) ?),"
              "       EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname OPERATOR(pg_catalog.=) ?)"_s);
    q.addBindValue(estacion);
    q.addBindValue(rolDePi(estacion));
    if (!q.exec() || !q.next()) {
        mostrarErrorSql(q.lastError());
        return {};
    }
    return {true, q.value(0).toBool(), q.value(1).toBool()};
}

void ModeloRaspberry::fijarMensaje(const QString &texto, bool esError, bool deLectura)
{
    m_mensajeDeLectura = deLectura;
    m_mensaje = texto;
    m_mensajeEsError = esError;
    Q_EMIT cambio();
}

void ModeloRaspberry::mostrarErrorSql(const QSqlError &error)
{
    fijarMensaje(conexionPerdida(error) ? textoConexionPerdida() : textoErrorAd(error), true);
}

void ModeloRaspberry::mostrarErrorSql(const QString &textoBd, const QString &codigo)
{
    fijarMensaje(textoErrorSecreto(textoBd, codigo), true);
}

QString ModeloRaspberry::textoErrorSecreto(const QString &textoBd, const QString &codigo) const
{
    return esConexionPerdida(codigo, bd()) ? textoConexionPerdida() : textoErrorAd(textoBd, codigo);
}

QString ModeloRaspberry::estacionValida(const QString &estacion)
{
    QString motivo;
    const std::optional<QString> id = normalizarEstacion(estacion, &motivo);
    if (!id) {
        fijarMensaje(motivo, true);
        return {};
    }
    return *id;
}

void ModeloRaspberry::marcarClaveEnLlavero(const QString &estacion, bool hay)
{
    m_clavesEnLlavero.insert(estacion, hay);
    for (QVariant &entrada : m_pis) {
        QVariantMap datos = entrada.toMap();
        if (datos.value(u"estacion"_s).toString() != estacion)
            continue;
        datos.insert(u"claveEnLlavero"_s, hay);
        entrada = datos;
    }
}

bool ModeloRaspberry::crearPi(const QString &estacion)
{
    const QString id = estacionValida(estacion);
    if (id.isEmpty() || !asegurarConexion())
        return false;
    const Existencia existe = existePi(id);
    if (!existe.consultada)
        return false;
    if (existe.estacion) {
        fijarMensaje(u"%1 ya tiene Pi. Usa «Cambiar clave» si perdiste su clave"_s.arg(id), true);
        return false;
    }
    if (existe.rol) {
        fijarMensaje(u"Ya existe una Pi con ese nombre en el servidor (otra base)"_s, true);
        return false;
    }

    // The key is in the store before anything reaches the database: a Pi whose
    // key was lost would have to be given a new one.
    const QString nombre = clavePi(m_conexion, id);
    ClaveEnMemoria clave;
    clave.tomar(claveNuevaPi());
    QString error;
    if (!m_almacen) {
        fijarMensaje(prefijoGuardar + u"no hay llavero"_s, true);
        return false;
    }
    if (!m_almacen->guardar(nombre, clave.texto(), &error)) {
        fijarMensaje(prefijoGuardar + error, true);
        return false;
    }

    // The verifier travels as a real parameter: the driver would write it into
    // the statement text, which the server logs when the statement fails.
    QString codigo;
    const bool bien = enviarVerificador(u"SELECT ulmavera.crear_pi($1::text, $2::text)"_s, id, clave, &error, &codigo);
    clave.borrar();
    if (!bien) {
        m_almacen->borrar(nombre, nullptr);
        mostrarErrorSql(error, codigo);
        return false;
    }
    m_clavesEnLlavero.insert(id, true);
    leerEstaciones();
    fijarMensaje(u"Pi de %1 lista. Su clave quedó en el llavero de esta PC: «Ver clave» la muestra"_s.arg(id), false);
    return true;
}

bool ModeloRaspberry::cambiarClave(const QString &estacion)
{
    const QString id = estacionValida(estacion);
    if (id.isEmpty() || !asegurarConexion())
        return false;
    const Existencia existe = existePi(id);
    if (!existe.consultada)
        return false;
    if (!existe.estacion || !existe.rol) {
        fijarMensaje(u"%1 no tiene Pi en esta base"_s.arg(id), true);
        return false;
    }
    if (!m_almacen || !m_almacen->disponible()) {
        fijarMensaje(prefijoGuardar + sinLlavero, true);
        return false;
    }

    // The old key is kept to be put back should the server refuse the new one.
    const QString nombre = clavePi(m_conexion, id);
    QString error;
    std::optional<QString> leida = m_almacen->leer(nombre, &error);
    if (!leida && !error.isEmpty()) {
        fijarMensaje(prefijoLeer + error, true);
        return false;
    }
    const bool habiaVieja = leida.has_value();
    ClaveEnMemoria vieja;
    if (leida)
        vieja.tomar(std::move(*leida));
    leida.reset();
    ClaveEnMemoria clave;
    clave.tomar(claveNuevaPi());
    error.clear();
    if (!m_almacen->guardar(nombre, clave.texto(), &error)) {
        fijarMensaje(prefijoGuardar + error, true);
        return false;
    }
    QString codigo;
    const bool bien =
        enviarVerificador(u"SELECT ulmavera.cambiar_clave_pi($1::text, $2::text)"_s, id, clave, &error, &codigo);
    clave.borrar();
    if (bien) {
        marcarClaveEnLlavero(id, true);
        leerEstaciones();
        fijarMensaje(
            u"Clave nueva de %1 en el llavero. La Pi no entra hasta que le pongas la nueva («Ver clave» la muestra)"_s
                .arg(id),
            false);
        return true;
    }

    const bool devuelta =
        habiaVieja ? m_almacen->guardar(nombre, vieja.texto(), nullptr) : m_almacen->borrar(nombre, nullptr);
    vieja.borrar();
    if (habiaVieja && devuelta) {
        marcarClaveEnLlavero(id, true);
        mostrarErrorSql(error, codigo);
        return false;
    }
    marcarClaveEnLlavero(id, false);
    QString texto = textoErrorSecreto(error, codigo);
    if (!devuelta)
        texto += u". El llavero quedó con una clave que no es la de la Pi: vuelve a usar «Cambiar clave»"_s;
    fijarMensaje(texto, true);
    return false;
}

QString ModeloRaspberry::verClave(const QString &estacion)
{
    const QString id = estacionValida(estacion);
    if (id.isEmpty())
        return {};
    if (!m_almacen || !m_almacen->disponible()) {
        fijarMensaje(sinLlavero, true);
        return {};
    }
    QString error;
    const std::optional<QString> clave = m_almacen->leer(clavePi(m_conexion, id), &error);
    if (clave) {
        marcarClaveEnLlavero(id, true);
        fijarMensaje(QString(), false);
        return *clave;
    }
    if (error.isEmpty()) {
        marcarClaveEnLlavero(id, false);
        fijarMensaje(u"La clave de %1 no está en el llavero de esta PC. Usa «Cambiar clave»"_s.arg(id), true);
        return {};
    }
    fijarMensaje(prefijoLeer + error, true);
    return {};
}

bool ModeloRaspberry::agregarColumna(const QString &estacion, const QString &nombre, const QString &tipo)
{
    static const QRegularExpression nombreValido(u"\\A[a-z][a-z0-9_]{0,40}\\z"_s);
    if (!nombreValido.match(nombre).hasMatch()) {
        fijarMensaje(u"Usa minúsculas, números y _"_s, true);
        return false;
    }
    if (tipo != u"entero" && tipo != u"decimal" && tipo != u"booleano") {
        fijarMensaje(u"El tipo debe ser entero, decimal o booleano"_s, true);
        return false;
    }
    const QString id = estacionValida(estacion);
    if (id.isEmpty() || !asegurarConexion())
        return false;
    QSqlQuery q(bd());
    q.prepare(u"SELECT ulmavera.agregar_variable_pi(?::text, ?::text, ?::text)"_s);
    q.addBindValue(id);
    q.addBindValue(nombre);
    q.addBindValue(tipo);
    if (!q.exec()) {
        mostrarErrorSql(q.lastError());
        return false;
    }
    leerEstaciones();
    fijarMensaje(u"Columna %1 agregada a %2"_s.arg(nombre, id), false);
    return true;
}
