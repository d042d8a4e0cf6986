#pragma once
// Message maps: a static table per class, searched from the most derived class to its bases.
#include <cstddef>
#include <type_traits>

#include "platform/core/CObject.h"
#include "platform/windowing/Messages.h"

class CCmdTarget;
using AFX_PMSG = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode; // notification code, WM_COMMAND only
    UINT nID;   // control or command id, WM_COMMAND only
    AFX_PMSG pfn;
    const char* name; // the handler's name, for diagnostics and tests
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* pBaseMap;
    const AFX_MSGMAP_ENTRY* entries;
    std::size_t count;
};

class CCmdTarget : public CObject {
public:
    static const AFX_MSGMAP* GetThisMessageMap() { return nullptr; }
    virtual const AFX_MSGMAP* GetMessageMap() const { return nullptr; }
    // The entry for a message, searching base maps after the class's own; null when none.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
    // Runs the mapped handler of a command; false when no entry exists.
    virtual bool OnCmdMsg(UINT id, UINT code);
};

namespace afx_detail {
template <class T> struct MemberOf;
template <class C, class R, class... A> struct MemberOf<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
};

template <auto F> LRESULT Thunk(CCmdTarget* target, WPARAM wParam, LPARAM lParam) {
    using C = typename MemberOf<decltype(F)>::Class;
    using R = typename MemberOf<decltype(F)>::Result;
    C* self = static_cast<C*>(target);
    if constexpr (std::is_invocable_v<decltype(F), C*, UINT, LPARAM>) {
        (self->*F)(static_cast<UINT>(wParam), lParam);
        return 0;
    } else if constexpr (std::is_invocable_v<decltype(F), C*, UINT>) {
        (self->*F)(static_cast<UINT>(wParam));
        return 0;
    } else if constexpr (std::is_void_v<R>) {
        (void)wParam, (void)lParam;
        (self->*F)();
        return 0;
    } else {
        (void)wParam, (void)lParam;
        return reinterpret_cast<LRESULT>((self->*F)());
    }
}
} // namespace afx_detail

// A window message (WM_PAINT, WM_TIMER, WM_SYSCOMMAND, WM_QUERYDRAGICON …) to a handler.
template <auto F> constexpr AFX_MSGMAP_ENTRY OnMessage(UINT message, const char* name) {
    return {message, 0, 0, &afx_detail::Thunk<F>, name};
}
// A control notification (BN_CLICKED, EN_CHANGE, LBN_DBLCLK …) of control id to a handler.
template <auto F> constexpr AFX_MSGMAP_ENTRY OnNotify(WORD code, UINT id, const char* name) {
    return {WM_COMMAND, code, id, &afx_detail::Thunk<F>, name};
}
// A menu or accelerator command to a handler.
template <auto F> constexpr AFX_MSGMAP_ENTRY OnCommand(UINT id, const char* name) {
    return {WM_COMMAND, 0, id, &afx_detail::Thunk<F>, name};
}

#define DECLARE_MESSAGE_MAP()                                                                                \
public:                                                                                                      \
    static const AFX_MSGMAP* GetThisMessageMap();                                                            \
    const AFX_MSGMAP* GetMessageMap() const override;

#define IMPLEMENT_MESSAGE_MAP(class_name, base_class_name, entries_array)                                    \
    const AFX_MSGMAP* class_name::GetThisMessageMap() {                                                      \
        static const AFX_MSGMAP map = {base_class_name::GetThisMessageMap(), entries_array,                  \
                                       sizeof(entries_array) / sizeof(entries_array[0])};                    \
        return &map;                                                                                         \
    }                                                                                                        \
    const AFX_MSGMAP* class_name::GetMessageMap() const {                                                    \
        return GetThisMessageMap();                                                                          \
    }
