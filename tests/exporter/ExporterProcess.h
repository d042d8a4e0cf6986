#pragma once
// pitlark-exporter (or pitlark-cli export) run as a person runs it: started with arguments in a
// folder of its own, its output read as it comes, stopped by a signal, its exit status kept.
#include <chrono>
#include <string>
#include <vector>

class CExporterProcess {
public:
    CExporterProcess(const std::string& program, const std::vector<std::string>& args,
                     const std::string& dir);
    ~CExporterProcess(); // kills it if it still runs
    CExporterProcess(const CExporterProcess&) = delete;
    CExporterProcess& operator=(const CExporterProcess&) = delete;

    // Reads its output until text shows on standard output; false when it did not within bound
    // (or the program ended).
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds bound);
    // Sends signal and waits up to bound for the end; the exit status, -1 when it did not end.
    int Stop(int signal, std::chrono::milliseconds bound);
    // Waits up to bound for it to end by itself; the exit status, -1 when it did not end.
    int Wait(std::chrono::milliseconds bound);

    const std::string& Out() const { return m_out; }
    const std::string& Err() const { return m_err; }

private:
    void ReadFor(std::chrono::steady_clock::time_point until, const std::string& text);
    int m_pid = -1;
    int m_outFd = -1, m_errFd = -1;
    int m_status = -1;
    std::string m_out, m_err;
};
