#pragma once

// The application's style, unchanged but for when its standard icons are
// read: one asked for without a style option is read from its file the first
// time it is drawn or measured, not when it is asked for. The menu bar asks
// for its overflow button's icon as it is made, before the window first
// shows, and Qt's reading of an image file whose format it must guess loads
// every image format plugin installed (and what they use, libjpeg among them)
// to ask each whether the file is theirs: for a button that shows only when
// the menus do not fit.

#include <QProxyStyle>

namespace velmora {

class DeferredIconStyle : public QProxyStyle {
public:
    // Wraps `base` (taking it), a style of the kind QApplication::style() is.
    explicit DeferredIconStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Makes the application's style a DeferredIconStyle over one of its own kind.
// Needs the application object.
void InstallDeferredIconStyle();

}  // namespace velmora
