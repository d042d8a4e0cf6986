#pragma once
// What most logic tests need: the program's resources, the in-memory toolkit, the application
// object, and a working directory of their own for the address file.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/ServerFinderApp.h"
#include "platform/os/AfxSock.h"
#include "platform/os/Process.h"
#include "platform/scripted/ScriptedToolkit.h"
#include "resources/PitlarkResources.h"

class TempWorkingDir {
public:
    TempWorkingDir();
    ~TempWorkingDir();
    TempWorkingDir(const TempWorkingDir&) = delete;
    TempWorkingDir& operator=(const TempWorkingDir&) = delete;
    const std::filesystem::path& Path() const { return m_dir; }
    // Writes a file under the folder (name may hold sub-folders, which are made).
    void Write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_dir;
    std::optional<std::string> m_savedConfigHome;
};

class AppFixture : public ::testing::Test {
protected:
    // network: what the application object gives its main window.
    explicit AppFixture(ServerNetwork& network = NoServerNetwork());
    ~AppFixture() override;

    // Writes the address file into the test's working directory.
    void WriteAddressFile(const std::string& bytes) const { m_dir.Write("address.ini", bytes); }

    TempWorkingDir m_dir;
    ScriptedToolkit m_toolkit;
    CServerFinderApp m_app;
};
