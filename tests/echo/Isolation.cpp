#include "tests/echo/Isolation.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr char kSkipMark = '\x01';

std::string Errno(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

bool WriteSysctl(const char* path, const char* value) {
    int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, value, std::strlen(value)) == static_cast<ssize_t>(std::strlen(value));
    ::close(fd);
    return ok;
}

std::string BringLoopbackUp() {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Errno("socket for lo");
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    std::string error;
    if (::ioctl(fd, SIOCGIFFLAGS, &ifr) != 0)
        error = Errno("SIOCGIFFLAGS lo");
    ifr.ifr_flags |= IFF_UP;
    if (error.empty() && ::ioctl(fd, SIOCSIFFLAGS, &ifr) != 0)
        error = Errno("SIOCSIFFLAGS lo");
    ::close(fd);
    return error;
}

std::string DropCapability(unsigned capability) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return Errno("capget");
    data[0].effective &= ~(1u << capability);
    data[0].permitted &= ~(1u << capability);
    data[0].inheritable &= ~(1u << capability);
    if (::syscall(SYS_capset, &header, data) != 0)
        return Errno("capset");
    return {};
}

// Without the right to make a network namespace, a user namespace of our own gives it, with our
// user and group as its root.
std::string EnterNetworkNamespace() {
    if (::unshare(CLONE_NEWNET) == 0)
        return {};
    std::string direct = Errno("unshare");
    uid_t uid = ::getuid();
    gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return "cannot make a network namespace: " + direct + "; with a user namespace: " + Errno("unshare");
    if (!WriteSysctl("/proc/self/setgroups", "deny") ||
        !WriteSysctl("/proc/self/uid_map", ("0 " + std::to_string(uid) + " 1").c_str()) ||
        !WriteSysctl("/proc/self/gid_map", ("0 " + std::to_string(gid) + " 1").c_str()))
        return Errno("cannot map the user namespace");
    return {};
}

// Runs in the child; the first byte kSkipMark marks a reason to skip.
std::string ChildBody(const IsolationOptions& options, const std::function<std::string()>& work) {
    std::string error = EnterNetworkNamespace();
    if (!error.empty())
        return kSkipMark + error;
    if (options.loopbackUp) {
        error = BringLoopbackUp();
        if (!error.empty())
            return kSkipMark + error;
    }
    std::string ownGroup = std::to_string(::getegid());
    if (options.openPingGroup &&
        !WriteSysctl("/proc/sys/net/ipv4/ping_group_range", (ownGroup + " " + ownGroup).c_str()))
        return kSkipMark + Errno("cannot open ping_group_range in the namespace");
    if (options.ignoreEchoRequests && !WriteSysctl("/proc/sys/net/ipv4/icmp_echo_ignore_all", "1"))
        return kSkipMark + Errno("cannot set icmp_echo_ignore_all in the namespace");
    if (options.dropRawCapability) {
        error = DropCapability(CAP_NET_RAW);
        if (!error.empty())
            return kSkipMark + error;
    }
    if (options.dropAdminCapability) {
        error = DropCapability(CAP_NET_ADMIN);
        if (!error.empty())
            return kSkipMark + error;
    }
    try {
        return work();
    } catch (const std::exception& e) {
        return std::string("exception: ") + e.what();
    } catch (...) {
        return "unknown exception";
    }
}
} // namespace

IsolatedResult RunIsolated(const IsolationOptions& options, const std::function<std::string()>& work,
                           std::chrono::seconds limit) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {false, Errno("pipe")};
    pid_t pid = ::fork();
    if (pid < 0)
        return {false, Errno("fork")};
    if (pid == 0) {
        ::close(fds[0]);
        std::string out = ChildBody(options, work);
        size_t done = 0;
        while (done < out.size()) {
            ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    auto deadline = std::chrono::steady_clock::now() + limit;
    bool timedOut = false;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            continue;
        char buf[4096];
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (timedOut)
        return {false, "child still running after the limit: " + out};
    if (WIFSIGNALED(status))
        return {false, "child ended by signal " + std::to_string(WTERMSIG(status)) + ": " + out};
    if (!out.empty() && out[0] == kSkipMark)
        return {true, out.substr(1)};
    return {false, out};
}

std::string SkipBecause(const std::string& reason) {
    return kSkipMark + reason;
}

bool CanOpenDatagramIcmpSocket() {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool CanOpenRawIcmpSocket() {
    int fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool CanOpenIcmpSocket(std::string& reason) {
    if (CanOpenDatagramIcmpSocket())
        return true;
    std::string datagram = std::strerror(errno);
    int fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    reason = "this process may open no ICMP socket: datagram (" + datagram +
             "; see net.ipv4.ping_group_range), raw (" + std::strerror(errno) + "; needs CAP_NET_RAW)";
    return false;
}
