#pragma once
// The main window as the browser sees it, for tests: answers set by the test, calls recorded.
#include <string>
#include <vector>

#include "browser/BrowserHost.h"

struct FakeBrowserHost : BrowserHost {
    bool PollingRun() const override { return polling; }
    std::chrono::milliseconds QueryTimeout() const override { return timeout; }
    void UseAddress(const std::string& address) override { used.push_back(address); }
    void ListChanged() override { ++listChanged; }
    void ServerCameUp(const BrowserRow& row) override { cameUp.push_back(row.address); }

    bool polling = false;
    std::chrono::milliseconds timeout{500};
    std::vector<std::string> used;
    int listChanged = 0;
    std::vector<std::string> cameUp;
};
