// The built program, copied into a folder of its own, starts there as a
// process of its own and shows its first page in the role its end tells.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "setup/mainMoD.h"
#include "setup_fixture.h"

extern char** environ;

namespace {

// A child process started from `program` with PAKVELL_PAGE_LOG set to `log`,
// ended by its pid when the object goes.
class Child {
public:
    Child(const std::string& program, const std::string& log) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.rfind("PAKVELL_PAGE_LOG=", 0) == 0 || v.rfind("LD_LIBRARY_PATH=", 0) == 0 ||
                v.rfind("PAKVELL_PAGE_SCRIPT=", 0) == 0 || v.rfind("TERRAVOSS_TEST=", 0) == 0)
                continue;
            env.push_back(v);
        }
        env.push_back("PAKVELL_PAGE_LOG=" + log);
        // No steps: message boxes are answered and noted in the log.
        env.push_back("PAKVELL_PAGE_SCRIPT=/dev/null");
        env.push_back("TERRAVOSS_TEST=1");
        env.push_back("QT_QPA_PLATFORM=offscreen");
        std::vector<char*> envp;
        for (std::string& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string arg0 = program;
        char* argv[] = {arg0.data(), nullptr};
        if (::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = -1;
    }
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    // True while the process has not ended.
    bool running() {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
        reaped_ = true;
        return false;
    }
    // Ends the process by its pid; true when it ended by that signal.
    bool end() {
        if (::kill(pid_, SIGTERM) != 0) return false;
        int status = 0;
        if (::waitpid(pid_, &status, 0) != pid_) return false;
        reaped_ = true;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

}  // namespace

class PakvellProcessTest : public SetupTest {
protected:
    // Waits (at most half a minute, for a loaded machine) until `log` holds a
    // page's line, and returns it; message lines before it are left out.
    std::string FirstLine(const std::string& log, Child& child) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            std::istringstream lines(read(log));
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("Message\t", 0) != 0 && lines.good()) return line;
            if (!child.running()) return "the program ended";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "no page was shown";
    }
};

TEST_F(PakvellProcessTest, TheProgramAsBuiltEndsInTwentyZeroBytes) {
    const std::string program = PAKVELL_PROGRAM;
    const uint64_t size = platform::files::file_size(program);
    ASSERT_GT(size, 20u);
    EXPECT_EQ(platform::files::read_range(program, size - 20, 20), std::string(20, '\0'));
    setup::mainMoD.OwnPath = program;
    EXPECT_EQ(setup::mainMoD.GetRunMode(), "A");
}

TEST_F(PakvellProcessTest, ACopyStartsInItsOwnFolderAndShowsTheWelcomePage) {
    const std::string shipped = read(PAKVELL_PROGRAM);
    ASSERT_FALSE(shipped.empty());
    struct Case {
        const char* name;
        std::string bytes;
        const char* line;
    };
    const Case cases[] = {
        {"Pakvell", shipped, "WelcomeFrm\tPakvell\t欢迎使用Pakvell软件"},
        // No sound package: its record does not load, and it greets all the same.
        {"MyApp_Setup.exe", shipped + "payload" + std::string(setup::PackageTag),
         "WelcomeFrm\tMyApp_Setup\t欢迎使用MyApp_Setup软件"},
        {"AppUnInstall", shipped + std::string(setup::UnInstallTag),
         "WelcomeFrm\tAppUnInstall\t确定删除AppUnInstall和相关文件及程序吗？"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder holding nothing but the program.
        const std::string folder = at(std::string("alone-") + c.name);
        ASSERT_TRUE(platform::files::create_folder(folder));
        const std::string program = folder + "/" + c.name;
        platform::files::write_file_with_mode(program, c.bytes, 0755);
        const std::string log = at(std::string(c.name) + ".log");

        Child child(program, log);
        ASSERT_GT(child.pid(), 0);
        EXPECT_EQ(FirstLine(log, child), c.line);
        // Still running on its page, until it is ended by its pid.
        EXPECT_TRUE(child.running());
        EXPECT_TRUE(child.end());
    }
}
