#pragma once
// Basic authentication against bcrypt hashes, checked with the system's crypt. A user that does
// not exist costs the same check against a hash made at start, so the answer and its time do not
// tell which users exist. Passwords are held nowhere: verified ones are remembered only as a
// salted digest, so that each scrape does not pay bcrypt's cost again.
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

// "Basic BASE64(user:password)"; false for anything else.
bool ParseBasicAuthorization(const std::string& header, std::string& user, std::string& password);

// Whether password gives hash under the system's crypt.
bool CheckCryptHash(const std::string& password, const std::string& hash);

class CBasicAuth {
public:
    // users: user to bcrypt hash; none means no password is asked.
    explicit CBasicAuth(std::map<std::string, std::string> users);

    bool Required() const { return !m_users.empty(); }
    // The request's Authorization header; true when it names a user and the right password. Any thread.
    bool Allows(const std::optional<std::string>& authorization) const;

private:
    std::string Digest(const std::string& user, const std::string& password) const;

    const std::map<std::string, std::string> m_users;
    std::string m_dummyHash;
    std::string m_salt;
    mutable std::mutex m_lock;
    mutable std::set<std::string> m_verified;
};
