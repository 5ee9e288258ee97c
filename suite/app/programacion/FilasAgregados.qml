pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// Calculations: a card per row, then the add button.
Column {
    id: filas

    // The parameter it draws; every value goes out through it.
    required property var parametro

    width: filas.parametro.width
    visible: filas.parametro.clase === "agregados"
    spacing: 8

    Repeater {
        model: filas.parametro.clase === "agregados" ? filas.parametro.agregados.length : 0

        Rectangle {
            id: tarjetaAgregado

            required property int index
            readonly property var fila: filas.parametro.agregados[tarjetaAgregado.index] ?? { columna: "", funcion: "" }
            readonly property var columnasFila: filas.parametro.columnasFila(tarjetaAgregado.fila.columna)

            objectName: "agregado_" + tarjetaAgregado.index
            width: filas.parametro.width
            height: contenidoAgregado.implicitHeight + 16
            radius: Tema.radio
            color: Tema.panel2

            Column {
                id: contenidoAgregado
                x: 8
                y: 8
                width: tarjetaAgregado.width - 16
                spacing: 8

                ComboBox {
                    id: columnaAgregado
                    objectName: "comboColumnaAgregado_" + tarjetaAgregado.index
                    width: contenidoAgregado.width
                    enabled: filas.parametro.puedeEditar
                    model: tarjetaAgregado.columnasFila
                    currentIndex: tarjetaAgregado.columnasFila.indexOf(tarjetaAgregado.fila.columna)
                    displayText: tarjetaAgregado.fila.columna !== "" ? tarjetaAgregado.fila.columna : "Elegir columna…"
                    Accessible.name: "Columna del cálculo " + (tarjetaAgregado.index + 1)
                    onActivated: (k) => {
                        columnaAgregado.currentIndex = Qt.binding(() => tarjetaAgregado.columnasFila.indexOf(tarjetaAgregado.fila.columna));
                        filas.parametro.cambiarAgregado(tarjetaAgregado.index, "columna", tarjetaAgregado.columnasFila[k]);
                    }
                }
                Item {
                    width: contenidoAgregado.width
                    height: Math.max(funcionAgregado.height, quitarAgregado.height)

                    ComboBox {
                        id: funcionAgregado
                        objectName: "comboFuncionAgregado_" + tarjetaAgregado.index
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - quitarAgregado.width - 8
                        enabled: filas.parametro.puedeEditar
                        model: filas.parametro.opciones.map(x => filas.parametro.textoDe(x))
                        currentIndex: filas.parametro.opciones.indexOf(tarjetaAgregado.fila.funcion)
                        displayText: tarjetaAgregado.fila.funcion !== "" ? filas.parametro.textoDe(tarjetaAgregado.fila.funcion) : "Elegir…"
                        Accessible.name: "Función del cálculo " + (tarjetaAgregado.index + 1)
                        onActivated: (k) => {
                            funcionAgregado.currentIndex = Qt.binding(() => filas.parametro.opciones.indexOf(tarjetaAgregado.fila.funcion));
                            filas.parametro.cambiarAgregado(tarjetaAgregado.index, "funcion", filas.parametro.opciones[k]);
                        }
                    }
                    BotonHerramienta {
                        id: quitarAgregado
                        objectName: "botonQuitarAgregado_" + tarjetaAgregado.index
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        enabled: filas.parametro.puedeEditar
                        text: "Quitar"
                        Accessible.name: "Quitar el cálculo " + (tarjetaAgregado.index + 1)
                        onClicked: filas.parametro.fijar(filas.parametro.agregados.filter((r, j) => j !== tarjetaAgregado.index))
                    }
                }
            }
        }
    }
    BotonHerramienta {
        objectName: filas.parametro.clase === "agregados" ? "botonAgregarCalculo" : ""
        enabled: filas.parametro.puedeEditar
        text: "Agregar cálculo"
        onClicked: filas.parametro.fijar(filas.parametro.agregados.concat([{
            columna: filas.parametro.columnas.length > 0 ? ValoresTablero.texto(filas.parametro.columnas[0]) : "",
            funcion: filas.parametro.opciones.length > 0 ? filas.parametro.opciones[0] : ""
        }]))
    }
}
