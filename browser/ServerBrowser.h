#pragma once
// The server browser without its window: the rows from the address file, a refresh on the worker
// thread, the status line and progress, using a row, and the list's edits. The window (or a test)
// shows what it holds and forwards the user's commands; everything here runs on the window thread
// except the engine.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/AddressListFile.h"
#include "browser/BrowserHost.h"
#include "browser/BrowserRefresh.h"
#include "browser/BrowserTable.h"
#include "browser/LanSearch.h"
#include "platform/core/FileStamp.h"

class ServerBrowser {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void RowsAboutToReset() = 0;     // rows are about to come and go
        virtual void RowsReset() = 0;            // rows came and went
        virtual void RowChanged(size_t row) = 0; // one row's cells changed
        virtual void AllRowsChanged() = 0;       // every row's cells may have changed, none came or went
        virtual void StateChanged() = 0;         // the status line, progress or enabled commands
    };

    // wake runs on the worker when results wait: it must make the window thread call TakeResults.
    ServerBrowser(BrowserHost& host, std::string addressFile, std::function<void()> wake);

    void SetListener(Listener* listener) { m_pListener = listener; }
    const BrowserTable& Table() const { return m_table; }
    const std::string& AddressFile() const { return m_strFile; }

    // Reads the rows from the address file again, keeping the last results of rows whose entry
    // and address stay; a refresh under way goes on for the rows it has not answered yet. False
    // (and the reason on the status line) when the file cannot be read.
    bool Reload();
    // Reads the rows again when the file changed on disk since they were read (a look at its
    // stamp, cheap enough for a timer); true when it did.
    bool FollowFile();
    // Rows given directly, in place of the file's, until the next Reload.
    void SetRows(std::vector<BrowserRow> rows);

    // Reads the file's rows again (unless they were given directly), then queries every row at
    // once; a refresh still running is ended first.
    void Refresh();
    void StopRefresh();
    // Finds servers on the LAN on the worker: those the list does not hold become LAN rows, in
    // place of the last search's. The window's Add... fills its dialog from such a row.
    void FindOnLan();
    bool FindingOnLan() const { return m_lan.Running(); }
    // Puts the results that wait into their rows, a bounded number at a time: the rest come at
    // the next wake, so that the window thread's other events get their turn in between.
    void TakeResults();

    // In the user's language already, as every message and tool tip of the browser's logic.
    std::string StatusLine() const;
    int ProgressDone() const { return m_table.Counts().Done(); }
    int ProgressTotal() const { return static_cast<int>(m_table.ListedCount()); }

    // Using a row and editing are disabled while the main window runs its polling.
    bool CommandsEnabled() const { return !m_host.PollingRun(); }
    bool UseRow(size_t row);
    ListEditResult Add(const std::string& address, const std::string& description);
    // The entries of the given rows as they show now, for a question to the user.
    std::vector<SeenEntry> SeenEntries(const std::vector<size_t>& rows) const;
    // The entries of the given rows, after the window has asked for confirmation.
    ListEditResult Remove(const std::vector<size_t>& rows);
    // The entries the user confirmed, each only while it still gives the address the user saw.
    ListEditResult RemoveEntries(const std::vector<SeenEntry>& entries);

    void SetAlertWhenUp(bool on) { m_bAlertWhenUp = on; }
    // The user is looking at the browser: a server coming up then needs no alert.
    void SetWatched(std::function<bool()> watched) { m_watched = std::move(watched); }

private:
    bool ReadRows();
    void ShowRows(std::vector<BrowserRow> rows);
    void StartPass(const std::function<bool(const BrowserRow&)>& include = {});
    void EndRefresh();
    void TakeLanFinds();
    void AfterEdit(const ListEditResult& result, bool refresh);
    void Changed();

    BrowserHost& m_host;
    std::string m_strFile;
    BrowserTable m_table;
    BrowserRefresh m_refresh;
    LanSearch m_lan;
    size_t m_lanFound = 0; // senders the running or last search found
    Listener* m_pListener = nullptr;
    std::function<void()> m_wake;
    std::deque<SweepResult> m_backlog; // taken from the worker, not yet put into rows
    bool m_bPassOver = false;          // the worker's pass has ended
    // The last edit or read message: the status line until the next refresh starts, an edit's until
    // the refresh that follows it ends.
    std::string m_strNote;
    bool m_bAlertWhenUp = false;
    bool m_bRowsFromFile = false; // false while the rows are ones given directly
    FileStamp m_stamp;            // the file's, when its rows were read
    std::function<bool()> m_watched;
    bool m_bListMissing = false; // the file does not exist: the status line says where one goes
};

// The engine's options for a refresh with the given Settings query timeout.
SweepOptions BrowserSweepOptions(std::chrono::milliseconds timeout);
