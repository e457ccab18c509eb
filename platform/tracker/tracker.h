// The head-tracker client. A tracker is present only when its library is named in the settings
// file "Tracker.ini" of the game folder:
//
//   [Tracker]
//   Library=trackers\headtrack.so
//
// The library is opened through the platform's library loader and its entry points (C linkage,
// the names in kEntryNames) are looked up one by one; an entry point the library lacks answers
// kFailed. The library path comes only from that local file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace plat::tracker {

using Result = int32_t;
constexpr Result kOk = 0;
constexpr Result kNoDevice = 1;
constexpr Result kInvalidArgument = 3;
constexpr Result kFailed = 4;
constexpr Result kNotRegistered = 5;

// Bits of requestData.
enum DataMask : uint16_t {
    kDataRoll = 0x01,
    kDataPitch = 0x02,
    kDataYaw = 0x04,
    kDataX = 0x10,
    kDataY = 0x20,
    kDataZ = 0x40,
};

enum FrameStatus : uint16_t { kStatusTracking = 0, kStatusPaused = 1 };

// One data frame. Angles and positions are in tracker units: -16383..16383 over the full range.
// Values that were not requested are 0. The signature changes with every new frame.
struct DataFrame {
    uint16_t status = 0;
    uint16_t frameSignature = 0;
    float roll = 0;
    float pitch = 0;
    float yaw = 0;
    float x = 0;
    float y = 0;
    float z = 0;
};

// The entry points of a tracker library.
struct EntryPoints {
    Result (*registerWindow)(void* window) = nullptr;
    Result (*unregisterWindow)() = nullptr;
    Result (*registerProfile)(int16_t profile) = nullptr;
    Result (*queryVersion)(uint16_t* version) = nullptr;
    Result (*requestData)(uint16_t mask) = nullptr;
    Result (*getData)(DataFrame* frame) = nullptr;
    Result (*startCursor)() = nullptr;
    Result (*stopCursor)() = nullptr;
    Result (*startDataTransmission)() = nullptr;
    Result (*stopDataTransmission)() = nullptr;
};

// The exported names, in the order of EntryPoints.
extern const char* const kEntryNames[10];

constexpr const char* kSettingsFile = "Tracker.ini";

// The library path that a settings file names ([Tracker] Library, names without regard to case);
// empty when the file, the section or the key is missing.
std::string configuredLibrary(const char* settingsPath);

class Client {
public:
    // Opens the configured tracker library; null when none is configured or it cannot be opened.
    static std::unique_ptr<Client> load(const char* settingsPath = kSettingsFile);
    // A client over entry points of this program (no library).
    static std::unique_ptr<Client> fromEntryPoints(const EntryPoints& entryPoints);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    Result registerWindow(void* window);
    Result unregisterWindow();
    Result registerProfile(int16_t profile);
    Result queryVersion(uint16_t* version);
    Result requestData(uint16_t mask);
    Result getData(DataFrame* frame);
    Result startCursor();
    Result stopCursor();
    Result startDataTransmission();
    Result stopDataTransmission();

    // The library handle (null for fromEntryPoints clients).
    void* library() const { return library_; }

private:
    Client() = default;

    EntryPoints entry_;
    void* library_ = nullptr;
};

}  // namespace plat::tracker
