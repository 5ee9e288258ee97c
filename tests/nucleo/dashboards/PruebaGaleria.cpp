/*
 * Checks the gallery block of the dashboards: how evaluarGaleria turns a table, its parameters and
 * a list of clicked keys into a view of grouped options plus a filter of the chosen keys. The free
 * helpers build the sample table, parameters and context, and read titles, group names and the
 * filter back out of the result. The early tests call the block directly with those pieces, two
 * others check the column lookup and the truth test for cells on their own, and the last runs a
 * small graph through tablero::evaluar. The tests share no state: each builds its own input, so
 * they can run in isolation.
 */
#include "RegistroVista.h"

#include "dashboards/catalogo.h"
#include "dashboards/evaluar.h"
#include "dashboards/galeria.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

using tablero::TipoColumna;

namespace {

// Groups B, A, B, A, C; keys k1, 7, k2, 8, k5 (7 and 8 are numbers); pictures:
// one shown, one NULL and three that could not be shown.
std::shared_ptr<tablero::Tabla> opciones()
{
    auto t = std::make_shared<tablero::Tabla>();
    t->nombre = u"opciones"_s;
    t->columnas = {{u"grupo"_s, TipoColumna::texto},   {u"titulo"_s, TipoColumna::texto},
                   {u"foto"_s, TipoColumna::texto},    {u"detalle"_s, TipoColumna::texto},
                   {u"precio"_s, TipoColumna::numero}, {u"llave"_s, TipoColumna::texto},
                   {u"recomendada"_s, TipoColumna::sino}};
    // The cell types vary on purpose. One price is the text "12.50" and one is a null pointer, so
    // neither counts as a number, and the recommended marks mix a bool with the texts "Sí" and
    // "yes". Group A has two recommended rows, group B one and group C none. The expectations
    // below depend on this row order.
    t->renglones = {
        {u"B"_s, u"Motor chico"_s, u"data:image/png;base64,AA"_s, u"Motor de 1 HP"_s, 1500, u"k1"_s, false},
        {u"A"_s, u"Banda"_s, QVariant(), u"Banda de 2 m"_s, u"12.50"_s, 7, u"Sí"_s},
        {u"B"_s, u"Motor grande"_s, u""_s, QVariant(), 2500.5, u"k2"_s, true},
        {u"A"_s, u"Cadena"_s, u""_s, u"Cadena"_s, 300, 8, u"yes"_s},
        {u"C"_s, u"Sensor"_s, u""_s, u""_s, QVariant::fromValue(nullptr), u"k5"_s, QVariant()},
    };
    return t;
}

// The base parameters leave out colPredeterminada and unidad, so by default nothing is recommended
// and the unit is empty. Tests that need either one add it on top.
QJsonObject columnas()
{
    return {{u"colGrupo"_s, u"grupo"_s},   {u"colTitulo"_s, u"titulo"_s}, {u"colImagen"_s, u"foto"_s},
            {u"colDetalle"_s, u"detalle"_s}, {u"colValor"_s, u"precio"_s}, {u"colLlave"_s, u"llave"_s}};
}

// A null table leaves the input pin out of entradas altogether, instead of storing a null pointer
// in it; the "sin tabla" case relies on this.
tablero::Contexto contexto(const std::shared_ptr<tablero::Tabla> &t, const QJsonObject &params,
                           const QVariantList &seleccion = {})
{
    tablero::Contexto c;
    c.nodoId = u"g"_s;
    if (t)
        c.entradas.insert(u"tabla"_s, {tablero::Valor(t)});
    c.params = params;
    c.seleccion = seleccion;
    return c;
}

// Gives null both when the pin is missing and when it holds something other than a filter. The
// pointer leads into r, so r must outlive it, and callers check it before use.
const tablero::Filtro *filtroDe(const tablero::Resultado &r)
{
    const auto it = r.salidas.constFind(u"seleccion"_s);
    return it == r.salidas.cend() ? nullptr : std::get_if<tablero::Filtro>(&it.value());
}

// The title of the chosen option of each group, "" where none is.
QStringList elegidas(const QVariantMap &vista)
{
    QStringList r;
    for (const QVariant &g : vista.value(u"grupos"_s).toList()) {
        QString titulo;
        for (const QVariant &o : g.toMap().value(u"opciones"_s).toList()) {
            // Two chosen options in one group show as both titles.
            if (o.toMap().value(u"elegida"_s).toBool())
                titulo += (titulo.isEmpty() ? QString() : u" + "_s) + o.toMap().value(u"titulo"_s).toString();
        }
        r.append(titulo);
    }
    return r;
}

// Names come out in the order of the view, so position i here and in elegidas speaks of the same
// group.
QStringList nombresDeGrupos(const QVariantMap &vista)
{
    QStringList r;
    for (const QVariant &g : vista.value(u"grupos"_s).toList())
        r.append(g.toMap().value(u"nombre"_s).toString());
    return r;
}

// Lays mas over base. A JSON null in mas removes the key instead of storing null, which lets a
// data row express "this parameter is not set" as well as "this parameter has another value".
QJsonObject con(QJsonObject base, const QJsonObject &mas)
{
    for (auto it = mas.constBegin(); it != mas.constEnd(); ++it) {
        if (it.value().isNull())
            base.remove(it.key());
        else
            base.insert(it.key(), it.value());
    }
    return base;
}

tablero::Nodo nodo(const QString &id, const QString &tipo, const QJsonObject &params)
{
    tablero::Nodo n;
    n.id = id;
    n.tipo = tipo;
    n.params = params;
    return n;
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds. The
// names given to addColumn must match the variables in QFETCH, and the types must agree too, or
// the test fails at run time.
class PruebaGaleria : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pins down the public face of the block: one table input, one filter output and text
    // parameters that start out empty.
    void declaracion()
    {
        const tablero::DefBloque *g = tablero::buscarBloque(u"galeria"_s);
        QVERIFY(g && g->evaluar);
        QCOMPARE(g->entradas.size(), 1);
        QCOMPARE(g->entradas.first().tipo, u"tabla"_s);
        QStringList ids;
        for (const tablero::ParamDef &p : g->params) {
            ids.append(p.id);
            QCOMPARE(p.porDefecto, QVariant(u""_s));
        }
        // The order counts as well as the names: the positions 6 and 7 below rely on it, and
        // faltas expects the first missing column in this order to be the one reported.
        QCOMPARE(ids, (QStringList{u"colGrupo"_s, u"colTitulo"_s, u"colImagen"_s, u"colDetalle"_s, u"colValor"_s,
                                   u"colLlave"_s, u"colPredeterminada"_s, u"unidad"_s}));
        QCOMPARE(g->params.at(6).nombre, u"Columna de la opción recomendada"_s);
        QCOMPARE(g->params.at(7).clase, u"texto"_s);
        const QList<tablero::PinDef> salidas = g->salidas({}, {});
        QCOMPARE(salidas.size(), 1);
        QCOMPARE(salidas.first().id, u"seleccion"_s);
        QCOMPARE(salidas.first().nombre, u"Selección"_s);
        QCOMPARE(salidas.first().tipo, u"filtro"_s);
    }

    // Each row gives parameter changes, the clicked keys with the newest first, and what must come
    // out. The expected llaves follow the order of the groups, not the order of the clicks.
    void eleccion_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QVariantList>("seleccion");
        QTest::addColumn<QStringList>("grupos");
        QTest::addColumn<QStringList>("elegidas");
        QTest::addColumn<QVariantList>("llaves");

        const QJsonObject recomendada{{u"colPredeterminada"_s, u"recomendada"_s}};
        // Groups appear in the order of their first row, not alphabetically: the rows B, A, B, A,
        // C give B, A, C.
        const QStringList bac{u"B"_s, u"A"_s, u"C"_s};
        QTest::addRow("sin elección ni recomendada") << QJsonObject() << QVariantList() << bac
                                                     << QStringList{u""_s, u""_s, u""_s} << QVariantList();
        // In A both Banda ("Sí") and Cadena ("yes") are recommended, and the earlier row wins. C
        // has only a NULL mark, so it stays without a choice.
        QTest::addRow("la primera recomendada de cada grupo")
            << recomendada << QVariantList() << bac << QStringList{u"Motor grande"_s, u"Banda"_s, u""_s}
            << QVariantList{u"k2"_s, 7};
        // The click on k1 replaces the recommended k2 in B only; A was not clicked and keeps its
        // recommended key 7.
        QTest::addRow("el clic gana a la recomendada")
            << recomendada << QVariantList{u"k1"_s} << bac << QStringList{u"Motor chico"_s, u"Banda"_s, u""_s}
            << QVariantList{u"k1"_s, 7};
        // Both keys belong to B, and a group holds one choice. The key nearest the front of the
        // list wins, so k2 beats k1 here and the next row shows the reverse.
        QTest::addRow("[k2, k1]: el clic más reciente")
            << QJsonObject() << QVariantList{u"k2"_s, u"k1"_s} << bac << QStringList{u"Motor grande"_s, u""_s, u""_s}
            << QVariantList{u"k2"_s};
        QTest::addRow("[k1, k2]") << QJsonObject() << QVariantList{u"k1"_s, u"k2"_s} << bac
                                  << QStringList{u"Motor chico"_s, u""_s, u""_s} << QVariantList{u"k1"_s};
        QTest::addRow("7 escrito elige la llave numérica")
            << QJsonObject() << QVariantList{u"7"_s} << bac << QStringList{u""_s, u"Banda"_s, u""_s}
            << QVariantList{7};
        // 8 and "7" both belong to A, and 8 stands first, so Cadena wins over Banda. B has no
        // click and adds no key, which leaves 8 for A and k5 for C.
        QTest::addRow("cada clic en su grupo")
            << QJsonObject() << QVariantList{8, u"k5"_s, u"7"_s} << bac
            << QStringList{u""_s, u"Cadena"_s, u"Sensor"_s} << QVariantList{8, u"k5"_s};
        // A key that matches no row must not count as a choice or block the default: the
        // recommended options stand as if nothing had been clicked.
        QTest::addRow("una llave que ya no está") << recomendada << QVariantList{u"k9"_s} << bac
                                                  << QStringList{u"Motor grande"_s, u"Banda"_s, u""_s}
                                                  << QVariantList{u"k2"_s, 7};
        // The clicks come as C, A, B, yet the filter lists k1, 8, k5, in the order of the groups.
        QTest::addRow("todos los grupos")
            << QJsonObject() << QVariantList{u"k5"_s, 8, u"k1"_s} << bac
            << QStringList{u"Motor chico"_s, u"Cadena"_s, u"Sensor"_s} << QVariantList{u"k1"_s, 8, u"k5"_s};
        // With colGrupo removed, all rows fall into one group with an empty name. The choices k1
        // and 8, which could stand side by side before, now compete, and the text "8" wins because
        // it comes first.
        QTest::addRow("sin columna de grupo: un grupo")
            << QJsonObject{{u"colGrupo"_s, QJsonValue::Null}} << QVariantList{u"8"_s, u"k1"_s} << QStringList{u""_s}
            << QStringList{u"Cadena"_s} << QVariantList{8};
    }

