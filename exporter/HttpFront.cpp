#include "exporter/HttpFront.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <set>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>

#include <gnutls/gnutls.h>
#include <microhttpd.h>

#include "exporter/Exposition.h"
#include "protocol/Endpoint.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr size_t kMaxBody = 4096;
// The request line and headers must fit in this; a longer one is answered 414 or 431.
constexpr size_t kConnectionMemory = 12 * 1024;
constexpr int kAcceptsPerTurn = 256;
constexpr std::chrono::milliseconds kTurn{100};
// At a stop, the probes ended get this long to be answered before every connection is closed.
constexpr std::chrono::milliseconds kStopFlush{600};
constexpr const char kFullAnswer[] = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\n"
                                     "Content-Length: 32\r\nConnection: close\r\n\r\n"
                                     "too many connections at once\r\n\r\n";

struct Job {
    HttpRequest request;
    bool probe = false;
    bool started = false, answered = false;
    size_t bodyBytes = 0;
    HttpAnswer answer;
    std::atomic<bool> done{false};
    std::thread thread;
};

struct Connection {
    int fd = -1;
    std::optional<Clock::time_point> headersSince; // while a request's headers are awaited
};

MHD_Result KeepArgument(void* cls, MHD_ValueKind, const char* key, const char* value) {
    auto& params = *static_cast<std::map<std::string, std::string>*>(cls);
    if (key)
        params.emplace(key, value ? value : "");
    return MHD_YES;
}

