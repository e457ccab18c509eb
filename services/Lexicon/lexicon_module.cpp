// The text manager module. The same source builds LexiconA (US English), LexiconB (British
// English), LexiconD (German), LexiconE (Spanish) and LexiconF (French): LEXICON_BUILD names the
// language; only the date formats, the separator of durations and the "yes" key differ.
#include "services/Lexicon/text_manager.h"
#include "support/module_entry.h"

#ifndef LEXICON_BUILD
#error "LEXICON_BUILD must name the language build (\"A\", \"B\", \"D\", \"E\" or \"F\")"
#endif

namespace {

TextManager g_textManager;

void start() { g_textManager.start(languageFromLetter(LEXICON_BUILD[0])); }

void stop() { g_textManager.stop(); }

const ServiceModule kModule{"TextManager",
                            "TXT",
                            static_cast<TxtInterface*>(&g_textManager),
                            "TX2",
                            static_cast<TxtInterface*>(&g_textManager),
                            start,
                            stop};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
