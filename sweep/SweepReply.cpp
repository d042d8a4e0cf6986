#include "sweep/SweepReply.h"

#include <cstring>

#include "platform/core/Translation.h"
#include "protocol/StatusDatagram.h"

void ReadSweepReply(const char* datagram, int length, SweepResult& result) {
    if (length > kReplyBufferSize) {
        result.status = SweepStatus::Error;
        result.error = FillText(TranslateText("Browser", "the reply is %1 bytes long; at most %2 are read"),
                                {std::to_string(length), std::to_string(kReplyBufferSize)});
        return;
    }
    if (length <= 0) {
        result.status = SweepStatus::Silent;
        result.error = TranslateText("Browser", "the reply was an empty datagram");
        return;
    }
    const std::string text(datagram, strnlen(datagram, static_cast<size_t>(length)));
    if (text == kNoReplyText) {
        result.status = SweepStatus::Silent;
        result.error = TranslateText("Browser", "the reply \"NULL\" stands for no reply");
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
