// Force-feedback effect projects (platform/ffb/project_format.h): a refused project leaves nothing and
// names a line of the text; an accepted one holds its counts and ranges, and written out again in the
// format it reads back the same.
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/ffb/project_format.h"

namespace {

using plat::ffb::ProjectData;

// Exact equality of all six fields, so whatever written() leaves out must come back from the
// parser with the value it had before.
bool sameParts(const plat::win::HapticEffect& a, const plat::win::HapticEffect& b) {
    return a.kind == b.kind && a.magnitude == b.magnitude && a.durationMs == b.durationMs &&
           a.periodMs == b.periodMs && a.direction == b.direction && a.gain == b.gain;
}

// The project in the reader's format, every key written.
std::string written(const ProjectData& data) {
    // The counts in the headers are taken from the vectors themselves, so they agree with the
    // lines that follow.
    std::string text = "FFPROJECT 1\nEFFECTS " + std::to_string(data.effects.size()) + "\n";
    for (const auto& effect : data.effects) {
        // The name goes between quotes without escaping. That works because the target has already
        // checked that no name contains a quote.
        text += "EFFECT \"" + effect.name + "\" " + std::to_string(effect.parts.size()) + "\n";
        for (const auto& part : effect.parts) {
            // kindName can return null, which must not reach std::string; the target checks each
            // part's kind before it calls written().
            text +=
                std::string(plat::ffb::kindName(part.kind)) + " magnitude " + std::to_string(part.magnitude);
            text += " duration " + (part.durationMs == plat::win::kHapticInfinite
                                        ? "infinite"
                                        : std::to_string(part.durationMs));
            // A constant part has period 0, so its period key is left out and the parser has to
            // arrive at 0 again by itself.
            if (part.kind != plat::win::kHapticConstant) text += " period " + std::to_string(part.periodMs);
            text +=
                " direction " + std::to_string(part.direction) + " gain " + std::to_string(part.gain) + "\n";
        }
    }
    return text;
}

}  // namespace

// Parses the input, checks the limits of what was accepted, then writes it out and parses it
// again. The limits come first because written() relies on them for names and kinds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    ProjectData project;
    plat::ffb::ProjectError error;
    if (!plat::ffb::parseProject(data, size, &project, &error)) {
        fuzz::fuzzCheck(project.effects.empty(), "a refused project left effects");
        fuzz::fuzzCheck(!error.message.empty() && error.line >= 0 &&
                            static_cast<size_t>(error.line) <= size + 1,
                        "a refusal without a reason or on a line past the text");
        return 0;
    }
    fuzz::fuzzCheck(project.effects.size() <= plat::ffb::kMaxEffects, "more effects than a project holds");
    for (const auto& effect : project.effects) {
        fuzz::fuzzCheck(!effect.name.empty() && effect.name.size() <= plat::ffb::kMaxNameLength &&
                            effect.name.find('"') == std::string::npos,
                        "an effect name out of its limits");
        fuzz::fuzzCheck(!effect.parts.empty() && effect.parts.size() <= plat::ffb::kMaxParts,
                        "a part count out of its limits");
        for (const auto& part : effect.parts) {
            fuzz::fuzzCheck(plat::ffb::kindName(part.kind) != nullptr, "a part of no kind");
            // The infinite duration is compared by its constant, so the check holds whatever
            // number stands for it; any other duration must be at least 1.
            fuzz::fuzzCheck(part.magnitude >= -10000 && part.magnitude <= 10000 && part.gain >= 0 &&
                                part.gain <= 10000 && part.direction >= 0 && part.direction <= 35999 &&
                                (part.durationMs == plat::win::kHapticInfinite || part.durationMs >= 1),
                            "a part's value out of its range");
            // Compares two truths, so it fails both ways: a constant part with period 5 gives true
            // against false, and a wave with period 0 gives false against true.
            fuzz::fuzzCheck((part.kind == plat::win::kHapticConstant) == (part.periodMs == 0),
                            "a wave without a period or a push with one");
        }
    }
    const std::string again = written(project);
    ProjectData reread;
    fuzz::fuzzCheck(plat::ffb::parseProject(again.data(), again.size(), &reread),
                    "a project written out is refused");
    // Equal counts are checked before the loop because it indexes both projects with the same e;
    // fuzzCheck aborts on a difference, so reread is not read past its end. The part counts below
    // serve the same purpose for p.
    fuzz::fuzzCheck(reread.effects.size() == project.effects.size(),
                    "a project reads back with other effects");
    for (size_t e = 0; e < project.effects.size(); ++e) {
        const auto& a = project.effects[e];
        const auto& b = reread.effects[e];
        fuzz::fuzzCheck(a.name == b.name && a.parts.size() == b.parts.size(),
                        "an effect reads back otherwise");
        for (size_t p = 0; p < a.parts.size(); ++p)
            fuzz::fuzzCheck(sameParts(a.parts[p], b.parts[p]), "a part reads back otherwise");
    }
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    seeds.emplace_back("Effects.ffb", fuzz::sourceFile("data/game/Effects.ffb"));
    // Values at the ends of the checked ranges (gain 0, direction 35999, magnitude -10000) stand
    // beside parts that leave most keys out, with mixed letter case, both comment signs and an
    // unquoted name.
    seeds.emplace_back("every_key.ffb", "; keys in any order\r\nffproject 1\r\neffects 2\r\n"
                                        "EFFECT \"Stall Buffet\" 2\r\n"
                                        "\tTRIANGLE gain 0 direction 35999 period 60000 duration 3600000 "
                                        "magnitude -10000\r\n"
                                        "  constant duration infinite\r\n"
                                        "# a comment between effects\r\n"
                                        "EFFECT x 1\r\nsawtoothup period 1\r\n");
}
