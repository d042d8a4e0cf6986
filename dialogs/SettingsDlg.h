#pragma once
// The two settings of the program, kept in memory for as long as the main window lives.
#include "platform/core/Translation.h"
#include "platform/windowing/CDialog.h"

constexpr int kQueryTimeoutMin = 5, kQueryTimeoutMax = 10, kQueryTimeoutDefault = 6;
constexpr int kPollPassesMin = 5, kPollPassesMax = 60, kPollPassesDefault = 10;

inline constexpr const char* kRangeErrorText =
    PITLARK_TEXT("Window", "Please enter a value\nin the specified range");
inline constexpr const char* kRangeErrorCaption = PITLARK_TEXT("Window", "Range Settings Error");

class CSettingsDlg : public CDialog {
public:
    explicit CSettingsDlg(CWnd* parent = nullptr);

    int m_nQueryTimeout;
    int m_nPollPasses;

    BOOL OnInitDialog() override;
    void OnChangeValue();
    void OnOkButton();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // Escape and the close box put back the values the dialog opened with, so that a value typed
    // but never confirmed cannot reach a query or a polling run.
    void OnCancel() override;

private:
    int m_nOpenedTimeout = kQueryTimeoutDefault;
    int m_nOpenedPasses = kPollPassesDefault;

    DECLARE_MESSAGE_MAP()
};
