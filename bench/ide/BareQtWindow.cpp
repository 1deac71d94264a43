// The start benchmark's yardstick: the least a Qt Widgets program does to show a main window.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Bare Qt window");
    window.setCentralWidget(new QLabel("A bare Qt window"));
    window.resize(1024, 720);
    window.show();
    return app.exec();
}
