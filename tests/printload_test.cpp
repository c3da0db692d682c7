// Print Support is loaded with the print module on the first print command,
// not with the window. A program of its own: the other window tests link the
// print code, and with it Qt Print Support, directly.

#include "app/mainframe.h"
#include "app/velmoraapp.h"
#include "res/resource.h"
#include "tests/recordingplatform.h"
#include "tests/testutil.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

// Whether a file whose name holds `name` is mapped into this process.
bool Mapped(const std::string& name) { return test::ReadFile("/proc/self/maps").find(name) != std::string::npos; }

TEST(PrintModule, TheWindowStartsWithoutPrintSupportAndThePageSetupLoadsIt) {
    test::TempDir dir;
    test::RecordingPlatform platform;
    VelmoraApp app(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()), &platform);
    app.Frame().show();
    platform.answers.push_back(VELMORA_SAMPLE);
    app.Frame().Action(ID_TBL_FILE_LOAD)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(Mapped("libQt6Widgets.so"));
    EXPECT_FALSE(Mapped("libQt6PrintSupport.so"));
    EXPECT_FALSE(Mapped("velmora-print.so"));

    bool dialog = false;
    QTimer::singleShot(0, [&dialog] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            dialog = true;
            modal->close();
        }
    });
    app.Frame().Action(ID_FILE_PRINT_SETUP)->trigger();
    EXPECT_TRUE(dialog);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(Mapped("libQt6PrintSupport.so"));
    EXPECT_TRUE(Mapped("velmora-print.so"));
}

}  // namespace
}  // namespace velmora