    void eleccion()
    {
        QFETCH(QJsonObject, params);
        QFETCH(QVariantList, seleccion);
        QFETCH(QStringList, grupos);
        QFETCH(QStringList, elegidas);
        QFETCH(QVariantList, llaves);
        const tablero::Resultado r = tablero::evaluarGaleria(contexto(opciones(), con(columnas(), params), seleccion));
        QVERIFY(r.error.isEmpty());
        QCOMPARE(nombresDeGrupos(r.vista), grupos);
        // The leading :: is needed because the fetched variable elegidas hides the helper function
        // of the same name.
        QCOMPARE(::elegidas(r.vista), elegidas);
        QStringList sinElegir;
        for (qsizetype i = 0; i < grupos.size(); ++i) {
            // An empty title stands for "no choice", which works because the options in the sample
            // table all have a title.
            if (elegidas.at(i).isEmpty())
                sinElegir.append(grupos.at(i));
        }
        QCOMPARE(r.vista.value(u"sinElegir"_s).toStringList(), sinElegir);

        const tablero::Filtro *f = filtroDe(r);
        // QVERIFY leaves the test on failure, so the lines after it may follow the pointer.
        QVERIFY(f);
        QCOMPARE(f->columna, u"llave"_s);
        // QVariant compares numbers of different types by value, so a double 7.0 would pass for
        // the int 7 here; the loop below therefore compares the type ids too.
        QCOMPARE(f->llaves, llaves);
        // The key as the table holds it: the number 7, not the text.
        for (qsizetype i = 0; i < llaves.size(); ++i)
            QCOMPARE(f->llaves.at(i).typeId(), llaves.at(i).typeId());
        // The filter is active even in the row where nothing is chosen and llaves is empty. An
        // empty list of keys must thus be told apart from having no filter at all.
        QVERIFY(f->activo);
        QCOMPARE(f->completo, sinElegir.isEmpty());
        QCOMPARE(f->sinElegir, sinElegir);
    }

