import QtQuick
import UlmaveraSuite

// The dashboard editor over the model's stand-in the benchmark fills.
EditorDashboards {
    objectName: "editorBench"
    width: 1280
    height: 760
    modelo: modeloBench
}
