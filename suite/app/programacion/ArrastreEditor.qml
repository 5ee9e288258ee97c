import QtQuick

// A drag on the canvas that ends either released or cancelled, and says
// which: the place using it wires each signal to its editor calls.
DragHandler {
    id: arrastre

    signal empezado()
    signal movido(point desde, point hasta)
    signal soltado()
    signal cancelado()

    // A press whose drag was cancelled writes nothing, even if the handler
    // takes the pointer again before the release.
    property bool anulado: false
    property bool enCurso: false

    target: null
    acceptedButtons: Qt.LeftButton
    grabPermissions: PointerHandler.TakeOverForbidden

    // Left without types on purpose: it is also run a turn later, when the
    // handler may be gone with its block, and only the interpreter's call
    // copes with that (the compiled one reads the dead context and crashes).
    function acabar(suelto) {
        if (!arrastre.enCurso)
            return;
        arrastre.enCurso = false;
        if (suelto) {
            arrastre.soltado();
        } else {
            arrastre.anulado = true;
            arrastre.cancelado();
        }
    }
    // The grab ends with the release, or without one when the window goes
    // away or something takes the pointer: then it is a cancel.
    onGrabChanged: (transicion, punto) => {
        if (transicion === PointerDevice.GrabPassive)
            arrastre.anulado = false;
        else if (transicion === PointerDevice.UngrabExclusive || transicion === PointerDevice.CancelGrabExclusive)
            arrastre.acabar(punto.state === 8 /* QEventPoint::Released; 6.4 names no EventPoint in QML */);
    }
    onActiveChanged: {
        if (arrastre.active && !arrastre.anulado) {
            arrastre.enCurso = true;
            arrastre.empezado();
        } else if (!arrastre.active && arrastre.enCurso) {
            // Ended with no word on the grab: after this turn, a cancel.
            // qmllint disable type
            Qt.callLater(arrastre.acabar, false);
            // qmllint enable type
        }
    }
    onCentroidChanged: {
        if (arrastre.active && arrastre.enCurso)
            arrastre.movido(arrastre.centroid.scenePressPosition, arrastre.centroid.scenePosition);
    }
    onCanceled: arrastre.acabar(false)
}
