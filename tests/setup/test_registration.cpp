// Component registration: the status codes of every outcome, the real text
// entry control registering and unregistering itself, and an entry that
// blocks past the time limit.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "package_fixture.h"
#include "platform/com.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "setup/setupMD.h"

namespace md = setup::setupMD;
namespace reg = platform::registry;
using reg::Root;

class RegistrationTest : public PackageTest {
protected:
    void TearDown() override {
        md::SetTimeLimitForTests(std::chrono::milliseconds(10000));
        PackageTest::TearDown();
    }
    // Lets the test component's blocked registration entry return.
    static bool ReleaseTestComponent() {
        const auto release = reinterpret_cast<bool (*)()>(
            platform::system::Library::load(TEST_COMPONENT).procedure("ReleaseRegisterEntry"));
        return release && release();
    }
};

TEST_F(RegistrationTest, StatusCodes) {
    write(at("notes.txt"), "not a library");
    struct Case {
        std::string file;
        int32_t reg, unreg;
        bool failed;  // listed as a failed registration
    };
    const Case cases[] = {
        {"", 7, 7, false},
        {at("missing.so"), 1, 1, false},
        {at("notes.txt"), 1, 1, false},
        {"Letrivon.ocx", 1, 1, false},  // never searched for by a bare name
        {PLATFORM_LIBRARY, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(md::RegisterDll(c.file), c.reg);
        EXPECT_EQ(md::UnRegisterDll(c.file), c.unreg);
        EXPECT_EQ(md::RegistrationFailed(c.file, md::CallRegisterEntry(c.file)), c.failed);
    }
}

TEST_F(RegistrationTest, TheTextEntryControlRegistersAndUnregistersItself) {
    EXPECT_EQ(md::RegisterDll(LETRIVON_LIBRARY), md::Registered);
    const std::optional<std::string> clsid = reg::get_text(Root::ClassesRoot, "Letrivon.LetrivonCont\\CLSID", "");
    ASSERT_TRUE(clsid);
    EXPECT_EQ(reg::get_text(Root::ClassesRoot, "CLSID\\" + *clsid + "\\InprocServer32", ""),
              std::string(LETRIVON_LIBRARY));
    EXPECT_EQ(md::UnRegisterDll(LETRIVON_LIBRARY), md::Unregistered);
    EXPECT_FALSE(reg::key_exists(Root::ClassesRoot, "Letrivon.LetrivonCont"));
    EXPECT_FALSE(reg::key_exists(Root::ClassesRoot, "CLSID\\" + *clsid));
}

TEST_F(RegistrationTest, AnEntryPastTheTimeLimitAndAFailingEntry) {
    md::SetTimeLimitForTests(std::chrono::milliseconds(100));
    const md::RegistrationCall blocked = md::CallRegisterEntry(TEST_COMPONENT);
    EXPECT_EQ(blocked.status, md::RegisterTimedOut);
    EXPECT_TRUE(md::RegistrationFailed(TEST_COMPONENT, blocked));
    // The worker is still running in the library, which stays loaded.
    EXPECT_TRUE(ReleaseTestComponent());
    md::SetTimeLimitForTests(std::chrono::milliseconds(10000));
    EXPECT_EQ(md::RegisterDll(TEST_COMPONENT), md::Registered);
    // An entry that answers a failure has still returned in time.
    const md::RegistrationCall failing = md::CallUnregisterEntry(TEST_COMPONENT);
    EXPECT_EQ(failing.status, md::Unregistered);
    EXPECT_TRUE(platform::com::failed(failing.entryResult));
    EXPECT_TRUE(md::RegistrationFailed(TEST_COMPONENT, failing));
}

// A registration that times out during an install is listed; the run goes on.
TEST_F(RegistrationTest, AnInstallListsTheRegistrationsThatFailed) {
    namespace cm = setup::CompileMd;
    md::SetTimeLimitForTests(std::chrono::milliseconds(100));
    setup::Project.Info.MainFile = at("App");
    write(at("App"), "#!/bin/sh\n");
    write(at("component.so"), read(TEST_COMPONENT));
    write(at("readme.txt"), "no library");
    cm::AddFile(at("component.so"));
    cm::AddFile(at("readme.txt"));
    ASSERT_TRUE(cm::BuildPackage(at("App_Setup")));
    setup::mainMoD.OwnPath = at("App_Setup");
    const std::string T = at("T") + "/";
    const setup::InstallMd::InstallReport report = setup::InstallMd::InstallAll(T, nullptr);
    EXPECT_TRUE(report.ok);
    // A file that is no library is no failure.
    EXPECT_EQ(report.failedRegistrations, std::vector<std::string>{T + "component.so"});
    const auto release = reinterpret_cast<bool (*)()>(
        platform::system::Library::load(T + "component.so").procedure("ReleaseRegisterEntry"));
    ASSERT_TRUE(release);
    EXPECT_TRUE(release());
}
