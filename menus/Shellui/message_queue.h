// The menu manager's queue of menu messages: its own lock, an incoming list that mnuPostMessage
// appends to and a processing list that the frame drains. A message posted while the frame handles
// messages (by a screen's Notify, say) lands in the incoming list and waits for the next frame.
#pragma once

#include "support/interfaces/mnu.h"
#include "support/list.h"
#include "support/reentrant_lock.h"

class MenuMessageQueue {
public:
    MenuMessageQueue() = default;
    ~MenuMessageQueue() { clear(); }
    MenuMessageQueue(const MenuMessageQueue&) = delete;
    MenuMessageQueue& operator=(const MenuMessageQueue&) = delete;

    void init();
    // Appends a copy (a separately allocated record); 0 and a log line when it cannot be allocated.
    int post(int type, int value);
    // Moves every incoming message behind the ones still to be processed.
    void takeIncoming();
    // The first message to be processed, removed; 0 when there is none.
    int next(MenuMessage* out);
    // Frees every record of both lists.
    void clear();
    int pending() const { return incoming_.count() + processing_.count(); }

private:
    static void freeAll(List& list);

    ReentrantLock lock_;
    List incoming_;
    List processing_;
};
