/*
 * Compares material records as raw bytes and passes window requests on to APP, whose pointer is
 * looked up in the module globals at each call.
 */
#include "graphics/engine_entry/engine_support.h"

#include <cstddef>
#include <cstring>

#include "support/interfaces/app.h"
#include "support/module_globals.h"

// The id is the record's last field, so "everything but the id" is one run of bytes.
static_assert(offsetof(MaterialDefinition, materialId) + sizeof(int32_t) == sizeof(MaterialDefinition));

int mtlEqual(const MaterialDefinition* a, const MaterialDefinition* b) {
    if (a == nullptr || b == nullptr) return 0;
    // Bytes and not values are compared: 0.0f and -0.0f count as different, and padding, if the
    // record had some, would count too.
    return std::memcmp(a, b, offsetof(MaterialDefinition, materialId)) == 0 ? 1 : 0;
}

void modAppBringToForeground() {
    if (AppInterface* app = moduleGlobals().app) app->appBringToForeground();
}

void modAppSetWindowPosition(int x, int y, int width, int height) {
    if (AppInterface* app = moduleGlobals().app) app->appSetWindowPosition(x, y, width, height);
}

void modAppRestoreWindow() {
    if (AppInterface* app = moduleGlobals().app) app->appRestoreWindow();
}

void modAppShowCursor(int show) {
    if (AppInterface* app = moduleGlobals().app) app->appShowCursor(show);
}
