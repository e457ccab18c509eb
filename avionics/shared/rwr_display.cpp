/*
 * Turns the radars around the owner into symbols on a texture and a warning tone. Loading clears
 * the owner, so setOwner() has to follow load(). After that update() refreshes the owner's pose
 * and the flash timers, and draw() walks the aircraft and ground groups, whose callbacks come back
 * into visit() to place symbols and raise the threat level. The level is the link to warning(),
 * which picks the tone from it and resets it, so each warning call needs a draw before it.
 */
#include "avionics/shared/rwr_display.h"

#include <cmath>
#include <initializer_list>

#include "avionics/shared/avionics_services.h"
#include "avionics/shared/radar_drawing.h"
#include "support/ini_file.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/snd.h"
#include "support/strings.h"

namespace {

constexpr const char* kSection = "RWR";
constexpr float kShortest = 1.1920929e-7f;  // a bearing needs an offset longer than this
// The order is fixed by visit(), which indexes with 0 for air or 3 for ground plus the kind:
// ground lock is 3 + 2 = 5.
constexpr const char* kSymbolKeys[6] = {"AirSearchTexture",    "AirTrackTexture",    "AirLockTexture",
                                        "GroundSearchTexture", "GroundTrackTexture", "GroundLockTexture"};
constexpr const char* kPositionKeys[kRwrKinds] = {"SearchPosition", "TrackPosition", "LockPosition"};
constexpr const char* kSizeKeys[kRwrKinds] = {"SearchSize", "TrackSize", "LockSize"};
constexpr const char* kFlashKeys[kRwrKinds] = {"SearchFlash", "TrackFlash", "LockFlash"};
constexpr const char* kRateKeys[kRwrKinds] = {"SearchFlashRate", "TrackFlashRate", "LockFlashRate"};
constexpr const char* kToneKeys[2] = {"TrackSound", "LockSound"};
constexpr int32_t kTrackStateSearch = 1;
constexpr int32_t kTrackStateTrack = 2;
constexpr int32_t kTrackStateLock = 3;

// A missing key and a value that is not finite both give 0, so no NaN reaches the flash timers or
// the sprite sizes.
float readFloat(IniFile& ini, const char* key) {
    const float value = ini.iniGetFloat(kSection, key, 0.0f);
    return std::isfinite(value) ? value : 0.0f;
}

int visitAir(GameObject* object, intptr_t user) {
    reinterpret_cast<RWRDisplay*>(user)->visit(object, true);
    return 0;
}

int visitGround(GameObject* object, intptr_t user) {
    reinterpret_cast<RWRDisplay*>(user)->visit(object, false);
    return 0;
}

// The display travels through the query as an integer, and visitAir or visitGround casts it back.
// Nothing is walked for a negative group.
void walkGroup(int32_t group, ObjectQueryFilter filter, RWRDisplay* display) {
    ObjInterface* obj = avionicsServices().obj;
    if (obj == nullptr || group < 0) return;
    ObjectQuery query{};
    query.kind = kQueryNextMatch;
    query.group = group;
    query.filter = filter;
    query.userValue = reinterpret_cast<intptr_t>(display);
    obj->objFindObject(0, 1, &query);
}

// The pointer starts null, so an object that leaves it unset counts as having no sensor part.
SensorTargetPart* sensorTargetOf(GameObject* object) {
    void* part = nullptr;
    object->getInterface(kInterfaceSensorTarget, &part);
    return static_cast<SensorTargetPart*>(part);
}

}  // namespace

