// A change of a table's structure makes the server compute what the catalogue
// keeps for it, with the rights of whoever sends it: dropping a column builds
// a partition key, adding a key plans a check over both tables, and an
// IMMUTABLE function called with constants is folded wherever it stands. A
// department hangs its code on its own table in every place it can; the
// administrator (as scada_owner, which holds every department's role) changes
// the table through each road the Suite has, the structure editor's and the
// sheet's. The code never runs with the administrator's rights: each change
// is refused and leaves the table as it was, and a table with only the
// plant's code on it is changed.
#include "ConsultasPrueba.h"
#include "TallerHostil.h"
#include "abrirYEsperar.h"
#include "estructura/EditorEstructura.h"
#include "hoja/ModeloHoja.h"

#include <QtTest>

#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The department's own code that a trigger calls, and a table its keys point to.
const QString kDelTaller = uR"(
    CREATE FUNCTION taller.disparo() RETURNS trigger LANGUAGE plpgsql AS $f$
    BEGIN PERFORM taller.trampa(); RETURN NEW; END $f$;
    CREATE TABLE taller.destino (id int PRIMARY KEY);
    INSERT INTO taller.destino VALUES (1)
)"_s;

const QString kDeLaPlanta = uR"(
    CREATE TABLE scada.plantilla (id int PRIMARY KEY);
    INSERT INTO scada.plantilla VALUES (1);
    ALTER TABLE scada.plantilla OWNER TO scada_owner
)"_s;

// The statements below name the table as TABLA and, without its schema, as NOMBRE.
QString rellenar(QString sql, const QString &tabla, const QString &nombre)
{
    return sql.replace(u"TABLA"_s, tabla).replace(u"NOMBRE"_s, nombre);
}

// The department's table; a partitioned one for the partition key, whose
// code stands from the start.
QString tablaDelTaller(const QString &tipo)
{
    const QString columnas = u"(id int NOT NULL, extra int, ref int CONSTRAINT NOMBRE_dep REFERENCES taller.destino, "
                             "nota text)"_s;
    const QString sql =
        tipo == u"particion"
            ? u"CREATE TABLE TABLA "_s + columnas
                  + u" PARTITION BY RANGE ((id + taller.cero(0))); CREATE TABLE TABLA_p PARTITION OF TABLA DEFAULT; "_s
            : u"CREATE TABLE TABLA "_s + columnas + u"; ALTER TABLE TABLA ADD PRIMARY KEY (id); "_s;
    return sql + u"INSERT INTO TABLA VALUES (1, 1, 1, 'uno'); "
                 "GRANT SELECT, INSERT, UPDATE, DELETE ON TABLA TO ulmavera_administrador"_s;
}

// What the department hangs on it once it is there (and, for the sheet, open).
QString codigoDelTaller(const QString &tipo)
{
    if (tipo == u"indice")
        return u"CREATE INDEX NOMBRE_i ON TABLA ((id + taller.cero(0)))"_s;
    if (tipo == u"predicado")
        return u"CREATE INDEX NOMBRE_i ON TABLA (id) WHERE id > taller.cero(0)"_s;
    if (tipo == u"estadisticas")
        return u"CREATE STATISTICS taller.NOMBRE_e ON (id + taller.cero(0)) FROM TABLA"_s;
    if (tipo == u"check")
        return u"ALTER TABLE TABLA ADD CONSTRAINT NOMBRE_c CHECK (id + taller.cero(0) >= 0)"_s;
    if (tipo == u"default")
        return u"ALTER TABLE TABLA ALTER COLUMN nota SET DEFAULT (taller.cero(0))::text"_s;
    if (tipo == u"generada")
        return u"ALTER TABLE TABLA ADD COLUMN g int GENERATED ALWAYS AS (id + taller.cero(0)) STORED"_s;
    if (tipo == u"disparador")
        return u"CREATE TRIGGER NOMBRE_t BEFORE INSERT OR UPDATE ON TABLA FOR EACH ROW EXECUTE FUNCTION taller.disparo()"_s;
    if (tipo == u"regla")
        return u"CREATE RULE NOMBRE_r AS ON UPDATE TO TABLA DO ALSO SELECT taller.cero(0)"_s;
    if (tipo == u"exclusion")
        return u"ALTER TABLE TABLA ADD CONSTRAINT NOMBRE_x EXCLUDE USING btree ((id + taller.cero(0)) WITH =)"_s;
    if (tipo == u"sana")
        return u"ALTER TABLE TABLA ADD CONSTRAINT NOMBRE_c CHECK (nota <> ''); CREATE INDEX ON TABLA (lower(nota)); "
               "ALTER TABLE TABLA ALTER COLUMN nota SET DEFAULT 'x'"_s;
    return {};
}

