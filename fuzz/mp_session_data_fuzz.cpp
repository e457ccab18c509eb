// What a peer hands the multiplayer screens: enumeration answers (version, name and host address
// texts and the numbers of a session) through the lobby's collector and its status line, and a
// session block as received, read as the dogfight screen reads it. The input's first byte chooses
// the numbers; the rest is cut into the three texts and the block at separator lines. What must hold:
// every peer text is collected escaped and is only ever an argument of the status line's patterns,
// a session is collected once per name and address, no pointer into the answer is kept, and a block
// of any size is read without running past it.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "menus/Lobbypage/lobbypage_screen.h"
#include "missions/netplay/dogfight_session_data.h"
#include "support/interfaces/net.h"
#include "support/strings.h"

void fuzzSeeds(FuzzSeeds& seeds) {
    const std::string sep(fuzz::kPartSeparator);
    seeds.emplace_back("plain",
                       std::string(1, '\x11') + "1.0" + sep + "Dusk Patrol" + sep + "10.0.0.5" + sep);
    seeds.emplace_back("patterns", std::string(1, '\x2A') + "%s%n%d" + sep + "%s %s %s %n" + sep + "%x" +
                                       sep + std::string(324, '\xFF'));
    DogfightSessionData d;
    std::strcpy(d.missionMap, "Gannet");
    d.year = 1956;
    d.complete = 1;
    uint8_t block[kDogfightSessionDataSize];
    dogfightWrite(d, block);
    seeds.emplace_back("dogfight_block", std::string(1, '\0') + "" + sep + "Gannet game" + sep + "" + sep +
                                             std::string(reinterpret_cast<char*>(block), sizeof block));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    if (size < 1) return 0;
    const uint8_t choice = data[0];
    const std::vector<std::string_view> parts =
        fuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), 4);
    auto part = [&](size_t i) { return i < parts.size() ? std::string(parts[i]) : std::string(); };
    const std::string version = part(0), name = part(1), address = part(2), block = part(3);

    LobbypageScreen::sessions().clear();
    SessionInfo s{};
    s.version = version.c_str();
    s.name = name.c_str();
    s.hostAddress = address.c_str();
    s.passwordFlag = choice & 1;
    s.gameType = (choice >> 1) & 1;
    s.maxPlayers = (choice >> 2) & 7;
    s.currentPlayers = (choice >> 5) & 7;
    s.status = (choice >> 4) & 1;
    s.data = block.data();
    s.dataSize = static_cast<int32_t>(block.size());
    LobbypageScreen::collect(&s);
    LobbypageScreen::collect(&s);
    fuzz::fuzzCheck(LobbypageScreen::sessions().size() == 1, "the same session collected twice");
    {
        const CollectedSession& c = LobbypageScreen::sessions()[0];
        auto escaped = [](const std::string& text) {
            std::string out(4 * std::strlen(text.c_str()) + 1, '\0');
            strEscapeControls(out.data(), text.c_str(), static_cast<int>(out.size()));
            return std::string(out.c_str());
        };
        fuzz::fuzzCheck(c.name == escaped(name) && c.version == escaped(version),
                        "a collected text differs from the answer escaped");
        for (const std::string* text : {&c.name, &c.version, &c.hostAddress})
            for (const unsigned char ch : *text)
                fuzz::fuzzCheck(ch >= 0x20 && ch != 0x7F, "a collected text holds a control character");
    }
    // The status line of the session (no menu: the texts are formatted and dropped).
    LobbypageScreen screen;
    const int joinable = screen.showSession(0);
    fuzz::fuzzCheck(joinable == 0 || (s.status == 1 && s.currentPlayers < s.maxPlayers),
                    "a full or closed session offered for joining");
    fuzz::fuzzCheck(screen.showSession(1) == 0 && screen.showSession(-1) == 0, "a row beyond the list shown");
    LobbypageScreen::sessions().clear();

    DogfightSessionData d;
    if (dogfightRead(block.data(), static_cast<int32_t>(block.size()), &d))
        fuzz::fuzzCheck(std::strlen(d.missionMap) < sizeof d.missionMap, "a map name runs past its field");
    return 0;
}
