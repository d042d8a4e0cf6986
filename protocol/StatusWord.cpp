#include "protocol/StatusWord.h"

const char* StatusWord(SweepStatus status) {
    switch (status) {
    case SweepStatus::Up:
        return "up";
    case SweepStatus::Silent:
        return "silent";
    case SweepStatus::Refused:
        return "refused";
    case SweepStatus::Unreachable:
        return "unreachable";
    case SweepStatus::Error:
        return "error";
    }
    return "error";
}