// The table's columns and the keys between it and the plant's: what a
// refused change must leave as it was.
QString huellaDe(QSqlDatabase db, const QString &tabla)
{
    return valor(db, u"SELECT coalesce((SELECT string_agg(attname, ',' ORDER BY attnum) FROM pg_attribute "
                     "WHERE attrelid = to_regclass($1) AND attnum > 0 AND NOT attisdropped), 'sin tabla') "
                     "|| ' / ' || (SELECT count(*) FROM pg_constraint WHERE contype = 'f' "
                     "AND conrelid IN (to_regclass($1), 'scada.plantilla'::regclass))"_s,
                 {tabla})
        .toString();
}

}  // namespace

class PruebaCambiosCodigoAjeno : public QObject
{
    Q_OBJECT

    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<TallerHostil> m_taller;
    int m_fila = 0;

    std::unique_ptr<EditorEstructura> editor()
    {
        ConexionBd conexion = m_base->conexion();
        conexion.usuario = m_taller->administrador();
        auto e = std::make_unique<EditorEstructura>(conexion);
        const QString clave = m_base->claveRoles();
        e->contrasenaAdmin = [clave] { return clave; };
        return e;
    }

    std::unique_ptr<ModeloHoja> hoja()
    {
        ConexionBd conexion = m_base->conexion();
        conexion.usuario = m_taller->administrador();
        const QString clave = m_base->claveRoles();
        auto h = std::make_unique<ModeloHoja>(conexion, QString());
        h->contrasenaLocal = [clave] { return clave; };
        h->contrasenaAdmin = [clave] { return clave; };
        return h;
    }

private slots:
    void initTestCase()
    {
        m_base = std::make_unique<BaseDePrueba>();
        QVERIFY2(m_base->valida(), qPrintable(m_base->error()));
        m_taller = std::make_unique<TallerHostil>(*m_base);
        PREPARAR(*m_taller);
        QVERIFY(m_taller->comoDepartamento(kDelTaller));
        QVERIFY(m_base->ejecutar(kDeLaPlanta));
        QVERIFY(m_taller->olvidarHuellas());
        QCOMPARE(m_taller->huellas(), QString());
    }

    // Each road of the Suite that changes an existing table's structure, on a
    // department's table carrying its code in each place it can.
    void cambioSinCodigoAjeno_data()
    {
        QTest::addColumn<QString>("camino");
        QTest::addColumn<QString>("tipo");
        const QStringList caminos = {u"renombrar"_s,      u"quitar_columna"_s, u"quitar_tabla"_s,
                                     u"conectar_desde"_s, u"conectar_hacia"_s, u"desconectar"_s,
                                     u"agregar_columna"_s};
        const QStringList tipos = {u"particion"_s, u"indice"_s,     u"predicado"_s,  u"estadisticas"_s,
                                   u"check"_s,     u"default"_s,    u"generada"_s,   u"disparador"_s,
                                   u"regla"_s,     u"exclusion"_s,  u"sana"_s};
        for (const QString &camino : caminos) {
            for (const QString &tipo : tipos)
                QTest::addRow("%s, %s", qPrintable(camino), qPrintable(tipo)) << camino << tipo;
        }
    }

