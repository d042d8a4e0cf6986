#pragma once
// A modal dialog built from a template. IDOK and IDCANCEL that the map does not take reach OnOK and
// OnCancel; Escape and the close box reach OnCancel.
#include "platform/windowing/CWnd.h"
#include "platform/windowing/Messages.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr)
        : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

    virtual int DoModal();
    virtual BOOL OnInitDialog();
    void EndDialog(int result);
    UINT GetTemplateId() const { return m_nIDTemplate; }
    // Escape and Enter get the dialog's keyboard handling (Cancel, the default button) only while
    // none of its handlers but the timer's runs: keys dispatched at a dispatch point inside a
    // handler reach the focused control alone, as with a bare message pump.
    bool TakesDialogKeys() const { return !IsHandling(WM_TIMER); }

protected:
    virtual void OnOK();
    virtual void OnCancel();
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
};