    void opcionesDeUnGrupo()
    {
        QJsonObject params = columnas();
        params.insert(u"unidad"_s, u"$"_s);
        tablero::Resultado r = tablero::evaluarGaleria(contexto(opciones(), params, {u"k2"_s}));
        QVERIFY(registro::sinInvalidos(r.vista));
        const QVariantList grupos = r.vista.value(u"grupos"_s).toList();
        // Comparing JSON text checks the types along with the values. A price comes out as a bare
        // number, the NULL detail of k2 as "", and in the next group the numeric keys 7 and 8 as
        // quoted text, although the filter carries them as numbers.
        QCOMPARE(registro::json(grupos.at(0).toMap()),
                 uR"({"nombre":"B","opciones":[{"detalle":"Motor de 1 HP","elegida":false,)"
                 uR"("imagen":"data:image/png;base64,AA","llave":"k1","titulo":"Motor chico","valor":1500},)"
                 uR"({"detalle":"","elegida":true,"imagen":"","llave":"k2","titulo":"Motor grande","valor":2500.5}]})"_s);
        // A price written as text is no price; a NULL picture is no picture.
        QCOMPARE(registro::json(grupos.at(1).toMap()),
                 uR"({"nombre":"A","opciones":[{"detalle":"Banda de 2 m","elegida":false,"imagen":"","llave":"7",)"
                 uR"("titulo":"Banda","valor":null},{"detalle":"Cadena","elegida":false,"imagen":"","llave":"8",)"
                 uR"("titulo":"Cadena","valor":300}]})"_s);
        QCOMPARE(r.vista.value(u"unidad"_s), QVariant(u"$"_s));
        QCOMPARE(r.vista.value(u"tipo"_s), QVariant(u"galeria"_s));

        // Without picture, detail and price columns the options still carry
        // the three keys, empty.
        r = tablero::evaluarGaleria(
            contexto(opciones(), {{u"colTitulo"_s, u"titulo"_s}, {u"colLlave"_s, u"llave"_s}, {u"unidad"_s, 5}}));
        QVERIFY(registro::sinInvalidos(r.vista));
        // No group column is set either, so all options share one group and the first of them is
        // the first row of the table, k1.
        const QVariantMap primera =
            r.vista.value(u"grupos"_s).toList().at(0).toMap().value(u"opciones"_s).toList().at(0).toMap();
        QCOMPARE(registro::json(primera),
                 uR"({"detalle":"","elegida":false,"imagen":"","llave":"k1","titulo":"Motor chico","valor":null})"_s);
        // The unit was given as the number 5. Only text is taken as a unit, so the view shows an
        // empty one.
        QCOMPARE(r.vista.value(u"unidad"_s), QVariant(u""_s));
        // The table still holds three empty pictures, but without a picture column none of them is
        // looked at, so there is no warning.
        QVERIFY(!r.vista.contains(u"aviso"_s));
    }

