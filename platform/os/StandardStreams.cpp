#include "platform/os/StandardStreams.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace {
// A closed descriptor gets /dev/null opened for reading: writes to it fail (EBADF), reads end.
void HoldIfClosed(int fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
        return;
    const int held = ::open("/dev/null", O_RDONLY);
    if (held >= 0 && held != fd) {
        ::dup2(held, fd);
        ::close(held);
    }
}
} // namespace

bool CDescriptorBuffer::Drain() {
    const char* at = pbase();
    while (at < pptr() && m_failure.empty()) {
        const ssize_t n = ::write(m_fd, at, static_cast<size_t>(pptr() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            m_failure = std::strerror(errno);
        else
            at += n;
    }
    setp(m_buffer, m_buffer + sizeof m_buffer);
    return m_failure.empty();
}

CDescriptorBuffer::int_type CDescriptorBuffer::overflow(int_type c) {
    if (!Drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int CDescriptorBuffer::sync() {
    return Drain() ? 0 : -1;
}

CStandardStreams::CStandardStreams() {
    for (int fd : {0, 1, 2})
        HoldIfClosed(fd);
    m_savedOut = std::cout.rdbuf(&m_out);
    m_savedErr = std::cerr.rdbuf(&m_err);
}

CStandardStreams::~CStandardStreams() {
    std::cout.rdbuf(m_savedOut);
    std::cerr.rdbuf(m_savedErr);
}

std::string CStandardStreams::Failure() {
    std::cout.flush();
    std::cerr.flush();
    return !m_out.Failure().empty() ? m_out.Failure() : m_err.Failure();
}
