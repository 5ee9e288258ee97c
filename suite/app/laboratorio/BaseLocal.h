#pragma once

#include "ConexionBd.h"

#include <QObject>
#include <QString>

struct ProgramasPostgres
{
    QString initdb;
    QString pgCtl;
    QString postgres;
};

// The private PostgreSQL server of this PC: its programs, data folder and port.
class BaseLocal : public QObject
{
    Q_OBJECT

public:
    BaseLocal(const QString &directorio, int puerto, const ProgramasPostgres &programas,
              QObject *parent = nullptr);

    static ProgramasPostgres buscarProgramas(const QString &directorio);

    bool disponible(QString *error) const;
    bool existe() const;
    bool crear(const QString &usuario, const QString &contrasena, QString *error);
    bool encender(QString *error);
    void apagar();
    bool ponerAlDia(const QString &usuario, const QString &contrasena, QString *error);
    ConexionBd conexion() const;

    const QString &datos() const { return m_datos; }
    int puerto() const { return m_puerto; }
    const ProgramasPostgres &programas() const { return m_programas; }

private:
    QString m_datos;
    int m_puerto;
    ProgramasPostgres m_programas;
};
