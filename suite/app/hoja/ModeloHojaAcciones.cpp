// What the sheet does besides typing: photos from files, the clipboard, a new
// column and the password of a line captain.
#include "ModeloHoja.h"

#include "citasSql.h"
#include "ClaveEnMemoria.h"
#include "ConsultaSecreta.h"
#include "MensajeServidor.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSqlError>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kFotoMaxima = 2097152;

// The kinds a new column may take, and the type each creates.
QString tipoNuevaColumna(const QString &tipo)
{
    if (tipo == u"texto")
        return u"text"_s;
    if (tipo == u"entero")
        return u"integer"_s;
    if (tipo == u"flotante")
        return u"double precision"_s;
    if (tipo == u"sino")
        return u"boolean"_s;
    if (tipo == u"fechahora")
        return u"timestamptz"_s;
    return {};
}

}  // namespace

bool ModeloHoja::fijarFoto(int fila, int columna, const QUrl &archivo)
{
    if (ocupadaParaEditar())
        return false;
    if (m_soloLectura || fila < 0 || fila >= m_filas.size() || columna < 0 || columna >= m_columnas.size()
        || m_columnas.at(columna).tipo != u"imagen") {
        fijarMensaje(u"Aquí no va una foto"_s, true);
        return false;
    }
    const QString ruta = archivo.isLocalFile() ? archivo.toLocalFile() : archivo.toString();
    const QFileInfo info(ruta);
    if (ruta.isEmpty() || !info.exists()) {
        fijarMensaje(u"No se encontró el archivo"_s, true);
        return false;
    }
    if (info.size() > kFotoMaxima) {
        fijarMensaje(u"La foto pesa más de 2 MB"_s, true);
        return false;
    }
    const QString tipo = QMimeDatabase().mimeTypeForFile(info).name();
    if (tipo != u"image/jpeg" && tipo != u"image/png") {
        fijarMensaje(u"Solo fotos JPEG o PNG"_s, true);
        return false;
    }
    QFile archivoFoto(ruta);
    if (!archivoFoto.open(QIODevice::ReadOnly)) {
        fijarMensaje(u"No se pudo leer el archivo"_s, true);
        return false;
    }
    // Read no further than the limit: the file may have grown since it was measured.
    const QByteArray bytes = archivoFoto.read(kFotoMaxima + 1);
    if (bytes.size() > kFotoMaxima) {
        fijarMensaje(u"La foto pesa más de 2 MB"_s, true);
        return false;
    }

    soltarLecturaFilas();
    FilaHoja &f = m_filas[fila];
    f.valores[columna] = bytes;
    if (!f.nueva)
        f.cambiadas.insert(columna);
    const QString companera = m_columnas.at(columna).nombre + u"_tipo"_s;
    for (int c = 0; c < m_columnas.size(); ++c) {
        if (m_columnas.at(c).nombre != companera)
            continue;
        f.valores[c] = tipo;
        if (!f.nueva)
            f.cambiadas.insert(c);
    }
    anunciarFila(fila);
    Q_EMIT cambiosChanged();
    fijarMensaje({}, false);
    return true;
}

QString ModeloHoja::copiarRango(int r0, int c0, int r1, int c1) const
{
    // Copying lets the rows leave the Suite just as an export does.
    if (!m_puedeExportar)
        return {};
    if (r0 > r1)
        std::swap(r0, r1);
    if (c0 > c1)
        std::swap(c0, c1);
    if (r0 < 0 || c0 < 0 || r1 >= m_filas.size() || c1 >= m_columnas.size())
        return {};
    QStringList lineas;
    for (int r = r0; r <= r1; ++r) {
        QStringList celdas;
        for (int c = c0; c <= c1; ++c) {
            // A photo copies as the text it shows, "(imagen)", so that a range
            // pasted back leaves it in place; an empty piece still clears it.
            celdas.append(textoCopiado(m_columnas.at(c), m_filas.at(r).valores.value(c)));
        }
        lineas.append(celdas.join(u'\t'));
    }
    return lineas.join(u'\n');
}

