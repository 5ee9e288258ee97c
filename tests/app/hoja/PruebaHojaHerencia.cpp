// A department that may create tables attacks the administrator through the
// sheet: it makes a second table inherit from its first and puts on the child
// a check that calls an administrator's function. When the administrator
// edits the parent in a sheet, the write reaches the child and its check would
// run with the administrator's rights. On a company base built by the
// program's own scripts, with real logins, as the sheet saves under its lock.
#include "BaseEmpresa.h"
#include "hoja/ModeloHoja.h"
#include "guardasSql.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The save runs on a thread of its own: how it ended, or false when refused at once.
bool guardarYEsperar(ModeloHoja &hoja)
{
    QSignalSpy fin(&hoja, &ModeloHoja::guardarTerminado);
    if (!hoja.guardar())
        return false;
    if (!hoja.guardando())
        return fin.isEmpty() || fin.constLast().constFirst().toBool();
    return fin.wait(60000) && fin.constLast().constFirst().toBool();
}

}  // namespace

class PruebaHojaHerencia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guardarEnElPadre_data();
    void guardarEnElPadre();
};

void PruebaHojaHerencia::guardarEnElPadre_data()
{
    QTest::addColumn<QString>("reglaDelHijo");
    QTest::addColumn<bool>("guarda");
    const QString atajo = u"ALTER TABLE scada.lote_hijo ADD CONSTRAINT atajo CHECK "
                          "(length(ulmavera.fijar_permiso('%1', 'scada.nomina', 'SELECT', true)::text) >= 0) NOT VALID"_s;
    QTest::addRow("check del hijo que da permisos") << atajo << false;
    QTest::addRow("hijo sin reglas") << QString() << true;
}

void PruebaHojaHerencia::guardarEnElPadre()
{
    QFETCH(QString, reglaDelHijo);
    QFETCH(bool, guarda);
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    QVERIFY(base.ejecutar(u"SET ROLE scada_owner; CREATE TABLE scada.nomina (id int PRIMARY KEY, sueldo int); "
                          "RESET ROLE"_s));

    const QString admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    QVERIFY(!admin.isEmpty());
    QSqlDatabase comoAdmin = empresa.abrirComo(admin);
    const QString departamento = u"Taller "_s + base.sufijo();
    const QString rol = u"depto_taller_"_s + base.sufijo();
    base.apuntarRol(rol);
    const auto hecho = BaseEmpresa::consultar(comoAdmin, u"SELECT ulmavera.crear_departamento(?)"_s,
                                              {departamento});
    QVERIFY2(hecho.ok && hecho.valor.toString() == rol, qPrintable(hecho.mensaje));
    QVERIFY(BaseEmpresa::consultar(comoAdmin, u"SELECT ulmavera.fijar_crea_tablas(?, true)"_s,
                                   {departamento})
                .ok);
    const QString atacante = empresa.crearCuenta(u"taller"_s, {rol});
    QVERIFY(!atacante.isEmpty());
    QVERIFY(base.ejecutar(u"INSERT INTO scada.trabajador (id, nombre, departamento, usuario) "
                          "VALUES (7, 'Tomás', '%1', '%2')"_s.arg(departamento, atacante)));

    // Everything the department does, it does with its own login and the
    // Suite's own function for new tables.
    QSqlDatabase depto = empresa.abrirComo(atacante);
    QStringList pasos = {
        u"SELECT ulmavera.crear_tabla_departamento('lote', 'id', 'entero')"_s,
        u"SELECT ulmavera.crear_tabla_departamento('lote_hijo', 'id', 'entero')"_s,
        u"ALTER TABLE scada.lote_hijo INHERIT scada.lote"_s,
        u"ALTER TABLE scada.lote ADD COLUMN nota text"_s,
        u"INSERT INTO scada.lote VALUES (1, 'en el padre')"_s,
        u"INSERT INTO scada.lote_hijo VALUES (2, 'en el hijo')"_s,
        u"GRANT SELECT, UPDATE ON scada.lote TO ulmavera_administrador"_s,
    };
    if (!reglaDelHijo.isEmpty())
        pasos.append(reglaDelHijo.arg(rol));
    for (const QString &paso : std::as_const(pasos)) {
        QSqlQuery q(depto);
        QVERIFY2(q.exec(paso), qPrintable(paso + u": "_s + q.lastError().text()));
    }
    const QString permiso = u"SELECT has_table_privilege(?, 'scada.nomina', 'SELECT')"_s;
    QCOMPARE(BaseEmpresa::consultar(base.superusuario(), permiso, {rol}).valor.toBool(), false);

    // The administrator's sheet, as the session makes it for an administrator.
    ConexionBd conexion = base.conexion();
    conexion.usuario = admin;
    const QString clave = base.claveRoles();
    auto hoja = std::make_unique<ModeloHoja>(conexion, QString());
    hoja->contrasenaLocal = [clave] { return clave; };
    hoja->contrasenaAdmin = [clave] { return clave; };
    QVERIFY2(hoja->abrir(u"scada.lote"_s), qPrintable(hoja->mensaje()));
    QCOMPARE(hoja->total(), 2);
    const int fila = hoja->filaDeClave(2);
    QVERIFY(fila >= 0);
    int nota = -1;
    for (int c = 0; c < hoja->columnasHoja().size(); ++c) {
        if (hoja->columnasHoja().at(c).nombre == u"nota")
            nota = c;
    }
    QVERIFY(nota >= 0);
    QVERIFY(hoja->fijar(fila, nota, u"cambiada por el admin"_s));

    const QString enElHijo = u"SELECT nota FROM scada.lote_hijo WHERE id = 2"_s;
    QCOMPARE(guardarYEsperar(*hoja), guarda);
    QCOMPARE(BaseEmpresa::consultar(base.superusuario(), permiso, {rol}).valor.toBool(), false);
    if (guarda) {
        QCOMPARE(BaseEmpresa::consultar(base.superusuario(), enElHijo).valor.toString(), u"cambiada por el admin"_s);
        return;
    }
    QCOMPARE(hoja->mensaje(), textoReglasGuardar());
    QCOMPARE(BaseEmpresa::consultar(base.superusuario(), enElHijo).valor.toString(), u"en el hijo"_s);
    // The refused work stays pending in the sheet.
    QVERIFY(hoja->hayCambios());
}

QTEST_GUILESS_MAIN(PruebaHojaHerencia)
#include "PruebaHojaHerencia.moc"
