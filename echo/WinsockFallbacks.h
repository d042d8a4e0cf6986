#pragma once
// Stand-ins for socket-library entries that the loaded library does not export. Each has the
// signature of the entry it replaces, sets the last error to 120 and gives a fixed answer; the
// kind is named after the answer.
#include "platform/core/LastError.h"

template <class F> struct WinsockStubs;

template <class R, class... A> struct WinsockStubs<R (*)(A...)> {
    static R MinusOne(A...) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return static_cast<R>(-1);
    }
    static R Zero(A...) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return R{};
    }
    static R ZeroShort(A...) {
        static_assert(sizeof(R) == 2, "a 16-bit entry");
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return R{0};
    }
    static R Code120(A...) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return static_cast<R>(ERROR_CALL_NOT_IMPLEMENTED);
    }
    static void NoResult(A...) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); }
};

// -1 (all ones for the unsigned socket handle and address).
template <class F> inline constexpr F StubMinusOne = &WinsockStubs<F>::MinusOne;
// 0, or no pointer.
template <class F> inline constexpr F StubZero = &WinsockStubs<F>::Zero;
// A 16-bit 0.
template <class F> inline constexpr F StubZeroShort = &WinsockStubs<F>::ZeroShort;
template <class F> inline constexpr F StubCode120 = &WinsockStubs<F>::Code120;
template <class F> inline constexpr F StubNoResult = &WinsockStubs<F>::NoResult;
