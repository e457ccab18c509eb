/*
 * Checks the tracker client in three settings: the settings parser on small texts in a temporary
 * folder, a client whose entry points are all null, and a client bound to a loaded library. For
 * the last, the fixture opens the library twice: client_ makes the calls under test, while
 * control_ supplies the trkScript functions that set the pose, switch failure on and read back the
 * recorded state. Both reach one ScriptedTracker, so a change made through control_ shows in the
 * next client_ call.
 */
#include "platform/tracker/tracker.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os/library.h"
#include "platform/tracker/scripted_tracker.h"
#include "testing/temp_dir.h"

namespace plat::tracker {
namespace {

TEST(TrackerSettings, LibraryKeyOfTheTrackerSection) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"[Tracker]\nLibrary=lib\\head.so\n", "lib\\head.so"},
        {"[tracker]\r\n  library =  spaced name.so  \r\n", "spaced name.so"},
        {"; comment\n[Other]\nLibrary=wrong.so\n[Tracker]\nLibrary=right.so\n", "right.so"},
        {"[Tracker]\nPath=x.so\n", ""},
        {"[Tracker]\nLibrary=\n", ""},
        {"Library=outside.so\n", ""},
        {"[Tracker]\n# Library=commented.so\n", ""},
        {"[Tracker\nLibrary=broken.so\n", ""},
        {"", ""},
    };
    // The cases share one folder and rewrite the same file, so each text replaces the one before
    // it.
    testkit::TempDir dir;
    for (const Case& c : cases) {
        dir.write("Tracker.ini", c.text);
        EXPECT_EQ(configuredLibrary(dir.file("Tracker.ini").c_str()), c.expected) << c.text;
    }
    // A file that does not exist and a null path give the same empty answer as a file without the
    // key.
    EXPECT_EQ(configuredLibrary(dir.file("Missing.ini").c_str()), "");
    EXPECT_EQ(configuredLibrary(nullptr), "");
}

TEST(TrackerClient, AbsentUnlessALibraryIsConfiguredAndOpens) {
    testkit::TempDir dir;
    // load() without an argument uses the relative name kSettingsFile, so the working directory
    // decides which settings file is found.
    testkit::ScopedWorkingDir cwd(dir.path());
    EXPECT_EQ(Client::load(), nullptr);  // no settings file
    dir.write("TRACKER.INI", "[Tracker]\nLibrary=\n");
    EXPECT_EQ(Client::load(), nullptr);
    dir.write("TRACKER.INI", "[Tracker]\nLibrary=nowhere\\head.so\n");
    EXPECT_EQ(Client::load(), nullptr);
    // Here the named file exists but is no library, so the null comes from the failed open and not
    // from a missing path.
    dir.write("TRACKER.INI", "[Tracker]\nLibrary=plain.txt\n");
    dir.write("plain.txt", "not a library");
    EXPECT_EQ(Client::load(), nullptr);
}

TEST(TrackerClient, MissingEntryPointsAnswerFailure) {
    // All ten pointers keep their null defaults, so each wrapper must answer by itself without
    // calling through.
    EntryPoints none;
    auto client = Client::fromEntryPoints(none);
    DataFrame frame;
    uint16_t version = 0;
    const Result results[] = {client->registerWindow(&frame),  client->unregisterWindow(),
                              client->registerProfile(1),      client->queryVersion(&version),
                              client->requestData(6),          client->getData(&frame),
                              client->startCursor(),           client->stopCursor(),
                              client->startDataTransmission(), client->stopDataTransmission()};
    for (Result r : results) EXPECT_EQ(r, kFailed);
    EXPECT_EQ(client->library(), nullptr);
}

