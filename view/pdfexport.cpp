#include "view/pdfexport.h"

#include "core/system/posixfile.h"
#include "core/system/safefile.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>

namespace velmora {
namespace {

// The PDF writer's output: a descriptor behind a buffer of its own. The first failed
// write sticks, so nothing written later can hide it; the writer flushes its last
// pages only as painting ends, so Finish() is asked after that.
class DescriptorDevice : public QIODevice {
public:
    explicit DescriptorDevice(int fd) : m_fd(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    // Writes out the rest; 0, or the error number of the first failure.
    int Finish() {
        Drain();
        return m_error;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        m_buffer.append(data, static_cast<std::size_t>(size));
        if (m_buffer.size() >= kChunk) Drain();
        return m_error ? -1 : size;
    }

private:
    static constexpr std::size_t kChunk = 1 << 16;

    void Drain() {
        if (m_error == 0 && !WriteFull(m_fd, m_buffer.data(), m_buffer.size())) m_error = errno ? errno : EIO;
        m_buffer.clear();
    }

    int m_fd;
    int m_error = 0;
    std::string m_buffer;
};

}  // namespace

bool ExportPdf(const PaintedPages& pages, const std::string& path, const QString& title, std::string* error) {
    SafeFile file;
    if (!file.Open(path)) {
        if (error) *error = file.Error();
        return false;
    }
    DescriptorDevice device(file.Fd());
    bool painted = false;
    {
        QPdfWriter pdf(&device);
        pdf.setTitle(title);
        pdf.setCreator("Velmora");
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (painter.begin(&pdf)) {
            const QSize printable = pdf.pageLayout().paintRectPixels(pdf.resolution()).size();
            pages.PaintPages(painter, pdf, QRect(QPoint(0, 0), printable), 1, pages.PageCount());
            painted = painter.end();
        }
    }
    if (const int failed = device.Finish(); failed != 0 || !painted) {
        if (error) *error = ErrnoText(failed ? failed : EIO);
        return false;
    }
    if (!file.Commit()) {
        if (error) *error = file.Error();
        return false;
    }
    return true;
}

}  // namespace velmora