std::optional<std::string> Header(MHD_Connection* c, const char* name) {
    const char* value = MHD_lookup_connection_value(c, MHD_HEADER_KIND, name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

void FreeBody(void* body) {
    delete static_cast<std::string*>(body);
}

MHD_Result Queue(MHD_Connection* c, HttpAnswer&& answer) {
    auto* body = new std::string(std::move(answer.body));
    MHD_Response* response =
        MHD_create_response_from_buffer_with_free_callback_cls(body->size(), body->data(), FreeBody, body);
    if (!response) {
        delete body;
        return MHD_NO;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.contentType.c_str());
    for (const auto& [name, value] : answer.headers)
        MHD_add_response_header(response, name.c_str(), value.c_str());
    const MHD_Result queued = MHD_queue_response(c, static_cast<unsigned>(answer.status), response);
    MHD_destroy_response(response);
    return queued;
}

// The most descriptors the process may have: every connection and every probe's socket is one.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}
} // namespace

bool ParseListenAddress(const std::string& text, ListenAddress& address, std::string& error) {
    AddressText parsed;
    if (!ParseAddressText(text, parsed, error))
        return error = "--web.listen-address: " + error, false;
    const bool portGiven = text.empty() || text[0] != '[' ? text.find(':') != std::string::npos
                                                          : text.find("]:") != std::string::npos;
    address.host = parsed.host;
    address.port = portGiven ? parsed.port : kExporterPort;
    switch (parsed.kind) {
    case AddressText::Kind::Ipv4:
        address.loopback = parsed.endpoint.bytes[0] == 127;
        break;
    case AddressText::Kind::Ipv6: {
        std::array<std::uint8_t, 16> one{};
        one[15] = 1;
        address.loopback = parsed.endpoint.bytes == one;
        break;
    }
    case AddressText::Kind::HostName:
        address.loopback = parsed.host == "localhost";
        break;
    }
    return true;
}

struct CHttpFront::Impl {
    Impl(CExporterRoutes& r, CSelfMetrics& m, FrontSettings s)
        : routes(r), metrics(m), settings(std::move(s)) {}
    ~Impl() {
        for (auto& server : retiring)
            MHD_stop_daemon(server->daemon);
        if (current)
            MHD_stop_daemon(current->daemon);
        if (loop >= 0)
            ::close(loop);
        if (listenFd >= 0)
            ::close(listenFd);
        if (wake >= 0)
            ::close(wake);
    }

    static MHD_Result OnAccess(void* cls, MHD_Connection* c, const char* url, const char* method, const char*,
                               const char*, size_t* uploadSize, void** context) {
        return static_cast<Impl*>(cls)->Access(c, url, method, uploadSize, context);
    }
    static void OnNotify(void* cls, MHD_Connection* c, void**, MHD_ConnectionNotificationCode code) {
        Impl& self = *static_cast<Impl*>(cls);
        if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
            self.connections.erase(c);
            return;
        }
        const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
        self.connections[c] = {info ? info->connect_fd : -1, Clock::now()};
    }
    static void OnCompleted(void* cls, MHD_Connection* c, void** context, MHD_RequestTerminationCode) {
        Impl& self = *static_cast<Impl*>(cls);
        if (Job* job = static_cast<Job*>(*context)) {
            if (job->thread.joinable())
                job->thread.join();
            if (job->started && !job->answered)
                self.Release(*job);
            delete job;
            *context = nullptr;
        }
        // The next request's headers are awaited from now on the same connection.
        if (const auto found = self.connections.find(c); found != self.connections.end())
            found->second.headersSince = Clock::now();
    }

    void Release(Job& job) {
        --(job.probe ? probesAtOnce : othersAtOnce);
        running.erase(&job);
    }

    // The TLS settings of the server the connection came to: a change of them starts a new one.
    const std::optional<TlsSettings>& TlsOf(MHD_Connection* c) const {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_DAEMON);
        for (const auto& server : retiring)
            if (info && server->daemon == info->daemon)
                return server->tls;
        return current->tls;
    }

    bool ClientCertificateAccepted(MHD_Connection* c) const {
        const std::optional<TlsSettings>& tls = TlsOf(c);
        if (!tls || tls->clientAuth == ClientAuth::None)
            return true;
        const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_GNUTLS_SESSION);
        if (!info || !info->tls_session)
            return false;
        auto session = static_cast<gnutls_session_t>(info->tls_session);
        unsigned count = 0;
        if (!gnutls_certificate_get_peers(session, &count) || count == 0)
            return tls->clientAuth == ClientAuth::VerifyIfGiven;
        unsigned status = 0;
        return gnutls_certificate_verify_peers2(session, &status) == GNUTLS_E_SUCCESS && status == 0;
    }

    MHD_Result Access(MHD_Connection* c, const char* url, const char* method, size_t* uploadSize,
                      void** context) {
        auto* job = static_cast<Job*>(*context);
        if (!job) {
            if (const auto found = connections.find(c); found != connections.end())
                found->second.headersSince.reset();
            if (!ClientCertificateAccepted(c)) {
                metrics.CountRefusal("client-certificate");
                return MHD_NO; // closes the connection without an answer
            }
            const std::string verb = method;
            if (verb != MHD_HTTP_METHOD_GET && verb != MHD_HTTP_METHOD_HEAD) {
                metrics.CountRefusal("method");
                HttpAnswer a = ErrorAnswer(405, "only GET and HEAD are served");
                a.headers.emplace_back("Allow", "GET, HEAD");
                return Queue(c, std::move(a));
            }
            job = new Job;
            job->request.path = url;
            MHD_get_connection_values(c, MHD_GET_ARGUMENT_KIND, KeepArgument, &job->request.params);
            job->request.authorization = Header(c, MHD_HTTP_HEADER_AUTHORIZATION);
            job->request.scrapeTimeout = Header(c, "X-Prometheus-Scrape-Timeout-Seconds");
            job->probe = job->request.path == "/probe";
            *context = job;
            return MHD_YES;
        }
        if (*uploadSize != 0) {
            job->bodyBytes += *uploadSize;
            *uploadSize = 0;
            if (job->bodyBytes > kMaxBody && !job->answered) {
                job->answered = true;
                return Queue(c, ErrorAnswer(413, "a request body of at most 4096 bytes is read"));
            }
            return MHD_YES;
        }
        if (job->answered)
            return MHD_YES;
        if (!job->started) {
            const bool full =
                job->probe ? probesAtOnce >= settings.concurrency : othersAtOnce >= settings.otherRequests;
            if (full || stopping) {
                job->answered = true;
                if (stopping)
                    return Queue(c, ErrorAnswer(503, "the exporter is stopping"));
                metrics.CountRefusal("busy");
                if (job->probe)
                    metrics.CountProbe("busy");
                return Queue(c, ErrorAnswer(503, job->probe ? "too many probes at once: at most " +
                                                                  std::to_string(settings.concurrency) +
                                                                  " (--concurrency)"
                                                            : std::string("too many requests at once")));
            }
            job->started = true;
            ++(job->probe ? probesAtOnce : othersAtOnce);
            running.insert(job);
            // Suspended before the worker starts, since the worker resumes it.
            MHD_suspend_connection(c);
            try {
                job->thread = std::thread([this, job, c] {
                    try {
                        job->answer = routes.Answer(job->request);
                    } catch (const std::exception& e) {
                        job->answer = ErrorAnswer(500, std::string("the request failed: ") + e.what());
                    }
                    job->done = true;
                    MHD_resume_connection(c);
                    // The library's own wake-up does not reach a loop run from outside it.
                    const std::uint64_t one = 1;
                    [[maybe_unused]] const ssize_t woke = ::write(wake, &one, sizeof one);
                });
            } catch (const std::system_error&) {
                metrics.CountRefusal("busy");
                job->answer = ErrorAnswer(503, "the system gives no thread for the request");
                job->done = true;
                MHD_resume_connection(c);
            }
            return MHD_YES;
        }
        if (!job->done)
            return MHD_YES;
        if (job->thread.joinable())
            job->thread.join();
        job->answered = true;
        Release(*job);
        return Queue(c, std::move(job->answer));
    }

    void AcceptAll() {
        for (int i = 0; i < kAcceptsPerTurn; ++i) {
            sockaddr_storage from{};
            socklen_t size = sizeof from;
            const int fd =
                ::accept4(listenFd, reinterpret_cast<sockaddr*>(&from), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                // Out of descriptors: the waiting connection keeps the socket readable, so stop
                // looking at it for a moment rather than spin.
                if (errno == EMFILE || errno == ENFILE) {
                    ::epoll_ctl(loop, EPOLL_CTL_DEL, listenFd, nullptr);
                    acceptResumes = Clock::now() + kTurn;
                }
                return;
            }
            if (static_cast<int>(connections.size()) >= settings.connections) {
                metrics.CountRefusal("connection-limit");
                if (!current->tls) [[maybe_unused]]
                    const ssize_t sent =
                        ::send(fd, kFullAnswer, sizeof kFullAnswer - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                ::close(fd);
                continue;
            }
            // The library closes the socket itself when it cannot take it.
            if (MHD_add_connection(current->daemon, fd, reinterpret_cast<sockaddr*>(&from), size) != MHD_YES)
                metrics.CountRefusal("connection-limit");
        }
    }

    // A client that has not sent its headers in time is cut off, however slowly it trickles them.
    void EndLateHeaders() {
        const Clock::time_point now = Clock::now();
        for (auto& [c, connection] : connections) {
            if (!connection.headersSince || now - *connection.headersSince < settings.headerDeadline)
                continue;
            connection.headersSince.reset();
            metrics.CountRefusal("header-deadline");
            if (connection.fd >= 0)
                ::shutdown(connection.fd, SHUT_RDWR);
        }
    }

    struct Server {
        MHD_Daemon* daemon = nullptr;
        int epollFd = -1;
        std::optional<TlsSettings> tls;
        std::string priorities;
    };

    std::unique_ptr<Server> StartServer(const std::optional<TlsSettings>& tls, std::string& error) {
        auto server = std::make_unique<Server>();
        server->tls = tls;
        std::vector<MHD_OptionItem> options = {
            {MHD_OPTION_CONNECTION_TIMEOUT, static_cast<intptr_t>(settings.idleSeconds), nullptr},
            {MHD_OPTION_CONNECTION_LIMIT, static_cast<intptr_t>(settings.connections + 64), nullptr},
            {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(kConnectionMemory), nullptr},
            {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&Impl::OnNotify), this},
            {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Impl::OnCompleted), this},
            {MHD_OPTION_STRICT_FOR_CLIENT, 1, nullptr},
        };
        unsigned flags = MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_NO_LISTEN_SOCKET;
        if (const std::optional<TlsSettings>& t = server->tls) {
            flags |= MHD_USE_TLS;
            server->priorities = TlsPriorities(*t);
            options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(t->keyPem.c_str())});
            options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char*>(t->certPem.c_str())});
            options.push_back({MHD_OPTION_HTTPS_PRIORITIES, 0, server->priorities.data()});
            if (!t->clientCaPem.empty())
                options.push_back({MHD_OPTION_HTTPS_MEM_TRUST, 0, const_cast<char*>(t->clientCaPem.c_str())});
        }
        options.push_back({MHD_OPTION_END, 0, nullptr});
        server->daemon = MHD_start_daemon(flags, 0, nullptr, nullptr, &Impl::OnAccess, this, MHD_OPTION_ARRAY,
                                          options.data(), MHD_OPTION_END);
        const MHD_DaemonInfo* info =
            server->daemon ? MHD_get_daemon_info(server->daemon, MHD_DAEMON_INFO_EPOLL_FD) : nullptr;
        if (!info) {
            if (server->daemon)
                MHD_stop_daemon(server->daemon);
            error = tls ? "the HTTP server does not start: the TLS certificate or key in " + tls->certFile +
                              " and " + tls->keyFile + " is not usable"
                        : "the HTTP server does not start";
            return nullptr;
        }
        server->epollFd = info->epoll_fd;
        epoll_event event{EPOLLIN, {.fd = server->epollFd}};
        ::epoll_ctl(loop, EPOLL_CTL_ADD, server->epollFd, &event);
        return server;
    }

    void StopServer(Server& server) {
        ::epoll_ctl(loop, EPOLL_CTL_DEL, server.epollFd, nullptr);
        MHD_stop_daemon(server.daemon);
    }

    // The servers that a change of TLS replaced, once their last connection has gone.
    void StopRetired() {
        for (auto it = retiring.begin(); it != retiring.end();) {
            const MHD_DaemonInfo* info =
                MHD_get_daemon_info((*it)->daemon, MHD_DAEMON_INFO_CURRENT_CONNECTIONS);
            if (info && info->num_connections > 0) {
                ++it;
                continue;
            }
            StopServer(**it);
            it = retiring.erase(it);
        }
    }

    void RunServers() {
        MHD_run(current->daemon);
        for (auto& server : retiring)
            MHD_run(server->daemon);
    }

    long long NextTimeout(long long most) const {
        MHD_UNSIGNED_LONG_LONG due = 0;
        if (MHD_get_timeout(current->daemon, &due) == MHD_YES)
            most = std::min<long long>(most, static_cast<long long>(due));
        for (const auto& server : retiring)
            if (MHD_get_timeout(server->daemon, &due) == MHD_YES)
                most = std::min<long long>(most, static_cast<long long>(due));
        return most;
    }

    CExporterRoutes& routes;
    CSelfMetrics& metrics;
    const FrontSettings settings;
    std::function<void()> tick;
    std::string where;
    int listenFd = -1;
    int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    int loop = ::epoll_create1(EPOLL_CLOEXEC);
    std::optional<Clock::time_point> acceptResumes; // while the listening socket is left out
    std::unique_ptr<Server> current;
    std::vector<std::unique_ptr<Server>> retiring;
    // Only the serving thread touches these.
    std::unordered_map<MHD_Connection*, Connection> connections;
    std::set<Job*> running;
    int probesAtOnce = 0, othersAtOnce = 0;
    bool stopping = false;
};

