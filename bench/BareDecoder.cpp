#include <cstdio>
#include <cstdlib>

#include "bench/Bare.h"

namespace {
const char* const kRaceTypes[] = {"Novice",      "Intermediate - Short", "Intermediate - Long",
                                  "Pro - Short", "Pro - Long",           "Grand Prix"};
}

void BareDecode(const std::string& reply, BareFields& f) {
    f = BareFields{};
    const std::string work = reply + '\x01';
    std::string text;
    int field = 0;
    for (size_t i = 0; i < 150 && i < work.size(); ++i) {
        if (work[i] != '\x01') {
            text += work[i];
            continue;
        }
        switch (field++) {
        case 2:
            f.host = text;
            break;
        case 3:
            f.track = text;
            break;
        case 5:
            f.players = text;
            break;
        case 7: {
            const int n = std::atoi(text.c_str());
            if (n >= 0 && n < 6)
                f.raceType = kRaceTypes[n];
            break;
        }
        case 9:
            f.session = text == "y" ? "Practice" : text == "n" ? "Choosing Track" : "";
            break;
        case 11: {
            if (!text.empty())
                text[0] = '0';
            char minutes[24];
            std::snprintf(minutes, sizeof minutes, "%d Mins", std::atoi(text.c_str()) / 60);
            f.timeLeft = minutes;
            break;
        }
        }
        text.clear();
    }
}
