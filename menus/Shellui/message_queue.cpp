/*
 * Passes menu messages as separately allocated records, each belonging to one list until next
 * copies it out and frees it. The lists are changed only under the lock, and records keep their
 * posting order.
 */
#include "menus/Shellui/message_queue.h"

#include "support/module_globals.h"

void MenuMessageQueue::init() {
    lock_.init(5);
    clear();
}

int MenuMessageQueue::post(int type, int value) {
    auto* record = static_cast<MenuMessage*>(modAlloc(sizeof(MenuMessage)));
    if (record != nullptr) {
        record->type = type;
        record->value = value;
        // Taken only after the record is filled, so the lock is held just for the append.
        LockScope scope(lock_);
        if (incoming_.listAppend(record)) return 1;
        modFree(record);
    }
    dbgPrint("...unable to add the new menu message!");
    return 0;
}

void MenuMessageQueue::takeIncoming() {
    LockScope scope(lock_);
    for (ListNode* node = incoming_.first(); node != nullptr; node = node->next) {
        if (processing_.listAppend(node->data)) continue;
        modFree(node->data);
        dbgPrint("...unable to add the new menu message!");
    }
    // Drops only the nodes; the records now belong to processing_ or were freed above.
    incoming_.listClear();
}

int MenuMessageQueue::next(MenuMessage* out) {
    LockScope scope(lock_);
    processing_.listRewind();
    auto* record = static_cast<MenuMessage*>(processing_.currentData());
    if (record == nullptr) return 0;
    processing_.listRemoveCurrent();
    if (out != nullptr) *out = *record;
    modFree(record);
    return 1;
}

// The caller must hold the lock. listClear does not free the records, so they go first.
void MenuMessageQueue::freeAll(List& list) {
    for (ListNode* node = list.first(); node != nullptr; node = node->next) modFree(node->data);
    list.listClear();
}

void MenuMessageQueue::clear() {
    LockScope scope(lock_);
    freeAll(incoming_);
    freeAll(processing_);
}
