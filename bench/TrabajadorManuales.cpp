// A 50 MiB manual up and down through the manuals worker on its thread, beside
// a plain libpq loop over the same functions: parts of 262144 bytes sent as
// binary parameters and read as binary results. Target: the worker within
// twice the loop's time each way.
//
// Needs a PostgreSQL server of the tests:
//   scripts/pg.sh iniciar /tmp/banco-pg
//   ULMAVERA_PRUEBA_PG=/tmp/banco-pg/conexion.env build/bin/bench_trabajador_manuales
//   scripts/pg.sh borrar /tmp/banco-pg
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "ConexionPg.h"
#include "manuales/TrabajadorManuales.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <libpq-fe.h>

#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// 50 × 1024 × 1024 bytes, which is exactly 200 parts of kParte and a whole number of quint32, so
// the random fill in contenido() leaves no byte unset.
constexpr qsizetype kTamano = 52428800;
constexpr int kParte = 262144;
constexpr double kRazonMaxima = 2.0;

// The seed is fixed, so each run moves the same bytes, and random bytes leave compression nothing
// to gain. The PDF mark overwrites five bytes with five, so the size stays kTamano.
QByteArray contenido()
{
    QByteArray datos(kTamano, Qt::Uninitialized);
    QRandomGenerator generador(20261213);
    generador.fillRange(reinterpret_cast<quint32 *>(datos.data()), datos.size() / qsizetype(sizeof(quint32)));
    datos.replace(0, 5, "%PDF-");
    return datos;
}

struct LiberarResultado
{
    void operator()(PGresult *r) const { PQclear(r); }
};
using Resultado = std::unique_ptr<PGresult, LiberarResultado>;

// A null result, which libpq gives when it cannot even build one, counts as a fatal error; it has
// no message of its own, so a fixed text is printed for it.
bool bien(const Resultado &r)
{
    const ExecStatusType e = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (e == PGRES_TUPLES_OK || e == PGRES_COMMAND_OK)
        return true;
    QTextStream(stdout) << (r ? PQresultErrorMessage(r.get()) : "sin resultado") << Qt::endl;
    return false;
}

// The loop's upload: begin, the parts as binary parameters, finish. The id, or 0.
qlonglong subirConLibpq(PGconn *pg, const QByteArray &datos)
{
    const QByteArray huella = QCryptographicHash::hash(datos, QCryptographicHash::Sha256).toHex();
    const QByteArray tamano = QByteArray::number(datos.size());
    // These are bare pointers into `tamano` and `huella`, so both must outlive the call. With no
    // formats given, libpq takes them as zero-terminated text and the casts in the SQL give them
    // their types.
    const std::array<const char *, 2> inicio{tamano.constData(), huella.constData()};
    Resultado r(PQexecParams(pg, "SELECT ulmavera.manual_subida_iniciar('Libpq', 'Banco', 'l.pdf', $1::bigint, $2)::text",
                             2, nullptr, inicio.data(), nullptr, nullptr, 0));
    if (!bien(r))
        return 0;
    const QByteArray subida = PQgetvalue(r.get(), 0, 0);
    for (qsizetype desde = 0, n = 0; desde < datos.size(); desde += kParte, ++n) {
        const QByteArray numero = QByteArray::number(n);
        // The last part may be shorter than kParte. At the present size it is not: n runs from 0
        // to 199 and every part is full.
        const qsizetype cuantos = std::min<qsizetype>(kParte, datos.size() - desde);
        const std::array<const char *, 3> valores{subida.constData(), numero.constData(), datos.constData() + desde};
        // libpq ignores the lengths of text parameters; only the third one counts, because a
        // binary part may hold zero bytes and has no terminator.
        const std::array<int, 3> largos{int(subida.size()), int(numero.size()), int(cuantos)};
        const std::array<int, 3> formatos{0, 0, 1};
        Resultado p(PQexecParams(pg, "SELECT ulmavera.manual_subida_parte($1::uuid, $2::integer, $3::bytea)", 3,
                                 nullptr, valores.data(), largos.data(), formatos.data(), 0));
        if (!bien(p))
            return 0;
    }
    const std::array<const char *, 1> fin{subida.constData()};
    Resultado t(PQexecParams(pg, "SELECT ulmavera.manual_subida_terminar($1::uuid)", 1, nullptr, fin.data(), nullptr,
                             nullptr, 0));
    return bien(t) ? QByteArray(PQgetvalue(t.get(), 0, 0)).toLongLong() : 0;
}

