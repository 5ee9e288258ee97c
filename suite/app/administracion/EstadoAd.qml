import QtQuick

// What the tool bar, the options panel, the content and the tabs of
// Administración share. The frame makes one for its whole life, so the tab,
// the person and the department chosen survive a change of icon.
QtObject {
    property string pestana: "personas"
    // The person's employee number; -1 is nobody.
    property int personaId: -1
    // Empty: the first department of the list.
    property string departamento: ""
    property string tablaColumnas: ""
}