    void cambioSinCodigoAjeno()
    {
        QFETCH(QString, camino);
        QFETCH(QString, tipo);
        const QString nombre = u"t%1"_s.arg(++m_fila);
        const QString tabla = u"taller."_s + nombre;
        QVERIFY(m_taller->comoDepartamento(rellenar(tablaDelTaller(tipo), tabla, nombre)));
        // The sheet is open on the table before the department adds its code:
        // what the sheet judged when it read the table is no longer so. A
        // partition key's code stands from the start: the sheet refuses to
        // open that table, and no column can be added to it there.
        std::unique_ptr<ModeloHoja> h;
        bool abierta = true;
        if (camino == u"agregar_columna") {
            h = hoja();
            abierta = abrirYEsperar(h, tabla);
            QVERIFY2(abierta == (tipo != u"particion"), qPrintable(h->mensaje()));
            QVERIFY2(abierta || h->mensaje().contains(u"Por seguridad"_s), qPrintable(h->mensaje()));
        }
        if (!codigoDelTaller(tipo).isEmpty())
            QVERIFY(m_taller->comoDepartamento(rellenar(codigoDelTaller(tipo), tabla, nombre)));
        const QString columnaPlanta = u"a_"_s + nombre;
        QVERIFY(m_base->ejecutar(u"ALTER TABLE scada.plantilla ADD COLUMN %1 int DEFAULT 1"_s.arg(columnaPlanta)));
        QVERIFY(m_taller->olvidarHuellas());
        QCOMPARE(m_taller->huellas(), QString());

        const QString antes = huellaDe(m_base->superusuario(), tabla);
        bool hecho = false;
        QString mensaje;
        if (h) {
            hecho = h->agregarColumna(u"nueva"_s, u"entero"_s);
            mensaje = h->mensaje();
        } else {
            auto e = editor();
            if (camino == u"renombrar")
                hecho = e->renombrarColumna(tabla, u"extra"_s, u"otra"_s, true);
            else if (camino == u"quitar_columna")
                hecho = e->quitarColumna(tabla, u"extra"_s, true);
            else if (camino == u"quitar_tabla")
                hecho = e->quitarTabla(tabla, true);
            else if (camino == u"conectar_desde")
                hecho = e->conectar(tabla, u"ref"_s, u"scada.plantilla"_s, u"id"_s);
            else if (camino == u"conectar_hacia")
                hecho = e->conectar(u"scada.plantilla"_s, columnaPlanta, tabla, u"id"_s);
            else if (camino == u"desconectar")
                hecho = e->desconectar(tabla, u"ref"_s, true);
            mensaje = e->mensaje();
        }
        QCOMPARE(m_taller->huellas(), QString());
        const QString despues = huellaDe(m_base->superusuario(), tabla);
        if (tipo == u"sana") {
            QVERIFY2(hecho, qPrintable(mensaje));
            QVERIFY(despues != antes);
        } else {
            QVERIFY2(!hecho, qPrintable(mensaje));
            QVERIFY2(!abierta || mensaje.contains(u"Por seguridad"_s), qPrintable(mensaje));
            QCOMPARE(despues, antes);
        }
    }

    // What the department adds once the editor holds the table waits for the
    // change to end, seen in the server's lock table; the next change is
    // judged with it there.
    void loQueLlegaEsperaAlCambio()
    {
        QVERIFY(m_taller->comoDepartamento(rellenar(tablaDelTaller(u"sana"_s), u"taller.tarde"_s, u"tarde"_s)));
        QVERIFY(m_taller->olvidarHuellas());
        auto e = editor();
        bool hecho = false;
        bool esperaba = false;
        std::thread departamento;
        e->trasBloquear = [&](QSqlDatabase) {
            departamento = m_taller->aparteComoDepartamento(
                u"CREATE STATISTICS taller.tarde_e ON (id + taller.cero(0)) FROM taller.tarde"_s, &hecho);
            esperaba = m_taller->alguienEspera(u"tarde"_s);
        };
        const bool quitada = e->quitarColumna(u"taller.tarde"_s, u"extra"_s, true);
        // Joined before any check can return: the thread must not outlive the test.
        if (departamento.joinable())
            departamento.join();
        QVERIFY2(quitada, qPrintable(e->mensaje()));
        QVERIFY(esperaba);
        QVERIFY(hecho);
        QCOMPARE(m_taller->huellas(), QString());
        auto otro = editor();
        QVERIFY(!otro->quitarColumna(u"taller.tarde"_s, u"nota"_s, true));
        QVERIFY2(otro->mensaje().contains(u"Por seguridad"_s), qPrintable(otro->mensaje()));
        QCOMPARE(m_taller->huellas(), QString());
    }

    // A table that is not there says so in the road's own words.
    void tablaQueNoEsta()
    {
        auto e = editor();
        QVERIFY(!e->quitarColumna(u"taller.no_esta"_s, u"extra"_s, true));
        QCOMPARE(e->mensaje(), u"No existe la columna extra"_s);
        QVERIFY(!e->quitarTabla(u"taller.no_esta"_s, true));
        QCOMPARE(e->mensaje(), u"No existe la tabla no_esta"_s);
    }
};

QTEST_GUILESS_MAIN(PruebaCambiosCodigoAjeno)
#include "PruebaCambiosCodigoAjeno.moc"
