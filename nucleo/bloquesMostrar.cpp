#include "familiasBloques.h"

using namespace Qt::StringLiterals;

// Cards for the board. The evaluator comes with the program evaluation; until
// then this entry gives the palette and the cable rules.

void agregarBloquesMostrar(QList<DefBloque> &catalogo)
{
    DefBloque def;
    def.tipo = u"mostrar_en_tablero"_s;
    def.nombre = u"Mostrar en Tablero"_s;
    def.categoria = u"Mostrar"_s;
    def.mostrarEnTablero = true;
    def.entradas = {{u"valor"_s, u"Valor"_s, u"valor"_s, true}};
    def.params = {{u"titulo"_s, u"Título"_s, u"texto"_s, QString(), u"Valor"_s}};
    catalogo.append(def);
}
