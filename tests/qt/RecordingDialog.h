#pragma once
// A dialog for the toolkit's tests: runs any template, records every message it gets in order, and
// lets a test hook initialisation, exchange, commands, paints and ticks.
#include <functional>
#include <vector>

#include "platform/windowing/CDialog.h"
#include "platform/windowing/DataExchange.h"

class QtWindowHost;

struct RecordedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class CRecordingDlg : public CDialog {
public:
    explicit CRecordingDlg(UINT templateId, CWnd* parent = nullptr) : CDialog(templateId, parent) {}

    BOOL OnInitDialog() override;
    // The live window; only while the dialog runs.
    QtWindowHost& Host() const;

    int Count(UINT message) const;
    int CountCommand(int id, WORD code) const;
    // The WM_COMMAND messages in order, as (id, code, lParam).
    std::vector<RecordedMessage> Commands() const;

    std::vector<RecordedMessage> m_messages;
    BOOL m_bInitResult = TRUE;
    std::function<void(CRecordingDlg&)> m_onInit;
    std::function<void(CDataExchange*)> m_exchange;
    // A WM_COMMAND before the dialog's own handling; true when the test took it.
    std::function<bool(int id, WORD code)> m_onCommand;
    std::function<void()> m_onPaint;
    std::function<void(UINT id)> m_onTimer;

    void OnPaint();
    void OnTimer(UINT id);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DECLARE_MESSAGE_MAP()
};
