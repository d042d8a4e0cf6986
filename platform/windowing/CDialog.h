#pragma once
// A modal dialog built from a template. IDOK and IDCANCEL that the map does not take reach OnOK and
// OnCancel; Escape and the close box reach OnCancel.
#include "platform/windowing/CWnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

    virtual int DoModal();
    virtual BOOL OnInitDialog();
    void EndDialog(int result);
    UINT GetTemplateId() const { return m_nIDTemplate; }

protected:
    virtual void OnOK();
    virtual void OnCancel();
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
};
