#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvanta"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Dorvanta"));
    auto *label = new QLabel(QStringLiteral("Dorvanta is being built. The dashboard comes next."), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(640, 400);
    window.show();
    return QApplication::exec();
}