CHttpFront::CHttpFront(CExporterRoutes& routes, CSelfMetrics& metrics, FrontSettings settings)
    : m_impl(std::make_unique<Impl>(routes, metrics, std::move(settings))) {}

CHttpFront::~CHttpFront() = default;

void CHttpFront::OnTick(std::function<void()> tick) {
    m_impl->tick = std::move(tick);
}

bool CHttpFront::Listen(const ListenAddress& address, std::string& error) {
    Impl& d = *m_impl;
    d.where = (address.host.find(':') != std::string::npos ? "[" + address.host + "]" : address.host) + ":" +
              std::to_string(address.port);
    const std::string cannot = "cannot listen on " + d.where;
    RaiseDescriptorLimit();
    // A client gone before its answer is written must not end the process.
    ::signal(SIGPIPE, SIG_IGN);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(address.host.c_str(), std::to_string(address.port).c_str(), &hints, &found) != 0 ||
        !found)
        return error = cannot + " (the address is not one of this machine's)", false;
    const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Reusing the address restarts at once; the port is not shared (no SO_REUSEPORT), so a second
    // exporter started by mistake fails instead of taking half the scrapes.
    int yes = 1;
    const bool bound = fd >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
                       ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(fd, 1024) == 0;
    const int why = errno;
    ::freeaddrinfo(found);
    if (!bound) {
        if (fd >= 0)
            ::close(fd);
        return error = cannot + " (" + std::strerror(why) +
                       ": the port is in use, or the address is not one of this machine's)",
               false;
    }
    d.listenFd = fd;
    if (d.loop < 0 || d.wake < 0)
        return error = "serving on " + d.where + ": the system gives no event loop", false;
    d.current = d.StartServer(d.settings.tls, error);
    return d.current != nullptr;
}