// The loop's download: the parts as binary results, hashed as they come.
QByteArray bajarConLibpq(PGconn *pg, qlonglong id)
{
    const QByteArray textoId = QByteArray::number(id);
    const QByteArray parte = QByteArray::number(kParte);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The size is not asked for: the loop goes on until a part comes back empty. For 50 MiB that
    // is 200 full parts plus a last call at offset 52428800.
    for (qsizetype desde = 0;; desde += kParte) {
        const QByteArray textoDesde = QByteArray::number(desde);
        const std::array<const char *, 3> valores{textoId.constData(), textoDesde.constData(), parte.constData()};
        // The final 1 asks for a binary result, so the bytes arrive raw and need no hex decoding
        // before they are hashed.
        Resultado r(PQexecParams(pg, "SELECT ulmavera.manual_parte($1::bigint, $2::bigint, $3::integer)", 3, nullptr,
                                 valores.data(), nullptr, nullptr, 1));
        if (!bien(r))
            return {};
        const int largo = PQgetlength(r.get(), 0, 0);
        if (largo == 0)
            break;
        // The view points into the result's own memory, which `r` keeps until the end of this
        // turn.
        hash.addData(QByteArrayView(PQgetvalue(r.get(), 0, 0), largo));
    }
    return hash.result().toHex();
}

