// What one repaint of the Departments grid asks of the permissions model:
// celda, pendiente, disponible for each of the five letters and columnas, for
// every cell of 500 tables (ten columns each) × 20 departments, with one
// pending change and with a thousand. Every answer must come from memory.
//
// Needs a PostgreSQL server of the tests:
//   scripts/pg.sh iniciar /tmp/banco-pg
//   ULMAVERA_PRUEBA_PG=/tmp/banco-pg/conexion.env build/bench/bench_grilla_permisos
//   scripts/pg.sh borrar /tmp/banco-pg
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "Medicion.h"
#include "PermisosBanco.h"
#include "administracion/ModeloPermisos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kVueltas = 7;
constexpr int kTablas = 500;
constexpr int kDepartamentos = 20;

// One repaint: what the grid asks of every cell. The sum keeps the compiler
// from dropping the answers.
qsizetype pasada(const ModeloPermisos &m, const QStringList &tablas, const QStringList &roles)
{
    static const QStringList permisos{u"SELECT"_s, u"INSERT"_s, u"UPDATE"_s, u"DELETE"_s, u"EXPORTAR"_s};
    qsizetype suma = 0;
    for (const QString &tabla : tablas) {
        for (const QString &rol : roles) {
            suma += m.celda(tabla, rol).size();
            suma += m.pendiente(tabla, rol);
            for (const QString &p : permisos)
                suma += m.disponible(tabla, rol, p);
            suma += m.columnas(tabla, rol).size();
        }
    }
    return suma;
}

double medir(const ModeloPermisos &m, const QStringList &tablas, const QStringList &roles)
{
    QList<double> tiempos;
    qsizetype suma = 0;
    for (int i = 0; i < kVueltas; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        suma += pasada(m, tablas, roles);
        tiempos.append(double(reloj.nsecsElapsed()) / 1e6);
    }
    if (suma < 0)
        QTextStream(stdout) << suma;
    return banco::mediana(tiempos);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream salida(stdout);

    BaseDePrueba base(u"banco_permisos"_s);
    if (!base.valida()) {
        salida << "Sin servidor de pruebas: " << base.error() << Qt::endl;
        return 1;
    }
    BaseEmpresa empresa(base);
    QString error;
    if (!empresa.prepararHasta(2, &error)) {
        salida << error << Qt::endl;
        return 1;
    }
    const QString admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    // Some column grants and export permissions, as a plant that has been
    // administered for a while.
    const bool bien = banco::sembrarPermisos(base, u"Banco"_s, u"t"_s, kDepartamentos, kTablas, true);
    if (!bien || admin.isEmpty()) {
        salida << "No se pudo preparar la base" << Qt::endl;
        return 1;
    }

    ConexionBd bd = base.conexion();
    bd.usuario = admin;
    const QString clave = base.claveRoles();
    QElapsedTimer lectura;
    lectura.start();
    ModeloPermisos m(bd, [clave] { return clave; });
    const double msLectura = double(lectura.nsecsElapsed()) / 1e6;
    QStringList roles;
    for (const QVariant &r : m.roles())
        roles.append(r.toMap().value(u"rol"_s).toString());
    QStringList tablas;
    for (const QString &t : m.tablas()) {
        if (t.startsWith(u"scada.t"_s) && t != u"scada.trabajador"_s)
            tablas.append(t);
    }
    if (tablas.size() != kTablas || roles.size() != kDepartamentos) {
        salida << "La base no tiene lo esperado: " << tablas.size() << " tablas, " << roles.size() << " roles"
               << Qt::endl;
        return 1;
    }

    m.alternar(tablas.first(), roles.first(), u"DELETE"_s);
    const double conUno = medir(m, tablas, roles);
    const qsizetype uno = m.pendientes().size();

    static const QStringList letras{u"SELECT"_s, u"INSERT"_s, u"UPDATE"_s, u"DELETE"_s};
    // Spread over the grid, each click on a letter not clicked before; one in
    // four on a column.
    for (int i = 1; m.pendientes().size() < 1000; ++i) {
        const QString &tabla = tablas.at((i * 7) % kTablas);
        const QString &rol = roles.at((i / kTablas) % kDepartamentos);
        if (i % 4 == 0)
            m.alternarColumna(tabla, rol, u"c%1"_s.arg(i % 9 + 1), letras.at(i % 3));
        else
            m.alternar(tabla, rol, letras.at(i % 4));
    }
    const double conMil = medir(m, tablas, roles);

    salida << "Lectura de la base (500 tablas × 20 departamentos): " << QString::number(msLectura, 'f', 1) << " ms"
           << Qt::endl;
    salida << "Una pasada de la grilla, " << uno << " cambio pendiente: " << QString::number(conUno, 'f', 1) << " ms"
           << Qt::endl;
    salida << "Una pasada de la grilla, " << m.pendientes().size()
           << " cambios pendientes: " << QString::number(conMil, 'f', 1) << " ms" << Qt::endl;
    salida << "Razón: " << QString::number(conMil / conUno, 'f', 2) << Qt::endl;
    return 0;
}
