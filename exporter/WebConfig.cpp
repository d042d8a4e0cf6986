/*
 * Reads the web configuration, a YAML file with TLS settings and basic-auth users, checks it
 * strictly, and notices when it changes. LoadWebConfig reads the file, has ParseWebConfig check
 * it, and then reads the certificate and key files it names. The parsing helpers throw Failure,
 * which ParseWebConfig turns into an error text with path and line. Results are built in a local
 * object and handed over only when all is well, so a failed load leaves the caller's configuration
 * untouched. CWebConfigWatch loads the file again when its stamp differs from the last one seen.
 */
#include "exporter/WebConfig.h"

#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include <yaml-cpp/yaml.h>

namespace {
// 1048576 bytes; a file of exactly this size still passes. It holds for the configuration and for
// the certificate and key files.
constexpr size_t kLargestFile = 1 << 20;

// Thrown by the helpers below, which do not know the path; ParseWebConfig catches it and puts the
// path and line in front.
struct Failure {
    int line; // 1-based; 0: none
    std::string why;
};

std::string At(const std::string& path, int line) {
    return line > 0 ? path + ", line " + std::to_string(line) + ": " : path + ": ";
}

int LineOf(const YAML::Node& node) {
    return node.Mark().line >= 0 ? node.Mark().line + 1 : 0;
}

std::string Text(const YAML::Node& node, const std::string& key) {
    if (!node.IsScalar())
        throw Failure{LineOf(node), key + " must be a text"};
    return node.Scalar();
}

// Only the keys given: a misspelt key would otherwise turn TLS or passwords off in silence.
void OnlyKeys(const YAML::Node& map, const std::string& where, const std::set<std::string>& known) {
    // An empty where stands for the top level of the file and is left out of the unknown-key
    // message.
    if (!map.IsMap())
        throw Failure{LineOf(map), where + " must be a map of keys"};
    for (const auto& item : map) {
        const std::string key = item.first.Scalar();
        if (!known.count(key))
            throw Failure{LineOf(item.first), "unknown key " + key + (where.empty() ? "" : " in " + where)};
    }
}

std::string Version(const YAML::Node& node, const std::string& key) {
    const std::string v = Text(node, key);
    // These names have the same length and differ only in a rising digit, so comparing them as
    // strings orders the versions. ReadTls and TlsPriorities rely on that.
    if (v != "TLS10" && v != "TLS11" && v != "TLS12" && v != "TLS13")
        throw Failure{LineOf(node), key + " " + v + " is not TLS10, TLS11, TLS12 or TLS13"};
    return v;
}

std::string InFolder(const std::string& folder, const std::string& name) {
    // Relative names count from the configuration file's folder, not the working directory:
    // "web.pem" with folder "/etc/krl" gives "/etc/krl/web.pem". Absolute and empty names stay as
    // they are.
    return name.empty() || name[0] == '/' || folder.empty() ? name : folder + "/" + name;
}

// Settles file names and options only; the contents of the files are read later by LoadWebConfig,
// so parsing needs no disk access.
TlsSettings ReadTls(const YAML::Node& node, const std::string& folder) {
    OnlyKeys(node, "tls_server_config",
             {"cert_file", "key_file", "client_auth_type", "client_ca_file", "min_version", "max_version"});
    TlsSettings tls;
    if (!node["cert_file"] || !node["key_file"])
        throw Failure{LineOf(node), "tls_server_config needs cert_file and key_file"};
    tls.certFile = InFolder(folder, Text(node["cert_file"], "cert_file"));
    tls.keyFile = InFolder(folder, Text(node["key_file"], "key_file"));
    if (node["client_ca_file"])
        tls.clientCaFile = InFolder(folder, Text(node["client_ca_file"], "client_ca_file"));
    if (const YAML::Node type = node["client_auth_type"]) {
        const std::string t = Text(type, "client_auth_type");
        if (t == "NoClientCert")
            tls.clientAuth = ClientAuth::None;
        else if (t == "VerifyClientCertIfGiven")
            tls.clientAuth = ClientAuth::VerifyIfGiven;
        else if (t == "RequireAndVerifyClientCert")
            tls.clientAuth = ClientAuth::RequireAndVerify;
        else
            throw Failure{LineOf(type), "client_auth_type " + t +
                                            " is not NoClientCert, VerifyClientCertIfGiven or "
                                            "RequireAndVerifyClientCert"};
        // Relies on client_ca_file having been read above; verifying client certificates needs an
        // authority to check them against.
        if (tls.clientAuth != ClientAuth::None && tls.clientCaFile.empty())
            throw Failure{LineOf(type), "client_auth_type " + t + " needs client_ca_file"};
    }
    if (node["min_version"])
        tls.minVersion = Version(node["min_version"], "min_version");
    if (node["max_version"])
        tls.maxVersion = Version(node["max_version"], "max_version");
    // Checked after both keys, so that when only one is given it is compared with the default of
    // the other.
    if (tls.minVersion > tls.maxVersion)
        throw Failure{LineOf(node), "min_version is above max_version"};
    return tls;
}

bool IsBcryptHash(const std::string& hash) {
    // $2b$10$ and 53 characters of salt and digest.
    if (hash.size() != 60 || hash.compare(0, 2, "$2") != 0 || hash[3] != '$' || hash[6] != '$')
        return false;
    return (hash[2] == 'a' || hash[2] == 'b' || hash[2] == 'y') && isdigit(hash[4]) && isdigit(hash[5]);
}

bool ReadFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return error = path + ": cannot be opened", false;
    std::ostringstream all;
    all << in.rdbuf();
    // An empty file is no error: inserting nothing sets the fail bit on all, not on in, and text
    // becomes empty.
    if (in.bad())
        return error = path + ": cannot be read", false;
    text = all.str();
    if (text.size() > kLargestFile)
        return error = path + ": larger than 1 MiB", false;
    return true;
}
} // namespace