void RWRDisplay::load(IniFile& ini) {
    release();
    GfxInterface* gfx = avionicsServices().gfx;
    char name[260];
    PictureTextures textures;
    radarLoadPictureTextures(ini, "RWRTexture", &textures);
    background_ = textures.background;
    renderTarget_ = textures.renderTarget;
    width_ = textures.width;
    height_ = textures.height;
    for (int& symbol : symbols_) symbol = -1;
    for (RwrFlash& f : flash_) f = RwrFlash{};
    for (int k = 0; k < kRwrKinds; ++k) position_[k] = size_[k] = 0.0f;
    // Only GFX can have made a render target, so gfx is not null inside this block.
    if (renderTarget_ >= 0) {
        for (int i = 0; i < 6; ++i) {
            ini.iniGetString(kSection, kSymbolKeys[i], "", name, sizeof name);
            if (!strIsEmpty(name)) symbols_[i] = gfx->gfxLoadTexture(name, 1, 1);
        }
        for (int k = 0; k < kRwrKinds; ++k) {
            position_[k] = readFloat(ini, kPositionKeys[k]);
            size_[k] = readFloat(ini, kSizeKeys[k]);
            if (ini.iniGetBool(kSection, kFlashKeys[k], 0)) {
                // A rate of 0 or below gives a steady symbol.
                flash_[k].rate = readFloat(ini, kRateKeys[k]);
                flash_[k].on = flash_[k].rate > 0.0f ? 1 : 0;
            }
        }
    }
    if (SndInterface* snd = avionicsServices().snd) {
        for (int t = 0; t < 2; ++t) {
            ini.iniGetString(kSection, kToneKeys[t], "", name, sizeof name);
            if (!strIsEmpty(name) && !snd->sndCreateSoundTypeEx(&tones_[t], name, &ini)) tones_[t] = -1;
        }
    }
    threatSeen_ = threatLevel_ = previousLevel_ = 0;
    toneChannel_ = -1;
    owner_ = nullptr;
    ownerId_ = -1;
    // The first three draws clear the target; later ones only paint the background over the old
    // picture.
    clearCount_ = 3;
}

void RWRDisplay::release() {
    GfxInterface* gfx = avionicsServices().gfx;
    // The loop goes over addresses so that each member is also set to -1, which makes a second
    // release harmless.
    for (int* texture : {&renderTarget_, &background_, &symbols_[0], &symbols_[1], &symbols_[2], &symbols_[3],
                         &symbols_[4], &symbols_[5]}) {
        if (*texture >= 0 && gfx != nullptr) gfx->gfxReleaseTexture(*texture);
        *texture = -1;
    }
    SndInterface* snd = avionicsServices().snd;
    if (snd != nullptr && toneChannel_ != -1) snd->sndStopSound(&toneChannel_);
    toneChannel_ = -1;
    for (int& tone : tones_) {
        if (snd != nullptr && tone >= 0) snd->sndReleaseSoundType(&tone);
        tone = -1;
    }
    width_ = height_ = 0;
    threatSeen_ = threatLevel_ = previousLevel_ = 0;
}

void RWRDisplay::setOwner(GameObject* owner) {
    owner_ = owner;
    ownerId_ = owner != nullptr ? owner->getObjectID() : -1;
    // Taking the pose at once gives a draw before the first update a valid position.
    if (owner != nullptr) avionicsObjectPose(owner, ownerPosition_, ownerAttitude_);
}

void RWRDisplay::update(float dt) {
    if (owner_ == nullptr || !owner_->isActive()) return;
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    avionicsObjectPose(owner_, ownerPosition_, ownerAttitude_);
    for (RwrFlash& f : flash_) {
        if (!f.on) continue;
        // At most one toggle is made per update, however long the step. With a rate of 0.2 and a
        // step of 0.5 from 0, the timer goes to 0.3, then fmod leaves 0.1, and visible flips once.
        f.timer += dt;
        if (f.timer > f.rate) {
            f.timer -= f.rate;
            // A step of many periods leaves the timer below one period.
            if (f.timer > f.rate) f.timer = std::fmod(f.timer, f.rate);
            f.visible = f.visible ? 0 : 1;
        }
    }
}

void RWRDisplay::draw() {
    if (owner_ == nullptr) return;
    GfxInterface* gfx = avionicsServices().gfx;
    // The groups are walked only in here, so without a render target warning() finds no threats
    // and no tone starts.
    if (gfx != nullptr && renderTarget_ >= 0) {
        radarTargetTexture(renderTarget_);
        if (clearCount_ > 0) gfx->gfxClearBackground();
        gfx->gfxSetFPUControl();
        gfx->gfxSetupView();
        gfx->gfxSetPrimitiveTransformed(1);
        // The background stops just short of the edges: 256 pixels give a half size of 0.9921875.
        // The width is at least 1 once a render target exists, so the division holds.
        radarDrawSprite(background_, 0.0f, 0.0f, 1.0f - 2.0f / static_cast<float>(width_),
                        1.0f - 2.0f / static_cast<float>(height_));
        walkGroup(avionicsServices().aircraftGroup, visitAir, this);
        walkGroup(avionicsServices().landfixtureGroup, visitGround, this);
        gfx->gfxRenderMeshes();
        gfx->gfxEndFrameStatistics();
    }
    if (clearCount_ > 0) --clearCount_;
}

