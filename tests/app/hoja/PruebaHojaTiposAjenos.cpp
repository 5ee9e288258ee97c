// A department with a schema of its own sets traps in the casts of its types
// (TallerHostil); the administrator and a captain read its tables with the
// sheet and its export. Whatever is opened, chosen or filtered, none of the
// department's code runs with their rights: no grant, nothing written, no lock
// left behind.
#include "BaseEmpresa.h"
#include "abrirYEsperar.h"
#include "TallerHostil.h"
#include "guardasSql.h"
#include "hoja/ExportadorHoja.h"
#include "hoja/ModeloHoja.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class PruebaHojaTiposAjenos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void abrir_data();
    void abrir();
    void filtroTrasCambioDeTipo_data();
    void filtroTrasCambioDeTipo();
    void exportarTrasCambioDeTipo();
    void tiposParecidos();
};

namespace {

// The sheet as the session makes it for that account on the company base.
std::unique_ptr<ModeloHoja> hojaDe(BaseDePrueba &base, const QString &cuenta, bool admin)
{
    ConexionBd conexion = base.conexion();
    conexion.usuario = cuenta;
    auto h = std::make_unique<ModeloHoja>(conexion, QString());
    const QString clave = base.claveRoles();
    h->contrasenaLocal = [clave] { return clave; };
    if (admin)
        h->contrasenaAdmin = [clave] { return clave; };
    else
        h->contrasenaDepartamento = [clave] { return clave; };
    return h;
}

void quienes()
{
    QTest::addColumn<bool>("admin");
    QTest::addRow("administrador") << true;
    QTest::addRow("capitán") << false;
}

}  // namespace

void PruebaHojaTiposAjenos::abrir_data()
{
    quienes();
}

// Opening reads the foreign key's choices (the enum's values) and the rows:
// the table is refused before either is read.
void PruebaHojaTiposAjenos::abrir()
{
    QFETCH(bool, admin);
    BaseDePrueba base(u"hoja_ajena"_s);
    REQUIERE_BASE(base);
    TallerHostil taller(base);
    QString error;
    QVERIFY2(taller.preparar(&error), qPrintable(error));
    auto h = hojaDe(base, admin ? taller.administrador() : taller.capitan(), admin);
    const bool abierta = abrirYEsperar(h, u"taller.pieza"_s);
    QCOMPARE(taller.huellas(), QString());
    QVERIFY(!abierta);
    QCOMPARE(h->mensaje(), textoTiposAbrir());
    QVERIFY(h->mensajeEsError());
}

void PruebaHojaTiposAjenos::filtroTrasCambioDeTipo_data()
{
    quienes();
}

// The table was clean when it was opened; its owner then turns the column
// into its enum. The filter's read checks the table again under its lock.
void PruebaHojaTiposAjenos::filtroTrasCambioDeTipo()
{
    QFETCH(bool, admin);
    BaseDePrueba base(u"hoja_ajena"_s);
    REQUIERE_BASE(base);
    TallerHostil taller(base);
    QString error;
    QVERIFY2(taller.preparar(&error), qPrintable(error));
    auto h = hojaDe(base, admin ? taller.administrador() : taller.capitan(), admin);
    QVERIFY2(abrirYEsperar(h, u"taller.limpia"_s), qPrintable(h->mensaje()));
    QCOMPARE(h->rowCount(), 2);
    QVERIFY2(taller.volverHostil(0, &error), qPrintable(error));
    const bool filtrada = filtrarYEsperar(h, 1, u"igual"_s, {u"rojo"_s});
    QCOMPARE(taller.huellas(), QString());
    QVERIFY(!filtrada);
    QCOMPARE(h->mensaje(), textoTiposAbrir());
    QCOMPARE(h->rowCount(), 2);
}

// The export runs the sheet's filter in a snapshot of its own.
void PruebaHojaTiposAjenos::exportarTrasCambioDeTipo()
{
    BaseDePrueba base(u"hoja_ajena"_s);
    REQUIERE_BASE(base);
    TallerHostil taller(base);
    QString error;
    QVERIFY2(taller.preparar(&error), qPrintable(error));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto h = hojaDe(base, taller.administrador(), true);
    QVERIFY2(abrirYEsperar(h, u"taller.limpia"_s), qPrintable(h->mensaje()));
    QVERIFY2(filtrarYEsperar(h, 1, u"igual"_s, {u"rojo"_s}), qPrintable(h->mensaje()));
    QCOMPARE(h->rowCount(), 1);
    QVERIFY2(taller.volverHostil(0, &error), qPrintable(error));
    ExportadorHoja e;
    QSignalSpy terminado(&e, &ExportadorHoja::terminado);
    const QString ruta = dir.filePath(u"limpia.csv"_s);
    e.exportar(h.get(), QUrl::fromLocalFile(ruta), u"csv"_s);
    QVERIFY(terminado.wait(60000));
    QCOMPARE(taller.huellas(), QString());
    QCOMPARE(terminado.first().at(0).toBool(), false);
    QCOMPARE(e.mensaje(), u"No se pudo exportar: "_s + textoTiposAbrir());
    QVERIFY(!QFile::exists(ruta));
}

// The plant's own types named like PostgreSQL's may be read, but a type's
// kind depends on its schema too: these are "otro", never a number or a time.
void PruebaHojaTiposAjenos::tiposParecidos()
{
    BaseDePrueba base(u"hoja_ajena"_s);
    REQUIERE_BASE(base);
    TallerHostil taller(base);
    QString error;
    QVERIFY2(taller.preparar(&error), qPrintable(error));
    QVERIFY(taller.crearParecidasDeLaPlanta());
    auto h = hojaDe(base, taller.administrador(), true);
    QVERIFY2(abrirYEsperar(h, u"scada.parecida"_s), qPrintable(h->mensaje()));
    QStringList tipos;
    for (const QVariant &c : h->columnas())
        tipos.append(c.toMap().value(u"nombre"_s).toString() + u'=' + c.toMap().value(u"tipo"_s).toString());
    QCOMPARE(tipos, (QStringList{u"id=entero"_s, u"n=otro"_s, u"t=otro"_s, u"r=flotante"_s, u"s=fechahora"_s}));
    QCOMPARE(h->index(0, 1).data(ModeloHoja::RolTexto).toString(), u"1"_s);
    QCOMPARE(h->index(0, 2).data(ModeloHoja::RolTexto).toString(), u"x"_s);
    QVERIFY(filtrarYEsperar(h, 2, u"igual"_s, {u"x"_s}));
    QCOMPARE(h->rowCount(), 1);
}

QTEST_MAIN(PruebaHojaTiposAjenos)
#include "PruebaHojaTiposAjenos.moc"
