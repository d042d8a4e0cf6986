// Any bytes as the address file: reading it and taking addresses back out must not crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "serverlist/AddressFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CString text = AddressTextFromBytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (text.GetLength() > kAddressFileLimit) std::abort();
    EntryStrings entries = ParseAddressEntries(text);
    for (const CString& entry : entries) {
        CString address = AddressFromEntry(entry);
        if (address.GetLength() > entry.GetLength()) std::abort();
    }
    AddressFromEntry(text);
    return 0;
}
