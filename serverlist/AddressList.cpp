// The main window's address list: read once from the address file, and the address it selects.
#include "app/ServerFinderDlg.h"
#include "platform/core/CFile.h"
#include "serverlist/AddressFile.h"
#include "serverlist/AddressFileLocation.h"

inline constexpr const char* kFileErrorText = "There was an error opening the file: address.ini.";
inline constexpr const char* kFileErrorCaption = "ERROR!";

namespace {
// The file's first bytes; false when it cannot be opened or fails while being read, so that a
// file that opens but cannot be read (an I/O error) is reported like one that does not open.
bool ReadAddressBytes(const char* path, char (&bytes)[kAddressFileLimit], UINT& count) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) return false;
    try {
        count = file.Read(bytes, sizeof bytes);
    } catch (const CFileException&) {
        return false;
    }
    return true;
}
}  // namespace

void CServerFinderDlg::LoadAddressList() {
    char bytes[kAddressFileLimit];
    UINT count = 0;
    bool read = false;
    for (const std::string& path : AddressFileCandidates())
        if ((read = ReadAddressBytes(path.c_str(), bytes, count))) break;
    if (!read) {
        MessageBox(kFileErrorText, kFileErrorCaption, MB_OK | MB_ICONEXCLAMATION);
        m_nEntryCount = 0;
        return;
    }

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
