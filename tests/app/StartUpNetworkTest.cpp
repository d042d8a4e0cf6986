// The program's start with a run-time library missing, against a real stand-in server: the server
// answers, the fields fill, PING_TIME stays empty, and the process goes on (no abort).
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ServerFinderDlg.h"
#include "app/ServerNetwork.h"
#include "platform/os/Loader.h"
#include "resources/ResourceIds.h"
#include "tests/support/AppFixture.h"
#include "tools/SimRunner.h"

namespace {

std::string Entry(const std::string& address) {
    return "entry0=            " + (address + std::string(17, ' ')).substr(0, 17) + std::string(36, ' ') +
           "0=Start-up server  \r\n";
}

class StartUpNetworkTest : public AppFixture {
protected:
    StartUpNetworkTest() : AppFixture(RealServerNetwork()) {
        AfxSocketInit(); // the stand-in server runs on the linked socket layer
    }
    ~StartUpNetworkTest() override { SetLibrarySearchFolders({}); }
};

TEST_F(StartUpNetworkTest, AnAnswerWithALibraryMissingFillsEverythingButPingTime) {
    struct Case {
        const char* present; // the one library copied into the search folder, or none
        size_t boxes;
    } const cases[] = {{nullptr, 2}, {"libpitlark-winsock.so", 1}, {"libpitlark-icmp.so", 1}};
    const std::string built = std::filesystem::path(LibrarySearchFolders().back()).string();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.present ? c.present : "neither");
        const std::string address = "127.0.45." + std::to_string(++n);
        SimOptions options;
        options.address = address;
        options.host = "Start-up Host";
        CSimRunner server(options);
        ASSERT_TRUE(server.IsOpen()) << server.Error();
        WriteAddressFile(Entry(address));
        const std::filesystem::path libs = m_dir.Path() / ("libs" + std::to_string(n));
        std::filesystem::create_directory(libs);
        if (c.present)
            std::filesystem::copy_file(std::filesystem::path(built) / c.present, libs / c.present);
        SetLibrarySearchFolders({libs.string()});

        ScriptedToolkit toolkit;
        std::string host, pingTime, status;
        toolkit.DoubleClick(IDC_ADDRESS_LIST, 0);
        toolkit.Do([&](ScriptedWindow* w) {
            host = w->GetItemText(IDC_HOST);
            pingTime = w->GetItemText(IDC_PING_TIME);
            status = w->StatusText();
        });
        toolkit.PressEscape();
        EXPECT_FALSE(m_app.InitInstance());
        EXPECT_EQ(toolkit.Boxes().size(), c.boxes);
        EXPECT_EQ(host, "Start-up Host");
        EXPECT_EQ(pingTime, "");
        EXPECT_EQ(status, "KRL server found at: " + address);
    }
}

} // namespace
