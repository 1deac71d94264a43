// Two starts of the program against one settings store and one runtime folder, offscreen.
#include "IdeTestSupport.h"
#include "SingleInstance.h"

#include <chrono>
#include <thread>

#include <QProcess>

namespace {

// Each test gets its own settings store and runtime folder. The tests start programs with Start,
// follow them through the handle they record in the store and the log they write, and TearDown
// ends whatever still runs.
class TwoProcessTest : public ::testing::Test {
protected:
    TTempDir dir;
    std::string store;
    // Owns the started processes. It is declared after dir, so the process objects are destroyed
    // before it.
    std::vector<std::unique_ptr<QProcess>> running;

    void SetUp() override {
        store = MakeDefaultStore(dir);
        std::filesystem::create_directories(dir / "rt");
        // A runtime folder is meant to be private to its owner, so the rights left by
        // create_directories are narrowed here.
        std::filesystem::permissions(dir / "rt", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(dir / "cwd/sub");
    }
    void TearDown() override {
        // An instance that started fully stays up until it is killed, and waiting afterwards lets
        // the process really end before the next test.
        for (auto& p : running) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    // Runs edit with the settings key open. A failed assertion in here leaves this helper but not
    // the calling test.
    void Set(const std::function<void(TRegistry&)>& edit) {
        TRegistry reg(store);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(SettingsKey, false));
        edit(reg);
        ASSERT_TRUE(reg.CloseKey());
    }
    // Opens the store afresh on each call, since the value is written by other processes. A
    // missing key and a missing value both read as 0, which the callers take as "no endpoint yet".
    int32_t Handle() {
        TRegistry reg(store);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(SettingsKey, false))
            return 0;
        return reg.ReadInteger("MainWndHandle").value_or(0);
    }
    // Starts program in the cwd folder, so that relative arguments resolve there. The variables
    // set below replace those of the same name in env, while extra ones from the caller, such as
    // QV_FAIL_START, pass through.
    QProcess* Start(const char* program, const std::string& log, QStringList args = {},
                    QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) {
        auto p = std::make_unique<QProcess>();
        env.insert("QUARVEL_REGISTRY", QString::fromStdString(store));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir / "rt"));
        env.insert("XDG_DATA_HOME", QString::fromStdString(dir / "data"));
        env.insert("XDG_STATE_HOME", QString::fromStdString(dir / "state"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QV_OPEN_LOG", QString::fromStdString(log));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(QString::fromStdString(dir / "cwd"));
        // The program's error output appears among the test's own, which helps when a start fails.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, args);
        EXPECT_TRUE(p->waitForStarted(10000));
        // The vector owns the process through a pointer, so the address returned stays valid when
        // later starts make the vector grow.
        running.push_back(std::move(p));
        return running.back().get();
    }
    // Waits until an instance other than `other` has recorded its endpoint.
    int32_t WaitForHandle(int32_t other = 0) {
        // 400 rounds of 50 ms, about 20 seconds; on a timeout the result is 0, which callers
        // check.
        for (int i = 0; i < 400; ++i) {
            int32_t h = Handle();
            if (h != 0 && h != other)
                return h;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }
    // A start that shows message (its box closed as it shows) and ends with a failure status.
    void ExpectFailedStart(const std::string& message) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without this the message box would wait for a user and the start would not end.
        env.insert("QV_CLOSE_BOXES", "1");
        QProcess* failed = Start(QV_BRAMBLE_HOST, dir / "failed.log", {}, env);
        ASSERT_TRUE(Finished(failed, 30000));
        EXPECT_EQ(failed->exitStatus(), QProcess::NormalExit);
        EXPECT_NE(failed->exitCode(), 0);
        // The whole log is compared, so a start that also opened a file would fail here.
        EXPECT_EQ(Log("failed.log"), "message " + message + "\n");
    }
    // waitForFinished returns false for a process that has already ended, so the state is asked
    // first.
    static bool Finished(QProcess* p, int ms) { return p->state() == QProcess::NotRunning || p->waitForFinished(ms); }
    std::string Log(const std::string& name) { return ReadAllBytes(dir / name); }
};

} // namespace

