// pitlark-exporter from a shell: what it refuses at start (exit 2 with one line naming it), what
// it says when it knows no target, a listening address it cannot have (exit 3), a stop by signal
// with a probe in flight (exit 0), the web configuration read again when it changes, and the
// list's servers discovered through /sd.
#include <gtest/gtest.h>

#include <crypt.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/exporter/ExporterProcess.h"
#include "tests/exporter/HttpClient.h"
#include "tests/support/TempFolder.h"

namespace {
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

std::string Bcrypt(const std::string& password) {
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    crypt_data data{};
    EXPECT_NE(crypt_gensalt_rn("$2b$", 5, nullptr, 0, salt, sizeof salt), nullptr);
    return crypt_r(password.c_str(), salt, &data);
}

// A shell command's standard output; commands here are fixed texts over the test's own folder.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// A certificate authority, a server certificate for address and a client certificate, made now
// in dir: no key is ever kept in the sources.
void MakeCertificates(const std::string& dir, const std::string& address) {
    const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string sign = " -CA ca.crt -CAkey ca.key -CAcreateserial -days 2";
    std::ofstream(dir + "/server.ext") << "subjectAltName=IP:" << address << "\n";
    std::ofstream(dir + "/client.ext") << "extendedKeyUsage=clientAuth\n";
    const std::string script =
        "cd '" + dir + "' && openssl req -x509" + key +
        " -keyout ca.key -out ca.crt -days 2 -subj /CN=test-ca" + " && openssl req" + key +
        " -keyout server.key -out server.csr -subj /CN=" + address + " && openssl x509 -req -in server.csr" +
        sign + " -extfile server.ext -out server.crt" + " && openssl req" + key +
        " -keyout client.key -out client.csr -subj /CN=prometheus" + " && openssl x509 -req -in client.csr" +
        sign + " -extfile client.ext -out client.crt" + " && echo made";
    ASSERT_EQ(Output(script + " 2>/dev/null"), "made\n") << "openssl is needed (scripts/install-deps.sh)";
}

void Write(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".new";
    std::ofstream(temporary, std::ios::binary) << text;
    std::filesystem::rename(temporary, path);
}

TEST(ExporterCommand, RefusesWrongOptionsTargetsAndWebConfigurationsAtStart) {
    TempFolder dir("exporter-command");
    std::ofstream(dir.File("fleet.txt")) << "# fleet\n127.21.4.1\n\n127.21.4.2:70000\n";
    std::ofstream(dir.File("web.yml")) << "basic_auth_users:\n  prometheus: hunter2\n";
    std::ofstream(dir.File("broken.yml")) << "tls_server_config:\n  cert_file: [a\n";
    std::ofstream(dir.File("tls.yml")) << "tls_server_config:\n  cert_file: none.crt\n  key_file: none.key\n";
    const struct {
        std::vector<std::string> args;
        std::string named; // a part of the one error line
    } cases[] = {
        {{"--listen", "127.0.0.1:http"}, "--web.listen-address"},
        {{"--web.listen-address", "127.0.0.1:http"}, "--web.listen-address"},
        {{"--target", "game.example"}, "\"game.example\" is a name, not an address"},
        {{"--target", "127.21.4.1", "--target", "300.1.1.1"}, "300.1.1.1"},
        {{"--targets-file", dir.File("fleet.txt")}, "fleet.txt, line 4: "},
        {{"--targets-file", dir.File("none.txt")}, "cannot open --targets-file"},
        {{"--file", dir.File("address.ini")}, "address.ini"},
        {{"--concurrency", "0"}, "a whole number from 1 to 1024"},
        {{"--timeout", "90"}, "a number of seconds from 0.05 to 60"},
        {{"--web.config.file", dir.File("none.yml")}, "none.yml: cannot be opened"},
        {{"--web.config.file", dir.File("web.yml")},
         "web.yml, line 2: the value for prometheus is not a bcrypt hash"},
        {{"--web.config.file", dir.File("broken.yml")}, "broken.yml, line 3: "},
        {{"--web.config.file", dir.File("tls.yml")},
         "tls.yml: " + dir.File("none.crt") + ": cannot be opened"},
    };
    for (const auto& c : cases) {
        CExporterProcess run(PITLARK_EXPORTER, c.args, dir.Path().string());
        EXPECT_EQ(run.Wait(10s), 2) << c.args.front() << ": " << run.Err();
        ASSERT_EQ(Lines(run.Err()).size(), 1u) << run.Err();
        EXPECT_EQ(run.Err().rfind("pitlark-exporter: ", 0), 0u) << run.Err();
        EXPECT_NE(run.Err().find(c.named), std::string::npos) << run.Err();
        EXPECT_EQ(run.Err().find("hunter2"), std::string::npos) << "a password is never shown";
    }
}

TEST(ExporterCommand, SaysWhenItKnowsNoTargetAndWhenItCannotListen) {
    TempFolder dir("exporter-command");
    CExporterProcess first(PITLARK_EXPORTER, {"--web.listen-address", "127.21.4.10:9791"},
                           dir.Path().string());
    ASSERT_TRUE(first.WaitForOutput("serving on 127.21.4.10:9791", 10s)) << first.Err();
    EXPECT_EQ(first.Err(),
              "pitlark-exporter: no target known: /probe answers 403 and /sd is empty until one is "
              "given: list servers in the address file (--file, or the window's places), or give "
              "--target ADDRESS[:PORT] or --targets-file FILE\n");
    auto sd = HttpGet("127.21.4.10", 9791, "/sd");
    ASSERT_TRUE(sd);
    EXPECT_EQ(sd->body, "[]\n");
    CExporterProcess second(PITLARK_EXPORTER, {"--listen", "127.21.4.10:9791", "--target", "127.21.4.1"},
                            dir.Path().string());
    EXPECT_EQ(second.Wait(10s), 3) << second.Err();
    EXPECT_NE(second.Err().find("cannot listen on 127.21.4.10:9791"), std::string::npos) << second.Err();
    EXPECT_EQ(first.Stop(SIGINT, 10s), 0) << first.Err();
}

TEST(ExporterCommand, AStopSignalEndsAProbeInFlightAtOnce) {
    TempFolder dir("exporter-command");
    CSilentUdpPort silent("127.21.4.21", 6971);
    ASSERT_TRUE(silent.Open());
    CExporterProcess exporter(PITLARK_EXPORTER,
                              {"--listen", "127.21.4.20:9791", "--target", "127.21.4.21", "--timeout", "10"},
                              dir.Path().string());
    ASSERT_TRUE(exporter.WaitForOutput("serving on", 10s)) << exporter.Err();
    CHttpConnection idle("127.21.4.20", 9791);
    CHttpConnection probing("127.21.4.20", 9791);
    ASSERT_TRUE(probing.Send(GetRequest("/probe?target=127.21.4.21")));
    // Taken in by the time a later request on another connection is answered.
    ASSERT_TRUE(HttpGet("127.21.4.20", 9791, "/metrics"));
    const Clock::time_point start = Clock::now();
    const int status = exporter.Stop(SIGTERM, 10s);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("pitlark-exporter ended %.0f ms after SIGTERM with a probe of a silent server in flight\n",
                took * 1e3);
    EXPECT_EQ(status, 0) << exporter.Err();
    EXPECT_LT(took, 5.0); // the probe's own 10 s otherwise
    if (const std::optional<HttpReply> answer = probing.Read(1s)) {
        EXPECT_EQ(answer->status, 503);
        EXPECT_EQ(answer->body, "the exporter is stopping\n");
    }
    EXPECT_TRUE(probing.WaitClosed(1s));
    EXPECT_TRUE(idle.WaitClosed(1s));
}

TEST(ExporterCommand, TheWebConfigurationIsReadAgainWhenItChanges) {
    TempFolder dir("exporter-command");
    const std::string web = dir.File("web.yml");
    Write(web, "basic_auth_users:\n  alice: " + Bcrypt("one") + "\n");
    CExporterProcess exporter(
        PITLARK_EXPORTER,
        {"--listen", "127.21.4.30:9791", "--web.config.file", web, "--target", "127.21.4.31"},
        dir.Path().string());
    ASSERT_TRUE(exporter.WaitForOutput("serving on", 10s)) << exporter.Err();
    const auto status = [](const std::string& authorization) {
        auto reply =
            HttpGet("127.21.4.30", 9791, "/metrics", "Authorization: Basic " + authorization + "\r\n");
        return reply ? reply->status : 0;
    };
    const std::string alice = "YWxpY2U6b25l", bob = "Ym9iOnR3bw=="; // alice:one, bob:two
    EXPECT_EQ(status(alice), 200);
    EXPECT_EQ(status(bob), 401);
    Write(web, "basic_auth_users:\n  bob: " + Bcrypt("two") + "\n");
    // Read again within about a second; waited for as it happens.
    for (int i = 0; i < 100 && status(bob) != 200; ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(status(bob), 200);
    EXPECT_EQ(status(alice), 401);

    Write(web, "basic_auth_users:\n  bob: two\n");
    for (int i = 0; i < 100 && exporter.Err().find("last good") == std::string::npos; ++i)
        exporter.WaitForOutput("never printed", 100ms);
    EXPECT_EQ(status(bob), 200) << "the last good configuration stays";
    exporter.WaitForOutput("never printed", 1500ms); // said once, not at every look
    EXPECT_EQ(exporter.Err(),
              "pitlark-exporter: " + web +
                  ", line 2: the value for bob is not a bcrypt hash (make one with htpasswd -nBC 10 "
                  "bob); the last good configuration stays in force\n");
    EXPECT_EQ(exporter.Stop(SIGTERM, 10s), 0);
}

TEST(ExporterCommand, ServesOverTlsWithPasswordsAndClientCertificates) {
    TempFolder dir("exporter-command");
    const std::string d = dir.Path().string();
    ASSERT_NO_FATAL_FAILURE(MakeCertificates(d, "127.21.4.50"));
    const std::string users = "basic_auth_users:\n  prom: " + Bcrypt("pw") + "\n";
    Write(dir.File("web.yml"),
          "tls_server_config:\n  cert_file: server.crt\n  key_file: server.key\n" + users);
    Write(dir.File("mtls.yml"), "tls_server_config:\n  cert_file: server.crt\n  key_file: server.key\n"
                                "  client_auth_type: RequireAndVerifyClientCert\n  client_ca_file: ca.crt\n" +
                                    users);
    const auto curl = [&](const std::string& where, const std::string& options) {
        return Output("cd '" + d +
                      "' && curl -s -o /dev/null -w '%{http_code}' --max-time 10 --cacert ca.crt " + options +
                      " https://" + where + "/metrics");
    };
    {
        CExporterProcess exporter(PITLARK_EXPORTER,
                                  {"--listen", "127.21.4.50:9791", "--web.config.file", dir.File("web.yml"),
                                   "--target", "127.21.4.51"},
                                  d);
        ASSERT_TRUE(exporter.WaitForOutput("serving on 127.21.4.50:9791 over TLS", 10s)) << exporter.Err();
        // Plain HTTP gets no answer, and holds nothing up for those who speak TLS.
        CHttpConnection plain("127.21.4.50", 9791);
        ASSERT_TRUE(plain.Send(GetRequest("/metrics")));
        EXPECT_FALSE(plain.Read(3s));
        EXPECT_EQ(plain.Pending().find("HTTP/"), std::string::npos) << plain.Pending();
        EXPECT_EQ(curl("127.21.4.50:9791", "-u prom:pw"), "200");
        EXPECT_EQ(curl("127.21.4.50:9791", "-u prom:wrong"), "401");
        EXPECT_EQ(curl("127.21.4.50:9791", ""), "401");
        EXPECT_EQ(exporter.Stop(SIGTERM, 10s), 0) << exporter.Err();
    }
    CExporterProcess exporter(PITLARK_EXPORTER,
                              {"--listen", "127.21.4.50:9792", "--web.config.file", dir.File("mtls.yml"),
                               "--target", "127.21.4.51"},
                              d);
    ASSERT_TRUE(exporter.WaitForOutput("serving on", 10s)) << exporter.Err();
    EXPECT_EQ(curl("127.21.4.50:9792", "-u prom:pw"), "000") << "a client without a certificate is refused";
    EXPECT_EQ(curl("127.21.4.50:9792", "-u prom:pw --cert client.crt --key client.key"), "200");
    EXPECT_EQ(curl("127.21.4.50:9792", "-u prom:wrong --cert client.crt --key client.key"), "401");
    const std::string metrics = Output("cd '" + d + "' && curl -s --max-time 10 --cacert ca.crt -u prom:pw " +
                                       "--cert client.crt --key client.key https://127.21.4.50:9792/metrics");
    EXPECT_NE(metrics.find("krl_exporter_http_refusals_total{reason=\"client-certificate\"} 1\n"),
              std::string::npos)
        << metrics;
    EXPECT_EQ(exporter.Stop(SIGTERM, 10s), 0) << exporter.Err();
}

TEST(ExporterCommand, TlsTurnedOnInTheFileTakesEffectWithoutARestart) {
    TempFolder dir("exporter-command");
    const std::string d = dir.Path().string(), web = dir.File("web.yml");
    ASSERT_NO_FATAL_FAILURE(MakeCertificates(d, "127.21.4.53"));
    const std::string users = "basic_auth_users:\n  prom: " + Bcrypt("pw") + "\n";
    Write(web, users);
    CExporterProcess exporter(
        PITLARK_EXPORTER,
        {"--listen", "127.21.4.53:9791", "--web.config.file", web, "--target", "127.21.4.51"}, d);
    ASSERT_TRUE(exporter.WaitForOutput("serving on", 10s)) << exporter.Err();
    const auto plain = [] {
        auto reply = HttpGet("127.21.4.53", 9791, "/metrics", "Authorization: Basic cHJvbTpwdw==\r\n", 3s);
        return reply ? reply->status : 0;
    };
    const auto tls = [&] {
        return Output("cd '" + d +
                      "' && curl -s -o /dev/null -w '%{http_code}' --max-time 10 --cacert ca.crt " +
                      "-u prom:pw https://127.21.4.53:9791/metrics");
    };
    EXPECT_EQ(plain(), 200);
    Write(web, "tls_server_config:\n  cert_file: server.crt\n  key_file: server.key\n" + users);
    for (int i = 0; i < 100 && tls() != "200"; ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(tls(), "200");
    EXPECT_EQ(plain(), 0) << "plain HTTP is no longer answered";

    Write(web, "tls_server_config:\n  cert_file: gone.crt\n  key_file: server.key\n" + users);
    for (int i = 0; i < 100 && exporter.Err().find("last good") == std::string::npos; ++i)
        exporter.WaitForOutput("never printed", 100ms);
    EXPECT_EQ(exporter.Err(), "pitlark-exporter: " + web + ": " + dir.File("gone.crt") +
                                  ": cannot be opened; the last good configuration stays in force\n");
    EXPECT_EQ(tls(), "200");
    EXPECT_EQ(exporter.Stop(SIGTERM, 10s), 0) << exporter.Err();
}

TEST(ExporterCommand, TheListsServersAreDiscoveredWithTheirLabels) {
    TempFolder dir("exporter-command");
    char entry[200];
    std::snprintf(entry, sizeof entry,
                  "entry0=%12s%-17.17s%36s%-20.20s\r\nentry1=%12s%-17.17s%36s%-20.20s\r\n", "", "127.21.4.41",
                  "", "0=Caf\xe9 \"Up\"", "", "127.21.4.42:7000", "", "1=Spa");
    std::ofstream(dir.File("address.ini"), std::ios::binary) << entry;
    CExporterProcess exporter(PITLARK_EXPORTER, {"--listen", "127.21.4.40:9791", "--target", "127.21.4.43"},
                              dir.Path().string());
    ASSERT_TRUE(exporter.WaitForOutput("serving on", 10s)) << exporter.Err();
    auto sd = HttpGet("127.21.4.40", 9791, "/sd");
    ASSERT_TRUE(sd);
    EXPECT_EQ(sd->body,
              "[{\"labels\":{\"description\":\"Caf\xc3\xa9 \\\"Up\\\"\",\"entry\":\"0\"},"
              "\"targets\":[\"127.21.4.41:6971\"]},"
              "{\"labels\":{\"description\":\"Spa\",\"entry\":\"1\"},\"targets\":[\"127.21.4.42:7000\"]},"
              "{\"labels\":{},\"targets\":[\"127.21.4.43:6971\"]}]\n");
    auto list = HttpGet("127.21.4.40", 9791, "/probe?list=1", "X-Prometheus-Scrape-Timeout-Seconds: 1\r\n");
    ASSERT_TRUE(list);
    EXPECT_NE(list->body.find("krl_up{address=\"127.21.4.42:7000\",entry=\"1\",description=\"Spa\"} 0\n"),
              std::string::npos)
        << list->body;
    EXPECT_EQ(exporter.Stop(SIGTERM, 10s), 0);
}
} // namespace