void RWRDisplay::visit(GameObject* object, bool air) {
    if (object == nullptr || object == owner_ || !object->isActive()) return;
    SensorTargetPart* part = sensorTargetOf(object);
    if (part == nullptr) return;
    const int base = air ? 0 : 3;
    switch (part->getTrackState()) {
    case kTrackStateSearch:
        // A searching radar gets a symbol when its signal reaches the owner, but it never counts
        // as a threat for the tone.
        if (flash_[kRwrSearch].visible && part->getRadarSignalAt(ownerPosition_) > 0.0f)
            placeSymbol(object, symbols_[base + kRwrSearch], kRwrSearch);
        break;
    case kTrackStateTrack:
        if (part->getTrackedObjectId() != ownerId_) break;
        threatSeen_ = 1;
        // Raised only from 0, so a tracker visited after a locking radar leaves the level at 2.
        // The level is set before the flash test, so a symbol in its hidden phase still warns.
        if (threatLevel_ == 0) threatLevel_ = 1;
        if (flash_[kRwrTrack].visible) placeSymbol(object, symbols_[base + kRwrTrack], kRwrTrack);
        break;
    case kTrackStateLock:
        if (part->getTrackedObjectId() != ownerId_) break;
        threatSeen_ = 1;
        threatLevel_ = 2;
        if (flash_[kRwrLock].visible) placeSymbol(object, symbols_[base + kRwrLock], kRwrLock);
        break;
    default: break;
    }
}

// Shows bearing only: the offset is turned by the owner's heading, cut to length 1 and scaled by
// the kind's fixed radius. Heading pi/2 with a radar along +x gives (0, 1), straight up. An offset
// of (3, 4) at heading 0 and radius 0.5 lands on (0.3, 0.4). The part is used without a null test,
// so callers must have checked it as visit() does.
void RWRDisplay::placeSymbol(GameObject* object, int symbolTexture, int kind) {
    SensorTargetPart* part = sensorTargetOf(object);
    // Starting from the owner's position makes an untouched aim point a zero offset, drawn at the
    // centre.
    double at[3] = {ownerPosition_[0], ownerPosition_[1], ownerPosition_[2]};
    part->getAimPoint(at, ownerPosition_);
    // Subtracting in double before narrowing keeps the precision of far-off world coordinates.
    const float x = static_cast<float>(at[0] - ownerPosition_[0]);
    const float y = static_cast<float>(at[1] - ownerPosition_[1]);
    const float h = ownerAttitude_[1];
    float rx = x * std::cos(h) - y * std::sin(h);
    float ry = x * std::sin(h) + y * std::cos(h);
    const float length = std::sqrt(rx * rx + ry * ry);
    if (!std::isfinite(length)) return;
    if (length > kShortest) {
        rx /= length;
        ry /= length;
    }
    const float d = position_[kind];
    radarDrawSprite(symbolTexture, rx * d, ry * d, size_[kind], size_[kind]);
}

int RWRDisplay::warning() {
    SndInterface* snd = avionicsServices().snd;
    if (threatSeen_) {
        // A change between tracked and locked stops the old tone first, so the other one can take
        // over the channel.
        if (toneChannel_ != -1 && previousLevel_ != threatLevel_ && snd != nullptr)
            snd->sndStopSound(&toneChannel_);
        const int tone = threatLevel_ == 2 ? tones_[1] : tones_[0];
        if (snd != nullptr && tone >= 0) snd->sndPlaySound(&toneChannel_, tone, 0);
    } else if (toneChannel_ != -1) {
        if (snd != nullptr) snd->sndStopSound(&toneChannel_);
        toneChannel_ = -1;
    }
    previousLevel_ = threatLevel_;
    const int level = threatLevel_;
    // Consumed here: a second call without a draw between them returns 0 and stops the tone.
    threatLevel_ = 0;
    threatSeen_ = 0;
    return level;
}
