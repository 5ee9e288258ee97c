#include "FotoPractica.h"

#include "dashboards/Tabla.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct MaquinaPractica
{
    QString tabla;
    QString estacion;
    QStringList propias;
};

const QList<MaquinaPractica> &maquinasPractica()
{
    static const QList<MaquinaPractica> lista{
        {u"practica.cortadora"_s, u"cortadora"_s,
         {u"longitud_corte_mm"_s, u"velocidad_cuchilla_rpm"_s, u"corriente_corte_a"_s, u"vibracion_mms"_s,
          u"temp_aceite_c"_s}},
        {u"practica.abocardadora"_s, u"abocardadora"_s,
         {u"ciclo_actual_seg"_s, u"velocidad_linea_mpm"_s, u"temp_cabezal_c"_s, u"presion_neumatica_bar"_s,
          u"corriente_motor_a"_s}},
        {u"practica.dobladora"_s, u"dobladora"_s,
         {u"angulo_doblez_deg"_s, u"presion_hidraulica_bar"_s, u"fuerza_prensa_ton"_s, u"temp_hidraulica_c"_s,
          u"golpes_acumulados"_s}},
        {u"practica.inserciones"_s, u"inserciones"_s,
         {u"fuerza_insercion_n"_s, u"profundidad_insercion_mm"_s, u"velocidad_insercion_mms"_s,
          u"presion_neumatica_bar"_s, u"ciclo_actual_seg"_s}},
        {u"practica.pruebas_fuga"_s, u"pruebas_fuga"_s,
         {u"presion_prueba_bar"_s, u"caida_presion_pa"_s, u"tasa_fuga_cm3_min"_s, u"tiempo_estabilizacion_seg"_s,
          u"temp_pieza_c"_s}},
        {u"practica.ensamble_final"_s, u"ensamble_final"_s,
         {u"par_apriete_nm"_s, u"angulo_apriete_deg"_s, u"clips_colocados"_s, u"inspeccion_ok"_s,
          u"ciclo_actual_seg"_s}}};
    return lista;
}

std::shared_ptr<tablero::Tabla> tablaPractica(const QString &nombre, const QList<tablero::Columna> &columnas,
                                              const QDateTime &desde, const QDateTime &hasta)
{
    auto t = std::make_shared<tablero::Tabla>();
    t->nombre = nombre;
    t->columnas = columnas;
    t->practica = true;
    t->desde = desde;
    t->hasta = hasta;
    return t;
}

}  // namespace

QStringList tablasMaquinasPractica()
{
    QStringList lista;
    for (const MaquinaPractica &m : maquinasPractica())
        lista.append(m.tabla);
    return lista;
}

tablero::Foto fotoPractica(int lecturas, const QDateTime &fin)
{
    using tablero::TipoColumna;
    tablero::Foto foto;
    foto.hora = fin;
    // Times in UTC are held in place, as the snapshot reader's are; a time
    // with a zone would cost the snapshot an allocation per cell.
    const QDateTime inicio = fin.toUTC().addSecs(-10LL * lecturas);
    int orden = 0;
    for (const MaquinaPractica &m : maquinasPractica()) {
        ++orden;
        QList<tablero::Columna> columnas{{u"id"_s, TipoColumna::numero},           {u"estacion_id"_s, TipoColumna::texto},
                                         {u"n"_s, TipoColumna::numero},            {u"ts"_s, TipoColumna::fecha},
                                         {u"tipo"_s, TipoColumna::texto},          {u"piezas_buenas"_s, TipoColumna::numero},
                                         {u"piezas_malas"_s, TipoColumna::numero}};
        for (const QString &c : m.propias)
            columnas.append({c, c == u"inspeccion_ok" ? TipoColumna::sino : TipoColumna::numero});
        columnas.append({u"estado_plc"_s, TipoColumna::numero});
        columnas.append({u"codigo_alarma"_s, TipoColumna::numero});
        auto t = tablaPractica(m.tabla, columnas, inicio, fin);
        t->renglones.reserve(lecturas);
        for (int i = 0; i < lecturas; ++i) {
            // A stop now and then, so that every state class shows up.
            const int estado = i % 97 == 50 ? 2 : (i % 211 == 100 ? 3 : 1);
            // Each row in one piece, as the snapshot reader makes them.
            QVariantList r;
            r.reserve(columnas.size());
            r << i + 1 << m.estacion << i + 1 << inicio.addSecs(10LL * (i + 1)) << u"lectura"_s
              << double(i - i / 40 + orden) << double(i / 40);
            for (qsizetype c = 0; c < m.propias.size(); ++c)
                r.append(m.propias.at(c) == u"inspeccion_ok" ? QVariant(i % 40 != 0) : QVariant(10.0 * (c + 1) + i % 7));
            r.append(estado);
            r.append(estado == 2 ? 17 : 0);
            t->renglones.append(std::move(r));
        }
        foto.tablas.insert(m.tabla, t);
    }

    auto estado = tablaPractica(u"practica.estado"_s,
                                {{u"codigo"_s, TipoColumna::numero},
                                 {u"nombre"_s, TipoColumna::texto},
                                 {u"clase"_s, TipoColumna::texto}},
                                {}, {});
    estado->renglones = {{1, u"Operando"_s, u"operacion"_s}, {2, u"Falla"_s, u"perdida"_s}, {3, u"Comida"_s, u"planeado"_s}};
    foto.tablas.insert(estado->nombre, estado);

    auto maquina = tablaPractica(u"practica.maquina"_s,
                                 {{u"estacion_id"_s, TipoColumna::texto},
                                  {u"nombre"_s, TipoColumna::texto},
                                  {u"orden"_s, TipoColumna::numero},
                                  {u"tabla"_s, TipoColumna::texto},
                                  {u"ciclo_ideal_seg"_s, TipoColumna::numero},
                                  {u"ciclo_real_seg"_s, TipoColumna::numero},
                                  {u"fraccion_malas"_s, TipoColumna::numero},
                                  {u"inventario_inicial"_s, TipoColumna::numero},
                                  {u"parada_hasta"_s, TipoColumna::fecha}},
                                 {}, {});
    orden = 0;
    for (const MaquinaPractica &m : maquinasPractica()) {
        ++orden;
        maquina->renglones.append(
            {m.estacion, m.estacion, orden, m.tabla, 9.0, 10.0, 0.02, 20.0 + orden, QVariant()});
    }
    foto.tablas.insert(maquina->nombre, maquina);

    auto demanda = tablaPractica(u"practica.demanda"_s,
                                 {{u"id"_s, TipoColumna::numero},
                                  {u"demanda_pzas_hora"_s, TipoColumna::numero},
                                  {u"reposicion_horas"_s, TipoColumna::numero},
                                  {u"margen"_s, TipoColumna::numero},
                                  {u"piezas_contenedor"_s, TipoColumna::numero},
                                  {u"siguen_kanban"_s, TipoColumna::sino}},
                                 {}, {});
    demanda->renglones = {{1, 300.0, 2.0, 0.1, 20.0, true}};
    foto.tablas.insert(demanda->nombre, demanda);
    return foto;
}
