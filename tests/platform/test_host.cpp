// The control host without a control: every call is an error result.
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/host.h"

namespace {

using namespace platform::com;
using platform::host::ControlHost;

// A failed create must leave the host as it was before: not created, with no window and no
// dispatch.
TEST(ControlHost, AnUnknownClassLeavesTheHostEmpty) {
    QWidget parent;
    ControlHost host;
    EXPECT_EQ(host.create("Nobody.Nothing", &parent), kClassNotRegistered);
    EXPECT_FALSE(host.created());
    EXPECT_EQ(host.window(), nullptr);
    EXPECT_EQ(host.dispatch(), nullptr);
    // Nor may it leave a half-made child widget in the parent.
    EXPECT_TRUE(parent.children().isEmpty());
}

TEST(ControlHost, CallsWithoutAControlAreErrors) {
    ControlHost host;
    // Start values other than zero and empty show that a failed getter leaves its output
    // untouched.
    int32_t n = 7;
    std::string s = "kept";
    Value v;
    EXPECT_EQ(host.put(0x68030000, Value(12)), kUnexpected);
    EXPECT_EQ(host.get(0x68030000, &v), kUnexpected);
    EXPECT_EQ(host.call(0x6003000F), kUnexpected);
    EXPECT_EQ(host.get_int32(0x68030000, &n), kUnexpected);
    EXPECT_EQ(host.get_string(0x68030005, &s), kUnexpected);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(s, "kept");
    // With nothing created, destroy has to be a call without effect.
    host.destroy();  // harmless
    EXPECT_FALSE(host.created());
}

}  // namespace