    // An empty text means a picture that could not be shown and is counted. An invalid QVariant or
    // a null pointer means there was no picture and is not.
    void fotosFallidas_data()
    {
        QTest::addColumn<QVariantList>("fotos");
        QTest::addColumn<QString>("aviso");
        const QVariant nulo = QVariant::fromValue(nullptr);
        // Three of the four cells are empty texts and one is a real picture, so the count is 3.
        // The next row has one failure and needs the singular sentence.
        QTest::addRow("tres vacías") << QVariantList{u""_s, u""_s, u"data:image/png;base64,AA"_s, u""_s}
                                     << u"3 fotos no se pudieron mostrar."_s;
        QTest::addRow("una vacía") << QVariantList{QVariant(), u""_s} << u"1 foto no se pudo mostrar."_s;
        QTest::addRow("NULL no es fallo") << QVariantList{QVariant(), nulo, u"data:image/jpeg;base64,/9j"_s}
                                          << QString();
    }

    void fotosFallidas()
    {
        QFETCH(QVariantList, fotos);
        QFETCH(QString, aviso);
        auto t = std::make_shared<tablero::Tabla>();
        t->columnas = {{u"llave"_s, TipoColumna::numero}, {u"foto"_s, TipoColumna::texto}};
        // The row number serves as key and title, so the keys are distinct and only the picture
        // column varies between the data rows.
        for (qsizetype i = 0; i < fotos.size(); ++i)
            t->renglones.append({i, fotos.at(i)});
        const tablero::Resultado r = tablero::evaluarGaleria(
            contexto(t, {{u"colLlave"_s, u"llave"_s}, {u"colTitulo"_s, u"llave"_s}, {u"colImagen"_s, u"foto"_s}}));
        QCOMPARE(r.vista.value(u"aviso"_s).toString(), aviso);
        // toString gives "" for a missing entry as well as for an empty one. This line tells them
        // apart: with no failed picture the key itself must be absent.
        QCOMPARE(r.vista.contains(u"aviso"_s), !aviso.isEmpty());
    }

