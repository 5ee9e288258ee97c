pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// Conditions: a card per row (all of them must hold), then the add button.
Column {
    id: filas

    // The parameter it draws; every value goes out through it.
    required property var parametro

    width: filas.parametro.width
    visible: filas.parametro.clase === "condiciones"
    spacing: 8

    Repeater {
        model: filas.parametro.clase === "condiciones" ? filas.parametro.condiciones.length : 0

        Rectangle {
            id: tarjetaCondicion

            required property int index
            readonly property var fila: filas.parametro.condiciones[tarjetaCondicion.index] ?? { columna: "", op: "", valor: "" }
            readonly property var columnasFila: filas.parametro.columnasFila(tarjetaCondicion.fila.columna)
            // "vacío" and "no vacío" need no value; the row keeps it all the same.
            readonly property bool pideValor: tarjetaCondicion.fila.op !== "vacío" && tarjetaCondicion.fila.op !== "no vacío"
            // Why the value typed last was not stored; cleared by the next key.
            property string aviso: ""

            objectName: "condicion_" + tarjetaCondicion.index
            width: filas.parametro.width
            height: contenidoCondicion.implicitHeight + 16
            radius: Tema.radio
            color: Tema.panel2

            Column {
                id: contenidoCondicion
                x: 8
                y: 8
                width: tarjetaCondicion.width - 16
                spacing: 8

                ComboBox {
                    id: columnaCondicion
                    objectName: "comboColumnaCondicion_" + tarjetaCondicion.index
                    width: contenidoCondicion.width
                    enabled: filas.parametro.puedeEditar
                    model: tarjetaCondicion.columnasFila
                    currentIndex: tarjetaCondicion.columnasFila.indexOf(tarjetaCondicion.fila.columna)
                    displayText: tarjetaCondicion.fila.columna !== "" ? tarjetaCondicion.fila.columna : "Elegir columna…"
                    Accessible.name: "Columna de la condición " + (tarjetaCondicion.index + 1)
                    onActivated: (k) => {
                        columnaCondicion.currentIndex = Qt.binding(() => tarjetaCondicion.columnasFila.indexOf(tarjetaCondicion.fila.columna));
                        filas.parametro.cambiarCondicion(tarjetaCondicion.index, "columna", tarjetaCondicion.columnasFila[k]);
                    }
                }
                ComboBox {
                    id: opCondicion
                    objectName: "comboOpCondicion_" + tarjetaCondicion.index
                    width: contenidoCondicion.width
                    enabled: filas.parametro.puedeEditar
                    model: filas.parametro.opciones
                    currentIndex: filas.parametro.opciones.indexOf(tarjetaCondicion.fila.op)
                    displayText: tarjetaCondicion.fila.op !== "" ? tarjetaCondicion.fila.op : "Elegir…"
                    Accessible.name: "Operador de la condición " + (tarjetaCondicion.index + 1)
                    onActivated: (k) => {
                        opCondicion.currentIndex = Qt.binding(() => filas.parametro.opciones.indexOf(tarjetaCondicion.fila.op));
                        filas.parametro.cambiarCondicion(tarjetaCondicion.index, "op", filas.parametro.opciones[k]);
                    }
                }
                CampoDelBloque {
                    id: valorCondicion
                    objectName: "campoValorCondicion_" + tarjetaCondicion.index
                    width: contenidoCondicion.width
                    visible: tarjetaCondicion.pideValor
                    enabled: filas.parametro.puedeEditar
                    nodoId: filas.parametro.nodoId
                    indice: tarjetaCondicion.index
                    placeholderText: "Valor"
                    text: ValoresTablero.texto(tarjetaCondicion.fila.valor)
                    Accessible.name: "Valor de la condición " + (tarjetaCondicion.index + 1)
                    error: tarjetaCondicion.aviso !== ""
                    onTextEdited: tarjetaCondicion.aviso = ""
                    onTerminado: (id, escrito, mismo) => {
                        tarjetaCondicion.aviso = filas.parametro.terminarValor(valorCondicion, id, escrito, mismo);
                    }
                }
                MensajeError {
                    objectName: "avisoValorCondicion_" + tarjetaCondicion.index
                    width: contenidoCondicion.width
                    visible: tarjetaCondicion.pideValor && texto !== ""
                    texto: tarjetaCondicion.aviso
                }
                BotonHerramienta {
                    objectName: "botonQuitarCondicion_" + tarjetaCondicion.index
                    enabled: filas.parametro.puedeEditar
                    text: "Quitar"
                    Accessible.name: "Quitar la condición " + (tarjetaCondicion.index + 1)
                    onClicked: filas.parametro.fijar(filas.parametro.condiciones.filter((r, j) => j !== tarjetaCondicion.index))
                }
            }
        }
    }
    BotonHerramienta {
        objectName: filas.parametro.clase === "condiciones" ? "botonAgregarCondicion" : ""
        enabled: filas.parametro.puedeEditar
        text: "Agregar condición"
        onClicked: filas.parametro.fijar(filas.parametro.condiciones.concat([{
            columna: filas.parametro.columnas.length > 0 ? ValoresTablero.texto(filas.parametro.columnas[0]) : "",
            op: filas.parametro.opciones.length > 0 ? filas.parametro.opciones[0] : "",
            valor: ""
        }]))
    }
}
