// Where the address list is looked for, by environment.
#include <gtest/gtest.h>

#include "serverlist/AddressFileLocation.h"

namespace {

struct LocationCase {
    const char* name;
    const char* xdgConfigHome;
    const char* home;
    std::vector<std::string> expected;
};

class AddressFileLocation : public testing::TestWithParam<LocationCase> {};

TEST_P(AddressFileLocation, WorkingDirectoryFirstThenTheUsersConfigFolder) {
    const auto& c = GetParam();
    EXPECT_EQ(AddressFileCandidates(c.xdgConfigHome, c.home), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, AddressFileLocation,
    testing::Values(
        LocationCase{"XdgSet", "/x/conf", "/home/u", {"address.ini", "/x/conf/pitlark/address.ini"}},
        LocationCase{"XdgUnset", nullptr, "/home/u", {"address.ini", "/home/u/.config/pitlark/address.ini"}},
        LocationCase{"XdgEmpty", "", "/home/u", {"address.ini", "/home/u/.config/pitlark/address.ini"}},
        LocationCase{"XdgRelativeIsIgnored",
                     "conf",
                     "/home/u",
                     {"address.ini", "/home/u/.config/pitlark/address.ini"}},
        LocationCase{"NoHomeNoXdg", nullptr, nullptr, {"address.ini"}},
        LocationCase{"RelativeHome", nullptr, "home", {"address.ini"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
