// The start-up benchmark's probe, outside the programs it measures: a Qt
// generic plugin that the benchmark loads into each program through the
// environment (QT_PLUGIN_PATH to this folder, QT_QPA_GENERIC_PLUGINS=
// velmorafirstflush). It watches the program's windows from the application's
// event filter; when the first top-level window is exposed, it lets Qt handle
// the expose, which paints the whole window (menu bar, central widget and all)
// into its backing store and flushes it to the window system, then prints the
// CLOCK_MONOTONIC time in nanoseconds on a line of its own and ends the process.
//
// With VELMORA_PROBE_IDLE_MS set (the memory benchmark), it lets the program
// run that many milliseconds after the first flush, idle unless the program
// has work of its own, then prints the process's peak resident memory in
// kilobytes (VmHWM of /proc/self/status) instead and ends it.

#include <QCoreApplication>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// VmHWM of /proc/self/status, in kilobytes; -1 when it cannot be read.
long long PeakResidentKb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    long long kb = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atoll(line + 6);
    std::fclose(status);
    return kb;
}

[[noreturn]] void PrintAndEnd(long long value) {
    std::printf("%lld\n", value);
    std::fflush(stdout);
    std::_Exit(0);
}

class FirstFlushFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_delivering || event->type() != QEvent::Expose) return false;
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window || !window->isTopLevel() || window->type() != Qt::Window || !window->isExposed()) return false;
        // Qt paints and flushes the exposed window while it handles the event.
        m_delivering = true;
        QCoreApplication::sendEvent(window, event);
        m_delivering = false;
        if (const char* idle = std::getenv("VELMORA_PROBE_IDLE_MS")) {
            if (!m_idling) {
                m_idling = true;
                QTimer::singleShot(std::atoi(idle), [] { PrintAndEnd(PeakResidentKb()); });
            }
            return true;
        }
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        PrintAndEnd(static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        return true;
    }

private:
    bool m_delivering = false;
    bool m_idling = false;
};

class FirstFlushPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "firstflushprobe.json")

public:
    QObject* create(const QString& name, const QString&) override {
        if (name.compare(QLatin1String("velmorafirstflush"), Qt::CaseInsensitive) != 0 || !qApp) return nullptr;
        auto* filter = new FirstFlushFilter(qApp);
        qApp->installEventFilter(filter);
        return filter;
    }
};

}  // namespace

#include "firstflushprobe.moc"
