#pragma once
// The web configuration file in the layout every Prometheus exporter reads: TLS for the listener
// and basic authentication by bcrypt hashes. Passwords never appear here, only their hashes.
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>

enum class ClientAuth { None, VerifyIfGiven, RequireAndVerify };

struct TlsSettings {
    std::string certFile, keyFile, clientCaFile; // as resolved from the file's folder
    std::string certPem, keyPem, clientCaPem;    // the files' contents
    ClientAuth clientAuth = ClientAuth::None;
    std::string minVersion = "TLS12", maxVersion = "TLS13";
    friend bool operator==(const TlsSettings&, const TlsSettings&) = default;
};

struct WebConfig {
    std::optional<TlsSettings> tls;
    std::map<std::string, std::string> users; // user: bcrypt hash
};

// The file's YAML text; false with "PATH, line N: why". Relative file names are taken from
// folder. Nothing is read but text.
bool ParseWebConfig(const std::string& text, const std::string& path, const std::string& folder,
                    WebConfig& config, std::string& error);

// Reads path and the TLS files it names; false with a reason naming the file (and the line).
bool LoadWebConfig(const std::string& path, WebConfig& config, std::string& error);

// GnuTLS' priorities for the versions allowed.
std::string TlsPriorities(const TlsSettings& tls);

// Notices when the file changes and reads it again.
class CWebConfigWatch {
public:
    // The file as read at start is the one in force.
    explicit CWebConfigWatch(std::string path);
    // The new configuration when the file changed and reads; nothing otherwise. said: what to tell
    // the operator, once per change: a file that no longer reads, whose last good one is kept.
    std::optional<WebConfig> Poll(std::string& said);

private:
    struct Stamp {
        bool exists = false;
        ino_t inode = 0;
        off_t size = 0;
        long long mtimeNs = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    static Stamp Look(const std::string& path);

    const std::string m_path;
    Stamp m_stamp;
};
