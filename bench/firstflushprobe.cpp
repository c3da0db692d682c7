// The start-up benchmark's probe, outside the programs it measures: a Qt
// generic plugin that the benchmark loads into each program through the
// environment (QT_PLUGIN_PATH to this folder, QT_QPA_GENERIC_PLUGINS=
// velmorafirstflush). It watches the program's windows from the application's
// event filter; when the first top-level window is exposed, it lets Qt handle
// the expose, which paints the whole window (menu bar, central widget and all)
// into its backing store and flushes it to the window system, then prints the
// CLOCK_MONOTONIC time in nanoseconds on a line of its own and ends the process.

#include <QCoreApplication>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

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
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        std::_Exit(0);
    }

private:
    bool m_delivering = false;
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
