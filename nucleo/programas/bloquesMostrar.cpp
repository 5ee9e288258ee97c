#include "familiasBloques.h"

using namespace Qt::StringLiterals;

// Cards for the board: any values, each under a title, left under a key
// without a pin for the evaluation to gather.

namespace {

ResultadoBloque evaluarMostrar(ContextoBloque &c)
{
    QString titulo = c.params.value(u"titulo"_s, u"Valor"_s).toString().trimmed();
    if (titulo.isEmpty())
        titulo = u"Valor"_s;
    const QList<Valor> valores = c.entradas.value(u"valor"_s);
    Valor tarjetas;
    tarjetas.tipo = Valor::TipoTarjetas;
    for (qsizetype i = 0; i < valores.size(); ++i) {
        const QString t = valores.size() >= 2 ? u"%1 %2"_s.arg(titulo, QString::number(i + 1)) : titulo;
        tarjetas.tarjetas.append({t, textoDeValor(valores.at(i))});
    }
    ResultadoBloque r;
    r.salidas.insert(u"_mostrar"_s, tarjetas);
    return r;
}

} // namespace

void agregarBloquesMostrar(QList<DefBloque> &catalogo)
{
    DefBloque def;
    def.tipo = u"mostrar_en_tablero"_s;
    def.nombre = u"Mostrar en Tablero"_s;
    def.categoria = u"Mostrar"_s;
    def.mostrarEnTablero = true;
    def.entradas = {{u"valor"_s, u"Valor"_s, u"valor"_s, true}};
    def.params = {{u"titulo"_s, u"Título"_s, u"texto"_s, QString(), u"Valor"_s}};
    def.evaluar = evaluarMostrar;
    catalogo.append(def);
}
