// Any bytes as a status reply: the decoder must neither crash nor read past its window.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "protocol/ReplyDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CString reply(reinterpret_cast<const char*>(data), static_cast<int>(size));
    int calls = 0;
    int last = -1;
    DecodeReplyFields(reply, [&](ReplyField field, const CString& text) {
        // At most one call per field, in reply order, each field's text within the window.
        if (static_cast<int>(field) <= last || text.GetLength() >= kReplyWindow)
            std::abort();
        last = static_cast<int>(field);
        ++calls;
    });
    if (calls > 6)
        std::abort();
    TimeLeftText(reply);
    return 0;
}
