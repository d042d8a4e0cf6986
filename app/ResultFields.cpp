/*
 * Spreads a decoded reply over the strings that CResultFields refers to, pushing them to the
 * controls after each field.
 */
#include "app/ResultFields.h"

#include "protocol/ReplyDecoder.h"

namespace {
CString& Member(const CResultFields& f, ReplyField field) {
    switch (field) {
    case ReplyField::Host:
        return f.host;
    case ReplyField::Track:
        return f.track;
    case ReplyField::Players:
        return f.players;
    case ReplyField::RaceType:
        return f.raceType;
    case ReplyField::Session:
        return f.session;
    case ReplyField::TimeLeft:
        return f.timeLeft;
    }
    // Needed for a value outside the enumerators; without a default label, compilers can still
    // warn about an unhandled one.
    return f.timeLeft;
}
} // namespace

void ClearResultFields(const CResultFields& f) {
    for (CString* s : {&f.host, &f.timeLeft, &f.players, &f.track, &f.session, &f.raceType, &f.pingTime})
        s->Empty();
    f.window.UpdateData(FALSE);
}

void ShowReply(const CResultFields& f, CString reply) {
    // Later UpdateData(FALSE) calls write every bound string back, so a control's newer text must
    // be read first or it would be lost.
    f.window.UpdateData(TRUE);
    ClearResultFields(f);
    DecodeReplyFields(reply, [&](ReplyField field, const CString& text) {
        Member(f, field) = text;
        f.window.UpdateData(FALSE);
    });
}
