#include "echo/CPingResults.h"

#include "platform/core/CArchive.h"

IMPLEMENT_SERIAL(CPingResults, CObject, 1)

void CPingResults::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strReplyAddress << m_dwRoundTripTime << m_byTimeToLive;
        return;
    }
    CString address;
    DWORD roundTrip = 0;
    BYTE ttl = 0;
    ar >> address >> roundTrip >> ttl;
    m_strReplyAddress = std::move(address);
    m_dwRoundTripTime = roundTrip;
    m_byTimeToLive = ttl;
}

void CPingResults::Assign(const ICMP_ECHO_REPLY* pReply) {
    try {
        if (pReply)
            SetFromReply(pReply);
        else
            Empty();
    } catch (...) {
        Empty();
    }
}

void CPingResults::SetFromReply(const ICMP_ECHO_REPLY* pReply) {
    if (!pReply) {
        Empty();
        return;
    }
    const auto* octet = reinterpret_cast<const BYTE*>(&pReply->Address);
    m_strReplyAddress.Format("%u.%u.%u.%u", octet[0], octet[1], octet[2], octet[3]);
    m_dwRoundTripTime = pReply->RoundTripTime;
    m_byTimeToLive = pReply->Options.Ttl;
}

void CPingResults::Assign(const CPingResults* pOther) {
    try {
        if (pOther)
            Copy(*pOther);
        else
            Empty();
    } catch (...) {
        Empty();
    }
}

void CPingResults::Copy(const CPingResults& other) {
    if (&other == this)
        return;
    m_strReplyAddress = other.m_strReplyAddress;
    m_dwRoundTripTime = other.m_dwRoundTripTime;
    m_byTimeToLive = other.m_byTimeToLive;
}

void CPingResults::Empty() {
    m_strReplyAddress.Empty();
    m_dwRoundTripTime = 0;
    m_byTimeToLive = 0;
}
