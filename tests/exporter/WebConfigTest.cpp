// The web configuration's rules as values: what reads, what is refused with its line, the TLS
// versions, basic authentication against real bcrypt hashes; and the discovery document.
#include <gtest/gtest.h>

#include <crypt.h>

#include "exporter/BasicAuth.h"
#include "exporter/ListTargets.h"
#include "exporter/ServiceDiscovery.h"
#include "exporter/WebConfig.h"

namespace {
// No test checks a password against this hash. It only has to be read as a bcrypt hash and come
// back unchanged; the password checks below make their own hash at run time.
const std::string kHash = "$2y$10$8Ygb/UsTeHVJGw9ciDHGvO3mkU0Jp.Z5RL3nxsaxJ/0vYx8PjM9GW";

TEST(WebConfig, ReadsTheExporterToolkitsLayout) {
    // Mixes the forms a file may use: relative and absolute paths, and one user written plain and
    // one in quotes. The quotes belong to the YAML, so they must be gone from both the name and
    // the hash.
    const std::string text = "# for Prometheus\n"
                             "tls_server_config:\n"
                             "  cert_file: server.crt\n"
                             "  key_file: /etc/keys/server.key\n"
                             "  client_auth_type: RequireAndVerifyClientCert\n"
                             "  client_ca_file: ca.crt\n"
                             "  min_version: TLS13\n"
                             "basic_auth_users:\n"
                             "  prometheus: " +
                             kHash +
                             "\n"
                             "  'grafana': '" +
                             kHash + "'\n";
    WebConfig config;
    std::string error;
    // The second argument is the name put in front of errors; the third is the folder that
    // relative paths are joined to. So server.crt becomes /etc/pitlark/server.crt, while the
    // absolute /etc/keys/server.key stays as written.
    ASSERT_TRUE(ParseWebConfig(text, "/etc/pitlark/web.yml", "/etc/pitlark", config, error)) << error;
    ASSERT_TRUE(config.tls);
    EXPECT_EQ(config.tls->certFile, "/etc/pitlark/server.crt");
    EXPECT_EQ(config.tls->keyFile, "/etc/keys/server.key");
    EXPECT_EQ(config.tls->clientCaFile, "/etc/pitlark/ca.crt");
    EXPECT_EQ(config.tls->clientAuth, ClientAuth::RequireAndVerify);
    // The priority string first takes all TLS versions away and then adds those from the minimum
    // upwards. TLS13 therefore leaves 1.3 alone, and the default settings further down leave 1.2
    // and 1.3.
    EXPECT_EQ(TlsPriorities(*config.tls), "NORMAL:-VERS-ALL:+VERS-TLS1.3");
    EXPECT_EQ(config.users.size(), 2u);
    EXPECT_EQ(config.users["grafana"], kHash);

    // A file holding only a comment is accepted and means neither TLS nor users. It is read into a
    // fresh WebConfig, so nothing of the first file can show up in the result.
    WebConfig empty;
    ASSERT_TRUE(ParseWebConfig("# nothing yet\n", "web.yml", ".", empty, error)) << error;
    EXPECT_FALSE(empty.tls);
    EXPECT_TRUE(empty.users.empty());
    TlsSettings defaults;
    EXPECT_EQ(TlsPriorities(defaults), "NORMAL:-VERS-ALL:+VERS-TLS1.2:+VERS-TLS1.3");
}

TEST(WebConfig, AFileThatDoesNotReadIsRefusedNamingItsLine) {
    const struct {
        std::string text;
        std::string error; // the whole reason, after "web.yml, "
    } cases[] = {
        {"tls_server_config:\n  cert_file: a\n", "line 2: tls_server_config needs cert_file and key_file"},
        {"basic_auth_users:\n  prometheus: secret\n",
         "line 2: the value for prometheus is not a bcrypt hash (make one with htpasswd -nBC 10 prometheus)"},
        {"basic_auth_user:\n  prometheus: " + kHash + "\n", "line 1: unknown key basic_auth_user"},
        {"tls_server_config:\n  cert_file: a\n  key_file: b\n  min_versoin: TLS12\n",
         "line 4: unknown key min_versoin in tls_server_config"},
        {"tls_server_config:\n  cert_file: a\n  key_file: b\n  client_auth_type: "
         "RequireAndVerifyClientCert\n",
         "line 4: client_auth_type RequireAndVerifyClientCert needs client_ca_file"},
        {"tls_server_config:\n  cert_file: a\n  key_file: b\n  client_auth_type: Maybe\n",
         "line 4: client_auth_type Maybe is not NoClientCert, VerifyClientCertIfGiven or "
         "RequireAndVerifyClientCert"},
        {"tls_server_config:\n  cert_file: a\n  key_file: b\n  min_version: SSL3\n",
         "line 4: min_version SSL3 is not TLS10, TLS11, TLS12 or TLS13"},
        {"basic_auth_users:\n  prometheus: [" + kHash + "]\n",
         "line 2: the hash of prometheus must be a text"},
        {"basic_auth_users: {prometheus: " + kHash + "\n", "line 2: end of map flow not found"},
        {"- a list\n", "line 1:  must be a map of keys"},
    };
    for (const auto& c : cases) {
        WebConfig config;
        std::string error;
        EXPECT_FALSE(ParseWebConfig(c.text, "web.yml", ".", config, error)) << c.text;
        // The whole message is compared, so a change of wording, line number or file name has to
        // be made here too.
        EXPECT_EQ(error, "web.yml, " + c.error) << c.text;
        // Holds whatever the expected text above says: if that text were changed to quote the
        // value, this check would still fail for the case with the mistyped password.
        EXPECT_EQ(error.find("secret"), std::string::npos) << "a password typed by mistake is not shown";
    }
}

TEST(BasicAuth, TheAuthorizationHeaderAndTheHashDecide) {
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    // Cost 4 means 2^4 = 16 rounds, the least bcrypt takes, which keeps the test quick. With no
    // random bytes given, the library gets them from the system, so the hash differs from run to
    // run. A failure has to stop the test here, since crypt_r would go on with an unusable salt.
    ASSERT_NE(crypt_gensalt_rn("$2b$", 4, nullptr, 0, salt, sizeof salt), nullptr);
    // crypt_r needs this zeroed before its first use. Its result points into this object, so it is
    // copied into a string.
    crypt_data data{};
    const std::string hash = crypt_r("right horse", salt, &data);
    EXPECT_TRUE(CheckCryptHash("right horse", hash));
    EXPECT_FALSE(CheckCryptHash("right horsf", hash));
    // Text that is no hash at all must count as a wrong password.
    EXPECT_FALSE(CheckCryptHash("right horse", "not a hash"));

    // The scheme is matched in either case, and extra blanks around the credentials are allowed.
    // The decoded text splits at its first colon only: "prom:::" gives the user prom and the
    // password "::". Missing padding, a character outside Base64, another scheme and an empty
    // header are refused.
    const struct {
        std::string header;
        bool parses;
        std::string user, password;
    } headers[] = {
        {"Basic cHJvbTpyaWdodCBob3JzZQ==", true, "prom", "right horse"},
        {"basic  cHJvbTpyaWdodCBob3JzZQ== ", true, "prom", "right horse"},
        {"Basic cHJvbTo6Og==", true, "prom", "::"},
        {"Basic cHJvbQ==", false, "", ""}, // no colon
        {"Basic cHJvbTpyaWdodCBob3JzZQ", false, "", ""},
        {"Basic cHJv!TpyaWdodCBob3JzZQ==", false, "", ""},
        {"Bearer cHJvbTpyaWdodCBob3JzZQ==", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& h : headers) {
        std::string user, password;
        EXPECT_EQ(ParseBasicAuthorization(h.header, user, password), h.parses) << h.header;
        // After a refusal the two outputs are not looked at, so callers should not rely on what
        // they hold.
        if (h.parses) {
            EXPECT_EQ(user, h.user);
            EXPECT_EQ(password, h.password);
        }
    }

    CBasicAuth auth({{"prom", hash}});
    EXPECT_TRUE(auth.Required());
    EXPECT_TRUE(auth.Allows("Basic cHJvbTpyaWdodCBob3JzZQ=="));
    EXPECT_TRUE(auth.Allows("Basic cHJvbTpyaWdodCBob3JzZQ==")) << "a second time, as remembered";
    // Comes after two successes for the same user: what is remembered must not let a different
    // password through.
    EXPECT_FALSE(auth.Allows("Basic cHJvbTp3cm9uZw==")); // prom:wrong
    EXPECT_FALSE(auth.Allows("Basic bm9ib2R5Ondyb25n")); // nobody:wrong
    // nullopt stands for a request without an Authorization header. It is refused while there are
    // users and accepted by the object without any, below.
    EXPECT_FALSE(auth.Allows(std::nullopt));
    CBasicAuth open({});
    EXPECT_FALSE(open.Required());
    EXPECT_TRUE(open.Allows(std::nullopt));
}

TEST(ServiceDiscovery, OneGroupPerTargetWithTheListsLabels) {
    // Only the first target gets an entry and a description; the other two keep their defaults and
    // must come out with empty labels.
    KnownTarget listed, given, six;
    std::string error;
    ASSERT_TRUE(ParseTargetAddress("127.21.5.1", listed.endpoint, error));
    listed.entry = 3;
    // The byte E9 is é in Latin-1 and has to leave as the UTF-8 pair C3 A9, since JSON is UTF-8.
    // The "3=" is dropped here, and the quotes are escaped only when the document is rendered.
    listed.description = DescriptionLabel("3=Caf\xe9 \"corner\"");
    ASSERT_TRUE(ParseTargetAddress("127.21.5.2:7000", given.endpoint, error));
    ASSERT_TRUE(ParseTargetAddress("[::1]:6972", six.endpoint, error));
    // Compared as one text, which also fixes the order of targets and labels, the entry number
    // written as a string, and the brackets around the IPv6 address.
    EXPECT_EQ(RenderServiceDiscovery({listed, given, six}),
              "[{\"labels\":{\"description\":\"Caf\xc3\xa9 \\\"corner\\\"\",\"entry\":\"3\"},"
              "\"targets\":[\"127.21.5.1:6971\"]},"
              "{\"labels\":{},\"targets\":[\"127.21.5.2:7000\"]},"
              "{\"labels\":{},\"targets\":[\"[::1]:6972\"]}]\n");
    // No targets is still a valid document, an empty list, and not an empty text.
    EXPECT_EQ(RenderServiceDiscovery({}), "[]\n");
}

TEST(ServiceDiscovery, TheDescriptionLosesTheListsNumberPrefix) {
    // Only digits at the very start, followed by "=", are a prefix, and only the first is removed:
    // "12=A=B" becomes "A=B". Without digits, without "=", or with a letter in front the text
    // stays whole; "7=" leaves nothing.
    const struct {
        std::string text, label;
    } cases[] = {{"0=Monza", "Monza"}, {"12=A=B", "A=B"}, {"=Monza", "=Monza"},    {"Monza", "Monza"},
                 {"7", "7"},           {"7=", ""},        {"x1=Monza", "x1=Monza"}};
    for (const auto& c : cases)
        EXPECT_EQ(DescriptionLabel(c.text), c.label) << c.text;
}
} // namespace
