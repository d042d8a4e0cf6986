#include "browser/BrowserFit.h"

#include <algorithm>
#include <functional>

namespace {
// The start that puts length units inside [low, high], as far as they fit: low when they do not.
int Clamp(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

// A column's width with the text columns at textCommon and the short ones at shortCommon.
int WidthAt(const ColumnWant& c, int textCommon, int shortCommon) {
    const int common = c.shortWords ? shortCommon : textCommon;
    return c.fixed ? c.wanted : std::max(c.floor, std::min(c.wanted, common));
}

int SumAt(const std::vector<ColumnWant>& columns, int textCommon, int shortCommon) {
    int sum = 0;
    for (const ColumnWant& c : columns)
        sum += WidthAt(c, textCommon, shortCommon);
    return sum;
}

// The largest common width up to widest whose sum fits room; 0 when none does.
int LargestFitting(int widest, int room, const std::function<int(int)>& sumAt) {
    int low = 0, high = widest;
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (sumAt(mid) <= room)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}
} // namespace

ScreenBox PlaceBrowser(const ScreenBox& available, const std::optional<ScreenBox>& mainFrame, int wantedWidth,
                       int wantedHeight, int minimumWidth) {
    const int widest = available.width * 9 / 10;
    ScreenBox box;
    box.width = std::max(1, std::min(wantedWidth, widest));
    box.height = std::max(1, std::min(wantedHeight, available.height));
    minimumWidth = std::min(minimumWidth, box.width);
    if (!mainFrame) {
        box.x = available.x + (available.width - box.width) / 2;
        box.y = available.y + (available.height - box.height) / 2;
        return box;
    }
    const ScreenBox& main = *mainFrame;
    const int roomRight = available.Right() - std::max(main.Right(), available.x);
    const int roomLeft = std::min(main.x, available.Right()) - available.x;
    if (roomRight >= box.width) {
        box.x = main.Right();
    } else if (roomLeft >= box.width) {
        box.x = main.x - box.width;
    } else if (std::max(roomRight, roomLeft) >= minimumWidth) {
        const bool right = roomRight >= roomLeft;
        box.width = right ? roomRight : roomLeft;
        box.x = right ? main.Right() : main.x - box.width;
    } else {
        box.x = Clamp(main.x, box.width, available.x, available.Right());
    }
    box.y = Clamp(main.y, box.height, available.y, available.Bottom());
    return box;
}

std::vector<int> FitColumnWidths(const std::vector<ColumnWant>& columns, int room) {
    int widest = 0;
    for (const ColumnWant& c : columns)
        widest = std::max(widest, c.wanted);
    // The text columns give way first; the floors alone may not fit, and then they are what is given.
    int shortCommon = widest;
    const int textCommon =
        LargestFitting(widest, room, [&](int common) { return SumAt(columns, common, shortCommon); });
    if (SumAt(columns, textCommon, shortCommon) > room)
        shortCommon = LargestFitting(widest, room, [&](int common) { return SumAt(columns, 0, common); });
    std::vector<int> widths;
    for (const ColumnWant& c : columns)
        widths.push_back(WidthAt(c, textCommon, shortCommon));
    return widths;
}
