// The main window's start, its message map, system menu, painting, timer and the application's start.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

#include "app/ServerFinderDlg.h"
#include "echo/CIcmpEcho.h"
#include "echo/WinsockEntryTable.h"
#include "platform/os/Paths.h"
#include "resources/ResourceIds.h"
#include "tests/support/AppFixture.h"

namespace {

class MainWindowTest : public AppFixture {
protected:
    MainWindowTest() {
        WriteAddressFile("entry0=            127.0.0.5" + std::string(44, ' ') + "0=Club race server  \r\n");
    }
    ScriptedWindow* Run() {
        m_app.m_pMainWnd = &m_dlg;
        m_dlg.DoModal();
        m_app.m_pMainWnd = nullptr;
        return m_toolkit.Window(IDD_SERVERFINDER_DIALOG);
    }
    CServerFinderDlg m_dlg;
};

TEST_F(MainWindowTest, StartsWithCancelDisabledStatusTimerSystemMenuAndIcons) {
    ScriptedWindow* w = Run();
    EXPECT_FALSE(w->Item(IDC_CANCEL_POLLING).enabled);
    EXPECT_TRUE(w->Item(IDC_PING_SERVER).enabled);
    EXPECT_EQ(w->StatusHistory(), (std::vector<std::string>{"KRL Pitlark"}));
    EXPECT_EQ(w->Timers(), (std::map<UINT, UINT>{{1u, 100u}}));
    ASSERT_EQ(w->SystemMenu().size(), 2u);
    EXPECT_EQ(w->SystemMenu()[0].flags, MF_SEPARATOR);
    EXPECT_EQ(w->SystemMenu()[1].id, 0x0010u);
    EXPECT_EQ(w->SystemMenu()[1].text, "&About Pitlark2...");
    EXPECT_NE(m_dlg.m_hIcon, nullptr);
    EXPECT_EQ(w->BigIcon(), m_dlg.m_hIcon);
    EXPECT_EQ(w->SmallIcon(), m_dlg.m_hIcon);
    EXPECT_EQ(w->Focus(), IDC_ADDRESS_EDIT);
    EXPECT_EQ(m_dlg.m_bCanceled, 0);
    EXPECT_EQ(m_dlg.m_nEntryCount, 1);
}

TEST_F(MainWindowTest, AnEmptyAboutStringLeavesTheSystemMenuAlone) {
    ResourceSet withoutAbout = PitlarkResources();
    std::erase_if(withoutAbout.strings, [](const StringResource& s) { return s.id == IDS_ABOUTBOX; });
    AfxSetResources(&withoutAbout);
    ScriptedWindow* w = Run();
    AfxSetResources(&PitlarkResources());
    EXPECT_TRUE(w->SystemMenu().empty());
}

TEST_F(MainWindowTest, MessageMapHasItsEntriesInOrder) {
    struct Expected {
        UINT message;
        UINT code;
        UINT id;
        const char* name;
    };
    const Expected expected[] = {
        {WM_SYSCOMMAND, 0, 0, "OnSysCommand"},
        {WM_PAINT, 0, 0, "OnPaint"},
        {WM_QUERYDRAGICON, 0, 0, "OnQueryDragIcon"},
        {WM_COMMAND, BN_CLICKED, 1003, "OnPingServer"},
        {WM_COMMAND, LBN_DBLCLK, 1001, "OnDblclkAddressList"},
        {WM_COMMAND, EN_CHANGE, 1000, "OnChangeAddressEdit"},
        {WM_COMMAND, 0, 32771, "OnSettings"},
        {WM_COMMAND, BN_CLICKED, 1002, "OnPollContinuously"},
        {WM_COMMAND, BN_CLICKED, 1024, "OnCancelPolling"},
        {WM_COMMAND, LBN_SELCHANGE, 1001, "OnSelchangeAddressList"},
        {WM_COMMAND, 0, 32773, "OnHelpCommand"},
        {WM_TIMER, 0, 0, "OnTimer"},
        {WM_COMMAND, 0, 32774, "OnAbout"},
        {WM_COMMAND, 0, 32775, "OnServerBrowser"},
    };
    const AFX_MSGMAP* map = m_dlg.GetMessageMap();
    ASSERT_EQ(map->count, std::size(expected));
    for (size_t i = 0; i < map->count; ++i) {
        const AFX_MSGMAP_ENTRY& e = map->entries[i];
        EXPECT_EQ(e.nMessage, expected[i].message) << i;
        EXPECT_EQ(e.nCode, expected[i].code) << i;
        EXPECT_EQ(e.nID, expected[i].id) << i;
        EXPECT_STREQ(e.name, expected[i].name) << i;
    }
}

TEST_F(MainWindowTest, SystemCommandsSixteenToThirtyOneOpenAbout) {
    struct Case {
        UINT command;
        bool about;
    };
    const Case cases[] = {{0x0010, true},  {0x0011, true},   {0x001F, true},      {0x0020, false},
                          {0x000F, false}, {SC_MOVE, false}, {SC_MINIMIZE, false}};
    for (const auto& c : cases) {
        m_toolkit.SysCommand(c.command);
        m_toolkit.Do([](ScriptedWindow* w) {
            if (w->TemplateId() == IDD_ABOUTBOX)
                w->EndDialog(IDOK);
        });
    }
    m_toolkit.SysCommand(SC_CLOSE); // the default handling ends the window
    ScriptedWindow* w = Run();
    EXPECT_EQ(m_toolkit.ModalRuns(),
              (std::vector<int>{IDD_SERVERFINDER_DIALOG, IDD_ABOUTBOX, IDD_ABOUTBOX, IDD_ABOUTBOX}));
    EXPECT_EQ(m_toolkit.RunsEndedByExhaustion(), 0);
    EXPECT_EQ(w->Result(), IDCANCEL);
    EXPECT_TRUE(w->IsIconic()); // SC_MINIMIZE got its default processing
}

TEST_F(MainWindowTest, MinimisedIconIsCentredRoundingTowardZero) {
    struct Case {
        int width, height;
        int x, y;
    };
    const Case cases[] = {{32, 32, 0, 0}, {33, 34, 1, 1}, {30, 31, 0, 0}, {100, 60, 34, 14}};
    m_toolkit.SetIconSize(32);
    for (const auto& c : cases) {
        m_toolkit.Do([c](ScriptedWindow* w) {
            w->SetIconic(true);
            w->SetClientRect(RECT{0, 0, c.width, c.height});
        });
        m_toolkit.Paint();
    }
    ScriptedWindow* w = Run();
    ASSERT_EQ(w->Draws().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(w->Draws()[i].x, cases[i].x) << i;
        EXPECT_EQ(w->Draws()[i].y, cases[i].y) << i;
        EXPECT_EQ(w->Draws()[i].icon, m_dlg.m_hIcon);
    }
    EXPECT_EQ(w->IconErases(), static_cast<int>(std::size(cases)));
    EXPECT_EQ(w->OpenPaints(), 0);
    EXPECT_EQ(m_dlg.OnQueryDragIcon(), m_dlg.m_hIcon);
}

TEST_F(MainWindowTest, RepaintRederivesTheAddressButTypingKeepsIt) {
    std::vector<std::string> field;
    auto snap = [&](ScriptedWindow* w) {
        field.push_back(w->GetItemText(IDC_ADDRESS_EDIT) + "|" + m_dlg.m_strAddress.str());
    };
    m_toolkit.Type(IDC_ADDRESS_EDIT, "127.0.0.9");
    m_toolkit.Do(snap);
    m_toolkit.Paint(); // no selection: the field empties
    m_toolkit.Do(snap);
    m_toolkit.Select(IDC_ADDRESS_LIST, 0);
    m_toolkit.Type(IDC_ADDRESS_EDIT, "127.0.0.77");
    m_toolkit.Do(snap); // typing with a selection keeps what is typed
    m_toolkit.Paint();
    m_toolkit.Do(snap);
    Run();
    EXPECT_EQ(field, (std::vector<std::string>{"127.0.0.9|127.0.0.9", "|", "127.0.0.77|127.0.0.77",
                                               "127.0.0.5|127.0.0.5"}));
}

TEST_F(MainWindowTest, RestoringFromMinimisedRepaintsTheWindow) {
    std::string afterRestore;
    m_toolkit.Type(IDC_ADDRESS_EDIT, "127.0.0.9");
    m_toolkit.Minimize();
    m_toolkit.Restore();
    m_toolkit.Do([&](ScriptedWindow* w) {
        EXPECT_FALSE(w->IsIconic());
        EXPECT_TRUE(w->PaintPending());
    });
    m_toolkit.Do([&](ScriptedWindow* w) { afterRestore = w->GetItemText(IDC_ADDRESS_EDIT); });
    Run();
    // The paint waited for the queue to empty; the script's Escape came after it.
    EXPECT_EQ(m_dlg.m_strAddress, "");
    EXPECT_EQ(afterRestore, "127.0.0.9");
}

TEST_F(MainWindowTest, EachTimerTickDispatchesAtMostOneEvent) {
    int pendingAfterTick = -1;
    m_toolkit.Paint(); // the first paint, out of the way
    m_toolkit.Tick();
    m_toolkit.Type(IDC_ADDRESS_EDIT, "1"); // dispatched by the tick
    m_toolkit.Do([&](ScriptedWindow*) {
        EXPECT_EQ(m_toolkit.PumpedEvents(), 1);
        pendingAfterTick = static_cast<int>(m_toolkit.PendingEvents());
    });
    m_toolkit.Type(IDC_ADDRESS_EDIT, "12");
    m_toolkit.Tick(); // nothing left to dispatch
    Run();
    EXPECT_EQ(pendingAfterTick, 2);
    EXPECT_EQ(m_toolkit.PumpedEvents(), 1);
    EXPECT_EQ(m_toolkit.EmptyPumps(), 1);
    EXPECT_EQ(m_dlg.m_strAddress, "12");
}

TEST_F(MainWindowTest, EscapeAndTheCloseBoxEndTheWindow) {
    m_toolkit.CloseBox();
    EXPECT_EQ(Run()->Result(), IDCANCEL);
    m_toolkit.PressEscape();
    EXPECT_EQ(Run()->Result(), IDCANCEL);
    EXPECT_EQ(m_toolkit.RunsEndedByExhaustion(), 0);
}

TEST_F(MainWindowTest, SocketStartFailureShowsOnlyItsMessage) {
    SetSocketInitHook([] { return FALSE; });
    EXPECT_FALSE(m_app.InitInstance());
    ASSERT_EQ(m_toolkit.Boxes().size(), 1u);
    EXPECT_EQ(m_toolkit.Boxes()[0].text, "Windows sockets initialization failed.");
    EXPECT_EQ(m_toolkit.Boxes()[0].caption, AfxGetAppName());
    EXPECT_EQ(m_toolkit.Boxes()[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_TRUE(m_toolkit.ModalRuns().empty());
}

TEST_F(MainWindowTest, InitInstanceRunsTheMainWindowAndEndsWithIt) {
    m_toolkit.PressEscape();
    EXPECT_FALSE(m_app.InitInstance());
    EXPECT_EQ(m_toolkit.ModalRuns(), (std::vector<int>{IDD_SERVERFINDER_DIALOG}));
    EXPECT_TRUE(m_toolkit.Boxes().empty());
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
}

// A run-time library that cannot be loaded gives one box of its own before the main window opens,
// and the program runs on: a missing file and one that is no library at all.
TEST_F(MainWindowTest, EachLibraryThatCannotBeLoadedIsReportedBeforeTheWindow) {
    const std::filesystem::path libs = m_dir.Path() / "libs";
    std::filesystem::create_directory(libs);
    m_dir.Write("libs/libpitlark-icmp.so", "not a library");
    SetLibrarySearchFolders({libs.string()});
    size_t boxesBeforeWindow = 0;
    m_toolkit.Do([&](ScriptedWindow*) { boxesBeforeWindow = m_toolkit.Boxes().size(); });
    m_toolkit.PressEscape();
    EXPECT_FALSE(m_app.InitInstance());
    SetLibrarySearchFolders({});
    ASSERT_EQ(m_toolkit.Boxes().size(), 2u);
    EXPECT_EQ(boxesBeforeWindow, 2u);
    EXPECT_EQ(m_toolkit.Boxes()[0].text,
              "Could not load libpitlark-winsock.so: not found beside the program or in its library folders\n"
              "PING_TIME stays empty.");
    const std::string& icmp = m_toolkit.Boxes()[1].text;
    EXPECT_EQ(
        icmp.rfind("Could not load libpitlark-icmp.so: " + (libs / "libpitlark-icmp.so").string() + ": ", 0),
        0u)
        << icmp;
    EXPECT_EQ(icmp.substr(icmp.find('\n')), "\nPING_TIME stays empty.");
    for (const ScriptedBox& box : m_toolkit.Boxes()) {
        EXPECT_EQ(box.caption, "Library Error");
        EXPECT_EQ(box.type, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(box.ownerTemplate, 0);
    }
    EXPECT_EQ(m_toolkit.ModalRuns(), (std::vector<int>{IDD_SERVERFINDER_DIALOG}));
    EXPECT_EQ(g_nWinsockUsers, 0);
    EXPECT_EQ(g_pWinsockTable, nullptr);
}

// Both found: no box, and both stay loaded while the window runs, so that an echo's binding and
// release cost a reference count: the same binding before and after it, the service still loaded.
TEST_F(MainWindowTest, TheLibrariesAreHeldWhileTheWindowRunsAndEchoesOnlyCountReferences) {
    LONG usersWhileRunning = 0;
    const WinsockEntryTable* before = nullptr;
    const WinsockEntryTable* after = nullptr;
    bool icmpStillLoaded = false;
    m_toolkit.Do([&](ScriptedWindow*) {
        usersWhileRunning = g_nWinsockUsers;
        before = g_pWinsockTable;
        { CIcmpEcho echo; }
        after = g_pWinsockTable;
        const std::string icmp = FindInFolders(LibrarySearchFolders(), kIcmpLibraryName);
        void* held = icmp.empty() ? nullptr : ::dlopen(icmp.c_str(), RTLD_NOW | RTLD_NOLOAD);
        icmpStillLoaded = held != nullptr;
        if (held)
            ::dlclose(held);
    });
    m_toolkit.PressEscape();
    EXPECT_FALSE(m_app.InitInstance());
    EXPECT_TRUE(m_toolkit.Boxes().empty());
    EXPECT_EQ(usersWhileRunning, 1);
    EXPECT_NE(before, nullptr);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(icmpStillLoaded);
    EXPECT_EQ(g_nWinsockUsers, 0);
}

} // namespace
