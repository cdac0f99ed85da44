// Placeholder start-up until the main window exists: shows the installation it found.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel w(QStringLiteral("Diário / Razão"));
    w.setWindowTitle(QStringLiteral("Diário / Razão"));
    w.resize(480, 200);
    w.setAlignment(Qt::AlignCenter);
    w.show();
    return app.exec();
}
