pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Ulmavera.Comun

// The popup that sets or removes the filter of one column. It checks nothing
// itself: the sheet model builds the condition and every refusal comes back
// as its message.
Popup {
    id: filtro

    property var hoja: null
    property int columna: -1
    property var c: ({})

    readonly property var opciones: {
        // A domain is filtered as its base type.
        const tipoColumna = filtro.c ? (filtro.c.tipoValor ?? filtro.c.tipo) : undefined;
        if (tipoColumna === "fechahora")
            return [{ v: "hora", t: "Por hora" }, { v: "turno", t: "Por turno" },
                    { v: "turno_dia", t: "Por turno y día" }, { v: "ultimos_dias", t: "Últimos días" },
                    { v: "ultimo_mes", t: "Último mes" }, { v: "entre", t: "Entre dos fechas" }];
        if (tipoColumna === "entero" || tipoColumna === "flotante")
            return [{ v: "entre_num", t: "Entre" }, { v: "mayor", t: "Mayor que" },
                    { v: "menor", t: "Menor que" }, { v: "vacio", t: "Vacío" }];
        if (tipoColumna === "sino")
            return [{ v: "si", t: "Sí" }, { v: "no", t: "No" }, { v: "vacio", t: "Vacío" }];
        return [{ v: "contiene", t: "Contiene" }, { v: "igual", t: "Es igual a" }, { v: "vacio", t: "Vacío" }];
    }
    readonly property string tipo: cajaTipo.currentIndex >= 0 && cajaTipo.currentIndex < filtro.opciones.length
                                   ? filtro.opciones[cajaTipo.currentIndex].v : ""
    readonly property bool usaTurno: filtro.tipo === "turno" || filtro.tipo === "turno_dia"
    readonly property bool usaFecha1: filtro.tipo === "turno_dia" || filtro.tipo === "entre"
    readonly property bool usaFecha2: filtro.tipo === "entre"
    readonly property bool usaTexto: filtro.tipo === "contiene" || filtro.tipo === "igual"
    readonly property bool usaA: filtro.tomaNumero(filtro.tipo)
    readonly property bool usaB: filtro.tipo === "hora" || filtro.tipo === "entre_num"
    property string aviso: ""

    // The shift of the filter the column has, chosen again when the list comes.
    property string turnoGuardado: ""

    // The sheet reads the shifts apart: the list is taken whenever it comes,
    // keeping the shift of the filter the column has.
    function ponerTurnos(): void {
        const lista = filtro.hoja ? Array.from(filtro.hoja.turnos ?? []) : [];
        cajaTurno.model = lista;
        cajaTurno.currentIndex = filtro.turnoGuardado !== "" ? lista.indexOf(filtro.turnoGuardado)
                                                               : (lista.length > 0 ? 0 : -1);
    }

    Connections {
        target: filtro.hoja
        ignoreUnknownSignals: true
        function onTurnosChanged(): void {
            filtro.ponerTurnos();
        }
    }

    function tomaNumero(t: string): bool {
        return t === "hora" || t === "entre_num" || t === "mayor" || t === "menor" || t === "ultimos_dias";
    }

    // The date of the plant's wall clock: the UTC date is a day ahead in the
    // evening west of Greenwich.
    function fechaLocal(instante: date): string {
        const dosCifras = n => (n < 10 ? "0" : "") + n;
        return instante.getFullYear() + "-" + dosCifras(instante.getMonth() + 1) + "-" + dosCifras(instante.getDate());
    }

    function abrir(hojaModelo: var, col: int, columnaInfo: var): void {
        filtro.hoja = hojaModelo;
        filtro.columna = col;
        filtro.c = columnaInfo ?? {};
        filtro.aviso = "";
        const guardados = hojaModelo && hojaModelo.filtros ? hojaModelo.filtros : {};
        const guardado = guardados[String(col)];
        let indice = -1;
        if (guardado)
            indice = filtro.opciones.findIndex(o => o.v === guardado.tipo);
        cajaTipo.currentIndex = indice >= 0 ? indice : 0;
        filtro.turnoGuardado = guardado && (guardado.tipo === "turno" || guardado.tipo === "turno_dia")
                               ? String((guardado.valores ?? [])[0] ?? "") : "";
        // The list known so far, until the sheet's read of the shifts comes.
        filtro.ponerTurnos();
        if (hojaModelo)
            hojaModelo.leerTurnos();
        const hoy = filtro.fechaLocal(new Date());
        fecha1.text = hoy;
        fecha2.text = hoy;
        texto.text = "";
        numeroA.text = "";
        numeroB.text = "";
        if (indice >= 0) {
            const valores = Array.from(guardado.valores ?? []);
            const t = guardado.tipo;
            if (t === "contiene" || t === "igual")
                texto.text = String(valores[0] ?? "");
            if (t === "turno_dia")
                fecha1.text = String(valores[1] ?? "");
            if (t === "entre") {
                fecha1.text = String(valores[0] ?? "");
                fecha2.text = String(valores[1] ?? "");
            }
            if (filtro.tomaNumero(t))
                numeroA.text = valores.length > 0 ? String(valores[0]) : "";
            if (t === "hora" || t === "entre_num")
                numeroB.text = valores.length > 1 ? String(valores[1]) : "";
        }
        filtro.open();
    }

    function valores(): var {
        if (filtro.usaTexto)
            return [texto.text];
        if (filtro.tipo === "turno")
            return [cajaTurno.currentText];
        if (filtro.tipo === "turno_dia")
            return [cajaTurno.currentText, fecha1.text];
        if (filtro.tipo === "entre")
            return [fecha1.text, fecha2.text];
        // Numbers travel as typed: the sheet reads them with the program's one
        // reading of numbers, which refuses "1,000" instead of guessing.
        if (filtro.usaB)
            return [numeroA.text, numeroB.text];
        if (filtro.usaA)
            return [numeroA.text];
        return [];
    }

    function aplicar(): void {
        if (!filtro.hoja)
            return;
        if (filtro.hoja.fijarFiltro(filtro.columna, filtro.tipo, filtro.valores()))
            filtro.close();
        else
            filtro.aviso = filtro.hoja.mensaje;
    }

    function quitar(): void {
        if (filtro.hoja)
            filtro.hoja.quitarFiltro(filtro.columna);
        filtro.close();
    }

    objectName: "filtroColumna"
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: Tema.espacio3
    palette: Tema.paleta

    background: Rectangle {
        color: Tema.panel
        radius: Tema.radio
        border.width: Tema.borde
        border.color: Tema.acento
    }

    // Declared apart and handed over by reference: the content item is
    // deferred, and an object given to it inline must hold no ids.
    contentItem: cuerpo
    readonly property Column cuerpoFiltro: Column {
        id: cuerpo
        spacing: Tema.espacio2

        Text {
            objectName: "tituloFiltro"
            width: 240
            text: "Filtrar " + (filtro.c && filtro.c.nombre !== undefined ? filtro.c.nombre : "")
            // Column names come from the base.
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: Tema.tamSeccion
            font.bold: true
        }
        ComboBox {
            id: cajaTipo
            objectName: "tipoFiltro"
            width: 240
            model: filtro.opciones
            textRole: "t"
            valueRole: "v"
        }
        ComboBox {
            id: cajaTurno
            objectName: "turnoFiltro"
            width: 240
            visible: filtro.usaTurno
            model: []
            displayText: cajaTurno.currentIndex < 0 ? "Turno…" : "Turno " + cajaTurno.currentText
        }
        TextField {
            id: fecha1
            objectName: "fecha1Filtro"
            width: 240
            visible: filtro.usaFecha1
            placeholderText: "AAAA-MM-DD"
        }
        TextField {
            id: fecha2
            objectName: "fecha2Filtro"
            width: 240
            visible: filtro.usaFecha2
            placeholderText: "AAAA-MM-DD (hasta)"
        }
        TextField {
            id: texto
            objectName: "textoFiltro"
            width: 240
            visible: filtro.usaTexto
            placeholderText: "Texto"
        }
        Row {
            spacing: Tema.espacio2
            visible: filtro.usaA

            TextField {
                id: numeroA
                objectName: "numeroFiltro"
                width: filtro.usaB ? 117 : 240
                placeholderText: filtro.tipo === "hora" ? "Desde (0–23)"
                               : filtro.tipo === "ultimos_dias" ? "Días"
                               : "Valor"
            }
            TextField {
                id: numeroB
                objectName: "numeroBFiltro"
                width: 117
                visible: filtro.usaB
                placeholderText: filtro.tipo === "hora" ? "Hasta (1–24)" : "Hasta"
            }
        }
        Text {
            objectName: "avisoFiltro"
            width: 240
            visible: filtro.aviso !== ""
            text: filtro.aviso
            // The base's own words.
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        Row {
            anchors.right: parent.right
            spacing: Tema.espacio2

            BotonHerramienta {
                objectName: "quitarFiltro"
                text: "Quitar"
                onClicked: filtro.quitar()
            }
            BotonHerramienta {
                objectName: "aplicarFiltro"
                tipo: "primario"
                text: "Aplicar"
                onClicked: filtro.aplicar()
            }
        }
    }
}
