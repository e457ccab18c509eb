// The creator link of a creation record: an interface of the object (a formation, a mission unit)
// that made the record, set in this process only. The AI controller reads its think interval and
// skill level from it. A record that arrives from a peer never carries one.
#pragma once

#include <cstdint>

class CreatorLink {
public:
    // Seconds between the controller's periodic decisions.
    virtual float getThinkInterval() = 0;
    virtual int32_t getLevel() = 0;

protected:
    ~CreatorLink() = default;
};
