// A host-lookup answer of any shape (no official name, no alias list, addresses of any length, texts
// of any length) copied by the socket base: it must take the official name, every alias and the
// first address exactly, take nothing from an answer without a usable address, and read nothing
// beyond what the answer holds.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "echo/CWinsockFile.h"
#include "echo/WinsockEntryTable.h"

namespace {
void Check(bool condition) {
    if (!condition)
        std::abort();
}

// What the lookup answers, kept alive for as long as the socket base reads it.
struct Answer {
    bool found = false;
    std::vector<std::string> texts; // the official name, then the aliases
    std::vector<char*> aliases;
    std::vector<std::vector<char>> addresses;
    std::vector<char*> addressList;
    ws::hostent host{};
} g_answer;

ws::hostent* Answered() {
    return g_answer.found ? &g_answer.host : nullptr;
}
ws::hostent* ByName(const char*) {
    return Answered();
}
ws::hostent* ByAddress(const char*, int, int) {
    return Answered();
}
int LastLookupError() {
    return 11001;
} // host not found

// The socket library in the process, its lookups answering from g_answer.
void InstallLookups() {
    static WinsockEntryTable table{};
    ForEachWinsockEntry(table, [](const char*, auto& entry, auto fallback) { entry = fallback; });
    table.inet_addr = &ws::inet_addr;
    table.inet_ntoa = &ws::inet_ntoa;
    table.gethostbyname = &ByName;
    table.gethostbyaddr = &ByAddress;
    table.WSAGetLastError = &LastLookupError;
    g_pWinsockTable = &table;
    g_nWinsockUsers = 1; // bound and started: no socket base starts or stops it
}

class Socket : public CWinsockFile {
public:
    BOOL Open(const char*, UINT, CFileException*) override { return TRUE; }
    BOOL Prepare() override { return TRUE; }
    std::vector<std::string> Aliases() const {
        std::vector<std::string> out;
        for (POSITION p = m_listAliases.GetHeadPosition(); p;)
            out.push_back(m_listAliases.GetNext(p).str());
        return out;
    }
};

std::string CText(const std::string& s) {
    return s.c_str();
} // as far as a C string reaches
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = (InstallLookups(), true);
    (void)installed;
    FuzzedDataProvider in(data, size);
    const std::string text = CText(in.ConsumeRandomLengthString(64));
    Answer& a = g_answer;
    a = Answer{};
    a.found = in.ConsumeBool();
    const bool hasName = in.ConsumeBool(), hasAliases = in.ConsumeBool(), hasAddresses = in.ConsumeBool();
    const short length = in.ConsumeIntegralInRange<short>(-1, 16);
    a.texts.push_back(in.ConsumeRandomLengthString(300));
    for (int n = in.ConsumeIntegralInRange(0, 12); n > 0; --n)
        a.texts.push_back(in.ConsumeRandomLengthString(100));
    for (int n = in.ConsumeIntegralInRange(0, 4); n > 0; --n) {
        std::vector<char> address = in.ConsumeBytes<char>(static_cast<size_t>(std::max<short>(length, 0)));
        address.resize(static_cast<size_t>(std::max<short>(length, 0))); // exactly h_length bytes each
        a.addresses.push_back(std::move(address));
    }
    for (size_t i = 1; i < a.texts.size(); ++i)
        a.aliases.push_back(a.texts[i].data());
    a.aliases.push_back(nullptr);
    for (auto& address : a.addresses)
        a.addressList.push_back(address.data());
    a.addressList.push_back(nullptr);
    a.host = {hasName ? a.texts[0].data() : nullptr, hasAliases ? a.aliases.data() : nullptr,
              static_cast<short>(ws::AF_INET), length, hasAddresses ? a.addressList.data() : nullptr};

    Socket socket;
    socket.SetAddress(text.c_str());
    CString hostName, dottedAddress;
    socket.GetHostName(hostName);
    socket.GetAddress(dottedAddress);
    const std::vector<std::string> aliases = socket.Aliases();

    const bool dotted = text.find_first_not_of("0123456789.") == std::string::npos;
    const bool usable = dotted || (hasAddresses && !a.addresses.empty() && length >= 4);
    if (!a.found || !usable) {
        // Nothing taken: a dotted text keeps itself as both texts, a host name leaves both empty.
        const char* kept = dotted ? text.c_str() : "";
        Check(aliases.empty() && hostName == kept && dottedAddress == kept);
        return 0;
    }
    std::string expectedAddress = text;
    if (!dotted) {
        ws::in_addr first{};
        std::memcpy(&first, a.addresses[0].data(), 4);
        expectedAddress = ws::inet_ntoa(first);
    }
    Check(dottedAddress == expectedAddress.c_str());
    Check(hostName == (hasName ? CText(a.texts[0]).c_str() : ""));
    std::vector<std::string> expectedAliases;
    if (hasAliases)
        for (size_t i = 1; i < a.texts.size(); ++i)
            expectedAliases.push_back(CText(a.texts[i]));
    Check(aliases == expectedAliases);
    return 0;
}
