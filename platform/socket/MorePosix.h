#pragma once
// The POSIX side of the calls of MoreCalls.h, in neutral types like PosixSockets.h: -1 on failure
// with a Winsock error number in the thread's last-error value; handles are file descriptors.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/socket/PosixSockets.h"

namespace posix_net {

int Accept(int fd, Ipv4* peer);
int Connect(int fd, const Ipv4& to);
int Listen(int fd, int backlog);
int PeerAddress(int fd, Ipv4& peer);
// Moves the descriptor from onto to, which then stands for what from stood for.
int MoveDescriptor(int from, int to);
int SetNonBlocking(int fd, bool on);
int BytesReadable(int fd, std::uint32_t& count);

enum class Option { ReuseAddress, KeepAlive, Linger, SendBuffer, ReceiveBuffer, Error, Type, NoDelay };
// Integers, except Linger (onOff, seconds) and Error (a Winsock error number); Type gives 1 stream,
// 2 datagram, 3 raw.
int GetOption(int fd, Option option, int& value, int& seconds);
int SetOption(int fd, Option option, int value, int seconds);

int Send(int fd, const char* data, int length, int flags);
int Receive(int fd, char* buffer, int capacity, int flags);
int Shutdown(int fd, int how);
int HostName(std::string& name);

struct NameRecord {
    std::string name;
    std::vector<std::string> aliases;
    std::vector<std::uint32_t> addresses; // hosts: IPv4, network byte order
    int number = 0;                       // services: port in network byte order; protocols: number
    std::string protocol;                 // services
};
// false with WSAHOST_NOT_FOUND, WSATRY_AGAIN, WSANO_RECOVERY or WSANO_DATA (or WSANO_DATA alone for
// services and protocols) as the last error.
bool HostByName(const char* name, NameRecord& out);
bool HostByAddress(std::uint32_t address, NameRecord& out);
bool ServiceByPort(int port, const char* protocol, NameRecord& out);
bool ServiceByName(const char* name, const char* protocol, NameRecord& out);
bool ProtocolByNumber(int number, NameRecord& out);
bool ProtocolByName(const char* name, NameRecord& out);

} // namespace posix_net
