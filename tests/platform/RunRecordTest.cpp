// The record of a run's scratch files: what ended runs recorded is removed at the next start, nothing else.
// Runs are child processes here, ended by SIGKILL as a crash or a kill ends them.
#include "RunRecord.h"

#include "PrivateFolder.h"
#include "TempDir.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs body in a child that records into state and is then killed; waits for it.
void KilledRun(const std::string& state, const std::function<void()>& body) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!TRunRecord::Begin(state))
            ::_exit(3);
        body();
        ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run failed before it was killed";
}

// A child that records into state, runs body and stays alive until the returned descriptor is closed.
pid_t LiveRun(const std::string& state, const std::function<void()>& body, int& release) {
    int ready[2], hold[2];
    if (::pipe(ready) != 0 || ::pipe(hold) != 0)
        return -1;
    pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        TRunRecord::Begin(state);
        body();
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        (void)!::read(hold[0], &c, 1);
        TRunRecord::End();
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char c = 0;
    (void)!::read(ready[0], &c, 1);
    ::close(ready[0]);
    release = hold[1];
    return child;
}

void Create(const std::string& path) {
    TRunRecord::Made(path);
    std::ofstream(path) << "scratch";
}

void MakeSocket(const std::string& path) {
    TRunRecord::Made(path);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    (void)!::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

int ListCount(const std::string& state) {
    int lists = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(state + "/runs", ec))
        lists += entry.path().extension() == ".list";
    return lists;
}

} // namespace

TEST(RunRecord, TheNextStartRemovesWhatEndedRunsRecordedAndNothingElse) {
    TTempDir dir;
    const std::string state = dir / "state";
    const std::string work = dir / "work";
    fs::create_directories(work);
    const std::string users = dir.Write("work/notes.c~", "the user's own backup");
    fs::create_symlink(users, work + "/replaced.c~");

    KilledRun(state, [&] {
        Create(work + "/a.c~");
        Create(work + "/a.c.qvtmp-AbC123");
        Create(work + "/shared.c~");
        // Made and gone again: not to be removed, whatever stands there later.
        Create(work + "/gone.c~");
        ::unlink((work + "/gone.c~").c_str());
        TRunRecord::Gone(work + "/gone.c~");
        // A private folder with the run's socket in it.
        TRunRecord::MadeFolder(work + "/private");
        ::mkdir((work + "/private").c_str(), 0700);
        MakeSocket(work + "/private/Bramble-1");
        // A name recorded where something else now stands: a link is never followed or removed.
        TRunRecord::Made(work + "/replaced.c~");
    });
    std::ofstream(work + "/gone.c~") << "made later by someone else";
    // A running instance that has made a file of a name the killed run recorded: that file is its own now.
    int release = -1;
    const pid_t live = LiveRun(
        state,
        [&] {
            Create(work + "/shared.c~");
            Create(work + "/live.c~");
        },
        release);
    ASSERT_GT(live, 0);
    EXPECT_EQ(ListCount(state), 2);

    EXPECT_EQ(TRunRecord::RemoveLeftovers(state), 4);
    for (const char* removed : {"a.c~", "a.c.qvtmp-AbC123", "private/Bramble-1", "private"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(work + "/" + removed))) << removed;
    for (const char* kept : {"notes.c~", "replaced.c~", "gone.c~", "shared.c~", "live.c~"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(work + "/" + kept))) << kept;
    EXPECT_EQ(ReadAllBytes(users), "the user's own backup");
    // The killed run's list is gone; the running one's stays, and a second start removes nothing more.
    EXPECT_EQ(ListCount(state), 1);
    EXPECT_EQ(TRunRecord::RemoveLeftovers(state), 0);

    // A normal end drops the list and leaves its files to the run's own clean-up.
    ::close(release);
    int status = 0;
    ::waitpid(live, &status, 0);
    EXPECT_EQ(ListCount(state), 0);
    EXPECT_TRUE(fs::exists(work + "/live.c~"));
}