    // A connected table without rows is a valid state, not a fault: the view carries empty lists
    // and the filter still comes out. The clicked k1 matches nothing and must leave no key behind.
    void sinRenglones()
    {
        auto t = std::make_shared<tablero::Tabla>();
        t->columnas = opciones()->columnas;
        const tablero::Resultado r = tablero::evaluarGaleria(contexto(t, columnas(), {u"k1"_s}));
        QCOMPARE(registro::json(r.vista), uR"({"grupos":[],"sinElegir":[],"tipo":"galeria","unidad":""})"_s);
        const tablero::Filtro *f = filtroDe(r);
        QVERIFY(f);
        QVERIFY(f->llaves.isEmpty());
        // With no groups there is none left to choose in, so the filter counts as complete
        // although it has no keys.
        QVERIFY(f->completo && f->activo);
    }

    // The column clave names the entry of the view that carries the message: "falta" for something
    // the user has yet to set, "error" for a column that is set but no longer in the table.
    void faltas_data()
    {
        QTest::addColumn<bool>("conTabla");
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("texto");
        // con removes a parameter when it meets this null, so the rows below use it to unset one.
        const QJsonValue quitar(QJsonValue::Null);
        QTest::addRow("sin tabla") << false << columnas() << u"falta"_s << u"Falta conectar una tabla"_s;
        QTest::addRow("sin llave") << true << con(columnas(), {{u"colLlave"_s, quitar}}) << u"falta"_s
                                   << u"Elige la columna de la llave"_s;
        // A parameter that is not text counts as unset, not as a missing column, so the message is
        // the same as when the key is absent.
        QTest::addRow("llave que no es texto") << true << con(columnas(), {{u"colLlave"_s, 3}}) << u"falta"_s
                                               << u"Elige la columna de la llave"_s;
        QTest::addRow("sin título") << true << con(columnas(), {{u"colTitulo"_s, u""_s}}) << u"falta"_s
                                    << u"Elige la columna del título"_s;
        // With both required columns unset only one message appears, and the key is asked for
        // before the title.
        QTest::addRow("sin llave ni título") << true << QJsonObject() << u"falta"_s
                                             << u"Elige la columna de la llave"_s;
        QTest::addRow("foto borrada") << true << con(columnas(), {{u"colImagen"_s, u"fotoVieja"_s}}) << u"error"_s
                                      << u"Ya no existe la columna fotoVieja."_s;
        // Three columns are gone but only one is reported. colGrupo comes before colImagen and
        // colPredeterminada in the declared order, so the message names Grupo and not img or rec.
        QTest::addRow("la primera en orden de parámetros")
            << true << con(columnas(), {{u"colPredeterminada"_s, u"rec"_s}, {u"colImagen"_s, u"img"_s},
                                        {u"colGrupo"_s, u"Grupo"_s}})
            << u"error"_s << u"Ya no existe la columna Grupo."_s;
        QTest::addRow("recomendada borrada") << true << con(columnas(), {{u"colPredeterminada"_s, u"rec"_s}})
                                             << u"error"_s << u"Ya no existe la columna rec."_s;
    }

