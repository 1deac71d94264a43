// Each plug-in file exports HandleMessage and nothing else.
#include "PluginCall.h"
#include "Process.h"

#include <gtest/gtest.h>

#include <sstream>

// Looks at the built plug-in files from outside: one test reads each file's dynamic symbol table
// with nm, the other loads a plug-in, runs one line through it, lets it go and does the same
// again.
TEST(PluginExportsTest, OnlyHandleMessageIsDefinedInTheDynamicSymbolTable) {
    for (const char* plugin : {"Heron.so", "Egret.so", "Crane.so", "Stork.so", "Ibis.so", "Plover.so"}) {
        std::string file = std::string(QV_MSGHANDLER_DIR) + "/" + plugin;
        TRunCapturedResult nm = RunCaptured({"nm", "-D", "--defined-only", file});
        // A machine without nm skips the test, but an nm that starts and fails is an error.
        if (!nm.started)
            GTEST_SKIP() << "nm missing: " << nm.error;
        ASSERT_EQ(nm.exitCode, 0) << nm.output;
        std::istringstream lines(nm.output);
        std::vector<std::string> names;
        for (std::string line; std::getline(lines, line);) {
            // The name follows the last blank. On a line with no blank, rfind gives npos, npos + 1
            // wraps to 0 and the whole line is kept.
            std::string name = line.substr(line.rfind(' ') + 1);
            names.push_back(name);
        }
        EXPECT_EQ(names, std::vector<std::string>{"HandleMessage"}) << plugin << "\n" << nm.output;
    }
}

TEST(PluginExportsTest, UnloadsAndLoadsAgain) {
    for (int round = 0; round < 2; ++round) {
        TPluginCall call("Heron.dll");
        ASSERT_TRUE(call.Ready()) << call.Error();
        TPluginResult r = call.Run("a.c:1: warning: x\n", "C Compiler");
        EXPECT_EQ(r.lines, std::vector<std::string>{"[Warning] a.c:1: warning: x"});
    }
}
