// A build-time program: renders an SVG drawing of data/icons into PNG files at
// the sizes a window system asks a window for, so the window module shows
// them without an SVG renderer of its own.
//
//   velmora_rendericons DRAWING.svg OUTPUT-STEM SIZE...
//
// writes OUTPUT-STEM-SIZE.png for each SIZE.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: velmora_rendericons DRAWING.svg OUTPUT-STEM SIZE...\n", stderr);
        return 2;
    }
    // The drawing is rendered off screen: no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "velmora_rendericons: cannot read %s\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "velmora_rendericons: not a size: %s\n", argv[i]);
            return 2;
        }
        // As the window would draw it: the whole drawing, on a transparent square.
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        const QString out = QString::fromLocal8Bit(argv[2]) + '-' + QString::number(size) + ".png";
        if (!image.save(out, "PNG")) {
            std::fprintf(stderr, "velmora_rendericons: cannot write %s\n", qPrintable(out));
            return 1;
        }
    }
    return 0;
}
