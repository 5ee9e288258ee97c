#pragma once

#include "ConexionBd.h"
#include "ProveedorContrasena.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The sheet of one table: its rows read in pages, filtered, edited and saved
// in one transaction.
class ModeloHoja : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea la hoja al abrir una tabla")

    Q_PROPERTY(QString tabla READ tabla NOTIFY tablaChanged)
    Q_PROPERTY(bool hayCambios READ hayCambios NOTIFY hayCambiosChanged)
    Q_PROPERTY(QString mensaje READ mensaje NOTIFY mensajeChanged)

public:
    ModeloHoja(const ConexionBd &conexion, const QString &contrasena, QObject *parent = nullptr);
    ~ModeloHoja() override;

    QString tabla() const { return m_tabla; }
    bool hayCambios() const { return m_hayCambios; }
    QString mensaje() const { return m_mensaje; }

    // Opens the table "esquema.tabla".
    Q_INVOKABLE bool abrir(const QString &tabla);

    // On the local base the sheet writes with contrasenaLocal (or the password
    // given at construction) and no role switch; otherwise with contrasenaAdmin
    // as scada_owner, else with contrasenaDepartamento.
    bool enLocal = false;
    ProveedorContrasena contrasenaLocal;
    ProveedorContrasena contrasenaAdmin;
    ProveedorContrasena contrasenaDepartamento;
    // While not empty, saving is refused with this text.
    QString bloqueoEscritura;

Q_SIGNALS:
    void tablaChanged();
    void hayCambiosChanged();
    void mensajeChanged();
    void guardado(const QString &tabla);

private:
    void fijarMensaje(const QString &texto);
    void fijarHayCambios(bool hay);
    // True, with the refusal as the message, while writes are blocked.
    bool avisarBloqueo();

    ConexionBd m_conexion;
    QString m_contrasena;
    QString m_nombreConexion;
    QString m_tabla;
    bool m_hayCambios = false;
    QString m_mensaje;
};
