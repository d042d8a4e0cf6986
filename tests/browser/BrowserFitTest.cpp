// Where the browser window goes on the screen and how wide its columns are.
#include <gtest/gtest.h>

#include <numeric>

#include "browser/BrowserFit.h"

namespace {
struct PlaceCase {
    const char* what;
    ScreenBox available;
    std::optional<ScreenBox> main;
    int wantedWidth, wantedHeight;
    ScreenBox expected;
};

bool Inside(const ScreenBox& box, const ScreenBox& area) {
    return box.x >= area.x && box.y >= area.y && box.Right() <= area.Right() && box.Bottom() <= area.Bottom();
}
bool Overlap(const ScreenBox& a, const ScreenBox& b) {
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}
} // namespace

TEST(PlaceBrowserTest, BesideTheMainWindowWhereThereIsRoomElseOverItNeverOffTheScreen) {
    constexpr int kMinimum = 640;
    const ScreenBox small{0, 0, 1024, 768}, large{0, 0, 1280, 900}, panel{0, 28, 1280, 872};
    const ScreenBox mainLeft{0, 0, 440, 330};
    const PlaceCase cases[] = {
        {"no room beside on a small screen: over the main window, 90% wide",
         small,
         mainLeft,
         1000,
         460,
         {0, 0, 921, 460}},
        {"room for less than wanted but enough: beside, narrower",
         large,
         mainLeft,
         1000,
         460,
         {440, 0, 840, 460}},
        {"room for all of it on the right",
         large,
         ScreenBox{100, 50, 300, 200},
         800,
         460,
         {400, 50, 800, 460}},
        {"room only on the left", large, ScreenBox{900, 50, 380, 330}, 800, 460, {100, 50, 800, 460}},
        {"more room on the left than the right, neither whole",
         large,
         ScreenBox{760, 50, 440, 330},
         1000,
         460,
         {0, 50, 760, 460}},
        {"a main window low on the screen: the top moves up to fit",
         large,
         ScreenBox{0, 700, 440, 180},
         1000,
         460,
         {440, 440, 840, 460}},
        {"taller than the area: as tall as the area, below its panel",
         panel,
         mainLeft,
         1000,
         2000,
         {440, 28, 840, 872}},
        {"a main window off the right edge: over it, inside the area",
         small,
         ScreenBox{900, 600, 440, 330},
         700,
         300,
         {200, 468, 700, 300}},
        {"a second monitor to the right",
         ScreenBox{1280, 0, 1024, 768},
         ScreenBox{1280, 0, 440, 330},
         1000,
         460,
         {1280, 0, 921, 460}},
        {"no main window: centred", small, std::nullopt, 800, 400, {112, 184, 800, 400}},
    };
    for (const PlaceCase& c : cases) {
        const ScreenBox box = PlaceBrowser(c.available, c.main, c.wantedWidth, c.wantedHeight, kMinimum);
        EXPECT_EQ(box, c.expected) << c.what << ": got " << box.x << "," << box.y << " " << box.width << "x"
                                   << box.height;
        EXPECT_TRUE(Inside(box, c.available)) << c.what;
        EXPECT_LE(box.width, c.available.width * 9 / 10) << c.what;
    }
    // Beside means beside: where the browser goes next to the main window, it covers none of it.
    EXPECT_FALSE(Overlap(PlaceBrowser(large, mainLeft, 1000, 460, kMinimum), mainLeft));
}

TEST(FitColumnWidthsTest, ContentsWhenTheyFitElseTheWidestCutDownToACommonWidth) {
    const std::vector<ColumnWant> columns = {{40, 40}, {300, 60}, {120, 60}, {500, 40}, {50, 50}};
    const auto sum = [](const std::vector<int>& w) { return std::accumulate(w.begin(), w.end(), 0); };

    EXPECT_EQ(FitColumnWidths(columns, 1010), (std::vector<int>{40, 300, 120, 500, 50})) << "everything fits";
    EXPECT_EQ(FitColumnWidths(columns, 2000), (std::vector<int>{40, 300, 120, 500, 50})) << "no column grows";

    const std::vector<int> cut = FitColumnWidths(columns, 700);
    EXPECT_EQ(cut, (std::vector<int>{40, 245, 120, 245, 50})) << "the two widest share what is left";
    EXPECT_EQ(sum(cut), 700);

    EXPECT_EQ(FitColumnWidths(columns, 100), (std::vector<int>{40, 60, 60, 40, 50})) << "never below a floor";

    std::vector<ColumnWant> userSized = columns;
    userSized[3].fixed = true;
    const std::vector<int> kept = FitColumnWidths(userSized, 700);
    EXPECT_EQ(kept[3], 500) << "a width the user set stays";
    EXPECT_EQ(kept, (std::vector<int>{40, 60, 60, 500, 50}));
    EXPECT_EQ(FitColumnWidths({}, 100), std::vector<int>{});
}

// Short columns (numbers, short words) keep their contents' width while the text columns share the
// rest; they give way only once every text column is at its floor.
TEST(FitColumnWidthsTest, ShortColumnsKeepTheirWidthUntilTheTextColumnsAreAtTheirFloors) {
    // Entry, Description, Status, HOST, Ping ms
    const std::vector<ColumnWant> columns = {
        {30, 30, false, true}, {300, 60}, {90, 50, false, true}, {400, 40}, {70, 60, false, true}};
    struct Case {
        int room;
        std::vector<int> widths;
        const char* why;
        bool wholeShort = false; // the short columns' floors at their wanted widths, as the window sets them
    };
    for (const Case& c :
         {Case{890, {30, 300, 90, 400, 70}, "everything fits"},
          Case{490, {30, 150, 90, 150, 70}, "the text columns share what the short ones leave"},
          Case{290, {30, 60, 90, 40, 70}, "the text columns at their floors, the short ones whole"},
          Case{250, {30, 60, 60, 40, 60}, "then the short ones are cut, never below their floors"},
          Case{100, {30, 60, 50, 40, 60}, "the floors alone"},
          Case{
              490, {30, 150, 90, 150, 70}, "short columns kept whole: the text columns share the rest", true},
          Case{250,
               {30, 60, 90, 40, 70},
               "short columns kept whole: wider than the room, so it scrolls",
               true}}) {
        SCOPED_TRACE(c.why);
        std::vector<ColumnWant> wants = columns;
        for (ColumnWant& w : wants)
            if (c.wholeShort && w.shortWords)
                w.floor = w.wanted;
        EXPECT_EQ(FitColumnWidths(wants, c.room), c.widths);
    }
    std::vector<ColumnWant> userSized = columns;
    userSized[1].fixed = true;
    EXPECT_EQ(FitColumnWidths(userSized, 570), (std::vector<int>{30, 300, 90, 80, 70}))
        << "a width the user set stays, and the other text column gives way first";
    EXPECT_EQ(FitColumnWidths(userSized, 490), (std::vector<int>{30, 300, 60, 40, 60}))
        << "then the short ones";
}