bool ParseWebConfig(const std::string& text, const std::string& path, const std::string& folder,
                    WebConfig& config, std::string& error) {
    WebConfig parsed;
    try {
        const YAML::Node root = YAML::Load(text);
        // An empty file, or one of comments only, is a null document and gives a default
        // configuration. A known key without a value is treated below as if it were absent.
        if (!root.IsNull()) {
            OnlyKeys(root, "", {"tls_server_config", "basic_auth_users"});
            if (root["tls_server_config"] && !root["tls_server_config"].IsNull())
                parsed.tls = ReadTls(root["tls_server_config"], folder);
            if (const YAML::Node users = root["basic_auth_users"]; users && !users.IsNull()) {
                if (!users.IsMap())
                    throw Failure{LineOf(users), "basic_auth_users must map each user to a bcrypt hash"};
                for (const auto& user : users) {
                    const std::string name = Text(user.first, "a user name");
                    const std::string hash = Text(user.second, "the hash of " + name);
                    // Basic authentication sends "user:password" and splits at the first colon, so
                    // a name holding one could not match.
                    if (name.empty() || name.find(':') != std::string::npos)
                        throw Failure{LineOf(user.first), "a user name must be set and hold no \":\""};
                    // The line only: the value may be a password typed by mistake.
                    if (!IsBcryptHash(hash))
                        throw Failure{LineOf(user.second),
                                      "the value for " + name +
                                          " is not a bcrypt hash (make one with htpasswd -nBC 10 " + name +
                                          ")"};
                    parsed.users[name] = hash;
                }
            }
        }
    } catch (const Failure& f) {
        return error = At(path, f.line) + f.why, false;
    } catch (const YAML::Exception& e) {
        // Syntax errors from yaml-cpp carry their own mark, again counted from 0.
        return error = At(path, e.mark.line >= 0 ? e.mark.line + 1 : 0) + e.msg, false;
    }
    config = std::move(parsed);
    return true;
}

bool LoadWebConfig(const std::string& path, WebConfig& config, std::string& error) {
    std::string text;
    if (!ReadFile(path, text, error))
        return false;
    const size_t slash = path.rfind('/');
    // "web.yml" gives ".", "/web.yml" gives "/", and "/etc/krl/web.yml" gives "/etc/krl".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    WebConfig parsed;
    if (!ParseWebConfig(text, path, folder, parsed, error))
        return false;
    if (parsed.tls) {
        TlsSettings& tls = *parsed.tls;
        // The contents are loaded together with the settings, so a configuration handed out has
        // its PEM texts with it. If one file cannot be read, the whole load fails.
        if (!ReadFile(tls.certFile, tls.certPem, error) || !ReadFile(tls.keyFile, tls.keyPem, error) ||
            (!tls.clientCaFile.empty() && !ReadFile(tls.clientCaFile, tls.clientCaPem, error)))
            return error = path + ": " + error, false;
    }
    config = std::move(parsed);
    return true;
}

// Builds a GnuTLS priority string: all protocol versions are removed first, then those within the
// range are added back. TLS12 to TLS13 gives "NORMAL:-VERS-ALL:+VERS-TLS1.2:+VERS-TLS1.3".
std::string TlsPriorities(const TlsSettings& tls) {
    std::string p = "NORMAL:-VERS-ALL";
    const char* const versions[][2] = {{"TLS10", "+VERS-TLS1.0"},
                                       {"TLS11", "+VERS-TLS1.1"},
                                       {"TLS12", "+VERS-TLS1.2"},
                                       {"TLS13", "+VERS-TLS1.3"}};
    for (const auto& v : versions)
        if (v[0] >= tls.minVersion && v[0] <= tls.maxVersion)
            p += std::string(":") + v[1];
    return p;
}

// The stamp is taken without loading the file, so the first Poll reports only a change made after
// this point.
CWebConfigWatch::CWebConfigWatch(std::string path) : m_path(std::move(path)), m_stamp(Look(m_path)) {}

CWebConfigWatch::Stamp CWebConfigWatch::Look(const std::string& path) {
    struct stat st {};
    Stamp s;
    // A file that cannot be looked at gives the default stamp, so its going away or coming back
    // can show as a change like any other.
    if (::stat(path.c_str(), &st) != 0)
        return s;
    s.exists = true;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

// Returns a configuration only when a changed file loaded well. Otherwise said tells the cases
// apart: empty means no change, a text means the changed file was refused.
std::optional<WebConfig> CWebConfigWatch::Poll(std::string& said) {
    said.clear();
    const Stamp now = Look(m_path);
    if (now == m_stamp)
        return std::nullopt;
    // Stored before loading, so a broken file is reported once and not at each poll; it is tried
    // again when its stamp next changes.
    m_stamp = now;
    WebConfig fresh;
    std::string error;
    if (!LoadWebConfig(m_path, fresh, error)) {
        said = error + "; the last good configuration stays in force";
        return std::nullopt;
    }
    return fresh;
}
