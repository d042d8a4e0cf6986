#include "tests/exporter/ExporterProcess.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

CExporterProcess::CExporterProcess(const std::string& program, const std::vector<std::string>& args,
                                   const std::string& dir) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC))
        return;
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    // The list places point into dir, so that no list of the user's is read.
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + dir, "HOME=" + dir, "PATH=/usr/bin:/bin"};
    std::vector<char*> argv, envp;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    m_outFd = out[0];
    m_errFd = err[0];
}

CExporterProcess::~CExporterProcess() {
    if (m_pid > 0 && m_status == -1 && Stop(SIGKILL, std::chrono::seconds(5)) == -1)
        waitpid(m_pid, nullptr, 0);
    if (m_outFd >= 0)
        close(m_outFd);
    if (m_errFd >= 0)
        close(m_errFd);
}

void CExporterProcess::ReadFor(std::chrono::steady_clock::time_point until, const std::string& text) {
    while (m_outFd >= 0 || m_errFd >= 0) {
        if (!text.empty() && m_out.find(text) != std::string::npos)
            return;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        pollfd fds[2] = {{m_outFd, POLLIN, 0}, {m_errFd, POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(left.count())) <= 0)
            continue;
        int* fd[2] = {&m_outFd, &m_errFd};
        std::string* into[2] = {&m_out, &m_err};
        for (int i = 0; i < 2; ++i) {
            if (*fd[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t n = read(*fd[i], buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<size_t>(n));
            } else {
                close(*fd[i]);
                *fd[i] = -1;
            }
        }
    }
}

bool CExporterProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds bound) {
    ReadFor(std::chrono::steady_clock::now() + bound, text);
    return m_out.find(text) != std::string::npos;
}

int CExporterProcess::Wait(std::chrono::milliseconds bound) {
    if (m_pid <= 0)
        return -1;
    if (m_status != -1)
        return m_status;
    // Both pipes close when it ends.
    ReadFor(std::chrono::steady_clock::now() + bound, {});
    int status = 0;
    if (m_outFd >= 0 || m_errFd >= 0 || waitpid(m_pid, &status, 0) != m_pid)
        return -1;
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m_status;
}

int CExporterProcess::Stop(int signal, std::chrono::milliseconds bound) {
    if (m_pid > 0 && m_status == -1)
        kill(m_pid, signal);
    return Wait(bound);
}
