#include "platform/PumpMessage.h"

#include "platform/Toolkit.h"

BOOL PumpOneMessage() { return Toolkit::Instance().PumpOneMessage() ? TRUE : FALSE; }