QVariantMap ModeloHoja::pegarTexto(int renglon, int columna, const QString &texto)
{
    if (ocupadaParaEditar()) {
        return QVariantMap{{u"celdas"_s, 0}, {u"renglonesNuevos"_s, 0}, {u"errores"_s, QStringList{m_mensaje}}};
    }
    int celdas = 0;
    int renglonesNuevos = 0;
    QStringList errores;
    const auto resultado = [&] {
        return QVariantMap{{u"celdas"_s, celdas},
                           {u"renglonesNuevos"_s, renglonesNuevos},
                           {u"errores"_s, errores}};
    };
    if (m_soloLectura) {
        fijarMensaje(textoSoloLectura(), true);
        errores.append(textoSoloLectura());
        return resultado();
    }
    if (renglon < 0 || columna < 0 || columna >= m_columnas.size())
        return resultado();
    QString normal = texto;
    normal.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    if (normal.endsWith(u'\n'))
        normal.chop(1);
    if (normal.isEmpty())
        return resultado();

    const QStringList lineas = normal.split(u'\n');
    for (int k = 0; k < lineas.size(); ++k) {
        const int fila = renglon + k;
        bool sinRenglon = false;
        while (fila >= m_filas.size()) {
            const qsizetype antes = m_filas.size();
            agregarRenglon();
            if (m_filas.size() == antes) {
                errores.append(m_mensaje);
                sinRenglon = true;
                break;
            }
            ++renglonesNuevos;
        }
        if (sinRenglon)
            break;
        const QStringList partes = lineas.at(k).split(u'\t');
        for (int i = 0; i < partes.size() && columna + i < m_columnas.size(); ++i) {
            // A column no one may edit takes back its own text without a word:
            // a copied range pasted back where it was changes nothing.
            const ColumnaHoja &c = m_columnas.at(columna + i);
            if (!c.editable && partes.at(i) == textoCopiado(c, m_filas.at(fila).valores.value(columna + i))) {
                ++celdas;
                continue;
            }
            if (fijar(fila, columna + i, partes.at(i)))
                ++celdas;
            else
                errores.append(u"Renglón %1: %2"_s.arg(k + 1).arg(m_mensaje));
        }
    }
    if (errores.isEmpty())
        fijarMensaje(u"Se pegaron %1 celdas"_s.arg(celdas), false);
    else
        fijarMensaje(
            u"Se pegaron %1 celdas; %2 no valieron (%3)"_s.arg(celdas).arg(errores.size()).arg(errores.first()), true);
    return resultado();
}