TEST_F(TwoProcessTest, SecondStartHandsItsFirstArgumentOverAndExits) {
    QProcess* first = Start(QV_BRAMBLE_HOST, dir / "first.log");
    // The first instance must have recorded its endpoint before the second starts, or there would
    // be nothing to hand over to.
    ASSERT_NE(WaitForHandle(), 0);
    // Three arguments are given, but the first instance's log is expected to name just the first.
    QProcess* second = Start(QV_BRAMBLE_HOST, dir / "second.log", {"sub/a.c", "b.c", "c.c"});
    ASSERT_TRUE(Finished(second, 30000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    // The first instance had handled it before the second ended; the path was made absolute by the sender.
    EXPECT_EQ(Log("first.log"), "file " + (dir / "cwd/sub/a.c") + "\n");
    EXPECT_EQ(Log("second.log"), "");
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(TwoProcessTest, AStartThatFailsShowsWhyAndEndsWithAFailureStatus) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Makes the start itself throw; the message compared below is the text of that failure.
    env.insert("QV_FAIL_START", "1");
    QProcess* failed = Start(QV_BRAMBLE_HOST, dir / "failed.log", {}, env);
    ASSERT_TRUE(Finished(failed, 30000));
    EXPECT_EQ(failed->exitStatus(), QProcess::NormalExit);
    EXPECT_NE(failed->exitCode(), 0);
    EXPECT_EQ(Log("failed.log"),
              "message Unknown command \"act_NoSuchCommand\": the command table has no command of that name.\n");
}

// The start's own refusals end the program with a failure status, as a start that throws does.
TEST_F(TwoProcessTest, AStartTheLockRefusesEndsWithAFailureStatus) {
    // A folder where the lock file should be: the private runtime folder is used, but the lock cannot be opened.
    std::filesystem::create_directories(dir / "rt/quarvel/SingleInstanceOfQuarvel.lock");
    std::filesystem::permissions(dir / "rt/quarvel", std::filesystem::perms::owner_all);
    ExpectFailedStart("start up fail!");
}

TEST_F(TwoProcessTest, AStartWhoseSettingsCannotBeReadEndsWithAFailureStatus) {
    // One missing value is enough for the settings to count as unreadable.
    Set([](TRegistry& r) { r.DeleteValue("MaxRecentFiles"); });
    ExpectFailedStart("Fail to get registry information, please reinstall Quarvel.");
}

TEST_F(TwoProcessTest, ASecondStartThatCannotReadTheFirstsHandleEndsWithAFailureStatus) {
    // Another instance holds the lock, but the store lacks its handle.
    std::filesystem::create_directories(dir / "rt/quarvel");
    std::filesystem::permissions(dir / "rt/quarvel", std::filesystem::perms::owner_all);
    // The test process itself plays the other instance; the lock is held until holder goes out of
    // scope at the end of the test.
    TInstanceLock holder(dir / "rt/quarvel");
    ASSERT_EQ(holder.State(), TInstanceLock::TState::Acquired);
    Set([](TRegistry& r) { r.DeleteValue("MainWndHandle"); });
    ExpectFailedStart("The settings key lacks MainWndHandle or AllowMultiplyInstance.");
}

TEST_F(TwoProcessTest, SecondStartWithoutArgumentsJustExits) {
    QProcess* first = Start(QV_BRAMBLE_HOST, dir / "first.log");
    int32_t handle = WaitForHandle();
    ASSERT_NE(handle, 0);
    QProcess* second = Start(QV_BRAMBLE_HOST, dir / "second.log");
    ASSERT_TRUE(Finished(second, 30000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(Log("first.log"), "");
    // The second start must not have recorded an endpoint of its own before it left.
    EXPECT_EQ(Handle(), handle);
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(TwoProcessTest, SeveralInstancesAllowedStartsASecondFullInstance) {
    // Set before the first start, so both instances run with it.
    Set([](TRegistry& r) { r.WriteBool("AllowMultiplyInstance", true); });
    dir.Write("cwd/b.c", "int b;\n");
    Start(QV_BRAMBLE_HOST, dir / "first.log");
    int32_t firstHandle = WaitForHandle();
    ASSERT_NE(firstHandle, 0);
    QProcess* second = Start(QV_BRAMBLE_HOST, dir / "second.log", {"b.c"});
    // Its constructor records its own endpoint, so later hand-offs go to it.
    int32_t secondHandle = WaitForHandle(firstHandle);
    EXPECT_NE(secondHandle, 0);
    EXPECT_EQ(second->state(), QProcess::Running);
    // A recorded endpoint does not mean that the file is logged yet, so the log is polled for up
    // to 10 seconds.
    for (int i = 0; i < 200 && Log("second.log").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Log("second.log"), "file " + (dir / "cwd/b.c") + "\n");
    EXPECT_EQ(Log("first.log"), "");
}

TEST_F(TwoProcessTest, UndeliverableHandOffStartsANormalInstanceWithTheFile) {
    // Another instance holds the lock, but the recorded endpoint is gone (it crashed).
    std::filesystem::create_directories(dir / "rt/quarvel");
    TInstanceLock holder(dir / "rt/quarvel");
    ASSERT_EQ(holder.State(), TInstanceLock::TState::Acquired);
    // A number at which no instance listens, so that the hand-off fails.
    Set([](TRegistry& r) { r.WriteInteger("MainWndHandle", 4242); });
    dir.Write("cwd/sub/x.c", "int x;\n");
    QProcess* p = Start(QV_BRAMBLE_HOST, dir / "only.log", {"sub/x.c"});
    // Any handle but the stale one shows that the new instance has put its own in its place.
    EXPECT_NE(WaitForHandle(4242), 0);
    for (int i = 0; i < 200 && Log("only.log").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Log("only.log"), "file " + (dir / "cwd/sub/x.c") + "\n");
    EXPECT_EQ(p->state(), QProcess::Running);
}

TEST_F(TwoProcessTest, RealProgramStartsAndASecondStartWithoutArgumentsExits) {
    // This runs the real program instead of the test host; its log is not read, so handle and exit
    // status carry the checks.
    QProcess* first = Start(QV_BRAMBLE, dir / "unused.log");
    int32_t handle = WaitForHandle();
    ASSERT_NE(handle, 0);
    QProcess* second = Start(QV_BRAMBLE, dir / "unused.log");
    ASSERT_TRUE(Finished(second, 30000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(Handle(), handle);
}