// A run killed while it writes a file (here by the file size limit, whose signal ends the process in the middle
// of the write) leaves its temporary file beside the user's; the next start removes it, and the user's file is as
// it was.
TEST(RunRecord, ATemporaryFileOfAKilledSaveIsRemovedAtTheNextStart) {
    TTempDir dir;
    const std::string state = dir / "state";
    const std::string file = dir.Write("work/main.c", "int main(void) { return 0; }\n");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TRunRecord::Begin(state);
        struct rlimit noCore {
            0, 0
        };
        ::setrlimit(RLIMIT_CORE, &noCore);
        struct rlimit limit {
            4096, 4096
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        WriteFileAtomic(file, std::string(100000, 'x'));
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGXFSZ);
    auto temporaries = [&] {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(dir / "work"))
            n += entry.path().filename().string().find(".qvtmp-") != std::string::npos;
        return n;
    };
    ASSERT_EQ(temporaries(), 1);
    EXPECT_EQ(TRunRecord::RemoveLeftovers(state), 1);
    EXPECT_EQ(temporaries(), 0);
    EXPECT_EQ(ReadAllBytes(file), "int main(void) { return 0; }\n");
}

// An entry cut short by the kill (the last one, without its end) is passed over, and a list that names nothing
// is simply dropped.
TEST(RunRecord, AnEntryCutShortIsPassedOver) {
    TTempDir dir;
    const std::string state = dir / "state";
    const std::string kept = dir.Write("work/half.c~", "x");
    const std::string made = dir.Write("work/whole.c~", "x");
    fs::create_directories(state + "/runs");
    std::ofstream(state + "/runs/1-1.list", std::ios::binary)
        << std::string("+f" + made + '\0' + "+f" + kept.substr(0, kept.size() - 1));
    std::ofstream(state + "/runs/2-2.list", std::ios::binary) << "";
    EXPECT_EQ(TRunRecord::RemoveLeftovers(state), 1);
    EXPECT_FALSE(fs::exists(made));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_EQ(ListCount(state), 0);
}

// An editor's text kept past a kill (a snapshot, an untitled editor's file, a copy kept at an end on a signal) is
// handed over instead of removed, and named in the new run's list until it is dealt with: a run that ends with kept
// text still standing leaves its list, so that the start after it hands the text over again.
TEST(RunRecord, KeptTextIsHandedOverAndNamedUntilItIsGone) {
    TTempDir dir;
    const std::string state = dir / "state";
    const std::string work = dir / "work";
    fs::create_directories(work);
    const std::string snapshot = work + "/a.c~", untitled = work + "/Untitled1.c", copy = state + "/kept/1-1-b.txt";
    const auto write = [](const TRunRecord::TKept& kept, const std::string& bytes, const std::string& details) {
        TRunRecord::Kept(kept);
        fs::create_directories(fs::path(kept.Path).parent_path());
        std::ofstream(kept.Path) << bytes;
        TRunRecord::KeptWritten(kept.Path, details);
    };
    KilledRun(state, [&] {
        write({snapshot, work + "/a.c"}, "typed", "first");
        // Written again: the last write counts.
        write({snapshot, work + "/a.c"}, "typed more", "second");
        write({untitled, untitled, true}, "untitled text", "u");
        write({copy, work + "/b.txt"}, "kept at a signal", "b");
        // Kept, then gone: not handed over, whatever stands there later.
        write({work + "/gone.c~", work + "/gone.c"}, "gone", "g");
        fs::remove(work + "/gone.c~");
        TRunRecord::Gone(work + "/gone.c~");
        Create(work + "/a.c.qvtmp-AbC123");
    });
    std::ofstream(work + "/gone.c~") << "the user's";

    ASSERT_TRUE(TRunRecord::Begin(state));
    std::vector<TRunRecord::TKept> kept;
    EXPECT_EQ(TRunRecord::RemoveLeftovers(state, &kept), 1);
    const std::vector<TRunRecord::TKept> expected{{snapshot, work + "/a.c", false, StampOf(snapshot), "second"},
                                                  {untitled, untitled, true, StampOf(untitled), "u"},
                                                  {copy, work + "/b.txt", false, StampOf(copy), "b"}};
    EXPECT_EQ(kept, expected);
    for (const auto& text : expected)
        EXPECT_TRUE(fs::exists(text.Path)) << text.Path;
    EXPECT_FALSE(fs::exists(work + "/a.c.qvtmp-AbC123"));
    EXPECT_EQ(ReadAllBytes(work + "/gone.c~"), "the user's");
    EXPECT_EQ(ListCount(state), 1);

    // This run ends with the text unanswered: its list stays, and the next start hands the text over again.
    TRunRecord::End();
    EXPECT_EQ(ListCount(state), 1);
    ASSERT_TRUE(TRunRecord::Begin(state));
    kept.clear();
    EXPECT_EQ(TRunRecord::RemoveLeftovers(state, &kept), 0);
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(ListCount(state), 1);
    // Dealt with (restored or discarded): a normal end drops the list.
    for (const auto& text : expected) {
        fs::remove(text.Path);
        TRunRecord::Gone(text.Path);
    }
    TRunRecord::End();
    EXPECT_EQ(ListCount(state), 0);
}

