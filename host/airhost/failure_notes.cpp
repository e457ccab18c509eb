#include "host/airhost/failure_notes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "host/core/debug_log.h"
#include "support/player_notice.h"

namespace {

std::string lower(const std::string& text) {
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The words of the log lines that report a failure.
// A file a flight could do without is said with what the flight goes on without, or what is left out.
const char* const kFailureWords[] = {"not found", "unable to", "cannot",   "can't",
                                     "error",     "invalid",   "failed",   "missing",
                                     " needs ",   "too short", "left out", "goes on without"};

// The flight engine's lines for a flight that could not be loaded.
const char* const kFlightLoadFailures[] = {
    "Error Reading ", "Error Setting Graphics Display!", "...error while loading terrain!",
    "...error while creating mission objects!", "...flight engine cannot run without "};

}  // namespace

FailureNotes::FailureNotes() { debugLogSetWatch(watch, this); }

FailureNotes::~FailureNotes() { debugLogSetWatch(nullptr, nullptr); }

bool FailureNotes::isFailure(const std::string& line) {
    const std::string text = lower(line);
    for (const char* word : kFailureWords)
        if (text.find(word) != std::string::npos) return true;
    return false;
}

void FailureNotes::watch(void* self, const char* line) {
    auto* notes = static_cast<FailureNotes*>(self);
    const std::string text = line;
    for (const char* prefix : {kNoticePrefix, kNotSavedPrefix}) {
        if (text.rfind(prefix, 0) != 0) continue;
        std::lock_guard<std::mutex> guard(notes->lock_);
        if (prefix == kNotSavedPrefix) notes->saveFailed_ = true;
        // Said once, whichever module said it.
        if (notes->told_.insert(text).second)
            std::fprintf(stderr, "Airhost: %s\n", text.c_str() + std::strlen(prefix));
        return;
    }
    // The host's own lines are said on standard error already; an interface looked up and not found
    // is mostly one a module does without (one it needs is said by the module itself).
    if (!isFailure(text) || text.rfind("Airhost: ", 0) == 0 || text.rfind("Unable to get Interface ", 0) == 0)
        return;
    std::lock_guard<std::mutex> guard(notes->lock_);
    for (const char* failure : kFlightLoadFailures)
        if (text.rfind(failure, 0) == 0) notes->flightLoadFailed_ = true;
    // A line said again and again (a missing picture of every frame) is kept once.
    if (std::find(notes->kept_.begin(), notes->kept_.end(), text) != notes->kept_.end()) return;
    notes->kept_.push_back(text);
    if (notes->kept_.size() > kKept) notes->kept_.pop_front();
}

void FailureNotes::clear() {
    std::lock_guard<std::mutex> guard(lock_);
    kept_.clear();
    flightLoadFailed_ = false;
}

bool FailureNotes::saveFailed() const {
    std::lock_guard<std::mutex> guard(lock_);
    return saveFailed_;
}

std::vector<std::string> FailureNotes::lines() const {
    std::lock_guard<std::mutex> guard(lock_);
    return {kept_.begin(), kept_.end()};
}

bool FailureNotes::flightLoadFailed() const {
    std::lock_guard<std::mutex> guard(lock_);
    return flightLoadFailed_;
}

void FailureNotes::print(size_t most, const std::vector<std::string>& known) const {
    std::vector<std::string> shown;
    for (const std::string& line : lines()) {
        bool said = false;
        for (const std::string& text : known)
            said = said || (!text.empty() && line.find(text) != std::string::npos);
        if (!said) shown.push_back(line);
    }
    const size_t from = shown.size() > most ? shown.size() - most : 0;
    for (size_t i = from; i < shown.size(); ++i) std::fprintf(stderr, "Airhost:   %s\n", shown[i].c_str());
}
