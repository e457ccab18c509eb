// The in-flight commands of the control map and the sequences the frame drives for them: pause,
// time compression, the time-of-day change, skipping ahead, ejection, the map view, the radio menu,
// the chat line of a network flight and the wait for the other players at its start.
#include <climits>
#include <cmath>
#include <cstring>

#include "flight/Aerodyn/flight_service.h"
#include "support/checked_format.h"
#include "support/dates.h"
#include "support/interfaces/com.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/env.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/txt.h"
#include "support/interfaces/vmg.h"
#include "support/strings.h"

namespace aerodyn {

namespace {

// Order code of the ejection, given to the player's order part.
constexpr int32_t kOrderEject = 63;
// Properties of the player's information part.
constexpr int32_t kPropertyAutopilot = 30;
// The longest waiting message.
constexpr int kWaitMessageSize = 1024;

// The names of the players that are not ready yet, gathered by the enumeration.
struct WaitList {
    char names[kWaitMessageSize];
    int32_t allReady;
};
WaitList& waitList() {
    static WaitList list;
    return list;
}

int collectWaitingPlayer(PlayerRecord* player) {
    if (player == nullptr) return 1;
    WaitList& list = waitList();
    if (player->block.ready == 3) return 1;
    list.allReady = 0;
    char name[sizeof player->block.name + 1];
    strCopy(name, player->block.name, sizeof name);
    if (list.names[0] != '\0') strAppend(list.names, ", ", kWaitMessageSize);
    strAppend(list.names, name, kWaitMessageSize);
    return 1;
}

}  // namespace

// --- messages

void FlightService::message(int32_t text) {
    if (s_.msg == nullptr || s_.txt == nullptr || text < 0 || text >= kFlightTextCount) return;
    const char* pattern = s_.txt->txtGetTextByIndex(settings_.TextFilename, settings_.textIndex[text]);
    if (pattern == nullptr) return;
    char line[512];
    // The texts come from the data: the time compression takes one number, the time set one text.
    if (text == kTextTimeCompress) {
        const float value = std::fmin(std::fmax(timeCompression_, static_cast<float>(INT_MIN)), 2.0e9f);
        formatChecked(line, sizeof line, pattern, "d", static_cast<int>(value));
    } else if (text == kTextTimeSet) {
        formatChecked(line, sizeof line, pattern, "s", timeText_);
    } else {
        formatChecked(line, sizeof line, pattern, "");
    }
    s_.msg->msgAddMessage("%s", line);
}

// --- guards

bool FlightService::hasPlayer() const { return player_ != kNoObject; }

bool FlightService::mayAct() const { return hasPlayer() && !ejected_ && !skipping_; }

// --- the commands

void FlightService::onQuitGame(int32_t, int32_t, intptr_t) { flightService().fltEndFlight(kQuitGame); }

void FlightService::onExitFlight(int32_t, int32_t, intptr_t) { flightService().fltEndFlight(kExitFlight); }

void FlightService::onPause(int32_t, int32_t, intptr_t) {
    FlightService& f = flightService();
    f.fltSetPaused(f.fltIsPaused() ? 0 : 1);
}

void FlightService::onTimeCompression(int32_t, int32_t, intptr_t) {
    FlightService& f = flightService();
    if (f.skipping_ || !f.s_.msn->msnCanChangeTimeCompression()) return;
    if (f.timeCompression_ < f.settings_.MaxTimeCompression) {
        f.timeCompression_ *= 2.0f;
        f.message(kTextTimeCompress);
    } else {
        f.timeCompression_ = 1.0f;
        f.message(kTextNormalTime);
    }
}

void FlightService::onNormalTime(int32_t, int32_t, intptr_t) {
    FlightService& f = flightService();
    if (f.skipping_ || !f.s_.msn->msnCanChangeTimeCompression()) return;
    if (f.timeCompression_ != 1.0f) {
        f.timeCompression_ = 1.0f;
        f.message(kTextNormalTime);
    }
}

void FlightService::onScreenShot(int32_t, int32_t, intptr_t) { flightService().fltTakeScreenShot(); }

void FlightService::onChangeTime(int32_t, int32_t, intptr_t) {
    FlightService& f = flightService();
    if (f.skipping_ || !f.s_.msn->msnCanChangeTimeOfDay() || f.s_.env == nullptr) return;
    f.s_.env->envAdvanceTime(f.settings_.changeTimeSeconds);
    f.s_.env->envUpdate(0.0f);
    TimeOfDay time{};
    f.s_.env->envGetTime(&time);
    f.timeText_[0] = '\0';
    if (f.s_.txt != nullptr) f.s_.txt->txtFormatTime(&time, f.timeText_, sizeof f.timeText_, 2);
    f.message(kTextTimeSet);
}

void FlightService::onSkipToNext(int32_t, int32_t, intptr_t) {
    FlightService& f = flightService();
    if (!f.mayAct() || !f.s_.msn->msnCanSkipTime()) return;
    f.startSkip();
}

void FlightService::onToggleCockpit(int32_t, int32_t, intptr_t) {
    FlightService& f = flightService();
    f.showCockpit_ = f.showCockpit_ ? 0 : 1;
}

void FlightService::onRadioMenu(int32_t, int32_t, intptr_t) {
    FlightService& f = flightService();
    if (f.mayAct() && f.com_ != nullptr) f.com_->comToggleMenu();
}

void FlightService::onMap(int32_t, int32_t, intptr_t) {
    FlightService& f = flightService();
    if (f.mayAct()) f.setMapView(f.mapView_ ? 0 : 1);
}

void FlightService::onChatAll(int32_t, int32_t, intptr_t) { flightService().requestChat(0); }
void FlightService::onChatEnemy(int32_t, int32_t, intptr_t) { flightService().requestChat(1); }
void FlightService::onChatFriendly(int32_t, int32_t, intptr_t) { flightService().requestChat(2); }

void FlightService::onChatTarget(int32_t, int32_t, intptr_t) {
    FlightService& f = flightService();
    if (f.networkFlight_ && f.chatTarget() != kNoObject) f.requestChat(3);
}

void FlightService::onEject(int32_t, int32_t, intptr_t) {
    FlightService& f = flightService();
    if (f.mayAct()) f.eject();
}

void FlightService::mapInputHook(int32_t eventCode, int32_t, intptr_t) {
    FlightService& f = flightService();
    if (f.s_.vmg == nullptr || !f.s_.vmg->vmgIsViewControl(eventCode)) return;
    f.setMapView(0);
    f.s_.vmg->vmgHandleControl(eventCode);
}

// --- skipping ahead

int32_t FlightService::playerProperty(int32_t id) {
    ObjectInfo* info = nullptr;
    s_.obj->objGetObjectInterface(player_, kInterfaceObjectInfo, reinterpret_cast<void**>(&info));
    return info != nullptr ? info->getProperty(id) : -1;
}

void FlightService::feedAutopilot() {
    if (s_.ctl == nullptr) return;
    const InputMessage press{autopilotInput_.type, autopilotInput_.device, autopilotInput_.code,
                             (autopilotInput_.flags & 0x70) | 1};
    s_.ctl->ctlProcessInput(&press);
}

void FlightService::startSkip() {
    skipping_ = 1;
    timeCompression_ = 1.0f;
    paused_ = 0;
    setMapView(0);
    if (s_.vmg != nullptr) {
        s_.vmg->vmgSetView(s_.vmg->vmgFindView(settings_.SkipToNextView), 1);
        s_.vmg->vmgSetEnabled(0);
    }
    skipCountdown_ = settings_.skipTimer;
}

void FlightService::holdAutopilot() {
    // A player without an information part cannot say whether its autopilot is on.
    if (!autopilotKnown_) return;
    const int32_t autopilot = playerProperty(kPropertyAutopilot);
    if (autopilot == -1 || autopilot == 1) return;
    feedAutopilot();
    s_.obj->objEnablePlayerControl(0);
}

void FlightService::endSkip() {
    s_.msn->msnSkipTime();
    TimeOfDay time{};
    s_.msn->msnGetTimeOfDay(&time);
    if (s_.env != nullptr) s_.env->envSetTime(&time);
    skipping_ = 0;
    timeCompression_ = 1.0f;
    paused_ = 0;
    if (s_.vmg != nullptr) {
        s_.vmg->vmgSetView(s_.vmg->vmgFindView(settings_.startView), 1);
        s_.vmg->vmgSetEnabled(1);
    }
    s_.obj->objEnablePlayerControl(1);
    if (autopilotKnown_) {
        const int32_t autopilot = playerProperty(kPropertyAutopilot);
        if (autopilot != -1 && autopilot != 0) feedAutopilot();
    }
}

// --- ejection and the map view

void FlightService::eject() {
    AIOrderPart* orders = nullptr;
    s_.obj->objGetObjectInterface(player_, kInterfaceAIOrder, reinterpret_cast<void**>(&orders));
    if (orders != nullptr) orders->executeCommand(kOrderEject, -1, nullptr);
    timeCompression_ = 1.0f;
    paused_ = 0;
    setMapView(0);
    if (s_.vmg != nullptr) {
        s_.vmg->vmgSetView(s_.vmg->vmgFindView(settings_.EjectView), 1);
        if (!networkFlight_) s_.vmg->vmgSetEnabled(0);
    }
    s_.obj->objEnablePlayerControl(0);
    ejectTimer_ = 0.0f;
    ejectDelay_ = kEjectDelay;
    ejected_ = 1;
}

void FlightService::setMapView(int32_t on) {
    mapView_ = on;
    if (s_.vmg != nullptr) s_.vmg->vmgSetEnabled(on ? 0 : 1);
    if (s_.ctl != nullptr) s_.ctl->ctlSetInputHook(on ? mapInputHook : nullptr);
}

// --- chat

void FlightService::requestChat(int32_t kind) {
    if (!networkFlight_ || chatOpen_) return;
    chatRequested_ = 1;
    chatKind_ = kind;
}

ObjectHandle FlightService::chatTarget() {
    if (livePlayer() == nullptr) return kNoObject;
    AIOrderPart* orders = nullptr;
    s_.obj->objGetObjectInterface(player_, kInterfaceAIOrder, reinterpret_cast<void**>(&orders));
    if (orders == nullptr) return kNoObject;
    const ObjectHandle target = orders->getTargetID();
    if (target == kNoObject) return kNoObject;
    GameObject* object = s_.obj->objGetObject(target);
    return object != nullptr && object->isActive() ? target : kNoObject;
}

void FlightService::openChat() {
    if (s_.ctl != nullptr) {
        s_.ctl->ctlClearText();
        s_.ctl->ctlSetTextMode(1);
    }
    chatOpen_ = 1;
    chatRequested_ = 0;
    cursorTimer_ = 0.0f;
    cursorVisible_ = 1;
}

void FlightService::sendChat() {
    char text[256] = {};
    if (s_.ctl != nullptr) s_.ctl->ctlGetText(text, sizeof text);
    if (text[0] != '\0') {
        if (chatKind_ == 3) {
            const ObjectHandle target = chatTarget();
            if (target != kNoObject) s_.net->netSendChat(text, -1, target);
        } else {
            s_.net->netSendChat(text, chatKind_ == 0 ? -1 : chatKind_ - 1, -1);
        }
    }
    chatOpen_ = 0;
}

void FlightService::drawChat(float frameTime) {
    char line[600] = {};
    if (s_.txt != nullptr) s_.txt->txtCopyTextByIndex(settings_.TargetText, chatKind_, line, 256);
    char typed[256] = {};
    if (s_.ctl != nullptr) s_.ctl->ctlGetText(typed, sizeof typed);
    strAppend(line, typed, sizeof line);
    if (cursorVisible_) strAppend(line, settings_.CursorString, sizeof line);
    // Typed text shows as it is: it is never a pattern.
    if (s_.msg != nullptr) s_.msg->msgSetStatusLine("%s", line);
    if (settings_.CursorFlashTime > 0.0f) {
        cursorTimer_ += frameTime;
        while (cursorTimer_ > settings_.CursorFlashTime) {
            cursorTimer_ -= settings_.CursorFlashTime;
            cursorVisible_ = cursorVisible_ ? 0 : 1;
        }
    }
}

// --- the wait for the other players

void FlightService::waitForPlayers(float dt) {
    paused_ = 1;
    waitTimer_ -= dt;
    bool check;
    if (waitTimer_ <= 0.0f) {
        waitTimer_ = kWaitInterval;
        check = true;
    } else {
        check = s_.net->netHasPlayers() != 0;
    }
    if (!check) return;
    WaitList& list = waitList();
    list.names[0] = '\0';
    list.allReady = 1;
    s_.net->netEnumPlayers(collectWaitingPlayer);
    if (list.allReady) {
        message(kTextStartFlight);
        playersReady_ = 1;
        return;
    }
    if (s_.msg == nullptr) return;
    char line[kWaitMessageSize] = {};
    const char* wait = s_.txt != nullptr ? s_.txt->txtGetTextByIndex(settings_.TextFilename,
                                                                     settings_.textIndex[kTextWaitJoin])
                                         : nullptr;
    if (wait != nullptr) strCopy(line, wait, sizeof line);
    strAppend(line, " ", sizeof line);
    strAppend(line, list.names, sizeof line);
    strAppend(line, "...", sizeof line);
    // Player names are never patterns.
    s_.msg->msgAddMessage("%s", line);
}

}  // namespace aerodyn