// What a list names as kept text is handed over only while it is the very file the IDE's last write of it made: not a
// file that took its place (a backup renamed there, another file of that name), not one changed since, not one the
// list names without a write (a list written by hand or damaged), nor what is no regular file of this user's. Those
// are left as they are.
TEST(RunRecord, KeptTextIsHandedOverOnlyWhileItIsTheFileTheIdeWrote) {
    TTempDir dir;
    const std::string state = dir / "state";
    const std::string work = dir / "work";
    fs::create_directories(work);
    const auto path = [&](const char* name) { return work + "/" + name; };
    KilledRun(state, [&] {
        for (const char* name : {"ours~", "replaced~", "appended~", "touched~", "link~"}) {
            TRunRecord::Kept({path(name), path("of")});
            std::ofstream(path(name)) << "typed";
            TRunRecord::KeptWritten(path(name), "details");
        }
        // Named, never written by the IDE.
        TRunRecord::Kept({path("notes.txt"), path("notes.txt")});
        std::ofstream(path("notes.txt")) << "the user's notes";
        TRunRecord::Kept({path("prog.c"), path("prog.c"), true});
        std::ofstream(path("prog.c")) << "int main(void) { return 0; }";
    });
    std::ofstream(path("backup")) << "typed";
    fs::rename(path("backup"), path("replaced~"));
    std::ofstream(path("appended~"), std::ios::app) << " more";
    fs::last_write_time(path("touched~"), fs::last_write_time(path("touched~")) - std::chrono::hours(1));
    fs::remove(path("link~"));
    fs::create_symlink(path("ours~"), path("link~"));

    ASSERT_TRUE(TRunRecord::Begin(state));
    std::vector<TRunRecord::TKept> kept;
    TRunRecord::RemoveLeftovers(state, &kept);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Path, path("ours~"));
    EXPECT_TRUE(kept[0].StillTheIdesOwn());
    for (const char* name : {"replaced~", "appended~", "touched~", "notes.txt", "prog.c"})
        EXPECT_TRUE(fs::exists(path(name))) << name;
    EXPECT_TRUE(fs::is_symlink(path("link~")));
    TRunRecord::End();
}

// The file a write of kept text made is known by its change time too: one that another program rewrote in place and
// gave back its size and modification time (touch -r) is not the IDE's, and is neither handed over nor removed,
// whether the write noted the hash of its bytes or not. One that only got a new mode (which changes that time too) is
// still the IDE's where the write noted the hash, as its bytes tell; where it did not (a list of the build before),
// it is left alone.
TEST(RunRecord, AKeptFileRewrittenInPlaceWithItsTimePutBackIsNotTheIdes) {
    TTempDir dir;
    const std::string state = dir / "state";
    const std::string work = dir / "work";
    fs::create_directories(work);
    const auto path = [&](const std::string& name) { return work + "/" + name; };
    const std::vector<std::string> names{"rewritten~", "rewritten-hashed~", "mode~", "mode-hashed~"};
    KilledRun(state, [&] {
        for (const std::string& name : names) {
            TRunRecord::Kept({path(name), path("of")});
            const bool hashed = name.find("hashed") != std::string::npos;
            WriteFileAtomic(
                path(name), [](const TBytesWriter& write) { return write("typed text"); }, nullptr,
                [&](int fd) {
                    if (hashed)
                        TRunRecord::KeptWriting(path(name), fd, "details");
                });
            TRunRecord::KeptWritten(path(name), "details");
        }
    });
    // The change time comes from a coarse clock: a change gives a later one once that clock has passed the files'.
    int64_t written = 0;
    for (const std::string& name : names)
        written = std::max(written, StampOf(path(name)).ChangedNs);
    struct timespec now {};
    do
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    while (now.tv_sec * 1000000000 + now.tv_nsec <= written);
    for (const std::string& name : names) {
        struct stat st {};
        ASSERT_EQ(::stat(path(name).c_str(), &st), 0);
        if (name.find("mode") == 0) {
            ASSERT_EQ(::chmod(path(name).c_str(), 0640), 0);
            continue;
        }
        {
            std::fstream rewrite(path(name), std::ios::in | std::ios::out | std::ios::binary);
            rewrite << "TYPED TEXT";
        }
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path(name).c_str(), times, 0), 0);
        ASSERT_TRUE(StampOf(path(name)).SameContents(StampOf(st)));
    }

    ASSERT_TRUE(TRunRecord::Begin(state));
    std::vector<TRunRecord::TKept> kept;
    TRunRecord::RemoveLeftovers(state, &kept);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Path, path("mode-hashed~"));
    EXPECT_TRUE(kept[0].StillTheIdesOwn());
    for (const char* name : {"rewritten~", "rewritten-hashed~"})
        EXPECT_EQ(ReadAllBytes(path(name)), "TYPED TEXT") << name;
    EXPECT_EQ(ReadAllBytes(path("mode~")), "typed text");
    // This run names the one it took over as it is now: the start after it takes it over again.
    TRunRecord::End();
    ASSERT_TRUE(TRunRecord::Begin(state));
    std::vector<TRunRecord::TKept> again;
    TRunRecord::RemoveLeftovers(state, &again);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].Path, path("mode-hashed~"));
    for (const std::string& name : names)
        EXPECT_TRUE(fs::exists(path(name))) << name;
    fs::remove(path("mode-hashed~"));
    TRunRecord::Gone(path("mode-hashed~"));
    TRunRecord::End();
}