// The scripted tracker library, opened through a settings file as a game would.
class ScriptedLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.write("Tracker.ini", std::string("[Tracker]\nLibrary=") + TRACKER_SCRIPTED_PATH + "\n");
        client_ = Client::load(dir_.file("Tracker.ini").c_str());
        // A fatal failure in SetUp skips the test body but not TearDown, which is why TearDown
        // checks control_ before closing it.
        ASSERT_NE(client_, nullptr);
        // The same library opened again is the same instance: the test steers it from here.
        control_ = plat::os::libraryOpen(TRACKER_SCRIPTED_PATH);
        ASSERT_NE(control_, nullptr);
        // The symbol comes back untyped, so this cast must repeat the exported signature exactly;
        // the compiler cannot check one against the other.
        setPose_ = reinterpret_cast<void (*)(float, float, float, float, float, float)>(
            plat::os::librarySymbol(control_, "trkScriptSetPose"));
        setFailing_ =
            reinterpret_cast<void (*)(int)>(plat::os::librarySymbol(control_, "trkScriptSetFailing"));
        getState_ =
            reinterpret_cast<void (*)(ScriptState*)>(plat::os::librarySymbol(control_, "trkScriptGetState"));
        auto reset = reinterpret_cast<void (*)()>(plat::os::librarySymbol(control_, "trkScriptReset"));
        ASSERT_TRUE(setPose_ && setFailing_ && getState_ && reset);
        // The tracker outlives a single client while the library stays loaded, so each test asks
        // for a fresh start; the exact call count at the end of the session relies on it.
        reset();
    }
    void TearDown() override {
        // The two handles are closed separately: the client's by its destructor, control_ by the
        // line below.
        client_.reset();
        if (control_ != nullptr) plat::os::libraryClose(control_);
    }
    ScriptState state() {
        ScriptState s;
        getState_(&s);
        return s;
    }

    testkit::TempDir dir_;
    std::unique_ptr<Client> client_;
    void* control_ = nullptr;
    void (*setPose_)(float, float, float, float, float, float) = nullptr;
    void (*setFailing_)(int) = nullptr;
    void (*getState_)(ScriptState*) = nullptr;
};

TEST_F(ScriptedLibrary, SessionOfAGame) {
    int window = 0;
    uint16_t version = 0;
    EXPECT_EQ(client_->queryVersion(&version), kOk);
    EXPECT_EQ(version, ScriptedTracker::kVersion);
    EXPECT_EQ(client_->queryVersion(nullptr), kInvalidArgument);
    EXPECT_EQ(client_->registerWindow(nullptr), kInvalidArgument);
    EXPECT_EQ(client_->registerWindow(&window), kOk);
    EXPECT_EQ(client_->registerProfile(1234), kOk);
    // 0x02 | 0x04 gives 6, the mask expected in the recorded state further down.
    EXPECT_EQ(client_->requestData(kDataPitch | kDataYaw), kOk);
    DataFrame frame;
    EXPECT_EQ(client_->getData(&frame), kFailed);  // no transmission yet
    EXPECT_EQ(client_->stopCursor(), kOk);
    EXPECT_EQ(client_->startDataTransmission(), kOk);
    ScriptState s = state();
    EXPECT_EQ(s.window, &window);
    EXPECT_EQ(s.profile, 1234);
    EXPECT_EQ(s.requestMask, 6);
    EXPECT_EQ(s.cursor, 0);
    EXPECT_EQ(s.transmitting, 1);

    // Roll and x are set to non-zero values on purpose: the zeros read back below then show that
    // the mask filtered them out.
    setPose_(-500.5f, 250.0f, 30.0f, 1.0f, 2.0f, 3.0f);
    ASSERT_EQ(client_->getData(&frame), kOk);
    EXPECT_FLOAT_EQ(frame.yaw, -500.5f);
    EXPECT_FLOAT_EQ(frame.pitch, 250.0f);
    EXPECT_EQ(frame.roll, 0.0f);  // not requested
    EXPECT_EQ(frame.x, 0.0f);
    // Kept to show that a new pose brings a new signature; the test does not rely on how the value
    // changes.
    const uint16_t first = frame.frameSignature;
    setPose_(10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(client_->getData(&frame), kOk);
    EXPECT_NE(frame.frameSignature, first);
    setFailing_(1);
    // A copy taken before the failing call, to show that a failure leaves the caller's yaw as it
    // was.
    DataFrame unchanged = frame;
    EXPECT_EQ(client_->getData(&frame), kFailed);
    EXPECT_EQ(frame.yaw, unchanged.yaw);
    setFailing_(0);

    EXPECT_EQ(client_->stopDataTransmission(), kOk);
    EXPECT_EQ(client_->startCursor(), kOk);
    EXPECT_EQ(client_->unregisterWindow(), kOk);
    EXPECT_EQ(client_->unregisterWindow(), kNotRegistered);
    // Failed calls count too: one before transmission, two that succeeded and one while failing
    // was switched on make 4.
    EXPECT_EQ(state().getDataCalls, 4);
}

}  // namespace
}  // namespace plat::tracker
