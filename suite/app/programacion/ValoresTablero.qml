pragma Singleton
import QtQml

// How the editor's panels read what the model hands them: values that may be
// missing and lists that may come in any of the engine's shapes.
QtObject {
    function texto(x: var): string {
        return x === undefined || x === null ? "" : String(x);
    }
    // Lists arrive as script arrays, lists from the model or QML lists: one
    // plain array for all of them, and none from anything else.
    function aLista(v: var): var {
        if (v === undefined || v === null || typeof v === "string" || typeof v.length !== "number")
            return [];
        const r = [];
        for (let i = 0; i < v.length; ++i)
            r.push(v[i]);
        return r;
    }
}
