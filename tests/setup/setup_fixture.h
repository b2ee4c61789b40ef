/*
 * Gives a setup test clean global state and takes its hooks away again afterwards. The message and
 * end-of-program hooks capture the fixture and record into its members, which the tests then
 * check. A derived fixture calls this SetUp before its own, because it clears the hooks that the
 * derived one installs.
 */
#pragma once
// A fixture for the setup tests: the module state and the project state back
// to program start, messages answered and recorded, a scratch folder of its
// own, and helpers for files.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "setup/CommonDialogMd.h"
#include "setup/ProjectInfo.h"
#include "setup/mainMoD.h"

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.isValid());
        setup::Project = setup::ProjectState{};
        setup::mainMoD.ZeroForTests();
        // The answer is read at each call, so a test can change it between messages; messages and
        // kinds stay in step by index.
        setup::mainMoD.MsgAnswerer = [this](const std::string& prompt, int32_t kind) {
            messages.push_back(prompt);
            kinds.push_back(kind);
            return answer;
        };
        ended = 0;
        setup::mainMoD.EndProgram = [this] { ++ended; };
        setup::CommonDialogMd.ZeroForTests();
        setup::CommonDialogMd.Chooser = nullptr;
    }
    void TearDown() override {
        // The hooks hold a pointer to this fixture, which is destroyed after the test.
        setup::mainMoD.MsgAnswerer = nullptr;
        setup::mainMoD.EndProgram = nullptr;
        setup::mainMoD.OwnFile = nullptr;
        setup::CommonDialogMd.Chooser = nullptr;
    }

    std::string dir() const { return scratch_.path().toStdString(); }
    std::string at(const std::string& name) const { return dir() + "/" + name; }

    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::vector<std::string> messages;
    std::vector<int32_t> kinds;
    int32_t answer = setup::AnswerOk;
    int ended = 0;

private:
    QTemporaryDir scratch_;
};