    // No filter comes out of a gallery that cannot start; only a missing
    // column fails the node.
    void faltas()
    {
        QFETCH(bool, conTabla);
        QFETCH(QJsonObject, params);
        QFETCH(QString, clave);
        QFETCH(QString, texto);
        // A clicked key is passed in each case, so the missing filter cannot be put down to a
        // missing choice.
        const tablero::Resultado r =
            tablero::evaluarGaleria(contexto(conTabla ? opciones() : nullptr, params, {u"k1"_s}));
        // The whole map is compared, so a view that cannot start must hold the type and the
        // message and nothing more, not even empty groups.
        QCOMPARE(r.vista, (QVariantMap{{u"tipo"_s, u"galeria"_s}, {clave, texto}}));
        QCOMPARE(r.error, clave == u"error" ? texto : QString());
        QVERIFY(r.salidas.isEmpty());
    }

    // The same error variable goes through all the calls. A parameter that is absent or not text
    // gives -1 and leaves it alone; a name that is not a column gives -1 and fills it in.
    void indiceDeParam()
    {
        const auto t = opciones();
        const QJsonObject params{{u"a"_s, u"precio"_s}, {u"b"_s, u"nada"_s}, {u"c"_s, u"otra"_s}, {u"d"_s, 2}};
        QString error;
        // precio is the fifth column of the sample table, so its index is 4.
        QCOMPARE(tablero::indiceDeParam(*t, params, u"a"_s, error), 4);
        QCOMPARE(tablero::indiceDeParam(*t, params, u"d"_s, error), -1);
        QCOMPARE(tablero::indiceDeParam(*t, params, u"ausente"_s, error), -1);
        QVERIFY(error.isEmpty());
        QCOMPARE(tablero::indiceDeParam(*t, params, u"b"_s, error), -1);
        QCOMPARE(tablero::indiceDeParam(*t, params, u"c"_s, error), -1);
        // Two lookups failed, "nada" and then "otra", and the text still names the first. A caller
        // can therefore look up several columns in a row and report the earliest failure.
        QCOMPARE(error, u"Ya no existe la columna nada."_s);
    }

    // Text and numbers follow different rules. Text is true only for certain words, ignoring case
    // and outer spaces, so "1" is true and "2" is false; a number is true whenever it is not zero,
    // so 2 and -0.5 both are.
    void esVerdadero_data()
    {
        QTest::addColumn<QVariant>("celda");
        QTest::addColumn<bool>("verdadero");
        QTest::addRow("inválida") << QVariant() << false;
        QTest::addRow("nula") << QVariant::fromValue(nullptr) << false;
        QTest::addRow("true") << QVariant(true) << true;
        QTest::addRow("false") << QVariant(false) << false;
        QTest::addRow("Sí") << QVariant(u" Sí "_s) << true;
        QTest::addRow("SI") << QVariant(u"SI"_s) << true;
        QTest::addRow("s") << QVariant(u"s"_s) << true;
        QTest::addRow("YES") << QVariant(u"YES"_s) << true;
        QTest::addRow("texto 1") << QVariant(u"1"_s) << true;
        QTest::addRow("texto 2") << QVariant(u"2"_s) << false;
        QTest::addRow("no") << QVariant(u"no"_s) << false;
        QTest::addRow("vacío") << QVariant(u""_s) << false;
        QTest::addRow("número 2") << QVariant(2) << true;
        QTest::addRow("número 0") << QVariant(0.0) << false;
        QTest::addRow("número −0.5") << QVariant(-0.5) << true;
    }

    void esVerdadero()
    {
        QFETCH(QVariant, celda);
        QFETCH(bool, verdadero);
        QCOMPARE(tablero::esVerdadero(celda), verdadero);
    }

    // The whole road of a choice: gallery → filter → card. The card waits for
    // a choice in every group, then adds up the chosen rows.
    void galeriaFiltroYTarjeta_data()
    {
        QTest::addColumn<QVariantList>("seleccion");
        QTest::addColumn<QString>("falta");
        QTest::addColumn<QString>("texto");
        const QString elige = u"Elige una opción"_s;
        QTest::addRow("nada elegido") << QVariantList() << elige << QString();
        QTest::addRow("falta un grupo") << QVariantList{u"2"_s} << elige << QString();
        // 9 belongs to no row and 2 picks a2 in group A, so B is still open and the card keeps
        // waiting.
        QTest::addRow("una llave de nadie") << QVariantList{u"9"_s, u"2"_s} << elige << QString();
        // Key 3 is b1 at 5 and key 2 is a2 at 20, which add up to 25.
        QTest::addRow("uno por grupo") << QVariantList{u"3"_s, u"2"_s} << QString() << u"25"_s;
        // 1 stands before 2 in the list, so a1 at 10 replaces a2 at 20, and with b1 at 5 the sum
        // is 15.
        QTest::addRow("el último clic cambia A") << QVariantList{u"1"_s, u"3"_s, u"2"_s} << QString() << u"15"_s;
        // Numeric keys work like their text forms. 4 stands before 3 in group B, so b2 at 7 joins
        // a1 at 10 and gives 17.
        QTest::addRow("llaves como números") << QVariantList{4, 3, 1} << QString() << u"17"_s;
    }

