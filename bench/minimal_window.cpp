// The bare baseline of the start-up and memory benchmarks: a QMainWindow with a
// menu bar of one menu and, given a table, the characters of the cells the
// program's grid shows first, nothing else. The benchmark's probe times its
// first flush as it times the program's.
//
//   velmora_minimal_window [TABLE FACE WIDTHxHEIGHT]
//
// With a table, the window is WIDTHxHEIGHT (the program's first size) and its
// central widget draws, at 36 points in FACE (the installed face the program
// draws for its configured one), the characters of the table's first cells
// where the grid shows them: rows of 64 pixels, a 44-pixel row header, eight
// columns of 64 pixels, as many rows as it shows. Each character is the
// cell's two bytes of the file decoded as CP932 by iconv, as
// velmora_dump_bare reads them. Without a table, a QLabel.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>

#include <iconv.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRowHeight = 64, kHeaderWidth = 44, kCellWidth = 64, kCellsPerRow = 8;

// The characters of the first `count` cells of the table file `path`.
std::vector<QString> FirstCells(const char* path, int count) {
    std::string file(24000, '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(file.data(), static_cast<std::streamsize>(file.size()));
    file.resize(static_cast<std::size_t>(in.gcount()));
    const auto byteAt = [&file](std::size_t at) { return at < file.size() ? file[at] : '\0'; };
    const iconv_t cd = iconv_open("UTF-8", "CP932");
    std::vector<QString> cells;
    for (int i = 0; i < count; ++i) {
        const unsigned first = 0x41 + i / 192, second = 0x40 + i % 192;
        std::string text;
        if (cd != reinterpret_cast<iconv_t>(-1) && i > 0 && second != 0x40 && second != 0xFF) {
            const std::size_t at = 2 * (1 + (first - 0x41) * 190 + (second - 0x41));
            char sjis[2] = {byteAt(at), byteAt(at + 1)};
            char utf8[16];
            char* src = sjis;
            char* dst = utf8;
            std::size_t left = 2, room = sizeof utf8;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (sjis[0] != 0 && iconv(cd, &src, &left, &dst, &room) != static_cast<std::size_t>(-1))
                text.assign(utf8, dst);
        }
        cells.push_back(QString::fromUtf8(text));
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    return cells;
}

class Cells : public QWidget {
public:
    Cells(const char* table, const QString& face, int rows) : m_cells(FirstCells(table, rows * kCellsPerRow)) {
        m_font = QFont(face);
        m_font.setPointSizeF(36);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(m_font);
        painter.setPen(Qt::black);
        for (int i = 0; i < static_cast<int>(m_cells.size()); ++i) {
            const QRect box(kHeaderWidth + i % kCellsPerRow * kCellWidth, i / kCellsPerRow * kRowHeight, kCellWidth,
                            kRowHeight);
            if (!m_cells[i].isEmpty()) painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, m_cells[i]);
        }
    }

private:
    std::vector<QString> m_cells;
    QFont m_font;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Quit"), &app, &QApplication::quit);
    int width = 0, height = 0;
    if (argc == 4 && std::sscanf(argv[3], "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
        window.setCentralWidget(new Cells(argv[1], QString::fromUtf8(argv[2]), (height + kRowHeight - 1) / kRowHeight));
        window.statusBar()->showMessage(QStringLiteral(" "));
        window.resize(width, height);
    } else {
        window.setCentralWidget(new QLabel(QStringLiteral("Velmora")));
    }
    window.show();
    return QApplication::exec();
}