bool CHttpFront::ChangeTls(const std::optional<TlsSettings>& tls, std::string& error) {
    Impl& d = *m_impl;
    std::unique_ptr<Impl::Server> fresh = d.StartServer(tls, error);
    if (!fresh)
        return false;
    // Connections made before go on with the settings they began with.
    d.retiring.push_back(std::move(d.current));
    d.current = std::move(fresh);
    return true;
}

bool CHttpFront::Serve(const std::function<bool()>& stop, std::string&) {
    Impl& d = *m_impl;
    epoll_event listen{EPOLLIN, {.fd = d.listenFd}}, woken{EPOLLIN, {.fd = d.wake}};
    ::epoll_ctl(d.loop, EPOLL_CTL_ADD, d.listenFd, &listen);
    ::epoll_ctl(d.loop, EPOLL_CTL_ADD, d.wake, &woken);
    const auto turn = [&](std::chrono::milliseconds most) {
        epoll_event events[4];
        ::epoll_wait(d.loop, events, 4, static_cast<int>(d.NextTimeout(most.count())));
        std::uint64_t woke = 0;
        [[maybe_unused]] const ssize_t read = ::read(d.wake, &woke, sizeof woke);
        if (d.acceptResumes && Clock::now() >= *d.acceptResumes) {
            d.acceptResumes.reset();
            ::epoll_ctl(d.loop, EPOLL_CTL_ADD, d.listenFd, &listen);
        }
        if (!d.stopping && !d.acceptResumes)
            d.AcceptAll();
        d.RunServers();
        d.EndLateHeaders();
        d.StopRetired();
    };
    Clock::time_point ticked = Clock::now();
    while (!stop()) {
        turn(kTurn);
        if (d.tick && Clock::now() - ticked >= std::chrono::seconds(1)) {
            ticked = Clock::now();
            d.tick();
        }
    }
    // No new connection; the probes in flight end and are answered, then every connection closes.
    d.stopping = true;
    if (!d.acceptResumes)
        ::epoll_ctl(d.loop, EPOLL_CTL_DEL, d.listenFd, nullptr);
    ::close(d.listenFd);
    d.listenFd = -1;
    d.routes.Stop();
    const Clock::time_point until = Clock::now() + kStopFlush;
    while (!d.running.empty() && Clock::now() < until)
        turn(std::chrono::milliseconds(10));
    // What is answered gets a moment to be written.
    for (int i = 0; i < 5; ++i)
        turn(std::chrono::milliseconds(10));
    // A worker still running must be done before its connection goes away.
    for (Job* job : d.running)
        if (job->thread.joinable())
            job->thread.join();
    for (auto& server : d.retiring)
        d.StopServer(*server);
    d.retiring.clear();
    d.StopServer(*d.current);
    d.current.reset();
    return true;
}
