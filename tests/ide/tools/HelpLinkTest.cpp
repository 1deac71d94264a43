// The help library through a recording opener: what each command opens, and what it refuses.
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include <dlfcn.h>

namespace {

using THtmlHelpLink = uintptr_t (*)(void*, const char*, uint32_t, uintptr_t);

// The library runs the program named in QUARVEL_HELP_OPENER with the target as its argument. The
// script written here appends that argument to a record file, so a test can compare everything
// opened, in order.
struct HelpLinkFixture : ::testing::Test {
    TTempDir dir;
    void* module = nullptr;
    THtmlHelpLink link = nullptr;
    std::string record;

    void SetUp() override {
        module = dlopen(QV_HELPLINK, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        link = reinterpret_cast<THtmlHelpLink>(dlsym(module, "HtmlHelpLink"));
        ASSERT_NE(link, nullptr);
        record = dir / "opened.txt";
        // A target containing "refuse" is recorded too, but the script then exits with 4, which
        // plays an opener that fails.
        std::string opener = dir.Write("opener", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record +
                                                     "'\ncase \"$1\" in *refuse*) exit 4;; esac\n");
        // Without the execute permission the library could not start the script.
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        setenv("QUARVEL_HELP_OPENER", opener.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("QUARVEL_HELP_OPENER");
        // TearDown runs even when SetUp stopped at a failed dlopen, and then there is nothing to
        // close.
        if (module)
            dlclose(module);
    }
    uintptr_t Call(const std::string& file, uint32_t command, uintptr_t data) {
        return link(nullptr, file.c_str(), command, data);
    }
    // Command 2 takes the address of the word in its data argument, so the word has to live until
    // the call returns.
    uintptr_t Index(const std::string& file, const std::string& word) {
        return Call(file, 2, reinterpret_cast<uintptr_t>(word.c_str()));
    }
};

TEST_F(HelpLinkFixture, CommandsOpenTheirTargets) {
    const std::string page = dir.Write("help/Quarvel Help.html", "<html></html>");
    // "fprintf" stands first to show that whole names are compared, and the second "printf" to
    // show that the first one wins.
    const std::string index = dir.Write(
        "books/c/c.devhelp2", "<?xml version=\"1.0\"?>\n<book base=\"/usr/share/doc/c/html\" link=\"index.html\">"
                              "<functions><keyword type=\"function\" name=\"fprintf\" link=\"io/f.html\"/>"
                              "<keyword type=\"function\" name=\"printf\" link=\"io/fprintf.html#p\"/>"
                              "<keyword type=\"function\" name=\"printf\" link=\"second.html\"/>"
                              "</functions></book>\n");
    // This book has no base, so its links count from its own folder; the name is compared with
    // "&amp;" decoded to "&".
    const std::string local = dir.Write("books/d/d.devhelp2", "<book link=\"start.html\"><keyword name=\"a&amp;b\" "
                                                              "link=\"ab.html\"/></book>");
    EXPECT_NE(Call(page, 0, 0), 0u);
    // A plain page has no index to search, so the page itself is opened.
    EXPECT_NE(Index(page, "printf"), 0u);
    EXPECT_NE(Index(index, "printf"), 0u);
    // A word the book lacks opens the book's own start link.
    EXPECT_NE(Index(index, "nothing"), 0u);
    EXPECT_NE(Index(local, "a&b"), 0u);
    EXPECT_NE(Index("man:3", "printf"), 0u);
    // The number becomes the fragment "#72001". That needs a file URL, in which the space of the
    // name is written as %20.
    EXPECT_NE(Call(page, 15, 72001), 0u);
    const std::string pageUrl = "file://" + (dir / "help/Quarvel%20Help.html");
    EXPECT_EQ(ReadAllBytes(record), page + "\n" + page +
                                        "\n/usr/share/doc/c/html/io/fprintf.html#p\n"
                                        "/usr/share/doc/c/html/index.html\n" +
                                        (dir / "books/d/ab.html") + "\nman:printf(3)\n" + pageUrl + "#72001\n");
}

TEST_F(HelpLinkFixture, NothingShownGivesZero) {
    const std::string page = dir.Write("refuse.html", "x");
    const std::string chm = dir.Write("old.chm", "x");
    EXPECT_EQ(Call(dir / "missing.html", 0, 0), 0u);
    EXPECT_EQ(Call(page, 0, 0), 0u); // the opener failed
    // The file exists, but this format is refused before any opener could matter.
    EXPECT_EQ(Index(chm, "x"), 0u);
    EXPECT_EQ(Index("man:3", ""), 0u);
    EXPECT_EQ(Call(page, 7, 0), 0u);
    setenv("QUARVEL_HELP_OPENER", "/no/such/opener", 1);
    EXPECT_EQ(Call(dir.Write("ok.html", "x"), 0, 0), 0u);
}

} // namespace
