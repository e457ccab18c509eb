// TableTxt: a double of the text manager TXT whose tables are one map of texts by index and one by
// name, whatever the file; loads always succeed; every other answer is 0, null or an empty text.
// Header only.
#pragma once

#include <algorithm>
#include <map>
#include <string>

#include "support/interfaces/txt.h"

namespace testkit {

class TableTxt final : public TxtInterface {
public:
    int txtLoadTextFile(const char*) override { return 1; }
    void txtUnloadTextFile(const char*) override {}
    void txtUnloadAllTextFiles() override {}
    int txtGetTextIndex(const char*, const char*) override { return -1; }
    int txtCopyTextByIndex(const char* file, int index, char* out, int size) override {
        const char* t = txtGetTextByIndex(file, index);
        if (out == nullptr || size <= 0) return 0;
        out[0] = '\0';
        if (t == nullptr) return 0;
        std::string s(t);
        s.resize(std::min(s.size(), static_cast<size_t>(size - 1)));
        std::copy(s.begin(), s.end(), out);
        out[s.size()] = '\0';
        return 1;
    }
    int txtCopyText(const char*, const char*, char* out, int size) override {
        if (out != nullptr && size > 0) out[0] = '\0';
        return 0;
    }
    const char* txtGetTextByIndex(const char*, int index) override {
        auto it = texts.find(index);
        return it != texts.end() ? it->second.c_str() : nullptr;
    }
    // The text of that name; with namesAsTexts the name itself when the table has none.
    const char* txtGetText(const char*, const char* name) override {
        if (name == nullptr) return nullptr;
        auto it = named.find(name);
        if (it != named.end()) return it->second.c_str();
        return namesAsTexts ? name : nullptr;
    }
    int txtLoadTimeDateTextFile(const char*) override { return 0; }
    void txtUnloadTimeDateTextFile() override {}
    int txtGetYesNoKey(const InputMessage*) override { return -1; }
    int txtIsPrintableKey(const InputMessage*) override { return 0; }
    void txtGetKeyText(const InputMessage*, char* out, int size) override { clear(out, size); }
    void txtJoinWords(const char*, const char*, char* out, int size) override { clear(out, size); }
    void txtFormatKeyedItem(const char*, const char*, char* out, int size) override { clear(out, size); }
    void txtFormatDate(const CalendarDate*, char* out, int size, int) override { clear(out, size); }
    void txtFormatTime(const TimeOfDay*, char* out, int size, int) override { clear(out, size); }
    void txtEmpty17() override {}
    void txtEmpty18() override {}
    void txtEmpty19() override {}

    std::map<int, std::string> texts;
    std::map<std::string, std::string> named;
    bool namesAsTexts = false;

private:
    static void clear(char* out, int size) {
        if (out != nullptr && size > 0) out[0] = '\0';
    }
};

}  // namespace testkit
