#include "sweep/SweepReply.h"

#include <cstring>

#include "protocol/StatusDatagram.h"

void ReadSweepReply(const char* datagram, int length, SweepResult& result) {
    if (length > kReplyBufferSize) {
        result.status = SweepStatus::Error;
        result.error = "the reply is " + std::to_string(length) + " bytes long; at most " +
                       std::to_string(kReplyBufferSize) + " are read";
        return;
    }
    if (length <= 0) {
        result.status = SweepStatus::Silent;
        result.error = "the reply was an empty datagram";
        return;
    }
    const std::string text(datagram, strnlen(datagram, static_cast<size_t>(length)));
    if (text == kNoReplyText) {
        result.status = SweepStatus::Silent;
        result.error = "the reply \"NULL\" stands for no reply";
        return;
    }
    result.status = SweepStatus::Up;
    result.error.clear();
    result.reply = text;
    DecodedReply decoded = DecodeReply(CString(text));
    result.texts = std::move(decoded.texts);
    result.numbers = decoded.numbers;
    result.fields = SplitReplyFields(CString(text));
}
