#include "platform/windowing/PumpMessage.h"

#include "platform/windowing/Toolkit.h"

BOOL PumpOneMessage() {
    return Toolkit::Instance().PumpOneMessage() ? TRUE : FALSE;
}
BOOL PumpOneMessageWithin(UINT maxWaitMs) {
    return Toolkit::Instance().PumpOneMessageWithin(maxWaitMs) ? TRUE : FALSE;
}
std::uint64_t PumpTickCount() {
    return Toolkit::Instance().TickCount();
}
