#pragma once
// Result record of one echo request.
#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/icmp/IcmpApi.h"

class CPingResults : public CObject {
    DECLARE_SERIAL(CPingResults)
public:
    CPingResults() = default;
    CPingResults(const CPingResults& other) : CObject() { Copy(other); }
    CPingResults& operator=(const CPingResults& other) {
        Copy(other);
        return *this;
    }
    ~CPingResults() override { Empty(); }

    // Stores, or loads: the address in the archive's string form, the time as 4 bytes
    // little-endian, the time-to-live as 1 byte. A failed load leaves the record as it was.
    void Serialize(CArchive& ar) override;

    // None empties the record; so does an exception, which is consumed.
    virtual void Assign(const ICMP_ECHO_REPLY* pReply);
    // Address as "a.b.c.d" from its bytes in memory order, round-trip time, time-to-live. None
    // empties the record.
    virtual void SetFromReply(const ICMP_ECHO_REPLY* pReply);
    virtual void Assign(const CPingResults* pOther);
    virtual void Copy(const CPingResults& other);
    virtual void Empty();

    CString m_strReplyAddress;
    DWORD m_dwRoundTripTime = 0;
    BYTE m_byTimeToLive = 0;
};
