/*
 * Holds the block catalogue and the rules for its pins to their exact contents. One group of tests
 * walks the whole catalogue through tiposCon and compares order, flags and categories with full
 * lists, so adding or moving a block means updating them. Another looks up single entries with
 * buscarBloque and buscarPin, where a miss is a null pointer. The rest check the pin type
 * functions: "$tabla" is first resolved into a real table, and the resolved type is what gets
 * compared between two pins and labelled for the user.
 */
#include "catalogo.h"

#include <QSet>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Takes a plain function pointer, so the tests can pass lambdas without captures only. Matches
// come out in catalogue order, which is why the callers can compare them with ordered lists.
QStringList tiposCon(bool (*prueba)(const DefBloque &))
{
    QStringList tipos;
    for (const DefBloque &def : catalogoBloques()) {
        if (prueba(def))
            tipos.append(def.tipo);
    }
    return tipos;
}

} // namespace

class PruebaCatalogo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ordenDeRegistro()
    {
        // The palette shows each category in this order: nothing sorts it.
        const QStringList esperado{
            u"numero"_s,           u"suma"_s,          u"resta"_s,        u"multiplica"_s,       u"divide"_s,
            u"mayor"_s,            u"menor"_s,         u"igual"_s,        u"mayor_igual"_s,      u"menor_igual"_s,
            u"elegir_tabla"_s,     u"aleatorio_columna"_s, u"total_columna"_s, u"asignacion"_s,   u"tv_shop_floor"_s,
            u"solicitudes"_s,      u"mostrar_en_tablero"_s, u"generadorPiezas"_s, u"vistaTabla"_s, u"piezasBuenas"_s,
            u"rechazosEstacion"_s, u"horaTerminaOrden"_s};
        // The test that accepts everything turns the filter into a list of the whole catalogue, so
        // an extra, missing or moved block fails here.
        QCOMPARE(tiposCon([](const DefBloque &) { return true; }), esperado);
    }

    void buscar_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("categoria");
        QTest::addRow("número") << u"numero"_s << u"Número"_s << u"Datos"_s;
        // An empty expected name marks a type that must not be found. These rows show that the
        // match is exact: neither case nor a trailing space is forgiven.
        QTest::addRow("Número con mayúscula no existe") << u"Numero"_s << QString() << QString();
        QTest::addRow("tipo vacío") << QString() << QString() << QString();
        QTest::addRow("espacio de más") << u"numero "_s << QString() << QString();
        // The name is the typographic minus sign, not the hyphen of the keyboard, so typing it
        // anew with the keyboard would break the comparison.
        QTest::addRow("resta con signo menos") << u"resta"_s << u"−"_s << u"Operaciones"_s;
        QTest::addRow("comparación") << u"mayor_igual"_s << u"≥"_s << u"Lógica"_s;
        QTest::addRow("TV") << u"tv_shop_floor"_s << u"Tablero del shop floor"_s << u"Mostrar"_s;
        QTest::addRow("asignación") << u"asignacion"_s << u"Asignación"_s << u"Personas y estaciones"_s;
        QTest::addRow("generador") << u"generadorPiezas"_s << u"Generador de piezas"_s << u"Simulación"_s;
        QTest::addRow("vista") << u"vistaTabla"_s << u"Vista de tabla"_s << u"Ver"_s;
        QTest::addRow("última estadística") << u"horaTerminaOrden"_s << u"Hora en que termina la orden"_s
                                            << u"Estadísticas"_s;
    }

    void buscar()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, nombre);
        QFETCH(QString, categoria);
        const DefBloque *def = buscarBloque(tipo);
        // Found and expected have to agree in both directions. Rows for unknown types end right
        // after this, before the pointer is used.
        QCOMPARE(def != nullptr, !nombre.isEmpty());
        if (!def)
            return;
        QCOMPARE(def->tipo, tipo);
        QCOMPARE(def->nombre, nombre);
        QCOMPARE(def->categoria, categoria);
        // The pointer must fall inside the catalogue's own storage, from the first entry up to but
        // not including the end. That proves the lookup hands out the entry itself and not a copy,
        // so callers can compare blocks by address.
        QVERIFY(catalogoBloques().constData() <= def && def < catalogoBloques().constData() + catalogoBloques().size());
    }

    void banderas()
    {
        // Comparing the full list shows not just that the TV block has the flag but that no other
        // block does. The checks below work the same way.
        QCOMPARE(tiposCon([](const DefBloque &d) { return d.esTv; }), QStringList{u"tv_shop_floor"_s});
        QCOMPARE(tiposCon([](const DefBloque &d) { return d.mostrarEnTablero; }),
                 QStringList{u"mostrar_en_tablero"_s});
        QCOMPARE(tiposCon([](const DefBloque &d) { return d.soloSimulacion; }),
                 (QStringList{u"generadorPiezas"_s, u"vistaTabla"_s, u"piezasBuenas"_s, u"rechazosEstacion"_s,
                              u"horaTerminaOrden"_s}));
        // 2 is the common priority; a block registered with any other one has to be added to this
        // list.
        QCOMPARE(tiposCon([](const DefBloque &d) { return d.prioridad != 2; }),
                 QStringList{u"aleatorio_columna"_s});
    }

    void categorias()
    {
        const QStringList cats = categoriasBloques();
        // The order is part of the check. "Tiempo" is listed although no block belongs to it yet.
        QCOMPARE(cats,
                 (QStringList{u"Datos"_s, u"Tiempo"_s, u"Operaciones"_s, u"Lógica"_s, u"Personas y estaciones"_s,
                              u"Simulación"_s, u"Ver"_s, u"Estadísticas"_s, u"Mostrar"_s}));
        QSet<QString> usadas;
        for (const DefBloque &def : catalogoBloques()) {
            // A block whose category is not in the list fails here, with its type as the message.
            QVERIFY2(cats.contains(def.categoria), qPrintable(def.tipo));
            usadas.insert(def.categoria);
        }
        // Together with the loop this closes the check both ways: of nine categories eight are
        // used, and the one left over is "Tiempo". The first block put there has to change both
        // lines.
        QVERIFY(!usadas.contains(u"Tiempo"_s));
        QCOMPARE(usadas.size(), cats.size() - 1);
    }

    void ganchosDeSimulacion_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("alIniciar");
        QTest::addColumn<bool>("alLlegar");
        // The generator only acts at the start and the view and counters only when an agent
        // arrives. The order's end time needs both hooks: it reads its goal at the start and then
        // counts pieces against it.
        QTest::addRow("generador") << u"generadorPiezas"_s << true << false;
        QTest::addRow("vista") << u"vistaTabla"_s << false << true;
        QTest::addRow("piezas buenas") << u"piezasBuenas"_s << false << true;
        QTest::addRow("rechazos") << u"rechazosEstacion"_s << false << true;
        QTest::addRow("hora de la orden") << u"horaTerminaOrden"_s << true << true;
        QTest::addRow("bloque de planes") << u"asignacion"_s << false << false;
    }

    void ganchosDeSimulacion()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, alIniciar);
        QFETCH(bool, alLlegar);
        const DefBloque *def = buscarBloque(tipo);
        QVERIFY(def);
        // Only whether a hook is set matters here, so it is turned into a bool and not called.
        QCOMPARE(bool(def->alIniciar), alIniciar);
        QCOMPARE(bool(def->alLlegarAgente), alLlegar);
        if (!def->soloSimulacion)
            return;
        // Outside the Laboratorio a simulation block says where it belongs.
        ContextoBloque contexto;
        // An empty context is enough, since the answer must be the same error whatever is
        // connected. The call also shows that these blocks do have an evaluar, so running one in a
        // plan gives a message.
        const ResultadoBloque r = def->evaluar(contexto);
        QCOMPARE(r.error, u"Este bloque solo funciona en el Laboratorio"_s);
        QVERIFY(r.salidas.isEmpty());
    }

    void primerUsoDesdeVariosHilos()
    {
        std::vector<std::unique_ptr<QThread>> hilos;
        // The list has its full size before any thread starts, and each thread writes only its own
        // slot, so the writes need no lock.
        QList<const DefBloque *> vistos(8, nullptr);
        for (int i = 0; i < 8; ++i)
            hilos.emplace_back(QThread::create([&vistos, i] { vistos[i] = buscarBloque(u"horaTerminaOrden"_s); }));
        // The threads are created first and started in a second loop, which brings their lookups
        // as close together as possible.
        for (auto &h : hilos)
            h->start();
        // All threads must have ended before vistos is read below. The limit of ten seconds turns
        // a deadlock into a failed test.
        for (auto &h : hilos)
            QVERIFY(h->wait(10000));
        for (const DefBloque *def : vistos)
            QCOMPARE(def, buscarBloque(u"horaTerminaOrden"_s));
        // Needed because the loop above would also pass if every lookup had given null: null
        // equals null.
        QVERIFY(vistos.first());
    }

    void resolver_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("resuelto");
        QTest::addRow("tabla elegida") << u"renglon:$tabla"_s << QVariantMap{{u"tabla"_s, u"scada.estacion"_s}}
                                       << u"renglon:scada.estacion"_s;
        // An empty table and a missing one both resolve to "?", the mark of a row whose table is
        // not known.
        QTest::addRow("tabla vacía") << u"renglon:$tabla"_s << QVariantMap{{u"tabla"_s, QString()}} << u"renglon:?"_s;
        QTest::addRow("sin parámetro tabla") << u"renglon:$tabla"_s << QVariantMap() << u"renglon:?"_s;
        // The name is put in as it comes, with its leading space. Trimming it here would point to
        // another table.
        QTest::addRow("tabla con espacios se conserva")
            << u"renglon:$tabla"_s << QVariantMap{{u"tabla"_s, u" mi tabla"_s}} << u"renglon: mi tabla"_s;
        QTest::addRow("tabla fija no cambia") << u"renglon:scada.orden"_s
                                              << QVariantMap{{u"tabla"_s, u"scada.estacion"_s}}
                                              << u"renglon:scada.orden"_s;
        QTest::addRow("número no cambia") << u"numero"_s << QVariantMap{{u"tabla"_s, u"x"_s}} << u"numero"_s;
        // Only the exact text "renglon:$tabla" is a placeholder. Any other type passes through
        // unchanged, even when a table parameter is present.
        QTest::addRow("parecido pero no igual") << u"renglon:$Tabla"_s << QVariantMap{{u"tabla"_s, u"x"_s}}
                                                << u"renglon:$Tabla"_s;
    }

    void resolver()
    {
        QFETCH(QString, tipo);
        QFETCH(QVariantMap, params);
        QFETCH(QString, resuelto);
        QCOMPARE(resolverTipoPin(tipo, params), resuelto);
    }

    void compatibles_data()
    {
        QTest::addColumn<QString>("salida");
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<bool>("compatible");
        const QString estacion = u"renglon:scada.estacion"_s;
        // The first column is the output a cable leaves from, the second the input it reaches. The
        // relation has a direction: a number may enter "valor", but "valor" may not enter a
        // number.
        QTest::addRow("número a número") << u"numero"_s << u"numero"_s << true;
        QTest::addRow("número a texto") << u"numero"_s << u"texto"_s << false;
        QTest::addRow("número a valor") << u"numero"_s << u"valor"_s << true;
        QTest::addRow("número a sí/no") << u"numero"_s << u"sino"_s << false;
        QTest::addRow("número a renglón") << u"numero"_s << estacion << false;
        QTest::addRow("texto a número") << u"texto"_s << u"numero"_s << false;
        QTest::addRow("texto a valor") << u"texto"_s << u"valor"_s << true;
        QTest::addRow("texto a renglón") << u"texto"_s << estacion << false;
        QTest::addRow("sí/no a sí/no") << u"sino"_s << u"sino"_s << true;
        // "valor" does not take everything: numbers, texts and rows fit, while yes/no, assignments
        // and agents do not.
        QTest::addRow("sí/no a valor") << u"sino"_s << u"valor"_s << false;
        QTest::addRow("sí/no a número") << u"sino"_s << u"numero"_s << false;
        QTest::addRow("asignación a asignación") << u"asignacion"_s << u"asignacion"_s << true;
        QTest::addRow("asignación a valor") << u"asignacion"_s << u"valor"_s << false;
        QTest::addRow("agentes a agentes") << u"agentes"_s << u"agentes"_s << true;
        QTest::addRow("agentes a valor") << u"agentes"_s << u"valor"_s << false;
        QTest::addRow("renglón a la misma tabla") << estacion << estacion << true;
        QTest::addRow("renglón a otra tabla") << estacion << u"renglon:scada.trabajador"_s << false;
        QTest::addRow("renglón a texto") << estacion << u"texto"_s << true;
        // A row may go into a number because its value can be one. Whether it really is gets
        // decided when the block is evaluated, where a row holding "Ana" gives an error.
        QTest::addRow("renglón a número") << estacion << u"numero"_s << true;
        QTest::addRow("renglón a valor") << estacion << u"valor"_s << true;
        QTest::addRow("renglón a sí/no") << estacion << u"sino"_s << false;
        QTest::addRow("renglón a asignación") << estacion << u"asignacion"_s << false;
        QTest::addRow("sin tabla a valor") << u"renglon:?"_s << u"valor"_s << false;
        // Equal types normally fit, but a row with no known table fits nothing, not even another
        // one like it. A plain equality test placed first would let this case through.
        QTest::addRow("sin tabla a sin tabla") << u"renglon:?"_s << u"renglon:?"_s << false;
        QTest::addRow("sin tabla a texto") << u"renglon:?"_s << u"texto"_s << false;
        QTest::addRow("valor a valor") << u"valor"_s << u"valor"_s << true;
        QTest::addRow("valor a número") << u"valor"_s << u"numero"_s << false;
    }

    void compatibles()
    {
        QFETCH(QString, salida);
        QFETCH(QString, entrada);
        QFETCH(bool, compatible);
        QCOMPARE(tiposCompatibles(salida, entrada), compatible);
    }

    void etiqueta_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("etiqueta");
        // The inner type names carry no accents and the labels do, so the two must not be used in
        // place of each other.
        QTest::addRow("número") << u"numero"_s << u"número"_s;
        QTest::addRow("texto") << u"texto"_s << u"texto"_s;
        QTest::addRow("sí/no") << u"sino"_s << u"sí/no"_s;
        QTest::addRow("valor") << u"valor"_s << u"valor"_s;
        QTest::addRow("asignación") << u"asignacion"_s << u"asignación"_s;
        QTest::addRow("agentes") << u"agentes"_s << u"agentes"_s;
        QTest::addRow("renglón de órdenes") << u"renglon:scada.orden"_s << u"renglón de scada.orden"_s;
        // A row's label is built from whatever follows the colon, so an unresolved table shows its
        // "?".
        QTest::addRow("renglón sin tabla") << u"renglon:?"_s << u"renglón de ?"_s;
    }

    void etiqueta()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, etiqueta);
        QCOMPARE(etiquetaTipoPin(tipo), etiqueta);
    }

    void pin_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("nombre");
        QTest::addRow("entrada B de la suma") << u"suma"_s << u"b"_s << u"B"_s;
        QTest::addRow("entrada de orden de la asignación") << u"asignacion"_s << u"orden"_s << u"Orden"_s;
        // Pins are searched by id and not by the name shown: "a" is the id, so "A" finds nothing.
        // As in buscar, an empty name means that no pin is expected.
        QTest::addRow("mayúscula no es el pin") << u"suma"_s << u"A"_s << QString();
        QTest::addRow("pin vacío") << u"suma"_s << QString() << QString();
        QTest::addRow("la TV no tiene la entrada valor") << u"tv_shop_floor"_s << u"valor"_s << QString();
    }

    void pin()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, id);
        QFETCH(QString, nombre);
        // The type must exist in every row of the table, as the block is used without a null
        // check. Only the pin may be missing.
        const PinBloque *p = buscarPin(buscarBloque(tipo)->entradas, id);
        QCOMPARE(p != nullptr, !nombre.isEmpty());
        if (p)
            QCOMPARE(p->nombre, nombre);
    }
};

QTEST_GUILESS_MAIN(PruebaCatalogo)
#include "PruebaCatalogo.moc"
