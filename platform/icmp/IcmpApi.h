#pragma once
// The ICMP echo service: three C entries of a library that the program loads by file name at run
// time, the reply record they write, and the IP status codes they leave as the last error.
#include "platform/core/WinTypes.h"

using HANDLE = void*;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(-1);
using IPAddr = DWORD; // IPv4 address, network byte order

inline constexpr const char* kIcmpLibraryName = "libpitlark-icmp.so";

struct IP_OPTION_INFORMATION {
    BYTE Ttl;
    BYTE Tos;
    BYTE Flags;
    BYTE OptionsSize;
    BYTE* OptionsData;
};

// Our own layout; a reply buffer holds one record followed by the echoed data.
struct ICMP_ECHO_REPLY {
    IPAddr Address;      // who answered
    DWORD Status;        // IP_SUCCESS for an echo reply
    DWORD RoundTripTime; // milliseconds, from a monotonic clock
    WORD DataSize;       // echoed bytes at Data
    WORD Reserved;
    void* Data;                    // inside the reply buffer, right after this record
    IP_OPTION_INFORMATION Options; // Ttl: the reply's time-to-live
};

constexpr DWORD IP_SUCCESS = 0;
constexpr DWORD IP_BUFF_TOO_SMALL = 11001;
constexpr DWORD IP_DEST_NET_UNREACHABLE = 11002;
constexpr DWORD IP_DEST_HOST_UNREACHABLE = 11003;
constexpr DWORD IP_DEST_PROT_UNREACHABLE = 11004;
constexpr DWORD IP_DEST_PORT_UNREACHABLE = 11005;
constexpr DWORD IP_NO_RESOURCES = 11006;
constexpr DWORD IP_BAD_OPTION = 11007;
constexpr DWORD IP_HW_ERROR = 11008;
constexpr DWORD IP_PACKET_TOO_BIG = 11009;
constexpr DWORD IP_REQ_TIMED_OUT = 11010;
constexpr DWORD IP_BAD_REQ = 11011;
constexpr DWORD IP_BAD_ROUTE = 11012;
constexpr DWORD IP_TTL_EXPIRED_TRANSIT = 11013;
constexpr DWORD IP_TTL_EXPIRED_REASSEM = 11014;
constexpr DWORD IP_PARAM_PROBLEM = 11015;
constexpr DWORD IP_SOURCE_QUENCH = 11016;
constexpr DWORD IP_OPTION_TOO_BIG = 11017;
constexpr DWORD IP_BAD_DESTINATION = 11018;
constexpr DWORD IP_ADDR_DELETED = 11019;
constexpr DWORD IP_SPEC_MTU_CHANGE = 11020;
constexpr DWORD IP_MTU_CHANGE = 11021;
constexpr DWORD IP_GENERAL_FAILURE = 11050;
constexpr DWORD IP_PENDING = 11255;

extern "C" {
// An echo handle, or INVALID_HANDLE_VALUE when the process may open no ICMP socket.
HANDLE IcmpCreateFile();
BOOL IcmpCloseHandle(HANDLE icmpHandle);
// One echo request; blocks until its reply or the time-out. Returns the number of reply records
// written (1), or 0 with the reason as the last error (an IP status code where the echo failed).
DWORD IcmpSendEcho(HANDLE icmpHandle, IPAddr destination, void* requestData, WORD requestSize,
                   IP_OPTION_INFORMATION* requestOptions, void* replyBuffer, DWORD replySize, DWORD timeout);
}

using PFN_IcmpCreateFile = decltype(&IcmpCreateFile);
using PFN_IcmpCloseHandle = decltype(&IcmpCloseHandle);
using PFN_IcmpSendEcho = decltype(&IcmpSendEcho);
