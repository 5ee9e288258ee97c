// The practice line's step saved at speed 60 and at speed 3600: the cost per
// history row should be about the same (at most 1.5 times apart), since each
// machine's INSERT is prepared once per step and reused for its other rows.
//
// Needs a PostgreSQL server of the tests:
//   scripts/pg.sh iniciar /tmp/banco-pg
//   ULMAVERA_PRUEBA_PG=/tmp/banco-pg/conexion.env build/bin/bench_guardar_paso
//   scripts/pg.sh borrar /tmp/banco-pg
#include "BaseDePrueba.h"
#include "PasosBase.h"
#include "guardasSql.h"
#include "laboratorio/SimuladorPractica.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>

#include <memory>

using namespace Qt::StringLiterals;

class BancoGuardarPaso
{
public:
    BancoGuardarPaso(BaseDePrueba &base, const QString &cuenta) : m_base(base), m_cuenta(cuenta) {}

    // Milliseconds per history row over `pasos` steps of a fresh line.
    double porRenglon(int velocidad, int pasos, qint64 *renglones)
    {
        if (!m_base.ejecutar(u"SET client_min_messages = warning; DROP SCHEMA IF EXISTS practica CASCADE"_s))
            return -1;
        ConexionBd c = m_base.conexion();
        c.usuario = m_cuenta;
        auto s = std::make_unique<SimuladorPractica>(c, u"banco_paso_%1"_s.arg(velocidad), 1000);
        s->fijarContrasena(m_base.claveRoles());
        s->preparar();
        if (!s->m_lista)
            return -1;
        const double segundos = velocidad;  // one second of real time per step
        qint64 filas = 0;
        qint64 nanos = 0;
        for (int i = 0; i < pasos; ++i) {
            const qint64 antes = ultimos(*s);
            QString error;
            QElapsedTimer reloj;
            reloj.start();
            if (!s->guardarPaso(segundos, &error, -1)) {
                QTextStream(stderr) << error << Qt::endl;
                return -1;
            }
            nanos += reloj.nsecsElapsed();
            filas += ultimos(*s) - antes;
        }
        *renglones = filas;
        return filas > 0 ? double(nanos) / 1e6 / double(filas) : -1;
    }

private:
    static qint64 ultimos(SimuladorPractica &s)
    {
        qint64 n = 0;
        for (const MaquinaLinea &m : std::as_const(s.m_linea->maquinas))
            n += m.ultimoN;
        return n;
    }

    BaseDePrueba &m_base;
    QString m_cuenta;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream salida(stdout);
    BaseDePrueba base(u"banco_paso"_s);
    if (!base.valida()) {
        salida << base.error() << Qt::endl;
        return 1;
    }
    const QString cuenta = base.crearRol(u"local"_s);
    QString error;
    if (cuenta.isEmpty()
        || !base.ejecutar(u"ALTER DATABASE %1 OWNER TO %2"_s.arg(citarIdentificador(base.nombre()),
                                                                 citarIdentificador(cuenta)))
        || !aplicarPasosBase(base.superusuario(), &error, pasosBase())) {
        salida << "no se pudo preparar la base: " << error << Qt::endl;
        return 1;
    }
    BancoGuardarPaso banco(base, cuenta);
    qint64 filasLenta = 0;
    qint64 filasRapida = 0;
    const double lenta = banco.porRenglon(60, 600, &filasLenta);
    const double rapida = banco.porRenglon(3600, 60, &filasRapida);
    if (lenta <= 0 || rapida <= 0) {
        salida << "el paso falló" << Qt::endl;
        return 1;
    }
    const double razon = std::max(lenta, rapida) / std::min(lenta, rapida);
    salida << "velocidad 60:   " << filasLenta << " renglones, " << lenta << " ms por renglón" << Qt::endl;
    salida << "velocidad 3600: " << filasRapida << " renglones, " << rapida << " ms por renglón" << Qt::endl;
    salida << "razón: " << razon << (razon <= 1.5 ? " (bien, ≤ 1.5)" : " (más de 1.5)") << Qt::endl;
    return razon <= 1.5 ? 0 : 2;
}
