// The manual store at its largest: a 50 MiB manual uploaded in 200 parts of
// 262144 bytes (the finish joins, hashes and stores them in one statement,
// which must stay well within 30000 ms), and a part read from its end against
// one from its start: with the content stored out of line and uncompressed
// the last part costs what the first does (ratio at most 1.5).
//
// Needs a PostgreSQL server of the tests:
//   scripts/pg.sh iniciar /tmp/banco-pg
//   ULMAVERA_PRUEBA_PG=/tmp/banco-pg/conexion.env build/bin/bench_manuales_partes
//   scripts/pg.sh borrar /tmp/banco-pg
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "Medicion.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kTamano = 52428800;
constexpr int kParte = 262144;
constexpr int kVueltas = 41;
constexpr double kLimiteTerminarMs = 30000.0;
constexpr double kRazonMaxima = 1.5;

// A PDF header followed by random bytes, which no compression would shrink.
QByteArray contenido()
{
    QByteArray datos(kTamano, Qt::Uninitialized);
    QRandomGenerator generador(20261213);
    generador.fillRange(reinterpret_cast<quint32 *>(datos.data()), datos.size() / qsizetype(sizeof(quint32)));
    datos.replace(0, 5, "%PDF-");
    return datos;
}

bool ejecutar(QSqlQuery &q, QTextStream &salida)
{
    if (q.exec())
        return true;
    salida << q.lastError().text() << Qt::endl;
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream salida(stdout);
    BaseDePrueba base(u"banco_manuales"_s);
    BaseEmpresa empresa(base);
    QString error;
    if (!base.valida() || !empresa.prepararHasta(4, &error)) {
        salida << (base.valida() ? error : base.error()) << Qt::endl;
        return 1;
    }
    // The administrator's own login, as the program uploads.
    const QString admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    QSqlDatabase db = empresa.abrirComo(admin);
    if (!db.isOpen()) {
        salida << "No se pudo entrar como administrador" << Qt::endl;
        return 1;
    }

    const QByteArray datos = contenido();
    const QString huella = QString::fromLatin1(QCryptographicHash::hash(datos, QCryptographicHash::Sha256).toHex());
    QSqlQuery q(db);
    q.prepare(u"SELECT ulmavera.manual_subida_iniciar('Grande', 'Banco', 'grande.pdf', ?, ?)::text"_s);
    q.addBindValue(qlonglong(datos.size()));
    q.addBindValue(huella);
    if (!ejecutar(q, salida) || !q.next())
        return 1;
    const QString subida = q.value(0).toString();
    QElapsedTimer reloj;
    reloj.start();
    for (int n = 0; n * kParte < datos.size(); ++n) {
        q.prepare(u"SELECT ulmavera.manual_subida_parte(?::uuid, ?, ?)"_s);
        q.addBindValue(subida);
        q.addBindValue(n);
        q.addBindValue(datos.mid(qsizetype(n) * kParte, kParte));
        if (!ejecutar(q, salida))
            return 1;
    }
    const double partesMs = double(reloj.nsecsElapsed()) / 1e6;
    reloj.restart();
    q.prepare(u"SELECT ulmavera.manual_subida_terminar(?::uuid)"_s);
    q.addBindValue(subida);
    if (!ejecutar(q, salida) || !q.next())
        return 1;
    const double terminarMs = double(reloj.nsecsElapsed()) / 1e6;
    const qlonglong id = q.value(0).toLongLong();

    // First and last parts in turns, so that a busy moment of the machine
    // falls on both alike.
    const auto leer = [&](qlonglong desde, QList<double> *tiempos) {
        QElapsedTimer r;
        r.start();
        q.prepare(u"SELECT ulmavera.manual_parte(?, ?, ?)"_s);
        q.addBindValue(id);
        q.addBindValue(desde);
        q.addBindValue(kParte);
        const bool bien = q.exec() && q.next() && q.value(0).toByteArray() == datos.mid(desde, kParte);
        tiempos->append(double(r.nsecsElapsed()) / 1e6);
        return bien;
    };
    QList<double> primera, ultima;
    for (int i = 0; i < kVueltas; ++i) {
        if (!leer(0, &primera) || !leer(kTamano - kParte, &ultima)) {
            salida << "La parte leída no es la que se subió" << Qt::endl;
            return 1;
        }
    }
    const double razon = banco::mediana(ultima) / banco::mediana(primera);

    salida << u"manual_subida_parte ×200 (262144 bytes): %1 ms en total"_s.arg(partesMs, 0, 'f', 0) << Qt::endl;
    salida << u"manual_subida_terminar de 200 partes (50 MiB): %1 ms (límite %2 ms)"_s.arg(terminarMs, 0, 'f', 0)
                  .arg(kLimiteTerminarMs, 0, 'f', 0)
           << Qt::endl;
    salida << u"manual_parte de 262144 bytes, mediana de %1: primera %2 ms, última %3 ms, razón %4 (máximo %5)"_s
                  .arg(kVueltas)
                  .arg(banco::mediana(primera), 0, 'f', 2)
                  .arg(banco::mediana(ultima), 0, 'f', 2)
                  .arg(razon, 0, 'f', 2)
                  .arg(kRazonMaxima, 0, 'f', 1)
           << Qt::endl;
    return terminarMs <= kLimiteTerminarMs && razon <= kRazonMaxima ? 0 : 2;
}
