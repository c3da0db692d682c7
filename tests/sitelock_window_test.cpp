// A setting the site's file locks is read-only in the window: its command is
// off, says why, and changes nothing even when run.

#include "app/mainframe.h"
#include "app/velmoraapp.h"
#include "res/resource.h"
#include "tests/recordingplatform.h"
#include "tests/testutil.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <filesystem>

namespace velmora {
namespace {

using test::ReadFile;
using test::RecordingPlatform;
using test::TempDir;
using test::WriteFile;

TEST(SiteLockWindow, ALockedSettingsCommandIsOffAndSaysTheSiteSetIt) {
    struct Case {
        std::string locked;
        bool fontLocked, pageLocked;
    };
    const Case cases[] = {
        {"Keys=EudcFontFile,HostCodePage\n", true, true},
        {"Keys=hostcodepage\n", false, true},
        {"", false, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::filesystem::create_directory(dir / "site");
        const std::string site = dir / "site/Velmora.INI";
        WriteFile(site, "[Settings]\nEudcFontFile=/site.ttf\n[Locked]\n" + c.locked);
        WriteFile(dir / "Velmora.INI", "[Settings]\nEudcFontFile=/mine.ttf\n");
        RecordingPlatform platform;
        VelmoraApp app(Settings::Load(dir / "Velmora.INI", site), UserPlaces::InFolder(dir.dir()), &platform);
        // As the settings step left it, its missing keys filled in.
        const std::string userBefore = ReadFile(dir / "Velmora.INI");
        const QString tip = QString::fromUtf8("この設定はｻｲﾄの設定ﾌｧｲﾙ（" + site + "）で固定されています。");

        QAction* font = app.Frame().Action(ID_EUDC_FONT_SELECT);
        EXPECT_EQ(font->isEnabled(), !c.fontLocked) << c.locked;
        EXPECT_EQ(font->toolTip() == tip, c.fontLocked) << c.locked;
        QAction* page = app.Frame().Action(ID_HOST_CODE_PAGE);
        EXPECT_FALSE(page->isEnabled());  // shown, never chosen
        EXPECT_EQ(page->toolTip() == tip, c.pageLocked) << c.locked;
        // The menus show a locked command's tooltip.
        for (QAction* locked : {font, page})
            for (QObject* shown : locked->associatedObjects())
                if (auto* menu = qobject_cast<QMenu*>(shown);
                    menu && !locked->isEnabled() && locked->toolTip() == tip) {
                    EXPECT_TRUE(menu->toolTipsVisible()) << c.locked;
                }

        // Run anyway (a shortcut, a script): no dialog asked, nothing written.
        platform.answers.push_back(dir / "chosen.ttf");
        font->setEnabled(true);
        font->trigger();
        EXPECT_EQ(platform.answers.empty(), !c.fontLocked) << c.locked;
        if (c.fontLocked) {
            EXPECT_EQ(ReadFile(dir / "Velmora.INI"), userBefore);
        }
    }
}

}  // namespace
}  // namespace velmora
