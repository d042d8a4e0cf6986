#pragma once
// The one spelling of a sweep result's status, as every front end prints it.
#include "sweep/Sweep.h"

// "up", "silent", "refused", "unreachable", "error".
inline const char* SweepStatusWord(SweepStatus status) {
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
