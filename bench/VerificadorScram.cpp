#include "Contrasenas.h"

#include <QTest>

using namespace Qt::StringLiterals;

// What one SCRAM-SHA-256 verifier costs at the iteration count every caller
// uses; the administrator waits for it on the GUI thread.
class BancoVerificadorScram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void verificador_data()
    {
        QTest::addColumn<QString>("contrasena");
        QTest::addRow("ascii") << u"Planta-2024"_s;
        QTest::addRow("no ascii") << u"contraseña\u00A0ñandú"_s;
    }

    void verificador()
    {
        QFETCH(QString, contrasena);
        QBENCHMARK {
            verificadorScram(contrasena, {}, 4096);
        }
    }
};

QTEST_GUILESS_MAIN(BancoVerificadorScram)
#include "VerificadorScram.moc"