// One request through the worker, waited for on this thread: the
// milliseconds, or -1 on `fallo`.
template<typename F>
double medir(TrabajadorManuales *t, F pedir, QVariant *resultado)
{
    QEventLoop bucle;
    bool fallo = false;
    const auto fin = [&](const QVariant &v) {
        *resultado = v;
        bucle.quit();
    };
    // Lives on this thread, so what the worker emits from its own is queued to here. Its
    // destruction on return also cuts the three connections, whose lambdas hold references to
    // locals; without that, the second measurement would call those of the first.
    QObject contexto;
    QObject::connect(t, &TrabajadorManuales::subido, &contexto, [&](qlonglong id) { fin(id); });
    QObject::connect(t, &TrabajadorManuales::abierto, &contexto, [&](qlonglong, const QString &r) { fin(r); });
    QObject::connect(t, &TrabajadorManuales::fallo, &contexto, [&](const QString &m) {
        QTextStream(stdout) << m << Qt::endl;
        fallo = true;
        fin({});
    });
    QElapsedTimer reloj;
    reloj.start();
    // Queued, so `pedir` runs on the worker's thread. The answer cannot be missed even if it comes
    // before exec(), since it is only delivered once this thread's loop runs. The time thus
    // includes the hop there and back.
    QMetaObject::invokeMethod(t, [t, pedir] { pedir(t); }, Qt::QueuedConnection);
    bucle.exec();
    return fallo ? -1.0 : double(reloj.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream salida(stdout);
    BaseDePrueba base(u"banco_trabajador"_s);
    BaseEmpresa empresa(base);
    QString error;
    if (!base.valida() || !empresa.prepararHasta(4, &error)) {
        salida << (base.valida() ? error : base.error()) << Qt::endl;
        return 1;
    }
    const QString admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    QSqlDatabase db = empresa.abrirComo(admin);
    PGconn *pg = conexionPg(db);
    QTemporaryDir carpeta;
    if (!pg || !carpeta.isValid()) {
        salida << "No se pudo entrar como administrador" << Qt::endl;
        return 1;
    }
    const QByteArray datos = contenido();
    const QString ruta = carpeta.filePath(u"grande.pdf"_s);
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(datos) != datos.size())
        return 1;
    // Closing flushes the file before the worker is given its path; the libpq loop sends the same
    // bytes from memory.
    archivo.close();
    const QString huella = QString::fromLatin1(QCryptographicHash::hash(datos, QCryptographicHash::Sha256).toHex());

    QElapsedTimer reloj;
    reloj.start();
    const qlonglong idLibpq = subirConLibpq(pg, datos);
    const double subirLibpq = double(reloj.nsecsElapsed()) / 1e6;
    reloj.restart();
    const QByteArray huellaLibpq = bajarConLibpq(pg, idLibpq);
    const double bajarLibpq = double(reloj.nsecsElapsed()) / 1e6;
    // Checked after both timings: a failed upload gives id 0, and a differing hash means the bytes
    // did not survive the round trip, so neither time would mean anything.
    if (idLibpq == 0 || QString::fromLatin1(huellaLibpq) != huella) {
        salida << "El bucle de libpq no devolvió el manual" << Qt::endl;
        return 1;
    }

    ConexionBd conexion = base.conexion();
    conexion.usuario = admin;
    QThread hilo;
    auto *t = new TrabajadorManuales(conexion, u"banco_manuales"_s, carpeta.filePath(u"cache"_s));
    // Set while the object still belongs to this thread; after moveToThread it is only reached
    // through queued calls.
    t->setContrasena(base.claveRoles());
    t->moveToThread(&hilo);
    // The worker has no other owner: deleteLater on finished destroys it as its thread ends.
    QObject::connect(&hilo, &QThread::finished, t, &QObject::deleteLater);
    hilo.start();
    QVariant id, rutaLocal;
    const double subirTrabajador = medir(
        t, [ruta](TrabajadorManuales *w) { w->subir(ruta, u"Trabajador"_s, u"Banco"_s); }, &id);
    // `id` is captured by value here, after the upload has filled it. If that failed it is empty
    // and becomes 0, and the check on `subirTrabajador` below ends the run.
    const double bajarTrabajador = medir(
        t, [id, huella](TrabajadorManuales *w) { w->abrir(id.toLongLong(), huella); }, &rutaLocal);
    hilo.quit();
    // The thread must have ended before `hilo` is destroyed, so the failure check comes after this
    // wait and not between the two measurements.
    hilo.wait();
    if (subirTrabajador < 0 || bajarTrabajador < 0)
        return 1;

    const double razonSubir = subirTrabajador / subirLibpq;
    const double razonBajar = bajarTrabajador / bajarLibpq;
    salida << u"subir 50 MiB: trabajador %1 ms, libpq %2 ms, razón %3 (máximo %4)"_s.arg(subirTrabajador, 0, 'f', 0)
                  .arg(subirLibpq, 0, 'f', 0)
                  .arg(razonSubir, 0, 'f', 2)
                  .arg(kRazonMaxima, 0, 'f', 1)
           << Qt::endl;
    salida << u"bajar 50 MiB: trabajador %1 ms, libpq %2 ms, razón %3 (máximo %4)"_s.arg(bajarTrabajador, 0, 'f', 0)
                  .arg(bajarLibpq, 0, 'f', 0)
                  .arg(razonBajar, 0, 'f', 2)
                  .arg(kRazonMaxima, 0, 'f', 1)
           << Qt::endl;
    // Each way is judged alone: 400 ms for libpq and 700 for the worker give 1.75 and pass, 900
    // give 2.25 and exit with 2. Exit code 1 is kept for runs that could not measure.
    return razonSubir <= kRazonMaxima && razonBajar <= kRazonMaxima ? 0 : 2;
}
