// The desktop bridge: the opener gets its address as one argument (no shell), the more-games address comes
// from the settings, and the platform functions without a desktop counterpart answer harmlessly.
#include "platform/desktop/DesktopPlatform.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "jni/utils/STSystemFunction.h"
#include "platform/desktop/DesktopOpener.h"
#include "tests/support/ScratchFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Blocks until the child ends and gives its exit code. A failed wait or a child killed by a signal
// gives -1, which no real exit code (0 to 255) can equal.
int exitStatusOf(pid_t pid) {
    int status = -1;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DesktopOpener, PassesTheAddressAsOneArgumentWithoutAShell) {
    ScratchFolder scratch;
    // A shell would split this at the blanks, run the substitution and stop at the semicolon.
    const std::string address = scratch / "more games; $(touch hacked) `x`.html";
    // touch creates a file named exactly as its argument, so the file it leaves shows what the
    // child process received.
    const pid_t pid = platform::DesktopOpener::spawn("touch", address);
    ASSERT_GT(pid, 0);
    // The child runs alongside the test; without this wait the file might not exist yet when it is
    // looked for.
    ASSERT_EQ(0, exitStatusOf(pid));
    EXPECT_TRUE(std::filesystem::exists(address));
    // A default-made directory_iterator is the end, so the distance counts the entries in the
    // folder.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(scratch.path()), {}));
}

TEST(DesktopOpener, AMissingOpenerIsLoggedAndReported) {
    std::vector<std::string> log;
    engine::setLogSink(
        [&](engine::LogPriority, const std::string&, const std::string& line) { log.push_back(line); });
    // The same failure is taken by both routes, spawn with an explicit program and open with the
    // configured one. Each logs one line, hence the two expected below.
    const pid_t pid = platform::DesktopOpener::spawn("mirthvale-no-such-opener", "more.html");
    platform::DesktopPlatform::setOpenerProgram("mirthvale-no-such-opener");
    const bool opened = platform::DesktopOpener::open("more.html");
    // The program name is set through a static call and would outlast this test, so it is set to
    // xdg-open again.
    platform::DesktopPlatform::setOpenerProgram("xdg-open");
    engine::setLogSink(nullptr);
    EXPECT_EQ(-1, pid);
    EXPECT_FALSE(opened);
    // Stops the test here on a wrong count, because log[0] below needs an entry to exist.
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ("DesktopOpener: cannot start mirthvale-no-such-opener: No such file or directory", log[0]);
}

// Gives each test a scratch folder as both its only search root and the parent of its writable
// path, so neither shipped files nor a player's settings influence the address.
class MoreGamesAddressTest : public ::testing::Test {
protected:
    void SetUp() override {
        _savedRoots = engine::FileUtils::getInstance().getSearchPaths();
        _savedWritable = engine::FileUtils::getInstance().getWritablePath();
        engine::FileUtils::getInstance().setWritablePath(_folder / "settings");
        engine::FileUtils::getInstance().setSearchPaths({_folder.path() + "/"});
        // Comes after the path changes, so that settings held from before are dropped and the next
        // getInstance() starts under the scratch paths.
        engine::UserDefault::reset();
    }
    void TearDown() override {
        engine::FileUtils::getInstance().setSearchPaths(_savedRoots);
        engine::FileUtils::getInstance().setWritablePath(_savedWritable);
        // Drops the address a test has stored, once the former paths are back.
        engine::UserDefault::reset();
    }

    ScratchFolder _folder;
    std::vector<std::string> _savedRoots;
    std::string _savedWritable;
};

TEST_F(MoreGamesAddressTest, DefaultsToThePageShippedWithTheGame) {
    // The temporary stream closes at the end of the statement, so the page is on disk before the
    // lookup.
    std::ofstream(_folder / "more.html") << "<html></html>";
    EXPECT_EQ(_folder / "more.html", platform::DesktopPlatform::getMoreGamesAddress());
}

TEST_F(MoreGamesAddressTest, TakesTheConfiguredAddress) {
    std::ofstream(_folder / "other.html") << "<html></html>";
    // A bare file name is looked up under the search root and comes back as a full path, whereas
    // the web address set further down comes back unchanged.
    engine::UserDefault::getInstance().setStringForKey(platform::DesktopPlatform::kMoreGamesKey,
                                                       "other.html");
    EXPECT_EQ(_folder / "other.html", platform::DesktopPlatform::getMoreGamesAddress());
    engine::UserDefault::getInstance().setStringForKey(platform::DesktopPlatform::kMoreGamesKey,
                                                       "https://example.org/games");
    EXPECT_EQ("https://example.org/games", platform::DesktopPlatform::getMoreGamesAddress());
}

TEST(DesktopSystemFunction, AnswersWithoutAJavaSide) {
    ScratchFolder pictures;
    platform::DesktopPlatform::setExternalStoragePath(pictures.path());
    std::vector<std::string> log;
    engine::setLogSink(
        [&](engine::LogPriority, const std::string&, const std::string& line) { log.push_back(line); });
    STSystemFunction platform;
    const std::string storage = platform.getSdCardPath();
    platform.rating();
    platform.endSession();
    platform.makeToast("quiet");
    platform.goToPrivacy();
    platform.refreshStorage(pictures / "x.jpg");
    engine::setLogSink(nullptr);
    EXPECT_EQ(pictures.path(), storage);
    // Comparing the whole log also shows that makeToast, goToPrivacy, refreshStorage and
    // getSdCardPath wrote nothing.
    EXPECT_EQ((std::vector<std::string>{"STSystemFunction::rating is not available on the desktop",
                                        "void STSystemFunction::endSession()"}),
              log);
}

} // namespace