bool ModeloHoja::agregarColumna(const QString &nombre, const QString &tipo)
{
    if (ocupada())
        return false;
    // A sheet read-only for a reason takes no column either; one read-only
    // only for want of a key or of INSERT may still get one.
    if (!motivo().isEmpty()) {
        fijarMensaje(motivo(), true);
        return false;
    }
    static const QRegularExpression kNombre(QRegularExpression::anchoredPattern(u"[a-z_][a-z0-9_]{0,62}"_s));
    if (!kNombre.match(nombre).hasMatch()) {
        fijarMensaje(u"Usa minúsculas, números y _"_s, true);
        return false;
    }
    const QString tipoBase = tipoNuevaColumna(tipo);
    if (tipoBase.isEmpty() || m_tabla.isEmpty()) {
        fijarMensaje(u"Elige el tipo de la columna"_s, true);
        return false;
    }
    for (const ColumnaHoja &c : std::as_const(m_columnas)) {
        if (c.nombre == nombre) {
            fijarMensaje(u"Ya hay una columna %1"_s.arg(nombre), true);
            return false;
        }
    }
    ClaveEnMemoria contrasena;
    bool comoDueno = false;
    if (enLocal) {
        contrasena.fijar(contrasenaLocal ? contrasenaLocal() : m_contrasena.texto());
    } else if (contrasenaAdmin) {
        contrasena.fijar(contrasenaAdmin());
        comoDueno = true;
    } else if (contrasenaDepartamento) {
        contrasena.fijar(contrasenaDepartamento());
    } else {
        fijarMensaje(u"Solo el administrador puede cambiar la estructura"_s, true);
        return false;
    }

    const QString nombreAdmin = m_nombreConexion + u"_admin"_s;
    QString error;
    bool bien = false;
    {
        QString errorApertura;
        if (!m_conexion.abrir(nombreAdmin, &errorApertura, contrasena.texto())) {
            const QString minusculas = errorApertura.toLower();
            // The opener's own text names the host and the account, in the
            // server's language: a short sentence is enough here.
            error = minusculas.contains(u"password"_s) || minusculas.contains(u"contraseña"_s)
                        ? u"Usuario o contraseña incorrectos"_s
                        : u"Sin conexión a la base"_s;
        } else {
            QSqlDatabase db = QSqlDatabase::database(nombreAdmin, false);
            // ALTER TABLE waits for every reader of the table to end: on the
            // window's thread, within the sheet's bound. The table is held
            // and judged first, to the change's end, as every change of a
            // structure is: what the sheet judged when it opened the table
            // may have changed since.
            acotarEspera(db, kEsperaVentanaMs, false);
            const QString noDueno = u"Solo el administrador o el departamento dueño puede cambiar esta tabla"_s;
            QSqlQuery q(db);
            QSqlError fallo;
            if (comoDueno && !q.exec(u"SET ROLE scada_owner"_s)) {
                fallo = q.lastError();
            } else {
                const Reserva reserva = empezarCambioEstructura(db, {m_tablaCitada}, kEsperaVentanaMs,
                                                                {kSinSeguridadFilas}, &fallo);
                if (!fallo.isValid() && !reserva.valida()) {
                    error = reserva.codigo == kTablaQueFalta ? u"La tabla %1 ya no existe"_s.arg(m_tabla)
                            : reserva.error == textoSinApartarCambiar() ? noDueno
                                                             : reserva.error;
                } else if (!fallo.isValid()) {
                    if (!q.exec(u"ALTER TABLE "_s + m_tablaCitada + u" ADD COLUMN "_s + citarIdentificador(nombre)
                                + u' ' + tipoBase)) {
                        fallo = q.lastError();
                        q.finish();
                        db.rollback();
                    } else {
                        q.finish();
                        bien = confirmarTransaccion(db, &fallo);
                        if (!bien)
                            db.rollback();
                    }
                }
            }
            if (fallo.isValid())
                error = fallo.nativeErrorCode() == u"42501" ? noDueno : textoError(fallo);
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nombreAdmin);
    contrasena.borrar();

    if (!bien) {
        fijarMensaje(error.isEmpty() ? u"No se pudo agregar la columna"_s : error, true);
        return false;
    }
    abrir(m_tabla);
    m_avisoApertura = u"Columna %1 agregada"_s.arg(nombre);
    fijarMensaje(m_avisoApertura, false);
    Q_EMIT estructuraCambiada(m_tabla);
    return true;
}

bool ModeloHoja::esCapitan(int fila) const
{
    if (m_tabla != u"scada.trabajador" || m_indiceClave < 0 || fila < 0 || fila >= m_filas.size())
        return false;
    for (int c = 0; c < m_columnas.size(); ++c) {
        if (m_columnas.at(c).nombre == u"rol")
            return m_filas.at(fila).valores.value(c).toString() == u"capitan";
    }
    return false;
}

bool ModeloHoja::fijarClaveCapitan(int fila, const QString &contrasena)
{
    if (ocupada())
        return false;
    if (!bloqueoEscritura.isEmpty()) {
        fijarMensaje(bloqueoEscritura, true);
        return false;
    }
    if (!esCapitan(fila)) {
        fijarMensaje(u"Solo los capitanes tienen contraseña"_s, true);
        return false;
    }
    const FilaHoja &f = m_filas.at(fila);
    if (f.nueva) {
        fijarMensaje(u"Guarda el renglón antes de ponerle contraseña"_s, true);
        return false;
    }
    if (!asegurarConexion())
        return false;
    const QString clave = f.originales.value(m_indiceClave).toString();
    QString error;
    // As a libpq parameter: the Qt driver would write the password into the
    // statement's text, and a failing statement's text reaches the server log.
    QString codigo;
    if (!ejecutarConSecreto(bd(), u"SELECT scada.fijar_clave_capitan($1::integer, $2::text)"_s, {clave, contrasena},
                            &error, nullptr, &codigo)) {
        const QString texto = esConexionPerdida(codigo, bd()) ? textoConexionPerdida()
                                                              : mensajeDelServidor(error, codigo);
        fijarMensaje(texto, true);
        return false;
    }
    QString nombre;
    for (int c = 0; c < m_columnas.size(); ++c) {
        if (m_columnas.at(c).nombre == u"nombre")
            nombre = f.valores.value(c).toString();
    }
    fijarMensaje(u"Contraseña guardada para %1"_s.arg(nombre), false);
    return true;
}
