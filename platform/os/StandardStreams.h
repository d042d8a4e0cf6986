#pragma once
// Standard output and error for a command whose output is its result: every write goes straight
// to the descriptor, and the first one that fails is remembered, so that output lost to a full
// disk or a closed descriptor ends in an error rather than in silence.
#include <streambuf>
#include <string>

class CDescriptorBuffer final : public std::streambuf {
public:
    explicit CDescriptorBuffer(int fd) : m_fd(fd) { setp(m_buffer, m_buffer + sizeof m_buffer); }
    ~CDescriptorBuffer() override { sync(); }
    // The system's reason for the first write that failed; empty while none has.
    const std::string& Failure() const { return m_failure; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool Drain();

    int m_fd;
    char m_buffer[4096];
    std::string m_failure;
};

// Puts the buffers under std::cout and std::cerr for the object's life. A standard descriptor
// that is closed is held by one that refuses writes, so that no file or socket the program opens
// takes its number and receives the output.
class CStandardStreams {
public:
    CStandardStreams();
    ~CStandardStreams();
    CStandardStreams(const CStandardStreams&) = delete;
    CStandardStreams& operator=(const CStandardStreams&) = delete;

    // Flushes both; the reason of the first write that failed on either, empty when none did.
    std::string Failure();

private:
    CDescriptorBuffer m_out{1}, m_err{2};
    std::streambuf* m_savedOut = nullptr;
    std::streambuf* m_savedErr = nullptr;
};