    void galeriaFiltroYTarjeta()
    {
        QFETCH(QVariantList, seleccion);
        QFETCH(QString, falta);
        QFETCH(QString, texto);
        auto menu = std::make_shared<tablero::Tabla>();
        // This name ties the pieces together: it is the key in foto.tablas and the value of the
        // parameter "tabla" of the first node, so the three must match.
        menu->nombre = u"scada.menu"_s;
        menu->columnas = {{u"grupo"_s, TipoColumna::texto},
                          {u"nombre"_s, TipoColumna::texto},
                          {u"precio"_s, TipoColumna::numero},
                          {u"llave"_s, TipoColumna::numero}};
        menu->renglones = {{u"A"_s, u"a1"_s, 10, 1}, {u"A"_s, u"a2"_s, 20, 2}, {u"B"_s, u"b1"_s, 5, 3},
                           {u"B"_s, u"b2"_s, 7, 4}};
        tablero::Foto foto;
        foto.tablas.insert(menu->nombre, menu);
        // A fixed time, not the clock, gives each run the same input.
        foto.hora = QDateTime(QDate(2026, 3, 2), QTime(10, 0));

        tablero::Documento d;
        // The filter node has no conditions of its own, so the gallery's choice is the only thing
        // that narrows the rows. The node ids are used again by the cables, the selection map and
        // the checks below.
        d.nodos = {nodo(u"t"_s, u"tabla"_s, {{u"tabla"_s, u"scada.menu"_s}, {u"periodo"_s, u"todo"_s}}),
                   nodo(u"g"_s, u"galeria"_s,
                        {{u"colGrupo"_s, u"grupo"_s}, {u"colTitulo"_s, u"nombre"_s}, {u"colLlave"_s, u"llave"_s},
                         {u"colValor"_s, u"precio"_s}}),
                   nodo(u"f"_s, u"filtrar"_s, {{u"condiciones"_s, QJsonArray()}}),
                   nodo(u"c"_s, u"tarjeta"_s, {})};
        // The table feeds both the gallery and the filter. The gallery passes on only the chosen
        // keys, so the filter needs the rows by its own cable; the card then reads the price
        // column of what is left.
        d.cables = {{u"t"_s, u"tabla"_s, u"g"_s, u"tabla"_s},
                    {u"t"_s, u"tabla"_s, u"f"_s, u"tabla"_s},
                    {u"g"_s, u"seleccion"_s, u"f"_s, u"seleccion"_s},
                    {u"f"_s, u"col:precio"_s, u"c"_s, u"valor"_s}};
        // The clicks are handed over by node id, so they reach the gallery "g" and are not part of
        // the document.
        const tablero::Evaluacion e = tablero::evaluar(d, &foto, {{u"g"_s, seleccion}});
        // An open choice is a waiting state, not a failure, so no node may report an error even in
        // the rows where the card shows "Elige una opción".
        for (const QString &id : {u"t"_s, u"g"_s, u"f"_s, u"c"_s})
            QVERIFY2(e.resultados.value(id).error.isEmpty(), qPrintable(e.resultados.value(id).error));
        const QVariantMap tarjeta = e.resultados.value(u"c"_s).vista;
        QCOMPARE(tarjeta.value(u"falta"_s).toString(), falta);
        QCOMPARE(tarjeta.value(u"texto"_s).toString(), texto);
        // The value must be null exactly while the card waits, so that an unfinished choice is not
        // taken for a sum of zero.
        QCOMPARE(registro::esNulo(tarjeta.value(u"valor"_s)), !falta.isEmpty());
    }
};

// The guiless main starts a QCoreApplication, so no display is needed. The .moc include after it
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(PruebaGaleria)
#include "PruebaGaleria.moc"
