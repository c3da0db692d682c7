// The bare baseline of the start-up benchmark: a QMainWindow holding a QLabel,
// nothing else. With VELMORA_FIRST_PAINT_EXIT=1 it prints the time of the
// label's first paint and ends, as the program does at its first grid paint.

#include "qtsupport/firstpaintmarker.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

namespace {

class MarkedLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        velmora::ExitAtFirstPaintIfBenchmarked();
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new MarkedLabel(QStringLiteral("Velmora")));
    window.show();
    return QApplication::exec();
}
