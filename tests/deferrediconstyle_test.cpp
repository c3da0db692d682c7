// The application's style hands out its standard icons unread, and they are
// the style's own icons once drawn.

#include "app/deferrediconstyle.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <memory>

namespace velmora {
namespace {

// The application's kind of style, counting the icons it is asked for.
class CountingStyle : public QProxyStyle {
public:
    // A new instance of the kind of style the application runs, made by name, so the application's
    // own style object is not handed over.
    CountingStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
        ++asked;
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    // Mutable because standardIcon is const. It counts each request that reaches this style.
    mutable int asked = 0;
};

TEST(DeferredIconStyle, IconIsReadWhenFirstDrawnAndOnlyOnce) {
    // The plain pointer is kept beside the style so that the count can be read while the style is
    // using it.
    auto* counting = new CountingStyle;
    DeferredIconStyle style(counting);
    // What a menu bar asks for as it is made: its overflow button's icon.
    QMenuBar bar;
    const QIcon icon = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, &bar);
    // Making the icon must not reach the wrapped style. The first pixmap does, and does so once.
    EXPECT_EQ(counting->asked, 0);
    EXPECT_FALSE(icon.pixmap(16).isNull());
    EXPECT_EQ(counting->asked, 1);
    // The copy shares the icon's data, so another size drawn from the copy and a size asked of the
    // original must both come without a second request.
    const QIcon copy = icon;
    copy.pixmap(32);
    icon.actualSize(QSize(24, 24));
    EXPECT_EQ(counting->asked, 1);
}

TEST(DeferredIconStyle, IconsAreTheStylesOwn) {
    // A second instance, asked directly, gives the icons to compare with.
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QApplication::style()->name()));
    ASSERT_TRUE(plain);
    DeferredIconStyle style(QStyleFactory::create(QApplication::style()->name()));
    QStyleOption rightToLeftOption;
    // A style may give another image for right-to-left layouts, as for the back arrow, so the
    // option's direction has to have its effect even though the icon is read later.
    rightToLeftOption.direction = Qt::RightToLeft;
    const QStyleOption* rightToLeft = &rightToLeftOption;
    for (QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_MessageBoxWarning, QStyle::SP_DialogOkButton, QStyle::SP_ArrowBack,
          QStyle::SP_CustomBase /* none: a null icon */}) {
        for (const QStyleOption* option : {static_cast<const QStyleOption*>(nullptr), rightToLeft}) {
            const QIcon expected = plain->standardIcon(which, option);
            const QIcon got = style.standardIcon(which, option);
            EXPECT_EQ(got.isNull(), expected.isNull()) << which;
            EXPECT_EQ(got.availableSizes(), expected.availableSizes()) << which;
            for (int size : {16, 22, 32, 48}) {
                EXPECT_EQ(got.actualSize(QSize(size, size)), expected.actualSize(QSize(size, size))) << which;
                for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
                    EXPECT_EQ(got.pixmap(size, mode).toImage(), expected.pixmap(size, mode).toImage())
                        << which << " " << size << " " << mode;
            }
        }
    }
}

}  // namespace
}  // namespace velmora
