/*
 * Reads the fixture file into a map once, on the first use, and hands out its sections by
 * reference; the map is static, so a reference holds for the whole run.
 */
#pragma once
// Replies of the real gdb 13 (tests/fixtures/debug/gdb13-replies.txt), by section name.
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

inline const std::map<std::string, std::string>& Replies() {
    static const std::map<std::string, std::string> replies = [] {
        std::map<std::string, std::string> sections;
        std::ifstream in(QV_FIXTURES_DIR "/debug/gdb13-replies.txt");
        std::string line, name;
        while (std::getline(in, line)) {
            if (line.rfind("=== ", 0) == 0) {
                name = line.substr(4);
                sections[name];
            } else if (!name.empty()) {
                // The break goes in before a line, so a section ends without one unless its last
                // line is blank.
                if (!sections[name].empty())
                    sections[name] += '\n';
                sections[name] += line;
            }
        }
        return sections;
    }();
    return replies;
}

inline const std::string& Reply(const std::string& name) {
    const auto it = Replies().find(name);
    // An unknown name fails the test here, yet the caller still gets a valid, empty text.
    EXPECT_NE(it, Replies().end()) << name;
    static const std::string none;
    return it == Replies().end() ? none : it->second;
}
