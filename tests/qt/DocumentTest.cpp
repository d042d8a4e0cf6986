// The program's own page window: an HTML file shown in a text browser beside the dialogs.
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QTextBrowser>

#include "platform/qt/QtToolkit.h"
#include "tests/qt/QtTestSupport.h"

namespace {

using DocumentTest = QtWindowTest;

QTextBrowser* ShownBrowser() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* browser = qobject_cast<QTextBrowser*>(w); browser && browser->isVisible())
            return browser;
    return nullptr;
}

TEST_F(DocumentTest, APageShowsInOneWindowThatTheToolkitOwnsAndAMissingOneIsRefused) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pitlark-document-test";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "one.html") << "<html><body><h1>First page</h1></body></html>";
    std::ofstream(folder / "two.html") << "<html><body><p>Second page</p></body></html>";
    {
        QtToolkit toolkit; // not the installed one: its window goes with it
        EXPECT_FALSE(toolkit.ShowDocument((folder / "none.html").string(), "Help"));
        EXPECT_EQ(ShownBrowser(), nullptr);

        ASSERT_TRUE(toolkit.ShowDocument((folder / "one.html").string(), "KRL Pitlark help"));
        QTextBrowser* browser = ShownBrowser();
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->windowTitle(), "KRL Pitlark help");
        EXPECT_TRUE(browser->toPlainText().contains("First page"));
        EXPECT_FALSE(browser->isModal());

        ASSERT_TRUE(toolkit.ShowDocument((folder / "two.html").string(), "KRL Pitlark help"));
        EXPECT_EQ(ShownBrowser(), browser) << "the same window shows the new page";
        EXPECT_TRUE(browser->toPlainText().contains("Second page"));
    }
    EXPECT_EQ(ShownBrowser(), nullptr);
    std::filesystem::remove_all(folder);
}

} // namespace
