#include "platform/windowing/PumpMessage.h"

#include "platform/windowing/Toolkit.h"

BOOL PumpOneMessage() { return Toolkit::Instance().PumpOneMessage() ? TRUE : FALSE; }
