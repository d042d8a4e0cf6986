// The help page shows an address.ini line as an example; read through the real reader, that line
// must give the entry and the address the page says it gives.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "serverlist/AddressFile.h"

#ifndef PITLARK_HELP_PAGE_SOURCE
#error "the test target names the help page's source"
#endif

namespace {

std::string PreformattedExample(const std::string& page) {
    const auto open = page.find("<pre>");
    const auto close = page.find("</pre>");
    if (open == std::string::npos || close == std::string::npos || close < open)
        return {};
    return page.substr(open + 5, close - open - 5);
}

TEST(HelpPageExample, GivesTheEntryAndAddressThePagePromises) {
    std::ifstream in(PITLARK_HELP_PAGE_SOURCE);
    ASSERT_TRUE(in) << PITLARK_HELP_PAGE_SOURCE;
    std::stringstream page;
    page << in.rdbuf();
    const std::string example = PreformattedExample(page.str());
    ASSERT_FALSE(example.empty());
    // The example is the whole file the page has in mind, so the page's own mention of "index"
    // does not count.
    const EntryStrings entries = ParseAddressEntries(CString(example));
    EXPECT_EQ(entries[0], CString("127.0.0.1 0=Local test circuit"));
    EXPECT_EQ(AddressFromEntry(entries[0]), CString("127.0.0.1"));
    for (int n = 1; n < kEntryKeyCount; ++n)
        EXPECT_TRUE(entries[static_cast<size_t>(n)].IsEmpty()) << n;
}

} // namespace
