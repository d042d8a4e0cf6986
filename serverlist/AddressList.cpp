// The main window's address list: read once from the address file, and the address it selects.
#include "app/ServerFinderDlg.h"
#include "platform/core/CFile.h"
#include "serverlist/AddressFile.h"

inline constexpr const char* kFileErrorText = "There was an error opening the file: address.ini.";
inline constexpr const char* kFileErrorCaption = "ERROR!";

void CServerFinderDlg::LoadAddressList() {
    CFile file;
    if (!file.Open(kAddressFileName, CFile::modeRead | CFile::typeBinary)) {
        MessageBox(kFileErrorText, kFileErrorCaption, MB_OK | MB_ICONEXCLAMATION);
        m_nEntryCount = 0;
        return;
    }
    char bytes[kAddressFileLimit];
    const UINT count = file.Read(bytes, sizeof bytes);
    file.Close();

    const EntryStrings entries = ParseAddressEntries(AddressTextFromBytes(bytes, static_cast<int>(count)));
    for (int n = 0; n < kEntryKeyCount; ++n) EntryString(n) = entries[static_cast<size_t>(n)];

    m_nEntryCount = 0;
    for (int n = 0; n < kEntryKeyCount; ++n) {
        if (EntryString(n).IsEmpty()) continue;
        m_listAddresses.AddString(EntryString(n));
        ++m_nEntryCount;
    }
}

void CServerFinderDlg::UpdateAddressFromSelection() {
    UpdateData(TRUE);
    const int selected = m_listAddresses.GetCurSel();
    CString text;
    if (selected != LB_ERR) m_listAddresses.GetText(selected, text);
    m_strAddress = AddressFromEntry(text);
    UpdateData(FALSE);
}

void CServerFinderDlg::OnSelchangeAddressList() { UpdateAddressFromSelection(); }
