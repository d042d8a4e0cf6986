#pragma once
// Where the progress bar stands at an entry of a polling pass. Both divisions truncate and come
// before the multiplication, so many passes over several entries can leave the bar at 0.
inline int PollingProgress(int progressBase, int passCount, int entryCount, int entryIndex) {
    return progressBase + ((100 / passCount) / entryCount) * (entryIndex + 1);
}
