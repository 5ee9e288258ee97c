// A bare Qt Quick window of the Suite's size: the yardstick for start-up time.
#include <QGuiApplication>
#include <QQuickView>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickView vista;
    vista.setColor(Qt::black);
    vista.resize(1280, 800);
    QObject::connect(
        &vista, &QQuickWindow::frameSwapped, &vista,
        [] {
            std::fprintf(stderr, "primer cuadro\n");
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        },
        Qt::SingleShotConnection);
    vista.show();
    return QGuiApplication::exec();
}
