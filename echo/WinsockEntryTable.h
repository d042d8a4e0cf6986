#pragma once
// The process-wide binding of the socket library: loaded by file name at run time, its entries
// resolved by name, a fallback in place of every entry it lacks.
#include <string>

#include "echo/WinsockFallbacks.h"
#include "platform/os/Loader.h"
#include "platform/socket/MoreCalls.h"

struct TRANSMIT_FILE_BUFFERS {
    void* Head;
    DWORD HeadLength;
    void* Tail;
    DWORD TailLength;
};

struct WinsockEntryTable {
    HMODULE hLibrary;        // none when no library was chosen or it did not load
    char szLibraryName[260]; // empty when none was chosen
    decltype(&ws::accept) accept;
    decltype(&ws::bind) bind;
    decltype(&ws::closesocket) closesocket;
    decltype(&ws::connect) connect;
    decltype(&ws::ioctlsocket) ioctlsocket;
    decltype(&ws::getpeername) getpeername;
    decltype(&ws::getsockname) getsockname;
    decltype(&ws::getsockopt) getsockopt;
    decltype(&ws::htonl) htonl;
    decltype(&ws::htons) htons;
    decltype(&ws::inet_addr) inet_addr;
    decltype(&ws::inet_ntoa) inet_ntoa;
    decltype(&ws::listen) listen;
    decltype(&ws::ntohl) ntohl;
    decltype(&ws::ntohs) ntohs;
    decltype(&ws::recv) recv;
    decltype(&ws::recvfrom) recvfrom;
    decltype(&ws::select) select;
    decltype(&ws::send) send;
    decltype(&ws::sendto) sendto;
    decltype(&ws::setsockopt) setsockopt;
    decltype(&ws::shutdown) shutdown;
    decltype(&ws::socket) socket;
    decltype(&ws::gethostbyaddr) gethostbyaddr;
    decltype(&ws::gethostbyname) gethostbyname;
    decltype(&ws::gethostname) gethostname;
    decltype(&ws::getservbyport) getservbyport;
    decltype(&ws::getservbyname) getservbyname;
    decltype(&ws::getprotobynumber) getprotobynumber;
    decltype(&ws::getprotobyname) getprotobyname;
    decltype(&ws::WSAStartup) WSAStartup;
    decltype(&ws::WSACleanup) WSACleanup;
    decltype(&ws::WSASetLastError) WSASetLastError;
    decltype(&ws::WSAGetLastError) WSAGetLastError;
    decltype(&ws::__WSAFDIsSet) __WSAFDIsSet;
    // Filled by nothing; SendFile goes through it.
    BOOL(*TransmitFile)
    (ws::SOCKET socket, std::intptr_t file, DWORD bytesToWrite, DWORD bytesPerSend, void* overlapped,
     TRANSMIT_FILE_BUFFERS* buffers, DWORD flags);
};

// Calls visit(name, entry, fallback) for every entry, in table order.
template <class Visit> void ForEachWinsockEntry(WinsockEntryTable& t, Visit&& visit) {
    visit("accept", t.accept, StubMinusOne<decltype(t.accept)>);
    visit("bind", t.bind, StubMinusOne<decltype(t.bind)>);
    visit("closesocket", t.closesocket, StubMinusOne<decltype(t.closesocket)>);
    visit("connect", t.connect, StubMinusOne<decltype(t.connect)>);
    visit("ioctlsocket", t.ioctlsocket, StubMinusOne<decltype(t.ioctlsocket)>);
    visit("getpeername", t.getpeername, StubMinusOne<decltype(t.getpeername)>);
    visit("getsockname", t.getsockname, StubMinusOne<decltype(t.getsockname)>);
    visit("getsockopt", t.getsockopt, StubMinusOne<decltype(t.getsockopt)>);
    visit("htonl", t.htonl, StubZero<decltype(t.htonl)>);
    visit("htons", t.htons, StubZeroShort<decltype(t.htons)>);
    visit("inet_addr", t.inet_addr, StubMinusOne<decltype(t.inet_addr)>);
    visit("inet_ntoa", t.inet_ntoa, StubZero<decltype(t.inet_ntoa)>);
    visit("listen", t.listen, StubMinusOne<decltype(t.listen)>);
    visit("ntohl", t.ntohl, StubZero<decltype(t.ntohl)>);
    visit("ntohs", t.ntohs, StubZeroShort<decltype(t.ntohs)>);
    visit("recv", t.recv, StubMinusOne<decltype(t.recv)>);
    visit("recvfrom", t.recvfrom, StubMinusOne<decltype(t.recvfrom)>);
    visit("select", t.select, StubMinusOne<decltype(t.select)>);
    visit("send", t.send, StubMinusOne<decltype(t.send)>);
    visit("sendto", t.sendto, StubMinusOne<decltype(t.sendto)>);
    visit("setsockopt", t.setsockopt, StubMinusOne<decltype(t.setsockopt)>);
    visit("shutdown", t.shutdown, StubMinusOne<decltype(t.shutdown)>);
    visit("socket", t.socket, StubMinusOne<decltype(t.socket)>);
    visit("gethostbyaddr", t.gethostbyaddr, StubZero<decltype(t.gethostbyaddr)>);
    visit("gethostbyname", t.gethostbyname, StubZero<decltype(t.gethostbyname)>);
    visit("gethostname", t.gethostname, StubMinusOne<decltype(t.gethostname)>);
    visit("getservbyport", t.getservbyport, StubZero<decltype(t.getservbyport)>);
    visit("getservbyname", t.getservbyname, StubZero<decltype(t.getservbyname)>);
    visit("getprotobynumber", t.getprotobynumber, StubZero<decltype(t.getprotobynumber)>);
    visit("getprotobyname", t.getprotobyname, StubZero<decltype(t.getprotobyname)>);
    visit("WSAStartup", t.WSAStartup, StubCode120<decltype(t.WSAStartup)>);
    visit("WSACleanup", t.WSACleanup, StubMinusOne<decltype(t.WSACleanup)>);
    visit("WSASetLastError", t.WSASetLastError, StubNoResult<decltype(t.WSASetLastError)>);
    visit("WSAGetLastError", t.WSAGetLastError, StubCode120<decltype(t.WSAGetLastError)>);
    visit("__WSAFDIsSet", t.__WSAFDIsSet, StubZero<decltype(t.__WSAFDIsSet)>);
}

inline constexpr int kWinsockEntryCount = 35;
inline constexpr const char* kWinsockLibraryName = "libpitlark-winsock.so";

// The socket library's file for a platform kind and major version; none for an unknown kind or
// a failed version query.
const char* WinsockLibraryFor(BOOL versionKnown, DWORD platformId, DWORD majorVersion);

void BindWinsock();
// Binds and starts the library at version 1.1; ends the process when it cannot be started.
void StartWinsock();
// The same without ending the process: false, with the reason in words, when the library cannot
// be loaded or started; nothing stays bound then.
bool TryStartWinsock(std::string& reason);
void StopWinsock();

extern WinsockEntryTable* g_pWinsockTable; // none while unbound
extern LONG g_nWinsockUsers;               // live socket-base objects