// A rewrite of kept text is noted before its new file takes the name and again after: a kill at any point between
// leaves a file the list names, the old one before the rename, the new one after it, each with the details its own
// write noted.
TEST(RunRecord, AKillDuringARewriteOfKeptTextLeavesTheFileThatStandsNamed) {
    TTempDir dir;
    const std::string state = dir / "state";
    const std::string work = dir / "work";
    fs::create_directories(work);
    const std::string before = work + "/a.c~", after = work + "/b.c~";
    const auto rewrite = [](const std::string& path, bool killBeforeRename) {
        TRunRecord::Kept({path, path.substr(0, path.size() - 1)});
        ASSERT_TRUE(WriteFileAtomic(path, "first"));
        TRunRecord::KeptWritten(path, "1");
        WriteFileAtomic(
            path, [](const TBytesWriter& write) { return write("second"); }, nullptr,
            [&](int fd) {
                TRunRecord::KeptWriting(path, fd, "2");
                if (killBeforeRename)
                    ::raise(SIGKILL);
            });
        // Killed after the rename, before the note that follows it.
    };
    KilledRun(state, [&] { rewrite(before, true); });
    KilledRun(state, [&] { rewrite(after, false); });

    ASSERT_TRUE(TRunRecord::Begin(state));
    std::vector<TRunRecord::TKept> kept;
    TRunRecord::RemoveLeftovers(state, &kept);
    ASSERT_EQ(kept.size(), 2u);
    std::map<std::string, std::string> texts;
    for (const TRunRecord::TKept& text : kept) {
        EXPECT_TRUE(text.StillTheIdesOwn()) << text.Path;
        EXPECT_TRUE(text.Identity.SameContents(StampOf(text.Path))) << text.Path;
        texts[text.Path] = ReadAllBytes(text.Path) + " noted as " + text.Details;
    }
    EXPECT_EQ(texts, (std::map<std::string, std::string>{{before, "first noted as 1"}, {after, "second noted as 2"}}));
    // The rename that never came left no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 2);
    // This run names the file that stands: the start after it hands it over again.
    TRunRecord::End();
    ASSERT_TRUE(TRunRecord::Begin(state));
    std::vector<TRunRecord::TKept> again;
    TRunRecord::RemoveLeftovers(state, &again);
    EXPECT_EQ(again.size(), 2u);
    for (const TRunRecord::TKept& text : again) {
        EXPECT_EQ(text.Details, text.Path == before ? "1" : "2");
        fs::remove(text.Path);
        TRunRecord::Gone(text.Path);
    }
    TRunRecord::End();
}

