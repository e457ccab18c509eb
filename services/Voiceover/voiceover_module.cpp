// The Voiceover module: one static speech system, registered as SPC.
#include "services/Voiceover/speech_system.h"
#include "support/module_entry.h"

namespace {

SpeechSystem g_speech;

const ServiceModule kModule{"Voiceover",
                            "SPC",
                            static_cast<SpcInterface*>(&g_speech),
                            nullptr,
                            nullptr,
                            [] { g_speech.start(); },
                            [] { g_speech.stop(); }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
