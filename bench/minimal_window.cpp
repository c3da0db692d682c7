// The bare baseline of the start-up benchmark: a QMainWindow with a menu bar
// of one menu and a QLabel, nothing else. The benchmark's probe times its
// first flush as it times the program's.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Quit"), &app, &QApplication::quit);
    window.setCentralWidget(new QLabel(QStringLiteral("Velmora")));
    window.show();
    return QApplication::exec();
}
