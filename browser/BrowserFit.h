#pragma once
// How the browser window fits the screen and its columns fit the window: pure rules over sizes in
// pixels, so that they are tested without a display.
#include <optional>
#include <vector>

struct ScreenBox {
    int x = 0, y = 0, width = 0, height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool operator==(const ScreenBox&) const = default;
};

// The browser's frame on the screen. It never leaves the available area and is at most 90% of its
// width. It goes beside the main window where the wanted width fits on either side, else beside it
// narrower where at least minimumWidth fits, else over the main window; its top is the main
// window's top as far as the area allows. Without a main window it is centred.
ScreenBox PlaceBrowser(const ScreenBox& available, const std::optional<ScreenBox>& mainFrame, int wantedWidth,
                       int wantedHeight, int minimumWidth);

// The widths the columns take: each its wanted width (its contents, already capped), and where their
// sum exceeds room, the widest text columns cut down to a common width until they fit, none below
// its floor. Short columns (numbers and short words) keep their wanted width; only once every text
// column is at its floor are they cut the same way. A fixed column (set by the user) keeps its
// wanted width.
struct ColumnWant {
    int wanted = 0;
    int floor = 0;
    bool fixed = false;
    bool shortWords = false;
};
std::vector<int> FitColumnWidths(const std::vector<ColumnWant>& columns, int room);
