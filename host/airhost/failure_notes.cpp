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

// The words of a line that name a file: a dot followed by one to four letters or digits at the word's
// end, after a name ("Pilots\\Pilot001.plt", "Options.ini"); words end at blanks and punctuation.
std::vector<std::string> fileWords(const std::string& line) {
    std::vector<std::string> words;
    size_t start = 0;
    auto isEnd = [](char c) { return std::strchr(" \t,;:()[]!?\"'", c) != nullptr; };
    while (start < line.size()) {
        while (start < line.size() && isEnd(line[start])) ++start;
        size_t end = start;
        while (end < line.size() && !isEnd(line[end])) ++end;
        std::string word = line.substr(start, end - start);
        while (!word.empty() && word.back() == '.') word.pop_back();  // a sentence's full stop
        const size_t dot = word.rfind('.');
        if (dot != std::string::npos && dot > 0 && word.size() - dot - 1 >= 1 && word.size() - dot - 1 <= 4 &&
            std::all_of(word.begin() + static_cast<std::ptrdiff_t>(dot) + 1, word.end(),
                        [](unsigned char c) { return std::isalnum(c) != 0; }))
            words.push_back(lower(word));
        start = end;
    }
    return words;
}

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
        if (notes->told_.insert(text).second) sayOnError("Airhost: %s", text.c_str() + std::strlen(prefix));
        // The module's own lines about the player's file it names (before this one, or when the file
        // is read again) are that file's, not failures of the step: the notice has told them.
        for (const std::string& word : fileWords(text)) notes->toldFiles_.insert(word);
        std::erase_if(notes->kept_, [notes](const std::string& kept) { return notes->namesToldFile(kept); });
        return;
    }
    // The host's own lines are said on standard error already; an interface looked up and not found
    // is mostly one a module does without (one it needs is said by the module itself).
    if (!isFailure(text) || text.rfind("Airhost: ", 0) == 0 || text.rfind("Unable to get Interface ", 0) == 0)
        return;
    std::lock_guard<std::mutex> guard(notes->lock_);
    if (notes->namesToldFile(text)) return;
    for (const char* failure : kFlightLoadFailures)
        if (text.rfind(failure, 0) == 0) notes->flightLoadFailed_ = true;
    // A line said again and again (a missing picture of every frame) is kept once.
    if (std::find(notes->kept_.begin(), notes->kept_.end(), text) != notes->kept_.end()) return;
    notes->kept_.push_back(text);
    if (notes->kept_.size() > kKept) notes->kept_.pop_front();
}

bool FailureNotes::namesToldFile(const std::string& line) const {
    for (const std::string& word : fileWords(line))
        if (toldFiles_.count(word) != 0) return true;
    return false;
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
    for (size_t i = from; i < shown.size(); ++i) sayOnError("Airhost:   %s", shown[i].c_str());
}
