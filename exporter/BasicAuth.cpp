#include "exporter/BasicAuth.h"

#include <crypt.h>
#include <memory>

#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>

namespace {
constexpr size_t kRememberedAtMost = 256;

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

bool DecodeBase64(const std::string& text, std::string& bytes) {
    bytes.clear();
    if (text.empty() || text.size() % 4 != 0)
        return false;
    unsigned bits = 0;
    int held = 0;
    size_t padding = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '=') {
            if (i + 2 < text.size())
                return false;
            ++padding;
            continue;
        }
        const int v = Base64Value(text[i]);
        if (v < 0 || padding)
            return false;
        bits = (bits << 6) | static_cast<unsigned>(v);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes += static_cast<char>((bits >> held) & 0xff);
        }
    }
    return true;
}

// The cost of the first hash, so that an unknown user costs what a known one does.
std::string SaltLike(const std::map<std::string, std::string>& users) {
    const std::string& first = users.begin()->second;
    const int cost = std::stoi(first.substr(4, 2));
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn("$2b$", static_cast<unsigned long>(cost), nullptr, 0, salt, sizeof salt))
        return first;
    return salt;
}
} // namespace

bool ParseBasicAuthorization(const std::string& header, std::string& user, std::string& password) {
    size_t start = header.find_first_not_of(' ');
    if (start == std::string::npos || header.size() < start + 6)
        return false;
    std::string scheme = header.substr(start, 5);
    for (char& c : scheme)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (scheme != "basic" || header[start + 5] != ' ')
        return false;
    std::string encoded = header.substr(start + 6);
    encoded.erase(0, encoded.find_first_not_of(' '));
    while (!encoded.empty() && encoded.back() == ' ')
        encoded.pop_back();
    std::string pair;
    if (!DecodeBase64(encoded, pair))
        return false;
    const size_t colon = pair.find(':');
    if (colon == std::string::npos)
        return false;
    user = pair.substr(0, colon);
    password = pair.substr(colon + 1);
    return true;
}

bool CheckCryptHash(const std::string& password, const std::string& hash) {
    auto data = std::make_unique<crypt_data>();
    const char* result = crypt_r(password.c_str(), hash.c_str(), data.get());
    if (!result || result[0] == '*')
        return false;
    const std::string computed = result;
    // Compared in full whatever differs first.
    unsigned diff = computed.size() != hash.size();
    for (size_t i = 0; i < computed.size() && i < hash.size(); ++i)
        diff |= static_cast<unsigned char>(computed[i] ^ hash[i]);
    return diff == 0;
}

CBasicAuth::CBasicAuth(std::map<std::string, std::string> users) : m_users(std::move(users)) {
    if (m_users.empty())
        return;
    unsigned char salt[16];
    if (gnutls_rnd(GNUTLS_RND_NONCE, salt, sizeof salt) == 0)
        m_salt.assign(reinterpret_cast<const char*>(salt), sizeof salt);
    auto data = std::make_unique<crypt_data>();
    const char* dummy = crypt_r("no user has this password", SaltLike(m_users).c_str(), data.get());
    m_dummyHash = dummy && dummy[0] != '*' ? dummy : m_users.begin()->second;
}

std::string CBasicAuth::Digest(const std::string& user, const std::string& password) const {
    const std::string input = m_salt + user + '\0' + password;
    unsigned char digest[32];
    if (gnutls_hash_fast(GNUTLS_DIG_SHA256, input.data(), input.size(), digest) != 0)
        return {};
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

bool CBasicAuth::Allows(const std::optional<std::string>& authorization) const {
    if (m_users.empty())
        return true;
    std::string user, password;
    if (!authorization || !ParseBasicAuthorization(*authorization, user, password)) {
        CheckCryptHash("", m_dummyHash);
        return false;
    }
    const auto found = m_users.find(user);
    const std::string digest = found == m_users.end() ? std::string() : Digest(user, password);
    if (!digest.empty()) {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_verified.count(digest))
            return true;
    }
    const bool right = CheckCryptHash(password, found == m_users.end() ? m_dummyHash : found->second);
    if (!right || found == m_users.end())
        return false;
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_verified.size() >= kRememberedAtMost)
        m_verified.clear();
    if (!digest.empty())
        m_verified.insert(digest);
    return true;
}
