#include "tests/support/AppFixture.h"

#include <cstdlib>
#include <fstream>
#include <random>

TempWorkingDir::TempWorkingDir() : m_previous(std::filesystem::current_path()) {
    std::random_device rd;
    m_dir = std::filesystem::temp_directory_path() /
            ("pitlark-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(m_dir);
    std::filesystem::current_path(m_dir);
    // The user's own list must not leak into a test; config/ exists only where a test makes it.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    m_savedConfigHome = config ? std::optional<std::string>(config) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
}

TempWorkingDir::~TempWorkingDir() {
    if (m_savedConfigHome)
        ::setenv("XDG_CONFIG_HOME", m_savedConfigHome->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::current_path(m_previous);
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

void TempWorkingDir::Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((m_dir / name).parent_path());
    std::ofstream out(m_dir / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

AppFixture::AppFixture(ServerNetwork& network) : m_app(network) {
    AfxSetResources(&PitlarkResources());
    SetSocketInitHook({});
    // No test opens a real viewer.
    SetViewerHook([](const std::string&) { return 0; });
}

AppFixture::~AppFixture() {
    SetViewerHook({});
    SetSocketInitHook({});
}