// Kept text an end puts where the state folder's list cannot name it is noted in a list beside it too, which the next
// start reads when told the folder, with or without a list of its own: the whole of what the run kept, the files the
// state folder's list named before included. Without a list of its own the start leaves that list for a later one; a
// start that keeps a list takes the text over and drops it. A folder at such a place that is not this user's own
// private one is not read.
TEST(RunRecord, KeptTextIsNamedInAListBesideItWhereTheStateFolderCannotNameIt) {
    TTempDir dir;
    const std::string state = dir / "state";
    const std::string spare = dir / "spare";
    const std::string snapshot = dir.Write("work/a.c~", "");
    const std::string copy = spare + "/1-1-notes.txt";
    const auto write = [](const std::string& path, const std::string& bytes) {
        std::ofstream(path) << bytes;
        TRunRecord::KeptWritten(path, "details");
    };
    for (const bool stateList : {true, false}) {
        SCOPED_TRACE(stateList ? "after a list in the state folder" : "without a state folder");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (stateList) {
                TRunRecord::Begin(state);
                TRunRecord::Kept({snapshot, dir / "work/a.c"});
                write(snapshot, "typed in a.c");
            }
            const TPrivateFolder folder = TPrivateFolder::Open(spare, true);
            if (!TRunRecord::AlsoNoteIn(folder) || TRunRecord::Id().empty())
                ::_exit(3);
            TRunRecord::Kept({copy, dir / "work/notes.txt"});
            write(copy, "typed in notes");
            ::raise(SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // The state folder's list is gone (a full disk, a state folder since lost): the one beside the copy names all.
        fs::remove_all(state);
        const std::map<std::string, std::string> kept{{copy, "typed in notes"}};
        auto expected = kept;
        if (stateList)
            expected[snapshot] = "typed in a.c";
        const auto handedOver = [&](const std::string& stateFolder, const std::vector<std::string>& spares) {
            std::vector<TRunRecord::TKept> handed;
            TRunRecord::RemoveLeftovers(stateFolder, &handed, spares);
            std::map<std::string, std::string> texts;
            for (const TRunRecord::TKept& text : handed)
                texts[text.Path] = ReadAllBytes(text.Path);
            return texts;
        };
        // A link to the folder is not read.
        fs::create_directory_symlink(spare, dir / "link");
        EXPECT_TRUE(handedOver("", {dir / "link"}).empty());
        EXPECT_EQ(handedOver("", {spare}), expected);
        EXPECT_EQ(handedOver("", {spare, spare}), expected);
        ASSERT_TRUE(TRunRecord::Begin(state));
        EXPECT_EQ(handedOver(state, {spare}), expected);
        EXPECT_TRUE(fs::is_empty(spare + "/runs"));
        TRunRecord::End();
        ASSERT_TRUE(TRunRecord::Begin(state));
        EXPECT_EQ(handedOver(state, {spare}), expected);
        for (const auto& [path, text] : expected) {
            fs::remove(path);
            TRunRecord::Gone(path);
        }
        TRunRecord::End();
        EXPECT_EQ(ListCount(state), 0);
        fs::remove(dir / "link");
    }
}

// A start that cannot keep a list of its own cannot take kept text over: the ended list that names it stays for a
// later start, its scratch files removed.
TEST(RunRecord, AStartWithoutAListLeavesKeptTextNamed) {
    TTempDir dir;
    const std::string state = dir / "state";
    const std::string snapshot = dir.Write("work/a.c~", "typed");
    fs::create_directories(state + "/runs");
    std::ofstream(state + "/runs/1-1.list", std::ios::binary)
        << std::string("+k" + snapshot + '\0' + dir / "work/a.c" + '\0' + "+i" + snapshot + '\0' +
                       StampText(StampOf(snapshot)) + '\0' + "details" + '\0' + "+f" + dir / "work/x.qvtmp-1" + '\0');
    std::vector<TRunRecord::TKept> kept;
    ASSERT_FALSE(TRunRecord::Recording());
    EXPECT_EQ(TRunRecord::RemoveLeftovers(state, &kept), 0);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Of, dir / "work/a.c");
    EXPECT_EQ(ListCount(state), 1);
    EXPECT_TRUE(fs::exists(snapshot));
    // A kept entry cut short (its file's name missing) is passed over.
    std::ofstream(state + "/runs/1-1.list", std::ios::binary) << std::string("+u" + snapshot + '\0' + "/wor");
    kept.clear();
    TRunRecord::RemoveLeftovers(state, &kept);
    EXPECT_TRUE(kept.empty());
    EXPECT_TRUE(fs::exists(snapshot));
}
