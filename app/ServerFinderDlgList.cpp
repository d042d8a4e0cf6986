// The main window's address list: read once from the address file, and the address it selects.
#include "app/ServerFinderDlg.h"
#include "platform/core/Translation.h"
#include "serverlist/AddressFile.h"
#include "serverlist/AddressFileAccess.h"
#include "serverlist/AddressFileLocation.h"

inline constexpr const char* kFileErrorCaption = PITLARK_TEXT("Window", "ERROR!");

namespace {
// The classic line, then where the program looked and where a new list goes.
std::string FileErrorText() {
    return FillText(TranslateText("Window", "There was an error opening the file: address.ini.\nLooked in: "
                                            "%1\nA new list goes in: %2"),
                    {AddressFilePlaces(), NewAddressFilePlace()});
}
} // namespace

// Appends to the list box without clearing it, so a second load must go through ReloadAddressList,
// which empties the box and the strings first.
void CServerFinderDlg::LoadAddressList() {
    const std::optional<CString> text = ReadAddressListText();
    // A file that can't be read is told to the user and leaves a count of 0; the window stays
    // usable with a typed address.
    if (!text) {
        MessageBox(FileErrorText().c_str(), kFileErrorCaption, MB_OK | MB_ICONEXCLAMATION);
        m_nEntryCount = 0;
        return;
    }

    const EntryStrings entries = ParseAddressEntries(*text);
    for (int n = 0; n < kEntryKeyCount; ++n)
        EntryString(n) = entries[static_cast<size_t>(n)];

    m_nEntryCount = 0;
    // Empty entries get no line, so a line's index is not its entry number: with only entries 0, 2
    // and 5 filled, the box gains three lines and the count is 3.
    for (int n = 0; n < kEntryKeyCount; ++n) {
        if (EntryString(n).IsEmpty())
            continue;
        m_listAddresses.AddString(EntryString(n));
        ++m_nEntryCount;
    }
}

void CServerFinderDlg::UpdateAddressFromSelection() {
    UpdateData(TRUE);
    const int selected = m_listAddresses.GetCurSel();
    CString text;
    // Without a selection the text stays empty, and the address is derived from that.
    if (selected != LB_ERR)
        m_listAddresses.GetText(selected, text);
    m_strAddress = AddressFromEntry(text);
    UpdateData(FALSE);
}

void CServerFinderDlg::OnSelchangeAddressList() {
    UpdateAddressFromSelection();
}
